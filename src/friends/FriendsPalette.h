#pragma once

// The friend screens' colours, by name.
#include "platform/Palette.h"

namespace friends::colors {

// The request row's keys: white on the green accept key, dark grey (0.2) on the light add key.
inline constexpr QColor acceptKeyText = ui::colors::white;
inline constexpr QColor addKeyText = ui::colors::rgbF(0.2f, 0.2f, 0.2f);
inline constexpr QColor statusText = ui::colors::textSecondary;

// A user's home page.
inline constexpr QColor profileBackground = ui::colors::groupedTableBackground;
inline constexpr QColor profileText = ui::colors::textPrimary;
inline constexpr QColor profileCaption = ui::colors::textSecondary;
inline constexpr QColor verified(214, 120, 36);
// The relation keys, white titles on their colour (4.6:1 at the least).
inline constexpr QColor deleteFriendText(218, 54, 54);
inline constexpr QColor homeHeader = ui::colors::titleBarDefault;
inline constexpr QColor homeHeaderText = ui::colors::white;
// The tabs: a light tint on the header's brown, light enough for the chosen tab's brown title.
inline constexpr QColor segmentTint(190, 186, 183);
inline constexpr QColor segmentBackground(76, 68, 60);
inline constexpr QColor chatKey(57, 132, 60);
inline constexpr QColor addKey = ui::colors::actionBlue;

// The home page's lists.
inline constexpr QColor listBackground = ui::colors::white;
inline constexpr QColor listText = ui::colors::textPrimary;
inline constexpr QColor listCaption = ui::colors::textSecondary;
inline constexpr QColor listSeparator(191, 191, 191);
inline constexpr QColor unableFriendsText(83, 83, 83);
// A watch-list row on white: red for a rise (zero counts as one), green for a fall, in the shades
// that read on white (pure red reads at 4.0:1, the light green at 3.0:1).
inline constexpr QColor stockRise = ui::colors::quoteUpStrong;
inline constexpr QColor stockFall = ui::colors::quoteDownStrong;
inline constexpr QColor disclosure(170, 170, 170);

// Friend discovery: the source badge of a suggested person, the impression tags chosen (purple)
// and on offer (grey).
// White on the source badge reads at 5:1 in this deeper orange (2.1:1 in the light one).
inline constexpr QColor sourceBadge(168, 92, 0);
inline constexpr QColor tagChosen(176, 127, 234);
// A matched person's "印象:…" line on the white row: the verified orange darkened to a fifth less,
// the same hue, which reads at 4.7:1 (the verified orange itself 3.2:1).
inline constexpr QColor impressionText(171, 96, 29);
inline constexpr QColor tagOffered(198, 198, 198);
inline constexpr QColor tipText = ui::colors::textSecondary;

// The friends' feed: grey 236 separators and bottom lines, the likes and comments block in grey
// 243, the card's touch highlight, the header row's new-post border and the badge.
inline constexpr QColor feedSeparator(236, 236, 236);
inline constexpr QColor feedBlock(243, 243, 245);
inline constexpr QColor feedCard(246, 246, 246);
inline constexpr QColor feedCardHighlight(89, 189, 228, 128);
inline constexpr QColor feedCommentText = ui::colors::textSecondary;
inline constexpr QColor feedName(64, 96, 140);
inline constexpr QColor feedCaption = ui::colors::textSecondary;
inline constexpr QColor feedNewPostBorder(226, 222, 217);
// The badge's red, and the "赞" of a liked post in it: white on it and it on white read at 5:1.
inline constexpr QColor feedBadge(208, 53, 43);
inline constexpr QColor feedHeader = ui::colors::titleBarDefault;
inline constexpr QColor feedCountBorder(0, 0, 0, 128);

} // namespace friends::colors
