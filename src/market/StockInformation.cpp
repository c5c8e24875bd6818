/*
 * Builds partial stock entries from three kinds of market rows and writes the short JSON form of
 * an entry.
 */
#include "market/StockInformation.h"

#include "core/CommonUtil.h"
#include "core/JsonWriter.h"
#include "market/MyStockDetailData.h"
#include "market/StockMaxChangeAmt.h"
#include "market/StockRateAndAmt.h"

std::optional<StockInformation> StockInformation::createWithStockRateAndAmt(const StockRateAndAmt *quote)
{
    if (!quote)
        return std::nullopt;
    // Only three fields are filled; stockId, type and the rest stay null.
    StockInformation info;
    info.jc = quote->jc;
    info.fdm = quote->fdm;
    info.dm = quote->dm;
    return info;
}

std::optional<StockInformation> StockInformation::createWithStockMaxChangeAmt(const StockMaxChangeAmt *row)
{
    if (!row)
        return std::nullopt;
    StockInformation info;
    info.jc = row->jc;
    info.fdm = row->fdm;
    // The short code is derived from the full one, so sh600000 gives 600000.
    info.dm = CommonUtil::getDMFromFullcode(row->fdm);
    return info;
}

std::optional<StockInformation> StockInformation::createWithMyStockDetailData(const MyStockDetailData *row)
{
    if (!row)
        return std::nullopt;
    StockInformation info;
    info.jc = row->jc;
    info.fdm = row->fdm;
    info.dm = CommonUtil::getDMFromFullcode(row->fdm);
    return info;
}

QString StockInformation::toJsonWithJcAndFdm() const
{
    QString name = jc;
    // Works on a copy, so jc itself keeps its blanks. Only the ordinary space is removed.
    name.remove(QLatin1Char(' '));
    JsonWriter json;
    json.beginObject().field(QStringLiteral("jc"), name).field(QStringLiteral("fdm"), fdm).endObject();
    return json.text();
}
