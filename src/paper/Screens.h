#pragma once

namespace ui {
class ScreenRegistry;
}

// Registers the screens of the newspaper library by class name (the shelf and, as they arrive,
// the newsstand, the papers' pages and the article screens) and the library's bundle pictures;
// app/ calls it once at start-up.
void registerPaperScreens(ui::ScreenRegistry &registry);
