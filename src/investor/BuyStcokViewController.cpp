/*
 * Fills in the buying side of the shared order screen: the cash line, the largest affordable
 * quantity, the checks on the typed order and the request itself. The cash comes from the account
 * in the investor cache, read through cash() when it is needed. Loading shows what is known at
 * once and, when the account is missing, fetches it and refreshes the figures. A successful order
 * writes the new cash back into that account.
 */
#include "investor/BuyStcokViewController.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXUser.h"
#include "investor/InvestorCache.h"
#include "investor/InvestorOrderReply.h"
#include "investor/InvestorParsers.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Truncated toward zero into a 32-bit integer; beyond its range it stays at the nearest end.
int toInt32(double value)
{
    // NaN is unequal to itself, so this catches it before the conversion to int, which C++ leaves
    // undefined for NaN.
    if (!(value == value))
        return 0;
    // Clamping comes before the cast because converting a double outside int's range is undefined;
    // 3e9 becomes 2147483647.
    return int(std::clamp(std::trunc(value), double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
}

} // namespace

BuyStcokViewController::BuyStcokViewController(QWidget *parent) : InvestorOrderScreen(Side::Buy, parent) {}

double BuyStcokViewController::cash() const
{
    const auto account = investorCache().stockAccount();
    return account ? account->cash : 0.0;
}

void BuyStcokViewController::viewDidLoad()
{
    InvestorOrderScreen::viewDidLoad();
    showCash();
    // Reached without the game's home (a link, a message), the cash is not known yet: ask for the
    // account as the home does.
    const QMXUser *me = user();
    if (!investorCache().stockAccount() && me && !me->userId.isEmpty()) {
        // The reply can come after the screen is gone; the guarded pointer then reads null and the
        // handler returns without touching the cache.
        QPointer<BuyStcokViewController> self(this);
        ComponentsNetWorkManage::shareSingleNetWork()->viewMain(
            this, me->userId,
            [self](const QVariant &reply) {
                InvestorCache &cache = InvestorCache::getInvestorCache();
                if (!self || reply.typeId() != QMetaType::QVariantMap || cache.stockAccount())
                    return;
                cache.setStockAccount(
                    MyAccountParser().parser(QMXBaseParserJson::dictionaryParser(reply.toMap(), QStringLiteral("myAccount"))));
                self->showCash();
                // The largest quantity was counted without the cash: again for the price shown.
                if (!self->tfPrice()->text().isEmpty())
                    self->showCanBuyNumber(self->tfPrice()->text().toDouble());
            },
            [](const QMXHttpError &) {});
    }
}

void BuyStcokViewController::showCash()
{
    const double c = cash();
    // The bounds of 9.2e18 either way lie just inside the range of qint64, about 9.22e18, so the
    // cast stays defined.
    infoLabel()->setText(QStringLiteral("您目前可用现在为%1元")
                             .arg(CommonUtil::formatDateForLong(qint64(std::clamp(std::trunc(c), -9.2e18, 9.2e18)))));
}

void BuyStcokViewController::showCanBuyNumber(double price)
{
    // Written as a negated test so that a NaN price also takes the placeholder branch.
    if (!(price > 0)) {
        maxLabel()->setText(QStringLiteral("最大可买入----股"));
        return;
    }
    const int n = toInt32(cash() / price);
    // Integer division drops the odd shares: cash 10000 at price 8.1 gives 1234, then 12 lots, so
    // 1200.
    maxLabel()->setText(QStringLiteral("最大可买入%1股").arg(n / 100 * 100));
}

double BuyStcokViewController::preFillPrice(const StockDomain &quote) const
{
    return quote.sjw1 != 0 ? quote.sjw1 : quote.zjcj;
}

void BuyStcokViewController::priceChanged(double price)
{
    showCanBuyNumber(price);
}

bool BuyStcokViewController::checkOrder(const QString &price, const QString &quantity)
{
    if (price.isEmpty() || !(QMXBaseParserJson::scanDouble(price) > 0)) {
        showToastCenter(QStringLiteral("请输入买入股票的价格!"));
        return false;
    }
    if (quantity.isEmpty()) {
        showToastCenter(QStringLiteral("请输入买入股票的股数!"));
        return false;
    }
    const qint64 shares = QMXBaseParserJson::scanLongLong(quantity);
    // Zero needs its own test because 0 % 100 is 0 and would pass the lot check below; 150 leaves
    // 50 and is refused there.
    if (shares == 0) {
        showToastCenter(QStringLiteral("请输入买入股票数量"));
        return false;
    }
    if (shares % 100 != 0) {
        showToastCenter(QStringLiteral("买入股票的股数为100的倍数,请输入100的倍数"));
        return false;
    }
    return true;
}

void BuyStcokViewController::sendOrder(const QString &price, const QString &quantity)
{
    const QMXUser *me = user();
    const auto account = investorCache().stockAccount();
    sendWith([&](auto finish, auto fail) {
        ComponentsNetWorkManage::shareSingleNetWork()->buyStock(
            this, me ? me->userId : QString(), me ? me->name : QString(), me ? me->headurl : QString(),
            account ? account->accountId : 0, fullcode(), price, quantity, std::move(finish), std::move(fail));
    });
}

void BuyStcokViewController::orderSucceeded(const QVariantMap &reply)
{
    // The account's cash after the order.
    const auto account = investorCache().stockAccount();
    // A reply without a cash value leaves the cached figure as it was.
    if (const auto c = investororder::cash(reply); c && account)
        account->cash = *c;
}

QString BuyStcokViewController::alertTitle() const
{
    return QStringLiteral("买入股票");
}
