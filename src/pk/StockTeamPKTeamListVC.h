#pragma once

// A team PK screen whose list is the user's teams under one header (section 0's header view,
// section 1 the team rows): the rows, the header, a tap on a team, and the pulls, which always
// ask (they override the one-request-at-a-time gate) for page 1 or the next page.
#include "pk/StockTeamPKListVC.h"
#include "pk/StockTeamPKRecords.h"

class StockTeamPKTeamCell;

class StockTeamPKTeamListVC : public StockTeamPKListVC {
    Q_OBJECT
public:
    using StockTeamPKListVC::StockTeamPKListVC;

    const QList<VsGameTeam> &tableData() const { return m_tableData; }
    bool bReqFinished() const { return m_bReqFinished; }

    int numberOfSections(ui::TableView *) override { return 2; }
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override;
    qreal heightForHeaderInSection(ui::TableView *, int section) override;
    QWidget *viewForHeaderInSection(ui::TableView *, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;

protected:
    // Asks for a page of teams (behind the gate).
    virtual void requestPage(qint64 page) = 0;
    // The header above the teams and its height.
    virtual QWidget *teamsHeader() const = 0;
    virtual int teamsHeaderHeight() const = 0;
    // A tap on the team of `row` (a valid row).
    virtual void teamTapped(int row) = 0;
    // A row made for the first time.
    virtual void cellMade(StockTeamPKTeamCell *) {}

    QList<VsGameTeam> m_tableData;
    bool m_bReqFinished = true;
};
