/*
 * Maps one holder object to a CompanyStockholder, with the object set first and released last
 * because the getters read from it.
 */
#include "stock/CompanyStockholderParser.h"

CompanyStockholder CompanyStockholderParser::parser(const QVariant &json)
{
    setJson(json);
    CompanyStockholder h;
    h.endDate = stringParser(QStringLiteral("endDate"));
    h.stockholderName = stringParser(QStringLiteral("stockholderName"));
    h.holdAmount = stringParser(QStringLiteral("holdAmount"));
    h.stake = stringParser(QStringLiteral("stake"));
    h.sort = intParser(QStringLiteral("sort"));
    setJson(QVariant());
    return h;
}
