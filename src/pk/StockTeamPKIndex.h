#pragma once

// The team PK's home: the user's standing on top, then one of three lists of rooms chosen by a tab
// bar (the user's own games, all games under way, the followed games). From a room the user accepts
// with a stock (through the stock choice overlay), reminds a teammate who has not accepted, or opens
// the room. Keys lead to the team ranking, to starting a game, to the user's own page and to the
// rules.
//
// One request at a time (standing, list, accept, remind; the rules apart); the tab keys are off
// while a list request runs. The user's games page by the creation time of the last room shown, the
// other two by page number. The reminders sent are counted on the phone per room. Accepting and
// reminding act on the room whose key was tapped, found again by its id when the reply comes, so a
// list reply in between cannot move the answer onto another row. Another team PK screen that
// changed something sets "bNeedRefresh", and the current tab loads again when this screen shows.
#include "pk/StockTeamPKListVC.h"
#include "pk/StockTeamPKIndexCell.h"
#include "pk/StockTeamPKRecords.h"


#include <QPointer>

#include <optional>

class QLabel;
class QPushButton;
class QMXActivityIndicator;
class QMXHeadView;
class StockTeamPKSelectView;

class StockTeamPKIndex : public StockTeamPKListVC {
    Q_OBJECT
public:
    static inline const QString NewestCursor = QStringLiteral("99999999999999");
    static constexpr int StandingHeight = 92;
    static constexpr int TabBarHeight = 38;
    static constexpr int BottomBarHeight = 48;

    explicit StockTeamPKIndex(QWidget *parent = nullptr);
    ~StockTeamPKIndex() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // ---- the standing and the lists ----
    void requestUserInfo();
    void myMatchButtonClicked();
    void allPlayingButtonClicked();
    void focusButtonClicked();
    // The list reply of the current tab (also when it failed: "success" not true).
    void listFinished(const QVariant &reply);
    void listFailed();

    // ---- rooms ----
    void openRoom(int row);
    void joinTeamPKButtonClicked(StockTeamPKIndexCell *cell);
    void remindButtonClicked(StockTeamPKIndexCell *cell);
    // The overlay's start with the chosen stock (both may be empty).
    void startButtonResult(const QString &fdm, const QString &jc);

    // ---- the rules ----
    void rightButtonClicked();
    void showPlacard(const QString &title, const QString &text);
    void placardOKAction();

    // ---- state ----
    int tagFlag() const { return m_tagFlag; }
    bool bReqFinished() const { return m_bReqFinished; }
    const QList<VsGameRoom> &tableData() const { return m_tableData; }
    const std::optional<VsGameUser> &standing() const { return m_user; }
    StockTeamPKSelectView *topView() const { return m_topView; }
    QWidget *headerView() const { return m_headerView; }
    QWidget *selectView() const { return m_selectView; }
    QPushButton *tabButton(int tab) const;
    QWidget *tipView() const { return m_tipView; }
    QWidget *placardView() const { return m_placardView; }
    QLabel *placardTitle() const { return m_lbPTitle; }
    QLabel *placardText() const { return m_tvPInfo; }
    QMXActivityIndicator *indicatorView() const { return m_indicatorView; }
    QPushButton *rightButton() const { return m_rightBtn; }
    StockTeamPKIndexCell *cellOfRoom(const QString &roomId) const;

    // ---- table ----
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
    void buildTabBar();
    void buildBottomBar();
    void buildPlacard();
    void showStanding();
    // Sends the list request of the current tab with the cursor (tab 1) or page (tabs 2 and 3).
    void requestList(const QString &cursorOrPage);
    void setTabsEnabled(bool enabled, int selected);
    int rowOfRoom(const QString &roomId) const;
    void sendJoin(const QString &fdm);
    void joinFinished(const QVariant &reply);
    void joinFailed();

    QList<VsGameRoom> m_tableData;
    std::optional<VsGameUser> m_user;
    int m_tagFlag = 1;
    bool m_bReqFinished = true;
    // The rooms whose accept and remind keys were tapped last.
    QString m_joinRoomId;
    QString m_remindRoomId;

    StockTeamPKSelectView *m_topView = nullptr;
    QWidget *m_headerView = nullptr;
    QMXHeadView *m_avatar = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_win = nullptr;
    QLabel *m_lost = nullptr;
    QLabel *m_rate = nullptr;
    QLabel *m_points = nullptr;
    QLabel *m_level = nullptr;
    QWidget *m_selectView = nullptr;
    QPushButton *m_matchBtn = nullptr;
    QPushButton *m_placeBtn = nullptr;
    QPushButton *m_focusBtn = nullptr;
    QPushButton *m_rightBtn = nullptr;
    QWidget *m_tipView = nullptr;
    QWidget *m_placardView = nullptr;
    QLabel *m_lbPTitle = nullptr;
    QLabel *m_tvPInfo = nullptr;
    QMXActivityIndicator *m_indicatorView = nullptr;
};
