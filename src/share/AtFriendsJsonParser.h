#pragma once

#include "core/QMXBaseParserJson.h"
#include "share/WBItemComponent.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// Reads the mention picker's Weibo replies and files the followed accounts under their letters.
//
// Sections: 27 lists, "A" to "Z" then "#". A name is filed by its first character: the eight
// surnames read other than their first sound (曾 Z, 解 X, 仇 Q, 朴 P, 查 Z, 能 N, 乐 Y, 单 S), else
// the pinyin initial of a Chinese character or a Latin letter, upper-cased; an empty name, a digit,
// a sign, an emoji or any other script goes under "#".
class AtFriendsJsonParser : public QMXBaseParserJson {
public:
    static inline const QString Letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ#");
    static constexpr int SectionCount = 27;

    // A followed account: "name" and "profile_image_url".
    static WBItemComponent parserMyFriendsList(const QVariant &account);
    // A suggestion: "nickname", no picture.
    static WBItemComponent parserSearchFriendsList(const QVariant &suggestion);

    // The accounts of a "friendships/friends" reply ("users"), elements that are not objects left
    // out; nothing for a reply that is not an object or whose "users" is not a list.
    static std::optional<QList<WBItemComponent>> usersOf(const QVariant &reply);
    // The suggestions of an "at_users" reply; nothing for a reply that is not a list.
    static std::optional<QList<WBItemComponent>> suggestionsOf(const QVariant &reply);

    // The section (0 to 26) of a name.
    static int sectionOfName(const QString &name);
    // The accounts in their 27 sections, each in reply order.
    static QList<QList<WBItemComponent>> fileIntoSections(const QList<WBItemComponent> &accounts);
};
