#include "support/WidgetHelpers.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointingDevice>
#include <QTest>
#include <QThread>
#include <QWindow>

#include <algorithm>

namespace qmxtest {

QWidget *findByObjectName(QWidget *root, const QString &name)
{
    for (QWidget *w : findAll<QWidget>(root))
        if (w->objectName() == name)
            return w;
    return nullptr;
}

QWidget *findByClassName(QWidget *root, const QString &className)
{
    const QByteArray cls = className.toLatin1();
    for (QWidget *w : findAll<QWidget>(root))
        if (w->inherits(cls.constData()))
            return w;
    return nullptr;
}

QWidget *findByText(QWidget *root, const QString &text)
{
    for (QWidget *w : findAll<QWidget>(root)) {
        if (!w->isVisible())
            continue;
        if (auto *l = qobject_cast<QLabel *>(w); l && l->text() == text)
            return w;
        if (auto *b = qobject_cast<QAbstractButton *>(w); b && b->text() == text)
            return w;
        const QVariant p = w->property("text");
        if (p.isValid() && p.toString() == text)
            return w;
    }
    return nullptr;
}

QList<QWidget *> visibleTopLevels()
{
    QList<QWidget *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            out << w;
    return out;
}

static QPoint centreIfUnset(QWidget *w, QPoint pos)
{
    return pos == QPoint(-1, -1) ? w->rect().center() : pos;
}

// The time stamped on the events sent here, in milliseconds: it moves on by what the test asks
// (the duration of a drag, a wait), not by how long the machine took, so code that times a gesture
// by its events sees the same gesture however loaded the machine is.
static quint64 s_eventClock = 1000;

// Mouse events are delivered through the window so that application-wide event filters (gestures,
// touch observers) and QScroller see them exactly as they see real input.
static int s_popupGrabs = 0;

PopupGrab::PopupGrab() { ++s_popupGrabs; }
PopupGrab::~PopupGrab() { --s_popupGrabs; }

static void sendMouseTo(QWidget *window, QPoint inWindow, QEvent::Type type, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = (type == QEvent::MouseMove) ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent ev(type, QPointF(inWindow), QPointF(window->mapToGlobal(inWindow)), button, buttons, Qt::NoModifier);
    ev.setTimestamp(s_eventClock);
    QCoreApplication::sendEvent(window->windowHandle(), &ev);
}

static void sendMouse(QWidget *w, QEvent::Type type, QPoint local, Qt::MouseButtons buttons)
{
    QWidget *window = w->window();
    QWindow *handle = window->windowHandle();
    const QPoint inWindow = w->mapTo(window, local);
    // A popup holds the mouse as the window system grants it: whatever the finger does goes to
    // the popup's window, at the same place on the screen. A press outside it closes it, and Qt
    // hands that press on to the window under the finger (the offscreen platform, which records
    // no press position, does not: the helper does it for it).
    if (QWidget *popup = s_popupGrabs > 0 && handle ? QApplication::activePopupWidget() : nullptr;
        popup && popup != window && popup->windowHandle()) {
        sendMouseTo(popup, popup->mapFromGlobal(window->mapToGlobal(inWindow)), type, buttons);
        if (type != QEvent::MouseButtonPress || QApplication::activePopupWidget() == popup)
            return;
    }
    if (handle) {
        sendMouseTo(window, inWindow, type, buttons);
    } else {
        const Qt::MouseButton button = (type == QEvent::MouseMove) ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent ev(type, QPointF(local), QPointF(w->mapToGlobal(local)), button, buttons, Qt::NoModifier);
        ev.setTimestamp(s_eventClock);
        QCoreApplication::sendEvent(w, &ev);
    }
}

void tap(QWidget *w, QPoint pos)
{
    if (!w)
        return;
    pos = centreIfUnset(w, pos);
    sendMouse(w, QEvent::MouseButtonPress, pos, Qt::LeftButton);
    sendMouse(w, QEvent::MouseButtonRelease, pos, Qt::NoButton);
    QCoreApplication::processEvents();
}

void taps(QWidget *w, const QList<QPoint> &positions)
{
    if (!w)
        return;
    for (const QPoint &pos : positions) {
        sendMouse(w, QEvent::MouseButtonPress, pos, Qt::LeftButton);
        sendMouse(w, QEvent::MouseButtonRelease, pos, Qt::NoButton);
        s_eventClock += 50;
    }
}

void longPress(QWidget *w, QPoint pos, int ms)
{
    if (!w)
        return;
    sendMouse(w, QEvent::MouseButtonPress, pos, Qt::LeftButton);
    // Without a duration the release follows the press at once: no timer can fire in between.
    if (ms > 0)
        wait(ms);
    sendMouse(w, QEvent::MouseButtonRelease, pos, Qt::NoButton);
    QCoreApplication::processEvents();
}

bool pressUntil(QWidget *w, QPoint pos, const std::function<bool()> &done, int timeoutMs)
{
    if (!w)
        return false;
    sendMouse(w, QEvent::MouseButtonPress, pos, Qt::LeftButton);
    const bool held = waitFor(done, timeoutMs);
    sendMouse(w, QEvent::MouseButtonRelease, pos, Qt::NoButton);
    QCoreApplication::processEvents();
    return held;
}

void drag(QWidget *w, QPoint from, QPoint to, int steps, int ms, bool release)
{
    if (!w)
        return;
    steps = qMax(1, steps);
    sendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int i = 1; i <= steps; ++i) {
        // Without a duration the moves follow the press at once: no timer can fire in between.
        if (ms > 0)
            wait(ms / steps);
        const QPoint p = from + (to - from) * i / steps;
        sendMouse(w, QEvent::MouseMove, p, Qt::LeftButton);
    }
    if (release)
        sendMouse(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
    QCoreApplication::processEvents();
}

void typeText(QWidget *w, const QString &text)
{
    if (!w)
        return;
    // Keys exist for ASCII only: other characters (Chinese) come as an input method's commits,
    // one run of them at a time, as a user's input method hands them over.
    qsizetype i = 0;
    while (i < text.size()) {
        const bool ascii = text.at(i).unicode() < 0x80;
        qsizetype end = i;
        while (end < text.size() && (text.at(end).unicode() < 0x80) == ascii)
            ++end;
        const QString run = text.mid(i, end - i);
        if (ascii) {
            QTest::keyClicks(w, run);
        } else if (!w->testAttribute(Qt::WA_InputMethodEnabled)) {
            // A widget that takes no input method reads the text of its key presses.
            for (const QChar c : run)
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(run);
            QCoreApplication::sendEvent(w, &commit);
        }
        i = end;
    }
}

// How many times longer than on a machine of its own a wait may take here: the load average of the
// last minute per core this process may run on, at least 1 and at most 10, read at most once a
// second. A wait's limit only stops a hung test; on a loaded machine everything takes that much
// longer, and the limit with it.
double loadFactor()
{
    static QElapsedTimer readAt;
    static double factor = 1.0;
    if (readAt.isValid() && readAt.elapsed() < 1000)
        return factor;
    readAt.start();
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return factor = 1.0;
    bool ok = false;
    const double load = QString::fromLatin1(file.readLine()).section(QLatin1Char(' '), 0, 0).toDouble(&ok);
    const int cores = std::max(1, QThread::idealThreadCount());
    factor = ok ? std::clamp(load / cores, 1.0, 10.0) : 1.0;
    return factor;
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(qint64(timeoutMs * loadFactor()));
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // deleteLater() is honoured only by an event loop; the tests spin no loop of their own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(2);
    }
    return true;
}

bool waitForAnimations(QObject *root, int timeoutMs)
{
    // An animation that loops without end (a turning record, a spinner) never finishes: waiting
    // for it only ran out the time.
    return waitFor([root] {
        const auto animations = root->findChildren<QAbstractAnimation *>();
        return std::none_of(animations.begin(), animations.end(), [](QAbstractAnimation *a) {
            return a->state() == QAbstractAnimation::Running && a->loopCount() >= 0;
        });
    }, timeoutMs);
}

// QMX_TEST_WAIT_STRETCH=N makes every wait N times as long, as a busy machine can: a test that
// passes only when a wait ends on time (it waited, then checked that a timer had not fired yet)
// fails under it.
static int waitStretch()
{
    static const int stretch = std::max(1, qEnvironmentVariableIntValue("QMX_TEST_WAIT_STRETCH"));
    return stretch;
}

void wait(int ms)
{
    s_eventClock += quint64(qMax(0, ms));
    ms *= waitStretch();
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    } while (t.elapsed() < ms);
    // One more turn once the time is up, so every timer that fell due within it has fired even
    // when the machine stalled through the last sleep.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString screenshot(QWidget *w, const QString &name)
{
    QString dir = qEnvironmentVariable("QMX_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(dir);
    const QString path = dir + "/" + name + ".png";
    if (w)
        w->grab().save(path, "PNG");
    return path;
}

} // namespace qmxtest
