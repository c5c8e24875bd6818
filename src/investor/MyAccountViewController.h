#pragma once

#include "investor/InvestorFundPage.h"
#include "investor/InvestorQuoteTimer.h"
#include "market/StockRateAndAmtParser.h"

#include <QList>

#include <memory>

class QLabel;
class QPushButton;

// The investor game's home: the signed-in player's stock account and fund account on two tabs,
// each with a pie of its assets and a list (held stocks; friends' funds held), the own fund's
// net-value chart (a tap turns it full screen and back), the three totals and the game's menu.
//
// The first appearance asks for the accounts and the short net-value history together (the
// progress display stays until both have answered); every later one asks for the accounts
// silently. After each account reply the held stocks are polled every 5 seconds and revalued by the
// position rules, until the screen leaves, the market closes or the screen is freed; all three end
// the polling through closeTimer(), so no tick outlives the screen. The stock tab is the fund block
// every fund page shows (InvestorFundPage), with the player's own amounts and keys.
class MyAccountViewController : public InvestorFundPage {
    Q_OBJECT
public:
    static constexpr int TabTop = 176;
    static constexpr int FundRowHeight = 95;
    static constexpr double QuoteSeconds = InvestorQuoteTimer::Seconds;
    static inline const QString GameText =
        QStringLiteral("《rorev》股票游戏，我运作了一只自己的基金和投资朋友的基金，我的总资产已经从200万变成%1啦！");

    explicit MyAccountViewController(QWidget *parent = nullptr);
    ~MyAccountViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void goBack() override;

    // ---- replies (public for the tests' tables) ----
    void viewMainFinish(const QVariant &reply);
    void viewMainFalid();
    void stockHttpFinish(const QVariant &reply);

    // ---- actions ----
    void stockAndFundChangeAction(int tag); // 1 the stock button, anything else the fund button
    void handleSwipeFrom(bool toRight);
    void tradingStockAction();
    void addFundAction();
    void holdMyFundAction();
    void operationalAction();

    // ---- the polling ----
    void startTimer() { m_timer.start(this, &MyAccountViewController::sendStockHttp); }
    void closeTimer() { m_timer.stop(); }
    bool isTimerRunning() const { return m_timer.isRunning(); }
    void sendStockHttp();

    // What the screen shows, for its tests.
    const QList<std::shared_ptr<PCPieComponent>> &stockComponents() const { return m_stockComponentsArray; }
    const QList<std::shared_ptr<PCPieComponent>> &fundComponents() const { return m_fundComponentsArray; }
    const QList<std::shared_ptr<UserFund>> &fundArray() const { return m_fundArray; }
    double gpzc() const { return m_gpzc; }
    double jjzc() const { return m_jjzc; }
    bool isInMyFundView() const { return m_isInMyFundView; }
    PCPieChart *fundPie() const { return m_fundPieChart; }
    ui::TableView *fundTable() const { return m_tvFund; }
    QWidget *fundView() const { return m_fundView; }
    QWidget *addFundView() const { return m_addFundView; }
    QPushButton *stockButton() const { return m_btnStockAssets; }
    QPushButton *fundButton() const { return m_btnFundAssets; }

    // ---- table ----
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

    // ---- the share key's menu ----
    void WBShareBtnMenuOnClick(int row) override;

protected:
    QString fundOwnerId() const override { return ownUserId(); }

private:
    void buildViews();
    QString userName() const;
    QString ownUserId() const;
    void rebuildStockSlices();
    void showTotals();
    void setStockViewFram();
    void setFundViewFram();
    void afterChange(bool toStock);
    QString shareDescription() const;

    // The slices, the lists and the parsers.
    QList<std::shared_ptr<PCPieComponent>> m_stockComponentsArray;
    QList<std::shared_ptr<PCPieComponent>> m_fundComponentsArray;
    QList<std::shared_ptr<UserFund>> m_fundArray;
    MyAccountParser m_accountParser;
    StockListParser m_stockListParser;
    StockRateAndAmtParser m_amtParser;
    UserFundParser m_userFundParser;
    InvestorQuoteTimer m_timer;
    bool m_isInMyFundView = false;
    double m_jjzc = 0;
    double m_gpzc = 0;

    // The views.
    QLabel *m_totalAssets = nullptr;
    QLabel *m_stockAssets = nullptr;
    QLabel *m_fundAssets = nullptr;
    QPushButton *m_btnStockAssets = nullptr;
    QLabel *m_ivStockAssets = nullptr;
    QPushButton *m_btnFundAssets = nullptr;
    QLabel *m_ivFundAssets = nullptr;
    QLabel *m_lbGpsz = nullptr;
    QLabel *m_lbXjye = nullptr;
    ui::TableView *m_tvFund = nullptr;
    QWidget *m_addFundView = nullptr;
    PCPieChart *m_fundPieChart = nullptr;
    QWidget *m_fundView = nullptr;
    QLabel *m_lbNameFund = nullptr;
    QLabel *m_lbJjsz = nullptr;
    QLabel *m_lbJjye = nullptr;
    QPushButton *m_btnAddFund = nullptr;
    QPushButton *m_btnTrading = nullptr;
    QPushButton *m_btnOperational = nullptr;
};
