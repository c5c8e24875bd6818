#pragma once

#include "core/QMXAppInfo.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXPlacard.h"

#include <QVariant>

// Reads the update information and the announcement of the home screen's start-up reply.
class QMXAppInfoParser : public QMXBaseParserJson
{
public:
    // From the reply's "app" object; no object (or null) gives a record with isNoData set.
    static QMXAppInfo parser(const QVariant &app);
    // From the reply's "placard" object.
    static QMXPlacard parserPlacard(const QVariant &placard);
};
