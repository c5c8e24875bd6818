#include "home/Screens.h"

#include "home/AboutUsViewController.h"
#include "home/FavoritesForZizidoZiduraViewController.h"
#include "home/FeedbackAddController.h"
#include "home/FeedbackListController.h"
#include "home/AppInfoViewController.h"
#include "home/AppMarket.h"
#include "home/AppMarketController.h"
#include "home/AppMoreViewController.h"
#include "home/HomeResources.h"
#include "home/MyFavoritesViewController.h"
#include "home/NPFavoritesViewController.h"
#include "home/HomeViewController.h"
#include "home/QASpeechSystemController.h"
#include "home/QMXSetUpViewController.h"
#include "home/UserAuthenticationVC.h"
#include "home/WidgetStockSetUpViewController.h"
#include "platform/ScreenRegistry.h"

void registerHomeScreens(ui::ScreenRegistry &registry)
{
    initHomeResources();
    // Every screen of the home library registers here by its class name as it arrives.
    registry.add<HomeViewController>(QStringLiteral("HomeViewController"));
    // The widget's stocks, from the menu's "小部件股票".
    registry.add<WidgetStockSetUpViewController>(QStringLiteral("WidgetStockSetUpViewController"));
    // Settings ("设置") and what its rows open: feedback and the about screen.
    registry.add<QMXSetUpViewController>(QStringLiteral("QMXSetUpViewController"));
    registry.add<FeedbackListController>(QStringLiteral("FeedbackListController"));
    registry.add<FeedbackAddController>(QStringLiteral("FeedbackAddController"));
    registry.add<AboutUsViewController>(QStringLiteral("AboutUsViewController"));
    // The verified-user application ("加V认证") and the voice assistant ("语音助手").
    registry.add<UserAuthenticationVC>(QStringLiteral("UserAuthenticationVC"));
    registry.add<QASpeechSystemController>(QStringLiteral("QASpeechSystemController"));
    // The components: the editor (menu's "我的组件"), the market ("组件市场"), a component's
    // detail and the design pictures.
    registry.add<AppMarketController>(QStringLiteral("AppMarketController"));
    registry.add<AppMarket>(QStringLiteral("AppMarket"));
    registry.add<AppInfoViewController>(QStringLiteral("AppInfoViewController"));
    registry.add<AppMoreViewController>(QStringLiteral("AppMoreViewController"));
    // The favourites: the types (menu's "我的收藏"), one type's records and the community posts.
    registry.add<MyFavoritesViewController>(QStringLiteral("MyFavoritesViewController"));
    registry.add<NPFavoritesViewController>(QStringLiteral("NPFavoritesViewController"));
    registry.add<FavoritesForZizidoZiduraViewController>(QStringLiteral("FavoritesForZizidoZiduraViewController"));
}
