#pragma once

// A key that changes what a screen shows in place, one tap away and without leaving it: a tab of a
// tab strip, a segment of a segmented control, an option of an options bar, a page key of a paged
// screen. Such a key carries the dynamic property "stateKey": true, so that what walks the states
// of a shown screen (the program's --text-pictures) finds every one of them, whoever built the
// strip. A key that opens another screen, a menu or a sheet is no state key.
#include <QObject>
#include <QVariant>

namespace ui {

inline constexpr const char *StateKeyProperty = "stateKey";

inline void markStateKey(QObject *key)
{
    if (key)
        key->setProperty(StateKeyProperty, true);
}

inline bool isStateKey(const QObject *key)
{
    return key && key->property(StateKeyProperty).toBool();
}

// A key that opens something over its screen and leaves the screen as it was once that closes (a
// menu, a sheet, a panel) but that shows no sign of it a walk can read (a caption ending in ▾ or
// ▼, 分享) carries "opensOver": true, so that the walk opens, judges and closes it as well.
inline constexpr const char *OpenerKeyProperty = "opensOver";

inline void markOpenerKey(QObject *key)
{
    if (key)
        key->setProperty(OpenerKeyProperty, true);
}

inline bool isOpenerKey(const QObject *key)
{
    return key && key->property(OpenerKeyProperty).toBool();
}

} // namespace ui
