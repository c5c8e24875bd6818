/*
 * Copies one quote object into a fresh StockDomain, key by key, through the typed readers
 * inherited from the JSON base parser.
 */
#include "market/StockDomainParser.h"

StockDomain StockDomainParser::parser(const QVariant &json)
{
    // The readers below are given only a key, so the object is set first; a later call replaces
    // it.
    setJson(json);
    StockDomain d;
    d.fdm = stringParser(QStringLiteral("fdm"));
    d.dm = stringParser(QStringLiteral("dm"));
    d.jc = stringParser(QStringLiteral("jc"));
    // Text and number fields use different readers, and each key is spelled like its field. A
    // field without a line here keeps the default from StockDomain.
    d.zrsp = doubleParser(QStringLiteral("zrsp"));
    d.jrkp = doubleParser(QStringLiteral("jrkp"));
    d.zjcj = doubleParser(QStringLiteral("zjcj"));
    d.cjsl = doubleParser(QStringLiteral("cjsl"));
    d.cjje = doubleParser(QStringLiteral("cjje"));
    d.cjbs = doubleParser(QStringLiteral("cjbs"));
    d.zgcj = doubleParser(QStringLiteral("zgcj"));
    d.zdcj = doubleParser(QStringLiteral("zdcj"));
    d.syl1 = stringParser(QStringLiteral("syl1"));
    d.syl2 = stringParser(QStringLiteral("syl2"));
    // Each of these lines stands alone, so their order is free. A wrong digit in a key would still
    // compile and put one level's figure into another.
    d.sjw5 = doubleParser(QStringLiteral("sjw5"));
    d.ssl5 = doubleParser(QStringLiteral("ssl5"));
    d.sjw4 = doubleParser(QStringLiteral("sjw4"));
    d.ssl4 = doubleParser(QStringLiteral("ssl4"));
    d.sjw3 = doubleParser(QStringLiteral("sjw3"));
    d.ssl3 = doubleParser(QStringLiteral("ssl3"));
    d.sjw2 = doubleParser(QStringLiteral("sjw2"));
    d.ssl2 = doubleParser(QStringLiteral("ssl2"));
    d.sjw1 = doubleParser(QStringLiteral("sjw1"));
    d.ssl1 = doubleParser(QStringLiteral("ssl1"));
    d.bjw1 = doubleParser(QStringLiteral("bjw1"));
    d.bsl1 = doubleParser(QStringLiteral("bsl1"));
    d.bjw2 = doubleParser(QStringLiteral("bjw2"));
    d.bsl2 = doubleParser(QStringLiteral("bsl2"));
    d.bjw3 = doubleParser(QStringLiteral("bjw3"));
    d.bsl3 = doubleParser(QStringLiteral("bsl3"));
    d.bjw4 = doubleParser(QStringLiteral("bjw4"));
    d.bsl4 = doubleParser(QStringLiteral("bsl4"));
    d.bjw5 = doubleParser(QStringLiteral("bjw5"));
    d.bsl5 = doubleParser(QStringLiteral("bsl5"));
    d.date = stringParser(QStringLiteral("date"));
    d.time = stringParser(QStringLiteral("time"));
    return d;
}
