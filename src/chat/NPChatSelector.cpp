/*
 * Fills a table with one row for a new chat and rows for the stored chats, and sends the content
 * held here to the chat that is picked. All three ways of sending, including the direct one that
 * needs no table, end in sendFinished or sendFailed, and both clear the m_sending flag that blocks
 * a second send. A picture, where one is sent, is first written to a file and takes the place of
 * the content list. The rows are read from the database, never straight from the server's reply,
 * which is stored first.
 */
#include "chat/NPChatSelector.h"

#include "chat/ChatJonsParser.h"
#include "chat/ChatSQLModel.h"
#include "chat/ChatTitleBar.h"
#include "chat/GroupChatTableView.h"
#include "core/CommonUtil.h"
#include "core/JsonWriter.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/QMXCacheManager.h"
#include "core/QMXRootNavigationController.h"
#include "core/Session.h"
#include "core/UIImageSize.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/TableViewCell.h"
#include "toolkit/ChatPickerService.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

NPChatSelector::NPChatSelector() = default;

NPChatSelector::~NPChatSelector()
{
    // The picker lives on the navigation; one that never got there is ours.
    if (m_friendSelector && !m_friendSelector->navigationController() && !m_friendSelector->parent())
        delete m_friendSelector.data();
}

void NPChatSelector::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    const ChatTitleBar bar = ChatTitleBar::createOnWhiteScreen(this, QStringLiteral("选择聊天"));
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonClicked(); });
    m_tableView = new ui::TableView(this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setGeometry(0, ui::metrics::titleBarHeight, ui::metrics::screenWidth,
                             height() - ui::metrics::titleBarHeight);
    m_tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);

    m_tableData.clear();
    // Content handed over through NewspaperDict is taken once: each key is removed after it is
    // read, so a later picker does not find it again. A missing key leaves the value that
    // setGetFriendParams may have set before.
    const QVariant clist = getValueFromModelDictionary(NewspaperDict, QStringLiteral("paperChatClist"));
    if (clist.isValid()) {
        m_clist = clist.toString();
        removeParamFromModelDictionary(NewspaperDict, QStringLiteral("paperChatClist"));
    }
    const QVariant params = getValueFromModelDictionary(NewspaperDict, QStringLiteral("paperChatParams"));
    if (params.isValid()) {
        m_params = params.toString();
        removeParamFromModelDictionary(NewspaperDict, QStringLiteral("paperChatParams"));
    }
    // The stored chats are shown before the request goes out, so the table has rows while the
    // reply is awaited. The request's failure handler does nothing, which leaves these rows in
    // place.
    showStored();
    const QString me = Session::current().userId();
    if (!me.isEmpty())
        NetWorkManage::shareSingleNetWork()->getAllChatTopicList(
            this, me, 0, RequestedEnd, [this](const QVariant &reply) { topicListFinished(reply); },
            [](const QMXHttpError &) {});
    // A mark left by an earlier pick is dropped here, because sendFinished writes a new one only
    // when the chat is reached through a picker.
    removeParamFromModelDictionary(ChatDict, QStringLiteral("chatSelectorComeIn"));
}

void NPChatSelector::showStored()
{
    m_tableData = ChatSQLModel::selectChatTopicListByMyUserId(Session::current().userId(), 0, StoredCount);
    if (m_tableView)
        m_tableView->reloadData();
}

// A reply that yields no topics writes nothing, so the stored chats survive it. Reading the
// database again, instead of showing the reply, keeps the table to StoredCount rows however many
// topics arrived.
void NPChatSelector::topicListFinished(const QVariant &reply)
{
    const QList<ChatTopicItem> topics = ChatJonsParser().parserChatTopicList(reply);
    if (!topics.isEmpty())
        ChatSQLModel::updateAllChatTopicListByMyUserId(Session::current().userId(), topics);
    showStored();
}

// ---- what the caller passes ----

void NPChatSelector::setGetFriendParams(const QString &params, const QString &clist)
{
    m_params = params;
    m_clist = clist;
}

// Entries without an id are skipped so that no empty place appears between commas: ids "12", ""
// and "7" give "12,7". The result replaces the one from an earlier call.
void NPChatSelector::combineUserIdByArray(const QVariantList &users)
{
    QStringList ids;
    for (const QVariant &user : users) {
        const QString id = user.canConvert<FriendBaseItem>() && user.typeId() != QMetaType::QVariantMap
                               ? user.value<FriendBaseItem>().userId
                               : QMXBaseParserJson::stringParser(user, QStringLiteral("userId"));
        if (!id.isEmpty())
            ids << id;
    }
    m_userids = ids.join(QLatin1Char(','));
}

void NPChatSelector::setDelegate(ChatPickerDelegate *delegate)
{
    m_delegate = delegate;
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    // Tells two cases of a null m_delegateObject apart: a delegate that never was a QObject is
    // still called, while one that was a QObject and has been destroyed is not. A delegate of the
    // first kind cannot be tracked, so it must be unset before it dies.
    m_delegateIsObject = m_delegateObject != nullptr;
}

void NPChatSelector::delegateShowHud()
{
    if (m_delegate && (!m_delegateIsObject || m_delegateObject))
        m_delegate->NPFriendShowHud();
}

void NPChatSelector::delegateHideHud()
{
    if (m_delegate && (!m_delegateIsObject || m_delegateObject))
        m_delegate->NPFriendHideHud();
}

// For "a1" the result is an array of one object with content "a1.bm", type "img" and isFile 1. The
// ".bm" ending is only in this text; the file name passed to the request beside it has none added.
QString NPChatSelector::pictureList(const QString &fileName)
{
    JsonWriter list;
    list.beginArray();
    list.beginObject()
        .field(QStringLiteral("content"), fileName + QStringLiteral(".bm"))
        .field(QStringLiteral("type"), QStringLiteral("img"))
        .field(QStringLiteral("isFile"), 1)
        .endObject();
    list.endArray();
    return list.text();
}

// An empty result has two meanings that the caller must tell apart through `failed`: false means
// there is no picture and the content list can go instead, true means the picture could not be
// written and the send must stop.
QString NPChatSelector::preparePicture(bool *failed)
{
    *failed = false;
    if (m_screenImage.isNull())
        return QString();
    const QString name =
        UIImageSize::createThumbImage(m_screenImage, Session::current().userId(), QSizeF(PictureSize), false);
    if (name.isEmpty()) {
        *failed = true;
        return QString();
    }
    // The sender's own row shows it from the chat cache, without a download.
    QFile file(CommonUtil::programPath() + QLatin1Char('/') + name);
    // A file that cannot be read back only misses the cache; the name is still returned and the
    // send goes on.
    if (file.open(QIODevice::ReadOnly))
        QMXCacheManager::storeDataForChat(file.readAll(), name);
    return name;
}

// ---- sending ----

void NPChatSelector::sendToTopic(const ChatTopicItem &topic)
{
    const QString me = Session::current().userId();
    if (topic.chatTopicId.isEmpty() || me.isEmpty() || m_sending)
        return;
    bool failed = false;
    const QString file = preparePicture(&failed);
    if (failed) {
        sendFailed();
        return;
    }
    // With neither a picture nor a content list there is nothing to send, so the tap ends without
    // a request or a message.
    if (file.isEmpty() && m_clist.isEmpty())
        return;
    // The picture wins when both are present, and m_clist itself stays unchanged.
    const QString clist = file.isEmpty() ? m_clist : pictureList(file);
    // Set before the request so that further taps are ignored until one of the two handlers clears
    // it.
    m_sending = true;
    m_direct = false;
    showProgressDefaultText();
    const QVariant imaUrl = file.isEmpty() ? QVariant() : QVariant(file);
    NetWorkManage::shareSingleNetWork()->addwithchatTopicId(
        this, me, topic.chatTopicId, clist, imaUrl, [this](const QVariant &reply) { sendFinished(reply, 1); },
        [this](const QMXHttpError &) { sendFailed(); });
}

void NPChatSelector::startNewChat()
{
    if (m_sending)
        return;
    // A friend picker from an earlier tap is deleted only when no navigation holds it; the
    // QPointer then becomes null by itself. One that is still on the navigation is left alone, and
    // the pointer moves on to the new picker.
    if (m_friendSelector && !m_friendSelector->navigationController())
        delete m_friendSelector.data();
    m_friendSelector = new FriendObjsSelector;
    m_friendSelector->setSelectorDelegate(this);
    m_friendSelector->setMaxCount(0);
    if (QMXAppDelegate *app = QMXAppDelegate::instance())
        if (QMXRootNavigationController *navigation = app->navigation())
            navigation->pushViewController(m_friendSelector, true);
}

void NPChatSelector::FriendObjsSelectorRightButtonClicked(QAbstractButton *, const QList<FriendBaseItem> &,
                                                          const QString &, const QString &userIdsStr)
{
    // Only the joined ids are used. The 2 counts this picker and the friend picker as the screens
    // the chat's back key has to close.
    sendNewChat(userIdsStr, true, 2);
}

void NPChatSelector::chatWithHimByUserId(const QString &userId, const QString &clist)
{
    m_clist = clist;
    // The 0 marks the send as direct, so no chatSelectorComeIn is written and a failure goes to
    // the delegate. A picture set on this selector is not sent.
    sendNewChat(userId, false, 0);
}

void NPChatSelector::sendNewChat(const QString &userIds, bool withPicture, int comeIn)
{
    const QString me = Session::current().userId();
    if (userIds.isEmpty() || me.isEmpty() || m_sending)
        return;
    bool failed = false;
    const QString file = withPicture ? preparePicture(&failed) : QString();
    if (failed) {
        sendFailed();
        return;
    }
    m_sending = true;
    m_direct = comeIn == 0;
    // A direct chat shows no picker: the caller shows its own progress.
    if (!m_direct)
        showProgressDefaultText();
    // Both sendFinished and sendFailed hide this again, so the delegate's display does not outlast
    // the request.
    delegateShowHud();
    const QString clist = file.isEmpty() ? m_clist : pictureList(file);
    const QVariant imaUrl = file.isEmpty() ? QVariant() : QVariant(file);
    NetWorkManage::shareSingleNetWork()->addWithChat(
        this, me, userIds, clist, imaUrl, [this, comeIn](const QVariant &reply) { sendFinished(reply, comeIn); },
        [this](const QMXHttpError &) { sendFailed(); });
}

void NPChatSelector::sendFinished(const QVariant &reply, int comeIn)
{
    const QVariantMap map = reply.toMap();
    if (!QMXBaseParserJson::boolParser(map, QStringLiteral("success"))) {
        sendFailed();
        return;
    }
    // The send counts as over once the reply says success, even if no chat id can be read from it
    // below; then no screen opens and the picture is kept.
    m_sending = false;
    dismissProgress();
    delegateHideHud();
    // The friends picked for this chat are cleared so that they are not still chosen if the friend
    // picker is shown again.
    if (m_friendSelector)
        m_friendSelector->removeAllObjects();
    const QVariant topic = map.value(QStringLiteral("ChatMytopic"));
    const std::optional<QString> id =
        ChatJonsParser().parseAndGetChatTopicId(topic, Session::current().userId(), false);
    if (!id || id->isEmpty())
        return;
    // Title and id must be in ChatDict before the page change at the end, since they tell the chat
    // screen which topic to show.
    putValueToParamDictionary(ChatDict, QMXBaseParserJson::stringParser(topic, QStringLiteral("title")),
                              QStringLiteral("chatTopicTitle"));
    putValueToParamDictionary(ChatDict, *id, QStringLiteral("chatTopicId"));
    // How many screens the chat's back key closes: past this picker (and the friend picker).
    if (comeIn > 0)
        putValueToParamDictionary(ChatDict, comeIn, QStringLiteral("chatSelectorComeIn"));
    m_screenImage = QImage();
    pageToOrBackWithName(QStringLiteral("ChatViewController"));
}

// Clearing m_sending first lets the user try again, and the picture and content list are left as
// they were for that.
void NPChatSelector::sendFailed()
{
    m_sending = false;
    delegateHideHud();
    if (m_direct) {
        // A direct chat: the caller's screen tells the user.
        if (m_delegate && (!m_delegateIsObject || m_delegateObject))
            m_delegate->NPFriendShowToast(FailedText);
        return;
    }
    httpBaseFalid();
}

void NPChatSelector::leftButtonClicked() { goBack(); }

// ---- the table ----

int NPChatSelector::numberOfRowsInSection(ui::TableView *, int section)
{
    return section == 0 ? 1 : int(m_tableData.size());
}

ui::TableViewCell *NPChatSelector::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.section == 0) {
        auto *cell = tableView->dequeueReusableCell(NewChatIdentifier);
        if (!cell) {
            cell = new ui::TableViewCell(NewChatIdentifier);
            cell->textLabel()->setFont(ui::systemFont(15));
            cell->setAccessoryType(ui::TableViewCell::AccessoryType::DisclosureIndicator);
            cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::Gray);
        }
        cell->textLabel()->setText(NewChatTitle);
        return cell;
    }
    const ChatTopicItem &topic = m_tableData.at(indexPath.row);
    // The count picks the cell's layout and its reuse pool together: 2 gives the single form, 3
    // the group form. Separate identifiers keep a reused cell from having the wrong layout.
    const bool group = topic.count >= 3;
    const QString identifier = group ? ChatTopicCell::GroupIdentifier : ChatTopicCell::SingleIdentifier;
    auto *cell = qobject_cast<ChatTopicCell *>(tableView->dequeueReusableCell(identifier));
    if (!cell)
        cell = new ChatTopicCell(group);
    cell->setSpaceBeforeCount(false);
    // The read flag is changed on a copy, so the entry in m_tableData keeps its real state.
    ChatTopicItem shown = topic;
    // Nothing here is about unread chats.
    shown.isRead = true;
    cell->setTopic(shown);
    cell->unreadMark()->hide();
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::Gray);
    return cell;
}

qreal NPChatSelector::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    return indexPath.section == 0 ? NewChatRowHeight : ChatTopicCell::RowHeight;
}

qreal NPChatSelector::heightForHeaderInSection(ui::TableView *, int section)
{
    return section == 0 ? 0 : RecentHeaderHeight;
}

QWidget *NPChatSelector::viewForHeaderInSection(ui::TableView *, int section)
{
    if (section == 0)
        return nullptr;
    auto *header = new QLabel(QStringLiteral("  ") + RecentHeader);
    header->setObjectName(QStringLiteral("recentHeader"));
    header->setFont(ui::systemFont(12));
    // A label does not paint its background by default, so without this the Window colour set
    // below would not show.
    header->setAutoFillBackground(true);
    QPalette pal = header->palette();
    pal.setColor(QPalette::Window, ui::colors::sectionHeaderBackground);
    pal.setColor(QPalette::WindowText, ui::colors::sectionHeaderText);
    header->setPalette(pal);
    return header;
}

void NPChatSelector::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == 0) {
        startNewChat();
        return;
    }
    // A row outside the current list is ignored instead of read out of range.
    if (indexPath.row >= 0 && indexPath.row < m_tableData.size())
        sendToTopic(m_tableData.at(indexPath.row));
}
