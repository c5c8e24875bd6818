/*
 * Turns one JSON value into a MaResult through inherited readers.
 */
#pragma once

#include "core/QMXBaseParserJson.h"
#include "market/MaResult.h"

class MaResultParser : public QMXBaseParserJson {
public:
    MaResult parser(const QVariant &json);
};
