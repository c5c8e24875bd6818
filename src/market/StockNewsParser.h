#pragma once

#include "core/QMXBaseParserJson.h"
#include "market/StockNews.h"

#include <QStringList>

// Reads one article object into a StockNews. Each field has a list of keys, one per server source;
// the first key the object has (whatever its value, null included) is read with the getter of the
// field's type, and a field none of whose keys is present stays unset (null text, 0). An object
// that is not a map has no keys. The parser keeps nothing between calls: one serves a whole list.
class StockNewsParser : public QMXBaseParserJson {
public:
    StockNews parser(const QVariant &json);

    // The keys of each field, in the order they are tried.
    static const QStringList &newsIdKeys();
    static const QStringList &titleKeys();
    static const QStringList &detailsKeys();
    static const QStringList &dateKeys();
};
