#pragma once

#include "toolkit/QMXTabBarController.h"

class ZizidoZiduraFollowViewController;
class ZizidoZiduraMyTabViewController;
class ZizidoZiduraNewTabViewController;

// The community board: a tab screen with "关注" (the activity of the users I follow), "广场" (the
// plaza) and "我" (my community page), "关注" first. Opened by class name from the left menu.
//
// Each time it is about to appear it puts the new-count poll's counts on the tabs: "我" gets the
// count of my new notices, "关注" a dot for new activity; the tabs clear them when they refresh.
// A tap on the tab already shown asks that tab to refresh (selfAuroRefresh) and changes nothing
// else. The container owns the community's parameter model ("ZizidoZidura"): it is removed when
// the container is freed, so the keys the community screens hand each other live exactly as long.
// The shown tab hears of the container's own appearances, so that what a pushed screen handed
// back is applied on return.
class ZizidoZiduraViewController : public QMXTabBarController {
    Q_OBJECT
public:
    static constexpr int kFollowTab = 0;
    static constexpr int kPlazaTab = 1;
    static constexpr int kMyTab = 2;

    explicit ZizidoZiduraViewController(QWidget *parent = nullptr);
    ~ZizidoZiduraViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void setSelectedIndex(unsigned index) override;

    ZizidoZiduraFollowViewController *pageFollowTab() const { return m_pageFollowTab; }
    ZizidoZiduraNewTabViewController *pageNewTab() const { return m_pageNewTab; }
    ZizidoZiduraMyTabViewController *pageMyTab() const { return m_pageMyTab; }

    // Puts the poll's counts on the tabs (each appearance does).
    void showBadges();

private:
    void customizeTabBarForController();

    ZizidoZiduraFollowViewController *m_pageFollowTab = nullptr;
    ZizidoZiduraNewTabViewController *m_pageNewTab = nullptr;
    ZizidoZiduraMyTabViewController *m_pageMyTab = nullptr;
    bool m_appearedOnce = false;
};
