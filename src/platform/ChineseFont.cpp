/*
 * Builds a font for Chinese text by putting an installed Chinese face ahead of the family that
 * systemFont() gives, or returns that font unchanged when none of the listed faces is installed.
 */
#include "platform/ChineseFont.h"

#include "platform/Fonts.h"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

namespace ui {

namespace {

// The first of the Chinese faces a desktop commonly has; empty when none is installed.
QString installedChineseFamily()
{
    static const QString family = [] {
        const QStringList wanted{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                                 QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("WenQuanYi Micro Hei"),
                                 QStringLiteral("Droid Sans Fallback")};
        const QStringList families = QFontDatabase::families();
        // The order of `wanted` decides, not the database's: with both WenQuanYi faces installed,
        // Zen Hei is returned.
        for (const QString &name : wanted) {
            if (families.contains(name, Qt::CaseInsensitive))
                return name;
        }
        return QString();
    }();
    return family;
}

} // namespace

QFont chineseFont(double size, bool bold)
{
    QFont font = systemFont(size, bold);
    const QString family = installedChineseFamily();
    if (!family.isEmpty())
        font.setFamilies({family, font.family()});
    return font;
}

} // namespace ui
