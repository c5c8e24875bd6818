#pragma once

// Helpers for widget tests: find widgets, tap, drag, type, wait for a condition, save a screenshot.
#include <QAbstractButton>
#include <QLabel>
#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>

namespace qmxtest {

// Every visible-or-not descendant of `root` (root included) of class T.
template <typename T>
QList<T *> findAll(QWidget *root)
{
    QList<T *> out;
    if (!root)
        return out;
    if (auto *t = qobject_cast<T *>(root))
        out << t;
    const auto children = root->findChildren<T *>();
    for (T *c : children)
        out << c;
    return out;
}

QWidget *findByObjectName(QWidget *root, const QString &name);
// The first descendant whose class name (meta-object, or any base class) is `className`.
QWidget *findByClassName(QWidget *root, const QString &className);
// The first visible descendant showing `text` (a label, a button, or the "text" property).
QWidget *findByText(QWidget *root, const QString &text);

// The top-level widgets that are shown now.
QList<QWidget *> visibleTopLevels();

// While one lives, the mouse events of the helpers below go where the window system sends them
// while a popup (an edit menu) is open: to the popup's window, which holds the mouse, at the same
// place on the screen; a press outside it closes it and Qt hands the press on to the window below.
class PopupGrab {
public:
    PopupGrab();
    ~PopupGrab();
    PopupGrab(const PopupGrab &) = delete;
    PopupGrab &operator=(const PopupGrab &) = delete;
};

// A press and release at `pos` (in `w`'s coordinates; its centre by default).
void tap(QWidget *w, QPoint pos = QPoint(-1, -1));
// Taps in quick succession, as a fast finger makes them. The event loop does not turn, neither
// between them nor after them, so no timer fires until the test waits, however slow the machine.
void taps(QWidget *w, const QList<QPoint> &positions);
// A press held for `ms` (real time, so timers run meanwhile); with 0 the release follows at once.
void longPress(QWidget *w, QPoint pos, int ms);
// A press held, with the event loop running, until `done` holds (or `timeoutMs` passes, which only
// stops a hung test), then released; answers whether `done` held. For a hold whose length matters
// to what the program records, where a fixed time would be outrun on a loaded machine.
bool pressUntil(QWidget *w, QPoint pos, const std::function<bool()> &done, int timeoutMs = 30000);
// A finger-like drag: press at `from`, `steps` moves to `to` spread over `ms`, release. With `ms`
// 0 the moves follow the press without a turn of the event loop, so no timer fires in between.
// Events go to the window at the widget's position so that event filters and scrollers see them.
void drag(QWidget *w, QPoint from, QPoint to, int steps = 10, int ms = 200, bool release = true);
// Types `text` into `w`: ASCII as key clicks, other characters as input-method commits.
void typeText(QWidget *w, const QString &text);

// The load average per core (1 to 10): how much longer than alone a test's steps take here.
double loadFactor();
// Runs the event loop until `condition` holds or `timeoutMs` passes; answers whether it held. On a
// loaded machine the limit grows with loadFactor().
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 3000);
// Runs the event loop until no animation (QAbstractAnimation) under `root` runs, or `timeoutMs`
// passes; answers whether they all ended. One that loops without end is not waited for. The bound
// only stops a hung test.
bool waitForAnimations(QObject *root, int timeoutMs = 30000);
// Runs the event loop for `ms` milliseconds.
void wait(int ms);

// Saves `w` as a PNG under the screenshots folder (QMX_SCREENSHOT_DIR or <build>/screenshots);
// answers the file path.
QString screenshot(QWidget *w, const QString &name);

} // namespace qmxtest
