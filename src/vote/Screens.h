#pragma once

namespace ui {
class ScreenRegistry;
}

// The market-direction vote's screens, by class name.
void registerVoteScreens(ui::ScreenRegistry &registry);
