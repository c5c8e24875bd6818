#pragma once

#include "core/QMXRequestOwner.h"

#include <QObject>

// A plain object that starts requests (sign-in helpers, uploaders); what is still recorded when it
// is freed is cancelled.
class QMXBaseObj : public QObject, public QMXRequestOwner {
    Q_OBJECT
public:
    explicit QMXBaseObj(QObject *parent = nullptr);
    ~QMXBaseObj() override;
};
