#pragma once

#include <QStringList>

namespace ui {
class ScreenRegistry;
}

// Registers the screens of the accounts and sign-in library by class name (the start screen, the
// login screens, the introduction pages, registration, binding and the profile editor); app/ calls
// it once at start-up.
void registerAccountScreens(ui::ScreenRegistry &registry);
// The account settings: password reset and change, the friend request, the bound accounts and the
// phone binding; app/ calls it after registerAccountScreens.
void registerAccountSettingsScreens(ui::ScreenRegistry &registry);
// The registration road's screens (phone registration, the profile step, the first watch list);
// app/ calls it after registerAccountScreens.
void registerRegistrationScreens(ui::ScreenRegistry &registry);
// The own-profile editor with its signature editor and profession picker (opened by the home
// menu's user header); app/ calls it after registerAccountScreens.
void registerProfileScreens(ui::ScreenRegistry &registry);
// The pictures the start shows first (the launch picture, the tour's first two pages), for
// platform::Bundle::preload() as soon as the application object exists.
QStringList startPictureNames();
