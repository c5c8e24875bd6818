#pragma once

namespace ui {
class ScreenRegistry;
}

// The sharing screens, by class name.
void registerShareScreens(ui::ScreenRegistry &registry);
