#include "chat/ChatJonsParser.h"

std::optional<FriendAction> ChatJonsParser::parserFriendAction(const QVariant &change) const
{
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
    item.name = stringParser(json, QStringLiteral("userName"));
    return item;
}
