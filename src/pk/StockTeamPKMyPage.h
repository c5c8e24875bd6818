#pragma once

// The user's own page in the team PK: his profile in the game (avatar, name and level, wins,
// losses, average gain, points, rank or "未上榜") and his teams page by page. A team opens its record
// of games; its edit key renames it through the name panel ("你与 %@ 的队伍", the current name as
// starting text). The friends' ranking is a key away.
//
// The reply's "list", "user" and "rank" are each taken as they come. One list or rename request at
// a time; the pulls always go. A rename reply renames the team it was sent for, found by its id, so
// a pull that reloaded the list in between cannot rename another row.
#include "pk/StockTeamPKListVC.h"

#include <QPointer>

#include <optional>

class QLabel;
class QMXHeadView;
class StockTeamPKInputView;
class StockTeamPKTeamCell;

class StockTeamPKMyPage : public StockTeamPKListVC {
    Q_OBJECT
public:
    static constexpr int HeaderHeight = 132;

    explicit StockTeamPKMyPage(QWidget *parent = nullptr);
    ~StockTeamPKMyPage() override;

    void viewDidLoad() override;

    void requestUserInfo(qint64 page);
    void requestUserInfoFinished(const QVariant &reply);
    void requestUserInfoFailed();
    void editButtonClicked(StockTeamPKTeamCell *cell);
    void confirmButtonPressed(const QString &name);
    void openTeam(int row);
    // The rank label's text: "第n名" from 1 up, else "未上榜".
    static QString rankText(qint64 rank);

    const QList<VsGameTeam> &tableData() const { return m_tableData; }
    bool bReqFinished() const { return m_bReqFinished; }
    qint64 rank() const { return m_rank; }
    QWidget *headerView() const { return m_headerView; }
    StockTeamPKInputView *createInputView() const;

    int numberOfSections(ui::TableView *) override { return 2; }
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override;
    qreal heightForHeaderInSection(ui::TableView *, int section) override;
    QWidget *viewForHeaderInSection(ui::TableView *, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;

private:
    void buildHeader();
    void showUser(const VsGameUser &user);

    QList<VsGameTeam> m_tableData;
    bool m_bReqFinished = true;
    qint64 m_rank = 0;
    QString m_selectTeamId;
    QString m_selectTeamName;
    QPointer<StockTeamPKInputView> m_createInputView;
    QWidget *m_headerView = nullptr;
    QMXHeadView *m_avatar = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_badge = nullptr;
    QLabel *m_win = nullptr;
    QLabel *m_lost = nullptr;
    QLabel *m_rate = nullptr;
    QLabel *m_points = nullptr;
    QLabel *m_rankLabel = nullptr;
};
