#include "quiz/RuzevodovirQAndATableView.h"

#include "quiz/QuizChrome.h"
#include "quiz/RuzevodovirIndexListCell.h"
#include "quiz/RuzevodovirJsonParser.h"

#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"

RuzevodovirQAndATableView::RuzevodovirQAndATableView(const QRect &frame, QWidget *parent)
    : QMXRefreshTableView(frame, HeaderAndFooter, parent)
{
    setObjectName(QStringLiteral("qaTableView"));
    setPageCount(1);
    tableView()->registerCellFactory(RuzevodovirIndexListCell::Identifier, [] { return new RuzevodovirIndexListCell; });
    setRefreshTableViewDelegate(this);
    quizchrome::clearList(this);
}

RuzevodovirQAndATableView::~RuzevodovirQAndATableView()
{
    setRefreshTableViewDelegate(nullptr);
}

void RuzevodovirQAndATableView::reloadAllListByType(qint64 type)
{
    setPageCount(1);
    m_type = type;
    reloadQATableView();
}

void RuzevodovirQAndATableView::reloadQATableView()
{
    if (m_qaDelegate.MQAShowHud)
        m_qaDelegate.MQAShowHud();
    const PageRequest request{++m_serial, pageCount()};
    m_pending = request.serial;
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->ruzevodovirGameRoomList(
        this, Session::current().userId(), request.page, m_type,
        [this, request](const QVariant &reply) { pageFinished(request, reply); },
        [this, request](const QMXHttpError &) { pageFailed(request); });
    if (!sent)
        pageFailed(request);
}

void RuzevodovirQAndATableView::pageFinished(const PageRequest &request, const QVariant &reply)
{
    if (request.serial != m_serial)
        return; // a later request is out; its reply counts
    m_pending = 0;
    if (m_qaDelegate.MQAHideHud)
        m_qaDelegate.MQAHideHud();
    applyListReply(request.page, reply);
}

void RuzevodovirQAndATableView::applyListReply(qint64 page, const QVariant &reply)
{
    const QList<RuzevodovirIndexRoomListItem> rooms =
        reply.isValid() && !reply.isNull() ? RuzevodovirJsonParser().parseIndexRoomList(reply)
                                           : QList<RuzevodovirIndexRoomListItem>();
    if (rooms.isEmpty() && page >= 2 && m_qaDelegate.MQAShowLastRecordToast)
        m_qaDelegate.MQAShowLastRecordToast();
    if (page == 1) {
        m_itemList.clear();
        m_heights.clear();
    }
    if (rooms.isEmpty()) {
        setPageCount(page - 1);
    } else {
        m_itemList.append(rooms);
        for (const RuzevodovirIndexRoomListItem &item : rooms)
            m_heights.append(RuzevodovirIndexListCell::getHeightByItem(item));
    }
    endLoads();
    reloadData();
}

void RuzevodovirQAndATableView::endLoads()
{
    bNDLoading = false;
    footerViewNoData();
    bRDLoading = false;
    headerViewFinish();
}

void RuzevodovirQAndATableView::pageFailed(const PageRequest &request)
{
    if (request.serial != m_serial)
        return;
    m_pending = 0;
    endLoads();
    if (m_qaDelegate.MQAHideHud)
        m_qaDelegate.MQAHideHud();
    if (m_qaDelegate.MQAShowToast)
        m_qaDelegate.MQAShowToast(NetworkFailedToast);
    if (request.page != 1)
        setPageCount(request.page - 1);
}

ui::TableViewCell *RuzevodovirQAndATableView::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<RuzevodovirIndexListCell *>(
        tableView->dequeueReusableCell(RuzevodovirIndexListCell::Identifier, indexPath));
    if (indexPath.row >= 0 && indexPath.row < m_itemList.size())
        cell->setRoomItem(m_itemList.at(indexPath.row), m_myName);
    return cell;
}

qreal RuzevodovirQAndATableView::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    return indexPath.row >= 0 && indexPath.row < m_heights.size() ? m_heights.at(indexPath.row)
                                                                   : RuzevodovirIndexListCell::MinHeight;
}

void RuzevodovirQAndATableView::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= m_itemList.size())
        return;
    if (m_qaDelegate.MQADidSelected)
        m_qaDelegate.MQADidSelected(m_itemList.at(indexPath.row));
}

void RuzevodovirQAndATableView::refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *)
{
    bRDLoading = true;
    bDragDir = true;
    setPageCount(1);
    reloadQATableView();
}

void RuzevodovirQAndATableView::refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *)
{
    bNDLoading = true;
    bDragDir = false;
    setPageCount(pageCount() + 1);
    reloadQATableView();
}
