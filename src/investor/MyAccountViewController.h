#pragma once

#include "core/QMXBaseViewController.h"
#include "investor/InvestorParsers.h"
#include "investor/InvestorQuoteTimer.h"
#include "investor/InvestorRecords.h"
#include "investor/PCPieChart.h"
#include "market/StockRateAndAmtParser.h"
#include "platform/TableView.h"
#include "toolkit/WBShareButton.h"
#include "toolkit/WeiboFriendCheck.h"

#include <QList>
#include <QRect>

#include <memory>

class DrawNetValue;
class InvestorCache;
class QLabel;
class QPushButton;
class ShareToWeiboOrWeixin;
namespace ui {
class ScrollView;
}

// The investor game's home: the signed-in player's stock account and fund account on two tabs,
// each with a pie of its assets and a list (held stocks; friends' funds held), the own fund's
// net-value chart (a tap turns it full screen and back), the three totals and the game's menu.
//
// The first appearance asks for the accounts and the short net-value history together (the
// progress display stays until both have answered); every later one asks for the accounts
// silently. After each account reply the held stocks are polled every 5 seconds and revalued by the
// position rules, until the screen leaves, the market closes or the screen is freed; all three end
// the polling through closeTimer(), so no tick outlives the screen.
class MyAccountViewController : public QMXBaseViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public WBShareButtonDelegate,
                                public WeiboFriendDelegate {
    Q_OBJECT
public:
    static constexpr int TabTop = 176;
    static constexpr int StockRowHeight = 64;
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
    void dismissProgress() override;
    bool prefersStatusBarHidden() const;

    // ---- replies (public for the tests' tables) ----
    void viewMainFinish(const QVariant &reply);
    void viewMainFalid();
    void fundListFinish(const QVariant &reply);
    void fundListFalid();
    void stockHttpFinish(const QVariant &reply);
    void getFundValueMoreListFinish(const QVariant &reply);

    // ---- actions ----
    void stockAndFundChangeAction(int tag); // 1 the stock button, anything else the fund button
    void handleSwipeFrom(bool toRight);
    void tradingStockAction();
    void addFundAction();
    void holdMyFundAction();
    void operationalAction();
    void netValueOnClick();

    // ---- the polling ----
    void startTimer() { m_timer.start(this, &MyAccountViewController::sendStockHttp); }
    void closeTimer() { m_timer.stop(); }
    bool isTimerRunning() const { return m_timer.isRunning(); }
    void sendStockHttp();

    // The rate colour: red above 0, green below, grey at 0.
    static QColor getRateColor(double value);

    // What the screen shows, for its tests.
    const QList<std::shared_ptr<PCPieComponent>> &stockComponents() const { return m_stockComponentsArray; }
    const QList<std::shared_ptr<PCPieComponent>> &fundComponents() const { return m_fundComponentsArray; }
    const QList<std::shared_ptr<UserFund>> &fundArray() const { return m_fundArray; }
    double gpzc() const { return m_gpzc; }
    double jjzc() const { return m_jjzc; }
    bool isInMyFundView() const { return m_isInMyFundView; }
    DrawNetValue *netValueView() const { return m_netValueView; }
    PCPieChart *stockPie() const { return m_pieChart; }
    PCPieChart *fundPie() const { return m_fundPieChart; }
    ui::TableView *stockTable() const { return m_tvStock; }
    ui::TableView *fundTable() const { return m_tvFund; }
    QWidget *stockView() const { return m_stockView; }
    QWidget *fundView() const { return m_fundView; }
    QWidget *stockBottomView() const { return m_stockBottomView; }
    QWidget *addFundView() const { return m_addFundView; }
    ui::ScrollView *accountScroll() const { return m_svAccount; }
    QPushButton *stockButton() const { return m_btnStockAssets; }
    QPushButton *fundButton() const { return m_btnFundAssets; }
    WBShareButton *shareButton() const { return m_shareBtn; }
    int netValueDetailsCount() const { return int(m_netValueDetailsArray.size()); }

    // ---- table ----
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

    // ---- the share key's menu and the Weibo sign-in ----
    void WBShareBtnMenuOnClick(int row) override;
    void WBShareBtnShowHud() override;
    void WBShareBtnHideHud() override;
    void WBShareBtnShowToast(const QString &text) override;
    void weiboFriendLoginFinish() override;
    void weiboFriendError(int code) override;

private:
    void buildViews();
    QString userName() const;
    QString ownUserId() const;
    void rebuildStockSlices();
    void showTotals();
    void setStockViewFram();
    void setFundViewFram();
    void afterChange(bool toStock);
    void getFundValueMoreList();
    void drawShortHistory();
    void setStatusBarHidden(bool hidden);
    QString shareDescription() const;

    // The slices, the lists and the parsers.
    QList<std::shared_ptr<PCPieComponent>> m_stockComponentsArray;
    QList<std::shared_ptr<PCPieComponent>> m_fundComponentsArray;
    QList<std::shared_ptr<UserFund>> m_fundArray;
    MyAccountParser m_accountParser;
    StockListParser m_stockListParser;
    StockRateAndAmtParser m_amtParser;
    UserFundParser m_userFundParser;
    NetValueParser m_netValueParser;
    QList<std::shared_ptr<NetValue>> m_netValueArray;
    QList<std::shared_ptr<NetValue>> m_netValueDetailsArray;
    InvestorQuoteTimer m_timer;
    bool m_isInMyFundView = false;
    bool m_viewMainFinish = false;
    bool m_fundListFinish = false;
    double m_jjzc = 0;
    double m_gpzc = 0;
    std::unique_ptr<ShareToWeiboOrWeixin> m_shareToWeibo;
    bool m_isShow = false;
    QRect m_netValueDefaultFrame;

    // The views.
    QLabel *m_totalAssets = nullptr;
    QLabel *m_stockAssets = nullptr;
    QLabel *m_fundAssets = nullptr;
    QPushButton *m_btnStockAssets = nullptr;
    QLabel *m_ivStockAssets = nullptr;
    QPushButton *m_btnFundAssets = nullptr;
    QLabel *m_ivFundAssets = nullptr;
    QLabel *m_lbMyFundTitle = nullptr;
    QLabel *m_lbJjjz = nullptr;
    QLabel *m_lbJjdrzf = nullptr;
    ui::TableView *m_tvStock = nullptr;
    QLabel *m_lbGpsz = nullptr;
    QLabel *m_lbXjye = nullptr;
    ui::ScrollView *m_svAccount = nullptr;
    QWidget *m_stockView = nullptr;
    QWidget *m_stockBottomView = nullptr;
    DrawNetValue *m_netValueView = nullptr;
    ui::TableView *m_tvFund = nullptr;
    QWidget *m_addFundView = nullptr;
    PCPieChart *m_fundPieChart = nullptr;
    QWidget *m_fundView = nullptr;
    QLabel *m_lbNameFund = nullptr;
    QLabel *m_lbJjsz = nullptr;
    QLabel *m_lbJjye = nullptr;
    QPushButton *m_btnHoldFund = nullptr;
    QPushButton *m_btnAddFund = nullptr;
    WBShareButton *m_shareBtn = nullptr;
    PCPieChart *m_pieChart = nullptr;
    QPushButton *m_btnTrading = nullptr;
    QPushButton *m_btnOperational = nullptr;
};
