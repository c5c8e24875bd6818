#pragma once

#include "investor/InvestorFundPage.h"

#include <QList>

#include <memory>

class QLabel;
class QMXHeadView;
class QPushButton;

// A friend's fund in the investor game: whose fund it is and how much of it the player holds, the
// fund block every fund page shows (net value, day's change, the chart that turns full screen, the
// pie of cash and positions, the positions with their profit), and the ways on: buying into the
// fund or redeeming units, its holders, its operation records, its comment board and sharing.
//
// The friend's record comes from the game's page dictionary ("friendFund"), read at the first
// appearance and left there for the order screens; only the back key removes it. The page loads
// at its first appearance: the account and the net-value history are asked for together, and the
// progress display stays until both have ended. Positions are valued at the prices of the account
// reply. Back from another screen (an order above all) it asks again for the account and for the
// player's holding in this fund, which it writes into the shared record, so that the redemption
// screen opened next knows the units now held.
class FriendFundViewController : public InvestorFundPage {
    Q_OBJECT
public:
    static constexpr int HeadHeight = 126;
    static inline const QString LongShareText = QStringLiteral(
        "我和 %1 正在“溪石港”app上玩《rorev》股票游戏，我们各自运作一只自己的基金，通过T＋0模拟炒股赚钱，"
        "%2基金现在净值 %3 元，有兴趣投资他的基金就快下载一个“溪石港”app（全免费）加我们好友一起玩吧！ [握手]");
    static inline const QString ShortShareText =
        QStringLiteral("我和 %1 正在玩《rorev》股票游戏，我们各自运作一只自己的基金，通过T＋0模拟炒股赚钱，%2基金现在净值 %3");

    explicit FriendFundViewController(QWidget *parent = nullptr);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void goBack() override;

    // ---- replies (public for the tests' tables) ----
    void viewMainFinish(const QVariant &reply);
    void viewMainFalid();
    // The player's funds list answered: this fund's row gives the holding now.
    void holdingFinish(const QVariant &reply);

    // ---- actions ----
    void holdFundAction();
    void buyAction();
    void sellAction();
    void operationalAction();

    // The two share texts: the long one for WeChat and Weibo, the short one for the composers.
    QString longShareText() const;
    QString shortShareText() const;

    const QList<std::shared_ptr<PCPieComponent>> &components() const { return m_componentsArray; }
    const QList<std::shared_ptr<StockList>> &stocks() const { return m_stockArray; }
    QString stockString() const { return m_stockString; }
    std::shared_ptr<UserFund> friendFund() const { return m_friendFund; }
    QMXHeadView *friendHead() const { return m_friendHead; }
    QLabel *friendName() const { return m_friendName; }
    QLabel *youHaveFriendFund() const { return m_youHaveFriendFund; }
    QLabel *titleLabel() const { return m_lbMyFundTitle; }
    QLabel *nameFundLabel() const { return m_lbNameFund; }

    // ---- table ----
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

    // ---- the share key's menu ----
    void WBShareBtnMenuOnClick(int row) override;

protected:
    QString fundOwnerId() const override;

private:
    void setStockViewFram();
    void putOwner();
    void showHolding();
    void reload();

    QList<std::shared_ptr<PCPieComponent>> m_componentsArray;
    std::shared_ptr<UserFund> m_friendFund;
    std::shared_ptr<MyAccount> m_friendAccount;
    MyAccountParser m_accountParser;
    UserFundParser m_userFundParser;
    StockListParser m_stockListParser;
    QList<std::shared_ptr<StockList>> m_stockArray;
    QString m_stockString;

    QMXHeadView *m_friendHead = nullptr;
    QLabel *m_friendName = nullptr;
    QLabel *m_youHaveFriendFund = nullptr;
    QLabel *m_lbNameFund = nullptr;
    QPushButton *m_btnBuy = nullptr;
    QPushButton *m_btnSell = nullptr;
    QPushButton *m_btnOperational = nullptr;
};
