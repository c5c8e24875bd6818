#pragma once

namespace ui {
class ScreenRegistry;
}

// Registers the talk-show screens by class name as they arrive (the home, the column pages, the
// room ...); app/ calls it once at start-up.
void registerTalkScreens(ui::ScreenRegistry &registry);
