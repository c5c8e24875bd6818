#pragma once

// Small pieces shared by the scrolling views and their cells: edge insets, a restartable progress
// animation and the thin scroll indicators drawn over the content.
#include <QColor>
#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace ui {

// Distances from the four edges, in points. As a scroll view's content inset it is extra room
// around the content: a top inset lets the content be held below the top edge (a refresh header),
// a bottom inset past the end (a load-more footer). Cells use the left and right ones to indent
// their separator line.
struct EdgeInsets {
    qreal top = 0;
    qreal left = 0;
    qreal bottom = 0;
    qreal right = 0;

    constexpr EdgeInsets() = default;
    constexpr EdgeInsets(qreal t, qreal l, qreal b, qreal r) : top(t), left(l), bottom(b), right(r) {}

    friend constexpr bool operator==(const EdgeInsets &a, const EdgeInsets &b)
    {
        return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
    }
    friend constexpr bool operator!=(const EdgeInsets &a, const EdgeInsets &b) { return !(a == b); }
};

// Runs `step(progress)` with an eased progress from 0 to 1 over a duration, then `done(true)`.
// Starting again or stopping ends the running animation first with `done(false)`. A duration of 0
// (or less) applies the final step at once, so code paths that skip animation stay synchronous.
class ProgressAnimation : public QObject {
    Q_OBJECT
public:
    using Step = std::function<void(qreal progress)>;
    using Done = std::function<void(bool finished)>;

    explicit ProgressAnimation(QObject *parent = nullptr);
    ~ProgressAnimation() override;

    void start(double seconds, const QEasingCurve &curve, Step step, Done done = {});
    // Ends the running animation where it is; `done(false)` is called.
    void stop();
    // Jumps to the end: the final step runs, then `done(true)`.
    void finish();
    bool isRunning() const;
    // How far the running animation has got, in its own time (ms); the last step ran at that time.
    int currentTimeMs() const;

private:
    void complete(bool finished);

    QVariantAnimation *m_animation = nullptr;
    Step m_step;
    Done m_done;
    quint64 m_generation = 0;
};

// A scroll indicator: a rounded dark bar that tells where the visible part lies in the content.
// Mouse events go through it to the content below.
class ScrollIndicator : public QWidget {
    Q_OBJECT
public:
    explicit ScrollIndicator(Qt::Orientation orientation, QWidget *parent = nullptr);

    Qt::Orientation orientation() const { return m_orientation; }

    // Places the bar for a viewport of `viewportLength` showing `offset` .. offset + viewport of a
    // content `contentLength` long, within `track` (in the parent's coordinates).
    void place(const QRect &track, qreal contentLength, qreal viewportLength, qreal offset);

    static constexpr int thickness = 3;
    static constexpr int minimumLength = 7;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation m_orientation;
};

} // namespace ui
