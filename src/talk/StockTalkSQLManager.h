#pragma once

// The talk-show store: per signed-in user, what the talk-show screens remember between visits.
// - the user's own columns (subscribed and hosted, one row each) with the time each last changed,
//   so the home can mark the ones that changed since the user last looked;
// - the issues of the columns the user opened, with a change mark that lasts until the issue is
//   opened (the table is keyed by issue id alone: a row belongs to whoever stored it last);
// - the floors of the issues the user listened to, so the room can play them from the phone;
// - the last floor played and the number of floors of each issue;
// - the newest talk-show message.
// From these it answers the four newest times of the home's new-content check.
//
// Class operations only, on the shared main database; every value is bound. The row owner is the
// signed-in user (the message and time operations take the user id); with nobody signed in nothing
// is read or written. Speakers' and senders' names and avatars also go to the user cache
// (UserInfoSQL), from which floors read back their current name and avatar.
#include "talk/StockTalkRecords.h"

#include <QList>
#include <QString>

class StockTalkSQLManager {
public:
    // From this many issues on, a list is written in one transaction.
    static constexpr int IssueTransactionFrom = 21;

    // ---- columns ----
    // Stores the column (inserted the first time, else its time, logo and name updated) and answers
    // whether it counts as new: seen for the first time, still marked, or its time changed.
    static bool updateAlbumItem(const StockTalkAlbumItem &item, bool isOrder);
    // The user's own floor or comment moved the column's time: store it without marking it new
    // (the subscribed row when there is one, else the hosted row; nothing without either).
    static void updateAlbumItemAndSetNotNewByTalkId(const QString &talkId, const QString &updateTime);
    static void setAlbumItemIsNew(bool isNew, bool isOrder, const QString &talkId);

    // ---- issues ----
    // Stores a column's issues and sets each record's isUpdate: changed since the user last opened
    // it (a new or changed time), or still marked from before.
    static void insertTalkIssueSQL(QList<StockTalkIssueItem> &issues);
    // The same for the user's guest-issue list, each row remembering the guest's user id.
    static void insertTalkIssueSQL(QList<StockTalkIssueItem> &issues, const QString &imGuestUserId);
    // The user's own contribution changed the issue's time: store it and clear the mark.
    static void updateTalkIssueItemSQL(const QString &issueId, const QString &talkId, const QString &lastUpdateTime);
    // Writes the record's isUpdate (callers clear it when the issue is opened).
    static bool updateTalkIssueSQL(const StockTalkIssueItem &item);
    // The column's stored issues, newest change first, from row firstResult on.
    static QList<StockTalkIssueItem> selectTalkIssueSQL(const QString &talkId, qint64 firstResult, qint64 maxResult);
    static bool deleteTalkIssueSQL(const QString &talkId);
    static bool deleteTalkIssueSQL(const QString &talkId, const QString &issueId);

    // ---- floors ----
    // Stores a floor (a second store of the same floor takes the new content, name and avatar and
    // keeps the rest) and hands the speaker to the user cache.
    static bool insertPlayItem(const StockTalkPlayItem &item);
    // Floors fromFloor..toFloor of the issue in floor order, with the cached speaker's name and
    // avatar when the cache has them.
    static QList<StockTalkPlayItem> selectPlayItemByIssueId(const QString &issueId, qint64 fromFloor, qint64 toFloor);
    static void updatePlayFloorByIssueId(const QString &issueId, qint64 floor);
    static int getPlayFloorByIssueId(const QString &issueId); // 1 when nothing was stored
    static void updatePlayCountByIssueId(const QString &issueId, qint64 count);
    static int getPlayCountByIssueId(const QString &issueId); // 1 when nothing was stored

    // ---- messages and times ----
    // Keeps only this message for the user.
    static void insertStockTalkMyMsg(const QString &userId, const StockTalkMyMsgItem &item);
    // The newest subscribed-column, hosted-column, guest-issue and message times; a time without a
    // stored row is left as the caller set it.
    static void selectTalkIsNewSQL(const QString &userId, QString &orderTime, QString &createTime, QString &guestTime,
                                   QString &msgTime);

private:
    static void insertIssues(QList<StockTalkIssueItem> &issues, const QString *imGuestUserId);
};
