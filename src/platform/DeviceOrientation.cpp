#include "platform/DeviceOrientation.h"

#include <QApplication>
#include <QKeyEvent>

namespace platform {

DeviceOrientation &DeviceOrientation::shared()
{
    // Parented to nothing and never freed: the orientation outlives every screen.
    static DeviceOrientation *instance = new DeviceOrientation;
    return *instance;
}

void DeviceOrientation::setOrientation(InterfaceOrientation target, double durationSeconds)
{
    if (target == m_orientation)
        return;
    const InterfaceOrientation from = m_orientation;
    emit willRotate(target, durationSeconds);
    m_orientation = target;
    emit didRotate(from);
}

void DeviceOrientation::installKeyboardTurns()
{
    if (m_keysInstalled || !qApp)
        return;
    m_keysInstalled = true;
    qApp->installEventFilter(this);
}

bool DeviceOrientation::turnForKey(const QKeyEvent *event)
{
    if (!event || !(event->modifiers() & Qt::ControlModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Left:
        setOrientation(InterfaceOrientation::LandscapeLeft);
        return true;
    case Qt::Key_Right:
        setOrientation(InterfaceOrientation::LandscapeRight);
        return true;
    case Qt::Key_Up:
        setOrientation(InterfaceOrientation::Portrait);
        return true;
    default:
        return false;
    }
}

bool DeviceOrientation::eventFilter(QObject *watched, QEvent *event)
{
    // The first widget that receives the press takes the turn and the press goes no further, so
    // one press turns the phone once.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType())
        return turnForKey(static_cast<QKeyEvent *>(event));
    return QObject::eventFilter(watched, event);
}

} // namespace platform
