/*
 * Turns each name, duplicates included, into an unticked item, keeping their order.
 */
#include "account/VocationSection.h"

VocationSection::VocationSection(const QString &name, const QStringList &names) : sectionName(name)
{
    for (const QString &n : names)
        vocationArray.append(VocationItem(n));
}
