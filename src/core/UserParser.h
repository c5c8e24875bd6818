#pragma once

#include "core/AccountItem.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXUser.h"

#include <QList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// Reads users and their bound accounts from server replies. Never fails: missing keys leave
// fields empty or 0, and a JSON null in a text field reads as the empty text.
class UserParser : public QMXBaseParserJson
{
public:
    // A new user from a profile object; nullopt when json is no object.
    static std::optional<QMXUser> parserMyInfoJson(const QVariant &json);
    // Refreshes an existing user in place: each profile key present in json (null included)
    // sets its field, absent keys leave the field as it was; vipDes is always set.
    static void parserMyInfoJson(const QVariantMap &json, QMXUser &user);

    // The users of the reply's "fList", in order; empty when it is missing or null.
    static QList<QMXUser> parserFriendList(const QVariant &reply);
    // The same without the entry whose userId is myUserId.
    static QList<QMXUser> parserFriendListExceptMyself(const QVariant &reply,
                                                       const QString &myUserId);

    // A bound account from its object; nullopt when json is no object.
    static std::optional<AccountItem> parserAccountItem(const QVariant &json);
    // The accounts of the reply's "accounts": empty when the key is missing, nullopt when it
    // holds null.
    static std::optional<QList<AccountItem>> parserAccountArray(const QVariant &reply);
};
