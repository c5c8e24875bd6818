#pragma once

#include <QString>
#include <QStringList>

// The four main indexes of the Shanghai and Shenzhen markets that the index screens show, by their
// position 0-3: the full code, the title of the index screen, the short name and the code of the
// index's average line in the quote replies.
namespace mainindexes {

inline constexpr int kCount = 4;

inline QStringList fullcodes()
{
    return {QStringLiteral("sh000001"), QStringLiteral("sz399001"), QStringLiteral("sz399005"),
            QStringLiteral("sz399006")};
}

inline QStringList shortNames()
{
    return {QStringLiteral("上证指数"), QStringLiteral("深证成指"), QStringLiteral("中小板指"),
            QStringLiteral("创业板指")};
}

inline QStringList averageCodes()
{
    return {QStringLiteral("sh01"), QStringLiteral("sz01"), QStringLiteral("sz05"), QStringLiteral("sz06")};
}

// The position of a full code among the four, -1 for any other code.
inline int positionOf(const QString &fullcode) { return int(fullcodes().indexOf(fullcode)); }

// Any whole number as a position 0-3 (so -1 is 3 and 5 is 1).
inline int wrap(int index) { return ((index % kCount) + kCount) % kCount; }

// "上证指数000001": the short name followed by the six digits; empty for any other code.
inline QString title(const QString &fullcode)
{
    const int at = positionOf(fullcode);
    return at < 0 ? QString() : shortNames().at(at) + fullcode.mid(2);
}

} // namespace mainindexes
