/*
 * Feeds a sectioned table of suggested people and is its own data source and delegate. A request's
 * reply is turned into users with sort keys, handed to m_list and shown by a reload; row taps and
 * add buttons then look the person up in m_list and pass only the id to the host. m_request marks
 * a request in flight and is cleared by both outcomes.
 */
#include "friends/RAAddFriendTableView.h"

#include "core/CommonUtil.h"
#include "friends/AddFriendRowCell.h"
#include "friends/KnowUserParserJson.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"

#include <QPushButton>

namespace {
const QString kKnowCellIdentifier = QStringLiteral("RAAddFriendTableViewCellIdentifier");
}

RAAddFriendTableView::RAAddFriendTableView(QWidget *parent) : QMXBaseTableView(Style::Plain, parent)
{
    setObjectName(QStringLiteral("RAAddFriendTableView"));
    setDataSource(this);
    setDelegate(this);
}

RAAddFriendTableView::~RAAddFriendTableView()
{
    // The base destructor runs after this one, when this class's overrides are gone, so both
    // pointers are cleared first to keep it from calling back here.
    setDataSource(nullptr);
    setDelegate(nullptr);
}

void RAAddFriendTableView::getKnowFriendList(const QString &phone)
{
    // A call made while a request is out is dropped, even with another phone number.
    if (m_request)
        return;
    if (m_raDelegate)
        m_raDelegate->RAShowHud();
    m_request = NetWorkManage::shareSingleNetWork()->reqFindKnowFriendsList(
        this, m_userID, phone, QString(), [this](const QVariant &reply) { getKnowFriendFinished(reply); },
        [this](const QMXHttpError &) { getKnowFriendFailed(); });
    // No handle means no request is running, so the failure path runs here and the host still
    // hears RAGetDataFinished.
    if (!m_request)
        getKnowFriendFailed();
}

void RAAddFriendTableView::getKnowFriendFinished(const QVariant &reply)
{
    // Cleared before the host is told, so it may ask again from inside its callback.
    m_request = nullptr;
    // Each answer is the whole list: asked again, the list is the new answer.
    QList<KnowUser> users;
    for (KnowUser &user : KnowUserParserJson().parserKnowUserList(reply)) {
        // The sort key has to be in place before setItems takes the list.
        user.pinYin = NameSections::sortKey(user.knowUserId, user.knowUserName);
        users.append(user);
    }
    m_list.setItems(users);
    reloadData();
    if (m_raDelegate) {
        m_raDelegate->RAGetDataFinished();
        m_raDelegate->RAHideHud();
    }
}

void RAAddFriendTableView::getKnowFriendFailed()
{
    m_request = nullptr;
    if (m_raDelegate)
        m_raDelegate->RAGetDataFinished();
}

ui::TableViewCell *RAAddFriendTableView::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<AddFriendRowCell *>(tableView->dequeueReusableCell(kKnowCellIdentifier));
    if (!cell) {
        cell = new AddFriendRowCell(AddFriendRowCell::Kind::Know, kKnowCellIdentifier);
        QPushButton *add = cell->addButton();
        // Connected once per cell, not per fill; it captures the button, not a row, because a
        // reused cell changes rows.
        connect(add, &QPushButton::clicked, this, [this, add] { addButtonClicked(add); });
    }
    if (const KnowUser *user = m_list.at(indexPath))
        cell->fill(*user);
    return cell;
}

qreal RAAddFriendTableView::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return AddFriendRowCell::KnowHeight;
}

void RAAddFriendTableView::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const KnowUser *user = m_list.at(indexPath);
    if (user && m_raDelegate)
        m_raDelegate->RADidSelectRowAtIndexPath(user->knowUserId);
}

void RAAddFriendTableView::addButtonClicked(QWidget *button)
{
    auto *cell = qobject_cast<ui::TableViewCell *>(CommonUtil::getTableViewCellWithContainView(button));
    if (!cell)
        return;
    // The row is looked up at tap time, so a reload since the fill cannot leave a stale index.
    const KnowUser *user = m_list.at(indexPathForCell(cell));
    if (user && m_raDelegate)
        m_raDelegate->RAButtonClicked(user->knowUserId);
}
