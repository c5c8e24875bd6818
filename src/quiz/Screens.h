#pragma once

namespace ui {
class ScreenRegistry;
}

// The quiz game's screens, by class name.
void registerQuizScreens(ui::ScreenRegistry &registry);
