/*
 * Declares the parser that builds a DetailDomain from one JSON value.
 */
#pragma once

#include "core/QMXBaseParserJson.h"
#include "market/DetailDomain.h"

class DetailDomainParser : public QMXBaseParserJson {
public:
    DetailDomain parser(const QVariant &json);
};
