/*
 * Declares the parser that builds a FriendData from one JSON value.
 */
#pragma once

#include "core/QMXBaseParserJson.h"
#include "market/FriendData.h"

class FriendDataParser : public QMXBaseParserJson {
public:
    FriendData parser(const QVariant &json);
};
