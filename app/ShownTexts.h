#pragma once

// Every text a window shows, for checking how well it reads (--text-pictures): each label, button
// and field on screen with text and each text a widget paints by hand through the noting helper
// (platform/PaintedTexts.h), its place in the window, and the window's picture of that place
// drawn twice, as shown and with that one text left out. Comparing the two tells the text's own
// pixels from what lies under them, whatever the widget paints besides (a tag's rounded plate, a
// button's picture) and whatever it is painted on.
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

class QWidget;

struct ShownText {
    QString className;
    QString objectName;
    QString text;
    // "label", "button", "field" (the text typed into a line edit), "placeholder" (a line
    // edit's hint while it is empty) or "painted" (a text a widget paints by hand, see
    // platform/PaintedTexts.h; its widget size is then the text's own place).
    QString kind;
    bool enabled = true;
    // Under a window-covering overlay (an alert, an action sheet, a picker sheet, a popover, a
    // coach mark) that the widget is not part of: dimmed or hidden while the overlay shows.
    bool underOverlay = false;
    // Another widget lies over the middle of its place (a panel, a pop-up the window draws on
    // top): what the window shows there is that widget's, not this text's.
    bool covered = false;
    QRect rect;          // in window pixels: the part of the widget the window shows
    QSize widgetSize;    // the whole widget's, of which rect may show only a part
    QImage shown;        // the window's picture of rect as it is
    QImage withoutText;  // the same with this text not drawn
    // Whether the text fits its box: the room the widget gives it and the room it takes there in
    // the widget's font, set as the widget sets it (on one line, or broken into lines at the
    // widget's width when it wraps). Both empty for a text not measured so (a field scrolls what
    // it holds, a painted text has no box of its own).
    QSize room;
    QSize needed;
    bool wraps = false;
    bool elides = false; // the widget itself ends a text that does not fit with "…" as it paints
};

// The texts of the widgets inside `window` that are visible and not clipped away entirely, in the
// order of the widget tree. The widgets are left as they were.
std::vector<ShownText> shownTexts(QWidget *window);

// Writes `texts` into `folder` (made when missing): texts.json lists them (class, object name,
// text, kind, enabled, underOverlay, covered, x, y, width, height, widgetWidth, widgetHeight, the
// fit measure (roomWidth, roomHeight, neededWidth, neededHeight, wraps, elides) and the two
// pictures' file names) and each one's two
// pictures are N-shown.png and N-without.png. False, with `error` set, when something could not be
// written.
bool saveShownTexts(const std::vector<ShownText> &texts, const QString &folder, QString *error);
