/*
 * Runs a paged list of columns for its subclasses: they call createList once, ask for data through
 * send, change the rows and then choose between list and tip. A flag lets one request out at a
 * time, while a serial number ties each reply to the send that caused it, so an abandoned reply
 * cannot touch newer rows. Scrolling is handed on to the refresh table, whose loading flags also
 * answer its header and footer.
 */
#include "talk/StockTalkColumnList.h"

#include "core/QMXCache.h"
#include "platform/TableViewCell.h"
#include "talk/StockTalkRoomRequests.h"
#include "talk/TalkLabel.h"
#include "talk/TalkPalette.h"

#include <QLabel>

StockTalkColumnList::StockTalkColumnList(StockTalkSubscribedCell::Kind kind)
    : m_kind(kind)
{
}

// The table is unhooked while this object can still be spoken to, so it cannot call back into a
// screen that is partly destroyed. The pointer is null if createList never ran.
StockTalkColumnList::~StockTalkColumnList()
{
    if (m_refreshTableView) {
        m_refreshTableView->tableView()->setDataSource(nullptr);
        m_refreshTableView->tableView()->setDelegate(nullptr);
    }
}

void StockTalkColumnList::createList(const QRect &frame, int mode, const QString &tip)
{
    // The tip stands 120 below the top of the list: with a frame starting at 44 it covers 164 to
    // 194. It stays hidden until showListOrTip finds no rows.
    m_tipLabel = makeTalkRuledLabel(this, QRect(0, frame.y() + 120, frame.width(), 30), 16, talk::colors::caption,
                               Qt::AlignCenter);
    m_tipLabel->setObjectName(QStringLiteral("tipLabel"));
    m_tipLabel->setText(tip);
    m_tipLabel->hide();
    m_refreshTableView = new QMXRefreshTableView(frame, mode, this);
    m_refreshTableView->setObjectName(QStringLiteral("refreshTableView"));
    m_refreshTableView->setRefreshTableViewDelegate(this);
    ui::TableView *table = m_refreshTableView->tableView();
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table->setBackgroundColor(Qt::transparent);
    // A local copy, so that the factory holds the kind itself and not a pointer to this screen.
    const StockTalkSubscribedCell::Kind kind = m_kind;
    table->registerCellFactory(StockTalkSubscribedCell::Identifier, [kind] { return new StockTalkSubscribedCell(kind); });
}

ui::TableViewCell *StockTalkColumnList::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // The cast relies on createList having registered this identifier with a factory that makes
    // this cell type.
    auto *cell = static_cast<StockTalkSubscribedCell *>(tableView->dequeueReusableCell(StockTalkSubscribedCell::Identifier, indexPath));
    if (indexPath.row >= 0 && indexPath.row < m_tableData.size())
        cell->fill(m_tableData.at(indexPath.row));
    return cell;
}

void StockTalkColumnList::didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_tableData.size())
        return;
    const StockTalkSubscribedItem item = m_tableData.at(indexPath.row);
    // A search result without an id names no column.
    if (m_kind == StockTalkSubscribedCell::Kind::Search && item.talkId.isEmpty())
        return;
    // Both values are stored before the page is opened, so they are there when it loads.
    putValueToParamDictionary(StockTalkDict, item.talkId, QStringLiteral("talkId"));
    putValueToParamDictionary(StockTalkDict, item.talkName, QStringLiteral("talkName"));
    pageToViewControllerForName(QStringLiteral("StockTalkInfoController"));
}

bool StockTalkColumnList::refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *)
{
    return m_refreshTableView->bRDLoading;
}

bool StockTalkColumnList::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_refreshTableView->bNDLoading;
}

void StockTalkColumnList::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    m_refreshTableView->scrollViewDidScroll(scrollView);
}

void StockTalkColumnList::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_refreshTableView->scrollViewDidEndDragging(scrollView, willDecelerate);
}

// Each send takes a new serial and its callbacks compare it with the current one. If send 1 is out
// and dropOutstanding moves the serial to 2, the next send is 3, and the late reply to 1 is
// ignored, whether it succeeded or failed.
void StockTalkColumnList::send(const QString &selector, const QVariantList &args,
                               std::function<void(const QVariant &)> finished)
{
    if (!m_bReqFinished)
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    const quint64 serial = ++m_serial;
    const bool sent = StockTalkRoomRequests::shared().send(
        this, selector, args,
        [this, serial, finished](const QVariant &reply) {
            if (serial != m_serial)
                return;
            dismissProgress();
            // The flag is set before the handler runs, so the handler may itself send the next
            // request.
            m_bReqFinished = true;
            finished(reply);
        },
        [this, serial] {
            if (serial == m_serial)
                reqDataFailed();
        });
    // A request that was not accepted ends as a failure, since the flag would otherwise stay down
    // and block later sends.
    if (!sent)
        reqDataFailed();
}

// Only the bookkeeping changes here: the request itself is not cancelled, and the progress display
// is left as it is.
void StockTalkColumnList::dropOutstanding()
{
    ++m_serial;
    m_bReqFinished = true;
}

// Which of list and tip shows does not change here; that waits for showListOrTip.
void StockTalkColumnList::clearRows()
{
    m_tableData.clear();
    m_refreshTableView->tableView()->reloadData();
}

void StockTalkColumnList::showListOrTip()
{
    m_refreshTableView->setHidden(m_tableData.isEmpty());
    m_tipLabel->setHidden(!m_tableData.isEmpty());
}

void StockTalkColumnList::reqDataFailed()
{
    // A failed pull-down must not leave the header open either.
    m_refreshTableView->headerViewFinish();
    m_refreshTableView->footerViewNoData();
    dismissProgress();
    m_bReqFinished = true;
    showToast(FailedText);
}
