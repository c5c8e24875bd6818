/*
 * Shows a user's friends by letter and keeps them in step with the server. Stored friends appear
 * first, then a sync brings either the whole list or just the changes, and its handler updates the
 * storage and the table. Every new list passes through orderAndShow, which sorts it and cuts it
 * into m_sections, the source of the table's answers. m_request marks the sync that is out and is
 * cleared by whichever handler ends it. Table section 0 holds the entry header, so letter sections
 * start at 1 and lookups in m_sections subtract one.
 */
#include "friends/MyFriendTableView.h"

#include "chat/ChatJonsParser.h"
#include "chat/ChatSQLModel.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXUser.h"
#include "core/RootController.h"
#include "core/Session.h"
#include "friends/MyFriendCells.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Palette.h"
#include "toolkit/NameSections.h"

#include <QPushButton>

namespace {

RootController *rootController()
{
    QMXAppDelegate *app = QMXAppDelegate::instance();
    return app ? app->rootController() : nullptr;
}

FriendBaseItem baseItemOf(const FriendDetailItem &detail)
{
    FriendBaseItem item;
    // Copies the shared UserInfo part in one go; the signature lies outside it and follows
    // separately. The sort key is left to orderAndShow.
    static_cast<UserInfo &>(item) = static_cast<const UserInfo &>(detail);
    item.selfDescription = detail.selfDescription;
    return item;
}

} // namespace

MyFriendTableView::MyFriendTableView(QWidget *parent) : QMXBaseTableView(Style::Plain, parent)
{
    setObjectName(QStringLiteral("friendTableView"));
    m_sections = QList<QList<FriendBaseItem>>(NameSections::Count);
    m_header = new FriendListOppCell(this);
    for (int tag : {FriendListOppCell::SearchTag, FriendListOppCell::NewFriendTag, FriendListOppCell::KnowTag,
                    FriendListOppCell::InviteTag})
        connect(m_header->button(tag), &QPushButton::clicked, this, [this, tag] { headerButtonClicked(tag); });
    setSectionIndexColor(ui::colors::friendIndexText);
    setSeparatorStyle(SeparatorStyle::SingleLine);
    registerCellFactory(MyFriendCell::Identifier, [] { return new MyFriendCell; });
    // The header, the sections and the cell factory are set up before this, since the table's
    // questions are answered from them.
    setDataSource(this);
    setDelegate(this);
    updateBadge();
}

MyFriendTableView::~MyFriendTableView()
{
    // The table is its own data source and delegate. Both are detached while this part of the
    // object still exists, so the base class can't call into it during its own teardown.
    setDataSource(nullptr);
    setDelegate(nullptr);
}

void MyFriendTableView::getMyFriendsListByUserId(const QString &userId, bool update)
{
    m_myUserId = userId;
    // Stored friends are shown without waiting for the network; the HUD is raised only when there
    // are none to look at.
    const QList<FriendBaseItem> stored = ChatSQLModel::selectFriendBaseList(userId);
    if (!stored.isEmpty())
        orderAndShow(stored);
    else if (m_mfDelegate)
        m_mfDelegate->MFShowHud();
    if (m_request)
        return; // the sync already out answers for this one
    NetWorkManage *net = NetWorkManage::shareSingleNetWork();
    // The changes alone are asked for with update set, otherwise the whole list. The two replies
    // differ in shape, so each has its own handler.
    if (update)
        m_request = net->reqFriendBaseInfoByIncremental(this, userId, &MyFriendTableView::getMyFriendsIncrementalFinished,
                                                        [this](const QMXHttpError &) { getMyFriendsFailed(); });
    else
        m_request = net->reqFriendBaseInfoWithCache(this, userId, &MyFriendTableView::getMyFriendsFinished,
                                                    [this](const QMXHttpError &) { getMyFriendsFailed(); });
    // With no request to wait for, this counts as a failure, which also takes down a HUD raised
    // above.
    if (!m_request)
        getMyFriendsFailed();
}

void MyFriendTableView::refreshButtonClicked()
{
    // Checked before the HUD is raised, so a tap during a running sync changes nothing on screen.
    if (m_request)
        return;
    const std::shared_ptr<QMXUser> user = Session::current().user();
    if (m_mfDelegate)
        m_mfDelegate->MFShowHud();
    m_request = NetWorkManage::shareSingleNetWork()->reqFriendBaseInfoWithCache(
        this, user ? user->userId : QString(), &MyFriendTableView::getMyFriendsFinished,
        [this](const QMXHttpError &) { getMyFriendsFailed(); });
    if (!m_request)
        getMyFriendsFailed();
}

void MyFriendTableView::getMyFriendsFinished(const QVariant &reply)
{
    // Cleared before anything else, so that a new sync can start whichever way this handler ends.
    m_request = nullptr;
    const QVariant list = reply.toMap().value(QStringLiteral("fList"));
    // A reply without a list says nothing about the friends: the stored ones stay.
    if (!ChatJonsParser::parseBaseIsOk(reply) || list.typeId() != QMetaType::QVariantList) {
        getMyFriendsFailed();
        return;
    }
    // Elements that are no objects are dropped before the parser sees them, and entries without an
    // id after it. An empty "fList" still counts as an answer and empties the table.
    QVariantList objects;
    for (const QVariant &element : list.toList())
        if (element.typeId() == QMetaType::QVariantMap)
            objects.append(element);
    QList<FriendBaseItem> friends;
    for (const FriendDetailItem &detail : ChatJonsParser().parserUserList(objects))
        if (!detail.userId.isEmpty())
            friends.append(baseItemOf(detail));
    setSeparatorStyle(SeparatorStyle::SingleLine);
    if (!m_myUserId.isEmpty())
        ChatSQLModel::insertFriendBaseList(m_myUserId, friends);
    // Shows the reply itself, not a fresh read of the storage, so the friends appear even when no
    // user id was there to store them under.
    orderAndShow(friends);
    if (m_mfDelegate)
        m_mfDelegate->MFHideHud();
}

void MyFriendTableView::getMyFriendsIncrementalFinished(const QVariant &reply)
{
    m_request = nullptr;
    const QVariantMap map = reply.toMap();
    const QVariant actions = map.value(QStringLiteral("actionList"));
    const bool applied = actions.typeId() == QMetaType::QVariantList;
    // Changes are applied in the reply's order, which matters when one friend occurs twice:
    // removed and then added ends as stored, the reverse as gone. An unreadable change or one
    // without an id is skipped and the rest still count.
    if (applied) {
        const ChatJonsParser parser;
        for (const QVariant &element : actions.toList()) {
            const std::optional<FriendAction> action = parser.parserFriendAction(element);
            if (!action || action->userId.isEmpty())
                continue;
            if (action->action == FriendAction::Removed)
                ChatSQLModel::deleteMyFriend(m_myUserId, action->userId);
            else if (action->action == FriendAction::Added)
                ChatSQLModel::insertFriendBaseList(m_myUserId, *action);
        }
    }
    const QVariant token = map.value(QStringLiteral("callBack"));
    // A token that is no text reads as empty, and then no confirmation is sent.
    const QString callBack = token.typeId() == QMetaType::QString ? token.toString() : QString();
    // The changes were written to the storage above, so the table is rebuilt from there. They must
    // be written before the confirmation goes out: the other way round, an app stopped in between
    // could lose them for good.
    showStoredList();
    if (m_mfDelegate)
        m_mfDelegate->MFHideHud();
    // The confirmation: the server may forget the changes handed out with this token.
    if (applied && !callBack.isEmpty())
        NetWorkManage::shareSingleNetWork()->reqFriendIncrementalConfirm(this, m_myUserId, callBack, nullptr, nullptr);
}

// Also the end of a full reply that was refused or had no list. The rows on screen and the stored
// friends stay as they are.
void MyFriendTableView::getMyFriendsFailed()
{
    m_request = nullptr;
    if (m_mfDelegate) {
        m_mfDelegate->MFHideHud();
        m_mfDelegate->MFShowToast(FailedText);
    }
}

void MyFriendTableView::showStoredList()
{
    orderAndShow(ChatSQLModel::selectFriendBaseList(m_myUserId));
}

void MyFriendTableView::orderAndShow(QList<FriendBaseItem> list)
{
    // The keys come first because both the sort and the cut read them. Sorting before cutting puts
    // the rows inside each letter in order, and the reload comes last because the table then reads
    // m_sections.
    for (FriendBaseItem &item : list)
        item.pinYin = NameSections::sortKey(item.userId, item.name);
    NameSections::sort(list, [](const FriendBaseItem &f) { return f.pinYin; });
    m_friendList = list;
    setSectionOAccordingFirstName(m_friendList);
    reloadData();
}

void MyFriendTableView::setSectionOAccordingFirstName(const QList<FriendBaseItem> &list)
{
    m_sections = NameSections::split(list, [](const FriendBaseItem &f) { return f.pinYin; });
}

void MyFriendTableView::updateBadge()
{
    // Runs at construction, for each header view and on each count change. The unique connection
    // keeps these calls from piling up, and if there was no root controller at first, a later call
    // still connects.
    RootController *root = rootController();
    // The badge follows the count as a poll brings it, not only at a reload: it counts the
    // requests the list of new friends shows when tapped.
    if (root)
        connect(root, &RootController::addFriendNumChanged, this, &MyFriendTableView::updateBadge, Qt::UniqueConnection);
    m_header->setBadgeCount(root ? root->addFriendNum() : 0);
}

void MyFriendTableView::headerButtonClicked(int tag)
{
    if (!m_mfDelegate)
        return;
    switch (tag) {
    case FriendListOppCell::SearchTag:
        m_mfDelegate->MFGoToPage(QStringLiteral("FindFriend"));
        break;
    case FriendListOppCell::NewFriendTag:
        // The requests are seen: the badge goes before they open.
        if (RootController *root = rootController())
            root->setAddFriendNum(0);
        // Makes the table ask for its header again, which reads the count anew.
        reloadData();
        m_mfDelegate->MFGoToPage(QStringLiteral("NewReqFriendListController"));
        break;
    case FriendListOppCell::KnowTag:
        m_mfDelegate->MFGoToPage(QStringLiteral("FriendPhoneController"));
        break;
    case FriendListOppCell::InviteTag:
        m_mfDelegate->MFGoToPage(QStringLiteral("FindMainController"));
        break;
    default:
        break;
    }
}

const FriendBaseItem *MyFriendTableView::friendAt(const ui::IndexPath &indexPath) const
{
    // Table section 1 is position 0 here, and section 0 becomes -1 and has no friend. The returned
    // pointer leads into m_sections and holds only until the next list replaces it.
    const int position = indexPath.section - 1;
    if (position < 0 || position >= m_sections.size())
        return nullptr;
    const QList<FriendBaseItem> &section = m_sections.at(position);
    if (indexPath.row < 0 || indexPath.row >= section.size())
        return nullptr;
    return &section.at(indexPath.row);
}

int MyFriendTableView::numberOfRowsInSection(ui::TableView *, int section)
{
    // The upper bound is inclusive because of the shift by one: with 27 letter sections, table
    // section 27 is position 26.
    if (section <= 0 || section > m_sections.size())
        return 0;
    return int(m_sections.at(section - 1).size());
}

ui::TableViewCell *MyFriendTableView::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // The cast relies on the factory registered in the constructor, which makes a MyFriendCell for
    // this identifier.
    auto *cell = static_cast<MyFriendCell *>(tableView->dequeueReusableCell(MyFriendCell::Identifier, indexPath));
    if (const FriendBaseItem *item = friendAt(indexPath))
        cell->fill(*item);
    return cell;
}

QString MyFriendTableView::titleForHeaderInSection(ui::TableView *tableView, int section)
{
    if (section <= 0 || numberOfRowsInSection(tableView, section) == 0)
        return QString();
    return NameSections::Letters.mid(section - 1, 1);
}

QStringList MyFriendTableView::sectionIndexTitles(ui::TableView *)
{
    return NameSections::indexTitles(NameSections::sizes(m_sections));
}

int MyFriendTableView::sectionForSectionIndexTitle(ui::TableView *, const QString &title, int)
{
    // The 1 stands for the header section before the letters; LetterSectionList, which has no such
    // section, passes 0.
    return NameSections::sectionForIndexTitle(title, 1);
}

qreal MyFriendTableView::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return MyFriendCell::RowHeight;
}

qreal MyFriendTableView::heightForHeaderInSection(ui::TableView *tableView, int section)
{
    if (section == 0)
        return m_header->height();
    // Letters without friends get no height, so they leave no gap between the others.
    return numberOfRowsInSection(tableView, section) > 0 ? tableView->sectionHeaderHeight() : 0;
}

QWidget *MyFriendTableView::viewForHeaderInSection(ui::TableView *, int section)
{
    if (section != 0)
        return nullptr;
    // Every reload shows the count the last poll brought.
    updateBadge();
    return m_header;
}

void MyFriendTableView::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const FriendBaseItem *item = friendAt(indexPath);
    if (!item || !m_mfDelegate)
        return;
    // A copy, because item points into m_sections and a delegate call that led to a reload would
    // leave it dangling. The friend is handed over before the page opens, so it is already set by
    // then.
    const FriendBaseItem chosen = *item;
    m_mfDelegate->MFSetFriendDetailItem(chosen);
    m_mfDelegate->MFGoToPage(QStringLiteral("FriendHomeViewController"));
}
