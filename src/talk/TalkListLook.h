#pragma once

// The look of a refreshable talk-show list: no separators, a clear table over the list's own wall
// colour, the dark grey header and footer.
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QPalette>

namespace talk {

inline void styleDarkList(QMXRefreshTableView *list, const QColor &wall)
{
    ui::TableView *table = list->tableView();
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table->setBackgroundColor(Qt::transparent);
    list->setAutoFillBackground(true);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Window, wall);
    list->setPalette(palette);
    list->setTableViewStyle(QMXRefreshTableView::StyleDarkGrey);
}

} // namespace talk
