#include "core/QMXWindow.h"

#include "platform/NotificationCenter.h"

#include <QElapsedTimer>
#include <QEvent>

namespace {

// How far a finger may wander and still tap, and how soon the next press must follow to count as
// the next tap of a series.
constexpr qreal TapSlop = 10;
constexpr double TapSeriesSeconds = 0.35;

} // namespace

QMXWindow::QMXWindow(QSize portraitSize, QWidget *parent) : ui::Window(portraitSize, parent) {}

void QMXWindow::touchObserved(QEvent::Type type, QPoint posInWindow)
{
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    QList<ScreenTouch> touches;
    ScreenTouch touch;
    touch.point = QPointF(posInWindow);
    touch.previousPoint = m_touchDown ? m_lastTouch : touch.point;
    static const QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    touch.timestamp = clock.nsecsElapsed() / 1e9;
    // A press soon after the last tap and near it continues the series; moving away ends it.
    const auto near = [](QPointF a, QPointF b) { return (a - b).manhattanLength() <= TapSlop; };
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        touch.phase = ScreenTouch::Began;
        touch.previousPoint = touch.point;
        m_touchDown = true;
        m_pressPoint = touch.point;
        m_tapCount = m_lastTapEnd >= 0 && touch.timestamp - m_lastTapEnd <= TapSeriesSeconds &&
                near(touch.point, m_lastTapPoint)
            ? m_tapCount + 1
            : 1;
        touch.tapCount = m_tapCount;
        touches.append(touch);
        break;
    case QEvent::MouseMove:
    case QEvent::TouchUpdate:
        if (m_touchDown) {
            touch.phase = touch.point == m_lastTouch ? ScreenTouch::Stationary : ScreenTouch::Moved;
            if (!near(touch.point, m_pressPoint))
                m_tapCount = 0;
            touch.tapCount = m_tapCount;
            touches.append(touch);
        }
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd:
        touch.phase = ScreenTouch::Ended;
        m_touchDown = false;
        if (!near(touch.point, m_pressPoint))
            m_tapCount = 0;
        touch.tapCount = m_tapCount;
        m_lastTapEnd = m_tapCount > 0 ? touch.timestamp : -1;
        m_lastTapPoint = touch.point;
        touches.append(touch);
        break;
    case QEvent::TouchCancel:
        touch.phase = ScreenTouch::Cancelled;
        m_touchDown = false;
        m_tapCount = 0;
        m_lastTapEnd = -1;
        touches.append(touch);
        break;
    default:
        break;
    }
    if (!touches.isEmpty())
        m_lastTouch = touch.point;
    center.post(NScreenTouch, nullptr, ScreenTouch::userInfo(int(type), touches));
    // The status bar is the 20 points at the top; both edges belong to their neighbours.
    if (type == QEvent::MouseButtonPress && posInWindow.y() > 0 && posInWindow.y() < ui::StatusBar::Height)
        center.post(StatusBarClick);
}

void QMXWindow::changeEvent(QEvent *event)
{
    ui::Window::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const bool minimized = isMinimized();
    if (minimized != m_minimized) {
        m_minimized = minimized;
        emit minimizedChanged(minimized);
    }
}
