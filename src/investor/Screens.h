#pragma once

namespace ui {
class ScreenRegistry;
}

// Registers the investor game's screens by class name.
void registerInvestorScreens(ui::ScreenRegistry &registry);
