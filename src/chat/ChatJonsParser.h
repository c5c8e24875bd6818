#pragma once

#include "chat/ChatDetailItem.h"
#include "chat/ChatTopicItem.h"
#include "chat/FriendAction.h"
#include "chat/FriendDetailItem.h"
#include "core/QMXBaseParserJson.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// Reads the chat and friend replies into their records: chat topics, chat messages (with the kind
// their content tag gives, see ChatDetailItem), created topics, chat participants, friend lists,
// a user's profile and the friend-list changes. Every value goes through the base parser's
// getters, so nothing here fails: missing keys, nulls and values of another kind read as the
// empty text or 0, and a list that is missing or is no list reads as an empty one (elements that
// are no objects read as records with every field empty).
//
//     const QList<ChatDetailItem> messages = ChatJonsParser().parserChatDetailList(reply, myUserId);
//     ChatSQLModel::updateChatDetailListByMyUserId(myUserId, messages);
class ChatJonsParser : public QMXBaseParserJson {
public:
    // One element of an incremental reply's "actionList"; nothing when the element is no object.
    // The friend's name arrives as "userName" and the level as "isVip".
    std::optional<FriendAction> parserFriendAction(const QVariant &change) const;

    // The reply's "allChatList", in the server's order. `isRead` stays false: the store keeps it.
    QList<ChatTopicItem> parserChatTopicList(const QVariant &reply) const;

    // One message object. `isMine` is true exactly when its "userId" is the text `myUserId`.
    ChatDetailItem parserChatDetailItem(const QVariant &message, const QString &myUserId) const;
    // Every element of the reply's "chatList", in order.
    QList<ChatDetailItem> parserChatDetailList(const QVariant &reply, const QString &myUserId) const;

    // The id of a created topic (the object under "ChatMytopic": "chatTopicId", "createTime",
    // "title", "count"); nothing when `topic` is no object, and the empty text when it lacks the id.
    // With `insertTopicList` the topic is stored for `myUserId` at once, unread, named by "title",
    // with its member count: the object's "count" when it has one, else `knownCount` when the
    // caller knows it (the picked friends and the user), else 2.
    std::optional<QString> parseAndGetChatTopicId(const QVariant &topic, const QString &myUserId,
                                                  bool insertTopicList, qint64 knownCount = 0) const;

    // The members of a topic from the reply's "uList", in order, without the signed-in user.
    QList<FriendDetailItem> parserChatParticipantList(const QVariant &reply, const QString &myUserId) const;
    // The reply's "fList".
    QList<FriendDetailItem> parserFriendList(const QVariant &reply) const;
    // One record per element of a list of user objects.
    QList<FriendDetailItem> parserUserList(const QVariant &users) const;
    // The profile under the reply's "user"; every field empty without one.
    FriendDetailItem parserFriendDetail(const QVariant &reply) const;

private:
    // The fields a user list element and a profile share.
    static FriendDetailItem profileOf(const QVariantMap &json);
    // A user list element: the shared fields and the friendship's.
    static FriendDetailItem userOf(const QVariantMap &json);
};
