/*
 * Builds the menu afresh at every call: actions() reads the view's present state, and show() turns
 * the answer into items whose callbacks act on that same view.
 */
#include "news/TextEditMenu.h"

#include "platform/EditMenu.h"

#include <QTextEdit>

namespace texteditmenu {

bool allows(const QString &action) { return action == Paste || action == Copy || action == SelectAll; }

QStringList actions(const QTextEdit *view)
{
    QStringList out;
    if (!view)
        return out;
    if (!view->isReadOnly() && view->canPaste())
        out << Paste;
    if (view->textCursor().hasSelection())
        out << Copy;
    if (!view->document()->isEmpty())
        out << SelectAll;
    return out;
}

void show(QTextEdit *view, QPoint pos)
{
    std::vector<ui::EditMenu::Item> items;
    // The last branch takes whatever is neither paste nor copy, so a new action in actions() needs
    // a branch of its own here.
    for (const QString &action : actions(view)) {
        if (action == Paste)
            items.push_back({QStringLiteral("粘贴"), [view] { view->paste(); }});
        else if (action == Copy)
            items.push_back({QStringLiteral("拷贝"), [view] { view->copy(); }});
        else
            items.push_back({QStringLiteral("全选"), [view] { view->selectAll(); }});
    }
    ui::EditMenu::showAt(view, pos, std::move(items));
}

} // namespace texteditmenu
