#pragma once

#include "core/QMXBaseParserJson.h"
#include "home/MainLeftMenuItem.h"

#include <QList>
#include <QString>
#include <QVariant>

// Reads the entries of the menu list file ("HomeLeftMenuList.plist": an array of dictionaries).
// Every value is read as text and converted, so a key that is missing or of another kind reads as
// NO, 0 or the empty text; children ("ItemChild") are read only when "HasItemChild" is true, and
// are sorted by number.
class MainLeftMenuItemParser : public QMXBaseParserJson {
public:
    // Nesting deeper than this stops reading children (a damaged file cannot exhaust the stack).
    static constexpr int maxDepth = 8;

    MainLeftMenuItem::Ptr parser(const QVariant &dictionary);

    // The entries of a list file's root array, each parsed, in file order; elements that are not
    // dictionaries are skipped. An unreadable file or a root of another kind gives no entries.
    static QList<MainLeftMenuItem::Ptr> readListFile(const QString &path);

    // Sorts entries by number, ascending; entries of one number keep their order.
    static void sortByNumber(QList<MainLeftMenuItem::Ptr> &items);

private:
    MainLeftMenuItem::Ptr parse(const QVariantMap &dictionary, int depth);
};
