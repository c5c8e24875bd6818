#pragma once

#include "core/QMXBaseParserJson.h"
#include "market/StockDomain.h"

// Reads a full quote object; missing keys read as "" and 0.
class StockDomainParser : public QMXBaseParserJson {
public:
    StockDomain parser(const QVariant &json);
};
