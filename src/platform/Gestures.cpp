/*
 * Recognises taps, long presses, pans, swipes, pinches and rotations on widgets. One event filter
 * on the application sees a press as it enters a window, gathers the recognizers whose view
 * contains the pressed widget, innermost first, and feeds them the moves and the release. A
 * recognizer that begins fails the others still waiting, unless either side allows both, and may
 * take the press away from the widget. Pinch and rotation get their input from filters on their
 * own view instead. Callbacks may delete recognizers or windows, so lists are copied before they
 * are walked and their entries are guarded pointers.
 */
#include "platform/Gestures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineF>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <memory>

namespace ui {

namespace {

// The timestamp of the mouse event being handed to the recognizers, in milliseconds.
quint64 s_eventTime = 0;

double distance(QPoint a, QPoint b) { return std::hypot(double(a.x() - b.x()), double(a.y() - b.y())); }

// Counts the widgets from `w` up to its top-level one: 1 for a window, 2 for its direct child, 0
// for null. beginSequence sorts by it to put inner views first.
int depthOf(const QWidget *w)
{
    int depth = 0;
    for (; w; w = w->parentWidget())
        ++depth;
    return depth;
}

} // namespace

// Sees every mouse event where it enters a window and drives the recognizers and touch observers.
class InputHub : public QObject {
public:
    // Created on first use, which needs a running QApplication. The application owns the hub and
    // deletes it, after which s_hub is null again.
    static InputHub &instance()
    {
        if (!s_hub) {
            s_hub = new InputHub(qApp);
            qApp->installEventFilter(s_hub);
        }
        return *s_hub;
    }
    // Answers null before the first instance() and after the application has gone, so that a late
    // destructor can skip detaching instead of creating a hub.
    static InputHub *existing() { return s_hub; }

    void attach(GestureRecognizer *r)
    {
        purge();
        if (std::find(m_recognizers.begin(), m_recognizers.end(), r) == m_recognizers.end())
            m_recognizers.emplace_back(r);
    }

    // Takes the recognizer out of the running sequence as well as the registry. A loop already
    // walking a copy of the participants may still reach it; removeFromView has cleared its
    // tracking by then, so hubMove and hubEnd return at once.
    void detach(GestureRecognizer *r)
    {
        std::erase_if(m_recognizers, [r](const QPointer<GestureRecognizer> &p) { return p.isNull() || p == r; });
        std::erase_if(m_participants, [r](const QPointer<GestureRecognizer> &p) { return p.isNull() || p == r; });
    }

    void addObserver(QObject *owner, TouchObserver observer)
    {
        m_observers.push_back(Observer{owner, owner, std::move(observer)});
    }

    void removeObserver(const QObject *owner)
    {
        // Drops every observer this owner registered; addObserver does not look for duplicates, so
        // there may be several.
        std::erase_if(m_observers, [owner](const Observer &o) { return o.owner == owner; });
    }

    // A recognizer begins: the other possible recognizers of the sequence fail.
    void recognizerBegins(GestureRecognizer *winner)
    {
        // A copy, because the simultaneity callbacks asked below may add or remove recognizers.
        const auto participants = m_participants;
        for (const QPointer<GestureRecognizer> &p : participants)
            if (p && p != winner && p->state() == GestureRecognizer::State::Possible
                && !winner->recognizesSimultaneouslyWith(*p))
                p->fail();
    }

    // Takes the current press away from the widget that got it (once per sequence).
    void cancelTouches()
    {
        // Several recognizers allowed to run together may each ask for this in one sequence; the
        // widget gets a single release.
        if (m_touchesCancelled)
            return;
        m_touchesCancelled = true;
        m_swallowing = true;
        QWidget *target = m_pressTarget;
        if (!target)
            return;
        // A point far outside the widget, so that a pressed button lets go without counting as
        // clicked.
        const QPoint outside(-100000, -100000);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(outside), QPointF(target->mapToGlobal(outside)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        // The release passes through this object's own eventFilter, which would swallow it without
        // this flag.
        m_sendingSynthetic = true;
        QCoreApplication::sendEvent(target, &release);
        m_sendingSynthetic = false;
    }

protected:
    // A mouse event passes here twice: first addressed to the QWindow, where it drives the
    // recognizers, then to the widget, where it is eaten if the press has been taken away.
    // Recognizers therefore decide before the widget sees the same event.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease
            && type != QEvent::MouseButtonDblClick)
            return false;
        if (watched->isWindowType()) {
            if (type == QEvent::MouseButtonDblClick)
                return false; // the press before it was seen already
            if (QWidget *window = widgetFor(static_cast<QWindow *>(watched))) {
                auto *me = static_cast<QMouseEvent *>(event);
                s_eventTime = me->timestamp();
                windowEvent(window, type, me->position().toPoint(), me->buttons());
            }
            return false;
        }
        if (m_swallowing && !m_sendingSynthetic && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == m_sequenceWindow) {
            event->accept();
            // The window pass has cleared m_pressed when the last button went up, so that release
            // is still eaten and ends the swallowing. With another button held, m_pressed is set
            // and the swallowing goes on.
            if (type == QEvent::MouseButtonRelease && !m_pressed)
                m_swallowing = false;
            return true;
        }
        return false;
    }

private:
    explicit InputHub(QObject *parent) : QObject(parent) {}

    struct Observer {
        // Used to match in removeObserver; `guard` holds the same object and tells when it has
        // been destroyed.
        const QObject *owner;
        QPointer<QObject> guard;
        TouchObserver callback;
    };

    void purge()
    {
        std::erase_if(m_recognizers, [](const QPointer<GestureRecognizer> &p) { return p.isNull(); });
    }

    QWidget *widgetFor(QWindow *window)
    {
        // Most events come from the window of the event before, so the search through the
        // top-level widgets is skipped for it.
        if (m_lastWindow && m_lastWindow->windowHandle() == window)
            return m_lastWindow;
        const auto tops = QApplication::topLevelWidgets();
        for (QWidget *w : tops) {
            if (w->windowHandle() == window) {
                m_lastWindow = w;
                return w;
            }
        }
        return nullptr;
    }

    // Calls a copy of the list, since an observer may register or remove others. An owner
    // destroyed by an earlier callback is skipped, and the round stops when the window itself is
    // destroyed.
    void notifyObservers(QWidget *window, QPoint pos, QEvent::Type type)
    {
        std::erase_if(m_observers, [](const Observer &o) { return o.guard.isNull(); });
        const auto observers = m_observers;
        QPointer<QWidget> guard(window);
        for (const Observer &o : observers) {
            if (!guard)
                return;
            if (o.guard && o.callback)
                o.callback(window, pos, type);
        }
    }

    void windowEvent(QWidget *window, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
    {
        QPointer<QWidget> guard(window);
        // Moves without a button held are mere hovering and are not reported to observers.
        if (type != QEvent::MouseMove || buttons != Qt::NoButton)
            notifyObservers(window, pos, type);
        if (!guard)
            return;
        switch (type) {
        // A second button pressed in the same window during a sequence does not restart it.
        case QEvent::MouseButtonPress:
            // A sequence whose window went away before its release is over; so is one whose window
            // lost the mouse to another (a popup menu closed by this press, which Qt hands on to
            // the window below it).
            if (!m_pressed || !m_sequenceWindow || window != m_sequenceWindow)
                beginSequence(window, pos);
            break;
        case QEvent::MouseMove: {
            if (!m_pressed) {
                // Swallowing can be left over when the release went to another window, as the
                // widget pass ignores widgets outside m_sequenceWindow. Without this the next
                // hover would still be eaten.
                m_swallowing = false;
                return;
            }
            if (window != m_sequenceWindow)
                return;
            const auto participants = m_participants;
            for (const QPointer<GestureRecognizer> &r : participants)
                if (r && r->isEnabled())
                    r->hubMove(pos);
            break;
        }
        case QEvent::MouseButtonRelease: {
            // `buttons` holds what is still down after this event, so the sequence ends with the
            // last button released.
            if (!m_pressed || buttons != Qt::NoButton)
                return;
            if (window != m_sequenceWindow) {
                // A window that opened during the press (a popup menu, which holds the mouse) took
                // its release: the sequence ends all the same, where the finger was let go, or the
                // next press would be taken for part of this one and be lost.
                if (!m_sequenceWindow) {
                    // With the window gone there is no place to map the position into. The
                    // participants are dropped without an end, and their next press resets them.
                    m_pressed = false;
                    m_participants.clear();
                    return;
                }
                // Goes through global coordinates: (10, 20) in a popup at (150, 300) is (160, 320)
                // on the screen, and (60, 220) in a window at (100, 100).
                pos = m_sequenceWindow->mapFromGlobal(window->mapToGlobal(pos));
            }
            // Cleared before the recognizers run, so that a press arriving inside a callback opens
            // a new sequence.
            m_pressed = false;
            // The participants stay known while they end, so that a tap recognised on this release
            // still fails the outer recognizers of the sequence.
            const auto participants = m_participants;
            for (const QPointer<GestureRecognizer> &r : participants)
                if (r && r->isEnabled())
                    r->hubEnd(pos);
            if (!m_pressed) // a callback may have started the next sequence
                m_participants.clear();
            break;
        }
        default:
            break;
        }
    }

    // Picks the participants in two rounds: by view and visibility, then by asking each recognizer
    // whether it wants the touch. They are all in m_participants before the first hubBegin, so one
    // that begins at once can already fail the rest.
    void beginSequence(QWidget *window, QPoint pos)
    {
        m_pressed = true;
        m_swallowing = false;
        m_touchesCancelled = false;
        m_sequenceWindow = window;
        QWidget *hit = window->childAt(pos);
        if (!hit)
            hit = window;
        m_pressTarget = hit;
        QPointer<QWidget> hitGuard(hit);

        purge();
        // Pairs of view depth and recognizer; the stable sort keeps recognizers at equal depth in
        // the order they were attached.
        std::vector<std::pair<int, QPointer<GestureRecognizer>>> candidates;
        const auto all = m_recognizers;
        for (const QPointer<GestureRecognizer> &r : all) {
            if (!r)
                continue;
            QWidget *v = r->view();
            // The view must be the pressed widget or one of its ancestors, in this window, and
            // visible.
            const bool eligible = r->isEnabled() && v && v->isVisible() && v->window() == window
                                  && (v == hit || v->isAncestorOf(hit));
            if (eligible)
                candidates.emplace_back(depthOf(v), r);
            else
                r->resetForNewPress();
        }
        // The recognizers of the innermost views come first.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const auto &a, const auto &b) { return a.first > b.first; });

        m_participants.clear();
        for (const auto &[depth, r] : candidates) {
            // The callback of an earlier candidate may have destroyed this one, the pressed widget
            // or the view, hence the checks before and after each question.
            if (!r || !hitGuard || !r->view())
                continue;
            bool receive = true;
            if (r->m_shouldReceiveTouch)
                receive = r->m_shouldReceiveTouch(hit, r->view()->mapFrom(window, pos));
            if (!r)
                continue;
            // A recognizer that declines is reset like one outside the press, so that no old state
            // is carried into a later one.
            if (receive)
                m_participants.push_back(r);
            else
                r->resetForNewPress();
        }
        const auto participants = m_participants;
        // Stops handing out the press once a callback has destroyed the pressed widget or ended
        // the sequence.
        for (const QPointer<GestureRecognizer> &r : participants)
            if (r && hitGuard && m_pressed)
                r->hubBegin(window, hit, pos);
    }

    static inline QPointer<InputHub> s_hub;

    std::vector<QPointer<GestureRecognizer>> m_recognizers;
    std::vector<Observer> m_observers;
    QPointer<QWidget> m_lastWindow;

    // The press sequence under way.
    bool m_pressed = false;
    QPointer<QWidget> m_sequenceWindow;
    // The innermost widget under the press, which receives the synthetic release in cancelTouches.
    QPointer<QWidget> m_pressTarget;
    std::vector<QPointer<GestureRecognizer>> m_participants;
    bool m_touchesCancelled = false;
    // While set, mouse events for widgets of m_sequenceWindow are eaten. It can outlast m_pressed
    // until the widget pass of the final release.
    bool m_swallowing = false;
    bool m_sendingSynthetic = false;
};

// ---- GestureRecognizer ----

GestureRecognizer::GestureRecognizer(QObject *parent) : QObject(parent) {}

GestureRecognizer::~GestureRecognizer()
{
    if (InputHub *hub = InputHub::existing())
        hub->detach(this);
}

// Moves the recognizer to `view`, cancelling a gesture running on the old one. Null just removes
// it, and the view it already has changes nothing.
void GestureRecognizer::addTo(QWidget *view)
{
    if (view == m_view)
        return;
    removeFromView();
    if (!view)
        return;
    m_view = view;
    // The view owns the recognizer from here on. TwoFingerInput also relies on this, as it
    // searches the view's direct children.
    setParent(view);
    InputHub::instance().attach(this);
}

void GestureRecognizer::removeFromView()
{
    if (!m_view)
        return;
    // Done while m_view is still set, so a target told of the cancellation can still ask for the
    // view. The QObject parent stays, so the former view goes on owning the recognizer until it is
    // added elsewhere.
    hubCancel();
    m_view = nullptr;
    if (InputHub *hub = InputHub::existing())
        hub->detach(this);
}

void GestureRecognizer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // A running gesture reports Cancelled; one still waiting is reset quietly.
    if (!enabled)
        hubCancel();
}

QPoint GestureRecognizer::locationInView(QWidget *view) const
{
    // m_lastPos is in window coordinates, and is returned like that when there is no view or
    // window to map with.
    if (!view || !m_window)
        return m_lastPos;
    return view->mapFromGlobal(m_window->mapToGlobal(m_lastPos));
}

// The way from Possible to a recognised state. The shouldBegin callback can veto, which fails the
// recognizer; otherwise the rivals fail and the widget loses its press before the target hears of
// the gesture. False also means that a callback deleted this object, so a caller must not touch
// members after it.
bool GestureRecognizer::tryBegin(State to)
{
    if (m_state != State::Possible)
        return false;
    QPointer<GestureRecognizer> self(this);
    if (m_shouldBegin && !m_shouldBegin(*this)) {
        if (self)
            fail();
        return false;
    }
    if (!self)
        return false;
    InputHub &hub = InputHub::instance();
    hub.recognizerBegins(this);
    if (m_cancelsTouches)
        hub.cancelTouches();
    if (!self)
        return false;
    setState(to);
    return !self.isNull();
}

// Possible and Failed are set without telling the target, so it hears of recognised gestures and
// their course but not of failed attempts.
void GestureRecognizer::setState(State state)
{
    m_state = state;
    if (state == State::Possible || state == State::Failed || !m_target)
        return;
    const Target target = m_target; // the target may replace itself
    target(*this);
}

void GestureRecognizer::fail()
{
    m_state = State::Failed;
    reset();
}

// For recognizers the new press does not concern. One that counts across presses is reset even
// while Possible, because a press elsewhere breaks its series, such as the first half of a double
// tap.
void GestureRecognizer::resetForNewPress()
{
    m_tracking = false;
    if (m_state != State::Possible || continuesAcrossPresses()) {
        m_state = State::Possible;
        reset();
    }
}

quint64 GestureRecognizer::eventTime() { return s_eventTime; }

// One side's consent is enough. The second question comes after a check that the first callback
// left both objects alive.
bool GestureRecognizer::recognizesSimultaneouslyWith(GestureRecognizer &other)
{
    if (&other == this)
        return false;
    QPointer<GestureRecognizer> self(this), peer(&other);
    if (m_shouldRecognizeSimultaneously && m_shouldRecognizeSimultaneously(other))
        return true;
    if (!self || !peer)
        return false;
    return other.m_shouldRecognizeSimultaneously && other.m_shouldRecognizeSimultaneously(*this);
}

void GestureRecognizer::recognizeTogether(const std::vector<GestureRecognizer *> &recognizers)
{
    // The callbacks share one list of guarded pointers. A member destroyed later turns null there
    // and matches no one, and the list lives as long as a callback holds it.
    auto group = std::make_shared<std::vector<QPointer<GestureRecognizer>>>();
    for (GestureRecognizer *r : recognizers)
        if (r)
            group->emplace_back(r);
    for (GestureRecognizer *r : recognizers) {
        if (!r)
            continue;
        // Replaces a callback set earlier on this recognizer.
        r->setShouldRecognizeSimultaneously([group](GestureRecognizer &other) {
            return std::any_of(group->begin(), group->end(),
                               [&other](const QPointer<GestureRecognizer> &p) { return p == &other; });
        });
    }
}

void GestureRecognizer::hubBegin(QWidget *window, QWidget *hitView, QPoint pos)
{
    // State survives from the press before just for a recognizer that is still Possible and
    // continues across presses; otherwise each press starts afresh.
    if (m_state != State::Possible || !continuesAcrossPresses()) {
        m_state = State::Possible;
        reset();
    }
    m_window = window;
    m_hitView = hitView;
    m_tracking = true;
    // Set before touchBegan, since the recognizers measure later moves from startPos().
    m_startPos = m_lastPos = pos;
    touchBegan(pos);
}

void GestureRecognizer::hubMove(QPoint pos)
{
    if (!m_tracking)
        return;
    // Kept current even after the gesture has finished or failed, so locationInView follows the
    // finger until the release.
    m_lastPos = pos;
    if (m_state == State::Failed || m_state == State::Cancelled || m_state == State::Ended)
        return;
    touchMoved(pos);
}

void GestureRecognizer::hubEnd(QPoint pos)
{
    if (!m_tracking)
        return;
    m_lastPos = pos;
    // Cleared before touchEnded, so isTracking() already answers false in the callbacks of the
    // release.
    m_tracking = false;
    if (m_state == State::Failed || m_state == State::Cancelled || m_state == State::Ended)
        return;
    touchEnded(pos);
}

// Reports Cancelled if the gesture was running and resets quietly if it was still Possible.
// Finished or failed recognizers keep their state until the next press.
void GestureRecognizer::hubCancel()
{
    const bool running = m_state == State::Began || m_state == State::Changed;
    m_tracking = false;
    if (running) {
        QPointer<GestureRecognizer> self(this);
        setState(State::Cancelled);
        if (self)
            reset();
    } else if (m_state == State::Possible) {
        reset();
    }
}

// ---- TapGestureRecognizer ----

TapGestureRecognizer::TapGestureRecognizer(QObject *parent) : GestureRecognizer(parent)
{
    m_interval.setSingleShot(true);
    connect(&m_interval, &QTimer::timeout, this, [this] {
        // The next tap did not come in time, so the series fails and its count goes back to zero.
        if (state() == State::Possible && !isTracking())
            fail();
    });
}

void TapGestureRecognizer::touchBegan(QPoint pos)
{
    m_interval.stop();
    // Buttons take their own taps, as controls do on the phone: a tap recognizer of a view around
    // them stays out of the way.
    for (QWidget *w = hitView(); w && w != view(); w = w->parentWidget()) {
        // The walk stops below the recognizer's own view, so a recognizer attached to a button
        // itself still gets its taps.
        if (qobject_cast<QAbstractButton *>(w)) {
            fail();
            return;
        }
    }
    // Later taps are measured from the first press, not from the one before, so a series cannot
    // wander. A press too far away fails and does not count as the first of a new series.
    if (m_taps == 0)
        m_firstPress = pos;
    else if (distance(pos, m_firstPress) > MaximumTapDistance)
        fail();
}

void TapGestureRecognizer::touchMoved(QPoint pos)
{
    if (state() == State::Possible && distance(pos, startPos()) > AllowableMovement)
        fail();
}

void TapGestureRecognizer::touchEnded(QPoint pos)
{
    if (state() != State::Possible)
        return;
    // Checked again because the release may lie farther away than the last reported move.
    if (distance(pos, startPos()) > AllowableMovement) {
        fail();
        return;
    }
    // With two taps required, the first release makes the count 1 and starts the interval; the
    // second makes it 2, clears it and recognises. In between the state stays Possible.
    if (++m_taps >= m_tapsRequired) {
        m_taps = 0;
        tryBegin(State::Recognized);
        return;
    }
    m_interval.start(MaximumTapIntervalMs);
}

void TapGestureRecognizer::reset()
{
    m_taps = 0;
    m_interval.stop();
}

// ---- LongPressGestureRecognizer ----

LongPressGestureRecognizer::LongPressGestureRecognizer(QObject *parent) : GestureRecognizer(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The press may have failed or ended while the timeout was on its way.
        if (state() == State::Possible && isTracking())
            tryBegin(State::Began);
    });
}

void LongPressGestureRecognizer::touchBegan(QPoint)
{
    // Seconds to whole milliseconds: 0.5 becomes 500.
    m_timer.start(qRound(m_minimumSeconds * 1000.0));
}

void LongPressGestureRecognizer::touchMoved(QPoint pos)
{
    // Before the hold is recognised too much movement fails it; afterwards movement has no limit
    // and each move is reported as Changed.
    if (state() == State::Possible) {
        if (distance(pos, startPos()) > m_allowableMovement)
            fail();
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void LongPressGestureRecognizer::touchEnded(QPoint)
{
    if (state() == State::Possible)
        fail(); // let go too early
    else if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
}

// Reached through fail() as well, so losing to another recognizer also stops the pending hold.
void LongPressGestureRecognizer::reset() { m_timer.stop(); }

// ---- PanGestureRecognizer ----

PanGestureRecognizer::PanGestureRecognizer(QObject *parent) : GestureRecognizer(parent) {}

// The view argument is ignored: the result is in window pixels, without any scaling or rotation of
// a view.
QPoint PanGestureRecognizer::translationInView(QWidget *) const { return lastPos() - m_origin; }

// Shifts the origin so that the current position reads as `translation`. With the finger at (50,
// 0), setting (0, 0) makes the origin (50, 0), and a move to (60, 0) then reads (10, 0). Targets
// can so consume movement step by step.
void PanGestureRecognizer::setTranslation(QPoint translation, QWidget *) { m_origin = lastPos() - translation; }

QPointF PanGestureRecognizer::velocityInView(QWidget *) const { return m_velocity; }

// Velocity in pixels per second over the last 100 ms: 30 pixels in 60 ms give 500. After a longer
// rest the new sample stands alone and the velocity is zero, so a finger held still before its
// release does not fling. Samples within one millisecond leave the former value.
void PanGestureRecognizer::addSample(QPoint pos)
{
    const qint64 now = m_clock.isValid() ? m_clock.elapsed() : 0;
    m_samples.push_back(Sample{now, pos});
    std::erase_if(m_samples, [now](const Sample &s) { return now - s.ms > 100; });
    // The list cannot be empty here, because the sample just added has age zero and survives the
    // pruning.
    const Sample &first = m_samples.front();
    const qint64 dt = now - first.ms;
    if (dt > 0)
        m_velocity = QPointF(pos - first.pos) * (1000.0 / double(dt));
    else if (m_samples.size() == 1)
        m_velocity = QPointF();
}

void PanGestureRecognizer::touchBegan(QPoint pos)
{
    m_clock.start();
    m_origin = pos;
    m_samples.clear();
    m_velocity = QPointF();
    addSample(pos);
}

void PanGestureRecognizer::touchMoved(QPoint pos)
{
    addSample(pos);
    if (state() == State::Possible) {
        // A mouse press counts as one touch, so a pan that needs two or more, or allows none, does
        // not begin.
        if (m_maxTouches < 1 || m_minTouches > 1)
            return;
        // The origin stays at the press, so the first translation reported already contains the
        // distance travelled to begin.
        if (distance(pos, startPos()) >= BeginDistance)
            tryBegin(State::Began);
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void PanGestureRecognizer::touchEnded(QPoint pos)
{
    // Sampled before Ended is reported, so the target reads the velocity as of the release.
    addSample(pos);
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else if (state() == State::Possible)
        fail();
}

void PanGestureRecognizer::reset()
{
    // The velocity itself is kept and can still be read after the gesture.
    m_samples.clear();
}

// ---- SwipeGestureRecognizer ----

SwipeGestureRecognizer::SwipeGestureRecognizer(QObject *parent) : GestureRecognizer(parent) {}

void SwipeGestureRecognizer::touchBegan(QPoint)
{
    m_began = eventTime();
    m_timing = true;
}

void SwipeGestureRecognizer::touchMoved(QPoint pos) { evaluate(pos); }

void SwipeGestureRecognizer::touchEnded(QPoint pos)
{
    // A quick swipe may cover its distance between the last move and the release, so the release
    // is judged too before giving up.
    evaluate(pos);
    if (state() == State::Possible)
        fail();
}

// Decides as soon as the finger has gone far enough, and the decision is final for this press.
// Past the minimum distance, a movement of (60, 20) is a swipe to the right, since 2 * 20 is not
// more than 60; (60, 40) fails, since 80 is.
void SwipeGestureRecognizer::evaluate(QPoint pos)
{
    if (state() != State::Possible)
        return;
    // Timed by the events' own timestamps: the time the finger took, not how late the events
    // were handled.
    if (m_timing && eventTime() > m_began + MaximumDurationMs) {
        fail();
        return;
    }
    const QPoint d = pos - startPos();
    const int ax = std::abs(d.x()), ay = std::abs(d.y());
    const bool horizontal = ax >= ay;
    const int primary = horizontal ? ax : ay;
    const int secondary = horizontal ? ay : ax;
    // Too short so far is no failure; the next move is judged again.
    if (primary < MinimumDistance)
        return;
    if (secondary * 2 > primary) {
        fail(); // too far off the axis
        return;
    }
    // y grows downwards, so a positive difference is a swipe down.
    const Direction dir = horizontal ? (d.x() > 0 ? Right : Left) : (d.y() > 0 ? Down : Up);
    if (!m_directions.testFlag(dir)) {
        fail();
        return;
    }
    tryBegin(State::Recognized);
}

void SwipeGestureRecognizer::reset() { m_timing = false; }

// ---- touch observers ----

void observeTouches(QObject *owner, TouchObserver observer)
{
    if (!owner || !observer)
        return;
    InputHub::instance().addObserver(owner, std::move(observer));
}

void stopObservingTouches(const QObject *owner) { InputHub::instance().removeObserver(owner); }

} // namespace ui

// ---- pinch ------------------------------------------------------------------------------------

namespace ui {

// A pinch and a rotation on one view hear the same two fingers, whichever of their event filters
// sees the touch first.
class TwoFingerInput {
public:
    // Hands the fingers still down to all pinch and rotation recognizers of the view, then
    // consumes the event. The view's other filters therefore do not see it, which is why one
    // filter has to serve them all.
    static bool deliverTouch(QWidget *view, QTouchEvent *touch)
    {
        QList<QPointF> down;
        // Lifted fingers are left out, so when one of two goes up a single point remains and the
        // gestures end.
        for (const QEventPoint &p : touch->points())
            if (p.state() != QEventPoint::Released)
                down.append(p.position());
        const bool cancelled = touch->type() == QEvent::TouchCancel;
        for (const QPointer<GestureRecognizer> &r : recognizersOf(view)) {
            if (auto *pinch = qobject_cast<PinchGestureRecognizer *>(r.data()))
                pinch->touchPoints(down, cancelled);
            else if (auto *rotation = qobject_cast<RotationGestureRecognizer *>(r.data()))
                rotation->touchPoints(down, cancelled);
        }
        touch->accept();
        return true;
    }

    // The touchpad's gesture ended: every pinch and turn of the view ends; true when one ran.
    static bool deliverEnd(QWidget *view)
    {
        bool any = false;
        for (const QPointer<GestureRecognizer> &r : recognizersOf(view)) {
            if (auto *pinch = qobject_cast<PinchGestureRecognizer *>(r.data()); pinch && pinch->isPinching()) {
                any = true;
                pinch->endPinch();
            } else if (auto *rotation = qobject_cast<RotationGestureRecognizer *>(r.data());
                       rotation && rotation->isRotating()) {
                any = true;
                rotation->endRotation();
            }
        }
        return any;
    }

private:
    static QList<QPointer<GestureRecognizer>> recognizersOf(QWidget *view)
    {
        QList<QPointer<GestureRecognizer>> out;
        if (!view)
            return out;
        for (GestureRecognizer *r : view->findChildren<GestureRecognizer *>(Qt::FindDirectChildrenOnly)) {
            // A removed recognizer can still be a child of its former view, so the view it is
            // attached to is compared as well.
            if (!r->isEnabled() || r->view() != view)
                continue;
            if (qobject_cast<PinchGestureRecognizer *>(r) || qobject_cast<RotationGestureRecognizer *>(r))
                out.append(r);
        }
        return out;
    }
};

PinchGestureRecognizer::PinchGestureRecognizer(QObject *parent) : GestureRecognizer(parent)
{
    m_wheelEnd.setSingleShot(true);
    m_wheelEnd.setInterval(WheelEndMs);
    // A wheel has no release, so a pinch made with it ends once no notch has come for WheelEndMs.
    connect(&m_wheelEnd, &QTimer::timeout, this, [this] { endPinch(); });
}

PinchGestureRecognizer::~PinchGestureRecognizer()
{
    if (m_watched)
        m_watched->removeEventFilter(this);
}

void PinchGestureRecognizer::addTo(QWidget *view)
{
    if (m_watched && m_watched != view)
        m_watched->removeEventFilter(this);
    GestureRecognizer::addTo(view);
    m_watched = view;
    if (view) {
        // Without this attribute Qt does not deliver touch events to the widget.
        view->setAttribute(Qt::WA_AcceptTouchEvents);
        view->installEventFilter(this);
    }
}

void PinchGestureRecognizer::removeFromView()
{
    // Cancelled before the base class clears the view, so the target can still ask for it.
    if (m_pinching)
        endPinch(true);
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = nullptr;
    GestureRecognizer::removeFromView();
}

// The first two fingers count and further ones are ignored. Fingers 100 pixels apart at the start
// and 150 now give a scale of 1.5; a start distance of zero leaves the scale alone, as it cannot
// be divided by.
void PinchGestureRecognizer::touchPoints(const QList<QPointF> &down, bool cancelled)
{
    if (cancelled) {
        endPinch(true);
    } else if (down.size() >= 2) {
        if (!m_pinching)
            beginPinch(down[0], down[1]);
        else if (m_startDistance > 0)
            changeScale(QLineF(down[0], down[1]).length() / m_startDistance, down[0], down[1]);
    } else if (m_pinching) {
        endPinch();
    }
}

// Goes to Began without tryBegin, so the shouldBegin callback is not asked and recognizers of a
// mouse sequence are not failed. A pinch still running is cancelled first, and the new values are
// in place before the target is called.
void PinchGestureRecognizer::beginPinch(QPointF first, QPointF second, int touches)
{
    if (!isEnabled())
        return;
    if (m_pinching)
        endPinch(true);
    m_points[0] = first;
    m_points[1] = second;
    m_touches = touches;
    m_startDistance = QLineF(first, second).length();
    m_scale = 1;
    m_pinching = true;
    setState(State::Began);
}

void PinchGestureRecognizer::changeScale(double scale, QPointF first, QPointF second)
{
    if (!m_pinching)
        return;
    m_points[0] = first;
    m_points[1] = second;
    m_scale = scale;
    setState(State::Changed);
}

void PinchGestureRecognizer::endPinch(bool cancelled)
{
    if (!m_pinching)
        return;
    // Cleared before the target runs, so an endPinch from within it does nothing. The touch count
    // is cleared afterwards and is still readable there.
    m_pinching = false;
    m_wheelEnd.stop();
    setState(cancelled ? State::Cancelled : State::Ended);
    m_touches = 0;
}

bool PinchGestureRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_watched || !isEnabled())
        return false;
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return TwoFingerInput::deliverTouch(m_watched, static_cast<QTouchEvent *>(event));
    case QEvent::NativeGesture: {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        const QPointF at = gesture->position();
        switch (gesture->gestureType()) {
        case Qt::BeginNativeGesture: break;
        case Qt::ZoomNativeGesture:
            if (!m_pinching)
                beginPinch(at, QPointF(), 2);
            // Each event carries a relative step, so steps multiply: two of 0.1 take the scale
            // from 1 to 1.1 and then 1.21.
            changeScale(m_scale * (1 + gesture->value()), at, QPointF());
            return true;
        // The touchpad sends one end for zooming and turning alike, so both kinds are ended.
        case Qt::EndNativeGesture: return TwoFingerInput::deliverEnd(m_watched);
        default: break;
        }
        return false;
    }
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (!(wheel->modifiers() & Qt::ControlModifier))
            return false;
        // A usual wheel notch is 120 units. Smaller steps divide to zero; they are consumed
        // without effect, so the view does not scroll while Ctrl is held.
        const int notches = wheel->angleDelta().y() / 120;
        if (notches == 0)
            return true;
        const QPointF at = wheel->position();
        if (!m_pinching)
            beginPinch(at, QPointF(), 2);
        // Notches add up rather than multiply, and the floor of one WheelStep keeps the scale
        // above zero however far the wheel is turned back.
        changeScale(std::max(WheelStep, m_scale + notches * WheelStep), at, QPointF());
        // Every notch restarts the wait for the end.
        m_wheelEnd.start();
        return true;
    }
    default: return false;
    }
}

// ---- rotation ---------------------------------------------------------------------------------

namespace {

// In radians from -pi to pi. As y grows downwards, the angle increases clockwise on the screen.
double lineAngle(QPointF a, QPointF b) { return std::atan2(b.y() - a.y(), b.x() - a.x()); }

} // namespace

RotationGestureRecognizer::RotationGestureRecognizer(QObject *parent) : GestureRecognizer(parent)
{
    m_wheelEnd.setSingleShot(true);
    m_wheelEnd.setInterval(WheelEndMs);
    connect(&m_wheelEnd, &QTimer::timeout, this, [this] { endRotation(); });
}

RotationGestureRecognizer::~RotationGestureRecognizer()
{
    if (m_watched)
        m_watched->removeEventFilter(this);
}

void RotationGestureRecognizer::addTo(QWidget *view)
{
    if (m_watched && m_watched != view)
        m_watched->removeEventFilter(this);
    GestureRecognizer::addTo(view);
    m_watched = view;
    if (view) {
        view->setAttribute(Qt::WA_AcceptTouchEvents);
        view->installEventFilter(this);
    }
}

void RotationGestureRecognizer::removeFromView()
{
    if (m_rotating)
        endRotation(true);
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = nullptr;
    GestureRecognizer::removeFromView();
}

void RotationGestureRecognizer::setRotation(double radians)
{
    // The fingers' line keeps its angle: what is taken from the total moves into the start.
    m_startAngle += m_rotation - radians;
    m_rotation = radians;
}

void RotationGestureRecognizer::beginRotation(QPointF center)
{
    if (!isEnabled())
        return;
    if (m_rotating)
        endRotation(true);
    m_center = center;
    m_rotation = 0;
    m_startAngle = 0;
    // touchPoints sets this again after the call; a turn by wheel or touchpad leaves it false.
    m_byTouch = false;
    m_rotating = true;
    setState(State::Began);
}

void RotationGestureRecognizer::changeRotation(double radians, QPointF center)
{
    if (!m_rotating)
        return;
    m_center = center;
    m_rotation = radians;
    setState(State::Changed);
}

void RotationGestureRecognizer::endRotation(bool cancelled)
{
    if (!m_rotating)
        return;
    m_rotating = false;
    m_byTouch = false;
    m_wheelEnd.stop();
    setState(cancelled ? State::Cancelled : State::Ended);
}

void RotationGestureRecognizer::touchPoints(const QList<QPointF> &down, bool cancelled)
{
    if (cancelled) {
        endRotation(true);
        return;
    }
    if (down.size() >= 2) {
        const QPointF center = (down[0] + down[1]) / 2;
        double angle = lineAngle(down[0], down[1]);
        // A turn running by wheel or touchpad is cancelled and a new one starts from the fingers'
        // present line.
        if (!m_rotating || !m_byTouch) {
            beginRotation(center);
            m_byTouch = true;
            m_startAngle = angle;
            m_lastTouchAngle = angle;
            return;
        }
        // The line's angle unwrapped, so that a turn past half a circle keeps counting.
        while (angle - m_lastTouchAngle > M_PI)
            angle -= 2 * M_PI;
        // From 3.1 to -3.1 the raw difference is -6.2, so a full turn is added: the angle becomes
        // about 3.18, a step of 0.08.
        while (angle - m_lastTouchAngle < -M_PI)
            angle += 2 * M_PI;
        m_lastTouchAngle = angle;
        changeRotation(angle - m_startAngle, center);
    } else if (m_rotating && m_byTouch) {
        endRotation();
    }
}

bool RotationGestureRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_watched || !isEnabled())
        return false;
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: return TwoFingerInput::deliverTouch(m_watched, static_cast<QTouchEvent *>(event));
    case QEvent::NativeGesture: {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        switch (gesture->gestureType()) {
        case Qt::RotateNativeGesture:
            if (!m_rotating)
                beginRotation(gesture->position());
            // The touchpad reports each step in degrees.
            changeRotation(m_rotation + gesture->value() * M_PI / 180.0, gesture->position());
            return true;
        case Qt::EndNativeGesture: return TwoFingerInput::deliverEnd(m_watched);
        default: return false;
        }
    }
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // With Ctrl held the wheel belongs to the pinch, even when Shift is down too.
        if (!(wheel->modifiers() & Qt::ShiftModifier) || (wheel->modifiers() & Qt::ControlModifier))
            return false;
        // Some desktops turn a shifted wheel into a sideways one.
        const QPoint delta = wheel->angleDelta();
        const int notches = (delta.y() != 0 ? delta.y() : delta.x()) / 120;
        // Less than a whole notch turns nothing, but is consumed so that the view does not scroll.
        if (notches == 0)
            return true;
        const QPointF at = wheel->position();
        if (!m_rotating)
            beginRotation(at);
        changeRotation(m_rotation + notches * WheelStep, at);
        m_wheelEnd.start();
        return true;
    }
    default: return false;
    }
}

} // namespace ui
