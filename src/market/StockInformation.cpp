#include "market/StockInformation.h"

#include "core/CommonUtil.h"
#include "market/MyStockDetailData.h"
#include "market/StockMaxChangeAmt.h"
#include "market/StockRateAndAmt.h"

QString jsonQuotedText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"': out += QLatin1String("\\\""); break;
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}


std::optional<StockInformation> StockInformation::createWithStockRateAndAmt(const StockRateAndAmt *quote)
{
    if (!quote)
        return std::nullopt;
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
    name.remove(QLatin1Char(' '));
    return QStringLiteral("{\"jc\":%1,\"fdm\":%2}").arg(jsonQuotedText(name), jsonQuotedText(fdm));
}
