#include "stock/ParserShareTimeUtil.h"

#include "core/QMXBaseParserJson.h"

#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

// The views read these coordinates back from their printed form; rounding the same way keeps
// points that should coincide (a price and its volume bar) on exactly the same x.
float roundedTo(float value, const char *format)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, static_cast<double>(value));
    return std::strtof(buffer, nullptr);
}

// Fields are plain decimals without sign or exponent; an empty field (or a lone point) reads 0.
double fieldDouble(QStringView field)
{
    return QMXBaseParserJson::scanDouble(field);
}

qint64 fieldInteger(QStringView field)
{
    return QMXBaseParserJson::scanLongLong(field);
}

// Whole units of a quantity; a value beyond 64 bits (only a corrupt text has one) saturates.
qint64 truncatedQuantity(double value)
{
    if (!(value > 0.0))
        return 0;
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    return static_cast<qint64>(value);
}

// Records are found anywhere in the text: whatever is not a digit, a point or a comma separates
// them.
const QRegularExpression &fourFieldRecord()
{
    static const QRegularExpression re(QStringLiteral(
        "([0-9]*[.]??[0-9]*),([0-9]*[.]??[0-9]*),([0-9]*[.]??[0-9]*),([0-9]+)"));
    return re;
}

const QRegularExpression &twoFieldRecord()
{
    static const QRegularExpression re(QStringLiteral("([0-9]*[.]??[0-9]*),([0-9]+)"));
    return re;
}

bool isTradingMinute(QStringView hhmm)
{
    return fieldInteger(hhmm) > ParserShareTimeUtil::kLastDroppedMinute;
}

// Looks the record's minute up (a fresh point when missing) and, for a trading minute, lets
// `fill` set its fields and stores it.
template<typename Fill>
void fillMinute(ParserShareTimeUtil::ShareTimeDic &dic, const QString &hhmm, Fill fill)
{
    if (!isTradingMinute(hhmm))
        return;
    auto it = dic.find(hhmm);
    if (it == dic.end()) {
        ShareTimeData point;
        point.time = hhmm;
        it = dic.insert(hhmm, point);
    }
    fill(*it);
}

// Shared by the two parsers whose records are value, HHMM.
template<typename Fill>
void parseTwoFieldText(const QString &text, ParserShareTimeUtil::ShareTimeDic &dic, Fill fill)
{
    if (text.isEmpty())
        return;
    auto matches = twoFieldRecord().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch m = matches.next();
        const double value = fieldDouble(m.capturedView(1));
        fillMinute(dic, m.captured(2), [&](ShareTimeData &point) { fill(point, value); });
    }
}

} // namespace

// ---- the trading-day axis ---------------------------------------------------------------------

int ParserShareTimeUtil::minuteIndexForTime(QStringView time)
{
    if (time.size() <= 2)
        return 0;
    const qint64 hour = fieldInteger(time.left(time.size() - 2));
    const qint64 minute = fieldInteger(time.right(2));
    switch (hour) {
    case 9:
        return int(minute - 30);
    case 10:
        return int(minute + 30);
    case 11:
        return minute < 30 ? int(minute + 90) : 120;
    case 12:
        return 120;
    case 13:
        return int(minute + 120);
    case 14:
        return int(minute + 180);
    case 15:
        return int(minute + 240);
    default:
        return 0;
    }
}

float ParserShareTimeUtil::getCharPixelX(float spanX, QStringView time)
{
    const float x = static_cast<float>(minuteIndexForTime(time)) * spanX;
    return roundedTo(x, "%.1f");
}

QString ParserShareTimeUtil::timeForMinuteIndex(int index)
{
    index = qBound(0, index, kMinutesPerDay);
    // Up to 120 the morning from 09:30 (120 itself is 11:30); from 121 the afternoon from 13:00.
    const int clock = index <= 120 ? 9 * 60 + 30 + index : 13 * 60 + (index - 120);
    return QString::asprintf("%02d%02d", clock / 60, clock % 60);
}

// ---- vertical rules ---------------------------------------------------------------------------

float ParserShareTimeUtil::getCharPixelY(float topValue, float spanY, float value, float maxHeight)
{
    if (spanY == 0.0f)
        return 0.0f;
    float y = (topValue - value) / spanY;
    if (y == 0.0f)
        y = 2.0f;
    if (y >= maxHeight)
        y = maxHeight - 1.0f;
    return roundedTo(y, "%.2f");
}

float ParserShareTimeUtil::getCharVolPixelY(float maxVolume, float spanY, float volume)
{
    if (spanY < 0.0f)
        return maxVolume / spanY;
    if (spanY == 0.0f)
        return -1.0f;
    if (volume <= 0.0f)
        return maxVolume / spanY;
    if (volume == maxVolume)
        return 0.1f;
    return (maxVolume - volume) / spanY;
}

QString ParserShareTimeUtil::getTimeStringToHHMM(const QString &clockTime)
{
    if (clockTime.size() != 8)
        return QString();
    QString key = clockTime.left(5);
    key.remove(QLatin1Char(':'));
    return key;
}

// ---- compact minute-data texts ----------------------------------------------------------------

ParserShareTimeUtil::ShareTimeDic ParserShareTimeUtil::parserMinuteDataHisAndMaAndVol(const QString &text)
{
    ShareTimeDic dic;
    if (text.isEmpty())
        return dic;
    auto matches = fourFieldRecord().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch m = matches.next();
        const QString hhmm = m.captured(4);
        if (!isTradingMinute(hhmm))
            continue;
        const double price = fieldDouble(m.capturedView(1));
        const double volume = fieldDouble(m.capturedView(2));
        const double amount = fieldDouble(m.capturedView(3));
        ShareTimeData point;
        point.time = hhmm;
        point.miData = price;
        point.volData = truncatedQuantity(volume / 100.0);
        point.maData = volume != 0.0 ? amount / volume : price;
        dic.insert(hhmm, point); // a later record of the same minute wins
    }
    return dic;
}

void ParserShareTimeUtil::parserMinuteDataHisForIndex(const QString &text, ShareTimeDic &dic)
{
    if (text.isEmpty())
        return;
    auto matches = fourFieldRecord().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch m = matches.next();
        const double value = fieldDouble(m.capturedView(1));
        const double amount = fieldDouble(m.capturedView(3));
        fillMinute(dic, m.captured(4), [&](ShareTimeData &point) {
            point.miData = value;
            point.volData = truncatedQuantity(amount / 10000.0);
        });
    }
}

void ParserShareTimeUtil::parserMaResultHisForIndex(const QString &text, ShareTimeDic &dic)
{
    parseTwoFieldText(text, dic, [](ShareTimeData &point, double value) { point.maData = value; });
}

void ParserShareTimeUtil::parserMinuteDataHisForHome(const QString &text, ShareTimeDic &dic)
{
    parseTwoFieldText(text, dic, [](ShareTimeData &point, double value) { point.miData = value; });
}
