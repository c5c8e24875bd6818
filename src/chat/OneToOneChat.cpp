/*
 * Asks the server for the topic shared by two users and, when the reply carries an id, puts id and
 * title into ChatDict and moves to the chat screen. Both outcomes first check that the starting
 * screen still exists; when it is gone, nothing is shown, stored or reported.
 */
#include "chat/OneToOneChat.h"

#include "chat/ChatJonsParser.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXCache.h"
#include "core/Session.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"

#include <QPointer>
#include <QTimer>

namespace onetoonechat {

bool open(QMXBaseViewController *from, const QString &userId, std::function<void(bool opened)> ended)
{
    const QString me = Session::current().userId();
    if (!from || me.isEmpty() || userId.isEmpty())
        return false;
    // Shared because the success and failure handlers are copied separately but must call the same
    // function.
    auto done = std::make_shared<std::function<void(bool)>>(std::move(ended));
    const QPointer<QMXBaseViewController> screen(from);
    const auto failed = [screen, done] {
        if (!screen)
            return;
        screen->showToastCenter(FailedText);
        if (*done)
            (*done)(false);
    };
    const auto finished = [screen, done, me, failed](const QVariant &reply) {
        if (!screen)
            return;
        const QVariantMap map = reply.toMap();
        if (!QMXBaseParserJson::boolParser(map, QStringLiteral("success"))) {
            failed();
            return;
        }
        const QVariant topic = map.value(QStringLiteral("ChatMytopic"));
        const std::optional<QString> id = ChatJonsParser().parseAndGetChatTopicId(topic, me, false);
        // A successful reply without a usable id reports false to the caller but shows no toast.
        if (!id || id->isEmpty()) {
            if (*done)
                (*done)(false);
            return;
        }
        const QString title = QMXBaseParserJson::stringParser(topic.toMap(), QStringLiteral("title"));
        screen->putValueToParamDictionary(ChatDict, title, QStringLiteral("chatTopicTitle"));
        screen->putValueToParamDictionary(ChatDict, *id, QStringLiteral("chatTopicId"));
        if (*done)
            (*done)(true);
        screen->pageToOrBackWithName(QStringLiteral("ChatViewController"));
    };
    // A request that could not be started fails on the next turn of the event loop, so `ended` is
    // not called before open has returned true.
    if (!NetWorkManage::shareSingleNetWork()->createChatTopic(from, me, userId, finished,
                                                              [failed](const QMXHttpError &) { failed(); }))
        QTimer::singleShot(0, from, failed);
    return true;
}

} // namespace onetoonechat
