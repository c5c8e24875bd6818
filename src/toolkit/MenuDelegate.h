#pragma once

#include <QtGlobal>

class QObject;

// The owner of a drop-down menu (QMXDropdownMenu or the bubble DropdownMenu). Menus never own
// their delegate; an owner that does not override menuClicked is told nothing, and the menu still
// closes.
class MenuDelegate {
public:
    virtual ~MenuDelegate() = default;
    // `menu` is the menu that was used, `menuId` the chosen row.
    virtual void menuClicked(QObject *menu, qint64 menuId)
    {
        Q_UNUSED(menu)
        Q_UNUSED(menuId)
    }
};
