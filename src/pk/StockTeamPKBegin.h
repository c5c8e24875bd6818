#pragma once

// Starting a team PK game: a random room, or a room with the teammate of one of the user's teams
// (a tap on the team), each with a stock chosen on the stock choice overlay. The screen also leads
// to forming a new team and invites friends through WeChat.
//
// The teams page by the list's footer counter, one request at a time. After a room was entered
// the screen cannot be left by hand (back key and swipe-back off) and goes back by itself 2 s
// later, having set "bNeedRefresh" for the home. A refused or failed entry keeps the overlay open
// with the chosen stock. A team formed on the friends' screen sets "bNeedRefresh" here.
#include "pk/StockTeamPKTeamListVC.h"
#include "pk/StockTeamPKRecords.h"


class QPushButton;
class StockTeamPKSelectView;

class StockTeamPKBegin : public StockTeamPKTeamListVC {
    Q_OBJECT
public:
    static constexpr int FooterHeight = 150;
    static constexpr int BackDelayMs = 2000;
    static inline const QString ShareTitle = QStringLiteral("快来玩【ruve】");
    static inline const QString ShareText = QStringLiteral("溪石港的ruve双人制PK赛开战了,谁有胆来和我一起组队出战?");

    explicit StockTeamPKBegin(QWidget *parent = nullptr);
    ~StockTeamPKBegin() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void requestTeams(qint64 page);
    void ramdonButtonClicked();
    void chooseTeam(int row);
    void startButtonResult(const QString &fdm, const QString &jc);
    void createTeamButtonClicked();
    void weixinButtonClicked();

    QString frId() const { return m_frId; }
    StockTeamPKSelectView *topView() const { return m_topView; }
    QWidget *footerView() const { return m_footerView; }

protected:
    void requestPage(qint64 page) override { requestTeams(page); }
    QWidget *teamsHeader() const override { return m_footerView; }
    int teamsHeaderHeight() const override { return FooterHeight; }
    void teamTapped(int row) override { chooseTeam(row); }

private:
    void buildFooter();
    void showOverlay();
    void enterFinished(const QVariant &reply);
    void enterFailed();
    void teamsFinished(const QVariant &reply);
    void teamsFailed();

    QString m_frId;
    StockTeamPKSelectView *m_topView = nullptr;
    QWidget *m_footerView = nullptr;
};
