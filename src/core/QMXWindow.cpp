#include "core/QMXWindow.h"

#include "platform/NotificationCenter.h"

#include <QEvent>

QMXWindow::QMXWindow(QSize portraitSize, QWidget *parent) : ui::Window(portraitSize, parent) {}

void QMXWindow::touchObserved(QEvent::Type type, QPoint posInWindow)
{
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    QList<ScreenTouch> touches;
    ScreenTouch touch;
    touch.point = QPointF(posInWindow);
    touch.previousPoint = m_touchDown ? m_lastTouch : touch.point;
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        touch.phase = ScreenTouch::Began;
        touch.previousPoint = touch.point;
        m_touchDown = true;
        touches.append(touch);
        break;
    case QEvent::MouseMove:
    case QEvent::TouchUpdate:
        if (m_touchDown) {
            touch.phase = touch.point == m_lastTouch ? ScreenTouch::Stationary : ScreenTouch::Moved;
            touches.append(touch);
        }
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd:
        touch.phase = ScreenTouch::Ended;
        m_touchDown = false;
        touches.append(touch);
        break;
    case QEvent::TouchCancel:
        touch.phase = ScreenTouch::Cancelled;
        m_touchDown = false;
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
