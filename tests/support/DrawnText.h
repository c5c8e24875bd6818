#pragma once

// Whether a text a widget shows is drawn where the window shows it: the window's picture as the
// user sees it (its backing store) against the same place painted afresh with that one text left
// out, as the screen check measures texts. A text that leaves its place the colour of what lies
// behind it is not shown, whatever its widget's geometry and visibility say.
#include "support/BackingStore.h"
#include "support/Contrast.h"
#include "support/WidgetHelpers.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QRegion>
#include <QWidget>

namespace qmxtest {

// The text of `widget` (a label or a button) as drawn on screen, measured against what lies under
// it: no ink when it is not on screen or leaves its place as it would be without it.
inline TextOnBackground drawnTextReading(QWidget *widget)
{
    if (!widget || !widget->isVisible())
        return {};
    QWidget *window = widget->window();
    // What is painted and not yet on screen goes there first.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QRegion region = widget->visibleRegion();
    if (region.isEmpty())
        return {};
    QRect rect = region.boundingRect();
    rect.moveTopLeft(widget->mapTo(window, rect.topLeft()));
    rect = rect.intersected(window->rect());
    if (rect.isEmpty())
        return {};
    const QImage screen = backingStore(window);
    const QImage shown = screen.copy(rect);
    QImage without;
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        const QString text = label->text();
        label->setText(QString());
        without = window->grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
        label->setText(text);
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        const QString text = button->text();
        button->setText(QString());
        without = window->grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
        button->setText(text);
    } else {
        return {};
    }
    return measureText(shown, without);
}

// The strokes of the text of `widget` (a label or a button) on screen: 0 when it is not on screen
// or leaves its place as it would be without it.
inline int drawnTextInk(QWidget *widget)
{
    return drawnTextReading(widget).ink;
}

inline bool textDrawn(QWidget *widget)
{
    return drawnTextInk(widget) > 0;
}

// The first visible descendant of `root` showing `text` (as findByText) whose text is drawn on
// screen; nullptr when there is none, or when it is not drawn.
inline QWidget *findDrawnText(QWidget *root, const QString &text)
{
    QWidget *widget = findByText(root, text);
    return textDrawn(widget) ? widget : nullptr;
}

} // namespace qmxtest
