/*
 * Draws a short list of market movers in a table that feeds itself, and passes taps on to a
 * delegate. The rows are not copied into the table: it keeps a pointer to a list held elsewhere
 * and reads that list for the row count, the row heights and the cells. The tag given at
 * construction picks between two cell classes, a two-line stock row and a plate row made of
 * buttons. Taps on a stock row reach the delegate through row selection, while a plate row reports
 * through its buttons and plateButtonPressed.
 */
#include "stock/IndexAHotTableView.h"

#include "core/CommonUtil.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Each id must stay with one cell class, because cellForRowAtIndexPath casts whatever the reuse
// pool returns for an id to that class without checking.
const QString kHotRateCellId = QStringLiteral("IndexAHotRateCell");
const QString kHotPlateCellId = QStringLiteral("IndexAHotPlateCell");
constexpr QColor kHotPressedColor = ui::colors::f10RowSelection;

// A gainer or riser row: name over code on the left, price over change on the right.
class IndexAHotRateCell : public ui::TableViewCell {
public:
    IndexAHotRateCell() : ui::TableViewCell(kHotRateCellId)
    {
        setBackgroundColor(ui::colors::gridBackground);
        setSelectedBackgroundColor(kHotPressedColor);
        setSeparatorVisible(false);
        auto label = [this](int tag, double size, const QColor &color, Qt::Alignment align) {
            auto *l = new QLabel(contentView());
            ui::setTag(l, tag);
            l->setFont(ui::systemFont(size));
            ui::setTextColor(l, color);
            l->setAlignment(align | Qt::AlignVCenter);
            return l;
        };
        m_name = label(1, 14, ui::colors::gridNameText, Qt::AlignLeft);
        // This colour is only a start value; cellForRowAtIndexPath sets it again from the row's
        // change each time the cell is filled.
        m_change = label(2, 12, ui::colors::quoteFlat, Qt::AlignRight);
        m_price = label(3, 14, ui::colors::gridValueText, Qt::AlignRight);
        m_code = label(4, 11, ui::colors::gridCodeText, Qt::AlignLeft);
        m_line = new QWidget(contentView());
        ui::setTag(m_line, IndexAHotTableView::kLineTag);
        // Without this a plain child widget would not paint its palette's Window colour, and the
        // line would not show.
        m_line->setAutoFillBackground(true);
        QPalette p = m_line->palette();
        p.setColor(QPalette::Window, ui::colors::gridSeparator);
        m_line->setPalette(p);
    }
    void layoutSubviews() override
    {
        ui::TableViewCell::layoutSubviews();
        const int w = contentView()->width();
        const int h = height();
        const int half = h / 2;
        // With a width of 320 and a height of 40, half is 20: the upper labels take y 2 to 20, the
        // lower ones y 20 to 38, and the right-hand pair spans x 160 to 312.
        m_name->setGeometry(8, 2, w - 16 - 60, half - 2);
        m_code->setGeometry(8, half, w / 2, half - 2);
        m_price->setGeometry(w / 2, 2, w / 2 - 8, half - 2);
        m_change->setGeometry(w / 2, half, w / 2 - 8, half - 2);
        m_line->setGeometry(0, h - 1, w, 1);
    }
    QLabel *m_name, *m_change, *m_price, *m_code;
    QWidget *m_line;
};

// A plate row: the plate's name and change, and its leading stock, each a button.
class IndexAHotPlateCell : public ui::TableViewCell {
public:
    explicit IndexAHotPlateCell(IndexAHotTableView *table) : ui::TableViewCell(kHotPlateCellId)
    {
        setBackgroundColor(ui::colors::gridBackground);
        // The row itself shows no selection; the pressed colour comes from each button's own
        // style.
        setSelectionStyle(SelectionStyle::None);
        setSeparatorVisible(false);
        for (int i = 0; i < 3; ++i) {
            auto *b = new QPushButton(contentView());
            ui::setTag(b, i + 1);
            b->setFlat(true);
            b->setFont(ui::systemFont(i == 1 ? 13 : 14));
            b->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;text-align:%1;color:%2;}"
                                            "QPushButton:pressed{background:%3;}")
                                 .arg(i == 1 ? QStringLiteral("right") : QStringLiteral("left"),
                                      ui::colors::gridNameText.name(), kHotPressedColor.name(QColor::HexArgb)));
            // The row is looked up at the moment of the press, because a reused cell may show a
            // different row from the one it was made for. A negative row is dropped. Button
            // indexes 0 to 2 become tags 1 to 3.
            QObject::connect(b, &QPushButton::clicked, this, [this, table, i] {
                const ui::IndexPath path = table->indexPathForCell(this);
                if (path.row >= 0)
                    table->plateButtonPressed(path.row, i + 1);
            });
            m_buttons[i] = b;
        }
        m_line = new QWidget(contentView());
        ui::setTag(m_line, IndexAHotTableView::kLineTag);
        m_line->setAutoFillBackground(true);
        QPalette p = m_line->palette();
        p.setColor(QPalette::Window, ui::colors::gridSeparator);
        m_line->setPalette(p);
    }
    // Replaces the middle button's whole style sheet, so alignment and pressed colour have to be
    // repeated here. An unchanged colour returns early and spares Qt a new style pass when a cell
    // is refilled; m_changeColor starts invalid, so the first valid colour is applied.
    void setChangeColor(const QColor &color)
    {
        if (color == m_changeColor)
            return;
        m_changeColor = color;
        m_buttons[1]->setStyleSheet(
            QStringLiteral("QPushButton{border:none;background:transparent;text-align:right;color:%1;}"
                           "QPushButton:pressed{background:%2;}")
                .arg(color.name(), kHotPressedColor.name(QColor::HexArgb)));
    }
    void layoutSubviews() override
    {
        ui::TableViewCell::layoutSubviews();
        const int w = contentView()->width();
        const int h = height();
        // At a width of 320 the buttons cover x 0 to 120, 120 to 190 and 200 to 320; the 10 points
        // left out separate the right-aligned change from the leading stock.
        m_buttons[0]->setGeometry(0, 0, w * 3 / 8, h);
        m_buttons[1]->setGeometry(w * 3 / 8, 0, w / 4 - 10, h);
        m_buttons[2]->setGeometry(w * 5 / 8, 0, w * 3 / 8, h);
        m_line->setGeometry(0, h - 1, w, 1);
    }
    QPushButton *m_buttons[3];
    QWidget *m_line;
    QColor m_changeColor;
};

} // namespace

IndexAHotTableView::IndexAHotTableView(int tag, QWidget *parent) : ui::TableView(parent), m_tag(tag)
{
    ui::setTag(this, tag);
    setDataSource(this);
    setDelegate(this);
    setSeparatorStyle(SeparatorStyle::None);
    setBackgroundColor(ui::colors::gridBackground);
}

IndexAHotTableView::~IndexAHotTableView() = default;

QVariantMap IndexAHotTableView::plateParams(const StockMaxChangeAmt &row)
{
    return {{QStringLiteral("plateName"), row.jc},
            {QStringLiteral("plateId"), row.fdm},
            {QStringLiteral("plateType"), QStringLiteral("1")}};
}

QVariantMap IndexAHotTableView::leadingStockParams(const StockMaxChangeAmt &row)
{
    return {{QStringLiteral("stockName"), row.ljc},
            {QStringLiteral("fullcode"), row.lfdm},
            {QStringLiteral("dm"), CommonUtil::getDMFromFullcode(row.lfdm)}};
}

void IndexAHotTableView::plateButtonPressed(int row, int buttonTag)
{
    // The list can have changed since the cell was filled, so the row is checked against its
    // present size.
    if (!m_rows || row < 0 || row >= m_rows->size() || !m_hotDelegate)
        return;
    const StockMaxChangeAmt &plate = m_rows->at(row);
    if (buttonTag == 3)
        m_hotDelegate->indexAHotTableViewCellOnClick(leadingStockParams(plate), 0);
    else
        m_hotDelegate->indexAHotTableViewCellOnClick(plateParams(plate), 2);
}

int IndexAHotTableView::numberOfRowsInSection(ui::TableView *, int)
{
    return m_rows ? int(m_rows->size()) : 0;
}

ui::TableViewCell *IndexAHotTableView::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    const int count = numberOfRowsInSection(tableView, 0);
    const bool last = indexPath.row == count - 1;
    // The row is copied, and an index outside the list gives a default-constructed row instead of
    // a read past the end.
    const StockMaxChangeAmt row = (m_rows && indexPath.row >= 0 && indexPath.row < count) ? m_rows->at(indexPath.row)
                                                                                          : StockMaxChangeAmt();
    if (!isPlateTable()) {
        auto *cell = static_cast<IndexAHotRateCell *>(tableView->dequeueReusableCell(kHotRateCellId));
        if (!cell) {
            cell = new IndexAHotRateCell;
        }
        // The risers' figure arrives as text; one that does not parse becomes 0 and shows as
        // 0.00%.
        const float change = m_tag == kGainersTag ? row.rate : row.rate5m.toFloat();
        cell->m_name->setText(row.jc);
        cell->m_change->setText(QString::asprintf("%.2f%%", double(change)));
        ui::setTextColor(cell->m_change, CommonUtil::getRateColor(change));
        cell->m_price->setText(QString::asprintf("%.2f", double(row.zjcj)));
        cell->m_code->setText(row.dm.isEmpty() ? CommonUtil::getDMFromFullcode(row.fdm) : row.dm);
        // Set both ways on each fill, since a reused cell may have been the last row before.
        cell->m_line->setHidden(last);
        return cell;
    }
    auto *cell = static_cast<IndexAHotPlateCell *>(tableView->dequeueReusableCell(kHotPlateCellId));
    if (!cell) {
        cell = new IndexAHotPlateCell(this);
    }
    // The leading spaces stand in for a left margin, as the button fills its column from the edge.
    cell->m_buttons[0]->setText(QStringLiteral("  %1").arg(row.jc));
    cell->m_buttons[1]->setText(QString::asprintf("%.2f%%", double(row.rate)));
    cell->setChangeColor(CommonUtil::getRateColor(row.rate));
    cell->m_buttons[2]->setText(QStringLiteral("   %1").arg(row.ljc));
    cell->m_line->setHidden(last);
    return cell;
}

qreal IndexAHotTableView::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    if (!isPlateTable())
        return kStockRowHeight;
    // Three plates take 3 x 35 = 105 points and four take 4 x 31 = 124, so the height of each row
    // depends on the whole list's size.
    return numberOfRowsInSection(this, 0) == 3 ? kThreePlatesRowHeight : kPlateRowHeight;
}

void IndexAHotTableView::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // Deselected at once, so no row stays highlighted after the tap. Plate rows stop here.
    tableView->deselectRowAtIndexPath(indexPath, false);
    if (!isPlateTable() && m_hotDelegate)
        m_hotDelegate->indexAHotTableView(this, indexPath);
}
