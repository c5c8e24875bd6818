#pragma once

namespace ui {
class ViewController;
}

// A screen made elsewhere (--open) pushed on the landscape stack, which is presented over the main
// one when it is not yet; false (the screen not taken) while the main stack presents something
// else. The arena's screens and the arena's share composer open this way.
bool presentInLandscapeStack(ui::ViewController *screen);
