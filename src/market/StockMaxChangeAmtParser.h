#pragma once

#include "core/QMXBaseParserJson.h"
#include "market/MyStockDetailData.h"
#include "market/StockMaxChangeAmt.h"

// Reads list rows. "turn" falls back to "trun" and "market" to "marketValue" when the first key is
// absent; amp, when the server sent none, is computed from high, low and previous close.
class StockMaxChangeAmtParser : public QMXBaseParserJson {
public:
    StockMaxChangeAmt parser(const QVariant &json);
    MyStockDetailData parserMystockList(const QVariant &json);
};
