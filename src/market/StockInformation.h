#pragma once

#include <QString>

#include <optional>

struct MyStockDetailData;
struct StockMaxChangeAmt;
struct StockRateAndAmt;

// One entry of the stock database: a stock, an index, a plate ("bk") or a shortcut code ("kj").
// The stock keyboard hands it to its users and the router routes it. Fields are the columns of the
// table; the pick history is not part of the record (when the keyboard stores a pick, it writes
// the pick time into `time` first).
struct StockInformation {
    QString stockId;
    QString stockPlateId;
    QString dm;
    QString fdm;
    QString jc;
    QString sfdm;
    QString py;
    QString type;
    QString time;

    // Nothing for null. jc, fdm and dm of a short quote.
    static std::optional<StockInformation> createWithStockRateAndAmt(const StockRateAndAmt *quote);
    // Nothing for null. jc and fdm of a row, dm the digits of its fdm.
    static std::optional<StockInformation> createWithStockMaxChangeAmt(const StockMaxChangeAmt *row);
    static std::optional<StockInformation> createWithMyStockDetailData(const MyStockDetailData *row);

    // {"jc":"<name without blanks>","fdm":"<full code>"}: how rich text embeds a stock. Quotes and
    // backslashes in the texts are escaped, so the result is always valid JSON.
    QString toJsonWithJcAndFdm() const;

    bool operator==(const StockInformation &) const = default;
};

