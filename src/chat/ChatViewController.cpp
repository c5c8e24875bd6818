/*
 * Drives one conversation screen: it builds the widgets, loads a topic from parameters other
 * screens left in the model dictionary, and opens whatever a tapped message refers to. The
 * constructor creates the title bar, table and input bar; viewDidLoad then connects the table's
 * callbacks and the notifications; viewWillAppear picks the topic, shows its stored rows and
 * starts the fetch. Navigation works by putting values into the dictionary first and then naming
 * the screen to open. m_chatTopicId and m_isFinished decide between a fresh load and a plain
 * return, and m_isPushMsg links a push to the end of its fetch.
 */
#include "chat/ChatViewController.h"

#include "chat/ChatBaseCell.h"
#include "chat/ChatPictureView.h"
#include "chat/ChatSQLModel.h"
#include "chat/ChatTableView.h"
#include "chat/ChatTitleBar.h"
#include "chat/StockCodeLink.h"
#include "core/QMXBaseTitleView.h"
#include "core/QMXCache.h"
#include "core/QMXCacheManager.h"
#include "core/QMXRootNavigationController.h"
#include "core/QMXUser.h"
#include "market/StockNews.h"
#include "market/StockNewsParser.h"
#include "platform/Bundle.h"
#include "platform/EditMenu.h"
#include "platform/NotificationCenter.h"
#include "chat/ChatPalette.h"
#include "platform/Sound.h"
#include "platform/View.h"
#include "text/HPGrowingTextView.h"
#include "toolkit/QMXPhotoBrowser.h"
#include "toolkit/QMXRefreshTableHeaderView.h"
#include "platform/Window.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

const QString kMsgParams = QStringLiteral("msg_params");
const QString kIndexSharesDetails = QStringLiteral("IndexSharesDetails");

// Turns a topic or message id into text, whichever type the caller stored it as: the string "42"
// and the number 42 both give "42". An invalid value, a map or a list gives an empty string, which
// viewWillAppear reads as no parameter.
QString paramText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (value.canConvert<qlonglong>() && value.typeId() != QMetaType::QVariantMap && value.typeId() != QMetaType::QVariantList)
        return value.toString();
    return {};
}

// A shared item's record as the JSON text the item's screen reads.
QString jsonText(const QVariantMap &dict)
{
    return QString::fromUtf8(QJsonDocument::fromVariant(dict).toJson(QJsonDocument::Compact));
}

} // namespace

ChatViewController::ChatViewController()
{
    // The size comes first, because the table's height below and the frames in setUpInputBar are
    // computed from height().
    resize(ui::metrics::screenWidth, ui::Window::mainScreenBounds().height());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, chat::colors::background);
    setPalette(pal);

    const ChatTitleBar bar = ChatTitleBar::create(this);
    m_titleBar = bar.bar;
    m_back = bar.back;
    m_titleLabel = bar.title;
    connect(m_back, &QPushButton::clicked, this, [this] { goBackPressed(); });
    // The spinner's view takes the title's place: showHud and hideHud swap the two, so just one of
    // them is visible after either call.
    const ChatTitleBar::Spinner spinner = bar.addTitleSpinner(TitleSpinnerTag);
    m_titleView = spinner.view;
    m_titleSpinner = spinner.indicator;
    m_participants = new QPushButton(bar.bar);
    m_participants->setObjectName(QStringLiteral("participantsButton"));
    m_participants->setAccessibleName(QStringLiteral("聊天成员"));
    m_participants->setIcon(QIcon(platform::Bundle::image(QStringLiteral("chat_participants"), QSize(30, 30))));
    m_participants->setIconSize(QSize(30, 30));
    m_participants->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    m_participants->setGeometry(ui::metrics::screenWidth - 50, ui::metrics::statusBarHeight, 44,
                                ui::metrics::navigationBarHeight);
    connect(m_participants, &QPushButton::clicked, this, [this] { seeChatingPartner(); });

    m_table = new ChatTableView(this);
    // The table fills the room between the title bar and the toolbar height. This height stays as
    // it is afterwards; replaceTable only changes the table's top.
    m_table->setGeometry(0, ui::metrics::titleBarHeight, ui::metrics::screenWidth,
                         height() - ui::metrics::titleBarHeight - ui::metrics::toolbarHeight);
    setUpInputBar();
}

// The observers and the table's callbacks capture this object. The table is a child and is
// destroyed by the base class after this body has run, so its callbacks are cleared here, before
// they could reach an object that is already partly gone.
ChatViewController::~ChatViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_table)
        m_table->clearCtDelegate();
    // The picture viewer, a child, closes its browser as it goes.
}

void ChatViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(true);
    platform::NotificationCenter::defaultCenter().addObserver(this, DragBackChange,
                                                              [](const auto &...) { ui::EditMenu::hide(); });
    // The table reports back through these callbacks alone. They capture this object, which is why
    // the destructor clears them.
    ChatTableViewDelegate d;
    d.showHud = [this] { showHud(); };
    d.hideHud = [this] { hideHud(); };
    d.showToast = [this](const QString &text) { showToastCenter(text); };
    // The mark goes into the dictionary even when no user is signed in; the stored topic is
    // deleted only for a signed-in user, because topics are kept per user id.
    d.deleteChatTopicItem = [this](const QString &topicId) {
        putValueToParamDictionary(ChatDict, QStringLiteral("1"), QStringLiteral("isDelete"));
        if (const QMXUser *me = user())
            ChatSQLModel::deleteChatTopicItem(me->userId, topicId);
    };
    // Leaves after one second. The back key and the drag are switched off meanwhile, so the user
    // can't leave by hand and then have the timer go back a second time. The timer is bound to
    // this object and doesn't fire once it is destroyed.
    d.goBackPage = [this] {
        m_back->setEnabled(false);
        setCanDragBack(false);
        QTimer::singleShot(1000, this, [this] { goBack(); });
    };
    // Updates only the copy of the topic held by this screen, the one seeChatingPartner hands to
    // the members screen.
    d.updateChatTopicItem = [this](const ChatDetailItem &last) {
        m_topic.createTime = last.time;
        m_topic.chatContent = last.content;
    };
    d.cellDidSelect = [this](ChatBaseCell *cell) { cellDidSelect(cell); };
    d.fullcodeOnClick = [this](const QString &code) { fullcodeOnClick(code); };
    d.backgroundTouch = [this] { backgroundTouch(); };
    d.willBeginDragging = [this] { backgroundTouch(); };
    d.cellButtonErrorClicked = [this](QPushButton *button) { CTCellButtonErrorClicked(button); };
    m_table->setCtDelegate(this, std::move(d));
    observeInput();
}

// Runs at each appearance, so it has to tell an opening from a return. A topic or message
// parameter clears m_isFinished and leads to a load; without one, a loaded screen leaves at the
// m_isFinished check and keeps its rows, title and scroll position.
void ChatViewController::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    // Read and removed before the topic parameters, so the selector applies to this opening only.
    // The value is kept in m_chatSelectorType for goBackPressed, which uses it to decide how far
    // to go back.
    const QVariant selector = getValueFromModelDictionary(ChatDict, QStringLiteral("chatSelectorComeIn"));
    if (selector.isValid()) {
        m_chatSelectorType = selector.toLongLong();
        removeParamFromModelDictionary(ChatDict, QStringLiteral("chatSelectorComeIn"));
    }
    QString title;
    // The topic shown until now, kept so that the check further down can tell a change of
    // conversation from a reload of the same one.
    const QString shownTopic = m_chatTopicId;
    const QString topicParam = paramText(getValueFromModelDictionary(ChatDict, QStringLiteral("chatTopicId")));
    const QString messageParam = paramText(getValueFromModelDictionary(kMsgParams, kMsgParams));
    // The chat parameter wins over the message parameter when both are set; the message parameter
    // then stays in the dictionary. The title must be read before ChatDict is removed, since it
    // lives in the same dictionary. Removing it keeps the next appearance from taking the old
    // parameters for a new opening.
    if (!topicParam.isEmpty()) {
        m_chatTopicId = topicParam;
        title = paramText(getValueFromModelDictionary(ChatDict, QStringLiteral("chatTopicTitle")));
        removeModelDictionaryFromParamDictionary(ChatDict);
        m_isFinished = false;
    } else if (!messageParam.isEmpty()) {
        m_chatTopicId = messageParam;
        removeModelDictionaryFromParamDictionary(kMsgParams);
        m_isFinished = false;
    }
    if (!shownTopic.isEmpty() && m_chatTopicId != shownTopic) {
        // What was typed belongs to the conversation it was typed in: this screen now shows
        // another one (a group made from the members screen comes back here), which starts empty.
        m_textView->setText(QString());
        m_sendBtn->setChecked(false);
        m_textViewLoc = 0;
    }
    // Nothing to do without a topic, or when this topic is loaded already and the user has merely
    // come back.
    if (m_chatTopicId.isEmpty() || m_isFinished)
        return;
    const QMXUser *me = user();
    const QString myUserId = me ? me->userId : QString();
    if (const std::optional<ChatTopicItem> stored = ChatSQLModel::selectChatTopicItemByMyUserId(myUserId, m_chatTopicId)) {
        m_topic = *stored;
    } else {
        m_topic = ChatTopicItem();
        m_topic.chatTopicId = m_chatTopicId;
        // A conversation opened before the chat list stored its topic (from a friend's page, a
        // notice): store the topic now, so that what is read here counts as read and the chat
        // list does not show the conversation unread afterwards. The list's next fetch fills in
        // its name, members and newest message.
        if (!myUserId.isEmpty())
            ChatSQLModel::updateChatTopicListByMyUserId(myUserId, QString(), m_chatTopicId, QStringLiteral("0"),
                                                        QString(), std::nullopt, title);
    }
    // A title given by the caller wins. Otherwise it is built from the stored topic; for a topic
    // that was not stored, m_topic holds little more than the id.
    m_titleLabel->setText(!title.isEmpty() ? title : titleForTopic(m_topic));
    // The rows of the previous topic go before the load starts, so they can't mix with those of
    // the new one.
    m_table->chatDetailList().clear();
    m_table->reloadData();
    m_table->selectSqlChatDetailListThenReqNewChatListByUserId(myUserId, m_chatTopicId);
    ChatSQLModel::setIsReadForChatTopicByMyUserId(myUserId, m_chatTopicId);
    m_isFinished = true;
}

// Works on the comma-separated names in topic.name. With count 5, "A,B,C,D,E" gives "A,B...(5)";
// with count 3, "A,B,C" gives "A,B(3)". The dots depend on how many names are listed and the
// number in brackets on topic.count, so the two may differ.
QString ChatViewController::titleForTopic(const ChatTopicItem &topic)
{
    if (topic.count < 3)
        return topic.name;
    const QStringList names = topic.name.split(QLatin1Char(','));
    QString title = names.value(0);
    if (names.size() >= 2)
        title += QLatin1Char(',') + names.value(1);
    if (names.size() >= 5)
        title += QStringLiteral("...");
    return QStringLiteral("%1(%2)").arg(title).arg(topic.count);
}

// Fetches what is newer than the last row the server knows. The search runs from the end and skips
// rows without a record id, which are local sends: with rows stamped 10:00 and 10:05 and a sending
// row after them, the cursor is 10:05. If no row has a record id, the cursor is empty.
void ChatViewController::chatPushUpdate()
{
    if (m_chatTopicId.isEmpty())
        return;
    const QList<ChatDetailItem> &list = m_table->chatDetailList();
    QString cursor;
    for (qsizetype i = list.size() - 1; i >= 0; --i)
        if (!list[i].recordId.isEmpty()) {
            cursor = list[i].time;
            break;
        }
    m_table->getChatDetailList(cursor);
    if (const QMXUser *me = user())
        ChatSQLModel::setIsReadForChatTopicByMyUserId(me->userId, m_chatTopicId);
    // Read and cleared by hideHud when loading ends, so a push vibrates once. Several pushes that
    // arrive before then share one vibration.
    m_isPushMsg = true;
}

void ChatViewController::showHud()
{
    m_titleLabel->hide();
    m_titleView->show();
    m_titleSpinner->startAnimating();
}

void ChatViewController::hideHud()
{
    if (m_isPushMsg) {
        platform::Sound::vibrate(window());
        m_isPushMsg = false;
    }
    m_titleLabel->show();
    m_titleView->hide();
    m_titleSpinner->stopAnimating();
}


// Selector 0 is the ordinary way back by one screen. Any other value passes itself plus one to
// goBackToViewNumView, so 1 gives 2. The parameter is removed first, so that it doesn't affect a
// later opening.
void ChatViewController::goBackPressed()
{
    if (m_chatSelectorType == 0) {
        goBack();
        return;
    }
    removeParamFromModelDictionary(ChatDict, QStringLiteral("chatSelectorComeIn"));
    goBackToViewNumView(int(m_chatSelectorType) + 1);
}

// The input is closed first, so that keyboard and panel are down when the members screen comes.
// m_topic is filled by viewWillAppear; until then its id is empty and the key does nothing.
void ChatViewController::seeChatingPartner()
{
    backgroundTouch();
    if (m_topic.chatTopicId.isEmpty())
        return;
    putValueToParamDictionary(ChatDict, QVariant::fromValue(m_topic), QStringLiteral("ChatTopic"));
    pageToViewControllerForName(QStringLiteral("ChatParticipantViewController"));
}

// Chooses by content type and stores the target screen's parameters before naming that screen, so
// they are in place when it reads them. Types without a case, such as text and voice, do nothing
// here.
void ChatViewController::cellDidSelect(ChatBaseCell *cell)
{
    if (!cell)
        return;
    const ChatDetailItem &item = cell->chatItem();
    switch (item.contentType) {
    case ChatDetailItem::Picture:
        openPicture(item.content);
        return;
    case ChatDetailItem::Paper:
        putValueToParamDictionary(kMsgParams, jsonText(item.dict), kMsgParams);
        pageToViewControllerForName(QStringLiteral("ArticleController"));
        return;
    // The details screen takes a list of news and a position, so a single shared item goes in as a
    // list of one, with "-1" as its position.
    case ChatDetailItem::IndexShare: {
        StockNewsParser parser;
        const StockNews news = parser.parser(item.dict);
        putValueToParamDictionary(kIndexSharesDetails, QVariant::fromValue(QList<StockNews>{news}), QStringLiteral("urls"));
        putValueToParamDictionary(kIndexSharesDetails, QStringLiteral("-1"), QStringLiteral("position"));
        pageToViewControllerForName(QStringLiteral("IndexSharesDetailsViewController"));
        return;
    }
    case ChatDetailItem::F10Details: {
        StockNewsParser parser;
        const StockNews news = parser.parser(item.dict);
        const QString model = QStringLiteral("f10StockNews");
        putValueToParamDictionary(model, QVariant::fromValue(QList<StockNews>{news}), QStringLiteral("urls"));
        putValueToParamDictionary(model, QStringLiteral("-1"), QStringLiteral("position"));
        // Each pair is the key the target screen reads, then the field of the item it comes from.
        // They are equal except for "url", which is filled from the item's "desc".
        for (const auto &[key, from] : {std::pair{QStringLiteral("fullcode"), QStringLiteral("fullcode")},
                                        std::pair{QStringLiteral("stockname"), QStringLiteral("stockname")},
                                        std::pair{QStringLiteral("url"), QStringLiteral("desc")},
                                        std::pair{QStringLiteral("type"), QStringLiteral("type")},
                                        std::pair{QStringLiteral("title"), QStringLiteral("title")}})
            putValueToParamDictionary(model, item.dict.value(from), key);
        pageToViewControllerForName(QStringLiteral("F10DetailsViewController"));
        return;
    }
    case ChatDetailItem::MsgStock:
        putValueToParamDictionary(QuotationStock, item.dict.value(QStringLiteral("fullcode")).toString(),
                                  QStringLiteral("fullcode"));
        pageToViewControllerForName(QStringLiteral("StockViewController"));
        return;
    case ChatDetailItem::News:
        putValueToParamDictionary(kMsgParams, jsonText(item.dict), kMsgParams);
        pageToViewControllerForName(QStringLiteral("HotspotArticleVC"));
        return;
    default:
        return;
    }
}

// Keeps at most one viewer: the earlier one is deleted before the new one is made, and deleting a
// null pointer on the first tap does nothing. m_chatPictureView is a QPointer, so it turns null by
// itself if the viewer is destroyed elsewhere, and the accessors below then return null.
void ChatViewController::openPicture(const QString &fileName)
{
    const QString url = QMXCacheManager::chatFileURL(fileName);
    putValueToParamDictionary(ChatDict, url, QStringLiteral("chatPicFileNameURL"));
    putValueToParamDictionary(ChatDict, m_chatTopicId, QStringLiteral("chatTopicId"));
    delete m_chatPictureView.data();
    m_chatPictureView = new ChatPictureView(this);
    m_chatPictureView->showPicView(url, QString(), m_chatTopicId);
}

ChatPictureView *ChatViewController::chatPictureView() const { return m_chatPictureView.data(); }

QMXPhotoBrowser *ChatViewController::photoBrowser() const
{
    return m_chatPictureView ? m_chatPictureView->browser() : nullptr;
}

void ChatViewController::fullcodeOnClick(const QString &fullcode)
{
    stockcodelink::open(this, fullcode);
}
