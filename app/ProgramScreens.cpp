#include "ProgramScreens.h"

#include "account/Screens.h"
#include "arena/Screens.h"
#include "chat/ChatServices.h"
#include "chat/Screens.h"
#include "community/CommunityServices.h"
#include "community/Screens.h"
#include "friends/Screens.h"
#include "home/Screens.h"
#include "investor/Screens.h"
#include "market/Screens.h"
#include "news/Screens.h"
#include "paper/Screens.h"
#include "pk/Screens.h"
#include "platform/ScreenRegistry.h"
#include "quiz/Screens.h"
#include "share/Screens.h"
#include "share/ShareServices.h"
#include "stock/Screens.h"
#include "talk/Screens.h"
#include "text/Screens.h"
#include "voice/VoiceServices.h"
#include "vote/Screens.h"

void registerProgramScreens()
{
    chat::installServices();
    voice::installServices();
    registerStockScreens(ui::ScreenRegistry::instance());
    // The stock keyboard and the quote lists; the stock-list update of the base screen.
    registerMarketScreens(ui::ScreenRegistry::instance());
    installMarketServices();
    registerAccountScreens(ui::ScreenRegistry::instance());
    registerRegistrationScreens(ui::ScreenRegistry::instance());
    // Password reset and change, the friend request, bound accounts and phone binding.
    registerAccountSettingsScreens(ui::ScreenRegistry::instance());
    // The own-profile editor, its signature editor and profession picker.
    registerProfileScreens(ui::ScreenRegistry::instance());
    // The friend list and the friend requests.
    registerFriendsScreens(ui::ScreenRegistry::instance());
    // The home screen, its left menu and the screens the menu leads to.
    registerHomeScreens(ui::ScreenRegistry::instance());
    // A chat topic's conversation.
    registerChatScreens(ui::ScreenRegistry::instance());
    // The newspapers: the subscription shelf.
    registerPaperScreens(ui::ScreenRegistry::instance());
    // The talk shows.
    registerTalkScreens(ui::ScreenRegistry::instance());
    // The picture editor and its text editor.
    registerTextScreens(ui::ScreenRegistry::instance());
    // Hot-spot news.
    registerNewsScreens(ui::ScreenRegistry::instance());
    // The K-line arena.
    registerArenaScreens(ui::ScreenRegistry::instance());
    // The investor game.
    registerInvestorScreens(ui::ScreenRegistry::instance());
    // The quiz game.
    registerQuizScreens(ui::ScreenRegistry::instance());
    // The market-direction vote.
    registerVoteScreens(ui::ScreenRegistry::instance());
    // The stock PK.
    registerPkScreens(ui::ScreenRegistry::instance());
    // The community's post lists; the stock screen's forum page comes from them.
    registerCommunityScreens(ui::ScreenRegistry::instance());
    community::installServices();
    // Sharing: the share keys' rows, WeChat and Sina Weibo.
    registerShareScreens(ui::ScreenRegistry::instance());
    share::installServices();
}
