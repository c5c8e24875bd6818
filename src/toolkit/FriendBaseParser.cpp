/*
 * Turns decoded replies into friend records. Both list readers pass each element of their array
 * through parserQMXFriendJson, which reads fixed keys and leaves the parser's own state alone.
 * parserJson instead stores the object in the parser first, then mixes lookups over several
 * alternative keys with reads from that stored object.
 */
#include "toolkit/FriendBaseParser.h"

namespace {

// The text of the first key whose value reads as a non-empty text.
QString firstText(const QVariantMap &json, std::initializer_list<const char *> keys)
{
    // The order of the keys is their priority, and an empty value counts as missing: with "userId"
    // empty and "id" holding "42", the list "userId", "id", "uid" gives "42".
    for (const char *key : keys) {
        const QString text = QMXBaseParserJson::stringParser(json, QString::fromLatin1(key));
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

} // namespace

void FriendBaseParser::parserFriendBase(const QVariant &reply, QList<FriendBaseItem> &list) const
{
    const QVariantList elements = arrayParser(reply, QStringLiteral("fList"));
    list.reserve(list.size() + elements.size());
    for (const QVariant &element : elements)
        list.append(parserQMXFriendJson(element));
}

QList<FriendBaseItem> FriendBaseParser::parserFriendBase(const QVariant &reply) const
{
    QList<FriendBaseItem> list;
    const QVariantList elements = arrayParser(reply, QStringLiteral("userList"));
    list.reserve(elements.size());
    for (const QVariant &element : elements)
        list.append(parserQMXFriendJson(element));
    return list;
}

FriendBaseItem FriendBaseParser::parserQMXFriendJson(const QVariant &dictionary) const
{
    FriendBaseItem item;
    item.headurl = stringParser(dictionary, QStringLiteral("headurl"));
    item.userId = stringParser(dictionary, QStringLiteral("userId"));
    item.name = stringParser(dictionary, QStringLiteral("name"));
    item.userLevel = intParser(dictionary, QStringLiteral("isVip"));
    item.selfDescription = stringParser(dictionary, QStringLiteral("selfDescription"));
    return item;
}

FriendBaseItem FriendBaseParser::parserJson(const QVariant &dictionary)
{
    // Has to come first: jsonDic, jsonHasKey and the parser calls below that take only a key read
    // the object stored here, so without it they would work on the previous one.
    setJson(dictionary);
    const QVariantMap &json = jsonDic();
    FriendBaseItem item;
    item.headurl = firstText(json, {"headurl", "profile_image_url"});
    item.userId = firstText(json, {"userId", "id", "uid"});
    item.name = firstText(json, {"name", "nickname"});
    // A remark is the name the user gave a friend of the program's own servers.
    if (jsonHasKey(QStringLiteral("remark")) && !stringParser(QStringLiteral("userId")).isEmpty())
        item.name = stringParser(QStringLiteral("remark"));
    item.userLevel = intParser(QStringLiteral("isVip"));
    return item;
}
