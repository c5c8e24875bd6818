/*
 * Turns server replies into component structures and tells usable list replies from failed ones.
 * Callers check a reply with isComponentsList first, because parseComponentsList reports no error
 * and just appends what it can read. The parse methods that take a whole reply store it with
 * setJson, after which the helpers called with a key alone read from it; helpers that are also
 * given a map read from that map.
 */
#include "home/AppmarketJsonParser.h"

namespace {

// Both kinds of reply use this key: component lists hold components under it, the detail reply
// holds pictures.
const QString kList = QStringLiteral("cList");

} // namespace

QString AppmarketJsonParser::screenNameForPview(const QString &pview)
{
    // Translates the one server name that differs from the screen's class name; other names, the
    // empty one included, pass unchanged.
    return pview == ArenaServerName ? ArenaScreenName : pview;
}

bool AppmarketJsonParser::isComponentsList(const QVariant &reply)
{
    // The exact type is compared, so a value that could merely be converted to a map is refused.
    if (reply.metaType().id() != QMetaType::QVariantMap)
        return false;
    const QVariantMap map = reply.toMap();
    // A reply without "success" is accepted; only one that has the key with a false value is
    // refused here.
    if (jsonHasKey(map, QStringLiteral("success")) && !boolParser(map, QStringLiteral("success")))
        return false;
    // A missing key yields an invalid QVariant and fails the test. An empty list passes, so having
    // no components counts as a valid answer.
    return map.value(kList).metaType().id() == QMetaType::QVariantList;
}

AppMarketComponents AppmarketJsonParser::parseComponent(const QVariantMap &e)
{
    AppMarketComponents c;
    c.componentId = intParser(e, QStringLiteral("componentId"));
    c.mycomponentsId = intParser(e, QStringLiteral("mycomponentsId"));
    c.componentLogo = stringParser(e, QStringLiteral("componentLogo"));
    c.componentName = stringParser(e, QStringLiteral("componentName"));
    c.introduction = stringParser(e, QStringLiteral("introduction"));
    // Translated while parsing, so code that uses pview gets a screen name and need not know the
    // server's.
    c.pview = screenNameForPview(stringParser(e, QStringLiteral("pview")));
    c.sortNum = intParser(e, QStringLiteral("sortNum"));
    c.isAddorUpdate = boolParser(e, QStringLiteral("isAddorUpdate"));
    c.dcount = intParser(e, QStringLiteral("dcount"));
    c.versionNum = intParser(e, QStringLiteral("versionNum"));
    c.versionDatetime = stringParser(e, QStringLiteral("versionDatetime"));
    c.clientLocalPath = stringParser(e, QStringLiteral("clientLocalPath"));
    c.componentPackName = stringParser(e, QStringLiteral("componentPackName"));
    c.componentType = stringParser(e, QStringLiteral("componentType"));
    c.jc = stringParser(e, QStringLiteral("jc"));
    return c;
}

void AppmarketJsonParser::parseComponentsList(const QVariant &reply, QList<AppMarketComponents> &array)
{
    setJson(reply);
    // Elements that are not maps are skipped without failing the rest: a text followed by one
    // component map appends one component. Entries already in the array are kept.
    for (const QVariant &element : arrayParser(kList)) {
        if (element.metaType().id() != QMetaType::QVariantMap)
            continue;
        array.append(parseComponent(element.toMap()));
    }
}

AppInfoItem AppmarketJsonParser::parseAppInfo(const QVariant &reply)
{
    // Must come before arrayParser and dictionaryParser, which look up their keys in the reply
    // stored here.
    setJson(reply);
    AppInfoItem item;
    for (const QVariant &element : arrayParser(kList)) {
        if (element.metaType().id() != QMetaType::QVariantMap)
            continue;
        const QVariantMap e = element.toMap();
        // The values are assigned by position, so their order must match the order of the fields
        // in AppInfoPicItem.
        item.picArray.append(AppInfoPicItem{stringParser(e, QStringLiteral("pictureUrl")),
                                            intParser(e, QStringLiteral("componentId")),
                                            intParser(e, QStringLiteral("componentsPictureId"))});
    }
    // The component's own data sits in a separate map beside the picture list, so the remaining
    // fields are read from c.
    const QVariantMap c = dictionaryParser(QStringLiteral("components"));
    item.componentLogo = stringParser(c, QStringLiteral("componentLogo"));
    item.componentName = stringParser(c, QStringLiteral("componentName"));
    item.componentPackName = stringParser(c, QStringLiteral("componentPackName"));
    item.componentType = stringParser(c, QStringLiteral("componentType"));
    item.jc = stringParser(c, QStringLiteral("jc"));
    item.versionDatetime = stringParser(c, QStringLiteral("versionDatetime"));
    item.versionName = stringParser(c, QStringLiteral("versionName"));
    item.pview = screenNameForPview(stringParser(c, QStringLiteral("pview")));
    item.csize = stringParser(c, QStringLiteral("csize"));
    item.detailIntroduction = stringParser(c, QStringLiteral("detailIntroduction"));
    item.componentId = intParser(c, QStringLiteral("componentId"));
    item.mycomponentsId = intParser(c, QStringLiteral("mycomponentsId"));
    item.version = intParser(c, QStringLiteral("version"));
    item.versionNum = intParser(c, QStringLiteral("versionNum"));
    item.dcount = intParser(c, QStringLiteral("dcount"));
    item.isAddorUpdate = boolParser(c, QStringLiteral("isAddorUpdate"));
    return item;
}

bool AppmarketJsonParser::parseAddComponents(const QVariant &reply, QString &message)
{
    // Also used for the replies to delete and sort requests, which are judged by the same
    // "success" value.
    setJson(reply);
    // Without a "message" key the caller's text stays as it was, so a default set beforehand
    // survives.
    if (jsonHasKey(QStringLiteral("message")))
        message = stringParser(QStringLiteral("message"));
    return boolParser(QStringLiteral("success"));
}
