#pragma once

// Whether a screen fits the window it lives in: the phone size a test's program starts with
// (QMX_SCREEN while a ScreenSetting lives), where a widget lies in its window, and the scroll areas
// of a screen that must end inside the window for their last rows to be reached. Header-only.
#include <QAbstractScrollArea>
#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <string>

namespace qmxtest {

// The window a program makes while this lives is `size` (portrait); the setting before comes back
// after it. Make it before the application's delegate launches (a fixture's first member).
class ScreenSetting {
public:
    explicit ScreenSetting(QSize size) : m_had(qEnvironmentVariableIsSet("QMX_SCREEN")), m_before(qgetenv("QMX_SCREEN"))
    {
        qputenv("QMX_SCREEN", QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height()));
    }
    ~ScreenSetting()
    {
        if (m_had)
            qputenv("QMX_SCREEN", m_before);
        else
            qunsetenv("QMX_SCREEN");
    }
    ScreenSetting(const ScreenSetting &) = delete;
    ScreenSetting &operator=(const ScreenSetting &) = delete;

private:
    bool m_had;
    QByteArray m_before;
};

// `widget`'s frame in its window's coordinates.
inline QRect frameInWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// Whether all of `widget` lies inside its window.
inline bool wholeInWindow(const QWidget *widget)
{
    return widget && widget->window()->rect().contains(frameInWindow(widget));
}

// The scroll areas under `root` shown with it that lie in no other scroll area under `root`: the
// lists and panes the user scrolls, each of which must end where the window ends.
inline QList<QAbstractScrollArea *> outermostScrollAreas(QWidget *root)
{
    QList<QAbstractScrollArea *> areas;
    for (QAbstractScrollArea *area : root->findChildren<QAbstractScrollArea *>()) {
        if (!area->isVisibleTo(root))
            continue;
        bool nested = false;
        for (QWidget *p = area->parentWidget(); p && p != root; p = p->parentWidget())
            nested = nested || qobject_cast<QAbstractScrollArea *>(p);
        if (!nested)
            areas << area;
    }
    return areas;
}

// "x,y wxh", for a failure's message.
inline std::string rectText(const QRect &r)
{
    return std::to_string(r.x()) + ',' + std::to_string(r.y()) + ' ' + std::to_string(r.width()) + 'x'
        + std::to_string(r.height());
}

} // namespace qmxtest
