#pragma once

namespace ui {
class ScreenRegistry;
}

// Registers the news screens by class name: "HotspotListVC".
void registerNewsScreens(ui::ScreenRegistry &registry);
