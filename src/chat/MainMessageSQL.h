#pragma once

#include "chat/Msg.h"

#include <QList>
#include <QString>

class SqlQuery;

// The home messages kept between launches (table msg_homeme of the main database), filed under
// the user they are addressed to. Kinds "home_tl", "home_np" and "home_talk" replace older rows of
// their kind when stored: a user keeps one "home_tl" row, and one "home_np" or "home_talk" row per
// params text; every other kind accumulates. Reading a row back turns the JSON "list" of its
// content into the card's rows. Every value is bound and compared exactly as text; a database
// failure stores nothing and reads as no rows.
class MainMessageSQL {
public:
    // The msgTime the home list starts from when nothing is stored.
    static inline const QString DefaultTime = QStringLiteral("20110808080808");
    // How many stored messages the home list shows.
    static constexpr int NewestLimit = 35;

    static void insertMessageToDB(const Msg &msg);
    // The replacement delete that precedes storing a message of the replacing kinds.
    static void deleteMessageToDB(const Msg &msg);
    // The user's 35 newest messages, newest first.
    static QList<Msg> queryMessageWithUserId(const QString &userId);
    // The user's messages with startTime <= msgTime < endTime, newest first.
    static QList<Msg> queryMessageWithUserId(const QString &userId, const QString &startTime, const QString &endTime);
    // msgTime of the user's newest message, DefaultTime when there is none.
    static QString queryTheNewTime(const QString &userId);
    // The columns a message row of the main database has in common (msg_homeme, mymsg).
    static Msg msgOfRow(const SqlQuery &query);
    // The rows of a msg_homeme query, in query order.
    static QList<Msg> convertToMsgForArray(SqlQuery &query);
};
