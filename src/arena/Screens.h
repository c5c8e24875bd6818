#pragma once

namespace ui {
class ScreenRegistry;
}

// Registers the K-line arena's screens by class name.
void registerArenaScreens(ui::ScreenRegistry &registry);
