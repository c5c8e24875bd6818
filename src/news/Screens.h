#pragma once

namespace ui {
class ScreenRegistry;
}

// Registers the news screens by class name: "HotspotListVC", "HotspotArticleVC", "ScheduleMainViewController",
// "ScheduleDetailViewController", "ScheduleDiscussViewController".
void registerNewsScreens(ui::ScreenRegistry &registry);
