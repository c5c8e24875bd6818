/*
 * Builds a list already joined to its delegate and its edges, and takes it down in an order that
 * lets no late call through. Pending timers stop first, then the delegate is detached, and only
 * then is the list deleted.
 */
#include "community/RefreshListDelegate.h"

#include "community/CommunityTitleBar.h"
#include "platform/Palette.h"

namespace {

const QColor kRefreshEdgeBackground(247, 247, 247);

} // namespace

QMXRefreshTableView *community::makeRefreshList(QWidget *screen, QMXRefreshTableDelegate *delegate, RefreshEdges *edges)
{
    auto *list = new QMXRefreshTableView(QRect(0, ui::metrics::titleBarHeight, ui::metrics::screenWidth, 100),
                                         QMXRefreshTableView::HeaderAndFooter, screen);
    list->setObjectName(QStringLiteral("tvResult"));
    list->setRefreshTableViewDelegate(delegate);
    edges->setList(list);
    ui::TableView *table = list->tableView();
    table->setBackgroundColor(ui::colors::white);
    table->setAlwaysBounceVertical(true);
    if (QWidget *header = list->headerView())
        setScreenBackground(header, kRefreshEdgeBackground);
    if (QWidget *footer = list->footerView())
        setScreenBackground(footer, kRefreshEdgeBackground);
    return list;
}

// The pointer is taken by reference so that the caller's own copy becomes null. A second call then
// just stops the timers.
void community::releaseRefreshList(RefreshEdges *edges, QMXRefreshTableView *&list)
{
    edges->stop();
    if (!list)
        return;
    list->setRefreshTableViewDelegate(nullptr);
    delete list;
    list = nullptr;
}
