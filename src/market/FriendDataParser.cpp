/*
 * Reads a friend's index summary from JSON, each field under its own name.
 */
#include "market/FriendDataParser.h"

FriendData FriendDataParser::parser(const QVariant &json)
{
    // Has to come first, as the field readers work on this value.
    setJson(json);
    FriendData data;
    data.fdms = stringParser(QStringLiteral("fdms"));
    data.msIndex = doubleParser(QStringLiteral("msIndex"));
    data.msRate = stringParser(QStringLiteral("msRate"));
    data.name = stringParser(QStringLiteral("name"));
    data.userId = stringParser(QStringLiteral("userId"));
    data.msYesIndex = doubleParser(QStringLiteral("msYesIndex"));
    return data;
}
