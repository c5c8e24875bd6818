/*
 * Sets up the three community tabs and passes the container's life cycle on to the tab being
 * shown. The constructor creates the pages and then styles the bar, whose items exist only after
 * setViewControllers. On later appearances the container forwards begin and end calls to the
 * selected tab in pairs, with m_appearedOnce telling the first appearance from the rest. Selecting
 * a tab either switches to it or, if it is the one last recorded, refreshes it.
 */
#include "community/ZizidoZiduraViewController.h"

#include "community/CommunityColors.h"
#include "community/ZizidoZiduraFollowViewController.h"
#include "community/ZizidoZiduraMyTabViewController.h"
#include "community/ZizidoZiduraNewTabViewController.h"
#include "core/CommonUtil.h"
#include "core/QMXCache.h"
#include "core/ZizidoZiduraKeys.h"
#include "platform/Fonts.h"
#include "toolkit/QMXTabBarItem.h"
#include "toolkit/QMXTabBarView.h"

#include <QPixmap>

namespace {

// Serves as both the dictionary name and the key inside it.
const QString kRefreshHeader = QStringLiteral("RefreshHeader");

QPixmap bundlePixmap(const QString &name) { return QPixmap::fromImage(CommonUtil::bundleImage(name)); }

} // namespace

ZizidoZiduraViewController::ZizidoZiduraViewController(QWidget *parent) : QMXTabBarController(parent)
{
    m_pageFollowTab = new ZizidoZiduraFollowViewController;
    m_pageFollowTab->setObjectName(QStringLiteral("ZizidoZiduraFollowViewController"));
    m_pageNewTab = new ZizidoZiduraNewTabViewController;
    m_pageNewTab->setObjectName(QStringLiteral("ZizidoZiduraNewTabViewController"));
    m_pageMyTab = new ZizidoZiduraMyTabViewController;
    m_pageMyTab->setObjectName(QStringLiteral("ZizidoZiduraMyTabViewController"));
    const QMXTabBarTitleAttributes selected{ui::systemFont(10), communitycolors::tabTitleChosen};
    const QMXTabBarTitleAttributes unselected{ui::systemFont(10), communitycolors::tabTitle};
    // Pages, titles and the icon names in customizeTabBarForController must keep the same order as
    // kFollowTab, kPlazaTab and kMyTab, because they are matched by position alone.
    setViewControllers({m_pageFollowTab, m_pageNewTab, m_pageMyTab},
                       {QStringLiteral("关注"), QStringLiteral("广场"), QStringLiteral("我")},
                       {selected, selected, selected}, {unselected, unselected, unselected});
    customizeTabBarForController();
}

ZizidoZiduraViewController::~ZizidoZiduraViewController()
{
    removeModelDictionaryFromParamDictionary(ZizidoZiduraDic);
}

void ZizidoZiduraViewController::customizeTabBarForController()
{
    static const QStringList names = {QStringLiteral("follow"), QStringLiteral("talkie"), QStringLiteral("my")};
    QMXTabBarView *bar = tabBarView();
    QWidget *background = bar->backgroundView();
    QPalette palette = background->palette();
    palette.setColor(QPalette::Window, ZizidoZiduraNewTabViewController::communityTabBar());
    background->setPalette(palette);
    background->setAutoFillBackground(true);
    const QList<QMXTabBarItem *> items = bar->items();
    // Stops at the shorter of the two lists. For i = 1 the name is "talkie", which gives
    // zizidozidura_icon_talkie_select and zizidozidura_icon_talkie_normal.
    for (int i = 0; i < items.size() && i < names.size(); ++i)
        items.at(i)->setFinishedSelectedImage(
            bundlePixmap(QStringLiteral("zizidozidura_icon_%1_select").arg(names.at(i))),
            bundlePixmap(QStringLiteral("zizidozidura_icon_%1_normal").arg(names.at(i))));
}

void ZizidoZiduraViewController::viewDidLoad()
{
    QMXTabBarController::viewDidLoad();
    // Drops a refresh mark left from before this screen was loaded.
    if (getValueFromModelDictionary(kRefreshHeader, kRefreshHeader).isValid())
        removeParamFromModelDictionary(kRefreshHeader, kRefreshHeader);
}

void ZizidoZiduraViewController::showBadges()
{
    const QList<QMXTabBarItem *> items = tabBarView()->items();
    // Checking for the highest index used, 2, covers kFollowTab as well.
    if (items.size() <= kMyTab)
        return;
    const QString msgNum = zizidozidura::value(zizidozidura::MyTabMsgNum).toString();
    // An empty count leaves the present badge alone; this method sets badges but does not clear
    // them.
    if (!msgNum.isEmpty())
        items.at(kMyTab)->setBadgeValue(msgNum);
    const QString followNum = zizidozidura::value(zizidozidura::FollowNewNum).toString();
    // Only the presence of a count matters here; the number itself is not passed to the tab.
    if (!followNum.isEmpty())
        items.at(kFollowTab)->setBadgeValue(QStringLiteral(""));
}

void ZizidoZiduraViewController::viewWillAppear(bool animated)
{
    // The first appearance selects "关注", which shows it (with its own appearance calls).
    const bool again = m_appearedOnce;
    QMXTabBarController::viewWillAppear(animated);
    showBadges();
    if (again)
        if (ui::ViewController *shown = selectedViewController())
            shown->beginAppearanceTransition(true, animated);
}

void ZizidoZiduraViewController::viewDidAppear(bool animated)
{
    QMXTabBarController::viewDidAppear(animated);
    if (m_appearedOnce)
        if (ui::ViewController *shown = selectedViewController())
            shown->endAppearanceTransition();
    // Set at the very end of the first appearance, so viewWillAppear and viewDidAppear see the
    // same value within one appearance. Setting it earlier would send the tab an end call without
    // its begin call.
    m_appearedOnce = true;
}

void ZizidoZiduraViewController::viewWillDisappear(bool animated)
{
    QMXTabBarController::viewWillDisappear(animated);
    // No first-time test is needed on the way out, only a check that a tab is selected.
    if (ui::ViewController *shown = selectedViewController())
        shown->beginAppearanceTransition(false, animated);
}

void ZizidoZiduraViewController::viewDidDisappear(bool animated)
{
    QMXTabBarController::viewDidDisappear(animated);
    if (ui::ViewController *shown = selectedViewController())
        shown->endAppearanceTransition();
}

// With tab 0 recorded, choosing 0 again calls its selfAuroRefresh and returns, while choosing 2
// goes to the base class.
void ZizidoZiduraViewController::setSelectedIndex(unsigned index)
{
    if (index == pastSelectIndex()) {
        switch (index) {
        case kFollowTab: m_pageFollowTab->selfAuroRefresh(); break;
        case kPlazaTab: m_pageNewTab->selfAuroRefresh(); break;
        case kMyTab: m_pageMyTab->selfAuroRefresh(); break;
        default: break;
        }
        return;
    }
    QMXTabBarController::setSelectedIndex(index);
    // The new index is recorded only if the base class really switched. Otherwise the next tap on
    // that tab would be taken for a repeat and refresh a page that is not shown.
    if (selectedIndex() == index)
        setPastSelectIndex(index);
}
