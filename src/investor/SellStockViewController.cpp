/*
 * Supplies the selling side of an order screen: the held position, the starting price, the input
 * checks and the network call. The position is read once on loading and kept, because the order
 * later sends its creation time along.
 */
#include "investor/SellStockViewController.h"

#include "core/QMXBaseParserJson.h"
#include "core/QMXUser.h"
#include "investor/InvestorCache.h"
#include "investor/InvestorGameParams.h"
#include "net/ComponentsNetWorkManage.h"

#include <QLabel>

SellStockViewController::SellStockViewController(QWidget *parent) : InvestorOrderScreen(Side::Sell, parent) {}

void SellStockViewController::viewDidLoad()
{
    InvestorOrderScreen::viewDidLoad();
    m_stock = investorgame::stockInfo();
    // Frozen shares are held but not for sale; the figure stays as it was when the screen opened.
    maxLabel()->setText(QStringLiteral("您目前最大可卖出%1股").arg(m_stock ? m_stock->stockNum : 0));
}

void SellStockViewController::willAskForQuote()
{
    setPriceFilled(false);
}

double SellStockViewController::preFillPrice(const StockDomain &quote) const
{
    // A bid of 0 counts as no bid: with bjw1 at 0 and zjcj at 10.5 the result is 10.5.
    return quote.bjw1 != 0 ? quote.bjw1 : quote.zjcj;
}

bool SellStockViewController::checkOrder(const QString &price, const QString &quantity)
{
    if (price.isEmpty() || !(QMXBaseParserJson::scanDouble(price) > 0)) {
        showToastCenter(QStringLiteral("请输入卖出股票的价格!"));
        return false;
    }
    if (quantity.isEmpty() || QMXBaseParserJson::scanLongLong(quantity) == 0) {
        showToastCenter(QStringLiteral("请输入卖出股票的股数!"));
        return false;
    }
    return true;
}

void SellStockViewController::sendOrder(const QString &price, const QString &quantity)
{
    const QMXUser *me = user();
    const auto account = investorCache().stockAccount();
    // The lambda captures the locals by reference, so sendWith() has to run it before this method
    // returns. A missing user, account or position is sent as empty strings or account 0.
    sendWith([&](auto finish, auto fail) {
        ComponentsNetWorkManage::shareSingleNetWork()->sellStock(
            this, me ? me->userId : QString(), me ? me->name : QString(), me ? me->headurl : QString(),
            account ? account->accountId : 0, fullcode(), price, quantity, m_stock ? m_stock->createTime : QString(),
            std::move(finish), std::move(fail));
    });
}

QString SellStockViewController::alertTitle() const
{
    return QStringLiteral("卖出股票");
}
