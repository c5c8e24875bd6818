#pragma once

#include "market/MyStock.h"

#include <QList>
#include <QMetaType>

#include <memory>

// The user's watch list in memory: one object for the whole application, kept in QMXCache under
// "myStocks". Every screen that shows or edits the list holds this same object, so an edit on one
// screen is what the next screen reads. Main thread only.
class WatchList {
public:
    QList<MyStock> stocks;

    // The list under "myStocks"; null when there is none. A plain list of entries stored there by
    // older code is adopted into a shared object (and stored back) on the first read.
    static std::shared_ptr<WatchList> cached();
    // The list under "myStocks", a new empty one (stored there) when there is none.
    static std::shared_ptr<WatchList> cachedOrNew();
    // Makes `list` the application's watch list.
    static void install(const std::shared_ptr<WatchList> &list);

    bool contains(const QString &fullcode) const;
    // The codes, each followed by "," ("sh600000,sz000001,").
    QString codeText() const;
};

Q_DECLARE_METATYPE(std::shared_ptr<WatchList>)
