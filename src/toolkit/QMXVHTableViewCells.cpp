#include "toolkit/QMXVHTableViewCells.h"

#include "core/CommonUtil.h"
#include "toolkit/QMXVHTableView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QTimer>

namespace {

const QColor kLaidOutColor(230, 230, 230);
const QColor kCodeColor(150, 150, 150);
const QColor kSeparatorColor(48, 48, 48);
const QColor kSelectedColor(45, 92, 114, int(0.9 * 255));

} // namespace

QMXVHTableViewLeftCell QMXVHTableViewLeftCell::fromRow(const QMXVHTableViewRow &row)
{
    QMXVHTableViewLeftCell cell;
    cell.name = {row.jc, Qt::white};
    cell.code = {CommonUtil::getDMFromFullcode(row.fdm), kCodeColor};
    return cell;
}

QMXVHTableViewRightCell QMXVHTableViewRightCell::fromRow(const QMXVHTableViewRow &row, int decimals)
{
    const int places = decimals == -1 ? CommonUtil::quotationKeepDecimalPlacesWithFullcode(row.fdm) : decimals;
    const QColor rateColor = CommonUtil::getRateColor(row.rate);
    QMXVHTableViewRightCell cell;
    auto &l = cell.labels;
    l[0] = {CommonUtil::keeepDecimalPlaces(places, row.zjcj), rateColor};
    l[1] = {QString::asprintf("%.2f", double(row.rate)), rateColor};
    l[2] = {CommonUtil::formatNumberForString(row.rate5m), CommonUtil::getRateColorForString(row.rate5m)};
    l[3] = {CommonUtil::keeepDecimalPlaces(places, row.amt.toDouble()), rateColor};
    const bool hasRatio = !row.peratio.isEmpty() && row.peratio.toDouble() > 0;
    l[4] = {hasRatio ? CommonUtil::formatNumberForString(row.peratio) : QStringLiteral("---"), kLaidOutColor};
    l[5] = {CommonUtil::formatNumberForString(row.turn), kLaidOutColor};
    l[6] = {CommonUtil::formatVolume(row.cjsl), kLaidOutColor};
    l[7] = {QMXVHTableView::formatDateForLong(row.market), kLaidOutColor};
    l[8] = {CommonUtil::formatNumberForString(row.amp), kLaidOutColor};
    return cell;
}

QMXVHTableViewColumn::QMXVHTableViewColumn(Kind kind, QMXVHTableView *grid, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_grid(grid)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void QMXVHTableViewColumn::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QRect dirty = event->rect();
    p.fillRect(dirty, Qt::black);
    const int h = QMXVHTableView::kRowHeight;
    const int rows = m_grid->rowCount();
    const int first = qMax(0, dirty.top() / h);
    const int last = qMin(rows - 1, dirty.bottom() / h);
    QFont big = font();
    big.setPixelSize(15);
    QFont small = font();
    small.setPixelSize(11);
    for (int row = first; row <= last; ++row) {
        const QRect rowRect(0, row * h, width(), h);
        if (row == m_highlighted)
            p.fillRect(rowRect, kSelectedColor);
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
            if (tint > 0) {
                QColor c = QMXVHTableView::tintColor();
                c.setAlphaF(float(tint));
                p.fillRect(rowRect, c);
            }
            const QMXVHTableViewRightCell cell = m_grid->rightCell(row);
            p.setFont(big);
            const int colWidth = QMXVHTableView::kValuesWidth / QMXVHTableViewRightCell::kColumns;
            for (int c = 0; c < QMXVHTableViewRightCell::kColumns; ++c) {
                const auto &label = cell.labels[size_t(c)];
                p.setPen(label.color);
                p.drawText(QRect(c * colWidth, row * h, colWidth - 10, h), Qt::AlignRight | Qt::AlignVCenter,
                           label.text);
            }
        }
        p.fillRect(QRect(0, row * h + h - 1, width(), 1), kSeparatorColor);
    }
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
    if (m_highlighted >= 0 && (event->position().toPoint() - m_pressPos).manhattanLength() > 10) {
        m_highlighted = -1; // a drag, not a tap
        update();
    }
}

void QMXVHTableViewColumn::mouseReleaseEvent(QMouseEvent *event)
{
    const int row = m_pressPos.y() / QMXVHTableView::kRowHeight;
    const bool tap = (event->position().toPoint() - m_pressPos).manhattanLength() <= 10;
    // The selection fades out shortly after the tap, as a deselected row does.
    if (m_highlighted >= 0)
        QTimer::singleShot(150, this, [this] {
            m_highlighted = -1;
            update();
        });
    if (tap && row >= 0 && row < m_grid->rowCount())
        m_grid->rowTapped(row);
}
