/*
 * Turns colour values found in markup into QColor and remembers the size of each bundle picture.
 * The two helpers share no data, and each keeps its table in a function-local static that is built
 * on first use and lives as long as the program.
 */
#include "text/RichTextStyle.h"

#include "platform/Bundle.h"

#include <QHash>

namespace richtext {

QColor colorFromMarkup(const QString &value)
{
    QString v = value;
    v.remove(QLatin1Char('\''));
    v = v.trimmed();
    if (v.startsWith(QLatin1Char('#'))) {
        if (v.size() != 7)
            return {};
        bool ok = false;
        // toUInt also tolerates forms such as a leading sign or blank, so success here does not
        // prove six digits; the loop below checks each character.
        const uint rgb = v.mid(1).toUInt(&ok, 16);
        if (!ok)
            return {};
        for (qsizetype i = 1; i < 7; ++i) {
            if (!isxdigit(v.at(i).toLatin1()))
                return {};
        }
        // "#FF8000" gives 0xFF8000, split into 255, 128 and 0, the same colour as "orange".
        return QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
    }
    static const QHash<QString, QColor> names = {
        {QStringLiteral("red"), QColor(255, 0, 0)},          {QStringLiteral("green"), QColor(0, 255, 0)},
        {QStringLiteral("blue"), QColor(0, 0, 255)},         {QStringLiteral("black"), QColor(0, 0, 0)},
        {QStringLiteral("white"), QColor(255, 255, 255)},    {QStringLiteral("gray"), QColor(128, 128, 128)},
        {QStringLiteral("lightGray"), QColor(170, 170, 170)}, {QStringLiteral("darkGray"), QColor(85, 85, 85)},
        {QStringLiteral("yellow"), QColor(255, 255, 0)},     {QStringLiteral("orange"), QColor(255, 128, 0)},
        {QStringLiteral("purple"), QColor(128, 0, 128)},     {QStringLiteral("brown"), QColor(153, 102, 51)},
        {QStringLiteral("cyan"), QColor(0, 255, 255)},       {QStringLiteral("magenta"), QColor(255, 0, 255)},
        {QStringLiteral("clear"), QColor(0, 0, 0, 0)},
    };
    // The lookup is case-sensitive; an unknown name yields a default QColor, which is invalid.
    return names.value(v);
}

QSizeF bundlePictureSize(const QString &name)
{
    static QHash<QString, QSizeF> measured;
    const auto it = measured.constFind(name);
    if (it != measured.constEnd())
        return *it;
    QSizeF size;
    if (platform::Bundle::hasImage(name))
        size = platform::Bundle::image(name).deviceIndependentSize();
    // An invalid size is stored too, so a missing picture is looked up in the bundle once.
    measured.insert(name, size);
    return size;
}

} // namespace richtext
