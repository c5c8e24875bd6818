#pragma once

// The edit menu shown now (a long press's menu): its item titles, and choosing one by its title.
#include "platform/EditMenu.h"

#include <QAction>
#include <QMenu>
#include <QStringList>

namespace qmxtest {

inline QStringList editMenuTitles()
{
    QStringList titles;
    if (QMenu *menu = ui::EditMenu::current())
        for (QAction *a : menu->actions())
            titles << a->text();
    return titles;
}

// Triggers the item titled `title` and closes the menu; answers whether the item was there.
inline bool chooseEditMenuItem(const QString &title)
{
    QMenu *menu = ui::EditMenu::current();
    if (!menu)
        return false;
    bool found = false;
    for (QAction *a : menu->actions()) {
        if (a->text() == title) {
            found = true;
            a->trigger();
            break;
        }
    }
    ui::EditMenu::hide();
    return found;
}

} // namespace qmxtest
