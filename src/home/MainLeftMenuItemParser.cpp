/*
 * Turns the menu list's dictionaries into a tree of entries. The list reader loads the property
 * list and passes each dictionary of its root array to the recursive parse, which converts the
 * keys one by one and then does the same for the children. No state is kept between entries, and
 * the caller receives shared pointers.
 */
#include "home/MainLeftMenuItemParser.h"

#include "core/PropertyList.h"

#include <algorithm>

MainLeftMenuItem::Ptr MainLeftMenuItemParser::parser(const QVariant &dictionary)
{
    return parse(dictionary.toMap(), 0);
}

MainLeftMenuItem::Ptr MainLeftMenuItemParser::parse(const QVariantMap &d, int depth)
{
    auto item = std::make_shared<MainLeftMenuItem>();
    item->isOpenChild = boolParser(d, QStringLiteral("IsOpenChild"));
    item->canOpenChild = boolParser(d, QStringLiteral("CanOpenChild"));
    item->isChild = boolParser(d, QStringLiteral("IsChild"));
    item->itemName = stringParser(d, QStringLiteral("ItemName"));
    item->itemImage = stringParser(d, QStringLiteral("ItemImage"));
    item->viewController = stringParser(d, QStringLiteral("ViewController"));
    item->hasItemChild = boolParser(d, QStringLiteral("HasItemChild"));
    item->number = intParser(d, QStringLiteral("Number"));
    item->parentNumber = intParser(d, QStringLiteral("ParentNumber"));
    item->isFinish = true;
    // Depth starts at 0 for a root entry, so entries at depths 0 to 7 may read children; one at
    // depth 8 is still built, but its child list stays empty.
    if (item->hasItemChild && depth < maxDepth) {
        for (const QVariant &child : arrayParser(d, QStringLiteral("ItemChild"))) {
            if (child.metaType().id() == QMetaType::QVariantMap)
                item->itemChild.append(parse(child.toMap(), depth + 1));
        }
        // Each child list is sorted on its own here, while the root list keeps the file's order
        // until its user sorts it.
        sortByNumber(item->itemChild);
    }
    return item;
}

QList<MainLeftMenuItem::Ptr> MainLeftMenuItemParser::readListFile(const QString &path)
{
    QList<MainLeftMenuItem::Ptr> items;
    if (path.isEmpty())
        return items;
    const QVariant root = PropertyList::readFile(path);
    if (root.metaType().id() != QMetaType::QVariantList)
        return items;
    MainLeftMenuItemParser parser;
    for (const QVariant &element : root.toList()) {
        if (element.metaType().id() == QMetaType::QVariantMap)
            items.append(parser.parser(element));
    }
    return items;
}

void MainLeftMenuItemParser::sortByNumber(QList<MainLeftMenuItem::Ptr> &items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const MainLeftMenuItem::Ptr &a, const MainLeftMenuItem::Ptr &b) { return a->number < b->number; });
}
