#pragma once

// Registers the quiz's bundle pictures and sounds (drawn and made at build time) once;
// registerQuizScreens calls it, and so may a test that shows a quiz view without the registry.
void initQuizResources();
