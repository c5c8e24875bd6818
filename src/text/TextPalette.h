#pragma once

// The rich-text labels' own colours, by name.
#include <QColor>

namespace richtext::colors {

// A link (a stock, a web address, a topic) on the white and light rows the rich texts stand on:
// the blue of the links, dark enough to read there (5:1 on white).
inline constexpr QColor link(0, 116, 189);

} // namespace richtext::colors
