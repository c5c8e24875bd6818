#pragma once

// Registers the arena's bundle pictures and sounds (drawn and made at build time) once;
// registerArenaScreens calls it, and so may a test that draws the chart without the registry.
void initArenaResources();
