#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QMenu;

namespace ui {

// The platform's edit menu: a small dark bar of commands shown at a point of a view (above it when
// there is room), as a long press on text or a picture brings it. Choosing an item runs its action
// and closes the menu; a press anywhere else closes it. One menu shows at a time.
class EditMenu {
public:
    struct Item {
        QString title;
        std::function<void()> action;
    };

    // Shows the items at `point` of `view`; answers the menu (owned by the view, freed when it
    // closes). Nothing for an empty list or a view that is not shown.
    static QMenu *showAt(QWidget *view, QPoint point, std::vector<Item> items);
    // The menu shown now, or nullptr.
    static QMenu *current();
    static void hide();
    // Posted on the notification centre (no object) whenever a shown menu is about to hide: by a
    // choice, a press elsewhere or hide().
    static inline const QString WillHideNotification = QStringLiteral("UIMenuControllerWillHideMenuNotification");
};

} // namespace ui
