/*
 * Turns a server reply into an open chat: the topic id is read out first, and only an id together
 * with a screen leads on to the chat parameters and the navigation.
 */
#include "home/SecretaryChat.h"

#include "core/QMXBaseParserJson.h"
#include "core/QMXBaseViewController.h"

namespace secretarychat {

QString topicId(const QVariant &reply)
{
    if (reply.typeId() != QMetaType::QVariantMap)
        return {};
    const QVariant topic = reply.toMap().value(QStringLiteral("ChatMytopic"));
    if (topic.typeId() != QMetaType::QVariantMap)
        return {};
    // Trimming makes an id of blanks count as no topic in open().
    return QMXBaseParserJson::stringParser(topic.toMap(), QStringLiteral("chatTopicId")).trimmed();
}

bool open(QMXBaseViewController *screen, const QVariant &reply, bool orBack)
{
    const QString id = topicId(reply);
    if (id.isEmpty() || !screen)
        return false;
    // Both parameters are stored before navigating, so they are in place when the chat screen
    // comes up.
    screen->putValueToParamDictionary(ChatDict, SecretaryName, QStringLiteral("chatTopicTitle"));
    screen->putValueToParamDictionary(ChatDict, id, QStringLiteral("chatTopicId"));
    if (orBack)
        screen->pageToOrBackWithName(ChatScreen);
    else
        screen->pageToViewControllerForName(ChatScreen);
    return true;
}

} // namespace secretarychat
