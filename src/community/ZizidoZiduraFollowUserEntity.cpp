/*
 * Reads one follow or fan list user from a reply object, with a fallback only for the name and the
 * self-description.
 */
#include "community/ZizidoZiduraFollowUserEntity.h"

void ZizidoZiduraFollowUserEntity::initWithJson(const QVariantMap &json)
{
    isVip = integerParser(QStringLiteral("isVip"), json);
    sex = boolParser(QStringLiteral("sex"), json);
    isAt = boolParser(QStringLiteral("isAt"), json);
    atId = stringParser(QStringLiteral("atId"), json);
    createTime = stringParser(QStringLiteral("createTime"), json);
    headurl = stringParser(QStringLiteral("headurl"), json);
    maxHeadUrl = stringParser(QStringLiteral("headurlLarge"), json);
    // With neither key present nothing is assigned, so a name from an earlier call stays.
    if (json.contains(QStringLiteral("userName")))
        name = stringParser(QStringLiteral("userName"), json);
    else if (json.contains(QStringLiteral("name")))
        name = stringParser(QStringLiteral("name"), json);
    userId = stringParser(QStringLiteral("userId"), json);
    selfDescription = stringParser(QStringLiteral("selfDescription"), json);
    // Views can print this field without a check for empty text.
    if (selfDescription.isEmpty())
        selfDescription = NoDescription;
}
