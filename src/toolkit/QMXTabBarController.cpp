/*
 * Shows one child view controller at a time together with a tab bar, and matches children to bar
 * items by index. The bar first asks whether a tab may be selected, then reports the selection,
 * which moves the child into the content view and runs its appearance calls. Children that are not
 * shown are parked, hidden, under this controller. A small object attached to each child lets any
 * screen inside it find its way back here.
 */
#include "toolkit/QMXTabBarController.h"

#include "platform/Animation.h"
#include "platform/NavigationController.h"
#include "platform/Palette.h"

namespace {
// The association class declares no Q_OBJECT, so findChild tells it from other children by this
// name alone.
const char *const kAssociation = "qmx_tabBarController";

class TabBarAssociation : public QObject {
public:
    using QObject::QObject;
    // Turns null when the tab controller is destroyed, so a child that outlives it does not keep a
    // dangling pointer.
    QPointer<QMXTabBarController> controller;
};

// Looks at direct children only; a deeper search could return the association of a nested view
// controller.
TabBarAssociation *associationOf(const QWidget *w)
{
    return w ? w->findChild<TabBarAssociation *>(QLatin1String(kAssociation), Qt::FindDirectChildrenOnly) : nullptr;
}
} // namespace

// Climbs the parents, so a screen inside a navigation controller finds the association set on that
// navigation controller. An association whose controller is gone does not end the search.
QMXTabBarController *qmxTabBarController(const QWidget *viewController)
{
    for (const QWidget *w = viewController; w; w = w->parentWidget()) {
        if (!qobject_cast<const ui::ViewController *>(w))
            continue;
        if (TabBarAssociation *a = associationOf(w); a && a->controller)
            return a->controller;
    }
    return nullptr;
}

void qmxSetTabBarController(ui::ViewController *viewController, QMXTabBarController *controller)
{
    if (!viewController)
        return;
    TabBarAssociation *a = associationOf(viewController);
    if (!controller) {
        delete a;
        return;
    }
    // An existing association is reused, so a view controller never carries two.
    if (!a) {
        a = new TabBarAssociation(viewController);
        a->setObjectName(QLatin1String(kAssociation));
    }
    a->controller = controller;
}

QMXTabBarItem *qmxTabBarItem(ui::ViewController *viewController)
{
    QMXTabBarController *tabs = qmxTabBarController(viewController);
    if (!tabs)
        return nullptr;
    const int index = tabs->indexForViewController(viewController);
    const auto items = tabs->tabBarView()->items();
    return index >= 0 && index < items.size() ? items[index] : nullptr;
}

// Edits a copy of the item list; the change reaches the bar only through setItems.
void qmxSetTabBarItem(ui::ViewController *viewController, QMXTabBarItem *item)
{
    QMXTabBarController *tabs = qmxTabBarController(viewController);
    if (!tabs || !item)
        return;
    auto items = tabs->tabBarView()->items();
    const int index = tabs->indexForViewController(viewController);
    if (index < 0 || index >= items.size())
        return;
    items[index] = item;
    tabs->tabBarView()->setItems(items);
}

QMXTabBarController::QMXTabBarController(QWidget *parent) : QMXBaseViewController(parent) {}

QMXTabBarController::~QMXTabBarController() = default;

QWidget *QMXTabBarController::contentView()
{
    if (!m_contentView) {
        m_contentView = new QWidget(this);
        m_contentView->setAutoFillBackground(true);
        QPalette pal = m_contentView->palette();
        pal.setColor(QPalette::Window, ui::colors::screenBackground);
        m_contentView->setPalette(pal);
    }
    return m_contentView;
}

// Created on first use because setViewControllers fills the bar and may run before the view has
// loaded.
QMXTabBarView *QMXTabBarController::tabBarView()
{
    if (!m_tabBarView) {
        m_tabBarView = new QMXTabBarView(this);
        m_tabBarView->setDelegate(this);
    }
    return m_tabBarView;
}

void QMXTabBarController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    if (!m_isShow) {
        m_pastSelectIndex = NoIndex;
        contentView()->show();
        tabBarView()->show();
        // The content runs on under a translucent bar, so the bar has to be on top.
        tabBarView()->raise();
    }
}

// Only the first appearance selects a tab; later ones keep the current one. m_isShow is set last
// because layoutBar ignores resizes until then, and this call does the first layout itself.
void QMXTabBarController::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    if (m_isShow)
        return;
    setSelectedIndex(m_selectedIndex);
    m_pastSelectIndex = m_selectedIndex;
    setTabBarHidden(m_tabBarHidden, false);
    m_isShow = true;
}

int QMXTabBarController::supportedInterfaceOrientations() const
{
    int mask = ui::OrientationMaskAll;
    for (const auto &child : m_viewControllers)
        if (child)
            mask = std::min(mask, child->supportedInterfaceOrientations());
    return mask;
}

// A child deleted elsewhere comes back as null, so positions still match the tabs.
QList<ui::ViewController *> QMXTabBarController::viewControllers() const
{
    QList<ui::ViewController *> out;
    for (const auto &c : m_viewControllers)
        out << c.data();
    return out;
}

// Children present in both the old and the new list are kept; the others are deleted. This method
// itself shows no child: the first viewWillAppear does so, and after that the caller has to call
// setSelectedIndex.
void QMXTabBarController::setViewControllers(const QList<ui::ViewController *> &controllers,
                                             const QStringList &barItemTexts,
                                             const QList<QMXTabBarTitleAttributes> &selectedTitleAttributes,
                                             const QList<QMXTabBarTitleAttributes> &unSelectedTitleAttributes)
{
    for (const auto &old : std::as_const(m_viewControllers)) {
        if (!old || controllers.contains(old.data()))
            continue;
        qmxSetTabBarController(old, nullptr);
        // Deferred, because the old child's own code may still be running further up the call
        // stack.
        old->deleteLater();
    }
    m_viewControllers.clear();
    m_selectedViewController = nullptr;
    QList<QMXTabBarItem *> items;
    for (int i = 0; i < controllers.size(); ++i) {
        ui::ViewController *child = controllers[i];
        m_viewControllers << child;
        child->hide();
        child->setParent(this);
        auto *item = new QMXTabBarItem;
        // Short lists are allowed: with four controllers and three texts, the fourth tab gets an
        // empty title, and missing attributes fall back to the defaults.
        item->setTitle(barItemTexts.value(i));
        item->setSelectedTitleAttributes(selectedTitleAttributes.value(i, QMXTabBarTitleAttributes::defaults()));
        item->setUnselectedTitleAttributes(
            unSelectedTitleAttributes.value(i, QMXTabBarTitleAttributes::defaults()));
        items << item;
        qmxSetTabBarController(child, this);
    }
    tabBarView()->setItems(items);
}

void QMXTabBarController::setSelectedIndex(unsigned index)
{
    // A negative int passed as unsigned becomes a huge number, so this check rejects it too.
    if (index >= unsigned(m_viewControllers.size()) || !m_viewControllers[int(index)])
        return;
    if (ui::ViewController *old = m_selectedViewController) {
        old->beginAppearanceTransition(false, false);
        old->hide();
        // Parked under this controller, which also takes it out of the content view before the
        // next child moves in.
        old->setParent(this);
        old->endAppearanceTransition();
    }
    m_selectedIndex = index;
    tabBarView()->setSelectedItem(tabBarView()->items().value(int(index)));
    ui::ViewController *child = m_viewControllers[int(index)];
    m_selectedViewController = child;
    // Loading comes first so that the child's view exists before its appearance calls begin.
    child->loadViewIfNeeded();
    child->beginAppearanceTransition(true, false);
    child->setParent(contentView());
    child->setGeometry(contentView()->rect());
    // setParent hides a widget, so the child must be shown again, here after it has its size.
    child->show();
    child->endAppearanceTransition();
}

// Tabs usually hold navigation controllers, so a pushed screen is looked up by its stack: with
// tabs navA and navB, a screen inside navB gives 1.
int QMXTabBarController::indexForViewController(ui::ViewController *controller) const
{
    if (!controller)
        return -1;
    ui::ViewController *searched = controller;
    if (ui::NavigationController *nav = controller->navigationController(); nav && nav != controller)
        searched = nav;
    for (int i = 0; i < m_viewControllers.size(); ++i)
        if (m_viewControllers[i] == searched || m_viewControllers[i] == controller)
            return i;
    return -1;
}

// The delegate's refusal comes before everything else, even the return to the first screen. Here
// pastSelectIndex is set only on loading and first appearance: if that left 0, tapping tab 0 while
// it is shown returns true, and tapping tab 2 while it is shown returns false.
bool QMXTabBarController::tabBarViewShouldSelectItemAtIndex(QMXTabBarView *, int index)
{
    ui::ViewController *child = index >= 0 && index < m_viewControllers.size() ? m_viewControllers[index].data()
                                                                                : nullptr;
    if (m_delegate && !m_delegate->tabBarControllerShouldSelectViewController(this, child))
        return false;
    if (child != m_selectedViewController)
        return true;
    // A tap on the tab already shown: back to the first screen of its stack, and only a subclass
    // that keeps pastSelectIndex current hears of it again.
    if (auto *nav = qobject_cast<ui::NavigationController *>(child); nav && nav->count() > 1)
        nav->popToRootViewController(true);
    return unsigned(index) == m_pastSelectIndex;
}

void QMXTabBarController::tabBarViewDidSelectItemAtIndex(QMXTabBarView *, int index)
{
    if (index < 0 || index >= m_viewControllers.size())
        return;
    // Switches before telling the delegate, so the delegate already sees the new selection.
    setSelectedIndex(unsigned(index));
    if (m_delegate)
        m_delegate->tabBarControllerDidSelectViewController(this, m_viewControllers[index]);
}

void QMXTabBarController::setTabBarHidden(bool hidden, bool animated)
{
    m_tabBarHidden = hidden;
    QMXTabBarView *bar = tabBarView();
    // With a view 568 high and a bar of 49, a visible bar starts at 519. The content is then 568
    // high under a translucent bar and 519 above an opaque one, or 528 if the bar's minimum
    // content height is 40. A hidden bar starts at 568, just below the view, and the content takes
    // the full height.
    auto layout = [this, bar, hidden] {
        const int viewW = width();
        const int viewH = height();
        const int barH = bar->height() > 0 ? bar->height() : DefaultBarHeight;
        int top = viewH;
        int contentH = viewH;
        if (!hidden) {
            top = viewH - barH;
            const double minimum = bar->minimumContentHeight();
            contentH = bar->isTranslucent() ? viewH : viewH - (minimum > 0 ? int(minimum) : barH);
            bar->show();
        }
        ui::setFrame(bar, QRect(0, top, viewW, barH));
        ui::setFrame(contentView(), QRect(0, 0, viewW, contentH));
        if (m_selectedViewController)
            m_selectedViewController->setGeometry(0, 0, viewW, contentH);
    };
    // Reads the current flag, not the captured one: if the bar is shown again while it is still
    // sliding out, the end of the first animation must not hide it.
    auto completion = [bar = QPointer<QMXTabBarView>(bar), this](bool) {
        if (bar && m_tabBarHidden)
            bar->hide();
    };
    if (animated) {
        ui::animate(0.24, layout, completion);
    } else {
        layout();
        completion(true);
    }
}

// Repeats the layout with the current flag and no animation, so the bar and content follow a
// resize at once.
void QMXTabBarController::layoutBar()
{
    if (m_isShow)
        setTabBarHidden(m_tabBarHidden, false);
}

void QMXTabBarController::resizeEvent(QResizeEvent *event)
{
    QMXBaseViewController::resizeEvent(event);
    layoutBar();
}
