/*
 * Answers the demo writer's chat texts in a friend's name. The chat service calls the listener
 * from inside addMessage, the listener picks one friend from the topic's members, and a timer
 * later stores that friend's phrase through addMessage again. That second message reaches the same
 * listener and stops there, because its writer is not m_writerId.
 */
#include "ChatAutoReplies.h"

#include "AccountStore.h"
#include "ChatStandin.h"
#include "FriendIndexRoutes.h"

#include <QPointer>
#include <QTimer>

ChatAutoReplies::ChatAutoReplies(std::shared_ptr<ChatStandin> chats, QStringList friendIds, QString writerId,
                                 QObject *parent)
    : QObject(parent), m_chats(chats), m_friendIds(std::move(friendIds)), m_writerId(std::move(writerId))
{
    // The listener stays with the chat service and can outlast this object; the QPointer then
    // reads null and the message is ignored.
    const QPointer<ChatAutoReplies> self(this);
    chats->addMessageListener([self](const ChatStandin::Message &message, const QStringList &members) {
        if (!self || message.userId != self->m_writerId)
            return;
        // Files and shared items are looked at, not answered.
        if (message.content.startsWith(QLatin1String("[qmx_")))
            return;
        for (const QString &member : members) {
            if (member != message.userId && self->m_friendIds.contains(member)) {
                self->answerLater(message.topicId, member, message.recordId);
                return;
            }
        }
    });
}

const QStringList &ChatAutoReplies::phrases()
{
    static const QStringList list = {
        QStringLiteral("收到，我看看再说。"),
        QStringLiteral("哈哈，有道理[微笑]"),
        QStringLiteral("今天$万科A(SZ000002)$走得不错，你怎么看？"),
        QStringLiteral("我还拿着，不急着走。"),
        QStringLiteral("晚上收盘后细聊[大笑]"),
        QStringLiteral("同意，仓位别太重就好。"),
    };
    return list;
}

QString ChatAutoReplies::phraseFor(qint64 recordId)
{
    const QStringList &list = phrases();
    // The remainder keeps the index inside the list: with six phrases, record 8 gives index 2, the
    // third one.
    return list.at(int(qAbs(recordId) % list.size()));
}

void ChatAutoReplies::answerLater(const QString &topicId, const QString &friendId, qint64 recordId)
{
    // Waiting on a timer lets the addMessage call that raised the listener finish and release its
    // lock first.
    QTimer::singleShot(m_delayMs, this, [this, topicId, friendId, recordId] {
        if (const std::shared_ptr<ChatStandin> chats = m_chats.lock())
            chats->addMessage(topicId, friendId, phraseFor(recordId));
    });
}

ChatAutoReplies *installChatAutoReplies(const std::shared_ptr<ChatStandin> &chats, const AccountStore &accounts,
                                        QObject *parent)
{
    const QString writer = QStringLiteral("10001");
    QStringList friends = friend_index::friendsOf(accounts, writer);
    // Only the stand-in's own people answer by themselves: never an account someone signs in as
    // (the second demo account, anyone registered who became a friend).
    friends.removeIf([&accounts](const QString &id) { return accounts.signsIn(id); });
    friends.removeAll(ChatStandin::SecretaryId);
    return new ChatAutoReplies(chats, friends, writer, parent);
}
