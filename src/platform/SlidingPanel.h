#pragma once

// A panel that slides up over a view and down out of it again, kept by its owner between showings
// (pickers over a composer or a list). Both slides animate through ui::animate.
#include "platform/Animation.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

namespace ui {

// Makes `panel` a child of `view` just below its bottom edge, at its size, and slides it up to cover it.
inline void slideUpOver(QWidget *panel, QWidget *view, double seconds)
{
    panel->setParent(view);
    setFrame(panel, QRect(0, view->height(), view->width(), view->height()));
    panel->show();
    panel->raise();
    const QRect target(0, 0, view->width(), view->height());
    animate(seconds, [panel, target] { setFrame(panel, target); });
}

// Slides `panel` down below its parent's bottom edge, then takes it out of the view tree without
// freeing it: its owner keeps it for the next showing. Nothing for a panel without a parent.
inline void slideDownOut(QWidget *panel, double seconds)
{
    QWidget *view = panel->parentWidget();
    if (!view)
        return;
    const QRect target(0, view->height(), view->width(), view->height());
    QPointer<QWidget> self(panel);
    animate(
        seconds, [panel, target] { setFrame(panel, target); },
        [self](bool) {
            if (self && self->parentWidget()) {
                self->hide();
                self->setParent(nullptr);
            }
        });
}

} // namespace ui
