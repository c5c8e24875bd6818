#pragma once

// The owner of a request, recording what it is called back with: `Base` is QObject for any owner,
// or a class that also keeps the request bookkeeping (screens, views, base objects).
#include "net/QMXHttpError.h"

#include <QList>
#include <QObject>
#include <QVariant>

namespace qmxtest {

template <class Base = QObject>
class RecordingOwner : public Base {
public:
    QList<QVariant> finishes;
    QList<QMXHttpError> fails;
    void onDone(const QVariant &reply) { finishes << reply; }
    void onFail(const QMXHttpError &error) { fails << error; }
    int calls() const { return int(finishes.size() + fails.size()); }
};

} // namespace qmxtest
