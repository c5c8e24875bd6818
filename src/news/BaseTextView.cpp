/*
 * A read-only text view that takes both its context menu and its action list from texteditmenu.
 */
#include "news/BaseTextView.h"

#include "news/BaseWebView.h"
#include "news/TextEditMenu.h"

#include <QContextMenuEvent>

BaseTextView::BaseTextView(QWidget *parent) : QTextEdit(parent) { setReadOnly(true); }

QStringList BaseTextView::editMenuActions() const { return texteditmenu::actions(this); }

void BaseTextView::contextMenuEvent(QContextMenuEvent *event)
{
    texteditmenu::show(this, event->pos());
    // Accepted, so the event does not go on to the parent.
    event->accept();
}
