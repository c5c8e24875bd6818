#pragma once

// The colours of the news screens, by name.
#include <QColor>

namespace news::colors {

// The article page's grey behind its table, header and footer.
inline constexpr QColor pageGrey(250, 250, 250);
// The related-stock line, the source and the time under a title.
inline constexpr QColor stockLine(83, 83, 83);
inline constexpr QColor articleMeta(140, 140, 140);
// A comment's name and its reply prompt; the time at its right.
inline constexpr QColor commenterName(40, 90, 160);
inline constexpr QColor commentTime(150, 150, 150);
// The hairline under a comment and under the section headings.
inline constexpr QColor hairline(225, 225, 225);
// The bottom bar of the article.
inline constexpr QColor bottomBar(244, 244, 244);
inline constexpr QColor bottomBarText(90, 90, 90);
// The favourite star: grey, gold once chosen.
inline constexpr QColor starOff(160, 160, 160);
inline constexpr QColor starOn(245, 166, 35);

} // namespace news::colors
