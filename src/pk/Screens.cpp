#include "pk/Screens.h"

#include "pk/PkResources.h"
#include "pk/StockPKAwardList.h"
#include "pk/StockPKCreatePK.h"
#include "pk/StockPKDetailViewController.h"
#include "pk/StockPKIndex.h"
#include "pk/StockPKIndexViewController.h"
#include "pk/StockTeamPKBegin.h"
#include "pk/StockTeamPKCommentVC.h"
#include "pk/StockTeamPKFriendRankVC.h"
#include "pk/StockTeamPKFriendsVC.h"
#include "pk/StockTeamPKIndex.h"
#include "pk/StockTeamPKMyPage.h"
#include "pk/StockTeamPKRankingVC.h"
#include "pk/StockTeamPKTeamRecordVC.h"
#include "platform/ScreenRegistry.h"

void registerPkScreens(ui::ScreenRegistry &registry)
{
    initPkResources();
    // The entry page (the left menu's "股票PK") and the stock PK's contest list.
    registry.add<StockPKIndex>(QStringLiteral("StockPKIndex"));
    registry.add<StockPKIndexViewController>(QStringLiteral("StockPKIndexViewController"));
    // Opening a contest and choosing its award.
    registry.add<StockPKCreatePK>(QStringLiteral("StockPKCreatePK"));
    registry.add<StockPKAwardList>(QStringLiteral("StockPKAwardList"));
    // One contest.
    registry.add<StockPKDetailViewController>(QStringLiteral("StockPKDetailViewController"));
    // The team PK: a game room with its comments.
    registry.add<StockTeamPKCommentVC>(QStringLiteral("StockTeamPKCommentVC"));
    // The team PK's home, starting a game and forming a team.
    registry.add<StockTeamPKIndex>(QStringLiteral("StockTeamPKIndex"));
    registry.add<StockTeamPKBegin>(QStringLiteral("StockTeamPKBegin"));
    registry.add<StockTeamPKFriendsVC>(QStringLiteral("StockTeamPKFriendsVC"));
    // A team's record of games.
    registry.add<StockTeamPKTeamRecordVC>(QStringLiteral("StockTeamPKTeamRecordVC"));
    // The player's own page with his teams.
    registry.add<StockTeamPKMyPage>(QStringLiteral("StockTeamPKMyPage"));
    // The rankings of teams and of the user's friends.
    registry.add<StockTeamPKRankingVC>(QStringLiteral("StockTeamPKRankingVC"));
    registry.add<StockTeamPKFriendRankVC>(QStringLiteral("StockTeamPKFriendRankVC"));
}
