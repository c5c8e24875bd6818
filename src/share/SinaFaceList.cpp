/*
 * Looks up a face's text by its number in the bundle's list and builds the name of its picture.
 */
#include "share/SinaFaceList.h"

#include "core/PropertyList.h"
#include "platform/Bundle.h"

SinaFaceList SinaFaceList::bundled()
{
    const QString path = platform::Bundle::path(QStringLiteral("sina_face"), QStringLiteral("plist"));
    if (path.isEmpty())
        return {};
    return SinaFaceList(PropertyList::readDictionaryFile(path));
}

QString SinaFaceList::text(int number) const
{
    const QVariant value = m_dictionary.value(QString::number(number));
    // The keys are decimal strings. A value that is not a string counts as missing and gives an
    // empty text.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QString SinaFaceList::pictureName(int number)
{
    if (number < 10)
        return QStringLiteral("00%1.png").arg(number);
    if (number < 100)
        return QStringLiteral("0%1.png").arg(number);
    return QStringLiteral("%1.png").arg(number);
}
