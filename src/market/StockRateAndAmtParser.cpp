/*
 * Reads a short quote from one JSON object, which setJson must receive before any getter runs.
 * Each getter matches its member's type: zjcj and cjje are read as double, while the other prices
 * are read as float.
 */
#include "market/StockRateAndAmtParser.h"

StockRateAndAmt StockRateAndAmtParser::parser(const QVariant &json)
{
    setJson(json);
    StockRateAndAmt q;
    q.amt = floatParser(QStringLiteral("amt"));
    q.cjje = doubleParser(QStringLiteral("cjje"));
    q.cjsl = longlongParser(QStringLiteral("cjsl"));
    q.date = stringParser(QStringLiteral("date"));
    q.dm = stringParser(QStringLiteral("dm"));
    q.fdm = stringParser(QStringLiteral("fdm"));
    q.jc = stringParser(QStringLiteral("jc"));
    q.jrkp = floatParser(QStringLiteral("jrkp"));
    q.rate = floatParser(QStringLiteral("rate"));
    q.time = stringParser(QStringLiteral("time"));
    q.zdcj = floatParser(QStringLiteral("zdcj"));
    q.zgcj = floatParser(QStringLiteral("zgcj"));
    q.zjcj = doubleParser(QStringLiteral("zjcj"));
    q.zrsp = floatParser(QStringLiteral("zrsp"));
    return q;
}
