#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>

class QWidget;

// --press: the program walks a road by itself, pressing what shows a text, as a finger would.

// The widget in the window that shows `text` (a label, a button or a widget's "text" property,
// blanks around it aside) in sight: visible, its centre inside the window and not covered there by
// another widget, and not on a key that is disabled. The first such in the window's tree; nullptr
// when nothing in sight shows it.
QWidget *widgetShowingText(QWidget *window, const QString &text);

// Why nothing in sight shows `text`: what covers the centre of a widget that shows it, or that none
// does.
QString whyNotInSight(QWidget *window, const QString &text);

// A press and release at the centre of `target`, delivered through its window as a finger's are,
// so that the window's event filters, gestures and lists see them.
void pressCentreOf(QWidget *target);
// The same at the point `inWindow` of `window` (a tap outside a menu, on a key a widget paints).
void pressAt(QWidget *window, QPoint inWindow);

// The class name of the screen shown in the middle of the window: the outermost registered screen
// under the navigation stack that holds the widget there, else the one in front of the outermost
// stack. Empty when no screen is there.
QString shownScreenName(QWidget *window);

// A finger that scrolls a text into sight before it is pressed. A text that some widget shows
// outside the window, or out of its list's sight, is dragged toward the middle of the innermost
// scroll area it lies in, as a finger drags: pressed in the area's viewport, moved slowly (no
// flick) and let go, through the window as real input. The road asks again once the list has come
// to rest, so each drag starts from where the last one left it.
class FingerScroll : public QObject {
public:
    FingerScroll();

    // One step toward `text` coming into sight in `window`: true while a drag runs or the list it
    // moved is still moving, or when a new drag began; false when no scroll area could bring any
    // widget showing the text (further) into sight.
    bool towardText(QWidget *window, const QString &text);
    // Whether a drag runs, or the list the last one dragged still moves.
    bool isMoving() const;
    // A slow drag through `viewport` (of a list a finger drags) from `from` to `to`, window
    // coordinates: a page turned by a swipe.
    void drag(QWidget *window, QWidget *viewport, QPoint from, QPoint to);

private:
    void step();

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_viewport;
    QTimer m_timer;
    QPoint m_at;   // the finger, in window coordinates
    QPoint m_to;
    int m_rest = 0; // ticks held still before the finger lifts
    QString m_text; // the text the drags so far went toward, and how many
    int m_drags = 0;
};
