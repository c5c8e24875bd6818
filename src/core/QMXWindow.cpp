#include "core/QMXWindow.h"

#include "platform/NotificationCenter.h"

#include <QEvent>

QMXWindow::QMXWindow(QSize portraitSize, QWidget *parent) : ui::Window(portraitSize, parent) {}

void QMXWindow::touchObserved(QEvent::Type type, QPoint posInWindow)
{
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    center.post(NScreenTouch, nullptr, {{QStringLiteral("data"), int(type)}});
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
