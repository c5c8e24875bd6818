/*
 * Maps names to sort keys, keys to section numbers, and section sizes to side-index titles and
 * back. All of it rests on a character's position in Letters, so changing that order moves every
 * section.
 */
#include "toolkit/NameSections.h"

#include "core/CommonUtil.h"
#include "platform/TableView.h"

QString NameSections::sortKey(const QString &userId, const QString &name)
{
    return userId == QLatin1String("1") ? QString() : CommonUtil::createNamePinYin(name);
}

int NameSections::sectionOf(const QString &key)
{
    if (key.isEmpty())
        return Other;
    // "C" gives 2; a character not found gives -1 and "#" gives 26, and both end in Other.
    const qsizetype position = Letters.indexOf(key.at(0));
    // Only A to Z have sections of their own: a key that starts with "#" is no letter either.
    return position < 0 || position >= Other ? Other : int(position);
}

QStringList NameSections::indexTitles(const QList<qsizetype> &sizes)
{
    QStringList titles{ui::TableView::indexSearchTitle()};
    for (int i = 0; i < Count && i < sizes.size(); ++i)
        if (sizes.at(i) > 0)
            titles.append(Letters.mid(i, 1));
    return titles;
}

int NameSections::sectionForIndexTitle(const QString &title, int offset)
{
    if (title.size() != 1)
        return -1;
    // With one section before "A", "C" is at position 2 and scrolls to section 3.
    const qsizetype position = Letters.indexOf(title);
    return position < 0 ? -1 : int(position) + offset;
}
