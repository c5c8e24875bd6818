#pragma once

// The texts of a profile's coded fields and who may see its private rows, as a user's home page
// and its friends tab show them.
#include <QString>

namespace friendhome {

// 1 "小学生（半年以内）" ... 4 "老股灰（10年以上)"; anything else "".
QString stockAgeText(qint64 stockAge);
// "1" "短线激进型", "2" "中线波段型", "3" "长线稳健型"; anything else "".
QString investmentStyleText(const QString &style);
// "0" "女", "1" "男"; anything else "".
QString sexText(const QString &sex);
// The sex icon's bundle picture; empty (no icon) for anything but "0" and "1".
QString sexPicture(const QString &sex);
// Birthday, address and profession show to everybody with purview "3", to friends with "2", to
// nobody otherwise (the viewer included, as the profile says).
bool showsPrivateRows(const QString &purview, bool isFriend);
// What a private row shows when it may not.
inline const QString SecretText = QStringLiteral("保密");

} // namespace friendhome
