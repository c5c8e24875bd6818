/*
 * Reads one trade tick from JSON, each field under its own name.
 */
#include "market/DetailDomainParser.h"

DetailDomain DetailDomainParser::parser(const QVariant &json)
{
    // The field readers below work on the value set here.
    setJson(json);
    DetailDomain tick;
    tick.time = stringParser(QStringLiteral("time"));
    tick.zjcj = doubleParser(QStringLiteral("zjcj"));
    tick.cjsl = doubleParser(QStringLiteral("cjsl"));
    tick.nat = stringParser(QStringLiteral("nat"));
    return tick;
}
