#pragma once

#include <QColor>

// The colours of the stock screen and its community page, which nothing else uses.
namespace stockcolors {
inline constexpr QColor bar(28, 28, 30);              // title bar and bottom bar
inline constexpr QColor barSelected(58, 58, 62);      // the bottom button of the shown page
inline constexpr QColor barText(170, 170, 175);
inline constexpr QColor communityBackground(51, 51, 51);
inline constexpr QColor communitySeparator(236, 236, 236);
inline constexpr QColor communityCaption(160, 160, 160); // times and counts under a post
inline constexpr QColor communityLink(110, 175, 245);    // stock mentions, topics and addresses
} // namespace stockcolors
