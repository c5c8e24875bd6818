/*
 * Turns JSON objects and compact text into K-line bars, and JSON objects into ex-rights events.
 * The JSON methods first hand their object to setJson() and then read it field by field through
 * the base class, so one parser works on one object at a time. The text methods are static and
 * keep no such state: a regular expression finds the bars and parseText() fills them from its
 * groups.
 */
#include "market/KLineParser.h"

#include <QDate>
#include <QTime>
#include <QRegularExpression>

#include <cmath>

namespace {

// "yyyyMMddHHmm" naming a real minute (read apart from any time zone: no minute is skipped).
bool isMinuteStamp(const QString &text)
{
    // The ASCII digit test comes before the Qt parsing so that toLongLong() can later turn an
    // accepted stamp into a key. "201501051030" passes; "201502301030" fails because there is no
    // 30 February.
    if (text.size() != 12)
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return QDate::fromString(text.left(8), QStringLiteral("yyyyMMdd")).isValid()
        && QTime::fromString(text.mid(8), QStringLiteral("HHmm")).isValid();
}

// One number of the compact text: an optional minus, digits, an optional point, then digits, "E"
// or "-" characters. The lazy optionals keep the groups exactly as the server's own reader splits
// them.
#define QMX_KLINE_NUMBER "([-]??[0-9]*[.]??[0-9E-]*)"

const QRegularExpression &sixFieldBar()
{
    // Being static, the pattern is compiled on the first call and reused afterwards.
    static const QRegularExpression re(QStringLiteral(
        "(\\d{8,12})," QMX_KLINE_NUMBER "," QMX_KLINE_NUMBER "," QMX_KLINE_NUMBER "," QMX_KLINE_NUMBER
        "," QMX_KLINE_NUMBER ";"));
    return re;
}

const QRegularExpression &fiveFieldBar()
{
    // The ";" must follow the fourth number directly, so a bar with an open does not match: in
    // "20150105,10,11,9,10.5,1000;" a comma stands there instead.
    static const QRegularExpression re(QStringLiteral(
        "(\\d{8,12})," QMX_KLINE_NUMBER "," QMX_KLINE_NUMBER "," QMX_KLINE_NUMBER "," QMX_KLINE_NUMBER ";"));
    return re;
}

#undef QMX_KLINE_NUMBER

float textFloat(QStringView text)
{
    return static_cast<float>(QMXBaseParserJson::scanDouble(text));
}

void setDate(KLine &bar, const QString &date)
{
    // Both day keys (8 digits) and minute keys (up to 12) are kept whole: 64 bits hold them all.
    bar.stocktime = date;
    bar.stockdate = QMXBaseParserJson::scanLongLong(date);
}

std::optional<QList<KLine>> parseText(const QString &text, bool withOpen)
{
    if (text.isEmpty())
        return std::nullopt;
    QList<KLine> bars;
    auto it = (withOpen ? sixFieldBar() : fiveFieldBar()).globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        KLine bar;
        setDate(bar, m.captured(1));
        // Group 1 is the date. With an open, the high is group 3 and the volume group 6; without
        // one, every number moves down by one and the volume is group 5.
        int group = 2;
        if (withOpen)
            bar.todayopen = textFloat(m.capturedView(group++));
        bar.maximum = textFloat(m.capturedView(group++));
        bar.minimum = textFloat(m.capturedView(group++));
        bar.realprice = textFloat(m.capturedView(group++));
        bar.volume = QMXBaseParserJson::scanLongLong(m.capturedView(group));
        bars.append(bar);
    }
    return bars;
}

} // namespace

KLine KLineParser::parser(const QVariant &json)
{
    // The readers below take no object of their own; they work on what setJson() stored, so it has
    // to run first.
    setJson(json);
    KLine bar;
    bar.bar = floatParser(QStringLiteral("bar"));
    bar.dea = floatParser(QStringLiteral("dea"));
    bar.dif = floatParser(QStringLiteral("dif"));
    bar.ema12 = floatParser(QStringLiteral("ema12"));
    bar.ema26 = floatParser(QStringLiteral("ema26"));
    bar.kdjd = floatParser(QStringLiteral("kdjd"));
    bar.kdjj = floatParser(QStringLiteral("kdjj"));
    bar.kdjk = floatParser(QStringLiteral("kdjk"));
    bar.m10 = floatParser(QStringLiteral("m10"));
    bar.m20 = floatParser(QStringLiteral("m20"));
    bar.m5 = floatParser(QStringLiteral("m5"));
    bar.vm10 = doubleParser(QStringLiteral("vm10"));
    bar.vm5 = doubleParser(QStringLiteral("vm5"));
    bar.rate = floatParser(QStringLiteral("rate"));
    bar.amt = floatParser(QStringLiteral("amt"));

    // The first key of a pair when the object has it, else the alternative when it has that.
    const auto pick = [this](const char *first, const char *second) -> QString {
        const QString a = QString::fromLatin1(first);
        if (jsonHasKey(a))
            return a;
        const QString b = QString::fromLatin1(second);
        return jsonHasKey(b) ? b : QString();
    };
    // pick() returns a null string when neither key is present, and the field then keeps the
    // default from KLine. An existing key is read even if its value is empty.
    if (const QString key = pick("fullcode", "fdm"); !key.isNull())
        bar.fullcode = stringParser(key);
    if (const QString key = pick("amount", "cjje"); !key.isNull())
        bar.amount = stringParser(key);
    if (const QString key = pick("maximum", "zgcj"); !key.isNull())
        bar.maximum = floatParser(key);
    if (const QString key = pick("minimum", "zdcj"); !key.isNull())
        bar.minimum = floatParser(key);
    if (const QString key = pick("realprice", "zjcj"); !key.isNull())
        bar.realprice = floatParser(key);
    // This must stay ahead of the time field below: a minute bar may first get 20150105 here and
    // then have it replaced by 201501051030.
    if (const QString key = pick("stockdate", "date"); !key.isNull())
        bar.stockdate = longlongParser(key);
    if (const QString key = pick("stockname", "jc"); !key.isNull())
        bar.stockname = stringParser(key);
    if (const QString key = pick("stocktime", "time"); !key.isNull()) {
        bar.stocktime = stringParser(key);
        // A minute bar names its minute in "time": its key becomes that full date-time.
        if (key == QLatin1String("time") && isMinuteStamp(bar.stocktime))
            bar.stockdate = bar.stocktime.toLongLong();
    }
    if (const QString key = pick("todayopen", "jrkp"); !key.isNull())
        bar.todayopen = floatParser(key);
    if (const QString key = pick("volume", "cjsl"); !key.isNull())
        bar.volume = longlongParser(key);
    if (const QString key = pick("yesterday", "zrsp"); !key.isNull())
        bar.yesterday = floatParser(key);
    return bar;
}

std::optional<QList<KLine>> KLineParser::parserKLine(const QString &text)
{
    return parseText(text, true);
}

std::optional<QList<KLine>> KLineParser::parserKLine19(const QString &text)
{
    return parseText(text, false);
}

double KLineParser::roundToCents(float value)
{
    // Adding 0.5 and cutting off the fraction rounds an amount of zero or more: 0.125 becomes
    // 12.5, then 13, then 0.13.
    const float scaled = value * 100.0f + 0.5f;
    // NaN, infinity and values so large that the multiplication overflows a float all give 0.
    if (!std::isfinite(scaled))
        return 0.0;
    // The division is done in double, so the result is the double closest to the two-decimal
    // amount, without float error.
    return static_cast<double>(std::trunc(scaled)) / 100.0;
}

std::optional<StockExRights> KLineParser::parserStockExRights(const QVariant &json)
{
    setJson(json);
    if (jsonDic().isEmpty())
        return std::nullopt;
    StockExRights event;
    event.fdm = stringParser(QStringLiteral("fdm"));
    event.fenHong = roundToCents(floatParser(QStringLiteral("fenHong")));
    event.peiGu = roundToCents(floatParser(QStringLiteral("peiGu")));
    event.peiJia = roundToCents(floatParser(QStringLiteral("peiJia")));
    event.songGu = roundToCents(floatParser(QStringLiteral("songGu")));
    event.stockDate = integerParser(QStringLiteral("stockDate"));
    return event;
}

std::optional<QList<StockExRights>> KLineParser::parserStockExRightsArray(const QVariantList &list)
{
    // An empty input list gives no value, while a list holding nothing but empty objects gives an
    // empty list; callers can tell the two apart.
    if (list.isEmpty())
        return std::nullopt;
    QList<StockExRights> events;
    events.reserve(list.size());
    for (const QVariant &item : list) {
        // Each call replaces the parser's current JSON object, so after the loop the last element
        // is the one still set.
        if (auto event = parserStockExRights(item))
            events.append(*event);
    }
    return events;
}

KLine KLineParser::parserAndCalculationRate(const QVariant &json)
{
    KLine bar = parser(json);
    // The test also prevents a division by zero. With a previous close of 10 and a close of 11,
    // amt becomes 1 and rate 10, replacing whatever the object carried.
    if (bar.yesterday > 0.0f) {
        bar.amt = bar.realprice - bar.yesterday;
        bar.rate = bar.amt * 100.0f / bar.yesterday;
    }
    return bar;
}
