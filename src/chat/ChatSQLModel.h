#pragma once

#include "core/UserInfo.h"
#include "toolkit/FriendBaseItem.h"

#include <QList>
#include <QString>

#include <concepts>

// A record the friend table can store: a user with a signature (friend items, friend-list
// changes, full profiles).
template <class R>
concept FriendRecord = std::derived_from<R, UserInfo> && requires(const R &record) {
    { record.selfDescription } -> std::convertible_to<QString>;
};

// The chat store on the main database. Every row belongs to the signed-in user it was stored for
// (`myUserId`), so several accounts can share one device. Names, avatars and levels of other users
// also go to the user cache (UserInfoSQL), and reads join it, so the freshest ones show.
//
// This part keeps the friend list: the table FriendList, one row per friend. Every value is bound.
class ChatSQLModel {
public:
    // What storing one friend did.
    enum class FriendInsert { Inserted, AlreadyStored, Failed };

    // Whether any friend of the user is stored; false when the table cannot be read.
    static bool isExistFriendListData(const QString &myUserId);
    // How many friends of the user are stored; 0 when the table cannot be read.
    static qint64 selectFriendCount(const QString &myUserId);
    // The user's stored friends in stored order, unticked, with the cached name, avatar and level
    // where the user cache has them; empty when there are none or the table cannot be read.
    static QList<FriendBaseItem> selectFriendBaseList(const QString &myUserId);

    // Replaces the user's stored friends by the list, in its order, and records every friend in
    // the user cache. The replacement is one transaction: readers see the old list or the new one.
    // A row that cannot be written is left out. True when every row was written.
    template <FriendRecord R>
    static bool insertFriendBaseList(const QString &myUserId, const QList<R> &friendList)
    {
        QList<FriendRow> rows;
        rows.reserve(friendList.size());
        for (const R &record : friendList)
            rows.append(FriendRow{static_cast<const UserInfo &>(record), record.selfDescription});
        return replaceFriendRows(myUserId, rows);
    }
    // Stores one friend unless a row with its user id is stored already (then nothing changes, the
    // stored name and avatar included); a stored friend is also recorded in the user cache.
    template <FriendRecord R>
    static FriendInsert insertFriendBaseList(const QString &myUserId, const R &item)
    {
        return insertFriendRow(myUserId, FriendRow{static_cast<const UserInfo &>(item), item.selfDescription});
    }
    // The time of the user's last friend-list check ("yyyyMMddHHmmss", of the last row when there
    // are several); the empty text when none is stored.
    static QString selectPutTime(const QString &myUserId);
    // Stores the time of the user's last friend-list check: a row is inserted when none is stored,
    // then every row of the user takes the time. True when it was written.
    static bool insertOrUpdatePutTime(const QString &myUserId, const QString &time);

    // Removes the friend's row; true when the statement ran (also when there was no such row).
    static bool deleteMyFriend(const QString &myUserId, const QString &hisUserId);

private:
    struct FriendRow {
        UserInfo user;
        QString selfDescription;
    };
    static bool replaceFriendRows(const QString &myUserId, const QList<FriendRow> &rows);
    static FriendInsert insertFriendRow(const QString &myUserId, const FriendRow &row);
};
