#pragma once

// The chat screens' colours, by name.
#include "platform/Palette.h"

namespace chat::colors {

inline constexpr QColor background(250, 249, 247);     // behind the conversation's rows
inline constexpr QColor timeBackground(247, 247, 247); // the time stamp's label over its line
inline constexpr QColor timeLine(218, 218, 218);
inline constexpr QColor timeText(102, 102, 102);
inline constexpr QColor text(34, 34, 34);      // others' message texts and card titles
inline constexpr QColor ownText(255, 255, 255); // the user's own texts, on the blue bubble
inline constexpr QColor cardDescription(102, 102, 102);
inline constexpr QColor ownLink(170, 255, 252); // links in the user's own messages, on the blue bubble
inline constexpr QColor otherLink(0, 116, 189); // links in others' messages, on the white bubble

// The input bar and its panel.
inline constexpr QColor inputBar(244, 244, 244);
inline constexpr QColor inputBorder = ui::colors::rgbF(0.8f, 0.8f, 0.8f);
inline constexpr QColor sendSelected = ui::colors::accentStrong; // the send key while there is text
inline constexpr QColor sendTitle(80, 80, 80); // its thin small title, dark enough on white
inline constexpr QColor recordTitle(102, 102, 102);
inline constexpr QColor panelBackground(240, 240, 240);
inline constexpr QColor tabTitle(39, 39, 39);
inline constexpr QColor pageDot(200, 200, 200);
inline constexpr QColor pageDotCurrent(120, 120, 120);

// The chat list.
inline constexpr QColor listName(34, 34, 34);
inline constexpr QColor listContent(102, 102, 102);
inline constexpr QColor listTime(102, 102, 102);
inline constexpr QColor listSeparator(228, 228, 228);
inline constexpr QColor avatarPane(226, 226, 226); // behind a group's four avatars
inline constexpr QColor unreadMark(240, 70, 56);

// The message centre.
inline constexpr QColor noticeTitle(34, 34, 34);
inline constexpr QColor noticeText(90, 90, 90);
inline constexpr QColor noticeTime(102, 102, 102);
inline constexpr QColor noticeRule(228, 228, 228);
inline constexpr QColor noticeKey = ui::colors::accentStrong; // a row's first key, white on it
inline constexpr QColor noticeKeyPressed(15, 90, 135);
inline constexpr QColor noticeSecondKey(245, 245, 245); // a row's second key, outlined
inline constexpr QColor noticeSecondKeyText(90, 90, 90);

} // namespace chat::colors
