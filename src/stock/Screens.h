#pragma once

namespace ui {
class ScreenRegistry;
}

// Registers the stock screens by class name; app/ calls it once at start-up.
void registerStockScreens(ui::ScreenRegistry &registry);
