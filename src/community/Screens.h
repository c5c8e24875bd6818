#pragma once

namespace ui {
class ScreenRegistry;
}

// Registers the community's screens by class name.
void registerCommunityScreens(ui::ScreenRegistry &registry);
