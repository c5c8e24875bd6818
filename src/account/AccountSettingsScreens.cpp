/*
 * Registers the five account settings screens with the screen registry, each under its own class
 * name as the text key, so other screens can open them by that name.
 */
#include "account/Screens.h"

#include "account/BindingPhone.h"
#include "account/ForgotPassword.h"
#include "account/ManageAccount.h"
#include "account/ModifyPassword.h"
#include "account/RAAddFriendText.h"
#include "platform/ScreenRegistry.h"

void registerAccountSettingsScreens(ui::ScreenRegistry &registry)
{
    registry.add<ForgotPassword>(QStringLiteral("ForgotPassword"));
    registry.add<ModifyPassword>(QStringLiteral("ModifyPassword"));
    registry.add<RAAddFriendText>(QStringLiteral("RAAddFriendText"));
    registry.add<ManageAccount>(QStringLiteral("ManageAccount"));
    registry.add<BindingPhone>(QStringLiteral("BindingPhone"));
}
