/*
 * Turns decoded server replies into the chat and friend items the rest of the program works with.
 * Lists are read out of their named array and each element becomes one item, with values taken by
 * key through the shared parser helpers. Message content is also split into kind and body by its
 * leading tag. Most methods only read, but parseAndGetChatTopicId can also write the topic into
 * ChatSQLModel. User records are built in layers: profileOf reads the common fields, while userOf
 * and parserFriendDetail add their own.
 */
#include "chat/ChatJonsParser.h"

#include "chat/ChatSQLModel.h"
#include "net/YajlJson.h"

namespace {

const QString kTagStart = QStringLiteral("[qmx_");
const QString kBodyStart = QStringLiteral("]=");

// The tags in the order they are tried; the first one the text begins with decides.
const QList<int> &taggedKinds()
{
    // Each tag ends at its only "]=", so none is the beginning of another and the order cannot
    // change which one matches. A new tagged kind has to be listed here as well as in tagOf, or
    // its messages fall through to the unknown-tag branch.
    static const QList<int> kinds{ChatDetailItem::Voice,      ChatDetailItem::Picture,  ChatDetailItem::Paper,
                                  ChatDetailItem::IndexShare, ChatDetailItem::F10Details, ChatDetailItem::MsgStock,
                                  ChatDetailItem::News};
    return kinds;
}

// Gives an empty map for anything that is not a map, so a malformed list element is read as a
// record without fields instead of stopping the whole list.
QVariantMap mapOf(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

} // namespace

std::optional<FriendAction> ChatJonsParser::parserFriendAction(const QVariant &change) const
{
    // No value means the change could not be read at all; a map with missing keys still yields an
    // action, which the caller judges by its `action` number.
    if (change.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap json = change.toMap();
    FriendAction item;
    item.action = longParser(json, QStringLiteral("action"));
    item.headurl = stringParser(json, QStringLiteral("headurl"));
    item.headurlLarge = stringParser(json, QStringLiteral("headurlLarge"));
    item.userLevel = longParser(json, QStringLiteral("isVip"));
    item.selfDescription = stringParser(json, QStringLiteral("selfDescription"));
    item.userId = stringParser(json, QStringLiteral("userId"));
    item.updateTime = stringParser(json, QStringLiteral("updateTime"));
    // The name comes under "userName" here, whereas profileOf reads it from "name".
    item.name = stringParser(json, QStringLiteral("userName"));
    return item;
}

QList<ChatTopicItem> ChatJonsParser::parserChatTopicList(const QVariant &reply) const
{
    QList<ChatTopicItem> list;
    // Every element adds an item, even one that is not a map, so the list is as long as the
    // server's array.
    for (const QVariant &element : arrayParser(reply, QStringLiteral("allChatList"))) {
        const QVariantMap json = mapOf(element);
        ChatTopicItem item;
        item.chatContent = stringParser(json, QStringLiteral("chatContent"));
        item.chatTopicId = stringParser(json, QStringLiteral("chatTopicId"));
        item.count = intParser(json, QStringLiteral("count"));
        item.createTime = stringParser(json, QStringLiteral("createTime"));
        item.headurl = stringParser(json, QStringLiteral("headurl"));
        item.name = stringParser(json, QStringLiteral("name"));
        item.userLevel = longParser(json, QStringLiteral("isVip"));
        list.append(item);
    }
    return list;
}

ChatDetailItem ChatJonsParser::parserChatDetailItem(const QVariant &message, const QString &myUserId) const
{
    const QVariantMap json = mapOf(message);
    ChatDetailItem item;
    item.userId = stringParser(json, QStringLiteral("userId"));
    item.userName = stringParser(json, QStringLiteral("userName"));
    item.headurl = stringParser(json, QStringLiteral("headurl"));
    item.timeFormat = stringParser(json, QStringLiteral("timeFormat"));
    item.time = stringParser(json, QStringLiteral("time"));
    item.recordId = stringParser(json, QStringLiteral("recordId"));
    item.chatTopicId = stringParser(json, QStringLiteral("chatTopicId"));
    item.userLevel = longParser(json, QStringLiteral("isVip"));
    item.isMine = item.userId == myUserId;

    const QString content = stringParser(json, QStringLiteral("content"));
    // Text with the full content is the starting assumption; the early returns below depend on it
    // being set first.
    item.contentType = ChatDetailItem::Text;
    item.content = content;
    // Only the front is tested: "see [qmx_img]=a.png" stays a text, tag and all.
    if (!content.startsWith(kTagStart))
        return item;
    for (const int kind : taggedKinds()) {
        const QString tag = ChatDetailItem::tagOf(kind);
        if (content.startsWith(tag)) {
            item.contentType = kind;
            // For "[qmx_img]=a.png" the tag is 10 characters long and "a.png" remains. JSON bodies
            // of known kinds are kept as text here, with `dict` and `title` left empty.
            item.content = content.mid(tag.size());
            return item;
        }
    }
    // An unknown tag: the body is the JSON after the first "]=". Without one there is no body to
    // find, and the text stays a text so that nothing the writer sent is lost.
    const qsizetype bodyAt = content.indexOf(kBodyStart);
    if (bodyAt < 0)
        return item;
    item.contentType = ChatDetailItem::Other;
    // For "[qmx_abc]={}" the search finds position 8, and skipping the two characters of "]="
    // leaves "{}".
    item.content = content.mid(bodyAt + kBodyStart.size());
    QVariant body;
    // A body that fails to decode, or decodes to something other than an object, keeps kind Other
    // and its raw content, with `title` and `dict` empty.
    if (YajlJson::decode(item.content.toUtf8(), &body) && body.typeId() == QMetaType::QVariantMap) {
        item.dict = body.toMap();
        item.title = stringParser(item.dict, QStringLiteral("title"));
    }
    return item;
}

QList<ChatDetailItem> ChatJonsParser::parserChatDetailList(const QVariant &reply, const QString &myUserId) const
{
    QList<ChatDetailItem> list;
    const QVariantList elements = arrayParser(reply, QStringLiteral("chatList"));
    list.reserve(elements.size());
    for (const QVariant &element : elements)
        list.append(parserChatDetailItem(element, myUserId));
    return list;
}

std::optional<QString> ChatJonsParser::parseAndGetChatTopicId(const QVariant &topic, const QString &myUserId,
                                                              bool insertTopicList, qint64 knownCount) const
{
    // Returns before the store is touched, so a reply that is not a map never creates a topic row.
    if (topic.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap json = topic.toMap();
    const QString chatTopicId = stringParser(json, QStringLiteral("chatTopicId"));
    // Callers that only want the id pass false and leave the database alone.
    if (insertTopicList) {
        // The server's count when it sends a usable one; else what the caller knows; a pair is the
        // last guess.
        qint64 count = longParser(json, QStringLiteral("count"));
        // A count of 0 with knownCount 4 stores "4"; with knownCount 0 it stores "2". A positive
        // server count wins over both.
        if (count <= 0)
            count = knownCount > 0 ? knownCount : 2;
        ChatSQLModel::updateChatTopicListByMyUserId(myUserId, QString(), chatTopicId, QString::number(count),
                                                    stringParser(json, QStringLiteral("createTime")), std::nullopt,
                                                    stringParser(json, QStringLiteral("title")));
    }
    // Can be an empty string when the topic carries no id, which differs from no value; callers
    // have to check for both.
    return chatTopicId;
}

// Holds the fields that friends, participants and full profiles share; a key added here reaches
// all three.
FriendDetailItem ChatJonsParser::profileOf(const QVariantMap &json)
{
    FriendDetailItem item;
    item.userId = stringParser(json, QStringLiteral("userId"));
    item.userAccount = stringParser(json, QStringLiteral("userAccount"));
    item.name = stringParser(json, QStringLiteral("name"));
    item.sex = stringParser(json, QStringLiteral("sex"));
    item.headurl = stringParser(json, QStringLiteral("headurl"));
    item.selfDescription = stringParser(json, QStringLiteral("selfDescription"));
    item.purview = stringParser(json, QStringLiteral("purview"));
    item.birthday = stringParser(json, QStringLiteral("birthday"));
    item.profession = stringParser(json, QStringLiteral("profession"));
    item.address = stringParser(json, QStringLiteral("address"));
    item.investmentStyle = stringParser(json, QStringLiteral("investmentStyle"));
    item.stockAge = intParser(json, QStringLiteral("stockAge"));
    item.userLevel = longParser(json, QStringLiteral("isVip"));
    return item;
}

// Adds the relation fields to the shared profile, for people met in friend, participant and user
// lists.
FriendDetailItem ChatJonsParser::userOf(const QVariantMap &json)
{
    FriendDetailItem item = profileOf(json);
    item.realName = stringParser(json, QStringLiteral("realName"));
    item.invitePhone = stringParser(json, QStringLiteral("invitePhone"));
    item.content = stringParser(json, QStringLiteral("content"));
    item.friendRelationId = longParser(json, QStringLiteral("friendRelationId"));
    item.friendStatus = intParser(json, QStringLiteral("friendStatus"));
    return item;
}

QList<FriendDetailItem> ChatJonsParser::parserChatParticipantList(const QVariant &reply, const QString &myUserId) const
{
    QList<FriendDetailItem> list;
    for (const QVariant &element : arrayParser(reply, QStringLiteral("uList"))) {
        const QVariantMap json = mapOf(element);
        // The signed-in user is left out, so the result can be shorter than "uList" and its size
        // is not the chat's member count.
        if (stringParser(json, QStringLiteral("userId")) == myUserId)
            continue;
        list.append(userOf(json));
    }
    return list;
}

QList<FriendDetailItem> ChatJonsParser::parserFriendList(const QVariant &reply) const
{
    // Only the wrapping key differs from a plain user list, so the elements take the same path as
    // in parserUserList.
    return parserUserList(arrayParser(reply, QStringLiteral("fList")));
}

QList<FriendDetailItem> ChatJonsParser::parserUserList(const QVariant &users) const
{
    QList<FriendDetailItem> list;
    // The type must be exactly QVariantList; another type, even one that could be converted such
    // as a QStringList, gives an empty list.
    if (users.typeId() != QMetaType::QVariantList)
        return list;
    for (const QVariant &element : users.toList())
        list.append(userOf(mapOf(element)));
    return list;
}

FriendDetailItem ChatJonsParser::parserFriendDetail(const QVariant &reply) const
{
    // A profile has no friendship fields: realName, invitePhone, friendStatus and content stay empty.
    const QVariantMap json = dictionaryParser(reply, QStringLiteral("user"));
    FriendDetailItem item = profileOf(json);
    item.vipDes = stringParser(json, QStringLiteral("vipDes"));
    // The large picture goes to `maxHeadUrl` here, while parserFriendAction keeps the same key in
    // `headurlLarge`.
    item.maxHeadUrl = stringParser(json, QStringLiteral("headurlLarge"));
    return item;
}
