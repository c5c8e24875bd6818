#pragma once

#include "investor/InvestorOrderScreen.h"

// The investor game's buy order for one stock (the class name is spelled so): the live quote panel,
// the account's available cash, the largest quantity that cash buys in lots of 100 shares at the
// price in the field, and the order. The price is filled in from the first quote after loading (the
// best ask, else the last price) and never overwritten afterwards. A successful order's reply
// carries the account's new cash, which the game's cache takes.
class BuyStcokViewController : public InvestorOrderScreen {
    Q_OBJECT
public:
    explicit BuyStcokViewController(QWidget *parent = nullptr);

    void viewDidLoad() override;

    // "最大可买入%d股" for a price ("----" for a price of 0 or less).
    void showCanBuyNumber(double price);

protected:
    double preFillPrice(const StockDomain &quote) const override;
    void priceChanged(double price) override;
    bool checkOrder(const QString &price, const QString &quantity) override;
    void sendOrder(const QString &price, const QString &quantity) override;
    void orderSucceeded(const QVariantMap &reply) override;
    QString alertTitle() const override;

private:
    double cash() const;
    // "您目前可用现在为…元" with the cash the game's account holds.
    void showCash();
};
