#include "community/Screens.h"

#include "community/ZizidoZiduraFollowViewController.h"
#include "community/ZizidoZiduraInsertTopicVC.h"
#include "community/ZizidoZiduraMyTabViewController.h"
#include "community/ZizidoZiduraNewTabViewController.h"
#include "community/ZizidoZiduraPlazaAllCreateViewController.h"
#include "community/ZizidoZiduraPlazaDetailViewController.h"
#include "community/ZizidoZiduraPlazaGoodListViewController.h"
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
    // Who liked a post.
    registry.add<ZizidoZiduraPlazaGoodListViewController>(QStringLiteral("ZizidoZiduraPlazaGoodListViewController"));
}
