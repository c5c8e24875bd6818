/*
 * Shows one friend's index line above the table of friends. The first appearance creates the title
 * label and the chart and then fetches the rows; when they arrive, rowsChanged draws the friend at
 * m_theSame. A tap on another row moves m_theSame and goes through showFriendName too, while the
 * change button leads to the friend's watch list instead. A progress display opened for a line is
 * closed by the chart's report, or by showFriendName itself when there is nothing to request.
 */
#include "stock/FriendStockViewViewController.h"

#include "core/CommonUtil.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"

#include <QLabel>
#include <QPushButton>

namespace {

const QString kViewCellId = QStringLiteral("FriendStockViewCell");
constexpr int kFriendLineTitleTop = 66;

// The change button's picture: green for a fall, red otherwise.
QString rateButtonPicture(const FriendData &row)
{
    // A change of exactly 0 counts as not falling and takes the red picture.
    const double rate = row.msRate.toDouble();
    return rate < 0
        ? QStringLiteral("quotation_btn_rate_green@2x.png")
        : QStringLiteral("quotation_btn_rate_red@2x.png");
}

void showRateButton(QPushButton *button, const FriendData &row)
{
    button->setText(FriendStockIndexController::rateText(row));
    // This has to be tested before the picture is chosen: -100 is also below 0 and would otherwise
    // come out as a green fall. The stored picture name is cleared as well, because a reused
    // button may still hold one from another row.
    if (row.msRate.toDouble() <= FriendStockIndexController::kNoQuoteRate) {
        // No change to show ("----"): a neutral grey key, neither rising red nor falling green.
        button->setProperty("imageName", QString());
        button->setStyleSheet(QStringLiteral("QPushButton{color:white;border:none;border-radius:3px;background:%1;}")
                                  .arg(ui::colors::css(ui::colors::menuBackgroundGray)));
        return;
    }
    const QString picture = rateButtonPicture(row);
    button->setProperty("imageName", picture);
    if (platform::Bundle::hasImage(picture)) {
        button->setStyleSheet(QStringLiteral("QPushButton{color:white;border:none;border-image:url(\"%1\");}")
                                  .arg(platform::Bundle::imagePath(picture)));
        return;
    }
    // Without the bundle's picture: a rounded badge in the deeper red or green, which carry the
    // white figure (the light quote colours do not).
    const QColor fill = picture.contains(QLatin1String("green")) ? ui::colors::quoteDownStrong : ui::colors::quoteUpStrong;
    button->setStyleSheet(QStringLiteral("QPushButton{color:white;border:none;border-radius:3px;background:%1;}")
                              .arg(ui::colors::css(fill)));
}

} // namespace

FriendStockViewViewController::FriendStockViewViewController(QWidget *parent) : FriendStockIndexController(parent) {}

// QRect::bottom() is the last row inside the frame: 89 + 132 - 1 = 220, so the table starts at
// 226.
int FriendStockViewViewController::tableTop() const { return kLineFrame.bottom() + 6; }

void FriendStockViewViewController::viewDidAppear(bool animated)
{
    FriendStockIndexController::viewDidAppear(animated);
    // Here m_isShow guards the one-time creation of the label and the chart. The label must exist
    // before rows arrive, since showFriendName writes to it without a check.
    if (!m_isShow) {
        m_isShow = true;
        m_lbStockName = new QLabel(this);
        m_lbStockName->setObjectName(QStringLiteral("lbStockName"));
        m_lbStockName->setGeometry(10, kFriendLineTitleTop, 300, kLineFrame.top() - kFriendLineTitleTop);
        m_lbStockName->setTextFormat(Qt::PlainText);
        m_lbStockName->setFont(ui::systemFont(14));
        ui::setTextColor(m_lbStockName, ui::colors::gridValueText);
        m_lbStockName->show();
        // Created without a parent on purpose: the missing parent is what tells the block below
        // that the chart is not on the screen yet and that the first fetch is still due.
        m_lineView = new FriendStockShareTimeView(kLineFrame);
        m_lineView->setDelegate(this);
    }
    if (m_lineView && !m_lineView->parentWidget()) {
        // In Qt, setParent hides a widget and moves it to the new parent's origin, so the geometry
        // and show() have to follow it.
        m_lineView->setParent(this);
        m_lineView->setGeometry(kLineFrame);
        m_lineView->show();
        getNetWork();
    }
}

void FriendStockViewViewController::rowsChanged()
{
    showFriendName(m_theSame);
}

void FriendStockViewViewController::showFriendName(quint64 index)
{
    // The index must be the current choice and still exist: with m_theSame at 5 and a new reply of
    // 3 rows, nothing is drawn and the progress display just ends. The unsigned type also turns a
    // negative row into a huge number, which fails the same test.
    if (index != m_theSame || index >= quint64(m_rows.size())) {
        dismissProgress();
        return;
    }
    const FriendData &row = m_rows.at(qsizetype(index));
    m_lbStockName->setText(QStringLiteral("%1的指数").arg(row.name));
    // The index value goes out as text with six decimals, so 1012.5 is sent as "1012.500000" in
    // front of the codes; yesterday's value becomes the base of the line.
    if (m_lineView)
        m_lineView->drawFriendStockCharOnTask(QString::asprintf("%f", row.msIndex), row.fdms, row.msYesIndex);
    // A friend whose list is empty draws nothing and reports nothing.
    if (row.fdms.isEmpty())
        dismissProgress();
}

void FriendStockViewViewController::reqReCallFromShareTimeFinish(bool)
{
    dismissProgress();
}

void FriendStockViewViewController::rateButtonAction(int row)
{
    // The row comes from a property stored on the cell, which may be out of date if the list has
    // become shorter since the cell was filled.
    if (row < 0 || row >= m_rows.size())
        return;
    m_theSame = 0;
    jumpToFriendStockDetails(row);
}

ui::TableViewCell *FriendStockViewViewController::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                       const ui::IndexPath &indexPath)
{
    ui::TableViewCell *cell = tableView->dequeueReusableCell(kViewCellId);
    if (!cell) {
        cell = new ui::TableViewCell(kViewCellId);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::Gray);
        cell->setSelectedBackgroundColor(ui::colors::gridSelection);
        cell->setBackgroundColor(ui::colors::gridBackground);
        auto *name = new QLabel(cell->contentView());
        name->setGeometry(12, 0, 128, kRowHeight);
        name->setTextFormat(Qt::PlainText);
        name->setFont(ui::systemFont(16));
        ui::setTextColor(name, ui::colors::gridNameText);
        ui::setTag(name, 1);
        auto *index = new QLabel(cell->contentView());
        index->setGeometry(140, 0, 80, kRowHeight);
        index->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        index->setFont(ui::systemFont(15));
        ui::setTag(index, 2);
        auto *button = new QPushButton(cell->contentView());
        // Centred in the row: 7 points above and below leave 41 - 14 = 27 for the button. Its
        // right edge is 232 + 76 = 308.
        button->setGeometry(232, 7, 76, kRowHeight - 14);
        button->setFont(ui::systemFont(14, true));
        button->setFocusPolicy(Qt::NoFocus);
        ui::setTag(button, 3);
        connect(button, &QPushButton::clicked, this, [this, cell] {
            // The row the cell shows now (cells are reused).
            rateButtonAction(cell->property("row").toInt());
        });
        CommonUtil::setTableViewCellSeparatorLineDefaultWithCell(cell);
    }
    // Must be renewed on each fill, because the click handler connected when the cell was created
    // reads the row from here.
    cell->setProperty("row", indexPath.row);
    const FriendData &row = m_rows.at(indexPath.row);
    fillLabels(cell, row);
    showRateButton(static_cast<QPushButton *>(ui::viewWithTag(cell->contentView(), 3)), row);
    return cell;
}

void FriendStockViewViewController::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const quint64 row = quint64(indexPath.row);
    // Tapping the friend already chosen leaves before the progress display opens, so no second
    // request is sent for the same line.
    if (row == m_theSame)
        return;
    showProgressDefaultText();
    // Set before the call, as showFriendName turns away an index that differs from m_theSame.
    m_theSame = row;
    showFriendName(row);
}
