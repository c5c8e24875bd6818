#pragma once

namespace ui {
class ScreenRegistry;
}

// Registers the screens of the friends library by class name (the friend list and the friend
// requests) and the library's bundle pictures; app/ calls it once at start-up.
void registerFriendsScreens(ui::ScreenRegistry &registry);
