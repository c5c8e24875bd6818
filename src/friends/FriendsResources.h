#pragma once

// Registers the friends library's bundle pictures (friends.qrc) once; registerFriendsScreens calls
// it, and so may a test that draws a friend screen without the registry.
void initFriendsResources();
