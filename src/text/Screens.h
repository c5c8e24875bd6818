#pragma once

namespace ui {
class ScreenRegistry;
}

// The screens of the text library (the picture editor and its text editor), and how the
// development option --open presents the picture editor: modally, with a screenshot of the
// window as its picture, as the share menu hands it one.
void registerTextScreens(ui::ScreenRegistry &registry);
