#pragma once

// Registers the profile editor's bundle resources (the place list ":/bundle/province.plist", the
// profession list ":/bundle/vocation.plist" and their pictures under ":/bundle/images/"). Resources
// of a static library are not registered by themselves; the screens call this before they read
// them. Calling it again does nothing.
void initProfileResources();
