#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

// The one order of every list of people by name (friend lists, the friend picker, people found by
// impressions, the address book): the sort key of a name is the upper-case initial of each of its
// characters (the pinyin initial of an ideograph, other characters upper-cased as they are; the
// empty text for the secretary account, user id "1", so that it comes first), the list is sorted
// ascending by the key as plain text and stably, so equal keys keep their order, and it is cut into
// 27 sections: "A" to "Z" by the key's first character and "#" for everything else (an empty key,
// a digit, a sign, the secretary). A side index offers the search glyph, then the letter of each
// non-empty section in the order of Letters.
//
//     for (Friend &f : list) f.pinYin = NameSections::sortKey(f.userId, f.name);
//     NameSections::sort(list, [](const Friend &f) { return f.pinYin; });
//     const auto sections = NameSections::split(list, [](const Friend &f) { return f.pinYin; });
//     table->reloadData(); // section n + 1 shows sections[n] when a header section comes first
class NameSections {
public:
    static inline const QString Letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ#");
    static constexpr int Count = 27;
    static constexpr int Other = 26; // the "#" section

    // The sort key of a person's name.
    static QString sortKey(const QString &userId, const QString &name);
    // The section of a sort key: 0 to 25 for "A" to "Z", Other for anything else.
    static int sectionOf(const QString &key);
    // The side index of sections whose sizes are given (Count of them): the search glyph, then the
    // letters of the non-empty ones.
    static QStringList indexTitles(const QList<qsizetype> &sizes);
    // The table section an index title scrolls to: its place in Letters plus `offset` (the
    // sections a table shows before "A"); -1 for the search glyph and for anything unknown.
    static int sectionForIndexTitle(const QString &title, int offset);

    // Sorts by key, ascending and stably.
    template <class T, class KeyOf>
    static void sort(QList<T> &list, KeyOf keyOf)
    {
        std::stable_sort(list.begin(), list.end(), [&](const T &a, const T &b) { return keyOf(a) < keyOf(b); });
    }
    // The Count sections of a list, each in list order.
    template <class T, class KeyOf>
    static QList<QList<T>> split(const QList<T> &list, KeyOf keyOf)
    {
        QList<QList<T>> sections(Count);
        for (const T &item : list)
            sections[sectionOf(keyOf(item))].append(item);
        return sections;
    }
    // The sizes of sections, for indexTitles.
    template <class T>
    static QList<qsizetype> sizes(const QList<QList<T>> &sections)
    {
        QList<qsizetype> n;
        for (const QList<T> &s : sections)
            n.append(s.size());
        return n;
    }
};
