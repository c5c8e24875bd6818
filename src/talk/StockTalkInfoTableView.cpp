/*
 * Turns the issue list, the mode and the column's record into table rows, and passes taps and edge
 * pulls on to a delegate. issueAtRow is the one place where a row becomes a list index, used for
 * drawing and for selection alike, so numberOfRowsInSection has to agree with it. The loading
 * flags are raised here when an edge fires and read back through the two IsLoading methods;
 * nothing here lowers them, which is left to whoever ends the load.
 */
#include "talk/StockTalkInfoTableView.h"

#include "core/CommentCounts.h"
#include "platform/TableViewCell.h"
#include "talk/StockTalkInfoTableViewCell.h"
#include "talk/StockTalkInfoView.h"
#include "talk/StockTalkSQLManager.h"
#include "talk/StockTalkSubscribedCell.h"
#include "talk/TalkListLook.h"
#include "talk/TalkPalette.h"

#include <algorithm>

StockTalkInfoTableView::StockTalkInfoTableView(const QRect &frame, QWidget *parent)
    : QMXBaseView(frame, parent)
{
    m_refreshTableView = new QMXRefreshTableView(rect(), QMXRefreshTableView::HeaderAndFooter, this);
    m_refreshTableView->setObjectName(QStringLiteral("refreshTableView"));
    m_refreshTableView->setRefreshTableViewDelegate(this);
    talk::styleDarkList(m_refreshTableView, talk::colors::columnList);
    ui::TableView *table = m_refreshTableView->tableView();
    // cellForRowAtIndexPath casts what it dequeues without a check, so this identifier must keep
    // producing this cell type.
    table->registerCellFactory(StockTalkInfoTableViewCell::Identifier, [] { return new StockTalkInfoTableViewCell; });
    table->registerCellFactory(StockTalkSubscribedAddCell::Identifier, [] { return new StockTalkSubscribedAddCell; });
    // An issue opened from this list takes comments in its room; its row's "评论:N" follows when
    // the user comes back, though the list is not loaded again.
    commentcounts::observe(this, commentcounts::TalkIssue, [this](const QString &id, int delta) {
        bool changed = false;
        // The loop does not stop at the first match, so an issue listed twice is updated in both
        // rows.
        for (StockTalkIssueItem &issue : m_tableData) {
            if (!commentcounts::sameId(issue.issueId, id))
                continue;
            // The count stops at zero: 1 with a delta of -2 gives 0.
            issue.commentNum = std::max<qint64>(0, issue.commentNum + delta);
            changed = true;
        }
        if (changed)
            tableView()->reloadData();
    });
}

// The refresh view is a child widget and is destroyed by the base class, after this class's
// members are gone. The table is therefore unhooked first, so it cannot call back into a
// half-destroyed object.
StockTalkInfoTableView::~StockTalkInfoTableView()
{
    ui::TableView *table = m_refreshTableView->tableView();
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
    // The head may be held by the table as a row: it goes before the table does.
    delete m_infoView.data();
}

ui::TableView *StockTalkInfoTableView::tableView() const { return m_refreshTableView->tableView(); }

StockTalkInfoView *StockTalkInfoTableView::infoView()
{
    // The pointer is a QPointer, so it reads null if the head was destroyed elsewhere; a new head
    // is then built and given the remembered delegate.
    if (!m_infoView) {
        m_infoView = new StockTalkInfoView;
        m_infoView->setDelegate(m_infoViewDelegate);
    }
    return m_infoView;
}

void StockTalkInfoTableView::setInfoViewDelegate(StockTalkInfoViewDelegate *delegate)
{
    // Kept for a head that is not built yet; one that exists is told at once.
    m_infoViewDelegate = delegate;
    if (m_infoView)
        m_infoView->setDelegate(delegate);
}

QString StockTalkInfoTableView::issueOpened(StockTalkIssueItem &issue, ui::TableView *tableView)
{
    // Cleared before the record is handed to the store, so that the store receives it without the
    // mark.
    issue.isUpdate = false;
    StockTalkSQLManager::updateTalkIssueSQL(issue);
    // Taken before the reload, so the answer does not depend on the reference still being good
    // afterwards.
    const QString issueId = issue.issueId;
    if (tableView)
        tableView->reloadData();
    return issueId;
}

StockTalkIssueItem *StockTalkInfoTableView::issueAtRow(int row)
{
    // Stays -1 in a mode without rows, which the range check below turns into null.
    int index = -1;
    if (m_mode == OtherColumn || m_mode == GuestIssues)
        index = row;
    else if (m_mode == OwnColumn)
        index = row - 1;
    // With three issues in one's own column, row 0 gives -1 and so null, rows 1 to 3 give indexes
    // 0 to 2, and row 4 is past the end.
    if (index < 0 || index >= m_tableData.size())
        return nullptr;
    // Points into the list itself, so callers can change the issue, but the pointer must not be
    // kept across a change of the list.
    return &m_tableData[index];
}

// There are two sections in every mode, so a missing head is expressed as zero rows in section 0.
// With three issues, one's own column answers 4 for section 1, the extra row being the new-issue
// row.
int StockTalkInfoTableView::numberOfRowsInSection(ui::TableView *, int section)
{
    switch (m_mode) {
    case OtherColumn:
        return section == 0 ? 1 : int(m_tableData.size());
    case OwnColumn:
        return section == 0 ? 1 : int(m_tableData.size()) + 1;
    case GuestIssues:
        return section == 0 ? 0 : int(m_tableData.size());
    default:
        return 0;
    }
}

ui::TableViewCell *StockTalkInfoTableView::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.section == 0) {
        // The one head leaves the table's pool of recycled rows (it is the only row of its kind),
        // so the pool never holds it twice.
        tableView->dequeueReusableCell(QStringLiteral("StockTalkInfoView"));
        StockTalkInfoView *head = infoView();
        head->loadData(m_subscribedItem ? &*m_subscribedItem : nullptr);
        return head;
    }
    if (m_mode == OwnColumn && indexPath.row == 0)
        return tableView->dequeueReusableCell(StockTalkSubscribedAddCell::Identifier, indexPath);
    auto *cell = static_cast<StockTalkInfoTableViewCell *>(tableView->dequeueReusableCell(StockTalkInfoTableViewCell::Identifier, indexPath));
    // Without an issue the cell is returned unfilled, because the table still needs a cell for the
    // row.
    if (const StockTalkIssueItem *issue = issueAtRow(indexPath.row))
        cell->fill(*issue);
    return cell;
}

qreal StockTalkInfoTableView::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    // The height depends on the wrapped description, so the head is loaded here too, before it is
    // measured. Until a record has been set its frame is not valid and the base height is used.
    if (indexPath.section == 0) {
        StockTalkInfoView *head = infoView();
        head->loadData(m_subscribedItem ? &*m_subscribedItem : nullptr);
        return head->thisFrame().isValid() ? head->thisFrame().height() : StockTalkInfoView::BaseHeight;
    }
    if (m_mode == OwnColumn && indexPath.row == 0)
        return StockTalkSubscribedAddCell::Height;
    return StockTalkSubscribedCell::Height;
}

void StockTalkInfoTableView::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // Taps on the head are ignored here; its button reports through the head's own delegate.
    if (indexPath.section != 1 || !m_delegate)
        return;
    if (m_mode == OwnColumn && indexPath.row == 0) {
        m_delegate->stockTalkInfoTableViewCreateNewButtonClicked(this);
        return;
    }
    if (StockTalkIssueItem *issue = issueAtRow(indexPath.row))
        m_delegate->stockTalkInfoTableViewDidSelectRowAtStockTalkIssueItem(this, tableView, issue);
}

void StockTalkInfoTableView::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *header)
{
    // Both flags are set before the delegate is called, so a question about loading during that
    // call is already answered with true. bDragDir tells the edges apart: true for the header,
    // false for the footer.
    m_refreshTableView->bRDLoading = true;
    m_refreshTableView->bDragDir = true;
    if (m_delegate)
        m_delegate->stockTalkInfoTableViewHeaderDidTriggerRefresh(this, header);
}

bool StockTalkInfoTableView::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *)
{
    return m_refreshTableView->bRDLoading;
}

void StockTalkInfoTableView::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *footer)
{
    m_refreshTableView->bNDLoading = true;
    m_refreshTableView->bDragDir = false;
    if (m_delegate)
        m_delegate->stockTalkInfoTableViewFooterDidTriggerRefresh(this, footer);
}

bool StockTalkInfoTableView::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_refreshTableView->bNDLoading;
}

void StockTalkInfoTableView::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    // This view is the table's scroll delegate, so it hands the movements on to the refresh view,
    // which needs them to follow a pull.
    m_refreshTableView->scrollViewDidScroll(scrollView);
}

void StockTalkInfoTableView::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_refreshTableView->scrollViewDidEndDragging(scrollView, willDecelerate);
}
