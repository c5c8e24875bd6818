#pragma once

// Every screen of the program registered by class name, and the services its libraries lend each
// other (chat, voice, market, community, sharing): what main() sets up before the first screen,
// shared with the road tests, which walk the same screens.
void registerProgramScreens();
