/*
 * Shows a row or ring of item views that stay hidden children and are painted by the carousel
 * itself. The position is one fractional number counted in items, m_offset: 2.5 is halfway between
 * items 2 and 3. Dragging and animation both move it through setScrollOffset, which loads the
 * views now in range, repaints and tells the delegate when the front item changes. Painting and
 * hit testing share placements(), so a tap finds what is drawn. Nothing appears until a data
 * source is set and reloadData has fetched the count.
 */
#include "toolkit/QMXCarousel.h"

#include "platform/PaintedTexts.h"

#include <QDateTime>
#include <QEasingCurve>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Pixels, measured as horizontal plus vertical distance from the press: 6 across and 5 down is 11
// and already a drag.
constexpr double TapSlop = 10;

} // namespace

QMXCarousel::QMXCarousel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("QMXCarousel"));
}

QMXCarousel::~QMXCarousel()
{
    // The animation is a child object, freed only after this destructor's body, so it is stopped
    // while the members its callback uses still exist.
    if (m_animation)
        m_animation->stop();
    m_dataSource = nullptr;
    m_delegate = nullptr;
}

void QMXCarousel::setType(Type type)
{
    m_type = type;
    update();
}

void QMXCarousel::setNumberOfVisibleItems(int count)
{
    // At least one, because place() divides by a count derived from this.
    m_visibleItems = std::max(1, count);
    loadVisibleViews();
}

void QMXCarousel::setNumberOfPlaceholders(int count)
{
    m_placeholders = std::max(0, count);
    loadVisibleViews();
}

void QMXCarousel::setItemWidth(double width)
{
    m_itemWidth = std::max(1.0, width);
    loadVisibleViews();
}

void QMXCarousel::setWrapEnabled(bool wrap)
{
    m_wrap = wrap;
    // The offset is put through the new rule: with 5 items, 4.5 is valid while wrapping but
    // becomes 4 once wrapping is off.
    setScrollOffset(m_offset);
}

int QMXCarousel::wrapIndex(int index) const
{
    if (!m_wrap || m_count == 0)
        return index;
    // C++ keeps the sign of the left operand in %, so the count is added before a second %: with 5
    // items, -1 gives -1, then 4.
    return ((index % m_count) + m_count) % m_count;
}

double QMXCarousel::clampOffset(double offset) const
{
    if (m_count == 0)
        return 0;
    // The same double step as wrapIndex, for fractions: with 5 items, -0.5 becomes 4.5. The result
    // stays below the count.
    if (m_wrap)
        return std::fmod(std::fmod(offset, m_count) + m_count, m_count);
    return std::clamp(offset, 0.0, double(m_count - 1));
}

int QMXCarousel::currentItemIndex() const
{
    if (m_count == 0)
        return -1;
    const int nearest = int(std::lround(m_offset));
    // Rounding can reach the count itself when wrapping: with 5 items, 4.6 rounds to 5, which
    // wrapIndex turns into 0.
    return m_wrap ? wrapIndex(nearest) : std::clamp(nearest, 0, m_count - 1);
}

bool QMXCarousel::scrollsSideways(int dx) const
{
    if (!m_scrollEnabled || m_count < 2 || dx == 0)
        return false;
    if (m_wrap)
        return true;
    // Without wrapping, a move right needs room before the front item and a move left needs room
    // after it, so at either end one direction is refused.
    return dx > 0 ? m_offset > 0 : m_offset < m_count - 1;
}

void QMXCarousel::reloadData()
{
    // Every shown view becomes reusable and is asked for again.
    for (auto it = m_views.begin(); it != m_views.end(); ++it) {
        if (QWidget *v = it.value()) {
            v->hide();
            (it.key() >= 0 && it.key() < m_count ? m_itemPool : m_placeholderPool).append(v);
        }
    }
    // Emptied before loadVisibleViews, which would otherwise keep the old views and not ask for
    // them again.
    m_views.clear();
    // Read only after the views are pooled, because that sorting needs the old count: when 5 items
    // shrink to 2, the view of item 3 still belongs in the item pool.
    m_count = m_dataSource ? std::max(0, m_dataSource->numberOfItemsInCarousel(this)) : 0;
    m_offset = clampOffset(m_offset);
    loadVisibleViews();
    update();
}

// Hands out the view put away last, or null, in which case the data source gets nothing to reuse.
QWidget *QMXCarousel::takeReusable(QList<QWidget *> &pool)
{
    while (!pool.isEmpty()) {
        QWidget *v = pool.takeLast();
        if (v)
            return v;
    }
    return nullptr;
}

// Brings m_views in line with the offset in three steps: list the wanted indices, pool the views
// that left, then ask for the missing ones. Pooling comes before asking so that a view leaving on
// one side can serve an item entering on the other.
void QMXCarousel::loadVisibleViews()
{
    if (!m_dataSource)
        return;
    // A slightly wide range to search; the distance test below makes the real choice. With 3
    // visible items, offset 2 keeps 1, 2 and 3, while offset 2.5 keeps 1 to 4.
    const int half = m_visibleItems / 2 + 1;
    const int front = int(std::floor(m_offset));
    QHash<int, QPointer<QWidget>> keep;
    QList<int> wanted;
    for (int i = front - half; i <= front + half + 1; ++i) {
        const int index = wrapIndex(i);
        const bool placeholder = index < 0 || index >= m_count;
        // A wrapping list has no ends and so no placeholders; this also rejects every index when a
        // wrapping list is empty.
        if (placeholder && (m_wrap || index < -m_placeholders || index >= m_count + m_placeholders))
            continue;
        // When wrapping a short list, several positions lead to the same index; an item has one
        // view, so only the first is taken.
        if (std::abs(i - m_offset) > m_visibleItems / 2.0 || wanted.contains(index))
            continue;
        wanted << index;
    }
    for (auto it = m_views.begin(); it != m_views.end(); ++it) {
        if (!it.value())
            continue;
        if (wanted.contains(it.key())) {
            keep.insert(it.key(), it.value());
        } else {
            it.value()->hide();
            (it.key() >= 0 && it.key() < m_count ? m_itemPool : m_placeholderPool).append(it.value());
        }
    }
    for (int index : std::as_const(wanted)) {
        if (keep.contains(index))
            continue;
        QWidget *view = nullptr;
        if (index >= 0 && index < m_count) {
            view = m_dataSource->carouselViewForItem(this, index, takeReusable(m_itemPool));
        } else {
            // Placeholders are numbered through both ends: with 5 items and 2 placeholders a side,
            // indices -1 and -2 give 0 and 1, and 5 and 6 give 2 and 3.
            const int n = index < 0 ? -1 - index : m_placeholders + index - m_count;
            view = m_dataSource->carouselPlaceholderView(this, n, takeReusable(m_placeholderPool));
        }
        // A null view is not recorded, so the data source is asked for that index again at the
        // next load.
        if (!view)
            continue;
        // Painted by the carousel, never shown (nor touched) on their own.
        view->setParent(this);
        view->hide();
        view->setGeometry(0, 0, int(m_itemWidth), height());
        keep.insert(index, view);
    }
    m_views = keep;
}

// Turns a distance from the front, in items, into a rectangle, scale and depth. Linear items keep
// depth 0 and scale 1; rotary ones sit on a circle whose nearest point is the front.
QMXCarousel::Placement QMXCarousel::place(int index, double offset) const
{
    Placement pl{index, offset, {}, 0, 1};
    const double w = m_itemWidth;
    const double h = height();
    double x = offset * w;
    double z = 0;
    if (m_type == Rotary) {
        const int count = std::max(1, std::min(m_visibleItems, m_wrap ? m_count : m_visibleItems));
        const double arc = 2 * M_PI;
        // The radius at which neighbours of width w meet edge to edge, but at least w / 2. With w
        // 100 and 6 items it is 86.6; one item on, at 60 degrees, x is 75, z is -43.3 and the
        // scale 1 / 1.0866, about 0.92.
        const double radius = std::max(w / 2, w / 2 / std::tan(arc / 2 / count));
        const double angle = offset / count * arc;
        x = radius * std::sin(angle);
        z = radius * std::cos(angle) - radius;
    }
    // Depth by perspective: further back, smaller and nearer the middle.
    const double scale = 1 / (1 - z * Perspective);
    pl.scale = scale;
    pl.depth = -z;
    const double cx = width() / 2.0 + x * scale;
    pl.rect = QRectF(cx - w * scale / 2, h / 2 - h * scale / 2, w * scale, h * scale);
    return pl;
}

QList<QMXCarousel::Placement> QMXCarousel::placements() const
{
    QList<Placement> list;
    for (auto it = m_views.cbegin(); it != m_views.cend(); ++it) {
        if (!it.value())
            continue;
        // The shortest way round to the front for a wrapping list.
        double offset = it.key() - m_offset;
        if (m_wrap && m_count > 0) {
            // With 5 items and offset 0, item 4 is 4 away going forward but 1 going back, so it
            // becomes -1 and is drawn on the left.
            offset = std::fmod(offset, m_count);
            if (offset > m_count / 2.0)
                offset -= m_count;
            if (offset < -m_count / 2.0)
                offset += m_count;
        }
        list << place(it.key(), offset);
    }
    // Back to front.
    std::sort(list.begin(), list.end(), [](const Placement &a, const Placement &b) {
        // Linear items all have equal depth, so distance from the front decides and the front item
        // is painted last.
        return a.depth != b.depth ? a.depth > b.depth : std::abs(a.offset) > std::abs(b.offset);
    });
    return list;
}

QWidget *QMXCarousel::itemViewAtIndex(int index) const
{
    return m_views.value(index);
}

QList<QWidget *> QMXCarousel::visibleItemViews() const
{
    QList<QWidget *> out;
    for (auto it = m_views.cbegin(); it != m_views.cend(); ++it) {
        if (it.value() && it.key() >= 0 && it.key() < m_count)
            out << it.value();
    }
    return out;
}

QRectF QMXCarousel::itemRectAtIndex(int index) const
{
    for (const Placement &pl : placements()) {
        if (pl.index == index)
            return pl.rect;
    }
    return {};
}

int QMXCarousel::indexOfItemAtPoint(QPointF point) const
{
    const QList<Placement> list = placements();
    // Walks from front to back. Placeholders are passed over, so a point on one can still hit an
    // item behind it.
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        if (it->index >= 0 && it->index < m_count && it->rect.contains(point))
            return it->index;
    }
    return -1;
}

void QMXCarousel::scrollToItemAtIndex(int index, bool animated)
{
    if (m_count == 0)
        return;
    // When wrapping, the target is left outside the list on purpose: going from 0 to -1 moves one
    // step back, and setScrollOffset wraps each value on the way.
    const double target = m_wrap ? double(index) : std::clamp(double(index), 0.0, double(m_count - 1));
    if (m_animation)
        m_animation->stop();
    if (!animated) {
        setScrollOffset(target);
        return;
    }
    if (!m_animation) {
        m_animation = new QVariantAnimation(this);
        m_animation->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_animation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &v) { setScrollOffset(v.toDouble()); });
    }
    m_animation->setDuration(int(ScrollSeconds * 1000));
    m_animation->setStartValue(m_offset);
    m_animation->setEndValue(target);
    m_animation->start();
}

void QMXCarousel::setScrollOffset(double offset)
{
    m_offset = clampOffset(offset);
    loadVisibleViews();
    update();
    const int current = currentItemIndex();
    if (current != m_lastCurrent) {
        // Stored before the call, so a delegate that scrolls from within it is not told of the
        // same index twice.
        m_lastCurrent = current;
        if (m_delegate)
            m_delegate->carouselCurrentItemIndexDidChange(this);
    }
}

void QMXCarousel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    for (const Placement &pl : placements()) {
        QWidget *view = m_views.value(pl.index);
        if (!view)
            continue;
        // Pixels are scaled by the painter, not by resizing, so the view must have its full
        // unscaled size here.
        if (view->size() != QSize(int(m_itemWidth), height()))
            view->resize(int(m_itemWidth), height());
        p.save();
        p.translate(pl.rect.topLeft());
        p.scale(pl.scale, pl.scale);
        // Items further back are dimmed, no more than their names (light on a dark ground) still
        // read: the neighbours of the front item keep three quarters of their strength.
        p.setOpacity(std::clamp(1.0 - pl.depth / 1200.0, 0.3, 1.0));
        // The item's labels are painted here, not shown: their texts are this widget's painted
        // texts, at their place as drawn (scaled and dimmed), and one the readability check leaves
        // out is left out of this picture.
        std::vector<std::pair<QLabel *, QString>> leftOut;
        const QList<QLabel *> labels = view->findChildren<QLabel *>();
        for (QLabel *label : labels) {
            const QString text = label->text();
            if (text.trimmed().isEmpty() || !label->isVisibleTo(view))
                continue;
            // In the view's own coordinates; the painter already carries the shift and scale.
            const QRectF place(QPointF(label->mapTo(view, QPoint(0, 0))), QSizeF(label->size()));
            if (!ui::paintedtexts::note(p, this, text, place)) {
                leftOut.emplace_back(label, text);
                label->setText(QString());
            }
        }
        // The left-out labels are blank only during this call and get their texts back right after
        // it.
        view->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
        for (const auto &[label, text] : leftOut)
            label->setText(text);
        p.restore();
    }
}

void QMXCarousel::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    m_dragging = false;
    m_pressPoint = m_lastPoint = event->position();
    m_lastMoveMs = QDateTime::currentMSecsSinceEpoch();
    m_velocity = 0;
    if (m_animation && m_scrollEnabled)
        m_animation->stop();
}

void QMXCarousel::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPointF pos = event->position();
    // Once set, this holds until release, so a finger returning to its start does not turn the
    // drag into a tap.
    if (!m_dragging && (pos - m_pressPoint).manhattanLength() > TapSlop)
        m_dragging = true;
    if (m_dragging && m_scrollEnabled && m_count > 0) {
        // Moving left advances the list: 20 pixels left at width 100 is 0.2 items, and over 16 ms
        // that is 12.5 items a second.
        const double items = -(pos.x() - m_lastPoint.x()) / m_itemWidth;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const double dt = std::max<qint64>(1, now - m_lastMoveMs) / 1000.0;
        m_velocity = items / dt;
        m_lastMoveMs = now;
        setScrollOffset(m_offset + items);
    }
    // Updated below the slop too, so the list does not jump by the distance covered before the
    // drag began.
    m_lastPoint = pos;
}

void QMXCarousel::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    if (!m_dragging) {
        const int index = indexOfItemAtPoint(event->position());
        if (index >= 0 && m_delegate)
            m_delegate->carouselDidSelectItemAtIndex(this, index);
        return;
    }
    m_dragging = false;
    if (!m_scrollEnabled || m_count == 0)
        return;
    // The flick carries on for a while by the deceleration rate, then settles on an item.
    const double carry = m_velocity * m_decelerationRate * 0.5;
    scrollToItemAtIndex(int(std::lround(m_offset + carry)), true);
}

void QMXCarousel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (auto it = m_views.cbegin(); it != m_views.cend(); ++it) {
        if (it.value())
            it.value()->resize(int(m_itemWidth), height());
    }
}
