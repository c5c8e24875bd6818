/*
 * Feeds a table with one header and the team rows below it, and turns pulls into page requests.
 * Subclasses supply the header, the request and the reaction to a tap, and fill m_tableData, which
 * the rows are read from.
 */
#include "pk/StockTeamPKTeamListVC.h"

#include "pk/StockTeamPKTeamCell.h"

int StockTeamPKTeamListVC::numberOfRowsInSection(ui::TableView *, int section)
{
    return section == 1 ? int(m_tableData.size()) : 0;
}

ui::TableViewCell *StockTeamPKTeamListVC::cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<StockTeamPKTeamCell *>(table->dequeueReusableCell(StockTeamPKTeamCell::Identifier));
    if (!cell) {
        cell = new StockTeamPKTeamCell;
        // Runs once for a new cell and not on reuse, before setTeam, so team() is still empty
        // here. Suited to lasting setup such as setEditable.
        cellMade(cell);
    }
    cell->setTeam(m_tableData.at(indexPath.row));
    return cell;
}

qreal StockTeamPKTeamListVC::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return StockTeamPKTeamCell::Height;
}

qreal StockTeamPKTeamListVC::heightForHeaderInSection(ui::TableView *, int section)
{
    return section == 0 ? teamsHeaderHeight() : 0;
}

QWidget *StockTeamPKTeamListVC::viewForHeaderInSection(ui::TableView *, int section)
{
    return section == 0 ? teamsHeader() : nullptr;
}

void StockTeamPKTeamListVC::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    // With three teams, rows 0 to 2 pass; teamTapped may therefore index without checking.
    if (indexPath.section == 1 && indexPath.row >= 0 && indexPath.row < m_tableData.size())
        teamTapped(indexPath.row);
}

void StockTeamPKTeamListVC::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    const qint64 page = beginPull(true);
    // Reopens the gate after beginPull has chosen the page; otherwise a pull made while a request
    // is running could be dropped by requestPage.
    m_bReqFinished = true;
    requestPage(page);
}

void StockTeamPKTeamListVC::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    const qint64 page = beginPull(false);
    m_bReqFinished = true;
    requestPage(page);
}
