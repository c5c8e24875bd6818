#pragma once

#include "platform/Window.h"

#include <QString>

// Posted for every press, move and release in the window, with {"data": the event type}.
inline const QString NScreenTouch = QStringLiteral("nScreenTouch");
// Posted for a press on the status bar (0 < y < 20): lists scroll back to their top.
inline const QString StatusBarClick = QStringLiteral("StatusBarClick");

// The application's only window. It reports every touch to the process (the voice recorders
// stop on a touch elsewhere) and turns a tap on the status bar into "StatusBarClick".
class QMXWindow : public ui::Window {
    Q_OBJECT
public:
    explicit QMXWindow(QSize portraitSize = defaultScreenSize(), QWidget *parent = nullptr);

    void touchObserved(QEvent::Type type, QPoint posInWindow) override;

signals:
    // The window was minimized (true) or brought back (false): the desktop's way into and out of
    // the background.
    void minimizedChanged(bool minimized);

protected:
    void changeEvent(QEvent *event) override;

private:
    bool m_minimized = false;
};
