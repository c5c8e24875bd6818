#pragma once

// The user's own page in the team PK: his profile in the game (avatar, name and level, wins,
// losses, average gain, points, rank or "未上榜") and his teams page by page. A team opens its record
// of games; its edit key renames it through the name panel ("你与 %@ 的队伍", the current name as
// starting text). The friends' ranking is a key away.
//
// The reply's "list", "user" and "rank" are each taken as they come. One list or rename request at
// a time; the pulls always go. A rename reply renames the team it was sent for, found by its id, so
// a pull that reloaded the list in between cannot rename another row.
#include "pk/StockTeamPKTeamListVC.h"

#include <QPointer>

#include <optional>

class QLabel;
class QMXHeadView;
class StockTeamPKInputView;
class StockTeamPKTeamCell;

class StockTeamPKMyPage : public StockTeamPKTeamListVC {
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

    qint64 rank() const { return m_rank; }
    QWidget *headerView() const { return m_headerView; }
    StockTeamPKInputView *createInputView() const;

protected:
    void requestPage(qint64 page) override { requestUserInfo(page); }
    QWidget *teamsHeader() const override { return m_headerView; }
    int teamsHeaderHeight() const override { return HeaderHeight; }
    void teamTapped(int row) override { openTeam(row); }
    void cellMade(StockTeamPKTeamCell *cell) override;

private:
    void buildHeader();
    void showUser(const VsGameUser &user);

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
