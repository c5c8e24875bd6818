#pragma once

namespace ui {
class ScreenRegistry;
}

// The stock PK's screens: the entry page, the contest list, contest creation and the award list.
void registerPkScreens(ui::ScreenRegistry &registry);
