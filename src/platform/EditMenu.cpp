/*
 * Shows a dark popup menu of commands at a point of a widget and runs the chosen command's
 * callback. A guarded static pointer remembers the latest menu, so that opening another or calling
 * hide() can close it.
 */
#include "platform/EditMenu.h"

#include "platform/Fonts.h"
#include "platform/NotificationCenter.h"
#include "platform/Palette.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace ui {

namespace {

// Becomes null by itself when the closed menu is deleted.
QPointer<QMenu> s_editMenu;

} // namespace

QMenu *EditMenu::showAt(QWidget *view, QPoint point, std::vector<Item> items)
{
    if (!view || items.empty() || !view->isVisible())
        return nullptr;
    hide();
    auto *menu = new QMenu(view);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setFont(systemFont(14));
    menu->setStyleSheet(QStringLiteral("QMenu{background:%1;border:none;border-radius:6px;padding:2px;}"
                                       "QMenu::item{color:%2;padding:8px 14px;}"
                                       "QMenu::item:selected{background:%3;}")
                            .arg(colors::css(QColor(30, 30, 30, 235)), colors::css(colors::white),
                                 colors::css(QColor(80, 80, 80))));
    for (Item &item : items) {
        QAction *action = menu->addAction(item.title);
        // An item without an action is allowed: choosing it just closes the menu.
        QObject::connect(action, &QAction::triggered, menu, [run = std::move(item.action)] {
            if (run)
                run();
        });
    }
    s_editMenu = menu;
    QObject::connect(menu, &QMenu::aboutToHide, menu,
                     [] { platform::NotificationCenter::defaultCenter().post(EditMenu::WillHideNotification); });
    // Above the point when it fits, below it otherwise.
    const QSize hint = menu->sizeHint();
    // Centred and 8 pixels above the point: a 200 x 40 menu for global (300, 500) opens at (200,
    // 452). With the window's top at 460 it goes to y 508 instead.
    QPoint at = view->mapToGlobal(point) - QPoint(hint.width() / 2, hint.height() + 8);
    const QRect window = view->window()->geometry();
    if (at.y() < window.top())
        at.setY(view->mapToGlobal(point).y() + 8);
    menu->popup(at);
    return menu;
}

QMenu *EditMenu::current() { return s_editMenu.data(); }

void EditMenu::hide()
{
    if (s_editMenu)
        s_editMenu->close();
}

} // namespace ui
