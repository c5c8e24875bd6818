/*
 * Feeds quote records to a table grid and turns each record into coloured text cells. New or
 * re-sorted rows change m_store first and the grid is notified afterwards; the grid then gets its
 * cells through leftCell() and rightCell(), which look the record up by row and format it with the
 * static helpers. The pinned second line takes another path: its cell is built at once and pushed
 * to the grid without touching the store. Without a grid, updates reach only the store.
 */
#include "market/GridRows.h"

#include "core/CommonUtil.h"
#include "market/FriendData.h"
#include "platform/Palette.h"
#include "toolkit/QMXVHTableView.h"

QuoteGridRows::QuoteGridRows(QMXVHTableView *grid)
{
    setGrid(grid);
}

QuoteGridRows::~QuoteGridRows()
{
    if (m_grid && m_grid->dataSource() == this)
        m_grid->setDataSource(nullptr);
}

void QuoteGridRows::setGrid(QMXVHTableView *grid)
{
    // The old grid is released only if it still points here, so a data source that someone else
    // installed meanwhile stays in place. m_grid is a QPointer, so a grid already destroyed reads
    // as null.
    if (m_grid && m_grid->dataSource() == this)
        m_grid->setDataSource(nullptr);
    m_grid = grid;
    if (m_grid)
        m_grid->setDataSource(this);
}

void QuoteGridRows::setAllShowData(const QList<StockMaxChangeAmt> &rows)
{
    if (rows.isEmpty())
        return;
    // The store has to remember the shown rows before they are removed; afterwards there would be
    // nothing left to compare the new rows with.
    m_store.putDataWithStockMaxChangeAmt();
    m_store.removeAllObjects();
    m_store.addObjectsFromArray(rows);
    if (m_grid)
        m_grid->rowsDidChange(rows.size());
}

bool QuoteGridRows::sortUsingSelector(int sortCode)
{
    if (!m_store.sortUsingSelector(sortCode))
        return false;
    if (m_grid)
        m_grid->VHTableViewReloadData();
    return true;
}

void QuoteGridRows::cellNotChangeBackgroundColor()
{
    m_store.arrayAndDictionaryRemoveAllObjects();
    if (m_grid)
        m_grid->cellNotChangeBackgroundColor();
}

void QuoteGridRows::secondLineShowData(const StockMaxChangeAmt &row)
{
    if (m_grid)
        m_grid->secondLineShowData(row.jc, secondLineCellOf(row));
}

void QuoteGridRows::secondLineShowDataForFriendData(const FriendData *friendData)
{
    secondLineShowData(StockMaxChangeAmt::createForFriendData(friendData));
}

QMXVHTableViewLeftCell QuoteGridRows::leftCell(int row) const
{
    return leftCellOf(m_store.objectAtIndex(row));
}

QMXVHTableViewRightCell QuoteGridRows::rightCell(int row, int decimals) const
{
    return rightCellOf(m_store.objectAtIndex(row), decimals);
}

bool QuoteGridRows::valueIsChangeForIndex(qint64 row) const
{
    return m_store.valueIsChangeWithStockMaxChangeAmtForIndex(row);
}

QMXVHTableViewLeftCell QuoteGridRows::leftCellOf(const StockMaxChangeAmt &row)
{
    QMXVHTableViewLeftCell cell;
    cell.name = {row.jc, ui::colors::gridNameText};
    cell.code = {CommonUtil::getDMFromFullcode(row.fdm), ui::colors::gridCodeText};
    return cell;
}

QMXVHTableViewRightCell QuoteGridRows::rightCellOf(const StockMaxChangeAmt &row, int decimals)
{
    // -1 asks for the number of places that goes with the row's own fdm; another value is used as
    // given. It affects only the price and the amt column, since the rate has two places in either
    // case.
    const int places = decimals == -1 ? CommonUtil::quotationKeepDecimalPlacesWithFullcode(row.fdm) : decimals;
    const QColor rateColor = CommonUtil::getRateColor(row.rate);
    QMXVHTableViewRightCell cell;
    auto &l = cell.labels;
    l[0] = {CommonUtil::keeepDecimalPlaces(places, row.zjcj), rateColor};
    l[1] = {QString::asprintf("%.2f", double(row.rate)), rateColor};
    l[2] = {CommonUtil::formatNumberForString(row.rate5m), CommonUtil::getRateColorForString(row.rate5m)};
    l[3] = {CommonUtil::keeepDecimalPlaces(places, row.amt.toDouble()), rateColor};
    const bool hasRatio = !row.peratio.isEmpty() && row.peratio.toDouble() > 0;
    l[4] = {hasRatio ? CommonUtil::formatNumberForString(row.peratio) : QStringLiteral("---"), ui::colors::gridValueText};
    l[5] = {CommonUtil::formatNumberForString(row.turn), ui::colors::gridValueText};
    l[6] = {CommonUtil::formatVolume(row.cjsl), ui::colors::gridValueText};
    l[7] = {QMXVHTableView::formatDateForLong(row.market), ui::colors::gridValueText};
    l[8] = {CommonUtil::formatNumberForString(row.ampText()), ui::colors::gridValueText};
    return cell;
}

QMXVHTableViewRightCell QuoteGridRows::secondLineCellOf(const StockMaxChangeAmt &row)
{
    const QColor rateColor = CommonUtil::getRateColor(row.rate);
    const QColor plain = ui::colors::gridValueText;
    // Missing text stays blank here, whereas rightCellOf() passes it to the formatter as it is.
    const auto number = [](const QString &text) {
        return text.isEmpty() ? QString() : CommonUtil::formatNumberForString(text);
    };
    QMXVHTableViewRightCell cell;
    auto &l = cell.labels;
    // A change of -100 % is the servers' "no quote" (a friend without watch-list stocks).
    const bool noQuote = double(row.rate) <= NoQuoteRate;
    // At a rate of -100 the value and the change both read "----" in the plain colour; at -99.5
    // they print as numbers in the rate's colour.
    l[0] = {noQuote ? NoQuoteText : QString::asprintf("%.2f", double(row.zjcj)), noQuote ? plain : rateColor};
    l[1] = {noQuote ? NoQuoteText : QString::asprintf("%.2f", double(row.rate)), noQuote ? plain : rateColor};
    l[2] = {number(row.rate5m), CommonUtil::getRateColorForString(row.rate5m)};
    l[3] = {number(row.amt), rateColor};
    const bool hasRatio = !row.peratio.isEmpty() && row.peratio.toDouble() > 0;
    l[4] = {hasRatio ? number(row.peratio) : QString(), plain};
    l[5] = {number(row.turn), plain};
    // A number below 1 counts as missing, so a cjsl of 0 leaves its place empty.
    l[6] = {row.cjsl >= 1 ? CommonUtil::formatVolume(row.cjsl) : QString(), plain};
    l[7] = {row.market >= 1 ? QMXVHTableView::formatDateForLong(row.market) : QString(), plain};
    l[8] = {number(row.ampText()), plain};
    return cell;
}
