#pragma once

// The colours of the stock PK's screens, by name.
#include <QColor>

namespace pk::colors {

// The pages behind the lists and forms.
inline constexpr QColor page(240, 240, 240);
inline constexpr QColor card(255, 255, 255);
inline constexpr QColor hairline(222, 222, 222);
// A contest row: its description, period, players and the status label's colour by status.
inline constexpr QColor rowTitle(40, 40, 40);
inline constexpr QColor rowMeta(102, 102, 102);
inline constexpr QColor rowParts(90, 90, 90);
inline constexpr QColor challenge(200, 55, 42);
inline constexpr QColor fighting(45, 90, 160);
inline constexpr QColor record(196, 140, 40);
// The form's labels and fields, and its red send key.
inline constexpr QColor formLabel(70, 70, 70);
inline constexpr QColor formField(30, 30, 30);
inline constexpr QColor formPlaceholder(102, 102, 102);
inline constexpr QColor sendKey(200, 55, 42);
inline constexpr QColor sendKeyPressed(170, 40, 30);
// A player's gain on the contest's light beige rows: darker shades of the market's rising red and
// falling green (5:1 there; the quote colours read at 2.6:1 and 1.6:1).
inline constexpr QColor gainRise(180, 50, 20);
inline constexpr QColor gainFall(16, 112, 44);
// The entry page.
inline constexpr QColor entryPage(36, 40, 52);
inline constexpr QColor entryText(255, 255, 255);


// The team PK: gains (a fall green, a rise red, no value grey, zero white) on the dark room. The
// red is a light one: 4.8:1 on the room's blue header, where a deeper red read at 3.8:1.
inline constexpr QColor teamFall(50, 254, 93);
inline constexpr QColor teamRise(255, 106, 106);
inline constexpr QColor teamNoValue(154, 154, 154); // 5.7:1 on the panels
inline constexpr QColor teamZero(255, 255, 255);
// Player names by level 1 to 4 (level 0 is white).
inline constexpr QColor teamLevel1(50, 254, 93);
inline constexpr QColor teamLevel2(50, 247, 254);
inline constexpr QColor teamLevel3(254, 237, 50);
inline constexpr QColor teamLevel4(254, 50, 50);
// The room's ground, its panels, their lines and quiet texts.
inline constexpr QColor teamGround(9, 16, 22);
inline constexpr QColor teamPanel(20, 34, 46);
inline constexpr QColor teamPanelLine(40, 64, 84);
inline constexpr QColor teamMeta(150, 170, 186);
inline constexpr QColor teamComment(181, 189, 199);
inline constexpr QColor teamAccent(0, 160, 233);
// A room waiting or running, the friends' section letters, the selected row.
inline constexpr QColor teamRoomLive(59, 202, 255);
inline constexpr QColor teamSectionLetter(160, 242, 255);
inline constexpr QColor teamRowSelected(12, 149, 194, 230);

} // namespace pk::colors
