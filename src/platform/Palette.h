#pragma once

// The program's colours and recurring metrics, named by what they are for. Every view takes its
// colours from here instead of writing QColor(r, g, b) itself, so one look is kept in one place and
// a colour that two screens share is changed once. Values are constant and cost nothing at run
// time; a colour given in fractions of 1 is built exactly as QColor::fromRgbF builds
// it (rgbF below), so it compares equal to it and paints the same pixels.
//
// Use: `p.setPen(ui::colors::quoteUp);`, `setGeometry(0, ui::metrics::statusBarHeight, ...)`,
// in a style sheet `QStringLiteral("color:%1").arg(ui::colors::css(ui::colors::textPrimary))`.

#include <QColor>
#include <QString>

namespace ui {

namespace colors {

// A colour given in fractions of 1, exactly as QColor::fromRgbF would make it.
constexpr QColor rgbF(float r, float g, float b, float a = 1.0f)
{
    return QColor(QColor::Rgb, ushort(qRound(a * 65535)), ushort(qRound(r * 65535)), ushort(qRound(g * 65535)),
                  ushort(qRound(b * 65535)));
}

// The colour written for a style sheet: "rgba(r,g,b,a)" with alpha 0 to 255.
inline QString css(const QColor &c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

inline constexpr QColor white(255, 255, 255);
inline constexpr QColor black(0, 0, 0);
inline constexpr QColor clear(0, 0, 0, 0);

// ---- the program's own hues -------------------------------------------------------------------
// The light blue of selections, sort arrows and the change tint.
inline constexpr QColor accent(89, 184, 228);
// The stronger blue of action buttons and ticks, dark enough for white text on it (4.9:1).
inline constexpr QColor actionBlue(0, 115, 200);
inline constexpr QColor actionBluePressed(0, 90, 160);
// The platform's tint: section index, check marks, segmented controls; as text it reads on white
// and on the light grey of grouped tables (5.2:1 and 4.6:1).
inline constexpr QColor systemTint(0, 105, 220);
inline constexpr QColor highlightYellow(255, 190, 40);
// The light blue and the rising red are too light for a text on white, or for white on them:
// these darker shades of the same hues carry texts (at least 4.8:1 on white and the light greys).
inline constexpr QColor accentStrong(20, 110, 160);
inline constexpr QColor quoteUpStrong(200, 55, 25);
inline constexpr QColor quoteUpStrongPressed(165, 45, 20);
// The falling green's twin: white on it reads at 5:1, where it reads at 1.9:1 on the light one.
inline constexpr QColor quoteDownStrong(16, 128, 50);

// ---- quotes -------------------------------------------------------------------------------------
// A market rises in red and falls in green; unchanged is a pale grey.
inline constexpr QColor quoteUp(255, 86, 40);
inline constexpr QColor quoteDown(46, 213, 93);
inline constexpr QColor quoteFlat(229, 232, 234);

// The quotation grid: light figures on black.
inline constexpr QColor gridBackground = black;
inline constexpr QColor gridTitleBackground(34, 34, 34);
inline constexpr QColor gridTitleText(200, 200, 200);
inline constexpr QColor gridNameText = white;
inline constexpr QColor gridCodeText(150, 150, 150);
inline constexpr QColor gridValueText(230, 230, 230);
inline constexpr QColor gridSeparator(48, 48, 48);
inline constexpr QColor gridSelection(45, 92, 114, 229);
inline constexpr QColor gridSortArrow = accent;
// The tint of a row whose price changed since the previous refresh; it fades to clear.
inline constexpr QColor quoteChangeTint = accent;

// ---- text ---------------------------------------------------------------------------------------
inline constexpr QColor textPrimary = black;
inline constexpr QColor textOnDark = white;
// Every text is at least 4.5:1 against what it is painted on. The greys of secondary texts and
// hints reach that on white (5.7:1) and on the light greys of grouped tables and panels (at least
// 4.6:1); on the dark sign-in screens their lighter twin does.
inline constexpr QColor textSecondary(102, 102, 102);
inline constexpr QColor textSubdued(83, 83, 83);
inline constexpr QColor textHint(102, 102, 102);
inline constexpr QColor textSecondaryOnDark(150, 150, 150);
// What a field shows while it is empty: every field's placeholder (the application's palette
// sets it) and the hints that stand for one in text views.
inline constexpr QColor placeholderText = textSecondary;
inline constexpr QColor textPressedOnDark(200, 200, 200);

// ---- window, status bar, screens ----------------------------------------------------------------
inline constexpr QColor windowBackground = black;
inline constexpr QColor screenBackground = white;
// The clock of the status bar in its two styles.
inline constexpr QColor statusBarLightText = white;
inline constexpr QColor statusBarDarkText = black;
// The black bar of a status-bar message and its text.
inline constexpr QColor statusMessageBackground = black;
inline constexpr QColor statusMessageText = white;
// The black layer that darkens the screens under a slide or a pop-up (its opacity is animated).
inline constexpr QColor shadeMask = black;
inline constexpr QColor photoBackground = black;

// Title bars drawn without their picture.
inline constexpr QColor titleBarDefault(76, 68, 60);
inline constexpr QColor titleBarDark(31, 29, 29);
inline constexpr QColor titleBarLight = white;
inline constexpr QColor titleBarGrey(191, 191, 191);
inline constexpr QColor titleBarBottomLine(204, 204, 204);

// ---- tables -------------------------------------------------------------------------------------
inline constexpr QColor tableBackground = white;
inline constexpr QColor groupedTableBackground(239, 239, 244);
inline constexpr QColor separator(200, 199, 204);
inline constexpr QColor cellBackground = white;
inline constexpr QColor cellHighlight(217, 217, 217);
inline constexpr QColor cellDetailText(105, 105, 110);
inline constexpr QColor cellValue2Text(82, 102, 145);
inline constexpr QColor disclosureIndicator(199, 199, 204);
// The same mark written as a text ("›"): as readable as the row's detail.
inline constexpr QColor disclosureText = cellDetailText;
inline constexpr QColor sectionHeaderBackground(247, 247, 247);
inline constexpr QColor sectionHeaderText(77, 77, 77);
inline constexpr QColor groupedSectionHeaderText(102, 102, 107);
inline constexpr QColor sectionIndexText = systemTint;
inline constexpr QColor sectionIndexTracking(0, 0, 0, 26);
inline constexpr QColor destructive(210, 35, 30);
inline constexpr QColor destructivePressed(175, 28, 24);

// ---- panels, overlays and pressed states --------------------------------------------------------
// The light grey of strips and list edges.
inline constexpr QColor panelBackground(238, 238, 238);
inline constexpr QColor scrollIndicator(0, 0, 0, 90);
inline constexpr QColor hudDim(0, 0, 0, 90);
inline constexpr QColor hudBackground(0, 0, 0, 204);
inline constexpr QColor hudText = white;
inline constexpr QColor toastBackground(0, 0, 0, 200);
inline constexpr QColor toastText = white;
inline constexpr QColor pageDot(255, 255, 255, 80);
inline constexpr QColor pageDotCurrent = white;
inline constexpr QColor activityIndicator(128, 128, 128);
inline constexpr QColor activityIndicatorOnDark = white;
inline constexpr QColor pressedOverlayLight(0, 0, 0, 30);
inline constexpr QColor pressedOverlay(0, 0, 0, 40);
inline constexpr QColor pressedOverlayStrong(0, 0, 0, 77);
inline constexpr QColor placeholderFill(230, 230, 230);
inline constexpr QColor placeholderBorder(192, 192, 192);
// A count's red dot: deep enough that its white figure reads (5.2:1; 4:1 on pure red).
inline constexpr QColor badgeBackground(221, 0, 0);
inline constexpr QColor badgeText = white;

// ---- menus --------------------------------------------------------------------------------------
inline constexpr QColor menuText = white;
// Drop-down menu backgrounds by style.
inline constexpr QColor menuBackgroundBlack = rgbF(0.1f, 0.1f, 0.1f);
inline constexpr QColor menuBackgroundGray = rgbF(0.3f, 0.3f, 0.3f);
inline constexpr QColor menuBackgroundGreen = rgbF(0.18f, 0.3f, 0.03f);
inline constexpr QColor menuBackgroundRed = rgbF(0.36f, 0.0f, 0.09f);
inline constexpr QColor menuBackgroundBlue = rgbF(0.0f, 113 / 255.0f, 188 / 255.0f, 0.95f);
inline constexpr QColor menuSeparator = rgbF(1.0f, 1.0f, 1.0f, 0.5f);
// Bubble and combo-box lists: dark rows on the bubble's picture.
inline constexpr QColor darkMenuSeparator = rgbF(0.267f, 0.263f, 0.31f);
inline constexpr QColor darkMenuSelection = rgbF(0.212f, 0.212f, 0.239f);

// ---- controls -----------------------------------------------------------------------------------
inline constexpr QColor optionSelectedText = accent;
inline constexpr QColor optionText = textSubdued;
inline constexpr QColor optionsBarBackground(188, 188, 188);
inline constexpr QColor segmentedTint = systemTint;
inline constexpr QColor tabBarBackground = rgbF(245 / 255.0f, 245 / 255.0f, 245 / 255.0f);
inline constexpr QColor refreshTextShadow = rgbF(0.9f, 0.9f, 0.9f);
inline constexpr QColor refreshDarkBackground(39, 39, 39);
inline constexpr QColor refreshArrow(70, 140, 210);
inline constexpr QColor buttonBackground = white;
inline constexpr QColor buttonText(60, 60, 60);
inline constexpr QColor buttonBorder(210, 210, 210);
inline constexpr QColor buttonPressed(235, 235, 235);
inline constexpr QColor sheetBackground = rgbF(1.0f, 1.0f, 1.0f, 0.95f);
inline constexpr QColor sheetButton(229, 229, 229);
inline constexpr QColor sheetDim = rgbF(0.0f, 0.0f, 0.0f, 0.2f);
// The coach marks' caption: the sky blue a shade lighter, to read on the dark layer over a white screen.
inline constexpr QColor coachCaption(90, 210, 255);
inline constexpr QColor coachDim(0, 0, 0, 179);

// ---- alerts, action sheets and picker sheets -----------------------------------------------------
// The light boxes of the platform's overlays: an alert's box and an action sheet's two groups.
inline constexpr QColor alertBackground(248, 248, 248);
inline constexpr QColor actionSheetBackground(250, 250, 250);
inline constexpr QColor actionSheetTitle(105, 105, 110);
// The hairlines between their buttons and the border of an alert's text field.
inline constexpr QColor overlayHairline = separator;
// Their buttons are written in the platform's tint, a destructive one in red.
inline constexpr QColor overlayButtonText = systemTint;
inline constexpr QColor overlayDestructiveText = destructive;
// A pressed button of an alert or an action sheet: a faint shade over the box.
inline constexpr QColor overlayButtonPressed(0, 0, 0, 24);
// The tint of a picker sheet's toolbar button while it is pressed.
inline constexpr QColor systemTintPressed(156, 198, 245);
inline constexpr QColor pickerSheetBackground = white;
inline constexpr QColor pickerSheetToolbar(247, 247, 247);
// The two lines around a wheel's chosen row, and its rows: the nearest black, the others grey.
inline constexpr QColor pickerSheetSelectionLine(208, 208, 212);
inline constexpr QColor pickerSheetRowText = textPrimary;
inline constexpr QColor pickerSheetOtherRowText = textSecondary;
// A wheel fades into its edges, from nearly opaque white to clear white, as a turning drum.
inline constexpr QColor pickerSheetFade(255, 255, 255, 235);
inline constexpr QColor pickerSheetFadeClear(255, 255, 255, 0);

// ---- popovers -----------------------------------------------------------------------------------
// A popover's body by tint (the drop-down menus' backgrounds in whole steps of 1/255, from which
// the popover lightens its top and darkens its outline), and the border around its content.
inline constexpr QColor popoverTintBlack(26, 26, 26);
inline constexpr QColor popoverTintGray(77, 77, 77);
inline constexpr QColor popoverTintGreen(46, 77, 8);
inline constexpr QColor popoverTintRed(92, 0, 23);
inline constexpr QColor popoverTintBlue(0, 113, 188);
inline constexpr QColor popoverContentBorder(255, 255, 255, 90);

// ---- charts -------------------------------------------------------------------------------------
// The K-line chart's dark panel: candles rise in the quotes' red and fall in teal (the figures of a
// fall stay in the quotes' green); its moving averages and indicator lines, grid and labels.
inline constexpr QColor chartBackground(21, 19, 19);
inline constexpr QColor chartRise = quoteUp;
inline constexpr QColor chartFall(67, 191, 175);
inline constexpr QColor chartFallText = quoteDown;
inline constexpr QColor chartLine1 = quoteFlat;
inline constexpr QColor chartLine2(254, 244, 116);
inline constexpr QColor chartLine3(233, 69, 219);
inline constexpr QColor chartGridStrong(80, 80, 80);
inline constexpr QColor chartGridFine(50, 50, 50);
inline constexpr QColor chartLabel(40, 205, 215);
// The name of the lower area's indicator, on a translucent chip: light enough to read through it.
inline constexpr QColor chartParameterText(205, 210, 216);
inline constexpr QColor chartParameterChip(86, 89, 93, 204);

// ---- rich text ----------------------------------------------------------------------------------
// Links in user text and the topics of the face strings; their addresses and stock names.
inline constexpr QColor richTextLink(64, 181, 255);
inline constexpr QColor richTextAddress(111, 111, 111);
inline constexpr QColor richTextStock(109, 170, 209);
// The grey of a touched label, of a link's highlight and of an inactive link.
inline constexpr QColor richTextTouched = textSecondary;
// A markup label's text and links, and the shadow under a touched link's highlight.
inline constexpr QColor richTextBody(46, 46, 46);
inline constexpr QColor richTextMarkupLink(22, 56, 124);
inline constexpr QColor richTextHighlightShadow(0, 0, 0, 60);

// ---- the two-sided ratio bar --------------------------------------------------------------------
inline constexpr QColor ratioLeft = rgbF(0 / 255.0f, 144 / 255.0f, 182 / 255.0f);
inline constexpr QColor ratioRight = rgbF(157 / 255.0f, 80 / 255.0f, 0 / 255.0f);

// ---- friends ------------------------------------------------------------------------------------
inline constexpr QColor pickerBackground = rgbF(0.925f, 0.925f, 0.925f);
// A chosen friend's name: light blue on a dark chip, where it reads (about 5:1).
inline constexpr QColor friendNameText(88, 192, 235);
inline constexpr QColor friendNameChip(30, 64, 96);
inline constexpr QColor friendIndexText(90, 90, 90);
inline constexpr QColor checkOn = actionBlue;
inline constexpr QColor checkOffBorder(190, 190, 190);
inline constexpr QColor receiverChip(250, 250, 250);
inline constexpr QColor receiverChipBorder(200, 200, 200);
inline constexpr QColor emptySlotBorder(170, 170, 170);

// ---- sign-in screens ----------------------------------------------------------------------------
// The near-black behind the tour, the login screen and the introduction panels.
inline constexpr QColor signInBackground(28, 28, 29);
// The placeholder of the login screen's translucent fields on the dark: 0.8 grey. The register
// screens' white field boxes take the placeholders' grey.
inline constexpr QColor signInPlaceholder = rgbF(0.8f, 0.8f, 0.8f);
inline constexpr QColor signInFieldBackground(255, 255, 255, 24);
inline constexpr QColor signInFieldBorder(255, 255, 255, 60);
// The marks of the other sign-in ways.
inline constexpr QColor weChatGreen(26, 173, 25);
inline constexpr QColor qqBlue(18, 150, 219);
inline constexpr QColor weiboRed(230, 22, 45);

// ---- the stock keyboard -------------------------------------------------------------------------
// The keypads: dark keys on a darker board, the action keys in the accent.
inline constexpr QColor keypadBackground(32, 33, 36);
inline constexpr QColor keypadKey(66, 68, 74);
inline constexpr QColor keypadKeyPressed(110, 113, 120);
inline constexpr QColor keypadFunctionKey(48, 50, 55);
inline constexpr QColor keypadOkKey = actionBlue;
inline constexpr QColor keypadKeyText = white;
// The search bar strip, the result rows' code and pinyin, the explanation panel.
inline constexpr QColor keyboardSearchStrip(201, 201, 206);
inline constexpr QColor keyboardCodeText(60, 60, 60);
inline constexpr QColor keyboardPinyinText = cellDetailText;
inline constexpr QColor keyboardExplainBackground(30, 30, 30);
inline constexpr QColor keyboardExplainSeparator(64, 64, 64);
inline constexpr QColor keyboardExplainText = white;

// ---- company data of a stock ----------------------------------------------------------------------
inline constexpr QColor f10Background = black;
inline constexpr QColor f10Title = white;         // headlines, names, values
inline constexpr QColor f10Caption(150, 150, 150); // dates, captions beside the values
inline constexpr QColor f10Separator(48, 48, 48);
// A tapped article row: (45, 92, 114) at 0.9.
inline constexpr QColor f10RowSelection = rgbF(45 / 255.0f, 92 / 255.0f, 114 / 255.0f, 0.9f);
inline constexpr QColor f10SegmentTint = accent;

// ---- the picture editor -------------------------------------------------------------------------
// Around a picture shown aspect-fit.
inline constexpr QColor paintCanvas(67, 67, 67);
inline constexpr QColor paintTitleBar(34, 34, 34);
inline constexpr QColor paintEditorBackground(240, 240, 240);
// Its panels: light bars with dark grey titles; the chosen text mode in light blue.
inline constexpr QColor paintPanel(250, 250, 250);
inline constexpr QColor paintPanelLine(210, 210, 210);
inline constexpr QColor paintToolTitle(85, 85, 85);
inline constexpr QColor paintToolSelected = accentStrong;
// A piece being moved, turned or pinched.
inline constexpr QColor paintHandledBorder(0, 255, 0);

// ---- talk shows ---------------------------------------------------------------------------------
inline constexpr QColor talkBackground(74, 74, 74);
inline constexpr QColor talkText(202, 213, 213);       // "#cad5d5": floor texts and their links
inline constexpr QColor talkTouchGlow(255, 255, 255, 70); // a title-bar button while touched
inline constexpr QColor talkScaleTick(111, 111, 111);     // the floor scale's ticks
inline constexpr QColor talkFloorLabel(241, 145, 73);     // "↑n楼" over the floor selector's line
inline constexpr QColor talkProgress(255, 255, 0);        // the playing floor's progress bar

} // namespace colors

namespace metrics {

// The phone's canvas is 320 points wide; screens lay out on it.
inline constexpr int screenWidth = 320;
// The status bar across the top of the window.
inline constexpr int statusBarHeight = 20;
// A navigation (title) bar, a toolbar and a standard table row.
inline constexpr int navigationBarHeight = 44;
inline constexpr int toolbarHeight = 44;
inline constexpr int rowHeight = 44;
// A title bar laid out under the status bar: the two together.
inline constexpr int titleBarHeight = statusBarHeight + navigationBarHeight;
// Text inside a table cell starts this far from the cell's edges.
inline constexpr int cellMargin = 15;

} // namespace metrics

} // namespace ui
