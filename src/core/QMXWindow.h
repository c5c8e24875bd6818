#pragma once

#include "platform/Window.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QVariantMap>

// Posted for every press, move and release in the window, with {"data": the event type} and,
// while a finger (the mouse button) is down and at its press and release, {"touches": the touches
// of the event}: each a map of "phase" (ScreenTouch::Phase), "point" and "previousPoint" (window
// coordinates, QPointF), "timestamp" (seconds on a steady clock, double) and "tapCount" (the
// presses in quick succession at about the same place that this touch completes; 0 once the finger
// moved away from where it went down, so the end of a drag is no tap).
inline const QString NScreenTouch = QStringLiteral("nScreenTouch");

// One touch of an "nScreenTouch" notification.
struct ScreenTouch {
    enum Phase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };
    Phase phase = Stationary;
    QPointF point;
    QPointF previousPoint;
    double timestamp = 0;
    int tapCount = 0;

    QVariantMap toVariant() const
    {
        return {{QStringLiteral("phase"), int(phase)}, {QStringLiteral("point"), point},
                {QStringLiteral("previousPoint"), previousPoint}, {QStringLiteral("timestamp"), timestamp},
                {QStringLiteral("tapCount"), tapCount}};
    }
    static ScreenTouch fromVariant(const QVariant &value)
    {
        const QVariantMap m = value.toMap();
        ScreenTouch t;
        const int phase = m.value(QStringLiteral("phase"), int(Stationary)).toInt();
        t.phase = phase >= Began && phase <= Cancelled ? Phase(phase) : Stationary;
        t.point = m.value(QStringLiteral("point")).toPointF();
        t.previousPoint = m.value(QStringLiteral("previousPoint")).toPointF();
        t.timestamp = m.value(QStringLiteral("timestamp")).toDouble();
        t.tapCount = m.value(QStringLiteral("tapCount")).toInt();
        return t;
    }
    // The touches of a notification's user info.
    static QList<ScreenTouch> listFromUserInfo(const QVariantMap &userInfo)
    {
        QList<ScreenTouch> list;
        for (const QVariant &v : userInfo.value(QStringLiteral("touches")).toList())
            list.append(fromVariant(v));
        return list;
    }
    static QVariantMap userInfo(int eventType, const QList<ScreenTouch> &touches)
    {
        QVariantList list;
        for (const ScreenTouch &t : touches)
            list.append(t.toVariant());
        QVariantMap info{{QStringLiteral("data"), eventType}};
        if (!list.isEmpty())
            info.insert(QStringLiteral("touches"), list);
        return info;
    }
};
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
    // The finger (mouse button) that is down, and where it was last.
    bool m_touchDown = false;
    QPointF m_lastTouch;
    // Taps: where and when the last press went down and ended, and how many came in a row.
    QPointF m_pressPoint;
    double m_lastTapEnd = -1;
    QPointF m_lastTapPoint;
    int m_tapCount = 0;
};
