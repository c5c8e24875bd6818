#pragma once

// The reminders the signed-in user has sent to a teammate who has not accepted yet, counted per
// room in the main database's table stockTeamPkMyMatch: one row per pair of user id and room id
// (the table has no unique key of its own), so several accounts on one phone keep their own
// counts. Nothing resets the counts; they stay after a room has ended. Values are bound.
#include <QString>

class StockTeamPKSQLManager {
public:
    // The stored count, 0 when the pair has no row (or the read fails).
    static qint64 selectRemindCount(const QString &roomId, const QString &myUserId);
    // One reminder more; the new count. A failed count query leads to an insert of 1.
    static qint64 updateRemindCount(const QString &roomId, const QString &myUserId);
};
