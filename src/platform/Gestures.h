#pragma once

#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

// Touch gestures on top of mouse input, as the screens are written: recognizers attached to a view
// see every press, move and release that starts on the view or on any of its descendants.
//
// Input is taken where it enters a window (one application-wide event filter looks at the events
// of the window handles), before any widget, scroller or Qt gesture sees it; the view under the
// press is the widget the window delivers the press to. Mouse events sent straight to a widget,
// bypassing its window, are not seen. A mouse has one "finger": a sequence runs from a press to
// its release.
//
// Recognizers of one press sequence are exclusive, as on the phone: once one of them begins (or
// recognizes its discrete gesture) the others that are still possible fail, unless either of the
// two allows the other to act at the same time (setShouldRecognizeSimultaneously). The recognizers of the
// innermost view hear each event first. A recognizer keeps its final state (Ended, Cancelled,
// Failed) until the next press.
namespace ui {

class GestureRecognizer : public QObject {
    Q_OBJECT
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed, Recognized = Ended };
    Q_ENUM(State)

    using Target = std::function<void(GestureRecognizer &)>;
    // Asked at the press, with the view the press hit (itself, not its ancestors) and the press
    // position in the recognizer's view; false makes the recognizer ignore the whole sequence.
    using ShouldReceiveTouch = std::function<bool(QWidget *hitView, QPoint posInView)>;
    // Asked when the recognizer is about to begin (or recognize); false makes it fail.
    using ShouldBegin = std::function<bool(GestureRecognizer &)>;
    // Asked when this recognizer or `other` begins while the other is still possible (or running):
    // true lets both act at once.
    using ShouldRecognizeSimultaneously = std::function<bool(GestureRecognizer &other)>;

    explicit GestureRecognizer(QObject *parent = nullptr);
    ~GestureRecognizer() override;

    // Attaches to a view, which takes ownership (the recognizer becomes its child).
    void addTo(QWidget *view);
    void removeFromView();
    QWidget *view() const { return m_view; }

    // Called on every state change the phone reports: Began, Changed, Ended (Recognized),
    // Cancelled. Never for Failed.
    void setTarget(Target target) { m_target = std::move(target); }
    void setShouldReceiveTouch(ShouldReceiveTouch hook) { m_shouldReceiveTouch = std::move(hook); }
    void setShouldBegin(ShouldBegin hook) { m_shouldBegin = std::move(hook); }
    void setShouldRecognizeSimultaneously(ShouldRecognizeSimultaneously hook)
    {
        m_shouldRecognizeSimultaneously = std::move(hook);
    }
    // Whether this recognizer and `other` may act at once (either one's hook says yes).
    bool recognizesSimultaneouslyWith(GestureRecognizer &other);
    // Lets every two of `recognizers` act at once (the pieces of a picture: turn, pinch, drag, long
    // press and tap together); recognizers outside the group stay exclusive with them.
    static void recognizeTogether(const std::vector<GestureRecognizer *> &recognizers);

    State state() const { return m_state; }

    // A disabled recognizer sees nothing; disabling it while its gesture runs cancels the gesture.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    // Default true: once the gesture begins (or is recognized) the press is taken away from the
    // widget that got it. That widget receives a release far outside itself (a button does not
    // click, a scroller ends its drag) and the rest of the sequence is not delivered to widgets.
    void setCancelsTouchesInView(bool cancels) { m_cancelsTouches = cancels; }
    bool cancelsTouchesInView() const { return m_cancelsTouches; }

    // Where the finger is (or was last), in `view`'s coordinates; window coordinates for nullptr.
    QPoint locationInView(QWidget *view) const;
    int numberOfTouches() const { return m_tracking ? 1 : 0; }

protected:
    // The sequence as the recognizer sees it; positions are in window coordinates.
    virtual void touchBegan(QPoint pos) = 0;
    virtual void touchMoved(QPoint pos) = 0;
    virtual void touchEnded(QPoint pos) = 0;
    // Called when a new press arrives and the recognizer is in a final state.
    virtual void reset() {}
    // Whether this recognizer keeps a multi-press gesture going into the next press (double tap).
    virtual bool continuesAcrossPresses() const { return false; }

    // Moves to Began (continuous) or Recognized (discrete) after asking shouldBegin; answers
    // whether it did.
    bool tryBegin(State to);
    void setState(State state);
    void fail();
    bool isTracking() const { return m_tracking; }
    QPoint startPos() const { return m_startPos; }
    QPoint lastPos() const { return m_lastPos; }
    // The widget the press of the current sequence hit.
    QWidget *hitView() const { return m_hitView; }
    // The timestamp (ms) of the event being handled: when the finger did it, however late the
    // event is handled.
    static quint64 eventTime();

private:
    friend class InputHub;
    void hubBegin(QWidget *window, QWidget *hitView, QPoint pos);
    void hubMove(QPoint pos);
    void hubEnd(QPoint pos);
    void hubCancel();
    void resetForNewPress();

    QPointer<QWidget> m_view;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_hitView;
    Target m_target;
    ShouldReceiveTouch m_shouldReceiveTouch;
    ShouldBegin m_shouldBegin;
    ShouldRecognizeSimultaneously m_shouldRecognizeSimultaneously;
    State m_state = State::Possible;
    bool m_enabled = true;
    bool m_cancelsTouches = true;
    bool m_tracking = false;
    QPoint m_startPos;
    QPoint m_lastPos;
};

// A tap that lands on a button (or inside one) below the recognizer's view is left to the button:
// the recognizer fails.
class TapGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    explicit TapGestureRecognizer(QObject *parent = nullptr);

    void setNumberOfTapsRequired(int taps) { m_tapsRequired = qMax(1, taps); }
    int numberOfTapsRequired() const { return m_tapsRequired; }

    // A finger that moves farther than this from the press is not a tap.
    static constexpr int AllowableMovement = 10;
    // The longest pause between the taps of a multiple tap, and how far apart they may land.
    static constexpr int MaximumTapIntervalMs = 350;
    static constexpr int MaximumTapDistance = 40;

protected:
    void touchBegan(QPoint pos) override;
    void touchMoved(QPoint pos) override;
    void touchEnded(QPoint pos) override;
    void reset() override;
    bool continuesAcrossPresses() const override { return m_taps > 0; }

private:
    int m_tapsRequired = 1;
    int m_taps = 0;
    QPoint m_firstPress;
    QTimer m_interval;
};

class LongPressGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    explicit LongPressGestureRecognizer(QObject *parent = nullptr);

    void setMinimumPressDuration(double seconds) { m_minimumSeconds = qMax(0.0, seconds); }
    double minimumPressDuration() const { return m_minimumSeconds; }
    void setAllowableMovement(int points) { m_allowableMovement = qMax(0, points); }
    int allowableMovement() const { return m_allowableMovement; }

protected:
    void touchBegan(QPoint pos) override;
    void touchMoved(QPoint pos) override;
    void touchEnded(QPoint pos) override;
    void reset() override;

private:
    double m_minimumSeconds = 0.5;
    int m_allowableMovement = 10;
    QTimer m_timer;
};

class PanGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    explicit PanGestureRecognizer(QObject *parent = nullptr);

    // How far the finger moves before a pan begins.
    static constexpr int BeginDistance = 10;

    void setMinimumNumberOfTouches(int touches) { m_minTouches = touches; }
    int minimumNumberOfTouches() const { return m_minTouches; }
    // A mouse gives one touch: a maximum below 1 (or a minimum above 1) means the pan never begins.
    void setMaximumNumberOfTouches(int touches) { m_maxTouches = touches; }
    int maximumNumberOfTouches() const { return m_maxTouches; }

    // The finger's movement since the press (plus what setTranslation set). Views only move, never
    // scale, so the vector is the same in every view; the argument is kept for the phone's form.
    QPoint translationInView(QWidget *view = nullptr) const;
    void setTranslation(QPoint translation, QWidget *view = nullptr);
    // Points per second over the last 100 ms of movement.
    QPointF velocityInView(QWidget *view = nullptr) const;

protected:
    void touchBegan(QPoint pos) override;
    void touchMoved(QPoint pos) override;
    void touchEnded(QPoint pos) override;
    void reset() override;

private:
    struct Sample {
        qint64 ms;
        QPoint pos;
    };
    void addSample(QPoint pos);

    int m_minTouches = 1;
    int m_maxTouches = 1 << 20;
    QPoint m_origin; // translation is measured from here
    std::vector<Sample> m_samples;
    QPointF m_velocity;
    QElapsedTimer m_clock;
};

class SwipeGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    enum Direction { Right = 1, Left = 2, Up = 4, Down = 8 };
    Q_DECLARE_FLAGS(Directions, Direction)

    explicit SwipeGestureRecognizer(QObject *parent = nullptr);

    void setDirection(Directions directions) { m_directions = directions; }
    Directions direction() const { return m_directions; }

    // A swipe covers at least this distance along its direction, within the time limit, and stays
    // within about 27 degrees of its axis.
    static constexpr int MinimumDistance = 40;
    static constexpr int MaximumDurationMs = 600;

protected:
    void touchBegan(QPoint pos) override;
    void touchMoved(QPoint pos) override;
    void touchEnded(QPoint pos) override;
    void reset() override;

private:
    void evaluate(QPoint pos);
    Directions m_directions = Right;
    quint64 m_began = 0;
    bool m_timing = false;
};

// Two fingers moving apart or together. The mouse "finger" of the other recognizers cannot pinch,
// so the pinch has its own inputs on its view: two touch points (the scale is their distance over
// the distance at the start), the touchpad's zoom gesture, and Ctrl + wheel for a mouse, each
// notch one step of 0.1 (a pause of WheelEndMs ends that pinch). The same sequence can be fed
// directly (beginPinch / changeScale / endPinch), which is what the input handlers do.
class PinchGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    explicit PinchGestureRecognizer(QObject *parent = nullptr);
    ~PinchGestureRecognizer() override;

    // As the base's, and also watches the view's touch, touchpad and wheel input.
    void addTo(QWidget *view);
    void removeFromView();

    // The scale relative to the start of the pinch (1 at Began).
    double scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }
    // The two touch points in the view (for a touchpad or wheel both are the pointer).
    QPointF locationOfTouch(int touch) const { return touch == 0 ? m_points[0] : m_points[1]; }
    int pinchTouches() const { return m_touches; }

    static constexpr double WheelStep = 0.1;
    static constexpr int WheelEndMs = 300;

    // A pinch from outside: Began at the two points, Changed to each scale, Ended (or Cancelled).
    void beginPinch(QPointF first, QPointF second, int touches = 2);
    void changeScale(double scale, QPointF first, QPointF second);
    void changeScale(double scale) { changeScale(scale, m_points[0], m_points[1]); }
    void endPinch(bool cancelled = false);
    bool isPinching() const { return m_pinching; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    friend class TwoFingerInput;
    // The touch points still down on the view (TouchCancel: cancelled).
    void touchPoints(const QList<QPointF> &down, bool cancelled);
    // Presses of the mouse "finger" never pinch.
    void touchBegan(QPoint) override {}
    void touchMoved(QPoint) override {}
    void touchEnded(QPoint) override {}

private:
    QPointer<QWidget> m_watched;
    double m_scale = 1;
    double m_startDistance = 0;
    QPointF m_points[2];
    int m_touches = 0;
    bool m_pinching = false;
    QTimer m_wheelEnd;
};

// Two fingers turning around each other: the rotation in radians, clockwise positive, since the
// start (or since the last setRotation). Its inputs on its view, beside the pinch's: two touch
// points (the turn of the line between them), the touchpad's rotate gesture, and Shift + wheel for
// a mouse, each notch WheelStep radians around the pointer (a pause of WheelEndMs ends that turn).
// A pinch and a rotation on one view both hear the same two fingers.
class RotationGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    explicit RotationGestureRecognizer(QObject *parent = nullptr);
    ~RotationGestureRecognizer() override;

    void addTo(QWidget *view);
    void removeFromView();

    double rotation() const { return m_rotation; }
    void setRotation(double radians);
    // The point the fingers turn around, in the view (the middle of two touches, or the pointer).
    QPointF locationOfTouches() const { return m_center; }
    bool isRotating() const { return m_rotating; }

    static constexpr double WheelStep = 0.2617993877991494; // 15 degrees
    static constexpr int WheelEndMs = 300;

    // A turn from outside: Began around `center`, Changed to each total angle, Ended (or Cancelled).
    void beginRotation(QPointF center);
    void changeRotation(double radians, QPointF center);
    void changeRotation(double radians) { changeRotation(radians, m_center); }
    void endRotation(bool cancelled = false);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    friend class TwoFingerInput;
    void touchPoints(const QList<QPointF> &down, bool cancelled);
    void touchBegan(QPoint) override {}
    void touchMoved(QPoint) override {}
    void touchEnded(QPoint) override {}

private:
    QPointer<QWidget> m_watched;
    double m_rotation = 0;
    // The angle of the finger line at the start, less what setRotation took away.
    double m_startAngle = 0;
    double m_lastTouchAngle = 0;
    QPointF m_center;
    bool m_rotating = false;
    bool m_byTouch = false;
    QTimer m_wheelEnd;
};

// Observes every press, move (with a button held) and release in any top-level widget, in window
// coordinates. The observation ends when `owner` is destroyed or stopObservingTouches is called.
using TouchObserver = std::function<void(QWidget *window, QPoint posInWindow, QEvent::Type type)>;
void observeTouches(QObject *owner, TouchObserver observer);
void stopObservingTouches(const QObject *owner);

} // namespace ui

Q_DECLARE_OPERATORS_FOR_FLAGS(ui::SwipeGestureRecognizer::Directions)
