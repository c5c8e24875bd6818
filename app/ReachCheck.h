#pragma once

// Whether a user can reach every control a window shows (--text-pictures writes the answer beside
// the texts): a key (button), a field (line or text edit), a tab or a bar that lies outside the
// window, wholly or partly, is out of reach unless the scroll areas it lies in can bring it into
// sight. A screen laid out for a taller (or, turned, a wider) phone than the window it is shown in
// leaves its bottom bar, its input bar or its last keys below (or right of) the window, where no
// finger can reach them. A control of which nothing is in the window is named as such: on the
// phone a screen is laid out for it is a panel kept out of sight until it slides in, and the
// screen tests hold the smaller phone to what the taller one shows (tests/screens/ScreenReach.h).
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

#include <vector>

class QAbstractScrollArea;
class QWidget;

struct OutOfReach {
    QString className;
    QString objectName;
    QString kind;   // "key", "field", "tab" or "bar"
    QString text;   // what it shows or is named by (a key's caption, a field's hint), if anything
    QRect rect;     // its whole place in window coordinates, as it lies now
    QString why;    // where it lies and why no scroll area brings it into sight
    // Nothing of it is in the window: on the phone a screen is laid out for, a panel kept out of
    // sight until it slides in; on a smaller one, also what the screen meant to show there.
    bool whollyOutside = false;
    QString path;   // where it lies in the tree, the same in every window the screen is built in
};

// How far the content of `area` can move from where it lies now, each way within its scrollable
// range (left and top: the farthest it moves left and up, negative; right and bottom: right and
// down). Nothing for a list whose scrolling is off. A phone's scroll view (ui::ScrollView) by its
// content offset, Qt's scroll areas by their scroll bars.
QRectF contentMoveRange(const QAbstractScrollArea *area);

// The scroll area whose viewport `widget` is, if it is one: the children of `widget` move as the
// area scrolls.
const QAbstractScrollArea *scrollAreaOfViewport(const QWidget *widget);

// The kind of control `widget` is for the reach check ("key", "field", "tab", "bar"), or empty for
// anything else (a label, a picture, a plain container, a list: its keys are judged one by one).
QString controlKind(const QWidget *widget);

// The controls of `window` that are shown (visible, not under a screen presented over theirs),
// lie outside the window, wholly or partly, and cannot be brought into sight: no offsets of the
// scroll areas they lie in (each within its scrollable range) put them wholly inside every scroll
// area's viewport, every parent and the window, or, for a control larger than what can show it,
// fill that place. In the order of the widget tree; a control inside one already named is not named
// again.
std::vector<OutOfReach> outOfReach(QWidget *window);

// Writes reach.json into `folder` (made when missing): the window's size and the controls out of
// reach (class, object name, kind, text, x, y, width, height, why, whollyOutside, path). False, with `error` set, when
// it could not be written.
bool saveOutOfReach(const std::vector<OutOfReach> &controls, QSize windowSize, const QString &folder,
                    QString *error);
