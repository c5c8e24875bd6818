/*
 * Declares the parser that turns a JSON object into a StockRateAndAmt.
 */
#pragma once

#include "core/QMXBaseParserJson.h"
#include "market/StockRateAndAmt.h"

class StockRateAndAmtParser : public QMXBaseParserJson {
public:
    StockRateAndAmt parser(const QVariant &json);
};
