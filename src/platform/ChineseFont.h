#pragma once

#include <QFont>

namespace ui {

// The program's face at `size` points (as systemFont) for text that is mostly Chinese: the first
// installed Chinese face comes before the program's own, so that the text is set in one face
// rather than each Chinese character being looked up again among the fallback faces. Letters and
// digits then take the Chinese face's own; a character it lacks (an emoji) still falls back. The
// face is chosen once per process; without any Chinese face installed this is systemFont.
QFont chineseFont(double size, bool bold = false);

} // namespace ui
