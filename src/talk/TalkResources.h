#pragma once

// Registers the talk shows' bundle pictures (talk.qrc) and background musics once;
// registerTalkScreens calls it, and so may a test that draws the talk-show views without the registry.
void initTalkResources();
