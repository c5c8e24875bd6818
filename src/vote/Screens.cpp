/*
 * Fills the screen registry with the vote pages, pairing each class with a string key equal to its
 * class name. One call does it all: initVoteResources runs before the first screen is added, and
 * initStockPickResources before RoraduroMain and the screens after it.
 */
#include "vote/Screens.h"

#include "vote/CheckInviteeViewController.h"
#include "vote/DivarazuCommentPage.h"
#include "vote/DivarazuLoadingPage.h"
#include "vote/DivarazuPredictPage.h"
#include "vote/DivarazuResultPage.h"
#include "vote/DivarazuSidePages.h"
#include "vote/DivarazuVotePage.h"
#include "vote/LookStockViewController.h"
#include "vote/PickConfirmViewController.h"
#include "vote/PickDetailToPartViewController.h"
#include "vote/PickDetailViewController.h"
#include "vote/PickStockViewController.h"
#include "vote/QuickLookStockViewController.h"
#include "vote/RaiseVoteViewController.h"
#include "vote/RoraduroMain.h"
#include "vote/RoraduroVotersViewController.h"
#include "vote/StockPickResources.h"
#include "vote/VoteCommentViewController.h"
#include "vote/VoteResources.h"

#include "platform/ScreenRegistry.h"

// The keys are plain strings, so the compiler does not notice when one differs from the name a
// caller uses. Renaming a class here means checking the strings that open it as well.
void registerVoteScreens(ui::ScreenRegistry &registry)
{
    initVoteResources();
    registry.add<DivarazuLoadingPage>(QStringLiteral("DivarazuLoadingPage"));
    registry.add<DivarazuVotePage>(QStringLiteral("DivarazuVotePage"));
    registry.add<DivarazuPredictPage>(QStringLiteral("DivarazuPredictPage"));
    registry.add<DivarazuVoteResultPage>(QStringLiteral("DivarazuVoteResultPage"));
    registry.add<DivarazuHistoryResultPage>(QStringLiteral("DivarazuHistoryResultPage"));
    registry.add<QuickLookStockViewController>(QStringLiteral("QuickLookStockViewController"));
    // One view with its comments.
    registry.add<DivarazuCommentPage>(QStringLiteral("DivarazuCommentPage"));
    // The stock-pick vote.
    initStockPickResources();
    registry.add<RoraduroMain>(QStringLiteral("RoraduroMain"));
    // Must stay equal to RoraduroMain::RaiseScreen, the name behind the raise key.
    registry.add<RaiseVoteViewController>(QStringLiteral("RaiseVoteViewController"));
    // The billboard, the sentiment line and inviting friends.
    registry.add<DivarazuBillboardPage>(QStringLiteral("DivarazuBillboardPage"));
    registry.add<DivarazuOutlinePage>(QStringLiteral("DivarazuOutlinePage"));
    registry.add<DivarazuInviteFriendPage>(QStringLiteral("DivarazuInviteFriendPage"));
    registry.add<LookStockViewController>(QStringLiteral("LookStockViewController"));
    // Must stay equal to RoraduroMain::InviteeScreen, used for rows where the user is invited but
    // has not voted.
    registry.add<PickDetailToPartViewController>(QStringLiteral("PickDetailToPartViewController"));
    // Must stay equal to RoraduroMain::VoteScreen, used for rows where the user has voted or
    // raised the vote.
    registry.add<PickDetailViewController>(QStringLiteral("PickDetailViewController"));
    registry.add<PickStockViewController>(QStringLiteral("PickStockViewController"));
    registry.add<PickConfirmViewController>(QStringLiteral("PickConfirmViewController"));
    registry.add<RoraduroVotersViewController>(QStringLiteral("RoraduroVotersViewController"));
    registry.add<CheckInviteeViewController>(QStringLiteral("CheckInviteeViewController"));
    registry.add<VoteCommentViewController>(QStringLiteral("VoteCommentViewController"));
}
