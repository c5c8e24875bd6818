/*
 * Paints the rows of one grid column widget, either names with codes or the nine figures, and
 * turns mouse presses into row taps. Text, colours and tint strength are asked from the grid at
 * paint time; the widget itself keeps just the press position and the highlighted row. A press
 * highlights, a longer move cancels, and a release near the press goes to the grid's rowTapped.
 */
#include "toolkit/QMXVHTableViewCells.h"

#include "platform/Palette.h"
#include "toolkit/QMXVHTableView.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QTimer>

QMXVHTableViewColumn::QMXVHTableViewColumn(Kind kind, QMXVHTableView *grid, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_grid(grid)
{
    // Qt no longer clears the background, so paintEvent must fill the whole dirty area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void QMXVHTableViewColumn::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QRect dirty = event->rect();
    p.fillRect(dirty, ui::colors::gridBackground);
    const int h = QMXVHTableView::kRowHeight;
    const int rows = m_grid->rowCount();
    // Only rows touching the dirty area are drawn: y 120 to 219 gives rows 2 to 4. With no rows
    // the last index is -1 and the loop is skipped.
    const int first = qMax(0, dirty.top() / h);
    const int last = qMin(rows - 1, dirty.bottom() / h);
    const QFont big = valueFont();
    QFont small = font();
    small.setPixelSize(11);
    for (int row = first; row <= last; ++row) {
        const QRect rowRect(0, row * h, width(), h);
        if (row == m_highlighted)
            p.fillRect(rowRect, ui::colors::gridSelection);
        if (m_kind == Names) {
            const QMXVHTableViewLeftCell cell = m_grid->leftCell(row);
            p.setFont(big);
            p.setPen(cell.name.color);
            p.drawText(QRect(6, row * h + 6, width() - 8, 22), Qt::AlignLeft | Qt::AlignVCenter,
                       p.fontMetrics().elidedText(cell.name.text, Qt::ElideRight, width() - 8));
            p.setFont(small);
            p.setPen(cell.code.color);
            p.drawText(QRect(6, row * h + 28, width() - 8, 16), Qt::AlignLeft | Qt::AlignVCenter, cell.code.text);
        } else {
            const qreal tint = m_grid->rowTintStrength(row);
            const QMXVHTableViewRightCell cell = m_grid->rightCell(row);
            if (tint > 0) {
                QColor tintColor = QMXVHTableView::tintColor();
                tintColor.setAlphaF(float(tint));
                p.fillRect(rowRect, tintColor);
                // All boxes are cleared before any figure is drawn, so that a wide box cannot wipe
                // out its neighbour's text.
                for (int c = 0; c < QMXVHTableViewRightCell::kColumns; ++c)
                    p.fillRect(figureBox(row, c, cell.labels[size_t(c)].text, big), ui::colors::gridBackground);
            }
            p.setFont(big);
            for (int c = 0; c < QMXVHTableViewRightCell::kColumns; ++c) {
                const auto &label = cell.labels[size_t(c)];
                p.setPen(label.color);
                p.drawText(labelRect(row, c), Qt::AlignRight | Qt::AlignVCenter, label.text);
            }
        }
        p.fillRect(QRect(0, row * h + h - 1, width(), 1), ui::colors::gridSeparator);
    }
}

QFont QMXVHTableViewColumn::valueFont() const
{
    QFont big = font();
    big.setPixelSize(15);
    return big;
}

QRect QMXVHTableViewColumn::labelRect(int row, int column)
{
    const int h = QMXVHTableView::kRowHeight;
    // Row 2, column 3 gives x 240, y 100, width 103 and height 50.
    return QRect(QMXVHTableView::columnX(column), row * h, QMXVHTableView::columnWidth(column) - 10, h);
}

QRect QMXVHTableViewColumn::figureBox(int row, int column, const QString &text, const QFont &font)
{
    // Without this, the padding would cut an empty box into the tint.
    if (text.isEmpty())
        return {};
    // Uses the alignment and font of the drawn text, so the box sits exactly around it.
    const QRect ink = QFontMetrics(font).boundingRect(labelRect(row, column), Qt::AlignRight | Qt::AlignVCenter, text);
    return ink.adjusted(-FigurePadding, -FigurePadding, FigurePadding, FigurePadding);
}

QRect QMXVHTableViewColumn::figureRect(int row, int column) const
{
    if (m_kind != Values || row < 0 || row >= m_grid->rowCount() || column < 0 ||
        column >= QMXVHTableViewRightCell::kColumns)
        return {};
    return figureBox(row, column, m_grid->rightCell(row).labels[size_t(column)].text, valueFont());
}

void QMXVHTableViewColumn::mousePressEvent(QMouseEvent *event)
{
    m_pressPos = event->position().toPoint();
    const int row = m_pressPos.y() / QMXVHTableView::kRowHeight;
    m_highlighted = (m_grid->itemCanClick() && row < m_grid->rowCount()) ? row : -1;
    update();
}

void QMXVHTableViewColumn::mouseMoveEvent(QMouseEvent *event)
{
    // The distance adds both axes: 6 across and 5 down make 11 and cancel the highlight.
    if (m_highlighted >= 0 && (event->position().toPoint() - m_pressPos).manhattanLength() > 10) {
        m_highlighted = -1; // a drag, not a tap
        update();
    }
}

void QMXVHTableViewColumn::mouseReleaseEvent(QMouseEvent *event)
{
    // The row comes from the press, so a small drift over a row border still selects the row first
    // touched.
    const int row = m_pressPos.y() / QMXVHTableView::kRowHeight;
    const bool tap = (event->position().toPoint() - m_pressPos).manhattanLength() <= 10;
    // The selection fades out shortly after the tap, as a deselected row does.
    if (m_highlighted >= 0)
        QTimer::singleShot(150, this, [this] {
            m_highlighted = -1;
            update();
        });
    // A press below the last row is ignored here; whether taps are allowed is checked in
    // rowTapped.
    if (tap && row >= 0 && row < m_grid->rowCount())
        m_grid->rowTapped(row);
}
