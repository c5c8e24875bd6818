/*
 * Declares the reader that makes a Serializable from a JSON reply.
 */
#pragma once

#include "core/QMXBaseParserJson.h"
#include "market/Serializable.h"

class SerializableParser : public QMXBaseParserJson {
public:
    Serializable parser(const QVariant &json);
};
