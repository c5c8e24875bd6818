#pragma once

#include <QString>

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

// The class name of the screen shown in the middle of the window: the outermost registered screen
// under the navigation stack that holds the widget there, else the one in front of the outermost
// stack. Empty when no screen is there.
QString shownScreenName(QWidget *window);
