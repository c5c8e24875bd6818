/*
 * Turns one JSON value from the quote server into a row record, with an empty text or a zero for
 * what cannot be read. allocAndParser takes each key through textValue, floatValue or volumeValue,
 * and the latter two share leadingNumber for numbers sent as texts. The rate comes last, since it
 * needs both prices.
 */
#include "StockWidgetEntity.h"

#include <QJsonObject>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

// The leading number of a text ("  10.5abc" -> 10.5), 0 when it starts with none.
double leadingNumber(const QString &text)
{
    const std::string s = text.trimmed().toStdString();
    if (s.empty())
        return 0.0;
    const char *begin = s.c_str();
    char *end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin || std::isnan(value))
        return 0.0;
    return value;
}

} // namespace

QString StockWidgetEntity::textValue(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    return QString();
}

float StockWidgetEntity::floatValue(const QJsonValue &v)
{
    if (v.isDouble())
        return float(v.toDouble());
    if (v.isString())
        return float(leadingNumber(v.toString()));
    if (v.isBool())
        return v.toBool() ? 1.0f : 0.0f;
    return 0.0f;
}

quint64 StockWidgetEntity::volumeValue(const QJsonValue &v)
{
    double value = 0.0;
    if (v.isDouble())
        value = v.toDouble();
    else if (v.isString())
        value = leadingNumber(v.toString());
    // Written as a negation because NaN fails each comparison: value < 1.0 would let it through to
    // the cast.
    if (!(value >= 1.0))
        return 0; // negative, NaN or below one share
    // Casting a double beyond 64 bits is undefined, so values are capped a little below 2^64,
    // about 1.845e19.
    if (value >= 1.8e19)
        return std::numeric_limits<quint64>::max();
    return quint64(value);
}

std::optional<StockWidgetEntity> StockWidgetEntity::allocAndParser(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    StockWidgetEntity e;
    e.stockName = textValue(o.value(QLatin1String("jc")));
    e.fdm = textValue(o.value(QLatin1String("fdm")));
    e.zjcj = floatValue(o.value(QLatin1String("zjcj")));
    e.zrsp = floatValue(o.value(QLatin1String("zrsp")));
    e.cjsl = volumeValue(o.value(QLatin1String("cjsl")));
    // A zjcj of 10.5 against a zrsp of 10 gives 5.
    e.rate = e.zrsp > 0.0f ? (e.zjcj - e.zrsp) / e.zrsp * 100.0f : 0.0f;
    return e;
}
