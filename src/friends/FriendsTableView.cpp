/*
 * Shows a list of friends in a table whose rows open and close in place. m_friendList holds the
 * parsed friends, m_dataArr the rows as displayed: one per friend plus a detail row right after
 * each open friend. requstFriendsData() starts the load and friendsFinished() or friendsFailed()
 * ends it; the table reads m_dataArr through the data source methods. A change to m_dataArr has to
 * be matched by a reload or by a row insertion or deletion, so that the table's row count stays in
 * step. Toasts, the waiting display and page changes go through m_delegate, which may be null.
 */
#include "friends/FriendsTableView.h"

#include "chat/ChatJonsParser.h"
#include "core/QMXCache.h"
#include "friends/FriendHomeListCells.h"
#include "friends/FriendsPalette.h"
#include "friends/TagSelectViewDelegate.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Fonts.h"

#include <QLabel>
#include <QPushButton>

FriendsTableView::FriendsTableView(const QRect &frame, QWidget *parent) : QMXBaseView(frame, parent)
{
    setObjectName(QStringLiteral("friendsTableView"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, friends::colors::listBackground);
    setPalette(pal);
    // Beneath the table: what a verified user's tab shows instead of friends.
    auto *unable = new QLabel(UnableText, this);
    unable->setObjectName(QStringLiteral("unableLabel"));
    unable->setAlignment(Qt::AlignCenter);
    unable->setFont(ui::systemFont(16));
    ui::setTextColor(unable, friends::colors::unableFriendsText);
    unable->setGeometry(0, 30, frame.width(), 21);
    auto *line = new QWidget(this);
    line->setGeometry(0, 80, frame.width(), 1);
    line->setAutoFillBackground(true);
    QPalette linePal = line->palette();
    linePal.setColor(QPalette::Window, friends::colors::listSeparator);
    line->setPalette(linePal);

    // Created after the label and the line, the table lies above both and covers them until it is
    // hidden.
    m_tvFriends = new ui::TableView(ui::TableView::Style::Plain, this);
    m_tvFriends->setObjectName(QStringLiteral("tvFriends"));
    m_tvFriends->setGeometry(0, 0, frame.width(), frame.height());
    m_tvFriends->setBackgroundColor(friends::colors::listBackground);
    m_tvFriends->setSeparatorStyle(ui::TableView::SeparatorStyle::SingleLine);
    m_tvFriends->setDataSource(this);
    m_tvFriends->setDelegate(this);
}

FriendsTableView::~FriendsTableView()
{
    // The table is a child widget, deleted by the QWidget base after this class's members are
    // gone; cut off here, it cannot call back into them.
    m_tvFriends->setDataSource(nullptr);
    m_tvFriends->setDelegate(nullptr);
}

void FriendsTableView::resizeEvent(QResizeEvent *event)
{
    QMXBaseView::resizeEvent(event);
    m_tvFriends->setGeometry(0, 0, width(), height());
}

void FriendsTableView::requstFriendsData(const QString &userId)
{
    if (!m_bReqFriends)
        return;
    // Cleared before the request goes out, so selecting the tab again starts no second load;
    // friendsFailed() sets it again.
    m_bReqFriends = false;
    if (m_delegate)
        m_delegate->showReqHUD();
    m_request = NetWorkManage::shareSingleNetWork()->reqFriendMoreInfoWithCache(
        this, userId, [this](const QVariant &reply) { friendsFinished(reply); },
        [this](const QMXHttpError &) { friendsFailed(); });
    // No request object counts as a failure, so the waiting display is taken down and the load is
    // armed again.
    if (!m_request)
        friendsFailed();
}

void FriendsTableView::friendsFinished(const QVariant &reply)
{
    m_request = nullptr;
    QVariantList objects;
    for (const QVariant &element : reply.toMap().value(QStringLiteral("fList")).toList())
        if (element.typeId() == QMetaType::QVariantMap)
            objects.append(element);
    m_friendList = ChatJonsParser().parserUserList(objects);
    m_dataArr.clear();
    // Every friend starts closed, so a new reply also drops the detail rows that were open.
    for (const FriendDetailItem &item : std::as_const(m_friendList))
        m_dataArr.append(Row{false, false, item});
    m_tvFriends->reloadData();
    if (m_delegate)
        m_delegate->hideReqHUD();
}

void FriendsTableView::friendsFailed()
{
    m_request = nullptr;
    m_bReqFriends = true;
    if (m_delegate) {
        m_delegate->hideReqHUD();
        m_delegate->showMessageToast(FailedText);
    }
}

void FriendsTableView::vUserUnableShowFriends()
{
    m_tvFriends->hide();
}

void FriendsTableView::addFriendPressed(int row)
{
    if (row < 0 || row >= m_dataArr.size() || !m_delegate)
        return;
    const FriendDetailItem &item = m_dataArr.at(row).dataItem;
    if (m_delegate->getTheUserId() == item.userId) {
        m_delegate->showMessageToast(SelfText);
        return;
    }
    // The next page learns the user through ChatDict, so the entry is set before the page change.
    m_delegate->setParamToDictionary(ChatDict, item.userId, QStringLiteral("userId"));
    m_delegate->goToOtherPage(QStringLiteral("RAAddFriendText"));
}

ui::TableViewCell *FriendsTableView::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_dataArr.size())
        return new ui::TableViewCell;
    const Row &row = m_dataArr.at(indexPath.row);
    if (row.subCell) {
        // The cast relies on the identifier standing for this cell class alone.
        auto *cell = static_cast<FriendHomeFriendsDetailCell *>(tableView->dequeueReusableCell(FriendHomeFriendsDetailCell::Identifier));
        if (!cell) {
            // Connected only on creation: a reused cell keeps its connection, and a second one
            // would handle each press twice.
            cell = new FriendHomeFriendsDetailCell;
            // The row is found when the key is pressed: cells are reused for other rows.
            connect(cell->addButton(), &QPushButton::clicked, this, [this, cell] {
                addFriendPressed(m_tvFriends->indexPathForCell(cell).row);
            });
        }
        cell->fill(row.dataItem);
        return cell;
    }
    auto *cell = static_cast<FriendHomeFriendsMainCell *>(tableView->dequeueReusableCell(FriendHomeFriendsMainCell::Identifier));
    if (!cell)
        cell = new FriendHomeFriendsMainCell;
    cell->fill(row.dataItem, row.isAttached);
    return cell;
}

qreal FriendsTableView::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_dataArr.size())
        return 0;
    return m_dataArr.at(indexPath.row).subCell ? FriendHomeFriendsDetailCell::Height : FriendHomeFriendsMainCell::Height;
}

void FriendsTableView::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const int at = indexPath.row;
    if (at < 0 || at >= m_dataArr.size() || m_dataArr.at(at).subCell)
        return;
    // Inserting a row may move the list's storage and leave this reference dangling, so the new
    // state is kept in open and row is not used after the change.
    Row &row = m_dataArr[at];
    const bool open = !row.isAttached;
    // With three closed friends, a tap on row 1 puts the detail at row 2 and moves the third
    // friend to row 3; closing removes row 2 again.
    const ui::IndexPath detail(indexPath.section, at + 1);
    tableView->beginUpdates();
    row.isAttached = open;
    if (open) {
        m_dataArr.insert(at + 1, Row{true, true, row.dataItem});
        tableView->insertRows({detail}, ui::TableView::RowAnimation::Top);
    } else {
        m_dataArr.removeAt(at + 1);
        tableView->deleteRows({detail}, ui::TableView::RowAnimation::Right);
    }
    tableView->endUpdates();
    // Without a main cell for the row the cast gives null and nothing is animated; fill() passes
    // isAttached on when a cell is next made.
    if (auto *cell = qobject_cast<FriendHomeFriendsMainCell *>(tableView->cellForRowAtIndexPath(indexPath)))
        cell->setExpanded(open, true);
}
