/*
 * Shows the friends' indexes as a plain table below the title bar. An appearance asks the base
 * class to fetch the rows again; when they arrive, rowsChanged ends the progress display and the
 * table takes its cells from m_rows. A cell is laid out once, with three labels found again by
 * their tags, and refilled whenever it is reused: the base class fills tags 1 and 2, this class
 * the change under tag 3.
 */
#include "stock/FriendStockListViewController.h"

#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"

#include <QLabel>

namespace {

const QString kListCellId = QStringLiteral("FriendStockListCell");

ui::TableViewCell *newListCell()
{
    auto *cell = new ui::TableViewCell(kListCellId);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::Gray);
    cell->setSelectedBackgroundColor(ui::colors::gridSelection);
    cell->setBackgroundColor(ui::colors::gridBackground);
    // The tags tie this layout to fillLabels (1 and 2) and cellForRowAtIndexPath (3), so they must
    // change together. The last column ends at 225 + 83 = 308, which leaves 12 points free on a
    // 320-point width, the same margin the name has on the left.
    const struct {
        int tag;
        QRect frame;
        Qt::Alignment align;
    } labels[] = {{1, QRect(12, 0, 128, FriendStockIndexController::kRowHeight), Qt::AlignLeft | Qt::AlignVCenter},
                  {2, QRect(140, 0, 80, FriendStockIndexController::kRowHeight), Qt::AlignRight | Qt::AlignVCenter},
                  {3, QRect(225, 0, 83, FriendStockIndexController::kRowHeight), Qt::AlignRight | Qt::AlignVCenter}};
    for (const auto &l : labels) {
        auto *label = new QLabel(cell->contentView());
        label->setGeometry(l.frame);
        label->setAlignment(l.align);
        label->setTextFormat(Qt::PlainText);
        label->setFont(ui::systemFont(l.tag == 1 ? 16 : 15));
        ui::setTextColor(label, ui::colors::gridNameText);
        ui::setTag(label, l.tag);
    }
    return cell;
}

} // namespace

FriendStockListViewController::FriendStockListViewController(QWidget *parent) : FriendStockIndexController(parent) {}

int FriendStockListViewController::tableTop() const { return ui::metrics::titleBarHeight; }

void FriendStockListViewController::viewDidAppear(bool animated)
{
    FriendStockIndexController::viewDidAppear(animated);
    m_isShow = true;
    getNetWork();
}

void FriendStockListViewController::rowsChanged()
{
    dismissProgress();
}

ui::TableViewCell *FriendStockListViewController::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                       const ui::IndexPath &indexPath)
{
    ui::TableViewCell *cell = tableView->dequeueReusableCell(kListCellId);
    if (!cell)
        cell = newListCell();
    const FriendData &row = m_rows.at(indexPath.row);
    fillLabels(cell, row);
    auto *rate = static_cast<QLabel *>(ui::viewWithTag(cell->contentView(), 3));
    // Text and colour are both set every time, because a reused cell still carries those of the
    // row it showed before.
    rate->setText(rateText(row));
    ui::setTextColor(rate, rateColor(row));
    return cell;
}

void FriendStockListViewController::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    jumpToFriendStockDetails(indexPath.row);
}
