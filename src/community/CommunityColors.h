#pragma once

#include <QColor>

// The colours of the community's cards and lists (the dark stock page's are in
// stock/StockScreenColors.h).
namespace communitycolors {
inline constexpr QColor listSeparator(236, 236, 236);
inline constexpr QColor liked(235, 80, 70);              // the filled heart of a liked post
inline constexpr QColor shareCard(242, 242, 242);        // behind a shared item
inline constexpr QColor topBorder(158, 150, 142);        // around a top post
inline constexpr QColor topText(102, 102, 102);          // a top post's title and time
// The follow buttons of the profile and the follow lists, and the result pop-up's button.
// The community's blue: white on it and it on white read at 5.3:1 (a lighter blue read at 2.9:1).
inline constexpr QColor followOn(26, 105, 210);           // "关注": not following yet
inline constexpr QColor followOnBorder(22, 94, 190);      // its border on the profile
inline constexpr QColor followListBorder(18, 84, 172);    // its border in the lists and the pop-up
inline constexpr QColor followingProfile(229, 229, 229);  // "取消关注" on the profile
inline constexpr QColor followingList(242, 242, 242);     // "取消关注" in the lists
inline constexpr QColor followingText(102, 102, 102);
inline constexpr QColor followingBorder(217, 217, 217);
inline constexpr QColor rowText(76, 76, 76);              // the profile's rows
inline constexpr QColor messageSeparator(219, 219, 219);  // my messages
inline constexpr QColor commentSeparator(229, 229, 229);  // my comments
inline constexpr QColor postBoxBorder(230, 230, 230);     // the post under a notice or comment
// The user names in the rows and their times and counts, on white and the light greys.
inline constexpr QColor userName = followOn;
inline constexpr QColor caption(102, 102, 102);
// The thread's "楼主" mark (its text and outline) and the heart before the likers' names, as texts.
inline constexpr QColor authorMark(122, 114, 105);
inline constexpr QColor likersHeart(192, 57, 43);
inline constexpr QColor tabTitle(146, 146, 146);          // an unchosen tab's title on the dark tab bar
inline constexpr QColor tabTitleChosen(255, 255, 255);
} // namespace communitycolors
