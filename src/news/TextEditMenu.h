#pragma once

// The edit menu of the article text views: of the platform's commands only paste, copy and
// select-all, each offered when the view can do it now (paste into an editable view with text on
// the clipboard, copy with a selection, select-all with any text).
#include <QPoint>
#include <QStringList>

class QTextEdit;

namespace texteditmenu {

inline const QString Paste = QStringLiteral("paste");
inline const QString Copy = QStringLiteral("copy");
inline const QString SelectAll = QStringLiteral("selectAll");

// Whether the menu may ever offer `action`.
bool allows(const QString &action);
// The actions offered now, in menu order.
QStringList actions(const QTextEdit *view);
// Shows the menu at `pos` of the view (nothing when no action is offered).
void show(QTextEdit *view, QPoint pos);

} // namespace texteditmenu
