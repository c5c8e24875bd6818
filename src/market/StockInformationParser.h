#pragma once

#include "market/StockInformation.h"

#include <QList>
#include <QVariant>

#include <optional>

// Reads stock-list rows of the server ("getAllStockAndPlate", "updateAllStockAndPlate"): nine
// text keys named after the columns. A missing key leaves its field null; a JSON null or a number
// reads as text ("" for null).
class StockInformationParser {
public:
    // Nothing when the value is no object.
    static std::optional<StockInformation> parserDictionary(const QVariant &json);
    // The records of a reply's "list", objects only, in order.
    static QList<StockInformation> parserList(const QVariant &reply);
};
