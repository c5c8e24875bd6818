#pragma once

#include "core/QMXBaseParserJson.h"
#include "market/KLine.h"
#include "market/StockExRights.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// Reads K-line bars from the quote server's two forms, and ex-rights events.
//
// JSON bars: the indicator keys are read directly; the other fields each have a first key and an
// alternative (the column names of the quote records and of the day-bar table), so a quote object
// or a stored day bar parses as a bar too. The first key wins whenever it is present, even empty.
//
// Compact text: "date,open,high,low,close,volume;" repeated, the date 8 to 12 digits. Text between
// complete groups is skipped; a last group without its ";" is no bar.
class KLineParser : public QMXBaseParserJson {
public:
    KLine parser(const QVariant &json);

    // Nothing for an empty text; otherwise the bars in text order (possibly none).
    static std::optional<QList<KLine>> parserKLine(const QString &text);
    // The same grammar with four numbers after the date: high, low, close, volume (no open).
    static std::optional<QList<KLine>> parserKLine19(const QString &text);

    // Nothing for a missing or empty object. The four amounts are rounded half up to two decimals.
    std::optional<StockExRights> parserStockExRights(const QVariant &json);
    // Every element's event (empty objects left out); nothing for an empty list.
    std::optional<QList<StockExRights>> parserStockExRightsArray(const QVariantList &list);

    // A bar whose change and change rate are computed from its close and previous close; with no
    // previous close they keep what the object gave.
    KLine parserAndCalculationRate(const QVariant &json);

    // The two-decimal rounding of the ex-rights amounts: the integer part of v x 100 + 0.5, over 100.
    static double roundToCents(float value);
};
