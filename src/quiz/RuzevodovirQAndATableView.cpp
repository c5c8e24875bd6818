/*
 * Feeds the paged table with the user's rooms of one type. The base class handles the paging and
 * calls sendPage to request a page and takePage to store its reply. The rooms and their row
 * heights are kept in two parallel lists, which the cell, height and selection methods read by
 * row.
 */
#include "quiz/RuzevodovirQAndATableView.h"

#include "quiz/RuzevodovirIndexListCell.h"
#include "quiz/RuzevodovirJsonParser.h"

#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"

RuzevodovirQAndATableView::RuzevodovirQAndATableView(const QRect &frame, QWidget *parent)
    : QuizPagedTableView(frame, parent)
{
    tableView()->registerCellFactory(RuzevodovirIndexListCell::Identifier, [] { return new RuzevodovirIndexListCell; });
}

// The type and page must be set before the reload, because sendPage reads m_type when it builds
// the request.
void RuzevodovirQAndATableView::reloadAllListByType(qint64 type)
{
    setPageCount(1);
    m_type = type;
    reloadQATableView();
}

QPointer<QMXHttpRequest> RuzevodovirQAndATableView::sendPage(qint64 page, Finished finished, Failed failed)
{
    return ComponentsNetWorkManage::shareSingleNetWork()->ruzevodovirGameRoomList(
        this, Session::current().userId(), page, m_type, std::move(finished), std::move(failed));
}

// Returns how many rooms the page brought; an invalid or null reply counts as none.
qsizetype RuzevodovirQAndATableView::takePage(qint64 page, const QVariant &reply)
{
    const QList<RuzevodovirIndexRoomListItem> rooms =
        reply.isValid() && !reply.isNull() ? RuzevodovirJsonParser().parseIndexRoomList(reply)
                                           : QList<RuzevodovirIndexRoomListItem>();
    // Page 1 replaces the list, and later pages are appended: 10 rooms followed by 4 give rows 0
    // to 13. An empty first page therefore empties the list.
    if (page == 1) {
        m_itemList.clear();
        m_heights.clear();
    }
    m_itemList.append(rooms);
    // Heights are worked out once per room here, in the same order as the items, so the two lists
    // must always change together.
    for (const RuzevodovirIndexRoomListItem &item : rooms)
        m_heights.append(RuzevodovirIndexListCell::getHeightByItem(item));
    return rooms.size();
}

ui::TableViewCell *RuzevodovirQAndATableView::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // The cast relies on the factory registered in the constructor, which makes this cell type for
    // the identifier.
    auto *cell = static_cast<RuzevodovirIndexListCell *>(
        tableView->dequeueReusableCell(RuzevodovirIndexListCell::Identifier, indexPath));
    if (indexPath.row >= 0 && indexPath.row < m_itemList.size())
        cell->setRoomItem(m_itemList.at(indexPath.row), m_myName);
    return cell;
}

qreal RuzevodovirQAndATableView::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    // A row without a stored height gets the minimum height.
    return indexPath.row >= 0 && indexPath.row < m_heights.size() ? m_heights.at(indexPath.row)
                                                                   : RuzevodovirIndexListCell::MinHeight;
}

void RuzevodovirQAndATableView::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // The highlight is cleared even when the row turns out to have no room.
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= m_itemList.size())
        return;
    if (m_qaDelegate.MQADidSelected)
        m_qaDelegate.MQADidSelected(m_itemList.at(indexPath.row));
}
