/*
 * Makes the three registration screens known to the registry by class name; RAPhoneRegister opens
 * the profile step by that same name.
 */
#include "account/Screens.h"

#include "account/RAAddMyStock.h"
#include "account/RAMyInformation.h"
#include "account/RAPhoneRegister.h"
#include "platform/ScreenRegistry.h"

void registerRegistrationScreens(ui::ScreenRegistry &registry)
{
    registry.add<RAPhoneRegister>(QStringLiteral("RAPhoneRegister"));
    registry.add<RAMyInformation>(QStringLiteral("RAMyInformation"));
    registry.add<RAAddMyStock>(QStringLiteral("RAAddMyStock"));
}
