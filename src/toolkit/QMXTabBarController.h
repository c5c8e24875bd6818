#pragma once

#include "core/QMXBaseViewController.h"
#include "toolkit/QMXTabBarItem.h"
#include "toolkit/QMXTabBarView.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class QMXTabBarController;

// What a tab screen asks its delegate; the defaults stand for "not answered".
class QMXTabBarControllerDelegate {
public:
    virtual ~QMXTabBarControllerDelegate() = default;
    virtual bool tabBarControllerShouldSelectViewController(QMXTabBarController *, ui::ViewController *)
    {
        return true;
    }
    virtual void tabBarControllerDidSelectViewController(QMXTabBarController *, ui::ViewController *) {}
};

// A screen that hosts several child screens and shows one at a time above a bar of tabs. The
// children become the controller's (Qt) children; the one shown lives in the content view.
class QMXTabBarController : public QMXBaseViewController, public QMXTabBarViewDelegate {
    Q_OBJECT
public:
    static constexpr int DefaultBarHeight = 49;
    static constexpr unsigned NoIndex = unsigned(-1);

    explicit QMXTabBarController(QWidget *parent = nullptr);
    ~QMXTabBarController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The smallest mask any child supports, starting from all orientations.
    int supportedInterfaceOrientations() const override;

    // Installs the tabs; the other lists hold at least one entry per controller, in order. An empty
    // list takes the tabs away (the children of the old list are freed).
    void setViewControllers(const QList<ui::ViewController *> &controllers, const QStringList &barItemTexts,
                            const QList<QMXTabBarTitleAttributes> &selectedTitleAttributes,
                            const QList<QMXTabBarTitleAttributes> &unSelectedTitleAttributes);
    QList<ui::ViewController *> viewControllers() const;

    // Shows the child at `index`; an index not below the number of children is ignored. Subclasses
    // override it (a second tap on the current tab arrives here with index == pastSelectIndex()).
    virtual void setSelectedIndex(unsigned index);
    unsigned selectedIndex() const { return m_selectedIndex; }
    ui::ViewController *selectedViewController() const { return m_selectedViewController; }
    // The index of `controller`, or of its navigation controller when it has one; -1 when absent.
    int indexForViewController(ui::ViewController *controller) const;

    void setTabBarHidden(bool hidden, bool animated);
    void setTabBarHidden(bool hidden) { setTabBarHidden(hidden, false); }
    bool isTabBarHidden() const { return m_tabBarHidden; }

    QMXTabBarView *tabBarView();
    QWidget *contentView();

    unsigned pastSelectIndex() const { return m_pastSelectIndex; }
    void setPastSelectIndex(unsigned index) { m_pastSelectIndex = index; }

    void setDelegate(QMXTabBarControllerDelegate *delegate) { m_delegate = delegate; } // not owned
    QMXTabBarControllerDelegate *delegate() const { return m_delegate; }

    bool tabBarViewShouldSelectItemAtIndex(QMXTabBarView *bar, int index) override;
    void tabBarViewDidSelectItemAtIndex(QMXTabBarView *bar, int index) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutBar();

    QWidget *m_contentView = nullptr;
    bool m_isShow = false;
    bool m_tabBarHidden = false;
    QMXTabBarControllerDelegate *m_delegate = nullptr;
    QList<QPointer<ui::ViewController>> m_viewControllers;
    QMXTabBarView *m_tabBarView = nullptr;
    QPointer<ui::ViewController> m_selectedViewController;
    unsigned m_selectedIndex = 0;
    unsigned m_pastSelectIndex = NoIndex;
};

// What a child screen knows of the tab screen hosting it (or hosting one of its ancestors).
QMXTabBarController *qmxTabBarController(const QWidget *viewController);
QMXTabBarItem *qmxTabBarItem(ui::ViewController *viewController);
void qmxSetTabBarItem(ui::ViewController *viewController, QMXTabBarItem *item);
// The association is not owning and forgets a freed tab screen by itself.
void qmxSetTabBarController(ui::ViewController *viewController, QMXTabBarController *controller);
