#pragma once

#include "core/QMXBaseViewController.h"
#include "investor/InvestorParsers.h"
#include "investor/InvestorRecords.h"
#include "market/KeyboardSelectDelegate.h"
#include "platform/TableView.h"

#include <QPointer>

#include <memory>

class QPushButton;
class StockKeyboard;

// The investor game's trading hub: the stocks held in the player's stock account with the shares
// of each that are available for sale, a key to buy more of one, a key to sell some of it, and the
// stock keyboard to buy any other stock. The chosen stock goes to the buy or sell screen through
// the game's page dictionary ("fullcode", "stockName", "dm"; a sale also "stockInfo").
//
// Every appearance shows the cached holdings at once and asks for them again silently; a reply
// with "stockList" rebuilds the cache (the held stocks and their quote keys together), one without
// it changes nothing. The cache belongs to the signed-in player, so after another sign-in the list
// is empty until the first reply.
class TradingStockViewController : public QMXBaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public KeyboardSelectDelegate {
    Q_OBJECT
public:
    static constexpr int RowHeight = 60;

    explicit TradingStockViewController(QWidget *parent = nullptr);
    ~TradingStockViewController() override;

    void viewDidAppear(bool animated) override;

    void myOrderFinish(const QVariant &reply);

    // ---- actions ----
    void buyStockAction();
    void masukuraAction(QWidget *button);  // buy more of the row's stock
    void lightenUpAction(QWidget *button); // sell some of it
    void backAction();
    void keyboardSelectStock(const StockInformation &info, int position) override;

    ui::TableView *tvTradingStock() const { return m_tvTradingStock; }
    StockKeyboard *keyboard() const;

    // ---- table ----
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    bool shouldHighlightRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

private:
    std::shared_ptr<StockList> stockOfButton(QWidget *button) const;
    void putStock(const StockList &stock);

    StockListParser m_stockListParser;
    QPointer<StockKeyboard> m_keyboard;
    ui::TableView *m_tvTradingStock = nullptr;
    QPushButton *m_btnBuy = nullptr;
};
