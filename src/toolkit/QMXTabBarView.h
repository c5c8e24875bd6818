#pragma once

#include "toolkit/QMXTabBarItem.h"

#include <QColor>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QWidget>

class QMXTabBarItem;
class QMXTabBarView;

// What the bar asks its delegate; the defaults stand for "not answered".
class QMXTabBarViewDelegate {
public:
    virtual ~QMXTabBarViewDelegate() = default;
    virtual bool tabBarViewShouldSelectItemAtIndex(QMXTabBarView *, int) { return true; }
    virtual void tabBarViewDidSelectItemAtIndex(QMXTabBarView *, int) {}
};

// The bar at the bottom of a tab screen: lays out one item per tab in equal widths, items lower
// than the bar aligned to its bottom.
class QMXTabBarView : public QWidget {
    Q_OBJECT
public:
    static constexpr int StrokeLineTag = 2595;

    explicit QMXTabBarView(QWidget *parent = nullptr);

    // The bar takes the items as its children; items of the previous list are taken off the bar.
    void setItems(const QList<QMXTabBarItem *> &items);
    QList<QMXTabBarItem *> items() const;
    void setSelectedItem(QMXTabBarItem *item);
    QMXTabBarItem *selectedItem() const { return m_selectedItem; }

    void setTranslucent(bool translucent);
    bool isTranslucent() const { return m_translucent; }
    // An invalid colour removes the line along the top edge.
    void setStrokeColor(const QColor &color);
    void setHeight(int height);
    void setItemWidth(double width);
    double itemWidth() const { return m_itemWidth; }
    // The lowest non-zero item height, or the bar's height when no item has one.
    double minimumContentHeight() const;
    QMargins contentEdgeInsets() const { return m_contentEdgeInsets; }
    void setContentEdgeInsets(const QMargins &insets);
    QWidget *backgroundView() const { return m_backgroundView; }

    // Not owned.
    void setDelegate(QMXTabBarViewDelegate *delegate) { m_delegate = delegate; }
    QMXTabBarViewDelegate *delegate() const { return m_delegate; }

    void layoutSubviews();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void tabBarItemWasSelected(QMXTabBarItem *item);

    bool m_translucent = false;
    QMXTabBarViewDelegate *m_delegate = nullptr;
    QList<QPointer<QMXTabBarItem>> m_items;
    QPointer<QMXTabBarItem> m_selectedItem;
    QWidget *m_backgroundView = nullptr;
    double m_itemWidth = 0;
    QMargins m_contentEdgeInsets;
};
