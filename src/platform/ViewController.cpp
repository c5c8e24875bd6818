#include "platform/ViewController.h"

#include "platform/NavigationController.h"
#include "platform/Palette.h"
#include "platform/SoftKeyboard.h"
#include "platform/Window.h"

#include <QPropertyAnimation>

namespace ui {

namespace {
constexpr int ModalMs = 300;

bool portraitAllowed(const ViewController *vc)
{
    return vc && (vc->supportedInterfaceOrientations() & OrientationMaskPortrait);
}

bool landscapeAllowed(const ViewController *vc)
{
    return vc && (vc->supportedInterfaceOrientations() & OrientationMaskLandscape);
}
} // namespace

ViewController::ViewController(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colors::screenBackground);
    setPalette(pal);
}

ViewController::~ViewController()
{
    if (m_presenting && m_presenting->m_presented == this)
        m_presenting->m_presented = nullptr;
}

void ViewController::loadViewIfNeeded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    viewDidLoad();
}

NavigationController *ViewController::navigationController() const
{
    for (ViewController *p = m_parentVC; p; p = p->m_parentVC)
        if (auto *nav = qobject_cast<NavigationController *>(p))
            return nav;
    return nullptr;
}

ViewController *ViewController::parentViewController() const { return m_parentVC; }

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    loadViewIfNeeded();
    if (appearing) {
        if (m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing)
            return;
        m_appearance = Appearance::Appearing;
        m_transitionAnimated = animated;
        // The clock follows the screen coming up under it, unless that screen is no longer the top
        // of its stack: one pushed while this one loaded has set the clock for itself already.
        const NavigationController *stack = navigationController();
        if (auto *win = qobject_cast<Window *>(window()); win && (!stack || stack->topViewController() == this))
            win->statusBar()->setStyle(preferredStatusBarStyle());
        viewWillAppear(animated);
    } else {
        if (m_appearance == Appearance::Disappeared || m_appearance == Appearance::Disappearing)
            return;
        m_appearance = Appearance::Disappearing;
        m_transitionAnimated = animated;
        // A field of a screen going away gives up the keyboard, as on the phone: otherwise the
        // keyboard would stay over the screen that comes next.
        SoftKeyboard &keyboard = SoftKeyboard::shared();
        if (QWidget *field = keyboard.firstResponder(); field && (field == this || isAncestorOf(field)))
            keyboard.resignFirstResponder(field);
        viewWillDisappear(animated);
    }
}

void ViewController::endAppearanceTransition()
{
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_transitionAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_transitionAnimated);
    }
}

void ViewController::finishTransitions()
{
    if (auto *anim = qobject_cast<QAbstractAnimation *>(m_modalAnimation.data()))
        anim->setCurrentTime(anim->totalDuration());
}

void ViewController::presentViewController(ViewController *vc, bool animated, std::function<void()> completion)
{
    if (!vc || vc == this || m_presented)
        return;
    finishTransitions();
    QWidget *top = window();
    auto *win = qobject_cast<Window *>(top);
    QWidget *host = win ? win->contentView() : top;

    m_presented = vc;
    vc->m_presenting = this;
    if (win && !portraitAllowed(vc))
        win->setLandscape(true);
    // An upright-only screen presented over a turned window turns it upright, as the phone does:
    // laid out for the upright window, it would lie cut in the turned one. Its dismissal turns the
    // window back for a presenter that shows only turned.
    vc->m_turnedToPortrait = win && win->isLandscape() && !landscapeAllowed(vc);
    if (vc->m_turnedToPortrait)
        win->setLandscape(false);

    vc->setParent(host);
    vc->setGeometry(host->rect());
    vc->loadViewIfNeeded();
    const bool visible = isVisible();
    if (visible)
        beginAppearanceTransition(false, animated);
    vc->beginAppearanceTransition(true, animated);
    vc->show();
    vc->raise();
    if (win)
        win->raiseStatusBar();

    QPointer<ViewController> self(this), presented(vc);
    auto done = [self, presented, visible, completion] {
        if (self && visible)
            self->endAppearanceTransition();
        if (presented)
            presented->endAppearanceTransition();
        if (completion)
            completion();
    };
    if (!animated) {
        done();
        return;
    }
    auto *anim = new QPropertyAnimation(vc, "pos", vc);
    anim->setDuration(ModalMs);
    anim->setStartValue(QPoint(0, host->height()));
    anim->setEndValue(QPoint(0, 0));
    anim->setEasingCurve(QEasingCurve::OutCubic);
    connect(anim, &QAbstractAnimation::finished, this, done);
    m_modalAnimation = anim;
    vc->move(0, host->height());
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    if (!m_presented) {
        // Sent to the presented screen itself: its presenter does the work.
        if (m_presenting)
            m_presenting->dismissViewController(animated, std::move(completion));
        return;
    }
    finishTransitions();
    // A screen presented on top of the one being dismissed goes with it.
    if (m_presented->m_presented)
        m_presented->dismissViewController(false);

    QPointer<ViewController> vc = m_presented.data();
    QPointer<ViewController> self(this);
    m_presented = nullptr;
    const bool visible = isVisible();
    vc->beginAppearanceTransition(false, animated);
    if (visible)
        beginAppearanceTransition(true, animated);

    const bool turnBack = vc->m_turnedToPortrait;
    vc->m_turnedToPortrait = false;
    auto done = [self, vc, visible, completion, turnBack] {
        if (vc) {
            vc->endAppearanceTransition();
            vc->hide();
            vc->m_presenting = nullptr;
            // Freed once the event loop comes round, unless its holder has presented it again by
            // then (a picker kept by its screen and opened again at once): deleting it there
            // would take it off the screen under the user's finger. The release rides on a deferred
            // deletion of its own, so that whatever flushes deferred deletions frees it too.
            auto *release = new QObject;
            connect(release, &QObject::destroyed, vc.data(), [vc = vc.data()] {
                if (!vc->m_presenting)
                    delete vc;
            });
            release->deleteLater();
        }
        if (self) {
            if (auto *win = qobject_cast<Window *>(self->window()); win && portraitAllowed(self))
                win->setLandscape(false);
            else if (win && turnBack)
                win->setLandscape(true);
            if (visible)
                self->endAppearanceTransition();
        }
        if (completion)
            completion();
    };
    if (!animated) {
        done();
        return;
    }
    auto *anim = new QPropertyAnimation(vc.data(), "pos", vc.data());
    anim->setDuration(ModalMs);
    anim->setStartValue(vc->pos());
    anim->setEndValue(QPoint(0, vc->parentWidget() ? vc->parentWidget()->height() : vc->height()));
    anim->setEasingCurve(QEasingCurve::InCubic);
    connect(anim, &QAbstractAnimation::finished, this, done);
    m_modalAnimation = anim;
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace ui
