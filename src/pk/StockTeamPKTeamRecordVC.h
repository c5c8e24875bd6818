#pragma once

// One team's record of games: the rooms of the two players given under "StockTeamPKDict" ("uid1",
// "uid2", "teamName", read and dropped at load; nothing is asked without both ids), page by page
// by the footer counter, one request at a time (a pull stopped by that still moves the counter).
// A row shows both teams with their sums, the state, every player with his stock and gain and,
// for an ended game, the winner's mark or the draw mark; a tap opens the room or says why not.
#include "pk/StockTeamPKListVC.h"

class QLabel;

class StockTeamPKTeamRecordVC : public StockTeamPKListVC {
    Q_OBJECT
public:
    explicit StockTeamPKTeamRecordVC(QWidget *parent = nullptr);
    ~StockTeamPKTeamRecordVC() override;

    void viewDidLoad() override;

    void requestTeamRecord(qint64 page);
    void requestListFinished(const QVariant &reply);
    void requestListFailed();

    QString uid1() const { return m_uid1; }
    QString uid2() const { return m_uid2; }
    const QList<VsGameRoom> &tableData() const { return m_tableData; }
    bool bReqFinished() const { return m_bReqFinished; }
    QLabel *titleLabel() const { return m_titleBar.caption; }
    QLabel *tipLabel() const { return m_tipLabel; }

    int numberOfSections(ui::TableView *) override { return 1; }
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_tableData.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;

private:
    bool hasTeam() const { return !m_uid1.isEmpty() && !m_uid2.isEmpty(); }

    QString m_uid1;
    QString m_uid2;
    QList<VsGameRoom> m_tableData;
    bool m_bReqFinished = true;
    QLabel *m_tipLabel = nullptr;
};
