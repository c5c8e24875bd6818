#include "chat/ChatSender.h"

#include "core/RootController.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

ChatSender::ChatSender(RootController *root, QString localId, QString chatTopicId)
    : QObject(root ? static_cast<QObject *>(root) : QCoreApplication::instance()), m_root(root),
      m_localId(std::move(localId)), m_chatTopicId(std::move(chatTopicId))
{
}

ChatSender *ChatSender::sendText(RootController *root, const QString &userId, const QString &chatTopicId,
                                 const QString &content, const QString &dateTime, const QString &localId)
{
    auto *sender = new ChatSender(root, localId, chatTopicId);
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->sendChatTextMessage(
        sender, userId, chatTopicId, content, dateTime, &ChatSender::finished, &ChatSender::failed);
    if (!sent)
        QTimer::singleShot(0, sender, [sender] { sender->failed(QMXHttpError()); });
    return sender;
}

ChatSender *ChatSender::uploadFile(RootController *root, const QString &userId, const QString &type,
                                   const QString &chatTopicId, const QString &dateTime, const QString &fileName,
                                   const QString &localId)
{
    auto *sender = new ChatSender(root, localId, chatTopicId);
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
    if (m_root)
        m_root->reqRootBackgroundFailed(info);
    else
        platform::NotificationCenter::defaultCenter().post(RootBackgroundChatFailed, nullptr, info);
    deleteLater();
}
