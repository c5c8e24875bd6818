/*
 * Registers the three profile screens under their class names, after the bundle resources, so that
 * a screen made from the registry finds its lists and pictures.
 */
#include "account/Screens.h"

#include "account/MyHomeSelfDescribtionViewController.h"
#include "account/MyHomeViewController.h"
#include "account/ProfileResources.h"
#include "account/SelectVocationViewController.h"
#include "platform/ScreenRegistry.h"

void registerProfileScreens(ui::ScreenRegistry &registry)
{
    initProfileResources();
    registry.add<MyHomeViewController>(QStringLiteral("MyHomeViewController"));
    registry.add<MyHomeSelfDescribtionViewController>(QStringLiteral("MyHomeSelfDescribtionViewController"));
    registry.add<SelectVocationViewController>(QStringLiteral("SelectVocationViewController"));
}
