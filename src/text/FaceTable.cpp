/*
 * Turns a property list dictionary into a lookup from face texts to face codes and keeps one
 * shared table for the program. The shared table sits in a function-local optional, which shared()
 * fills from the bundle on first use and setShared() replaces.
 */
#include "text/FaceTable.h"

#include "core/PropertyList.h"
#include "platform/Bundle.h"

#include <optional>

namespace {

std::optional<FaceTable> &sharedSlot()
{
    static std::optional<FaceTable> table;
    return table;
}

} // namespace

FaceTable FaceTable::fromPropertyList(const QByteArray &data)
{
    FaceTable table;
    const QVariant root = PropertyList::read(data);
    if (root.typeId() != QMetaType::QVariantMap)
        return table;
    const QVariantMap map = root.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // Integer codes are stored as decimal text, so 12 becomes "12".
        const QVariant &v = it.value();
        if (v.typeId() == QMetaType::QString)
            table.m_entries.insert(it.key(), v.toString());
        else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
            table.m_entries.insert(it.key(), QString::number(v.toLongLong()));
    }
    return table;
}

FaceTable FaceTable::fromBundle(const QString &resourceName)
{
    if (resourceName.isEmpty())
        return {};
    QString name = resourceName;
    if (!name.endsWith(QLatin1String(".plist")))
        name += QLatin1String(".plist");
    return fromPropertyList(platform::Bundle::data(name));
}

FaceTable FaceTable::fromHash(QHash<QString, QString> entries)
{
    FaceTable table;
    table.m_entries = std::move(entries);
    return table;
}

const FaceTable &FaceTable::shared()
{
    std::optional<FaceTable> &slot = sharedSlot();
    // An empty table still fills the slot, so a failed read is not tried again.
    if (!slot)
        slot = fromBundle(QStringLiteral("QMXNewFace"));
    return *slot;
}

FaceTable FaceTable::setShared(FaceTable table)
{
    // Copied out before the slot is overwritten; if nothing was loaded yet, this reads the bundle
    // first.
    FaceTable previous = shared();
    sharedSlot() = std::move(table);
    return previous;
}
