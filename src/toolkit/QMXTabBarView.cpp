/*
 * Keeps a row of tab items, passes their touches to a delegate and tracks which one is selected. A
 * touch arrives in tabBarItemWasSelected, where the delegate may refuse it; otherwise the
 * selection moves first and the delegate is told afterwards. Frames are computed in
 * layoutSubviews, which runs after a change of items, insets or size. Items are held through
 * guarded pointers, so one freed elsewhere drops out of items() by itself.
 */
#include "toolkit/QMXTabBarView.h"

#include "platform/Palette.h"
#include "platform/View.h"
#include "toolkit/QMXTabBarItem.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

QMXTabBarView::QMXTabBarView(QWidget *parent) : QWidget(parent)
{
    // No frame until the tab screen lays it out (a zero height there means the standard 49).
    setGeometry(0, 0, 0, 0);
    m_backgroundView = new QWidget(this);
    m_backgroundView->setAutoFillBackground(true);
    m_backgroundView->lower();
    // Colours the background view, so it has to come after that view has been created.
    setTranslucent(false);
}

QList<QMXTabBarItem *> QMXTabBarView::items() const
{
    QList<QMXTabBarItem *> out;
    for (const auto &item : m_items)
        if (item)
            out << item.data();
    return out;
}

void QMXTabBarView::setItems(const QList<QMXTabBarItem *> &items)
{
    for (const auto &old : std::as_const(m_items)) {
        // An item that is also in the new list is kept. The others are hidden at once but freed
        // later from the event loop, so an item whose touch is still being handled stays valid
        // until then.
        if (old && !items.contains(old.data())) {
            old->disconnect(this);
            old->hide();
            old->deleteLater();
        }
    }
    m_items.clear();
    for (QMXTabBarItem *item : items) {
        m_items << item;
        // A kept item is still connected from the previous call; without this its touch would be
        // reported twice.
        item->disconnect(this);
        connect(item, &QMXTabBarItem::touchDown, this, &QMXTabBarView::tabBarItemWasSelected);
        ui::addSubview(this, item);
    }
    // The line goes back to the front so that the items just added do not cover it.
    if (QWidget *stroke = ui::viewWithTag(this, StrokeLineTag))
        stroke->raise();
    layoutSubviews();
}

// Passing null clears the selection. The delegate is not asked or told here, so a selection made
// from code does not come back as a touch.
void QMXTabBarView::setSelectedItem(QMXTabBarItem *item)
{
    if (item == m_selectedItem)
        return;
    if (m_selectedItem)
        m_selectedItem->setSelected(false);
    m_selectedItem = item;
    if (item)
        item->setSelected(true);
}

// A touch on the tab already selected still goes through both delegate calls, although
// setSelectedItem then has nothing to change. A refusal leaves the old selection as it was.
void QMXTabBarView::tabBarItemWasSelected(QMXTabBarItem *item)
{
    const int index = items().indexOf(item);
    if (m_delegate && !m_delegate->tabBarViewShouldSelectItemAtIndex(this, index))
        return;
    setSelectedItem(item);
    if (m_delegate)
        m_delegate->tabBarViewDidSelectItemAtIndex(this, items().indexOf(m_selectedItem.data()));
}

void QMXTabBarView::setTranslucent(bool translucent)
{
    m_translucent = translucent;
    QPalette pal = m_backgroundView->palette();
    QColor c = ui::colors::tabBarBackground;
    c.setAlphaF(translucent ? 0.9f : 1.0f);
    pal.setColor(QPalette::Window, c);
    m_backgroundView->setPalette(pal);
}

void QMXTabBarView::setStrokeColor(const QColor &color)
{
    QWidget *stroke = ui::viewWithTag(this, StrokeLineTag);
    if (!color.isValid()) {
        // The tag lookup may have found no line; deleting a null pointer does nothing.
        delete stroke;
        return;
    }
    if (!stroke) {
        stroke = new QWidget(this);
        ui::setTag(stroke, StrokeLineTag);
        stroke->setAutoFillBackground(true);
        const int screenWidth = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().width() : 320;
        // The layout does not resize this line, so it is made at least as wide as the screen to
        // still span the bar when the bar grows later.
        stroke->setGeometry(0, 0, std::max(screenWidth, width()), 1);
        ui::addSubview(this, stroke);
    }
    QPalette pal = stroke->palette();
    pal.setColor(QPalette::Window, color);
    stroke->setPalette(pal);
}

void QMXTabBarView::setHeight(int height)
{
    setGeometry(x(), y(), width(), height);
}

// Zero and negative widths are ignored and the former value stays. The next layout with items
// replaces the value by the computed share.
void QMXTabBarView::setItemWidth(double width)
{
    if (width > 0)
        m_itemWidth = width;
}

// Items with no height of their own are left out: heights of 0, 60 and 49 give 49.
double QMXTabBarView::minimumContentHeight() const
{
    double minimum = 0;
    for (const auto &item : m_items) {
        if (!item || item->itemHeight() <= 0)
            continue;
        if (minimum == 0 || item->itemHeight() < minimum)
            minimum = item->itemHeight();
    }
    return minimum > 0 ? minimum : height();
}

void QMXTabBarView::setContentEdgeInsets(const QMargins &insets)
{
    m_contentEdgeInsets = insets;
    layoutSubviews();
}

void QMXTabBarView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void QMXTabBarView::layoutSubviews()
{
    const double barHeight = height();
    // The background begins where the lowest item begins, so taller items stick out above it. A
    // bar of 60 with a lowest item of 49 puts its top at 11; the part hanging below the bar is
    // clipped.
    m_backgroundView->setGeometry(0, int(std::round(barHeight - minimumContentHeight())), width(), height());
    const QList<QMXTabBarItem *> list = items();
    if (list.isEmpty())
        return;
    // This rounded value is only what itemWidth() reports. The frames below use the unrounded
    // share, since three items of 107 would need 321 in a bar of 320.
    setItemWidth(std::round(double(width() - m_contentEdgeInsets.left() - m_contentEdgeInsets.right()) / list.size()));
    for (int i = 0; i < list.size(); ++i) {
        QMXTabBarItem *item = list[i];
        const double h = item->itemHeight() > 0 ? item->itemHeight() : barHeight;
        // Each item runs from its own rounded edge to the next one's, so the items share the
        // bar's width exactly (320 / 3 gives 107, 106 and 107) and none reaches past the bar.
        const double share = double(width() - m_contentEdgeInsets.left() - m_contentEdgeInsets.right()) / list.size();
        const int left = int(std::round(m_contentEdgeInsets.left() + i * share));
        const int right = int(std::round(m_contentEdgeInsets.left() + (i + 1) * share));
        item->setGeometry(left, int(std::round(barHeight - h) - m_contentEdgeInsets.top()), right - left,
                          int(h - m_contentEdgeInsets.bottom()));
        item->update();
    }
}
