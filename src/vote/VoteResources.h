#pragma once

// Registers the market vote's bundle pictures once; registerVoteScreens calls it, and so may a
// test that shows a vote screen without the registry.
void initVoteResources();
