#pragma once

#include "investor/InvestorOrderScreen.h"
#include "investor/InvestorRecords.h"

#include <memory>

// The investor game's sell order for a held stock, opened from the holdings with the position
// ("stockInfo"): the live quote panel, the shares available for sale as they were when the screen
// opened, and the order. The price is filled in again from the first quote after every appearance
// (the best bid, else the last price). A sale has no lot rule; the server decides on the quantity.
class SellStockViewController : public InvestorOrderScreen {
    Q_OBJECT
public:
    explicit SellStockViewController(QWidget *parent = nullptr);

    void viewDidLoad() override;

    std::shared_ptr<StockList> stock() const { return m_stock; }

protected:
    double preFillPrice(const StockDomain &quote) const override;
    bool checkOrder(const QString &price, const QString &quantity) override;
    void sendOrder(const QString &price, const QString &quantity) override;
    QString alertTitle() const override;
    void willAskForQuote() override;

private:
    std::shared_ptr<StockList> m_stock;
};
