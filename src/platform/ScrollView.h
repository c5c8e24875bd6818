#pragma once

#include "platform/ScrollSupport.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QScroller>
#include <QSizeF>

#include <functional>
#include <vector>

class QTimer;

namespace ui {

class ScrollView;

// Scroll callbacks. Every method has an empty default, so an observer overrides only what it needs.
// The scroll view does not own its delegate; whoever sets one clears it (or outlives the view).
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;

    // The content offset changed (finger, deceleration, bounce, animation or code).
    virtual void scrollViewDidScroll(ScrollView *) {}
    virtual void scrollViewWillBeginDragging(ScrollView *) {}
    // The finger lifted. `willDecelerate` tells whether the content keeps moving (a flick, a bounce
    // back from overscroll, a page snap); scrollViewDidEndDecelerating follows when it stops.
    virtual void scrollViewDidEndDragging(ScrollView *, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView *) {}
    virtual void scrollViewDidEndDecelerating(ScrollView *) {}
    // An animated setContentOffset (or scroll to a row) reached its target.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView *) {}
};

// A scrolling area with a phone's semantics: a content size, a content offset that is the content
// point shown at the top-left corner, insets that extend the scrollable range, rubber-band
// overscroll past the ends (reported as negative or oversized offsets), flicks and page snapping.
// A mouse drag behaves like a finger (QScroller with the left mouse button).
//
// Subviews go either into contentView(), a plain widget whose coordinates are content coordinates
// (children are placed with setGeometry), or, for views that must sit outside the content (above
// its top, such as a pull-down header), through addSubview() with a frame in content coordinates.
class ScrollView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ScrollView(QWidget *parent = nullptr);
    ~ScrollView() override;

    void setDelegate(ScrollViewDelegate *delegate) { m_scrollDelegate = delegate; }
    ScrollViewDelegate *delegate() const { return m_scrollDelegate; }

    // The widget that holds the content's subviews; created on first use.
    QWidget *contentView();

    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(const QSizeF &size);

    QPointF contentOffset() const { return m_offset; }
    // Any offset is accepted, also one outside the scrollable range; the next touch bounces back.
    void setContentOffset(const QPointF &offset, bool animated = false);
    void setContentOffset(const QPointF &offset, double durationSeconds, std::function<void(bool)> completion);

    EdgeInsets contentInset() const { return m_inset; }
    // Changing the inset while nothing moves the content brings the offset back into the new range
    // (animated along when a duration is given). `completion(finished)` follows the animation;
    // a newer inset change ends a running one with finished = false.
    void setContentInset(const EdgeInsets &inset);
    void setContentInset(const EdgeInsets &inset, double durationSeconds,
                         std::function<void(bool finished)> completion = {});

    // The visible rectangle in content coordinates: the offset and the viewport size.
    QRectF bounds() const;
    QSizeF viewportSize() const;
    // The scrollable range of offsets: top-left is minus the top/left inset.
    QPointF minimumContentOffset() const;
    QPointF maximumContentOffset() const;

    void scrollRectToVisible(const QRectF &contentRect, bool animated);

    // Finger down on the content (pressed or dragging).
    bool isTracking() const { return m_tracking; }
    bool isDragging() const { return m_dragging; }
    // Moving on its own after the finger lifted (flick, bounce, page snap).
    bool isDecelerating() const { return m_decelerating; }
    bool isScrollAnimating() const;

    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces);
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool on);
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool on);
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    bool showsVerticalScrollIndicator() const { return m_showsVertical; }
    void setShowsVerticalScrollIndicator(bool shows);
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontal; }
    void setShowsHorizontalScrollIndicator(bool shows);
    void flashScrollIndicators();

    // A transparent (or invalid) colour leaves the view see-through, the default.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);

    // Views placed by frame in content coordinates, anywhere (also at negative y, above the
    // content). They become children of the viewport, stacked above the content; lower() sends
    // one behind the content. setSubviewFrame adds the view if it is not placed yet.
    void addSubview(QWidget *view, const QRectF &frame);
    void setSubviewFrame(QWidget *view, const QRectF &frame);
    QRectF subviewFrame(QWidget *view) const;
    // Stops placing the view; it stays a child of the viewport until deleted or reparented.
    void removeSubview(QWidget *view);

    QScroller *scroller() const { return m_scroller; }

    // Duration of animated offset changes (setContentOffset(…, true), scrolls to rows).
    static constexpr double scrollAnimationSeconds = 0.3;

signals:
    void didScroll();
    void willBeginDragging();
    void didEndDragging(bool willDecelerate);
    void willBeginDecelerating();
    void didEndDecelerating();
    void didEndScrollingAnimation();

protected:
    // Places the content for the current offset and viewport; subclasses that lay out their own
    // content call the base as well (it moves contentView() and the framed subviews).
    virtual void layoutContent();
    // Whether a touch at `viewportPos` may start scrolling.
    virtual bool canBeginScrollAt(const QPointF &viewportPos) const;
    // Called when a finger starts dragging the content, before the delegate hears of it.
    virtual void dragWillBegin() {}
    // The delegate must not be called from destructors: the owner may be half destroyed.
    void forgetDelegate() { m_scrollDelegate = nullptr; }
    bool isBeingDestroyed() const { return m_destroying; }

    // For subclasses that compute their content size: applies it without changing the offset
    // rules (the same as setContentSize).
    void setContentSizeInternal(const QSizeF &size);

    bool viewportEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void scrollContentsBy(int, int) override {}

private:
    enum class Motion { None, Programmatic, Settle };

    QRectF offsetRange(const EdgeInsets &inset) const;
    QPointF clampToRange(const QPointF &offset, const EdgeInsets &inset) const;
    void applyOffset(const QPointF &offset);
    void applyInset(const EdgeInsets &inset);
    void rangeChanged(const EdgeInsets &finalInset, double durationSeconds);
    void startMotion(Motion motion, const QPointF &target, double seconds, std::function<void(bool)> completion);
    void stopMotion();
    void takeOverFromScroller();
    void onScrollerStateChanged(QScroller::State state);
    void endDragWithPaging();
    QPointF pagingTarget() const;
    void updateScrollerProperties();
    void releaseGestureRecognizer();
    void resendPrepareIfActive();
    void showIndicators();
    void updateIndicators();
    void notify(const std::function<void(ScrollViewDelegate *)> &tellDelegate,
                const std::function<void()> &emitSignal);
    void notifyDidScroll();
    void notifyWillBeginDragging();
    void notifyDidEndDragging(bool willDecelerate);
    void notifyWillBeginDecelerating();
    void notifyDidEndDecelerating();
    void notifyDidEndScrollingAnimation();

    struct Framed {
        QPointer<QWidget> view;
        QRectF frame;
    };

    ScrollViewDelegate *m_scrollDelegate = nullptr;
    QScroller *m_scroller = nullptr;
    QWidget *m_contentView = nullptr;
    std::vector<Framed> m_framed;

    QPointF m_offset;
    QSizeF m_contentSize;
    EdgeInsets m_inset;
    QColor m_backgroundColor;

    bool m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_alwaysBounceHorizontal = false;
    bool m_scrollEnabled = true;
    bool m_pagingEnabled = false;
    bool m_showsVertical = true;
    bool m_showsHorizontal = true;

    bool m_tracking = false;
    bool m_dragging = false;
    bool m_decelerating = false;
    bool m_ignoreScroller = false;
    bool m_destroying = false;
    QScroller::State m_scrollerState = QScroller::Inactive;
    QPointF m_dragStartOffset;
    QPointer<QWidget> m_pressTarget;

    ProgressAnimation *m_motionAnimation = nullptr;
    Motion m_motion = Motion::None;
    QPointF m_motionTarget;
    ProgressAnimation *m_insetAnimation = nullptr;
    // While an inset animation runs with nothing else moving the content, the offset follows it
    // from `m_followFrom` to `m_followTo`.
    bool m_following = false;
    QPointF m_followFrom;
    QPointF m_followTo;

    ScrollIndicator *m_verticalIndicator = nullptr;
    ScrollIndicator *m_horizontalIndicator = nullptr;
    QTimer *m_indicatorTimer = nullptr;
};

} // namespace ui
