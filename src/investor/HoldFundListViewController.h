#pragma once

#include "investor/InvestorParsers.h"
#include "investor/InvestorRecords.h"
#include "investor/InvestorShareScreen.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QList>

#include <memory>

// The players who hold units of one player's fund in the investor game, ten to a page: how much
// each holds and his profit on it. Pages are asked for one after the other until one comes back
// empty; after that a pull only says the last page is reached. A page that failed is asked for
// again by the next pull. Only the player's own fund can be shared from here.
//
// The fund's owner comes from a message's parameters when the screen is a message's target, else
// from the game's page dictionary (left there for the screens around it).
class HoldFundListViewController : public InvestorShareScreen,
                                   public QMXRefreshTableDelegate,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public QMXRefreshTableFooterDelegate {
    Q_OBJECT
public:
    static constexpr int RowHeight = 80;
    static constexpr int ListTop = 76;
    static inline const QString LastPageToast = QStringLiteral("已是最后一页");
    static inline const QString LongShareText = QStringLiteral(
        "我正在“溪石港”app上玩《rorev》股票游戏，我运作了一只自己的基金，通过T＋0模拟炒股赚钱，%1 "
        "等好友投资了我的基金（看图），快下载一个“溪石港”app（全免费）加我们好友一起玩吧！ [握手]");
    static inline const QString ShortShareText = QStringLiteral(
        "我正在“玩《rorev》股票游戏，我运作了一只自己的基金，通过T＋0模拟炒股赚钱，%1 等好友投资了我的基金！");

    explicit HoldFundListViewController(QWidget *parent = nullptr);
    ~HoldFundListViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // ---- paging and replies (public for the tests' tables) ----
    void sendHttp();
    void viewHoldMyFundFinish(const QVariant &reply);
    void viewHoldMyFundFalid();

    void WBShareBtnMenuOnClick(int row) override;
    QString shortShareText() const;
    QString longShareText() const;

    const QList<std::shared_ptr<UserFund>> &fundArray() const { return m_fundArray; }
    int page() const { return m_page; }
    bool isEnd() const { return m_isEnd; }
    QString userId() const { return m_userId; }
    QString name() const { return m_name; }
    QMXRefreshTableView *refreshTableView() const { return m_refreshTableView; }

    // ---- table and footer ----
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override;
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *footer) override;

private:
    QString firstHolderName() const;

    UserFundParser m_fundParser;
    QList<std::shared_ptr<UserFund>> m_fundArray;
    QMXRefreshTableView *m_refreshTableView = nullptr;
    bool m_isEnd = false;
    int m_page = 0;
    bool m_isShow = false;
    bool m_loaded = false;
    QString m_name;
    QString m_userId;
};
