#pragma once

// The stock-pick vote's colours.
#include "platform/Palette.h"

#include <QColor>

namespace stockpick::colors {

inline constexpr QColor tabBar(238, 238, 238);
// The tabs' and the counts' texts, readable on the strip's and the page's light greys.
inline constexpr QColor tabText = ui::colors::textSecondary;
inline constexpr QColor tabSelected = ui::colors::accentStrong;
inline constexpr QColor separator(238, 238, 238);
inline constexpr QColor rowText(53, 53, 53);
inline constexpr QColor rowMeta = ui::colors::textSecondary;
inline constexpr QColor rowTitle(30, 30, 30);
inline constexpr QColor count = ui::colors::accentStrong;
// The "待投票" mark's red plate: dark enough for its white caption (5.2:1).
inline constexpr QColor notVoted = ui::colors::quoteUpStrong;
inline constexpr QColor names(83, 83, 83);
inline constexpr QColor page(246, 246, 246);
inline constexpr QColor field(255, 255, 255);
inline constexpr QColor fieldEdge(220, 220, 220);
// The picking screen: the pair's numbers rising, falling and flat, the progress bar's kept side.
// The rise's red is light enough to read on the dark card (4.7:1); pure red reads at 2.6:1.
inline constexpr QColor pairUp(255, 140, 140);
inline constexpr QColor pairDown(0, 255, 0);
inline constexpr QColor pairFlat(255, 255, 255);
inline constexpr QColor pickPage(40, 44, 52);
inline constexpr QColor pickCard(58, 63, 74);
inline constexpr QColor pickProgress(70, 184, 255);
inline constexpr QColor pickCaption(175, 181, 191); // lesser texts on the dark picking page and cards
// The voters' names: the invitee grid's and the confirm strip's.
inline constexpr QColor voterName(53, 53, 53);
inline constexpr QColor stripName(52, 52, 52);
// The grid of one stock's voters: light names on the dark picking colour.
inline constexpr QColor stockVoterName(188, 188, 188);
// One stock's comments: the authors' names and the words beside a voice.
inline constexpr QColor commentName(70, 90, 140);
inline constexpr QColor commentWords(111, 111, 111);

} // namespace stockpick::colors
