/*
 * Keeps a chat send alive and counted until its request ends, then passes the outcome on. sendText
 * and uploadFile create a sender, whose constructor raises the count for its local id, and start a
 * request that ends in finished or failed. Both of those build the info map, lower the count
 * through answered, tell the root controller or post the notification themselves, and free the
 * sender. isSending reads the same shared count, so it sees a send whichever screen started it.
 */
#include "chat/ChatSender.h"

#include "chat/ChatSQLModel.h"
#include "core/QMXBaseParserJson.h"
#include "core/RootController.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>

namespace {

// How many sends of each local id are out (a message may be sent again while an earlier send of
// it is still out).
QHash<QString, int> &sendsOut()
{
    static QHash<QString, int> out;
    return out;
}

} // namespace

// Without a root controller the application object is the parent, so the sender still has an
// owner. An empty local id is not counted, as it could not tell one message from another.
ChatSender::ChatSender(RootController *root, QString userId, QString localId, QString chatTopicId)
    : QObject(root ? static_cast<QObject *>(root) : QCoreApplication::instance()), m_root(root),
      m_userId(std::move(userId)), m_localId(std::move(localId)), m_chatTopicId(std::move(chatTopicId))
{
    if (!m_localId.isEmpty())
        ++sendsOut()[m_localId];
}

ChatSender::~ChatSender()
{
    // A sender destroyed before its reply, together with its parent for instance, gives its count
    // back here.
    answered();
}

void ChatSender::answered()
{
    // The flag lets a sender lower the count just once, although the destructor calls this again
    // after finished or failed. With two sends of one id out, the count goes from 2 to 1 and
    // isSending stays true; at 0 the entry is erased.
    if (m_answered || m_localId.isEmpty())
        return;
    m_answered = true;
    auto it = sendsOut().find(m_localId);
    if (it != sendsOut().end() && --it.value() <= 0)
        sendsOut().erase(it);
}

bool ChatSender::isSending(const QString &localId)
{
    return !localId.isEmpty() && sendsOut().contains(localId);
}

ChatSender *ChatSender::sendText(RootController *root, const QString &userId, const QString &chatTopicId,
                                 const QString &content, const QString &dateTime, const QString &localId)
{
    auto *sender = new ChatSender(root, userId, localId, chatTopicId);
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->sendChatTextMessage(
        sender, userId, chatTopicId, content, dateTime, &ChatSender::finished, &ChatSender::failed);
    // failed notifies observers and schedules the deletion, so it waits for the event loop: the
    // caller has its pointer first.
    if (!sent)
        QTimer::singleShot(0, sender, [sender] { sender->failed(QMXHttpError()); });
    return sender;
}

ChatSender *ChatSender::uploadFile(RootController *root, const QString &userId, const QString &type,
                                   const QString &chatTopicId, const QString &dateTime, const QString &fileName,
                                   const QString &localId)
{
    auto *sender = new ChatSender(root, userId, localId, chatTopicId);
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->reqChatUploadFile(
        sender, userId, type, chatTopicId, dateTime, fileName, &ChatSender::finished, &ChatSender::failed);
    if (!sent)
        QTimer::singleShot(0, sender, [sender] { sender->failed(QMXHttpError()); });
    return sender;
}

void ChatSender::finished(const QVariant &reply)
{
    QVariantMap info = reply.typeId() == QMetaType::QVariantMap ? reply.toMap()
                                                                : QVariantMap{{QStringLiteral("data"), reply}};
    info.insert(LocalIdKey, m_localId);
    info.insert(TopicIdKey, m_chatTopicId);
    // Lowered before anyone is told, so an observer that calls isSending no longer finds this
    // send.
    answered();
    // The server has the message now: the row kept for it goes, and its stored twin comes with
    // the screen's merge or with the next fetch.
    if (QMXBaseParserJson::boolParser(info, QStringLiteral("success")))
        ChatSQLModel::deleteUnsentChatDetailItem(m_userId, m_chatTopicId, m_localId);
    if (m_root)
        m_root->reqRootBackgroundFinished(info);
    else
        platform::NotificationCenter::defaultCenter().post(RootBackgroundChatFinished, nullptr, info);
    deleteLater();
}

void ChatSender::failed(const QMXHttpError &error)
{
    const QVariantMap info{{QStringLiteral("success"), false},
                           {ErrorKindKey, QMXHttpError::kindName(error.kind)},
                           {LocalIdKey, m_localId},
                           {TopicIdKey, m_chatTopicId}};
    answered();
    if (m_root)
        m_root->reqRootBackgroundFailed(info);
    else
        platform::NotificationCenter::defaultCenter().post(RootBackgroundChatFailed, nullptr, info);
    deleteLater();
}
