/*
 * Moves quote screens between one another by way of the navigation stack and the parameter cache.
 * One function picks the way back, one carries launch values into the model a screen reads, and
 * one fills the stock screen's model from a row of a list. They keep no state of their own, so the
 * cache has to be filled before the receiving screen reads it.
 */
#include "market/QuoteNavigation.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXCache.h"
#include "market/StockInformation.h"
#include "market/StockMaxChangeAmt.h"

void goBackToHomeScreen(QMXBaseViewController *screen, bool animated)
{
    if (!screen)
        return;
    static const QString home = QStringLiteral("HomeViewController");
    if (screen->viewControllerExistIndex(home) >= 0)
        screen->goBackToViewControllerForName(home, animated);
    else
        screen->goBackWithAnimated(animated);
}

void takeLaunchParameters(QMXBaseViewController *screen, const QString &model)
{
    if (!screen)
        return;
    // className() gives the most derived class that has Q_OBJECT, so a subclass without the macro
    // is looked up under its base's name.
    const QString own = QString::fromLatin1(screen->metaObject()->className());
    const QVariantMap given = screen->getModelDictionary(own).toMap();
    if (given.isEmpty())
        return;
    for (auto it = given.cbegin(); it != given.cend(); ++it)
        screen->putValueToParamDictionary(model, it.value(), it.key());
    // Removal comes after the copy, so `model` has to differ from the class name or the copied
    // values would go with it.
    screen->removeModelDictionaryFromParamDictionary(own);
}

// An index outside 0..size-1 returns before the first write, so the cache keeps what it had.
void putStockScreenRow(QMXBaseViewController *screen, const QList<StockMaxChangeAmt> &rows, qsizetype index)
{
    if (!screen || index < 0 || index >= rows.size())
        return;
    const StockMaxChangeAmt &row = rows.at(index);
    screen->putValueToParamDictionary(QuotationStock, row.jc, QStringLiteral("stockName"));
    screen->putValueToParamDictionary(QuotationStock, row.fdm, QStringLiteral("fullcode"));
    // A row without a short code gets one derived from its full code.
    screen->putValueToParamDictionary(QuotationStock, row.dm.isEmpty() ? CommonUtil::getDMFromFullcode(row.fdm) : row.dm,
                                      QStringLiteral("dm"));
    screen->putValueToParamDictionary(QuotationStock, QString::number(index), QStringLiteral("quotationStockIndex"));
    QList<StockInformation> list;
    for (const StockMaxChangeAmt &r : rows)
        if (const std::optional<StockInformation> info = StockInformation::createWithStockMaxChangeAmt(&r))
            list.append(*info);
    screen->putValueToParamDictionary(QuotationStock, QVariant::fromValue(list), QStringLiteral("quotationStockList"));
}
