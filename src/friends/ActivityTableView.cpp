/*
 * Loads a user's messages page by page and shows them in a table that pulls further pages at its
 * foot. A load runs from loadTheActivityData or the footer through loadPage to activityFinished or
 * activityFailed, and both of these clear m_request so that another load can start. Messages and
 * their laid-out rows are kept in two lists of equal length and order.
 */
#include "friends/ActivityTableView.h"

#include "chat/MsgParser.h"
#include "friends/FriendHomeListCells.h"
#include "friends/FriendsPalette.h"
#include "friends/TagSelectViewDelegate.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"

ActivityTableView::ActivityTableView(const QRect &frame, QWidget *parent) : QMXBaseView(frame, parent)
{
    setObjectName(QStringLiteral("activityTableView"));
    m_refreshTableView = new QMXRefreshTableView(QRect(QPoint(0, 0), frame.size()), QMXRefreshTableView::FooterOnly, this);
    m_refreshTableView->setRefreshTableViewDelegate(this);
    m_refreshTableView->bDragDir = false;
    ui::TableView *table = m_refreshTableView->tableView();
    table->setBackgroundColor(friends::colors::listBackground);
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::SingleLine);
    table->setAllowsSelection(false);
}

ActivityTableView::~ActivityTableView()
{
    // Child widgets are destroyed in the QWidget destructor, after this class's own part is gone,
    // so the table must let go of it first.
    ui::TableView *table = m_refreshTableView->tableView();
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
}

void ActivityTableView::resizeEvent(QResizeEvent *event)
{
    QMXBaseView::resizeEvent(event);
    m_refreshTableView->setGeometry(0, 0, width(), height());
}

void ActivityTableView::loadTheActivityData()
{
    if (!m_bReqActivity)
        return;
    m_bReqActivity = false;
    loadPage();
}

void ActivityTableView::loadPage()
{
    // One request at a time: a second one would send the same cursor and append the same page
    // twice.
    if (m_request)
        return;
    // The cursor is taken from the rows already held, so a retry after a failure asks for the same
    // page again.
    if (!m_tableData.isEmpty())
        m_msgTime = m_tableData.constLast().msgTime;
    // An empty id also stands for a missing delegate, so m_delegate is not null below this check.
    const QString userId = m_delegate ? m_delegate->getPickUserId() : QString();
    if (userId.isEmpty()) {
        m_refreshTableView->footerViewFinish();
        return;
    }
    m_delegate->showReqHUD();
    m_request = NetWorkManage::shareSingleNetWork()->getMsgDynamicByUserIdFromServer(
        this, userId, m_msgTime, [this](const QVariant &reply) { activityFinished(reply); },
        [this](const QMXHttpError &) { activityFailed(); });
    // Without a request no callback would come to end the progress.
    if (!m_request)
        activityFailed();
}

void ActivityTableView::activityFinished(const QVariant &reply)
{
    m_request = nullptr;
    // Anything but an object, and a refusal, is a failed load.
    const QVariant success = reply.toMap().value(QStringLiteral("success"));
    // A missing or null "success" passes; false, 0 or the text "0" is a refusal.
    if (reply.typeId() != QMetaType::QVariantMap || (success.isValid() && !success.isNull() && !success.toBool())) {
        activityFailed();
        return;
    }
    QList<Msg> page;
    MsgParser parser;
    for (const QVariant &element : reply.toMap().value(QStringLiteral("msgDyList")).toList())
        if (std::optional<Msg> msg = parser.parser(element))
            page.append(*msg);
    // Also reached when each element of the list was skipped; the rows already shown stay.
    if (page.isEmpty()) {
        if (m_delegate)
            m_delegate->showMessageToast(LastRecordText);
        m_refreshTableView->footerViewNoData();
    } else {
        for (const Msg &msg : std::as_const(page)) {
            // Both lists grow together, because the row count comes from m_tableData and the cells
            // and heights from m_rows.
            m_tableData.append(msg);
            m_rows.append(ActivityRow::of(msg, m_measure));
        }
        m_refreshTableView->footerViewFinish();
        m_refreshTableView->reloadData();
    }
    if (m_delegate)
        m_delegate->hideReqHUD();
}

void ActivityTableView::activityFailed()
{
    m_request = nullptr;
    m_bReqActivity = true;
    m_refreshTableView->footerViewNoData();
    if (m_delegate) {
        m_delegate->hideReqHUD();
        m_delegate->showMessageToast(FailedText);
    }
}

ui::TableViewCell *ActivityTableView::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_rows.size())
        return new ui::TableViewCell;
    const ActivityRow &row = m_rows.at(indexPath.row);
    // The identifier keeps the two cell kinds apart, and the cast relies on nothing but
    // ActivityCell being queued under either of them.
    auto *cell = static_cast<ActivityCell *>(tableView->dequeueReusableCell(row.identifier()));
    if (!cell)
        cell = new ActivityCell(row.cell);
    cell->fill(m_tableData.at(indexPath.row), row);
    return cell;
}

qreal ActivityTableView::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    return indexPath.row >= 0 && indexPath.row < m_rows.size() ? m_rows.at(indexPath.row).height : 0;
}

void ActivityTableView::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    // Set before loadPage, which can finish the footer at once when there is no user id.
    m_refreshTableView->bNDLoading = true;
    m_refreshTableView->bDragDir = false;
    loadPage();
}

bool ActivityTableView::refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *)
{
    return m_refreshTableView->bNDLoading;
}

void ActivityTableView::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    m_refreshTableView->scrollViewDidScroll(scrollView);
}

void ActivityTableView::scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate)
{
    m_refreshTableView->scrollViewDidEndDragging(scrollView, willDecelerate);
}
