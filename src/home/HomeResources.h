#pragma once

// Registers the home library's bundle resources (the menu list ":/bundle/HomeLeftMenuList.plist"
// and the menu's pictures under ":/bundle/images/"). Resources of a static library are not
// registered by themselves; the menu calls this before it reads them, and so does app/ through
// registerHomeScreens. Calling it again does nothing.
void initHomeResources();
