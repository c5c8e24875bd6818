/*
 * Hands the JSON to the base class first, because the reads below pass only a key and no source.
 */
#include "market/MaResultParser.h"

MaResult MaResultParser::parser(const QVariant &json)
{
    setJson(json);
    MaResult ma;
    ma.result = floatParser(QStringLiteral("result"));
    ma.max = floatParser(QStringLiteral("max"));
    ma.min = floatParser(QStringLiteral("min"));
    ma.time = stringParser(QStringLiteral("time"));
    ma.dateTime = stringParser(QStringLiteral("dateTime"));
    return ma;
}
