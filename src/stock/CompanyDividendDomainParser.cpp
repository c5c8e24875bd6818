/*
 * Turns one reply object into a CompanyDividendDomain: the object is loaded into the base parser,
 * read by key, then unloaded.
 */
#include "stock/CompanyDividendDomainParser.h"

CompanyDividendDomain CompanyDividendDomainParser::parser(const QVariant &json)
{
    setJson(json);
    CompanyDividendDomain d;
    d.placardDate = stringParser(QStringLiteral("placardDate"));
    d.plan = stringParser(QStringLiteral("plan"));
    d.recordDate = stringParser(QStringLiteral("recordDate"));
    setJson(QVariant());
    return d;
}
