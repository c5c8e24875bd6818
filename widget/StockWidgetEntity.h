#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// One row of the quote widget: a stock's short name, last price and change rate, read from the
// quote server's object for that stock ("jc", "fdm", "zjcj", "zrsp", "cjsl"). Prices are kept in
// single precision, as the rate is computed. Reading never fails: a missing key, null or a value
// of another kind reads as the empty text or 0; numbers may arrive as texts ("10.5", "12abc" reads
// 12, as a leading number); a negative volume reads as 0.
struct StockWidgetEntity {
    QString stockName; // "jc"
    QString fdm;       // "fdm", the full code
    float rate = 0.0f; // (zjcj - zrsp) / zrsp * 100 when zrsp > 0, else 0
    float zjcj = 0.0f; // last price
    float zrsp = 0.0f; // previous close
    quint64 cjsl = 0;  // volume; 0: no trade today

    // A record from one stock's JSON value; nothing for a value that is no object.
    static std::optional<StockWidgetEntity> allocAndParser(const QJsonValue &json);

    // The lenient readers, usable on any JSON value.
    static QString textValue(const QJsonValue &v);
    static float floatValue(const QJsonValue &v);
    static quint64 volumeValue(const QJsonValue &v);
};
