#pragma once

// The colours of the talk-show column pages, the column browser and the subscriber grid, by name.
#include "platform/Palette.h"

namespace talk::colors {

inline constexpr QColor columnList(49, 49, 49);   // behind a column's page and its issues
inline constexpr QColor optionsBar(76, 76, 76);   // the column browser's tab bar
inline constexpr QColor searchList(74, 74, 74);   // behind the search results
inline constexpr QColor caption(188, 188, 188);   // captions and names on the dark walls
inline constexpr QColor hint(160, 160, 160);    // what belongs into an empty field on the dark form
inline constexpr QColor count(89, 184, 228);      // counts beside their captions
inline constexpr QColor rowText(230, 230, 230);   // the main text of a column or issue row
inline constexpr QColor rowDetail(190, 190, 190); // its lesser lines, 4.7:1 and more on the greys
inline constexpr QColor buttonText(83, 83, 83);   // titles on the light key picture
inline constexpr QColor settingsList(74, 74, 74); // behind the column settings
inline constexpr QColor evenRow(39, 39, 39);      // every other issue row of the settings
// On an issue's room: "↑n楼" over the floor selector's line and the light blue "+ 订阅该栏目", both
// 5:1 on the wall.
inline constexpr QColor floorLabel(246, 182, 134);
inline constexpr QColor linkText(112, 194, 232);
// A message row on the lighter grey of the talk pages (74): its light blue title (5:1) and the
// listen key, white on the deeper blue.
inline constexpr QColor messageTitle(130, 205, 240);
inline constexpr QColor voiceKey = ui::colors::accentStrong;

} // namespace talk::colors
