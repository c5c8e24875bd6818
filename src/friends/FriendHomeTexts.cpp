/*
 * Turns the coded fields of a user's profile into the texts and the icon name a home page shows,
 * and decides who sees the private rows; the functions share no state and can be called in any
 * order.
 */
#include "friends/FriendHomeTexts.h"

namespace friendhome {

QString stockAgeText(qint64 stockAge)
{
    switch (stockAge) {
    case 1:
        return QStringLiteral("小学生（半年以内）");
    case 2:
        return QStringLiteral("中学生（半年-2年）");
    case 3:
        return QStringLiteral("大学生（2-10年）");
    case 4:
        // The closing bracket is the narrow one.
        return QStringLiteral("老股灰（10年以上)");
    default:
        return QString();
    }
}

QString investmentStyleText(const QString &style)
{
    // The match is exact, so "01" or "1 " gets the empty text as well.
    if (style == QLatin1String("1"))
        return QStringLiteral("短线激进型");
    if (style == QLatin1String("2"))
        return QStringLiteral("中线波段型");
    if (style == QLatin1String("3"))
        return QStringLiteral("长线稳健型");
    return QString();
}

QString sexText(const QString &sex)
{
    if (sex == QLatin1String("0"))
        return QStringLiteral("女");
    if (sex == QLatin1String("1"))
        return QStringLiteral("男");
    return QString();
}

QString sexPicture(const QString &sex)
{
    if (sex == QLatin1String("0"))
        return QStringLiteral("friendHome_sex_female");
    if (sex == QLatin1String("1"))
        return QStringLiteral("friendHome_sex_male");
    return QString();
}

bool showsPrivateRows(const QString &purview, bool isFriend)
{
    // Purview "2" with isFriend false gives false, and so does an empty or unknown code: private
    // is the default.
    return purview == QLatin1String("3") || (purview == QLatin1String("2") && isFriend);
}

} // namespace friendhome
