#pragma once

// The colours of the news screens, by name.
#include "platform/Palette.h"

#include <QColor>

namespace news::colors {

// The article page's grey behind its table, header and footer.
inline constexpr QColor pageGrey(250, 250, 250);
// The related-stock line, the source and the time under a title.
inline constexpr QColor stockLine(83, 83, 83);
inline constexpr QColor articleMeta(102, 102, 102);
// The thin chevron at the end of a schedule row: a shade deeper, as its one stroke is drawn soft.
inline constexpr QColor rowMark(85, 85, 85);
// A comment's name and its reply prompt; the time at its right.
inline constexpr QColor commenterName(40, 90, 160);
inline constexpr QColor commentTime(102, 102, 102);
// The hairline under a comment and under the section headings.
inline constexpr QColor hairline(225, 225, 225);
// The bottom bar of the article.
inline constexpr QColor bottomBar(244, 244, 244);
inline constexpr QColor bottomBarText(90, 90, 90);
// The favourite star: grey, gold once chosen.
inline constexpr QColor starOff(160, 160, 160);
inline constexpr QColor starOn(245, 166, 35);

// Rumours: the list's page behind the cards, a card's face and edge, the counts, a vote button's
// titles (grey once the user may not vote), the unread mark and the bottom tabs.
inline constexpr QColor rumourPage(236, 236, 236);
inline constexpr QColor rumourCard(255, 255, 255);
inline constexpr QColor rumourCardEdge(218, 218, 218);
inline constexpr QColor rumourStock(40, 90, 160);
inline constexpr QColor rumourTrue(0, 117, 150); // 5.3:1 on the card's white
inline constexpr QColor rumourFalse(157, 80, 60);
inline constexpr QColor rumourCount(102, 102, 102);
inline constexpr QColor rumourVoteOff(170, 170, 170);
inline constexpr QColor rumourUnread(230, 60, 40);
inline constexpr QColor rumourTabBar(40, 44, 52);
inline constexpr QColor rumourTabBarSelected(58, 64, 76);
inline constexpr QColor rumourTabSelected(89, 184, 228);
inline constexpr QColor rumourTabText(255, 255, 255);
// The rumour screens' keys: white on the darker shade of the tab's blue.
inline constexpr QColor rumourKey = ui::colors::accentStrong;
// A rumour's detail: the page behind its head, the user's own comment bubbles.
inline constexpr QColor rumourDetailPage(229, 216, 186);
inline constexpr QColor rumourOwnBubble(214, 240, 250);

} // namespace news::colors
