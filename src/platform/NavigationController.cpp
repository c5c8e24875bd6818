/*
 * Runs a stack of child screens that fill the controller. A push, pop or replacement ends a
 * running slide, changes the list, and then lets transition() bring in the new top, sliding or at
 * once. Screens enter through adopt(), which sets their parent and watches their destruction, and
 * leave through discard(), which ends the watch and schedules deletion. Appearance changes of the
 * controller itself are passed to the top screen, and a separate fading picture can cover a
 * change.
 */
#include "platform/NavigationController.h"

#include "platform/Animation.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

namespace ui {

NavigationController::NavigationController(ViewController *root, QWidget *parent) : ViewController(parent)
{
    if (root) {
        // The root is shown without a transition or appearance calls; it gets those when the
        // controller itself begins to appear.
        adopt(root);
        m_stack.append(root);
        root->show();
    }
}

NavigationController::~NavigationController()
{
    // A slide still running must not finish into a half-destroyed controller.
    if (m_transition) {
        m_transition->disconnect(this);
        delete m_transition.data();
    }
    // Children are freed with the widget (also screens popped a moment ago whose slide has not
    // finished): stop listening to their destruction first.
    for (QObject *child : children())
        disconnect(child, nullptr, this, nullptr);
}

QList<ViewController *> NavigationController::viewControllers() const
{
    return m_stack;
}

ViewController *NavigationController::topViewController() const
{
    return m_stack.isEmpty() ? nullptr : m_stack.last();
}

ViewController *NavigationController::rootViewController() const
{
    return m_stack.isEmpty() ? nullptr : m_stack.first();
}

StatusBarStyle NavigationController::preferredStatusBarStyle() const
{
    const ViewController *top = topViewController();
    // With an empty stack the base class answers, here and in the two orientation questions below.
    return top ? top->preferredStatusBarStyle() : ViewController::preferredStatusBarStyle();
}

bool NavigationController::shouldAutorotate() const
{
    ViewController *top = topViewController();
    return top ? top->shouldAutorotate() : ViewController::shouldAutorotate();
}

int NavigationController::supportedInterfaceOrientations() const
{
    ViewController *top = topViewController();
    return top ? top->supportedInterfaceOrientations() : ViewController::supportedInterfaceOrientations();
}

void NavigationController::adopt(ViewController *vc)
{
    vc->setParent(this);
    vc->setParentViewController(this);
    vc->setGeometry(rect());
    vc->hide();
    // The unique connection keeps a screen that is adopted again from being reported twice when it
    // is destroyed.
    connect(vc, &QObject::destroyed, this, &NavigationController::onChildDestroyed, Qt::UniqueConnection);
}

void NavigationController::onChildDestroyed(QObject *obj)
{
    // A screen freed by someone else leaves the stack.
    const qsizetype before = m_stack.size();
    // When destroyed() arrives the screen's own part is already gone, so only addresses are
    // compared; no ViewController method may be called on obj.
    m_stack.removeIf([obj](ViewController *vc) { return static_cast<QObject *>(vc) == obj; });
    if (m_stack.size() != before) {
        if (ViewController *top = topViewController())
            top->show();
        emit stackChanged();
    }
}

void NavigationController::discard(const QList<ViewController *> &vcs)
{
    for (ViewController *vc : vcs) {
        if (!vc)
            continue;
        // Without this the later deletion would come back to onChildDestroyed().
        disconnect(vc, &QObject::destroyed, this, &NavigationController::onChildDestroyed);
        vc->hide();
        vc->setParentViewController(nullptr);
        // Deferred, because a screen may be popped from inside one of its own handlers, which must
        // still return into a living object.
        vc->deleteLater();
    }
}

void NavigationController::finishTransition()
{
    // Jumping to the end stops the group and emits finished() synchronously, so the old
    // transition's closing work has run when this returns. The group itself is deleted later from
    // the event loop, and m_transition stays set until then.
    if (m_transition)
        m_transition->setCurrentTime(m_transition->totalDuration());
}

void NavigationController::addFadeTransition(double seconds)
{
    finishFade();
    if (!ui::animationsEnabled() || seconds <= 0 || width() <= 0 || height() <= 0)
        return;
    // The picture of the moment stands above the screens and fades out; the stack changes under
    // it as usual.
    auto *overlay = new QLabel(this);
    overlay->setObjectName(QStringLiteral("navigationFade"));
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    overlay->setPixmap(grab());
    overlay->setGeometry(rect());
    // The effect and the animation belong to the overlay, so deleting the overlay early ends the
    // fade with it.
    auto *effect = new QGraphicsOpacityEffect(overlay);
    effect->setOpacity(1.0);
    overlay->setGraphicsEffect(effect);
    overlay->show();
    overlay->raise();
    m_fade = overlay;
    auto *fade = new QPropertyAnimation(effect, "opacity", overlay);
    // Seconds become whole milliseconds: 0.6 gives 600.
    fade->setDuration(int(seconds * 1000));
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QAbstractAnimation::finished, overlay, &QObject::deleteLater);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void NavigationController::finishFade()
{
    if (QWidget *overlay = m_fade.data()) {
        // Cleared here because deleteLater() keeps the widget alive for a while, and isFading()
        // would go on answering true.
        m_fade = nullptr;
        overlay->hide();
        overlay->deleteLater();
    }
}

void NavigationController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // The slide's end points were computed from the old width, and its next step would overwrite
    // the positions set below.
    finishTransition();
    finishFade();
    for (ViewController *vc : std::as_const(m_stack))
        vc->setGeometry(rect());
}

void NavigationController::transition(ViewController *from, ViewController *to, bool forward, bool animated,
                                      QList<ViewController *> discarded)
{
    // Off screen, the screens get no appearance calls and no slide; the top one hears of it when
    // the controller appears.
    const bool onScreen = isAppeared() || appearance() == Appearance::Appearing;
    to->setGeometry(rect());
    to->loadViewIfNeeded();
    if (onScreen && from != to) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    to->show();
    // The screen that travels the full width lies on top: the new one in a push, the leaving one
    // in a pop.
    if (forward)
        to->raise();
    else if (from)
        from->raise();
    // Raising a screen has just put it above the fading picture.
    if (m_fade)
        m_fade->raise();

    // A screen may be destroyed during the slide. Its pointer then turns null, and its hide, move
    // and end-of-appearance calls are skipped.
    QPointer<ViewController> pFrom(from), pTo(to);
    auto finish = [this, pFrom, pTo, onScreen, discarded] {
        if (pFrom && pFrom != pTo) {
            pFrom->hide();
            pFrom->move(0, 0);
        }
        if (pTo)
            pTo->move(0, 0);
        // Mirrors the condition of the begin calls above, so each begin gets its end. This comes
        // before discard(), while the leaving screen still has its parent controller.
        if (onScreen && pFrom != pTo) {
            if (pFrom)
                pFrom->endAppearanceTransition();
            if (pTo)
                pTo->endAppearanceTransition();
        }
        discard(discarded);
        emit stackChanged();
    };

    // Without a slide the closing work runs before transition() returns, so stackChanged() is
    // emitted inside the caller's push or pop.
    if (!animated || !from || from == to || !onScreen) {
        finish();
        return;
    }
    const int w = width();
    auto *group = new QParallelAnimationGroup(this);
    auto *moveTo = new QPropertyAnimation(to, "pos", group);
    auto *moveFrom = new QPropertyAnimation(from, "pos", group);
    for (auto *a : {moveTo, moveFrom}) {
        a->setDuration(TransitionMs);
        a->setEasingCurve(QEasingCurve::OutCubic);
    }
    if (forward) {
        moveTo->setStartValue(QPoint(w, 0));
        moveTo->setEndValue(QPoint(0, 0));
        moveFrom->setStartValue(QPoint(0, 0));
        // The covered screen moves three tenths of the width, slower than the one above it: at
        // width 320 the new screen goes from 320 to 0 while the old one goes from 0 to -96. A pop
        // runs the same distances backwards.
        moveFrom->setEndValue(QPoint(-w * 3 / 10, 0));
    } else {
        moveFrom->setStartValue(from->pos());
        moveFrom->setEndValue(QPoint(w, 0));
        moveTo->setStartValue(QPoint(-w * 3 / 10, 0));
        moveTo->setEndValue(QPoint(0, 0));
    }
    group->addAnimation(moveTo);
    group->addAnimation(moveFrom);
    connect(group, &QAbstractAnimation::finished, this, finish);
    m_transition = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void NavigationController::pushViewController(ViewController *vc, bool animated)
{
    // A screen can be in the stack only once, so pushing one that is already there does nothing.
    if (!vc || vc == this || viewControllers().contains(vc))
        return;
    finishTransition();
    ViewController *from = topViewController();
    adopt(vc);
    m_stack.append(vc);
    transition(from, vc, true, animated, {});
}

ViewController *NavigationController::popViewController(bool animated)
{
    finishTransition();
    const QList<ViewController *> list = viewControllers();
    // The root cannot be popped.
    if (list.size() < 2)
        return nullptr;
    ViewController *popped = list.last();
    m_stack.removeLast();
    transition(popped, list[list.size() - 2], false, animated, {popped});
    // The popped screen is handed to discard() when the transition ends, so the caller may look at
    // it but must not keep or delete it.
    return popped;
}

QList<ViewController *> NavigationController::popToViewController(ViewController *vc, bool animated)
{
    finishTransition();
    const QList<ViewController *> list = viewControllers();
    const int index = int(list.indexOf(vc));
    // Nothing to do when vc is not in the stack or is already the top.
    if (index < 0 || index == list.size() - 1)
        return {};
    const QList<ViewController *> popped = list.mid(index + 1);
    m_stack = {};
    for (int i = 0; i <= index; ++i)
        m_stack.append(list[i]);
    // With A, B, C, D and a pop to B, the index is 1, C and D are popped, and the slide goes from
    // D straight to B; C is not shown on the way but is discarded with D.
    transition(popped.last(), vc, false, animated, popped);
    return popped;
}

QList<ViewController *> NavigationController::popToRootViewController(bool animated)
{
    ViewController *root = rootViewController();
    return root ? popToViewController(root, animated) : QList<ViewController *>{};
}

void NavigationController::setViewControllers(const QList<ViewController *> &controllers, bool animated)
{
    finishTransition();
    const QList<ViewController *> before = viewControllers();
    ViewController *from = topViewController();
    QList<ViewController *> kept;
    // Nulls are dropped, and of duplicates the first place counts.
    for (ViewController *vc : controllers)
        if (vc && !kept.contains(vc))
            kept << vc;
    QList<ViewController *> removed;
    for (ViewController *vc : viewControllers())
        if (!kept.contains(vc))
            removed << vc;
    m_stack = {};
    for (ViewController *vc : kept) {
        // Screens that stay are already children and keep their state; adopt() would hide them.
        if (vc->parentViewController() != this)
            adopt(vc);
        m_stack.append(vc);
    }
    ViewController *to = topViewController();
    if (!to) {
        // No screen follows, so transition() cannot run; the old top's disappearance is begun and
        // ended here.
        if (from && isAppeared()) {
            from->beginAppearanceTransition(false, false);
            from->endAppearanceTransition();
        }
        discard(removed);
        emit stackChanged();
        return;
    }
    // A new top that was already in the stack below is a pop; anything else a push.
    const bool forward = !before.contains(to);
    // If the top stays the same, only screens below it changed, so there is no slide and the
    // removed ones are discarded at once.
    transition(from, to, forward, animated && from != to, removed);
}

void NavigationController::beginAppearanceTransition(bool appearing, bool animated)
{
    const Appearance before = appearance();
    ViewController::beginAppearanceTransition(appearing, animated);
    // The top screen is told only when the controller's own state really changed, so a repeated
    // call does not reach it twice.
    if (appearance() != before)
        if (ViewController *top = topViewController()) {
            top->show();
            top->beginAppearanceTransition(appearing, animated);
        }
}

void NavigationController::endAppearanceTransition()
{
    const Appearance before = appearance();
    ViewController::endAppearanceTransition();
    // The same test as at the beginning: an end that changes nothing here is not passed on.
    if (appearance() != before)
        if (ViewController *top = topViewController())
            top->endAppearanceTransition();
}

} // namespace ui
