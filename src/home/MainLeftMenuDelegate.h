#pragma once

#include "home/MainLeftMenuItem.h"

// What the left menu tells its host (the home screen). The menu opens no screen itself: it hands
// every tapped entry that does not open or close a group to mainLeftMenuItemOnClick, which a host
// must answer; a tap on the user's header goes to mainLeftMenuUserInfoOnClick, which a host may
// leave alone.
class MainLeftMenuDelegate {
public:
    virtual ~MainLeftMenuDelegate() = default;

    // `row` is the entry's row, `newNum` its count before the tap (the badge is cleared by then).
    virtual void mainLeftMenuItemOnClick(unsigned row, const MainLeftMenuItem::Ptr &item, int newNum) = 0;
    virtual void mainLeftMenuUserInfoOnClick() {}
};
