/*
 * Turns decoded server replies, held as QVariant trees, into QMXUser and AccountItem values.
 * Profiles go through two tables that pair a JSON key with a member of QMXUser, so the same code
 * fills a fresh user and refreshes an existing one. The list readers fetch their array with
 * arrayParser and hand the elements to the single-object readers; an element that is no object
 * yields nullopt and is left out, while the others keep their order.
 */
#include "core/UserParser.h"

namespace {

// Points into the variant's own storage instead of copying the map, so the result may be used only
// while v lives unmodified. Another container type, such as a QVariantHash, gives null as well.
const QVariantMap *asMap(const QVariant &v)
{
    return v.typeId() == QMetaType::QVariantMap ? static_cast<const QVariantMap *>(v.constData())
                                                : nullptr;
}

// QVariantMap::value() returns an invalid variant for an absent key, which counts as null here; a
// caller that must tell the two apart has to ask contains() first.
bool isJsonNull(const QVariant &v)
{
    return !v.isValid() || v.typeId() == QMetaType::Nullptr;
}

using TextField = QString QMXUser::*;
using IntField = qint64 QMXUser::*;

struct TextKey {
    const char *key;
    TextField field;
};

struct IntKey {
    const char *key;
    IntField field;
    bool narrow; // read as a 32-bit number, as these fields always were
};

} // namespace

std::optional<QMXUser> UserParser::parserMyInfoJson(const QVariant &json)
{
    const QVariantMap *map = asMap(json);
    if (!map)
        return std::nullopt;
    QMXUser user;
    parserMyInfoJson(*map, user);
    return user;
}

void UserParser::parserMyInfoJson(const QVariantMap &json, QMXUser &user)
{
    static const TextKey texts[] = {
        {"userId", &QMXUser::userId},
        {"userAccount", &QMXUser::userAccount},
        {"type", &QMXUser::type},
        {"name", &QMXUser::name},
        {"sex", &QMXUser::sex},
        {"headurl", &QMXUser::headurl},
        {"selfDescription", &QMXUser::selfDescription},
        {"purview", &QMXUser::purview},
        {"birthday", &QMXUser::birthday},
        {"profession", &QMXUser::profession},
        {"address", &QMXUser::address},
        {"investmentStyle", &QMXUser::investmentStyle},
        {"time", &QMXUser::time},
        {"headurlLarge", &QMXUser::maxHeadUrl},
    };
    // isVip fills userLevel and is read at full 64-bit width, as is friendRelationId; the two
    // narrow rows go through intParser and are then widened.
    static const IntKey ints[] = {
        {"stockAge", &QMXUser::stockAge, true},
        {"friendRelationId", &QMXUser::friendRelationId, false},
        {"isFirstLogin", &QMXUser::isFirstLogin, true},
        {"isVip", &QMXUser::userLevel, false},
    };

    for (const TextKey &k : texts) {
        const QString key = QString::fromLatin1(k.key);
        if (json.contains(key))
            user.*(k.field) = stringParser(json, key);
    }
    for (const IntKey &k : ints) {
        const QString key = QString::fromLatin1(k.key);
        if (!json.contains(key))
            continue;
        user.*(k.field) = k.narrow ? qint64(intParser(json, key)) : longlongParser(json, key);
    }
    if (json.contains(QStringLiteral("check")))
        user.check = boolParser(json, QStringLiteral("check"));

    // vipDes is only taken from a non-empty text; any other value clears it.
    const QVariant vip = json.value(QStringLiteral("vipDes"));
    // An absent key gives an invalid variant, so a refresh from a profile without vipDes drops the
    // older text, unlike the keys of the tables.
    user.vipDes = vip.typeId() == QMetaType::QString ? vip.toString() : QString();
}

QList<QMXUser> UserParser::parserFriendList(const QVariant &reply)
{
    QList<QMXUser> users;
    for (const QVariant &item : arrayParser(reply, QStringLiteral("fList"))) {
        if (auto user = parserMyInfoJson(item))
            users.append(std::move(*user));
    }
    return users;
}

QList<QMXUser> UserParser::parserFriendListExceptMyself(const QVariant &reply,
                                                        const QString &myUserId)
{
    QList<QMXUser> users = parserFriendList(reply);
    // Removes every match, not just the first. With an empty myUserId, the entries whose userId is
    // empty are the ones dropped.
    users.removeIf([&](const QMXUser &u) { return u.userId == myUserId; });
    return users;
}

std::optional<AccountItem> UserParser::parserAccountItem(const QVariant &json)
{
    const QVariantMap *map = asMap(json);
    if (!map)
        return std::nullopt;
    AccountItem item;
    item.account = stringParser(*map, QStringLiteral("account"));
    item.accountName = stringParser(*map, QStringLiteral("accountName"));
    item.bindId = stringParser(*map, QStringLiteral("bindId"));
    item.expiresIn = stringParser(*map, QStringLiteral("expiresIn"));
    item.type = stringParser(*map, QStringLiteral("type"));
    item.updateTime = stringParser(*map, QStringLiteral("updateTime"));
    item.userId = stringParser(*map, QStringLiteral("userId"));
    item.password = stringParser(*map, QStringLiteral("password"));
    return item;
}

std::optional<QList<AccountItem>> UserParser::parserAccountArray(const QVariant &reply)
{
    const QVariantMap *map = asMap(reply);
    const QString key = QStringLiteral("accounts");
    // A null list must be caught before arrayParser, whose result would look the same as an empty
    // list. A reply that is no object, or lacks the key, passes this test and goes on to
    // arrayParser.
    if (map && map->contains(key) && isJsonNull(map->value(key)))
        return std::nullopt;
    QList<AccountItem> items;
    for (const QVariant &element : arrayParser(reply, key)) {
        if (auto item = parserAccountItem(element))
            items.append(std::move(*item));
    }
    return items;
}
