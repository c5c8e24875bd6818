/*
 * Shows the contest list page by page and lets only the newest request count. Pulling an edge sets
 * its loading flag and the page count, then goes through reloadPKTableView, which fixes serial,
 * page and filter in a PageRequest. The reply or failure brings that request back, and it gets
 * through to the rows and flags only while its serial still equals m_serial. m_itemList and
 * m_heights run in parallel, one height per contest, and the table reads both by row. User id,
 * group id and callbacks must be set before the first load, which already uses them.
 */
#include "pk/StockPKIndexTableView.h"

#include "pk/PkPalette.h"
#include "pk/StockPKIndexCell.h"
#include "pk/StockPKJsonParser.h"

#include "net/ComponentsNetWorkManage.h"

StockPKIndexTableView::StockPKIndexTableView(const QRect &frame, QWidget *parent)
    : QMXRefreshTableView(frame, HeaderAndFooter, parent)
{
    setObjectName(QStringLiteral("tableView"));
    setPageCount(1);
    ui::TableView *table = tableView();
    table->setBackgroundColor(pk::colors::page);
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::SingleLine);
    // cellForRowAtIndexPath casts the dequeued cell without a check, so this identifier must keep
    // producing a StockPKIndexCell.
    table->registerCellFactory(StockPKIndexCell::Identifier, [] { return new StockPKIndexCell; });
    setRefreshTableViewDelegate(this);
}

StockPKIndexTableView::~StockPKIndexTableView()
{
    // The table outlives this part of the list while the children go: it must not call back.
    setRefreshTableViewDelegate(nullptr);
}

void StockPKIndexTableView::reloadAllListByType(const QString &type)
{
    m_type = type;
    setPageCount(1);
    reloadPKTableView();
}

void StockPKIndexTableView::reloadPKTableView()
{
    if (m_pkDelegate.PKShowHud)
        m_pkDelegate.PKShowHud();
    // Every request supersedes the ones still out: only the latest reply is applied.
    const PageRequest request{++m_serial, std::max<qint64>(1, pageCount()), m_type};
    // Set before sending: a callback that ran inside the call would clear it, and assigning it
    // afterwards would leave isLoading() true with nothing out.
    m_pending = request.serial;
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqStockPKIndexList(
        this, m_myUserId, QString::number(request.page), request.type, m_qunId,
        [this, request](const QVariant &reply) { pageFinished(request, reply); },
        [this, request](const QMXHttpError &) { pageFailed(request); });
    // A null request counts as a failure at once, so the hud and both edges are released without
    // waiting for a callback.
    if (!sent)
        pageFailed(request);
}

void StockPKIndexTableView::pageFinished(const PageRequest &request, const QVariant &reply)
{
    if (request.serial != m_serial)
        return; // a later request is out; its reply counts
    m_pending = 0;
    if (m_pkDelegate.PKLoadDataFinished)
        m_pkDelegate.PKLoadDataFinished();
    if (m_pkDelegate.PKHideHud)
        m_pkDelegate.PKHideHud();
    applyListReply(request.page, reply);
}

void StockPKIndexTableView::applyListReply(qint64 pageNumber, const QVariant &reply)
{
    const QList<StockPKIndexItem> page = StockPKJsonParser().parseStockPKIndexList(reply);
    if (page.isEmpty() && pageNumber >= 2) {
        if (m_pkDelegate.PKShowLastRecordToast)
            m_pkDelegate.PKShowLastRecordToast();
        footerViewNoData();
    }
    if (pageNumber == 1) {
        // Rows and heights are cleared and appended together; a row's index must mean the same
        // contest in both.
        m_itemList.clear();
        m_heights.clear();
    }
    if (page.isEmpty()) {
        // The next load-more asks for the same page again (page 1 after an empty first page).
        setPageCount(pageNumber - 1);
        footerViewNoData();
    } else {
        m_itemList.append(page);
        for (const StockPKIndexItem &item : page)
            m_heights.append(StockPKIndexCell::rowHeight(item));
        // A load-more that overtook a refresh ends the refresh's header too.
        if (pageNumber == 1 || bRDLoading)
            headerViewFinish();
        if (pageNumber > 1)
            footerViewFinish();
    }
    // Both flags are cleared whichever edge asked: a superseded request has its reply dropped and
    // so never clears its own.
    bRDLoading = false;
    bNDLoading = false;
    reloadData();
}

// Rows already loaded stay as they are; only the edges, the hud and the page count are put back.
void StockPKIndexTableView::pageFailed(const PageRequest &request)
{
    if (request.serial != m_serial)
        return;
    m_pending = 0;
    bRDLoading = false;
    bNDLoading = false;
    headerViewFinish();
    footerViewNoData();
    if (m_pkDelegate.PKHideHud)
        m_pkDelegate.PKHideHud();
    if (m_pkDelegate.PKShowToast)
        m_pkDelegate.PKShowToast(NetworkFailedToast);
    // If page 3 fails the count returns to 2, so the next pull-up adds one and asks for page 3
    // again. A failed page 1 leaves the count at 1.
    if (request.page > 1)
        setPageCount(request.page - 1);
}

ui::TableViewCell *StockPKIndexTableView::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<StockPKIndexCell *>(tableView->dequeueReusableCell(StockPKIndexCell::Identifier, indexPath));
    if (indexPath.row >= 0 && indexPath.row < m_itemList.size())
        cell->fill(m_itemList.at(indexPath.row));
    return cell;
}

// Answers from the heights measured when the page arrived, so the players' text is not measured
// again on each query.
qreal StockPKIndexTableView::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    return indexPath.row >= 0 && indexPath.row < m_heights.size() ? m_heights.at(indexPath.row) : StockPKIndexCell::kMinHeight;
}

void StockPKIndexTableView::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= m_itemList.size())
        return;
    // The callback gets a reference into m_itemList, good only until the rows change; an owner
    // that keeps the contest must copy it.
    if (m_pkDelegate.PKDidSelected)
        m_pkDelegate.PKDidSelected(m_itemList.at(indexPath.row));
}

void StockPKIndexTableView::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    bRDLoading = true;
    bDragDir = true;
    setPageCount(1);
    reloadPKTableView();
}

void StockPKIndexTableView::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    bNDLoading = true;
    bDragDir = false;
    // The count moves before the request because reloadPKTableView reads it; an empty reply or a
    // failure moves it back.
    setPageCount(pageCount() + 1);
    reloadPKTableView();
}

void StockPKIndexTableView::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    // The base's name is needed here: an unqualified call would reach this override again and
    // recurse without end.
    QMXRefreshTableView::scrollViewDidScroll(scrollView);
}

void StockPKIndexTableView::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    QMXRefreshTableView::scrollViewDidEndDragging(scrollView, willDecelerate);
}

void StockPKIndexTableView::scrollViewWillBeginDragging(ui::ScrollView *scrollView)
{
    QMXRefreshTableView::scrollViewWillBeginDragging(scrollView);
}
