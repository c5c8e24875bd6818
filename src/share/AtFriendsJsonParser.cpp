/*
 * Turns reply variants into name and picture items and sorts them into letter sections. The two
 * list readers check the outer shape of a reply, then pass each object in it to the matching item
 * reader. Their optional result separates a reply of the wrong shape from a valid but empty list,
 * and callers rely on that difference. fileIntoSections places each account by sectionOfName.
 */
#include "share/AtFriendsJsonParser.h"

#include "core/PinyinLetters.h"

WBItemComponent AtFriendsJsonParser::parserMyFriendsList(const QVariant &account)
{
    return {stringParser(account, QStringLiteral("name")), stringParser(account, QStringLiteral("profile_image_url"))};
}

WBItemComponent AtFriendsJsonParser::parserSearchFriendsList(const QVariant &suggestion)
{
    return {stringParser(suggestion, QStringLiteral("nickname")), QString()};
}

std::optional<QList<WBItemComponent>> AtFriendsJsonParser::usersOf(const QVariant &reply)
{
    if (reply.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariant users = reply.toMap().value(QStringLiteral("users"));
    if (users.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<WBItemComponent> list;
    // An element of another type is skipped alone; the rest of the list is still read.
    for (const QVariant &element : users.toList())
        if (element.typeId() == QMetaType::QVariantMap)
            list.append(parserMyFriendsList(element));
    return list;
}

std::optional<QList<WBItemComponent>> AtFriendsJsonParser::suggestionsOf(const QVariant &reply)
{
    if (reply.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<WBItemComponent> list;
    for (const QVariant &element : reply.toList())
        if (element.typeId() == QMetaType::QVariantMap)
            list.append(parserSearchFriendsList(element));
    return list;
}

int AtFriendsJsonParser::sectionOfName(const QString &name)
{
    static const struct {
        QChar surname;
        QChar letter;
    } surnames[] = {{QChar(0x66FE), u'Z'}, {QChar(0x89E3), u'X'}, {QChar(0x4EC7), u'Q'}, {QChar(0x6734), u'P'},
                    {QChar(0x67E5), u'Z'}, {QChar(0x80FD), u'N'}, {QChar(0x4E50), u'Y'}, {QChar(0x5355), u'S'}};
    const int other = SectionCount - 1;
    if (name.isEmpty())
        return other;
    const QChar first = name.at(0);
    // Looked up before the general pinyin table, which would file these surnames under another
    // sound. For example, U+66FE gives Z, section 25.
    for (const auto &s : surnames)
        if (first == s.surname)
            return int(Letters.indexOf(s.letter));
    const char16_t unit = first.unicode();
    // Only ASCII and the common ideographs have a letter; the low byte of any other character
    // (an emoji's surrogate, a Latin-1 letter) must not pass for one.
    if (unit >= 0x80 && (unit < 0x4E00 || unit > 0x9FA5))
        return other;
    const QChar letter = QChar(QLatin1Char(pinyinFirstLetter(unit))).toUpper();
    const qsizetype at = Letters.indexOf(letter);
    // Letters ends with "#" at 26, so a character not found (-1) and "#" itself both give 26,
    // while "b" becomes B and gives 1.
    return at < 0 || at >= other ? other : int(at);
}

QList<QList<WBItemComponent>> AtFriendsJsonParser::fileIntoSections(const QList<WBItemComponent> &accounts)
{
    // Starts with all 27 lists in place, so any result of sectionOfName is a valid index and empty
    // letters keep their position.
    QList<QList<WBItemComponent>> sections(SectionCount);
    for (const WBItemComponent &account : accounts)
        sections[sectionOfName(account.name)].append(account);
    return sections;
}
