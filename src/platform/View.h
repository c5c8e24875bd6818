#pragma once

#include <QWidget>

// Small helpers that let screens be written the way they are laid out: absolute frames, tags,
// z-order among siblings.
namespace ui {

void setTag(QWidget *view, int tag);
int tag(const QWidget *view); // 0 when none was set
// The view itself or its first descendant (depth first, in z-order) with that tag.
QWidget *viewWithTag(QWidget *root, int tag);

inline void bringSubviewToFront(QWidget *view) { if (view) view->raise(); }
inline void sendSubviewToBack(QWidget *view) { if (view) view->lower(); }
// Places `view` just below `sibling` (both children of one parent).
void insertSubviewBelow(QWidget *parent, QWidget *view, QWidget *sibling);
void insertSubviewAbove(QWidget *parent, QWidget *view, QWidget *sibling);
void addSubview(QWidget *parent, QWidget *view); // reparents, shows, on top

} // namespace ui
