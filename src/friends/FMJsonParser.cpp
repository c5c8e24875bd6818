/*
 * Turns a search reply into FindResultItem records by pointing the parser at one list element
 * after another and reading its fields by key, while a separate count of the raw list lets a
 * caller tell an empty page from one whose entries were all dropped.
 */
#include "friends/FMJsonParser.h"

int FMJsonParser::parseFindedFriends(const QVariant &reply, QList<FindResultItem> *array, const QString &myUserId)
{
    if (!array)
        return 0;
    int added = 0;
    for (const QVariant &element : QMXBaseParserJson(reply).arrayParser(QStringLiteral("uList"))) {
        if (element.typeId() != QMetaType::QVariantMap)
            continue;
        // The field reads below work on the object given to setJson, so it has to come first; the
        // list being walked came from a separate parser object, which this call leaves alone.
        setJson(element);
        FindResultItem item;
        item.userId = stringParser(QStringLiteral("userId"));
        // With ids "7", "" and "9" and myUserId "7", just "9" is appended and 1 is returned, while
        // elementCount gives 3 for the same reply.
        if (item.userId.isEmpty() || item.userId == myUserId)
            continue;
        item.birthday = stringParser(QStringLiteral("birthday"));
        item.content = stringParser(QStringLiteral("content"));
        item.friendRelationId = intParser(QStringLiteral("friendRalationId"));
        item.friendStatus = intParser(QStringLiteral("friendStatus"));
        item.headurl = stringParser(QStringLiteral("headurl"));
        item.invitePhone = stringParser(QStringLiteral("invitePhone"));
        item.name = stringParser(QStringLiteral("name"));
        item.profession = stringParser(QStringLiteral("profession"));
        item.realName = stringParser(QStringLiteral("realName"));
        item.selfDescription = stringParser(QStringLiteral("selfDescription"));
        item.stockAge = intParser(QStringLiteral("stockAge"));
        item.userLevel = intParser(QStringLiteral("isVip"));
        array->append(item);
        ++added;
    }
    return added;
}

int FMJsonParser::elementCount(const QVariant &reply)
{
    return int(QMXBaseParserJson(reply).arrayParser(QStringLiteral("uList")).size());
}
