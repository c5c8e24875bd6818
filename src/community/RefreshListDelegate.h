#pragma once

#include "community/RefreshEdges.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

// The table and edge delegate of a community list screen whose pull-down and pull-up go through
// RefreshEdges: the edges' triggers and loading questions are answered by the edges, the scroll
// callbacks are handed to the refresh list. The screen answers which edges and which list.
class RefreshListDelegate : public ui::TableViewDelegate,
                            public QMXRefreshTableHeaderDelegate,
                            public QMXRefreshTableFooterDelegate {
public:
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *) override { refreshEdges()->headerTriggered(); }
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override
    {
        return refreshEdges()->headerLoading();
    }
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer) override
    {
        refreshEdges()->footerTriggered(footer);
    }
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override
    {
        return refreshEdges()->footerLoading();
    }
    void scrollViewDidScroll(ui::ScrollView *scrollView) override
    {
        if (QMXRefreshTableView *list = refreshList())
            list->scrollViewDidScroll(scrollView);
    }
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override
    {
        if (QMXRefreshTableView *list = refreshList())
            list->scrollViewDidEndDragging(scrollView, willDecelerate);
    }

protected:
    virtual RefreshEdges *refreshEdges() const = 0;
    virtual QMXRefreshTableView *refreshList() const = 0;
};

namespace community {
// A screen's refresh list under its title bar, as the community's lists look: named "tvResult",
// white, always bouncing, the pull edges on grey 247, reporting to `delegate` and pulled through
// `edges`.
QMXRefreshTableView *makeRefreshList(QWidget *screen, QMXRefreshTableDelegate *delegate, RefreshEdges *edges);
// Stops the edges and frees the list before the rest of the screen goes (a dying list still
// calls its delegate).
void releaseRefreshList(RefreshEdges *edges, QMXRefreshTableView *&list);
} // namespace community
