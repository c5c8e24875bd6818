/*
 * Builds a Serializable from one JSON reply, reading the four figures under their own names.
 */
#include "market/SerializableParser.h"

Serializable SerializableParser::parser(const QVariant &json)
{
    // Goes first, because the reads below work on this reply.
    setJson(json);
    Serializable capital;
    capital.fullcode = stringParser(QStringLiteral("fullcode"));
    capital.totalCapital = doubleParser(QStringLiteral("totalCapital"));
    capital.currCapital = doubleParser(QStringLiteral("currCapital"));
    capital.profitFour = doubleParser(QStringLiteral("profitFour"));
    return capital;
}
