#pragma once

#include "chat/ChatDetailItem.h"
#include "chat/ChatTopicItem.h"
#include "core/UserInfo.h"
#include "toolkit/FriendBaseItem.h"

#include <QList>
#include <QString>

#include <concepts>
#include <optional>

// A record the friend table can store: a user with a signature (friend items, friend-list
// changes, full profiles).
template <class R>
concept StorableFriend = std::derived_from<R, UserInfo> && requires(const R &record) {
    { record.selfDescription } -> std::convertible_to<QString>;
};

// The chat store on the main database: chat topics (ChatTopicList), chat messages
// (ChatDetailList), the cached friend list (FriendList) and the time of the last friend-list check
// (PutFriendTimeTnterval). Every row belongs to the signed-in user it was stored for (`myUserId`),
// so several accounts can share one device and never see each other's rows. Names, avatars and
// levels of message writers and friends also go to the user cache (UserInfoSQL), and message and
// friend reads join it, so the freshest ones show.
//
// Every value is bound and stored unchanged (a message's text reads back byte for byte, "'"
// included; only a lone surrogate, which SQLite cannot keep, is stored as U+FFFD); texts are
// compared exactly. A statement that fails changes nothing and reads as an empty list, nothing, 0
// or false. All callers run on the main thread and share the one database handle.
//
//     // A fetched "chatList": stored in one transaction, then the page is read back.
//     const QList<bool> fresh = ChatSQLModel::updateChatDetailListByMyUserId(me, messages);
//     const QList<ChatDetailItem> page = ChatSQLModel::selectChatDetailListByMyUserId(me, topicId, 0, 10);
class ChatSQLModel {
public:
    // ---- topics ----

    // Inserts or updates the user's topic. A topic not stored yet is inserted unread. A stored one
    // takes the given text, count, time and name (its avatar only when `headurl` is given; the
    // empty text clears it) and turns unread when its time changes. True when it was written.
    static bool updateChatTopicListByMyUserId(const QString &myUserId, const QString &chatContent,
                                              const QString &chatTopicId, const QString &count,
                                              const QString &createTime, const std::optional<QString> &headurl,
                                              const QString &name);
    // The upsert above for every topic of a fetched list, in order and in one transaction, each
    // with its avatar and its count as decimal text. True when every topic was written.
    static bool updateAllChatTopicListByMyUserId(const QString &myUserId, const QList<ChatTopicItem> &topicList);
    // Marks the topic read; true when the statement ran.
    static bool setIsReadForChatTopicByMyUserId(const QString &myUserId, const QString &chatTopicId);
    // Marks the message's topic read with the message's time as its newest activity.
    static bool setIsReadForChatTopicByChatDetailItem(const QString &myUserId, const ChatDetailItem &chatDetailItem);
    // `count` topics after skipping `from`, newest activity first (`count` is a count, not an end).
    static QList<ChatTopicItem> selectChatTopicListByMyUserId(const QString &myUserId, qint64 from, qint64 count);
    // The stored topic (the last row when there are several), or nothing.
    static std::optional<ChatTopicItem> selectChatTopicItemByMyUserId(const QString &myUserId,
                                                                      const QString &chatTopicId);
    // Removes the topic and all of its messages, in one transaction; true when both went.
    static bool deleteChatTopicItem(const QString &myUserId, const QString &chatTopicId);

    // ---- messages ----

    // Stores a parsed message: true when it was new and was inserted; false when a message of the
    // same topic and record id is stored already (its kind is then rewritten) or the insert failed.
    static bool updateChatDetailItemByMyUserId(const QString &myUserId, const ChatDetailItem &chatItem);
    // The upsert above for every message of a fetched reply, in one transaction; the result of each
    // message in order, so that the caller can count the new ones. All false when the transaction
    // could not be committed.
    static QList<bool> updateChatDetailListByMyUserId(const QString &myUserId, const QList<ChatDetailItem> &messages);
    // Inserts the message (not deleted) and records its writer in the user cache; true on success.
    static bool insertChatDetailItemByMyUserId(const QString &myUserId, const ChatDetailItem &chatDetailItem);
    // Marks the user's message of that topic and record id deleted: it leaves pages and counts but
    // stays stored. A message without a record id marks nothing (false).
    static bool deleteChatDetailItemByMyUserId(const QString &myUserId, const ChatDetailItem &chatDetailItem);
    // A page of the newest messages: the stored rows newest first, `from` skipped, at most `count`
    // taken, and of those the deleted ones dropped (so a page may be shorter than asked); returned
    // oldest first. Tagged kinds come with their decoded `dict` and `title`.
    static QList<ChatDetailItem> selectChatDetailListByMyUserId(const QString &myUserId, const QString &chatTopicId,
                                                                qint64 from, qint64 count);
    // Every picture message of the topic that is not deleted, oldest first.
    static QList<ChatDetailItem> selectChatDetailListByPicture(const QString &myUserId, const QString &chatTopicId);
    // How many of the topic's messages are not deleted.
    static qint64 selectCountChatDetailListByMyUserId(const QString &myUserId, const QString &chatTopicId);
    // Removes every message row of the topic; true when the statement ran.
    static bool deleteChatDetailList(const QString &myUserId, const QString &chatTopicId);

    // ---- messages written here that the server does not have yet ----

    // Keeps a message written on this device (text, picture or voice) with its conversation until
    // the server has it: stored with its local id, no record id and no time, so that a send that
    // fails is not lost when the conversation is left or the program ends. Such a row is no part of
    // pages, picture lists or counts. A local id kept already is not kept twice. True when kept.
    static bool insertUnsentChatDetailItem(const QString &myUserId, const ChatDetailItem &item);
    // The topic's unsent messages in the order they were written, each marked failed
    // (isUploadFailed) with its local id; deleted ones are left out.
    static QList<ChatDetailItem> selectUnsentChatDetailList(const QString &myUserId, const QString &chatTopicId);
    // Forgets an unsent message: the server has it now (its stored twin takes its place), or the
    // user deleted it. True when the statement ran.
    static bool deleteUnsentChatDetailItem(const QString &myUserId, const QString &chatTopicId, const QString &localId);

    // ---- friends and the put time ----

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
    template <StorableFriend R>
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
    template <StorableFriend R>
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

    // Takes a stored friend's new avatar, name and level (also into the user cache): true when the
    // friend is stored and one of them differed, and the row was rewritten. The stored row's own
    // name is compared, the avatar and level as the user cache shows them. `maxHeadUrl` is not kept.
    static bool updateFriend(const QString &myUserId, const QString &headurl, const QString &name,
                             const QString &maxHeadUrl, const QString &userId, qint64 isVip);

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
