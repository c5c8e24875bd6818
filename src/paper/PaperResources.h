#pragma once

// Registers the newspaper library's bundle pictures (paper.qrc) once; registerPaperScreens calls
// it, and so may a test that draws the shelf without the registry.
void initPaperResources();
