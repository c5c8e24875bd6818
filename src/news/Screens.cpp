/*
 * Gives the screen registry nine page types, each under a string equal to its type name, so that a
 * page can be asked for by name.
 */
#include "news/Screens.h"

#include "news/GrapevineComposer.h"
#include "news/GrapevineDetail.h"
#include "news/GrapevineIndex.h"
#include "news/HotspotArticleVC.h"
#include "news/HotspotListVC.h"
#include "news/ScheduleDetailViewController.h"
#include "news/ScheduleDiscussViewController.h"
#include "news/ScheduleMainViewController.h"

#include "platform/ScreenRegistry.h"

void registerNewsScreens(ui::ScreenRegistry &registry)
{
    // The template argument chooses the type and the literal is the name it is filed under. The
    // compiler does not compare the two, so renaming a class means changing both.
    registry.add<HotspotListVC>(QStringLiteral("HotspotListVC"));
    registry.add<HotspotArticleVC>(QStringLiteral("HotspotArticleVC"));
    registry.add<ScheduleMainViewController>(QStringLiteral("ScheduleMainViewController"));
    registry.add<ScheduleDetailViewController>(QStringLiteral("ScheduleDetailViewController"));
    registry.add<ScheduleDiscussViewController>(QStringLiteral("ScheduleDiscussViewController"));
    registry.add<GrapevineIndex>(QStringLiteral("GrapevineIndex"));
    registry.add<GrapevineDetail>(QStringLiteral("GrapevineDetail"));
    registry.add<GrapevineIssueMessage>(QStringLiteral("GrapevineIssueMessage"));
    registry.add<GrapevineInquireMessage>(QStringLiteral("GrapevineInquireMessage"));
}
