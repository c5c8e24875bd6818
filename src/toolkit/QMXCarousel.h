#pragma once

// A carousel of item views that turn around a centre: the current item in front, its neighbours
// smaller and behind (rotary arrangement), or side by side (linear). Written for any list of views:
// a data source gives the count and the view of an item, reusing a view the carousel no longer
// shows; the settings are the number of visible items, placeholders past the ends (when the list
// does not wrap), the item width, wrapping, user scrolling and its deceleration rate.
//
// Item views are laid out at the item width and the carousel's height and painted into their
// places; they never receive input themselves. A tap on an item is reported with its index.
//
//     carousel->setDataSource(this);
//     carousel->setType(QMXCarousel::Rotary);
//     carousel->reloadData();
//     carousel->scrollToItemAtIndex(2, false);
#include "core/SidewaysScroller.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;
class QMXCarousel;

class QMXCarouselDataSource {
public:
    virtual ~QMXCarouselDataSource() = default;
    virtual int numberOfItemsInCarousel(QMXCarousel *carousel) = 0;
    // The view of an item; `reusingView` is one the carousel no longer shows, or null. The carousel
    // takes the view it is given as its child.
    virtual QWidget *carouselViewForItem(QMXCarousel *carousel, int index, QWidget *reusingView) = 0;
    // The view of placeholder `index` (0 before the first item, then after the last...), or null.
    virtual QWidget *carouselPlaceholderView(QMXCarousel *carousel, int index, QWidget *reusingView)
    {
        Q_UNUSED(carousel) Q_UNUSED(index) Q_UNUSED(reusingView)
        return nullptr;
    }
};

class QMXCarouselDelegate {
public:
    virtual ~QMXCarouselDelegate() = default;
    virtual void carouselDidSelectItemAtIndex(QMXCarousel *carousel, int index) { Q_UNUSED(carousel) Q_UNUSED(index) }
    virtual void carouselCurrentItemIndexDidChange(QMXCarousel *carousel) { Q_UNUSED(carousel) }
};

class QMXCarousel : public QWidget, public SidewaysScroller {
    Q_OBJECT
public:
    enum Type { Linear, Rotary };

    static constexpr double ScrollSeconds = 0.4;
    static constexpr double Perspective = 1.0 / 500;

    explicit QMXCarousel(QWidget *parent = nullptr);
    ~QMXCarousel() override;

    void setDataSource(QMXCarouselDataSource *dataSource) { m_dataSource = dataSource; }
    void setDelegate(QMXCarouselDelegate *delegate) { m_delegate = delegate; }

    Type type() const { return m_type; }
    void setType(Type type);
    int numberOfVisibleItems() const { return m_visibleItems; }
    void setNumberOfVisibleItems(int count);
    int numberOfPlaceholders() const { return m_placeholders; }
    void setNumberOfPlaceholders(int count);
    double itemWidth() const { return m_itemWidth; }
    void setItemWidth(double width);
    bool isWrapEnabled() const { return m_wrap; }
    void setWrapEnabled(bool wrap);
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    // How much of a flick's speed carries the carousel on after the finger lifts (0 none, 1 all).
    double decelerationRate() const { return m_decelerationRate; }
    void setDecelerationRate(double rate) { m_decelerationRate = qBound(0.0, rate, 1.0); }

    // A finger moving right turns towards the first item: there must be one before the front one
    // (or the list wraps); moving left, one after it.
    bool scrollsSideways(int dx) const override;

    // Asks the data source again for the count and every shown view.
    void reloadData();
    int numberOfItems() const { return m_count; }
    // The item in front: -1 for an empty carousel.
    int currentItemIndex() const;
    double scrollOffset() const { return m_offset; }
    // Turns to the item (clamped to the list unless it wraps); without animation at once.
    void scrollToItemAtIndex(int index, bool animated);

    // The view shown for an item, or null when the item is not in view.
    QWidget *itemViewAtIndex(int index) const;
    QList<QWidget *> visibleItemViews() const;
    // Where an item is painted, in the carousel's coordinates (empty when not in view).
    QRectF itemRectAtIndex(int index) const;
    // The item drawn at a point (the front-most one), or -1.
    int indexOfItemAtPoint(QPointF point) const;

    // Repaints after item views changed their contents.
    void setNeedsDisplay() { update(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Placement {
        int index;         // the item's index (placeholders: -1 - n before, count + n after)
        double offset;     // items from the front
        QRectF rect;       // where it is painted
        double depth;      // 0 in front, growing towards the back
        double scale;
    };
    QList<Placement> placements() const;
    Placement place(int index, double offset) const;
    void setScrollOffset(double offset);
    void loadVisibleViews();
    QWidget *takeReusable(QList<QWidget *> &pool);
    double clampOffset(double offset) const;
    int wrapIndex(int index) const;

    QMXCarouselDataSource *m_dataSource = nullptr;
    QMXCarouselDelegate *m_delegate = nullptr;
    Type m_type = Linear;
    int m_visibleItems = 3;
    int m_placeholders = 0;
    double m_itemWidth = 100;
    bool m_wrap = false;
    bool m_scrollEnabled = true;
    double m_decelerationRate = 0.95;

    int m_count = 0;
    double m_offset = 0;
    int m_lastCurrent = -1;
    QHash<int, QPointer<QWidget>> m_views;  // by item index (placeholders by their negative/over-end index)
    QList<QWidget *> m_itemPool;
    QList<QWidget *> m_placeholderPool;
    QVariantAnimation *m_animation = nullptr;

    // The finger: where it went down, where it was last, and how fast it moved (items a second).
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressPoint;
    QPointF m_lastPoint;
    qint64 m_lastMoveMs = 0;
    double m_velocity = 0;
};
