#pragma once

#include "core/QMXBaseParserJson.h"
#include "market/MyStock.h"

#include <QList>

#include <memory>

class WatchList;

// Reads watch-list entries. The application-wide watch list is the list stored in QMXCache under
// "myStocks" (a QList<MyStock>), from which every quote screen builds its code lists.
class MyStockParser : public QMXBaseParserJson {
public:
    static inline const QString CacheKey = QStringLiteral("myStocks");

    MyStock parser(const QVariant &json);

    // Appends every element of the reply's "mystocks" to `target`, then makes `target` the
    // application-wide watch list (also when the reply holds none). Nothing for a null target.
    void parserAllStock(const QVariant &reply, QList<MyStock> *target);
    // The same into the shared list object (see WatchList), which becomes the application's list
    // itself, not a copy of it. Nothing for a null list.
    void parserAllStock(const QVariant &reply, const std::shared_ptr<WatchList> &target);
    // The same without touching the application-wide list (a friend's watch list).
    void parserAllStockWithoutCache(const QVariant &reply, QList<MyStock> *target);

    // A copy of the application-wide watch list; empty when none was stored.
    static QList<MyStock> cachedMyStocks();
};
