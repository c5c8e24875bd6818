#pragma once

namespace ui {
class ScreenRegistry;
}

// Registers the screens of the home library by class name (the home screen and what it opens:
// the component market, settings, favourites, feedback, the voice assistant) and the library's
// bundle resources; app/ calls it once at start-up.
void registerHomeScreens(ui::ScreenRegistry &registry);
