/*
 * Keeps a tag in a dynamic property of the widget for the depth-first search to compare, and
 * orders siblings by raising a view through addSubview() before stacking it against another.
 */
#include "platform/View.h"

namespace ui {

static const char *const TagProperty = "qmxTag";

void setTag(QWidget *view, int tag)
{
    if (view)
        view->setProperty(TagProperty, tag);
}

int tag(const QWidget *view) { return view ? view->property(TagProperty).toInt() : 0; }

QWidget *viewWithTag(QWidget *root, int t)
{
    if (!root)
        return nullptr;
    // An untagged widget reads as 0, so searching for 0 can match the root itself.
    if (tag(root) == t)
        return root;
    for (QObject *child : root->children()) {
        if (auto *w = qobject_cast<QWidget *>(child))
            if (QWidget *found = viewWithTag(w, t))
                return found;
    }
    return nullptr;
}

void addSubview(QWidget *parent, QWidget *view)
{
    if (!parent || !view)
        return;
    if (view->parentWidget() != parent)
        view->setParent(parent);
    view->raise();
    view->show();
}

void insertSubviewBelow(QWidget *parent, QWidget *view, QWidget *sibling)
{
    addSubview(parent, view);
    if (view && sibling && sibling->parentWidget() == parent)
        view->stackUnder(sibling);
}

void insertSubviewAbove(QWidget *parent, QWidget *view, QWidget *sibling)
{
    addSubview(parent, view);
    if (view && sibling && sibling->parentWidget() == parent) {
        // Qt can only stack under, so this takes two steps: from A, sibling, B, view to A, view,
        // sibling, B, then A, sibling, view, B.
        view->stackUnder(sibling);
        sibling->stackUnder(view);
    }
}

} // namespace ui
