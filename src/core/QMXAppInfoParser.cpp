/*
 * Turns the home screen's start-up reply into plain records. Strings and numbers are fetched with
 * the inherited getters, which answer empty text or 0 for a missing key, so no field needs its own
 * check.
 */
#include "core/QMXAppInfoParser.h"

namespace {

// The server marks line breaks in its messages with HTML breaks.
QString withLineBreaks(QString text)
{
    return text.replace(QStringLiteral("<br/>"), QStringLiteral("\n"));
}

} // namespace

QMXAppInfo QMXAppInfoParser::parser(const QVariant &app)
{
    QMXAppInfo info;
    if (app.typeId() != QMetaType::QVariantMap) {
        info.isNoData = true;
        return info;
    }
    const QVariantMap json = app.toMap();
    info.bugMsg = withLineBreaks(stringParser(json, QStringLiteral("bugMsg")));
    info.downloadUrl = stringParser(json, QStringLiteral("downloadUrl"));
    info.jailBrokenUrl = stringParser(json, QStringLiteral("jailBrokenUrl"));
    info.versionNum = intParser(json, QStringLiteral("versionNum"));
    // Text of whatever content sets the flag, "0" as well as "1"; only a missing, null or empty
    // pview leaves it false.
    info.noUpdateCanUse = !stringParser(json, QStringLiteral("pview")).isEmpty();
    return info;
}

QMXPlacard QMXAppInfoParser::parserPlacard(const QVariant &placard)
{
    QMXPlacard result;
    result.content = withLineBreaks(stringParser(placard, QStringLiteral("content")));
    result.placardTime = stringParser(placard, QStringLiteral("placardTime"));
    result.title = stringParser(placard, QStringLiteral("title"));
    return result;
}
