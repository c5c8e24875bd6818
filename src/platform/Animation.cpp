/*
 * Animates the frame, opacity and transform of widgets. The setters end in change(), which applies
 * a value at once, or records it while animate() is running its changes function. animate() then
 * gives each recorded change its own PropertyAnimator, and these share one Transaction that counts
 * them down to a single completion call. The getters answer the value a property is heading for,
 * not the one on screen. The stack of recording blocks and g_enabled are shared by the whole
 * process without a lock, so calls belong on the main thread.
 */
#include "platform/Animation.h"

#include <QApplication>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QtMath>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace ui {

namespace {

const char *const TransformProperty = "qmxTransform";

enum class Prop { Frame, Alpha, Transform };

bool g_enabled = true;

// One animate() call: its completion runs when the last of its parts has settled.
struct Transaction {
    std::function<void(bool)> completion;
    int pending = 0;
    int survivors = 0; // parts whose widget was still alive when they settled
    bool allFinished = true;
};

// Counts one part off and runs the completion after the last one. With two parts, one interrupted
// and one run to its end, pending goes 2, 1, 0 and the completion gets false. If no widget
// survived, it is dropped. Deferred calls come from interrupt() and the destructor, whose callers
// are in the middle of their work, so the completion waits for the event loop.
void settlePart(const std::shared_ptr<Transaction> &tx, bool finished, bool widgetAlive, bool deferred)
{
    if (!finished)
        tx->allFinished = false;
    if (widgetAlive)
        ++tx->survivors;
    if (--tx->pending > 0 || !tx->completion)
        return;
    auto completion = std::move(tx->completion);
    tx->completion = nullptr;
    if (tx->survivors == 0)
        return;
    const bool result = tx->allFinished;
    if (deferred)
        QTimer::singleShot(0, qApp, [completion = std::move(completion), result] { completion(result); });
    else
        completion(result);
}

// ---- reading and writing the three properties, without animation ----

QTransform storedTransform(const QWidget *w)
{
    const QVariant v = w->property(TransformProperty);
    return v.isValid() ? v.value<QTransform>() : QTransform();
}

QPoint offsetOf(const QTransform &t) { return QPoint(qRound(t.dx()), qRound(t.dy())); }

// The frame leaves the transform out: a widget at x 15 with a translation of 5 has its frame at x
// 10.
QRect currentFrame(const QWidget *w) { return w->geometry().translated(-offsetOf(storedTransform(w))); }

qreal currentAlpha(const QWidget *w)
{
    if (w->isWindow())
        return w->windowOpacity();
    if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(w->graphicsEffect()))
        return effect->opacity();
    return 1.0;
}

void applyFrame(QWidget *w, const QRect &r) { w->setGeometry(r.translated(offsetOf(storedTransform(w)))); }

void applyAlpha(QWidget *w, qreal a)
{
    a = qBound(0.0, a, 1.0);
    if (w->isWindow()) {
        // Graphics effects do not apply to windows; their opacity does.
        w->setWindowOpacity(a);
        return;
    }
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(w->graphicsEffect());
    if (a >= 1.0) {
        // An opaque widget paints directly, without the effect's offscreen pass.
        if (effect)
            w->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(w);
        w->setGraphicsEffect(effect);
    }
    effect->setOpacity(a);
}

void applyTransform(QWidget *w, const QTransform &t)
{
    // Must be taken before the property is overwritten. Using the difference of the rounded
    // offsets keeps small steps from drifting: 0.4 and then 0.8 move the widget by 0 and then 1.
    // Rotation and scale are just stored here and do not change the geometry.
    const QPoint delta = offsetOf(t) - offsetOf(storedTransform(w));
    if (t.isIdentity())
        w->setProperty(TransformProperty, QVariant());
    else
        w->setProperty(TransformProperty, QVariant::fromValue(t));
    if (!delta.isNull())
        w->move(w->pos() + delta);
    w->update();
}

QVariant readValue(const QWidget *w, Prop p)
{
    switch (p) {
    case Prop::Frame: return currentFrame(w);
    case Prop::Alpha: return currentAlpha(w);
    case Prop::Transform: return QVariant::fromValue(storedTransform(w));
    }
    return {};
}

void applyValue(QWidget *w, Prop p, const QVariant &v)
{
    switch (p) {
    case Prop::Frame: applyFrame(w, v.toRect()); break;
    case Prop::Alpha: applyAlpha(w, v.toReal()); break;
    case Prop::Transform: applyTransform(w, v.value<QTransform>()); break;
    }
}

// ---- interpolation ----

int lerpInt(int a, int b, qreal p) { return qRound(a + (b - a) * p); }
qreal lerp(qreal a, qreal b, qreal p) { return a + (b - a) * p; }

// A transform taken apart into translation, rotation and scale (shear is not kept), so that a
// rotation turns instead of shrinking through the middle.
struct Parts {
    qreal dx, dy, angle, sx, sy;
};

Parts decompose(const QTransform &t)
{
    Parts parts{t.dx(), t.dy(), 0.0, 0.0, 0.0};
    parts.sx = std::hypot(t.m11(), t.m12());
    if (qFuzzyIsNull(parts.sx)) {
        parts.sy = std::hypot(t.m21(), t.m22());
        return parts;
    }
    parts.angle = std::atan2(t.m12(), t.m11());
    // The determinant is sx times sy, so a mirrored transform gives a negative sy. A quarter turn
    // at scale 2 has rows (0, 2) and (-2, 0): sx is 2 and sy is 4 / 2 = 2.
    parts.sy = (t.m11() * t.m22() - t.m12() * t.m21()) / parts.sx;
    return parts;
}

QTransform compose(const Parts &parts)
{
    QTransform t;
    // Each QTransform call acts before the earlier ones, so points are scaled, then rotated, then
    // moved. Another order would not undo decompose().
    t.translate(parts.dx, parts.dy);
    t.rotateRadians(parts.angle);
    t.scale(parts.sx, parts.sy);
    return t;
}

QVariant interpolate(Prop p, const QVariant &from, const QVariant &to, qreal progress)
{
    switch (p) {
    case Prop::Frame: {
        const QRect a = from.toRect(), b = to.toRect();
        return QRect(lerpInt(a.x(), b.x(), progress), lerpInt(a.y(), b.y(), progress),
                     lerpInt(a.width(), b.width(), progress), lerpInt(a.height(), b.height(), progress));
    }
    case Prop::Alpha: return lerp(from.toReal(), to.toReal(), progress);
    case Prop::Transform: {
        const Parts a = decompose(from.value<QTransform>()), b = decompose(to.value<QTransform>());
        const Parts m{lerp(a.dx, b.dx, progress), lerp(a.dy, b.dy, progress), lerp(a.angle, b.angle, progress),
                      lerp(a.sx, b.sx, progress), lerp(a.sy, b.sy, progress)};
        return QVariant::fromValue(compose(m));
    }
    }
    return to;
}

QEasingCurve easeInOut()
{
    // The phone's ease-in-out timing curve.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

// Animates one property of one widget. It is a child of the widget, so it dies with it.
class PropertyAnimator : public QVariantAnimation {
public:
    PropertyAnimator(QWidget *w, Prop p, QVariant target, std::shared_ptr<Transaction> tx, int durationMs,
                     int delayMs)
        : QVariantAnimation(w), m_widget(w), m_prop(p), m_to(std::move(target)), m_tx(std::move(tx))
    {
        setEasingCurve(easeInOut());
        setDuration(qMax(0, durationMs));
        // The animation runs a bare progress from 0 to 1, because the starting value of the
        // property is not known until begin().
        setStartValue(0.0);
        setEndValue(1.0);
        connect(this, &QAbstractAnimation::finished, this, [this] { onFinished(); });
        if (delayMs > 0) {
            auto *timer = new QTimer(this);
            timer->setSingleShot(true);
            connect(timer, &QTimer::timeout, this, [this] { begin(); });
            timer->start(delayMs);
        } else {
            begin();
        }
    }

    ~PropertyAnimator() override
    {
        // Destroyed unsettled: the widget is going away with it.
        if (!m_settled) {
            m_settled = true;
            settlePart(m_tx, false, false, true);
        }
    }

    Prop prop() const { return m_prop; }
    bool isSettled() const { return m_settled; }
    const QVariant &target() const { return m_to; }

    // Ends the animation early: it stays where it is (or jumps to its target).
    void interrupt(bool jumpToTarget)
    {
        if (m_settled)
            return;
        // Set before stop(), so that a value or finished signal it causes is ignored.
        m_settled = true;
        m_running = false;
        stop();
        if (jumpToTarget && m_widget)
            applyValue(m_widget, m_prop, m_to);
        settlePart(m_tx, false, true, true);
        deleteLater();
    }

protected:
    void updateCurrentValue(const QVariant &value) override
    {
        // Values can arrive before the run, such as while the start and end values are set, when
        // m_from is still empty.
        if (!m_running || m_settled || !m_widget)
            return;
        applyValue(m_widget, m_prop, interpolate(m_prop, m_from, m_to, value.toReal()));
    }

private:
    void begin()
    {
        if (m_settled || !m_widget)
            return;
        // Read after the delay, so the run starts from where the widget is by then.
        m_from = readValue(m_widget, m_prop);
        m_running = true;
        start();
    }

    void onFinished()
    {
        if (m_settled)
            return;
        m_settled = true;
        m_running = false;
        // Sets the exact target: interpolated transforms lose shear, and frames are rounded on the
        // way.
        if (m_widget)
            applyValue(m_widget, m_prop, m_to);
        settlePart(m_tx, true, true, false);
        deleteLater();
    }

    QWidget *m_widget;
    Prop m_prop;
    QVariant m_from;
    QVariant m_to;
    std::shared_ptr<Transaction> m_tx;
    bool m_running = false;
    bool m_settled = false;
};

PropertyAnimator *runningAnimator(const QWidget *w, Prop p)
{
    for (QObject *child : w->children()) {
        // A plain dynamic_cast, as the class declares no Q_OBJECT. There is at most one match,
        // since setNow() and animate() interrupt the old animator before a property gets a new
        // value.
        if (auto *a = dynamic_cast<PropertyAnimator *>(child); a && !a->isSettled() && a->prop() == p)
            return a;
    }
    return nullptr;
}

struct Change {
    QPointer<QWidget> widget;
    Prop prop;
    QVariant value;
};

// The blocks being recorded (animate() may be called inside another block's changes).
std::vector<std::vector<Change>> &recordingBlocks()
{
    static std::vector<std::vector<Change>> blocks;
    return blocks;
}

const Change *recordedChange(const QWidget *w, Prop p)
{
    auto &blocks = recordingBlocks();
    if (blocks.empty())
        return nullptr;
    for (const Change &c : blocks.back())
        if (c.widget == w && c.prop == p)
            return &c;
    return nullptr;
}

void setNow(QWidget *w, Prop p, const QVariant &v)
{
    // Without this the next tick of the old animation would overwrite the value.
    if (PropertyAnimator *a = runningAnimator(w, p))
        a->interrupt(false);
    applyValue(w, p, v);
}

void change(QWidget *w, Prop p, const QVariant &v)
{
    if (!w)
        return;
    auto &blocks = recordingBlocks();
    if (blocks.empty()) {
        setNow(w, p, v);
        return;
    }
    // The last value wins: alpha set to 0 and then 1 in one block gives a single change to 1, so
    // the property gets one animator.
    for (Change &c : blocks.back()) {
        if (c.widget == w && c.prop == p) {
            c.value = v;
            return;
        }
    }
    blocks.back().push_back(Change{w, p, v});
}

// The newest intention comes first: recorded, then target, then actual. Halfway through a fade
// from 1 to 0, alpha() answers 0.
QVariant modelValue(const QWidget *w, Prop p)
{
    if (const Change *c = recordedChange(w, p))
        return c->value;
    if (PropertyAnimator *a = runningAnimator(w, p))
        return a->target();
    return readValue(w, p);
}

int toMs(double seconds) { return seconds > 0 ? qRound(seconds * 1000.0) : 0; }

} // namespace

void animate(double durationSeconds, double delaySeconds, std::function<void()> changes,
             std::function<void(bool finished)> completion)
{
    auto &blocks = recordingBlocks();
    blocks.emplace_back();
    if (changes)
        changes();
    // back() is fetched again because a nested animate() may have moved the blocks in memory; it
    // has popped its own, so the last one is ours.
    std::vector<Change> recorded = std::move(blocks.back());
    blocks.pop_back();
    std::erase_if(recorded, [](const Change &c) { return c.widget.isNull(); });

    // A delay alone still goes through the animators: with duration 0 and delay 0.5 the value is
    // set after 500 ms.
    const bool immediate = !g_enabled || (durationSeconds <= 0 && delaySeconds <= 0);
    if (recorded.empty() || immediate) {
        std::vector<QPointer<QWidget>> widgets;
        for (const Change &c : recorded) {
            if (c.widget) {
                setNow(c.widget, c.prop, c.value);
                widgets.emplace_back(c.widget);
            }
        }
        if (!completion)
            return;
        // Even with nothing to animate the completion comes after animate() has returned, and
        // without waiting for the duration.
        QTimer::singleShot(0, qApp, [completion = std::move(completion), widgets = std::move(widgets)] {
            // The same rule as for running animations: gone with all its widgets, not called.
            const bool anyAlive = widgets.empty()
                                  || std::any_of(widgets.begin(), widgets.end(), [](const auto &w) { return !w.isNull(); });
            if (anyAlive)
                completion(true);
        });
        return;
    }

    auto tx = std::make_shared<Transaction>();
    tx->completion = std::move(completion);
    // The full count is set before the first animator exists, so an early finish cannot run the
    // completion while parts are still to be created.
    tx->pending = int(recorded.size());
    for (const Change &c : recorded) {
        // The old animation stops where it is and the new one starts there; the old call's
        // completion gets false.
        if (PropertyAnimator *old = runningAnimator(c.widget, c.prop))
            old->interrupt(false);
        new PropertyAnimator(c.widget, c.prop, c.value, tx, toMs(durationSeconds), toMs(delaySeconds));
    }
}

void setFrame(QWidget *widget, const QRect &frame) { change(widget, Prop::Frame, frame); }
QRect frame(const QWidget *widget) { return widget ? modelValue(widget, Prop::Frame).toRect() : QRect(); }

void setAlpha(QWidget *widget, qreal alpha) { change(widget, Prop::Alpha, qBound(0.0, alpha, 1.0)); }
qreal alpha(const QWidget *widget) { return widget ? modelValue(widget, Prop::Alpha).toReal() : 1.0; }

void setTransform(QWidget *widget, const QTransform &transform)
{
    change(widget, Prop::Transform, QVariant::fromValue(transform));
}
QTransform transform(const QWidget *widget)
{
    return widget ? modelValue(widget, Prop::Transform).value<QTransform>() : QTransform();
}

// Jumps to the targets instead of stopping midway; the affected completions get false.
void removeAllAnimations(QWidget *widget)
{
    if (!widget)
        return;
    for (Prop p : {Prop::Frame, Prop::Alpha, Prop::Transform})
        if (PropertyAnimator *a = runningAnimator(widget, p))
            a->interrupt(true);
}

// Also true while an animation waits for its delay.
bool isAnimating(const QWidget *widget)
{
    if (!widget)
        return false;
    for (Prop p : {Prop::Frame, Prop::Alpha, Prop::Transform})
        if (runningAnimator(widget, p))
            return true;
    return false;
}

// Applies to later animate() calls; animations under way run on.
void setAnimationsEnabled(bool enabled) { g_enabled = enabled; }
bool animationsEnabled() { return g_enabled; }

} // namespace ui
