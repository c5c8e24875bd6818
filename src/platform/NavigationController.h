#pragma once

#include "platform/ViewController.h"

#include <QList>
#include <QPointer>

class QAbstractAnimation;

namespace ui {

// The stack of screens. Screens are child widgets filling the controller; only the top one is
// shown. Popped or replaced screens are freed (deleteLater) once their disappearance ended.
// Push and pop slide over 0.3 s when animated; a transition still running when the next one
// starts is finished at once. An unanimated change can cross-fade instead (addFadeTransition).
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

    // A cross-fade: what the controller shows now fades out over `seconds`, uncovering whatever
    // the stack shows next (a push or pop made right after, without its slide, fades in). A fade
    // still running is replaced by the new one, which starts from what is on screen, half-faded
    // picture included. Touches go through to the screens meanwhile. With animations disabled
    // (ui::setAnimationsEnabled) nothing happens and the change shows at once.
    static constexpr double FadeSeconds = 0.6;
    void addFadeTransition(double seconds = FadeSeconds);
    bool isFading() const { return !m_fade.isNull(); }
    // The fading picture while a fade runs; null otherwise.
    QWidget *fadeOverlay() const { return m_fade; }
    // Ends a running fade at once.
    void finishFade();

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
    QPointer<QWidget> m_fade;
    bool m_barHidden = true;
};

} // namespace ui
