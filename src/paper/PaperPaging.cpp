/*
 * Keeps a refresh list's page number and loading flags in step with its requests. A trigger
 * records the direction in bDragDir, and endPage reads it back to tell a refresh from a load-more,
 * so the direction must not change while a request is out.
 */
#include "paper/PaperPaging.h"

#include "toolkit/QMXRefreshTableView.h"

namespace paperpaging {

bool endPage(QMXRefreshTableView *list, bool hasRows)
{
    bool replace = false;
    if (hasRows) {
        if (list->bDragDir) {
            list->headerViewFinish();
            list->footerView()->setPageNum(1);
            replace = true;
        } else {
            list->footerViewFinish();
            list->footerView()->setPageNum(list->footerView()->pageNum() + 1);
        }
        list->show();
    } else {
        list->headerViewFinish();
        list->footerViewNoData();
    }
    list->bRDLoading = false;
    list->bNDLoading = false;
    return replace;
}

void endFailure(QMXRefreshTableView *list)
{
    list->headerViewFinish();
    list->footerViewNoData();
    list->bRDLoading = false;
    list->bNDLoading = false;
}

bool headerTriggered(QMXRefreshTableView *list, bool requestOpen)
{
    // Marked even when the answer is false: the running request's end clears both flags, and
    // bDragDir still holds that request's direction.
    list->bRDLoading = true;
    if (!requestOpen)
        return false;
    list->bDragDir = true;
    return true;
}

bool footerTriggered(QMXRefreshTableView *list, bool requestOpen)
{
    list->bNDLoading = true;
    if (!requestOpen)
        return false;
    list->bDragDir = false;
    return true;
}

} // namespace paperpaging
