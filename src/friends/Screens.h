#pragma once

namespace ui {
class ScreenRegistry;
}

// Registers the screens of the friends library by class name (the friend list, the friend
// requests and a user's home page) and the library's bundle pictures; app/ calls it once at
// start-up.
void registerFriendsScreens(ui::ScreenRegistry &registry);
