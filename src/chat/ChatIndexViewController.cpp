/*
 * Runs the chat list page: it builds the title bar and table, answers the table's callbacks, and
 * starts new chats through the friend picker. Opening a topic puts its id into ChatDict and sets
 * m_isNeedReload, which makes the next viewWillAppear refresh or delete the selected row. Creating
 * a chat runs from createTopic through the picker's callback and the network request to
 * createChatTopicFinished, with m_pendingCount carrying the member count across the request.
 */
#include "chat/ChatIndexViewController.h"

#include "chat/ChatJonsParser.h"
#include "chat/ChatPalette.h"
#include "chat/ChatTitleBar.h"
#include "chat/GroupChatTableView.h"
#include "core/QMXBaseTitleView.h"
#include "core/QMXCache.h"
#include "core/QMXUser.h"
#include "net/NetWorkManage.h"
#include "platform/Fonts.h"

#include <QLabel>
#include <QPushButton>

ChatIndexViewController::ChatIndexViewController()
{
    const ChatTitleBar bar = ChatTitleBar::createOnWhiteScreen(this, Title);
    m_back = bar.back;
    connect(m_back, &QPushButton::clicked, this, [this] { gobackPressed(); });
    m_create = bar.addRightKey(QStringLiteral("发起"), QStringLiteral("createButton"));
    connect(m_create, &QPushButton::clicked, this, [this] { createTopic(); });
    m_chatTableView = new GroupChatTableView(
        QRect(0, ui::metrics::titleBarHeight, ui::metrics::screenWidth, height() - ui::metrics::titleBarHeight), this);
}

ChatIndexViewController::~ChatIndexViewController()
{
    // The picker holds this page as its delegate, so the link is cut before the page goes. The
    // QPointer is null when no picker was made or it has already been destroyed.
    if (m_selectFriendController)
        m_selectFriendController->setSelectorDelegate(nullptr);
}

void ChatIndexViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(true);
    GroupChatTableViewDelegate d;
    d.GCShowHud = [this] { showProgressDefaultText(); };
    d.GCHideHud = [this] { dismissProgress(); };
    d.GCShowToast = [this](const QString &text) { showToastCenter(text); };
    d.GCShowLastRecordToast = [this] { showLastRecordTextToast(); };
    d.GCSelectedTopic = [this](const ChatTopicItem &topic) {
        // Set before the page changes, so that the return through viewWillAppear knows a row was
        // opened and may need a redraw.
        m_isNeedReload = true;
        putValueToParamDictionary(ChatDict, topic.chatTopicId, QStringLiteral("chatTopicId"));
        pageToViewControllerForName(QStringLiteral("ChatViewController"));
    };
    m_chatTableView->setGcDelegate(this, std::move(d));
    const QMXUser *me = user();
    // With nobody signed in the list is asked for with an empty user id rather than a null pointer
    // being read.
    m_chatTableView->selectSqlChatListThenReqNewChatListByUserId(me ? me->userId : QString());
    m_isNeedReload = false;
}

void ChatIndexViewController::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    // Appearing without having opened a topic leaves the table as it is.
    if (!m_isNeedReload)
        return;
    const QVariant deleted = getValueFromModelDictionary(ChatDict, QStringLiteral("isDelete"));
    // Both spellings count because a QVariant holding a bool true turns into the string "true",
    // while a number or text gives "1".
    if (deleted.toString() == QLatin1String("1") || deleted.toString() == QLatin1String("true")) {
        // Drops the whole dictionary, not just the mark; otherwise the next return from a
        // conversation would find the old "isDelete" and delete another row.
        removeModelDictionaryFromParamDictionary(ChatDict);
        m_chatTableView->deleteSelectRow();
    } else {
        m_chatTableView->reloadSelectRow();
    }
    m_isNeedReload = false;
}

void ChatIndexViewController::gobackPressed()
{
    goBack();
}

void ChatIndexViewController::createTopic()
{
    // The picker is made at the first use and kept for later ones; the QPointer falls back to null
    // if it is destroyed in between, and a new one is then built.
    if (!m_selectFriendController) {
        m_selectFriendController = new FriendObjsSelector;
        m_selectFriendController->setSelectorDelegate(this);
        // Any number of friends may start a chat.
        m_selectFriendController->setMaxCount(0);
    }
    // A kept picker could still hold the previous choice, so it is emptied before each showing.
    m_selectFriendController->removeAllObjects();
    presentViewController(m_selectFriendController, true);
}

void ChatIndexViewController::FriendObjsSelectorRightButtonClicked(QAbstractButton *,
                                                                   const QList<FriendBaseItem> &friendlist,
                                                                   const QString &, const QString &userIdsStr)
{
    const QMXUser *me = user();
    if (!me)
        return;
    // The picked friends and the user: stored as the new chat's member count.
    m_pendingCount = friendlist.size() + 1;
    showProgressDefaultText();
    NetWorkManage::shareSingleNetWork()->createChatTopic(
        this, me->userId, userIdsStr, [this](const QVariant &reply) { createChatTopicFinished(reply); },
        [this](const QMXHttpError &) { httpBaseFalid(); });
}

void ChatIndexViewController::createChatTopicFinished(const QVariant &reply)
{
    // Comes before the checks, so the progress display also ends when the reply holds no usable
    // topic.
    dismissProgress();
    const QMXUser *me = user();
    const QVariant topic = reply.toMap().value(QStringLiteral("ChatMytopic"));
    if (topic.typeId() != QMetaType::QVariantMap)
        return;
    // Stores the topic in the chat list as well as reading its id; the pending count is used only
    // if the server sends no positive one.
    const std::optional<QString> id = ChatJonsParser().parseAndGetChatTopicId(topic, me ? me->userId : QString(), true,
                                                                    m_pendingCount);
    if (!id || id->isEmpty())
        return;
    putValueToParamDictionary(ChatDict, *id, QStringLiteral("chatTopicId"));
    pageToOrBackWithName(QStringLiteral("ChatViewController"));
}
