/*
 * Paints a row of equal segments in a single paintEvent, while invisible checkable buttons on top
 * take the touches. An exclusive button group holds the choice, with each button's id equal to its
 * position, so no selected index is stored separately. A tap first records the old choice on press
 * and then compares it on click to decide whether valueChanged is emitted.
 */
#include "toolkit/QMXSegmentedControl.h"

#include "platform/Palette.h"
#include "platform/StateKeys.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPainter>
#include <QPainterPath>

namespace {

// A segment takes the touches; the control draws all segments together.
class Segment : public QAbstractButton {
public:
    // Checkable, so the group can track the choice; without focus, so a tap does not take the
    // keyboard focus from another widget.
    explicit Segment(QWidget *parent) : QAbstractButton(parent)
    {
        setCheckable(true);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    // Children are drawn over their parent, so anything painted here would cover the control's own
    // drawing.
    void paintEvent(QPaintEvent *) override {}
};

} // namespace

QMXSegmentedControl::QMXSegmentedControl(const QStringList &items, QWidget *parent) : QWidget(parent)
{
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    // At the press the old segment is still checked, but by the click the new one is. With 0
    // chosen, a tap on 2 records 0 and emits 2; another tap on 2 records 2 and emits nothing.
    connect(m_group, &QButtonGroup::idPressed, this, [this] {
        m_indexBeforeTouch = selectedSegmentIndex();
        update();
    });
    // Only a change of the chosen segment is news; a tap on the chosen one is not.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        update();
        if (id != m_indexBeforeTouch)
            emit valueChanged(id);
    });
    connect(m_group, &QButtonGroup::idToggled, this, [this] { update(); });
    connect(m_group, &QButtonGroup::idReleased, this, [this] { update(); });
    initialization();
    setItems(items);
}

QMXSegmentedControl::~QMXSegmentedControl() = default;

void QMXSegmentedControl::initialization() { m_tintColor = defaultTintColor(); }

void QMXSegmentedControl::setTintColor(const QColor &color)
{
    if (!color.isValid())
        return;
    m_tintColor = color;
    update();
}

void QMXSegmentedControl::setTintColor(const QColor &tint, const QColor &backgroundColor)
{
    if (!tint.isValid() || !backgroundColor.isValid())
        return;
    setTintColor(tint);
    m_backgroundColor = backgroundColor;
    update();
}

// Deleted buttons leave the group by themselves, so the new row starts with no segment chosen.
void QMXSegmentedControl::setItems(const QStringList &items)
{
    qDeleteAll(m_segments);
    m_segments.clear();
    for (int i = 0; i < items.size(); ++i) {
        auto *segment = new Segment(this);
        segment->setText(items.at(i));
        m_group->addButton(segment, i);
        ui::markStateKey(segment);
        // A child added to a parent that is already visible stays hidden until it is shown.
        segment->show();
        m_segments << segment;
    }
    layoutSegments();
    update();
}

QString QMXSegmentedControl::titleForSegmentAtIndex(int index) const
{
    const QAbstractButton *segment = m_segments.value(index);
    return segment ? segment->text() : QString();
}

int QMXSegmentedControl::selectedSegmentIndex() const
{
    return m_group->checkedButton() ? m_group->checkedId() : NoSegment;
}

// Checking from code toggles the button without clicking it, which is why valueChanged stays
// silent. With three segments, index 7 finds no button and takes the clearing branch.
void QMXSegmentedControl::setSelectedSegmentIndex(int index)
{
    if (QAbstractButton *segment = m_segments.value(index)) {
        segment->setChecked(true);
    } else if (QAbstractButton *checked = m_group->checkedButton()) {
        // An exclusive group keeps its checked button; none chosen needs the rule lifted briefly.
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
    update();
}

void QMXSegmentedControl::setTitleTextAttributes(const QColor &normal, const QColor &selected, int fontSize)
{
    m_normalTitleColor = normal;
    m_selectedTitleColor = selected;
    // QFont accepts only pixel sizes above zero.
    m_titleFontSize = qMax(1, fontSize);
    update();
}

void QMXSegmentedControl::setBorder(qreal width, qreal cornerRadius)
{
    m_borderWidth = qMax<qreal>(0, width);
    m_cornerRadius = qMax<qreal>(0, cornerRadius);
    update();
}

// The fallback is chosen at each call, so a default title colour follows later changes of the
// tint.
QColor QMXSegmentedControl::titleColor(bool selected) const
{
    if (selected)
        return m_selectedTitleColor.isValid() ? m_selectedTitleColor : ui::colors::white;
    return m_normalTitleColor.isValid() ? m_normalTitleColor : m_tintColor;
}

// Widths stay fractional so that the segments fill the control exactly: 320 over three puts
// segment 1 at 106.67 to 213.33.
QRectF QMXSegmentedControl::segmentRect(int index) const
{
    const int n = int(m_segments.size());
    if (n == 0)
        return QRectF();
    const qreal w = qreal(width()) / n;
    return QRectF(index * w, 0, w, height());
}

// Rounds outward, so segment 1 of that example takes touches from 106 to 214. Neighbours overlap
// slightly instead of leaving a dead gap.
void QMXSegmentedControl::layoutSegments()
{
    for (int i = 0; i < m_segments.size(); ++i)
        m_segments[i]->setGeometry(segmentRect(i).toAlignedRect().intersected(rect()));
}

void QMXSegmentedControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSegments();
}

void QMXSegmentedControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen draws half its width on each side of the path; the inset keeps the outer half inside
    // the widget.
    const qreal inset = m_borderWidth / 2;
    const QRectF outline = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath shape;
    shape.addRoundedRect(outline, m_cornerRadius, m_cornerRadius);
    painter.fillPath(shape, m_backgroundColor);

    painter.save();
    // Cuts the fills of the end segments to the rounded corners.
    painter.setClipPath(shape);
    QFont font = this->font();
    font.setPixelSize(m_titleFontSize);
    painter.setFont(font);
    for (int i = 0; i < m_segments.size(); ++i) {
        const QAbstractButton *segment = m_segments.at(i);
        const QRectF r = segmentRect(i);
        if (segment->isChecked())
            painter.fillRect(r, m_tintColor);
        else if (segment->isDown())
            painter.fillRect(r, QColor(m_tintColor.red(), m_tintColor.green(), m_tintColor.blue(), 40));
        painter.setPen(titleColor(segment->isChecked()));
        painter.drawText(r, Qt::AlignCenter, segment->text());
        if (i > 0) {
            painter.setPen(QPen(m_tintColor, 1));
            painter.drawLine(QPointF(r.left(), 0), QPointF(r.left(), height()));
        }
    }
    // The clip must go before the outline is drawn, or the outer half of its line would be cut
    // off.
    painter.restore();

    if (m_borderWidth > 0) {
        painter.setPen(QPen(m_tintColor, m_borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }
}
