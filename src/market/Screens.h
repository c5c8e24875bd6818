#pragma once

namespace ui {
class ScreenRegistry;
}

// Registers the market screens by class name; app/ calls it once at start-up.
void registerMarketScreens(ui::ScreenRegistry &registry);

// Installs what the market library gives the application core at start-up: the stock-list
// update of the base screen (updateAllStockAndPlate since the stock database's newest row,
// written into the stock database). app/ calls it once.
void installMarketServices();
