#include "chat/Screens.h"

#include "chat/ChatIndexViewController.h"
#include "chat/ChatParticipantViewController.h"
#include "chat/ChatStockController.h"
#include "chat/ChatViewController.h"
#include "chat/MessageController.h"
#include "chat/MsgStockOppViewController.h"
#include "chat/NPChatSelector.h"
#include "platform/Bundle.h"
#include "platform/ScreenRegistry.h"

#include <mutex>

// Outside any namespace: the macro declares the registration function of "chat.qrc" here.
static void registerChatQrc()
{
    Q_INIT_RESOURCE(chat);
}

void initChatResources()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerChatQrc();
        // A picture asked for before the registration would stay a placeholder.
        platform::Bundle::clearCache();
    });
}

void registerChatScreens(ui::ScreenRegistry &registry)
{
    initChatResources();
    // One chat topic: from the chat list, a user's home page, the message centre, pushes.
    registry.add<ChatViewController>(QStringLiteral("ChatViewController"));
    // The user's chats, from the left menu; new chats begin here.
    registry.add<ChatIndexViewController>(QStringLiteral("ChatIndexViewController"));
    // The members of a chat, from the conversation's title bar.
    registry.add<ChatParticipantViewController>(QStringLiteral("ChatParticipantViewController"));
    // A chart of an index or a stock to draw on and send, from the conversation's panel.
    registry.add<ChatStockController>(QStringLiteral("ChatStockController"));
    // The chat picker of the screens that share into a chat.
    registry.add<NPChatSelector>(QStringLiteral("NPChatSelector"));
    // The message centre, from the left menu and from pushes of notices.
    registry.add<MessageController>(QStringLiteral("MessageController"));
    // The stocks a friend looked up, from the friends' feed.
    registry.add<MsgStockOppViewController>(QStringLiteral("MsgStockOppViewController"));
}
