/*
 * Fills a screen registry with the investor screens, pairing each class with a string key that
 * repeats its name. No instance is passed, only the type and the key. A new screen needs both its
 * include and its line in the function below.
 */
#include "investor/Screens.h"

#include "investor/BuyStcokViewController.h"
#include "investor/CommentViewController.h"
#include "investor/CreateDiscussViewController.h"
#include "investor/DiscussListViewController.h"
#include "investor/FriendFundViewController.h"
#include "investor/HoldFundListViewController.h"
#include "investor/InvestorFundOrderScreen.h"
#include "investor/InvestorShowQuotationPicture.h"
#include "investor/JoinDiscussViewController.h"
#include "investor/ListOfFundViewController.h"
#include "investor/MyAccountViewController.h"
#include "investor/OperationalRecordsViewController.h"
#include "investor/SellStockViewController.h"
#include "investor/TopOfFriendFund.h"
#include "investor/TradingStockViewController.h"
#include "platform/ScreenRegistry.h"

// The compiler does not compare a key with its class: a mistyped string still builds and registers
// the screen under the mistyped name, and renaming a class leaves its key behind. Keys therefore
// have to be kept in step by hand, unusual spellings included.
void registerInvestorScreens(ui::ScreenRegistry &registry)
{
    registry.add<MyAccountViewController>(QStringLiteral("MyAccountViewController"));
    registry.add<TradingStockViewController>(QStringLiteral("TradingStockViewController"));
    registry.add<BuyStcokViewController>(QStringLiteral("BuyStcokViewController"));
    registry.add<SellStockViewController>(QStringLiteral("SellStockViewController"));
    registry.add<InvestorShowQuotationPicture>(QStringLiteral("InvestorShowQuotationPicture"));
    // This class and the next have no header of their own name among the includes; their
    // declarations arrive through one of the others, so removing an include that looks unrelated
    // can break these two lines.
    registry.add<BuyFundViewController>(QStringLiteral("BuyFundViewController"));
    registry.add<SellFundViewController>(QStringLiteral("SellFundViewController"));
    registry.add<ListOfFundViewController>(QStringLiteral("ListOfFundViewController"));
    registry.add<FriendFundViewController>(QStringLiteral("FriendFundViewController"));
    registry.add<TopOfFriendFund>(QStringLiteral("TopOfFriendFund"));
    registry.add<OperationalRecordsViewController>(QStringLiteral("OperationalRecordsViewController"));
    registry.add<HoldFundListViewController>(QStringLiteral("HoldFundListViewController"));
    registry.add<CommentViewController>(QStringLiteral("CommentViewController"));
    registry.add<JoinDiscussViewController>(QStringLiteral("JoinDiscussViewController"));
    registry.add<DiscussListViewController>(QStringLiteral("DiscussListViewController"));
    registry.add<CreateDiscussViewController>(QStringLiteral("CreateDiscussViewController"));
}
