/*
 * Copies one finance object into a CompanyFinanceInfo through the base parser, which holds the
 * current object for the getters.
 */
#include "stock/CompanyFinanceInfoParser.h"

CompanyFinanceInfo CompanyFinanceInfoParser::parser(const QVariant &json)
{
    // The getters take only a key, so the object has to be set before the first of them runs.
    setJson(json);
    CompanyFinanceInfo info;
    info.incomePerStock = stringParser(QStringLiteral("incomePerStock"));
    info.assetsPerStock = stringParser(QStringLiteral("assetsPerStock"));
    info.flowPerStock = stringParser(QStringLiteral("flowPerStock"));
    info.reservePerStock = stringParser(QStringLiteral("reservePerStock"));
    info.mainBusinessRevenue = stringParser(QStringLiteral("mainBusinessRevenue"));
    info.netProfit = stringParser(QStringLiteral("netProfit"));
    info.totalAssets = stringParser(QStringLiteral("totalAssets"));
    info.unprofitPerStock = stringParser(QStringLiteral("unprofitPerStock"));
    info.netProfitRate = stringParser(QStringLiteral("netProfitRate"));
    info.salesMarginRate = stringParser(QStringLiteral("salesMarginRate"));
    info.netAssetsRate = stringParser(QStringLiteral("netAssetsRate"));
    // Read as a number, not as a text: an absent key gives 0, which
    // F10CompanyFinanceInfo::endTimeText turns into an empty text.
    info.endTime = intParser(QStringLiteral("endTime"));
    info.fullcode = stringParser(QStringLiteral("fullcode"));
    info.peratio = stringParser(QStringLiteral("peratio"));
    info.pbratio = stringParser(QStringLiteral("pbratio"));
    setJson(QVariant());
    return info;
}
