#pragma once

#include "platform/ViewController.h"

#include <QList>
#include <QPointer>

class QAbstractAnimation;

namespace ui {

// The stack of screens. Screens are child widgets filling the controller; only the top one is
// shown. Popped or replaced screens are freed (deleteLater) once their disappearance ended.
// Push and pop slide over 0.3 s when animated; a transition still running when the next one
// starts is finished at once.
class NavigationController : public ViewController {
    Q_OBJECT
public:
    explicit NavigationController(ViewController *root = nullptr, QWidget *parent = nullptr);
    ~NavigationController() override;

    static constexpr int TransitionMs = 300;

    virtual void pushViewController(ViewController *vc, bool animated);
    virtual ViewController *popViewController(bool animated);
    virtual QList<ViewController *> popToViewController(ViewController *vc, bool animated);
    virtual QList<ViewController *> popToRootViewController(bool animated);
    virtual void setViewControllers(const QList<ViewController *> &controllers, bool animated);

    QList<ViewController *> viewControllers() const;
    ViewController *topViewController() const;
    ViewController *rootViewController() const;
    int count() const { return int(m_stack.size()); }

    // Screens draw their own title bars: the bar is never drawn, the flag is kept for callers.
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden) { m_barHidden = hidden; }

    bool isTransitioning() const { return !m_transition.isNull(); }
    void finishTransition();

    // Orientation and status-bar questions go to the top screen.
    bool shouldAutorotate() const override;
    int supportedInterfaceOrientations() const override;
    StatusBarStyle preferredStatusBarStyle() const override;

    void beginAppearanceTransition(bool appearing, bool animated) override;
    void endAppearanceTransition() override;

signals:
    void stackChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Moves from `from` (shown now) to `to`; `forward` slides in from the right (a push).
    void transition(ViewController *from, ViewController *to, bool forward, bool animated,
                     QList<ViewController *> discard);
    void adopt(ViewController *vc);
    void discard(const QList<ViewController *> &vcs);
    void onChildDestroyed(QObject *obj);

    // Raw pointers: every screen's destruction is watched and removes it from the list.
    QList<ViewController *> m_stack;
    QPointer<QAbstractAnimation> m_transition;
    bool m_barHidden = true;
};

} // namespace ui
