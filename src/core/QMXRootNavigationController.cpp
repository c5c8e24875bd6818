#include "core/QMXRootNavigationController.h"

#include "core/QMXBaseViewController.h"
#include "core/SidewaysScroller.h"
#include "platform/Animation.h"
#include "platform/Gestures.h"
#include "platform/NotificationCenter.h"
#include "platform/Palette.h"
#include "platform/ScrollView.h"
#include "platform/View.h"
#include "platform/Window.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The picture behind a moving screen.
class ScreenShotView : public QWidget {
public:
    ScreenShotView(const QPixmap &picture, QWidget *parent) : QWidget(parent), m_picture(picture)
    {
        setObjectName(QStringLiteral("lastScreenShotView"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(picture.deviceIndependentSize().toSize());
    }
    QPixmap picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawPixmap(rect(), m_picture);
    }

private:
    QPixmap m_picture;
};

QString viewClassName(const QObject *object)
{
    return object ? QString::fromLatin1(object->metaObject()->className()) : QString();
}

void post(const QString &name) { platform::NotificationCenter::defaultCenter().post(name); }

// Whether a scroll view would move its content for a finger moving `dx` points sideways: it
// scrolls, and there is content on that side (a finger moving right shows what lies left).
bool scrollViewMovesSideways(const ui::ScrollView *view, int dx)
{
    if (!view->isScrollEnabled() || !view->isVisible())
        return false;
    const double x = view->contentOffset().x();
    return dx > 0 ? x > view->minimumContentOffset().x() + 0.5 : x < view->maximumContentOffset().x() - 0.5;
}

// Whether the view a drag began on, or one around it below `top`, takes a sideways drag of `dx`
// itself: a pager not on its first page, a carousel, a face panel.
bool scrollsSidewaysUnder(QWidget *hit, const QWidget *top, int dx)
{
    for (QWidget *w = hit; w && w != top; w = w->parentWidget()) {
        if (const auto *scroller = dynamic_cast<const SidewaysScroller *>(w)) {
            if (scroller->scrollsSideways(dx))
                return true;
        } else if (const auto *scrollView = qobject_cast<const ui::ScrollView *>(w)) {
            if (scrollViewMovesSideways(scrollView, dx))
                return true;
        }
        if (w->isWindow())
            break;
    }
    return false;
}

} // namespace

QMXRootNavigationController::QMXRootNavigationController(ui::ViewController *root, QWidget *parent)
    : ui::NavigationController(root, parent),
      // The charts, the talk-show scale and the option bar take horizontal drags themselves.
      m_noGestureArray{QStringLiteral("StockTalkScaleView"), QStringLiteral("KLineView"),
                       QStringLiteral("NewKLineView"),       QStringLiteral("KLineViewAndNetData"),
                       QStringLiteral("LXBase"),             QStringLiteral("QMXOptionsBar")}
{
    setObjectName(QStringLiteral("QMXRootNavigationController"));
    setNavigationBarHidden(true);
    m_panRecognizer = new ui::PanGestureRecognizer(this);
    m_panRecognizer->setMaximumNumberOfTouches(1);
    m_panRecognizer->setTarget([this](ui::GestureRecognizer &r) { baseViewPan(r); });
    m_panRecognizer->setShouldReceiveTouch([this](QWidget *hit, QPoint) { return shouldReceiveTouch(hit); });
    m_panRecognizer->setShouldBegin([this](ui::GestureRecognizer &r) { return shouldBegin(r); });
    m_panRecognizer->addTo(this);
    // Screens also leave the stack without a pop (freed by others): their pictures go with them.
    connect(this, &ui::NavigationController::stackChanged, this, [this] { syncShots(); });
}

QMXRootNavigationController::~QMXRootNavigationController()
{
    // The layer behind the screen lives in this view's parent while shown, or nowhere.
    delete m_backgroundView.data();
}

QList<QPixmap> QMXRootNavigationController::screenShotsList() const
{
    QList<QPixmap> list;
    list.reserve(m_shots.size());
    for (const Shot &shot : m_shots)
        list << shot.picture;
    return list;
}

QPixmap QMXRootNavigationController::capture()
{
    return grab();
}

void QMXRootNavigationController::pushViewController(ui::ViewController *vc, bool animated)
{
    if (!vc || vc == this || viewControllers().contains(vc))
        return;
    // A transition still running ends first, so that the picture shows the screen as it stays.
    finishTransition();
    m_shots.append(Shot{vc, capture()});
    lockRecognizer();
    ui::NavigationController::pushViewController(vc, animated);
}

ui::ViewController *QMXRootNavigationController::popViewController(bool animated)
{
    if (count() >= 2 && !m_shots.isEmpty())
        m_shots.removeLast();
    removeBackgroundView();
    lockRecognizer();
    return ui::NavigationController::popViewController(animated);
}

QList<ui::ViewController *> QMXRootNavigationController::popToViewController(ui::ViewController *vc, bool animated)
{
    const QList<ui::ViewController *> popped = ui::NavigationController::popToViewController(vc, animated);
    // The pictures of the popped screens go with them.
    syncShots();
    removeBackgroundView();
    lockRecognizer();
    return popped;
}

void QMXRootNavigationController::setViewControllers(const QList<ui::ViewController *> &controllers, bool animated)
{
    const QList<ui::ViewController *> before = viewControllers();
    bool adds = false;
    for (ui::ViewController *vc : controllers)
        adds = adds || (vc && !before.contains(vc) && vc != controllers.first());
    // A screen that arrives this way gets the picture a push would have taken.
    const QPixmap picture = adds ? capture() : QPixmap();
    ui::NavigationController::setViewControllers(controllers, animated);
    const QList<ui::ViewController *> stack = viewControllers();
    QList<Shot> shots;
    for (qsizetype i = 1; i < stack.size(); ++i) {
        const auto it = std::find_if(m_shots.cbegin(), m_shots.cend(),
                                     [vc = stack[i]](const Shot &s) { return s.controller.data() == vc; });
        if (it != m_shots.cend())
            shots << *it;
        else if (!picture.isNull())
            shots << Shot{stack[i], picture};
    }
    m_shots = shots;
}

void QMXRootNavigationController::syncShots()
{
    const QList<ui::ViewController *> stack = viewControllers();
    m_shots.removeIf([&stack](const Shot &s) {
        const QObject *controller = s.controller.data();
        return !controller || std::none_of(stack.cbegin(), stack.cend(), [controller](const ui::ViewController *vc) {
            return static_cast<const QObject *>(vc) == controller;
        });
    });
}

QPixmap QMXRootNavigationController::screenShot() const
{
    if (m_shots.isEmpty())
        return {};
    const qsizetype count = m_shots.size();
    if (auto *top = dynamic_cast<QMXBaseViewController *>(topViewController())) {
        const int n = top->dragBackImageIndex();
        if (n > 0 && n < count)
            return m_shots.at(count - 1 - n).picture;
    }
    return m_shots.last().picture;
}

QPixmap QMXRootNavigationController::lastScreenShot() const
{
    if (auto *view = dynamic_cast<ScreenShotView *>(m_lastScreenShotView.data()))
        return view->picture();
    return {};
}

bool QMXRootNavigationController::isCanDragBack() const
{
    auto *top = dynamic_cast<QMXBaseViewController *>(topViewController());
    return top && top->canDragBack();
}

bool QMXRootNavigationController::shouldReceiveTouch(QWidget *hitView)
{
    m_pressedView = hitView;
    if (!isCanDragBack())
        return false;
    // Only the view that was hit counts, not the views around it.
    return !(hitView && m_noGestureArray.contains(viewClassName(hitView)));
}

bool QMXRootNavigationController::shouldBegin(ui::GestureRecognizer &recognizer) const
{
    // Only a drag to the right goes back: one to the left belongs to the screen (a row swiped to
    // show its delete key), and the pan that began would take the rest of that drag away from it.
    const QPoint t = static_cast<ui::PanGestureRecognizer &>(recognizer).translationInView();
    if (t.x() <= 0 || std::abs(t.x()) <= std::abs(t.y()))
        return false;
    // A drag on something that turns its pages the same way (a banner, a face panel, pictures)
    // turns them; the screen stays.
    return !scrollsSidewaysUnder(m_pressedView, this, t.x());
}

void QMXRootNavigationController::panRecognizerCanEnabled(bool enabled)
{
    m_panRecognizer->setEnabled(enabled);
}

void QMXRootNavigationController::lockRecognizer()
{
    // Rests for a moment after the stack changed: a drag right after a push or pop would
    // otherwise catch the screen while it slides.
    panRecognizerCanEnabled(false);
    const int generation = ++m_lockGeneration;
    QTimer::singleShot(LockMs, this, [this, generation] {
        if (generation == m_lockGeneration)
            panRecognizerCanEnabled(true);
    });
}

void QMXRootNavigationController::removeBackgroundView()
{
    if (m_backgroundView && m_backgroundView->parentWidget())
        m_backgroundView->setParent(nullptr);
}

void QMXRootNavigationController::moveViewWithX(double x)
{
    const QRect screen = ui::Window::mainScreenBounds();
    const double width = screen.width();
    x = std::clamp(x, 0.0, width);
    const QRect frame = ui::frame(this);
    ui::setFrame(this, QRect(int(std::lround(x)), frame.y(), frame.width(), frame.height()));
    if (m_blackMask)
        ui::setAlpha(m_blackMask, 0.4 - x / 800.0);
    if (m_lastScreenShotView) {
        // The picture slides from its start (-200) to 0 while the screen slides from 0 to 320.
        const double travel = std::trunc(std::abs(m_startBackViewX));
        const double left = x * travel / width + m_startBackViewX;
        ui::setFrame(m_lastScreenShotView, QRect(int(std::lround(left)), 0, screen.width(), screen.height()));
    }
}

void QMXRootNavigationController::dragPopViewControllerAnimated(bool animated)
{
    if (auto *top = dynamic_cast<QMXBaseViewController *>(topViewController())) {
        if (top->gestureDragBack()) {
            lockRecognizer();
            return; // the screen closed itself, as it needs
        }
    }
    popViewController(animated);
}

void QMXRootNavigationController::baseViewPan(ui::GestureRecognizer &recognizer)
{
    if (count() < 2 || !isCanDragBack())
        return;
    auto &pan = static_cast<ui::PanGestureRecognizer &>(recognizer);
    // Window coordinates: the screen moves, the window does not.
    const QPoint location = pan.locationInView(nullptr);
    switch (pan.state()) {
    case ui::GestureRecognizer::State::Began:
        // The pan is recognized a few points into the drag; the drag began where the finger went down.
        dragBegan(location - pan.translationInView(this));
        break;
    case ui::GestureRecognizer::State::Changed:
        if (m_isMoving) {
            moveViewWithX(location.x() - m_startTouch.x());
        } else {
            // The first movement only arms the drag.
            post(DragBackChange);
            m_isMoving = true;
        }
        break;
    case ui::GestureRecognizer::State::Ended:
        dragEnded(location);
        break;
    case ui::GestureRecognizer::State::Cancelled:
        dragCancelled();
        break;
    default:
        break;
    }
}

void QMXRootNavigationController::dragBegan(QPoint location)
{
    m_isMoving = false;
    m_startTouch = location;
    post(DragBackBegan);

    if (m_backgroundView) {
        removeBackgroundView();
    } else {
        const QRect frame(0, 0, width(), height());
        auto *background = new QWidget;
        background->setObjectName(QStringLiteral("backgroundView"));
        background->setGeometry(frame);
        background->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *mask = new QWidget(background);
        mask->setObjectName(QStringLiteral("blackMask"));
        mask->setGeometry(frame);
        mask->setAutoFillBackground(true);
        QPalette pal = mask->palette();
        pal.setColor(QPalette::Window, ui::colors::shadeMask);
        mask->setPalette(pal);
        m_backgroundView = background;
        m_blackMask = mask;
    }
    if (QWidget *superview = parentWidget())
        ui::insertSubviewBelow(superview, m_backgroundView, this);

    delete m_lastScreenShotView.data();
    auto *shot = new ScreenShotView(screenShot(), m_backgroundView);
    m_startBackViewX = BackViewStartX;
    shot->move(BackViewStartX, shot->y());
    shot->show();
    shot->stackUnder(m_blackMask);
    m_lastScreenShotView = shot;
}

void QMXRootNavigationController::dragEnded(QPoint location)
{
    const int dx = location.x() - m_startTouch.x();
    const double x0 = ui::frame(this).x();
    const double width = ui::Window::mainScreenBounds().width();
    QPointer<QMXRootNavigationController> self(this);
    if (dx > CloseDistance) {
        post(DragBackEnd);
        ui::animate(std::abs((width - x0) / width * 0.3), [this, width] { moveViewWithX(width); },
                    [self](bool) {
                        if (!self)
                            return;
                        self->dragPopViewControllerAnimated(false);
                        const QRect frame = ui::frame(self);
                        ui::setFrame(self, QRect(0, frame.y(), frame.width(), frame.height()));
                        self->m_isMoving = false;
                    });
        return;
    }
    ui::animate(std::abs(x0 / width * 0.3), [this] { moveViewWithX(0); }, [self](bool) {
        if (!self)
            return;
        self->m_isMoving = false;
        self->removeBackgroundView();
    });
}

void QMXRootNavigationController::dragCancelled()
{
    QPointer<QMXRootNavigationController> self(this);
    ui::animate(0.3, [this] { moveViewWithX(0); }, [self](bool) {
        if (!self)
            return;
        self->m_isMoving = false;
        self->removeBackgroundView();
    });
}
