/*
 * Turns one JSON object into a ranking row or a shorter watch-list row. Both methods begin with
 * setJson, because the inherited getters take only a key and read from the object set there; the
 * two can therefore be called in any order on one parser.
 */
#include "market/StockMaxChangeAmtParser.h"

StockMaxChangeAmt StockMaxChangeAmtParser::parser(const QVariant &json)
{
    setJson(json);
    StockMaxChangeAmt row;
    row.fdm = stringParser(QStringLiteral("fdm"));
    row.dm = stringParser(QStringLiteral("dm"));
    row.jc = stringParser(QStringLiteral("jc"));
    row.zjcj = floatParser(QStringLiteral("zjcj"));
    row.cjsl = longlongParser(QStringLiteral("cjsl"));
    row.rate = floatParser(QStringLiteral("rate"));
    row.amt = stringParser(QStringLiteral("amt"));
    row.rate5m = stringParser(QStringLiteral("rate5m"));
    row.peratio = stringParser(QStringLiteral("peratio"));
    // Some servers spell the turnover key "trun"; the right spelling wins whenever it is there.
    row.turn = stringParser(jsonHasKey(QStringLiteral("turn")) ? QStringLiteral("turn") : QStringLiteral("trun"));
    // Presence decides, not the value: a "market" key that holds nothing useful still wins over
    // "marketValue".
    row.market = longlongParser(jsonHasKey(QStringLiteral("market")) ? QStringLiteral("market")
                                                                    : QStringLiteral("marketValue"));
    row.ljc = stringParser(QStringLiteral("ljc"));
    row.lfdm = stringParser(QStringLiteral("lfdm"));
    row.r3d = stringParser(QStringLiteral("r3d"));
    row.zrsp = floatParser(QStringLiteral("zrsp"));
    row.jrkp = floatParser(QStringLiteral("jrkp"));
    row.zgcj = floatParser(QStringLiteral("zgcj"));
    row.zdcj = floatParser(QStringLiteral("zdcj"));
    row.date = stringParser(QStringLiteral("date"));
    // Works on zrsp, zgcj and zdcj, so it has to stay after the lines that read them.
    if (jsonHasKey(QStringLiteral("amp"))) {
        row.amp = stringParser(QStringLiteral("amp"));
    } else if (row.zrsp > 0.0f) {
        // The test above keeps a zero or negative previous close out of the division; amp then
        // stays unset. With high 11, low 10.5 and previous close 10 the result is 0.5 / 10 * 100 =
        // 5, stored as "5.00".
        const float amp = (row.zgcj - row.zdcj) / row.zrsp * 100.0f;
        row.amp = QString::asprintf("%.2f", static_cast<double>(amp));
    }
    return row;
}

MyStockDetailData StockMaxChangeAmtParser::parserMystockList(const QVariant &json)
{
    setJson(json);
    MyStockDetailData row;
    row.fdm = stringParser(QStringLiteral("fdm"));
    row.jc = stringParser(QStringLiteral("jc"));
    row.zjcj = floatParser(QStringLiteral("zjcj"));
    row.rate = floatParser(QStringLiteral("rate"));
    row.val = stringParser(QStringLiteral("val"));
    return row;
}
