#include "community/Screens.h"

#include "community/ZizidoZiduraCreateTalkieViewController.h"
#include "community/ZizidoZiduraFollowViewController.h"
#include "community/ZizidoZiduraInsertTopicVC.h"
#include "community/ZizidoZiduraMyFollowListVC.h"
#include "community/ZizidoZiduraMyMessageVC.h"
#include "community/ZizidoZiduraMyTabViewController.h"
#include "community/ZizidoZiduraNewTabViewController.h"
#include "community/ZizidoZiduraPlazaAllCreateViewController.h"
#include "community/ZizidoZiduraPlazaDetailViewController.h"
#include "community/ZizidoZiduraUserProfileViewController.h"
#include "community/ZizidoZiduraPlazaGoodListViewController.h"
#include "community/ZizidoZiduraPlazaFollowCommentViewController.h"
#include "community/ZizidoZiduraSelectStockViewController.h"
#include "community/ZizidoZiduraShareViewController.h"
#include "community/ZizidoZiduraViewController.h"
#include "platform/ScreenRegistry.h"

void registerCommunityScreens(ui::ScreenRegistry &registry)
{
    // The board (the left menu's "社区") and its tabs, which also open alone for a look at one tab.
    registry.add<ZizidoZiduraViewController>(QStringLiteral("ZizidoZiduraViewController"));
    registry.add<ZizidoZiduraFollowViewController>(QStringLiteral("ZizidoZiduraFollowViewController"));
    registry.add<ZizidoZiduraNewTabViewController>(QStringLiteral("ZizidoZiduraNewTabViewController"));
    registry.add<ZizidoZiduraMyTabViewController>(QStringLiteral("ZizidoZiduraMyTabViewController"));
    // A user's posts and a topic's posts; the topic picker (search mode when opened by name).
    registry.add<ZizidoZiduraPlazaAllCreateViewController>(QStringLiteral("ZizidoZiduraPlazaAllCreateViewController"));
    registry.add<ZizidoZiduraSearchTopicVC>(QStringLiteral("ZizidoZiduraSearchTopicVC"));
    registry.add<ZizidoZiduraInsertTopicVC>(QStringLiteral("ZizidoZiduraInsertTopicVC"));
    // A post with its floors.
    registry.add<ZizidoZiduraPlazaDetailViewController>(QStringLiteral("ZizidoZiduraPlazaDetailViewController"));
    // One floor of a post with all its comments.
    registry.add<ZizidoZiduraPlazaFollowCommentViewController>(QStringLiteral("ZizidoZiduraPlazaFollowCommentViewController"));
    // A user's page, his follows and fans; my notices and my comments.
    registry.add<ZizidoZiduraUserProfileViewController>(QStringLiteral("ZizidoZiduraUserProfileViewController"));
    registry.add<ZizidoZiduraMyFollowListVC>(QStringLiteral("ZizidoZiduraMyFollowListVC"));
    registry.add<ZizidoZiduraMyMessageVC>(QStringLiteral("ZizidoZiduraMyMessageVC"));
    registry.add<ZizidoZiduraMyCommentVC>(QStringLiteral("ZizidoZiduraMyCommentVC"));
    // Who liked a post.
    registry.add<ZizidoZiduraPlazaGoodListViewController>(QStringLiteral("ZizidoZiduraPlazaGoodListViewController"));
    // Writing a new post.
    registry.add<ZizidoZiduraCreateTalkieViewController>(QStringLiteral("ZizidoZiduraCreateTalkieViewController"));
    // An item of another feature posted with a comment; a chart cut out as a post's picture.
    registry.add<ZizidoZiduraShareViewController>(QStringLiteral("ZizidoZiduraShareViewController"));
    registry.add<ZizidoZiduraSelectStockViewController>(QStringLiteral("ZizidoZiduraSelectStockViewController"));
}
