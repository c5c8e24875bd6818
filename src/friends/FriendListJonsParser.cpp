/*
 * Turns server objects into friend records, tags and matched users by reading named keys from a
 * map. The map is passed to the base class's readers as an argument and the methods are const, so
 * one parser can serve many elements in a row. The single-element methods reject anything that is
 * no object, and the list method builds on that to skip bad elements.
 */
#include "friends/FriendListJonsParser.h"

// The optional separates "no object" from "object with gaps": the number 5 gives nothing, while an
// empty object gives a record with zeros and empty texts.
std::optional<FriendRecord> FriendListJonsParser::parserFriendRecord(const QVariant &element) const
{
    if (element.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap json = element.toMap();
    FriendRecord r;
    r.recordId = integerParser(json, QStringLiteral("recordId"));
    r.status = integerParser(json, QStringLiteral("status"));
    r.userId = stringParser(json, QStringLiteral("userId"));
    r.userName = stringParser(json, QStringLiteral("userName"));
    r.headurl = stringParser(json, QStringLiteral("headurl"));
    r.headurlLarge = stringParser(json, QStringLiteral("headurlLarge"));
    r.isVip = integerParser(json, QStringLiteral("isVip"));
    r.content = stringParser(json, QStringLiteral("content"));
    r.desc = stringParser(json, QStringLiteral("desc"));
    r.updateTime = stringParser(json, QStringLiteral("updateTime"));
    return r;
}

QList<FriendRecord> FriendListJonsParser::parserFriendRecordList(const QVariant &reply) const
{
    QList<FriendRecord> records;
    const QVariant list = reply.toMap().value(QStringLiteral("recordList"));
    // Reading the list before this test does no harm, since toMap() on another type gives an empty
    // map. For [object, 5, object] the loop below returns two records in their original order.
    if (reply.typeId() != QMetaType::QVariantMap || list.typeId() != QMetaType::QVariantList)
        return records;
    for (const QVariant &element : list.toList())
        if (std::optional<FriendRecord> r = parserFriendRecord(element))
            records.append(*r);
    return records;
}

std::optional<TagItem> FriendListJonsParser::parserTagItem(const QVariant &element) const
{
    if (element.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = element.toMap();
    // The values go in by position, so the id must stay ahead of the name.
    return TagItem{stringParser(map, QStringLiteral("tagId")), stringParser(map, QStringLiteral("tagName"))};
}

// pinYin is left unset here; whoever shows the users in letter sections has to fill it first. Two
// fields take differently named keys: userLevel reads "isVip" and tagsName reads "tagDes".
std::optional<FriendImpression> FriendListJonsParser::parserFriendImpression(const QVariant &element) const
{
    if (element.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = element.toMap();
    FriendImpression user;
    user.headurl = stringParser(map, QStringLiteral("headurl"));
    user.userId = stringParser(map, QStringLiteral("userId"));
    user.name = stringParser(map, QStringLiteral("name"));
    user.selfDescription = stringParser(map, QStringLiteral("selfDescription"));
    user.userLevel = longParser(map, QStringLiteral("isVip"));
    user.tagsName = stringParser(map, QStringLiteral("tagDes"));
    return user;
}
