/*
 * Drives a user's home page through two requests in a row: viewDidLoad builds the widgets with the
 * content hidden, finds the user's id and asks for the profile; profileFinished fills the header
 * and asks for the relation; reqIsFriendFinished picks the keys and the tabs and loads the profile
 * tab. The pending request is kept in m_request, which the chat and delete paths check so that
 * neither starts while another runs. Data for other pages goes into named dictionaries before the
 * page changes. The tabs and the zoom call back into the page as their delegate, so the destructor
 * detaches them.
 */
#include "friends/FriendHomeViewController.h"

#include "chat/ChatJonsParser.h"
#include "chat/ChatSQLModel.h"
#include "core/CommonUtil.h"
#include "core/QMXCache.h"
#include "core/QMXUser.h"
#include "friends/ActivityTableView.h"
#include "friends/FriendHomeDataView.h"
#include "friends/FriendsTableView.h"
#include "friends/MyStockTableView.h"
#include "friends/FriendHomeTexts.h"
#include "friends/FriendsPalette.h"
#include "friends/FriendsTitleBar.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/ActionSheet.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/View.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXImageAndDownFile.h"
#include "toolkit/QMXSegmentedControl.h"
#include "toolkit/QMXZoomingImageView.h"

#include <QLabel>
#include <QPushButton>

namespace {

const QString kMsgParams = QStringLiteral("msg_params");
const QString kRefreshKey = QStringLiteral("friendHomeRefreshFriendList");

// Makes one of the foot's keys, hidden from the start because only the relation reply tells which
// may show. darker(120) divides the brightness by 1.2 for the pressed state, so a value of 240
// becomes 200.
QPushButton *relationKey(const QString &title, const QColor &colour, QWidget *parent)
{
    auto *key = new QPushButton(title, parent);
    key->setFont(ui::systemFont(16, true));
    // Rounded by 5.2 points, as the page asks of its chat and add keys.
    key->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:5px;}"
                                      "QPushButton:pressed{background:%3;}")
                           .arg(ui::colors::css(colour), ui::colors::css(ui::colors::white),
                                ui::colors::css(colour.darker(120))));
    key->hide();
    return key;
}

} // namespace

FriendHomeViewController::FriendHomeViewController() = default;

// The child widgets outlive this body: the QWidget base deletes them after the page's own members
// are gone. Clearing the delegates first keeps them from calling into a half-destroyed page. The
// pointers are still null when viewDidLoad never ran, hence the checks.
FriendHomeViewController::~FriendHomeViewController()
{
    if (m_dataView)
        m_dataView->setTagSelectViewDelegate(nullptr);
    if (m_activityTableView)
        m_activityTableView->setTagSelectViewDelegate(nullptr);
    if (m_myStockTableView)
        m_myStockTableView->setTagSelectViewDelegate(nullptr);
    if (m_friendsTableView)
        m_friendsTableView->setTagSelectViewDelegate(nullptr);
    if (m_focus)
        m_focus->setDelegate(nullptr);
}

// The layout comes first because the replies write into its widgets without null checks. With no
// id the page stops after it: the title bar works, the content and the keys stay hidden and
// nothing is asked.
void FriendHomeViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(true);
    buildLayout();
    m_userId = readUserId();
    if (m_userId.isEmpty())
        return;
    showProgressDefaultText();
    m_request = NetWorkManage::shareSingleNetWork()->getMyUserInfo(
        this, m_userId, [this](const QVariant &reply) { profileFinished(reply); },
        [this](const QMXHttpError &) { profileFailed(); });
    // A null result counts as a failed request, which takes the progress down again and shows the
    // failure text.
    if (!m_request)
        profileFailed();
}

void FriendHomeViewController::buildLayout()
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, friends::colors::profileBackground);
    setPalette(pal);
    const FriendsTitleBar bar = FriendsTitleBar::create(this, QStringLiteral("个人主页"));
    connect(bar.back, &QPushButton::clicked, this, [this] { goBack(); });

    // The header under the title bar: avatar, name, sex.
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("headerView"));
    header->setGeometry(0, ui::metrics::titleBarHeight, ui::metrics::screenWidth, ContainerTop - ui::metrics::titleBarHeight);
    header->setAutoFillBackground(true);
    QPalette headerPal = header->palette();
    headerPal.setColor(QPalette::Window, friends::colors::homeHeader);
    header->setPalette(headerPal);
    m_headImage = new QMXHeadView(QRect(15, 13, 60, 60), header);
    m_focus = new PicScalingFocus(this);
    m_focus->setDelegate(this);
    m_nameLabel = new QLabel(header);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setFont(ui::systemFont(18, true));
    ui::setTextColor(m_nameLabel, friends::colors::homeHeaderText);
    m_nameLabel->setGeometry(88, 16, 220, 26);
    m_ivSex = new QLabel(header);
    m_ivSex->setObjectName(QStringLiteral("ivSex"));
    m_ivSex->setGeometry(88, 48, 16, 16);
    m_ivSex->hide();
    m_lbSex = new QLabel(header);
    m_lbSex->setObjectName(QStringLiteral("lbSex"));
    m_lbSex->setFont(ui::systemFont(14));
    ui::setTextColor(m_lbSex, friends::colors::homeHeaderText);
    m_lbSex->setGeometry(108, 46, 40, 20);

    // The page's foot (tag 500): the relation's keys.
    m_bottomView = new QWidget(this);
    m_bottomView->setObjectName(QStringLiteral("bottomView"));
    ui::setTag(m_bottomView, BottomViewTag);
    const int screenHeight = phoneRectScreen().height();
    m_bottomView->setGeometry(0, screenHeight - BottomViewHeight, ui::metrics::screenWidth, BottomViewHeight);
    m_chatButton = relationKey(QStringLiteral("发消息"), friends::colors::chatKey, m_bottomView);
    m_chatButton->setObjectName(QStringLiteral("chatButton"));
    // Chat spans 10 to 155 and delete 165 to 310, while the add key spans 10 to 310 over the same
    // place. They may overlap because reqIsFriendFinished never shows add together with the other
    // two.
    m_chatButton->setGeometry(10, 7, 145, 36);
    m_deleteFriendButton = relationKey(QStringLiteral("删除好友"), friends::colors::deleteFriendText, m_bottomView);
    m_deleteFriendButton->setObjectName(QStringLiteral("deleteFriendButton"));
    m_deleteFriendButton->setGeometry(165, 7, 145, 36);
    m_addFriendButton = relationKey(QStringLiteral("加为好友"), friends::colors::addKey, m_bottomView);
    m_addFriendButton->setObjectName(QStringLiteral("addFriendButton"));
    m_addFriendButton->setGeometry(10, 7, 300, 36);
    connect(m_chatButton, &QPushButton::clicked, this, [this] { chatWithFriendPressed(); });
    connect(m_deleteFriendButton, &QPushButton::clicked, this, [this] { deleteFriendButtonPressedCallBack(); });
    connect(m_addFriendButton, &QPushButton::clicked, this, [this] { addFriendButtonPressed(); });

    // The tabs, on a strip in the header's colour right under it.
    m_segmentStrip = new QWidget(this);
    m_segmentStrip->setObjectName(QStringLiteral("segmentStrip"));
    m_segmentStrip->setGeometry(0, ContainerTop, ui::metrics::screenWidth, SegmentStripHeight);
    m_segmentStrip->setAutoFillBackground(true);
    m_segmentStrip->setPalette(headerPal);
    m_segmentedControl = new QMXSegmentedControl(
        {QStringLiteral("资料"), QStringLiteral("动态"), QStringLiteral("自选股"), QStringLiteral("好友")}, m_segmentStrip);
    m_segmentedControl->setObjectName(QStringLiteral("segmentedControl"));
    m_segmentedControl->setGeometry(10, 5, ui::metrics::screenWidth - 20, SegmentStripHeight - 10);
    m_segmentedControl->setTintColor(friends::colors::segmentTint, friends::colors::segmentBackground);
    m_segmentedControl->setBorder(0.5, 5);
    m_segmentedControl->setTitleTextAttributes(ui::colors::white, friends::colors::segmentBackground, 15);
    // The first selection is made before the signal is connected, so it cannot run segmentChanged
    // while the tab views are still null.
    m_segmentedControl->setSelectedSegmentIndex(DataSegment);
    connect(m_segmentedControl, &QMXSegmentedControl::valueChanged, this, [this](int index) { segmentChanged(index); });
    m_segmentStrip->hide();

    // The content: the four tabs, the profile in front.
    m_tagSelectView = new QWidget(this);
    m_tagSelectView->setObjectName(QStringLiteral("tagSelectView"));
    const int height = screenHeight - ContainerTop - BottomViewHeight;
    m_tagSelectView->setGeometry(0, ContainerTop, ui::metrics::screenWidth, height);
    const QRect tabFrame(0, 0, ui::metrics::screenWidth, height);
    // The four tabs fill the same rectangle and none is hidden; the one raised last covers the
    // others. Later children lie on top, so the profile, created first, needs the raise below.
    m_dataView = new FriendHomeDataView(tabFrame, m_tagSelectView);
    m_dataView->setTagSelectViewDelegate(this);
    m_activityTableView = new ActivityTableView(tabFrame, m_tagSelectView);
    m_activityTableView->setTagSelectViewDelegate(this);
    m_friendsTableView = new FriendsTableView(tabFrame, m_tagSelectView);
    m_friendsTableView->setTagSelectViewDelegate(this);
    m_myStockTableView = new MyStockTableView(tabFrame, m_tagSelectView);
    m_myStockTableView->setTagSelectViewDelegate(this);
    m_dataView->raise();
    m_tagSelectView->hide();
}

// isVisibleTo asks whether the strip would show if the page did, so the answer holds while the
// page itself is off screen. Before viewDidLoad it is false.
bool FriendHomeViewController::segmentsShown() const
{
    return m_segmentStrip && m_segmentStrip->isVisibleTo(this);
}

// raise() moves a widget to the end of its parent's child list, so the search from the back meets
// the front tab first. Call it only after viewDidLoad, since m_tagSelectView is used unchecked.
QWidget *FriendHomeViewController::frontTab() const
{
    const QObjectList &children = m_tagSelectView->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        if (auto *w = qobject_cast<QWidget *>(*it); w && !w->isHidden())
            return w;
    return nullptr;
}

// The profile has no load here because reqIsFriendFinished asks for it. An index outside the four
// segments is ignored.
void FriendHomeViewController::segmentChanged(int index)
{
    switch (index) {
    case DataSegment:
        m_dataView->raise();
        break;
    case ActivitySegment:
        m_activityTableView->raise();
        m_activityTableView->loadTheActivityData();
        break;
    case StockSegment:
        m_myStockTableView->raise();
        m_myStockTableView->reqUserStock(m_userId);
        break;
    case FriendsSegment:
        m_friendsTableView->raise();
        // A verified user's friends are not shown, so not asked for.
        if (m_friendDetailItem.userLevel != 1)
            m_friendsTableView->requstFriendsData(m_userId);
        break;
    default:
        break;
    }
}

// Removes what it uses, so a later page does not pick up an old id. A JSON object under msg_params
// settles the matter: if its userId is unusable the result is empty and FriendHomeDict is not
// tried. A text that is no JSON object stays in place and the second source is read.
QString FriendHomeViewController::readUserId()
{
    const QVariant params = getValueFromModelDictionary(kMsgParams, kMsgParams);
    if (params.isValid()) {
        const QVariant decoded = CommonUtil::jsonValue(params.toString());
        if (decoded.typeId() == QMetaType::QVariantMap) {
            removeModelDictionaryFromParamDictionary(kMsgParams);
            const QVariant id = decoded.toMap().value(QStringLiteral("userId"));
            // The id comes as a number or as the text of one; its decimal text names the user.
            const bool isNumber = id.typeId() == QMetaType::Double || id.typeId() == QMetaType::LongLong
                                  || id.typeId() == QMetaType::Int || id.typeId() == QMetaType::ULongLong;
            if (isNumber)
                return QString::number(id.toLongLong());
            if (id.typeId() == QMetaType::QString) {
                // Ids are compared as text in this page, so the text is brought to one form: "
                // 0123 " becomes "123", while "12a", "0", "-5" and a number beyond 64 bits give
                // the empty text.
                const QString text = id.toString().trimmed();
                bool ok = false;
                const qint64 number = text.toLongLong(&ok);
                return ok && number > 0 ? QString::number(number) : QString();
            }
            return QString();
        }
    }
    const QString id = getValueFromModelDictionary(FriendHomeDict, QStringLiteral("FriendHeadUserId")).toString();
    removeParamFromModelDictionary(FriendHomeDict, QStringLiteral("FriendHeadUserId"));
    return id;
}

void FriendHomeViewController::profileFinished(const QVariant &reply)
{
    m_request = nullptr;
    dismissProgress();
    if (reply.isValid() && !reply.isNull())
        m_friendDetailItem = ChatJonsParser().parserFriendDetail(reply);
    const FriendDetailItem &u = m_friendDetailItem;
    // The marker is removed as it is read, so it counts for one opening only. The refresh key is
    // set only when updateFriend returns true.
    if (getValueFromModelDictionary(FriendHomeDict, QStringLiteral("FriendListController")).isValid()) {
        removeParamFromModelDictionary(FriendHomeDict, QStringLiteral("FriendListController"));
        if (ChatSQLModel::updateFriend(getTheUserId(), u.headurl, u.name, u.maxHeadUrl, m_userId, u.userLevel))
            putValueToParamDictionary(FriendHomeDict, kRefreshKey, kRefreshKey);
    }
    m_nameLabel->setText(u.name);
    const QString picture = friendhome::sexPicture(u.sex);
    m_ivSex->setVisible(!picture.isEmpty());
    if (!picture.isEmpty())
        m_ivSex->setPixmap(platform::Bundle::image(picture));
    m_lbSex->setText(friendhome::sexText(u.sex));
    // segmentChanged skips the friends request on this same userLevel test; change the two
    // together, or the tab would load a list it was told not to show.
    if (u.userLevel == 1) {
        m_friendsTableView->vUserUnableShowFriends();
        m_dataView->showAuthenticationData(u.vipDes);
    }
    m_headImage->showImageViewWithURL(u.headurl, false, m_userId, true, u.userLevel);
    m_focus->focusManager()->installOnView(m_headImage);
    const QMXUser *me = user();
    // The relation is asked for only now, so after a failed profile load the content and the keys
    // stay hidden. Without a current user the viewer's id goes out empty.
    m_request = NetWorkManage::shareSingleNetWork()->reqOurRelationIsFriend(
        this, me ? me->userId : QString(), m_userId, [this](const QVariant &r) { reqIsFriendFinished(r); },
        [this](const QMXHttpError &) { reqIsFriendFailed(); });
    if (!m_request)
        reqIsFriendFailed();
}

void FriendHomeViewController::profileFailed()
{
    m_request = nullptr;
    dismissProgress();
    showToastCenter(ProfileFailedText);
}

// Accepts success as a boolean or as exactly "true" or "false". A missing value, a number or a
// text such as "TRUE" returns before m_relationKnown is set, leaving the keys and the tabs as they
// were.
void FriendHomeViewController::reqIsFriendFinished(const QVariant &reply)
{
    m_request = nullptr;
    // Only a readable "success" tells the relation; anything else changes nothing.
    const QVariant success = reply.toMap().value(QStringLiteral("success"));
    bool isFriend = false;
    if (success.typeId() == QMetaType::Bool)
        isFriend = success.toBool();
    else if (success.typeId() == QMetaType::QString && (success.toString() == QLatin1String("true")
                                                        || success.toString() == QLatin1String("false")))
        isFriend = success.toString() == QLatin1String("true");
    else
        return;
    m_relationKnown = true;
    const bool self = m_userId == getTheUserId();
    // Must be set before setSomeFunctionHiden, which reads it to decide about the tabs. The
    // viewer's own page counts as no friend, whatever the reply says.
    m_bIsShowDetail = isFriend && !self;
    m_addFriendButton->setVisible(!self && !isFriend);
    m_chatButton->setVisible(!self && isFriend);
    m_deleteFriendButton->setVisible(!self && isFriend);
    setSomeFunctionHiden();
    m_dataView->setBIsFriend(m_bIsShowDetail);
    m_dataView->reqFriendDetailData(m_userId);
}

// Shows the content without touching the tab strip or the keys, since the relation is not known
// from this request; m_relationKnown is left alone.
void FriendHomeViewController::reqIsFriendFailed()
{
    m_request = nullptr;
    m_tagSelectView->show();
    showToast(RelationFailedText);
}

// Fits the content between the header and the foot. On a screen 480 high a friend's content starts
// at 150 + 40 = 190 and is 480 - 190 - 50 = 240 high; otherwise it starts at 150 and is 280 high.
// There is no layout manager, so the four tabs are resized by hand.
void FriendHomeViewController::setSomeFunctionHiden()
{
    const int screenHeight = phoneRectScreen().height();
    QWidget *bottom = ui::viewWithTag(this, BottomViewTag);
    const int below = bottom ? bottom->height() : 0;
    // The secretary's page and any page but a friend's show the profile alone, where the tabs
    // would be.
    const bool tabs = m_userId != QLatin1String("1") && m_bIsShowDetail;
    m_segmentStrip->setVisible(tabs);
    const int top = tabs ? ContainerTop + SegmentStripHeight : ContainerTop;
    m_tagSelectView->setGeometry(0, top, width(), screenHeight - top - below);
    for (QWidget *tab : {static_cast<QWidget *>(m_dataView), static_cast<QWidget *>(m_activityTableView),
                         static_cast<QWidget *>(m_friendsTableView), static_cast<QWidget *>(m_myStockTableView)})
        tab->setGeometry(0, 0, width(), m_tagSelectView->height());
    m_tagSelectView->show();
}

// A press while a request is pending is dropped, which also swallows a double press. The viewer's
// id is captured, so the reply is parsed for the same user who asked.
void FriendHomeViewController::chatWithFriendPressed()
{
    if (m_request)
        return;
    showProgressDefaultText();
    const QString me = getTheUserId();
    m_request = NetWorkManage::shareSingleNetWork()->createChatTopic(
        this, me, m_userId,
        [this, me](const QVariant &reply) {
            m_request = nullptr;
            dismissProgress();
            const QVariant chatTopic = reply.toMap().value(QStringLiteral("ChatMytopic"));
            const std::optional<QString> topic = ChatJonsParser().parseAndGetChatTopicId(chatTopic, me, false);
            // Without a topic id the page stays where it is: no parameter is stored and no chat
            // page opens.
            if (!topic || topic->isEmpty())
                return;
            // The topic is not stored, so the conversation could not name it: hand over its title
            // (the friend's name), as the other ways into a two-person chat do.
            const QString title = chatTopic.toMap().value(QStringLiteral("title")).toString();
            if (!title.isEmpty())
                putValueToParamDictionary(ChatDict, title, QStringLiteral("chatTopicTitle"));
            putValueToParamDictionary(ChatDict, *topic, QStringLiteral("chatTopicId"));
            pageToOrBackWithName(QStringLiteral("ChatViewController"));
        },
        [this](const QMXHttpError &) {
            m_request = nullptr;
            dismissProgress();
            showToastCenter(ChatFailedText);
        });
}

// The key is hidden on the viewer's own page, but the method is public, so the id is checked here
// too.
void FriendHomeViewController::addFriendButtonPressed()
{
    if (m_userId == getTheUserId()) {
        showToastCenter(SelfText);
        return;
    }
    putValueToParamDictionary(ChatDict, m_userId, QStringLiteral("userId"));
    pageToOrBackWithName(QStringLiteral("RAAddFriendText"));
}

// Only asks; the request itself is in deleteConfirmed. User "1" is the secretary, the same id for
// which setSomeFunctionHiden leaves the tabs out.
void FriendHomeViewController::deleteFriendButtonPressedCallBack()
{
    if (m_userId == QLatin1String("1")) {
        showToastCenter(SecretaryText);
        return;
    }
    auto *sheet = new ui::ActionSheet(QStringLiteral("删除好友:%1？").arg(m_friendDetailItem.name), QStringLiteral("取消"),
                                      QStringLiteral("确定"), {}, this);
    sheet->setObjectName(QStringLiteral("deleteSheet"));
    sheet->setChosenCallback([this](ui::ActionSheet &, const QString &key) {
        // The callback's key is compared with the confirm title given to the sheet above, so the
        // two texts must stay equal; any other choice does nothing.
        if (key == QStringLiteral("确定"))
            deleteConfirmed();
    });
    sheet->show();
}

// Another request may have started while the sheet was open, so the check is made here, at the
// confirmation, and not when the sheet opens.
void FriendHomeViewController::deleteConfirmed()
{
    if (m_request)
        return;
    showProgressDefaultText();
    m_request = NetWorkManage::shareSingleNetWork()->reqDeleteFriendById(
        this, getTheUserId(), m_userId,
        [this](const QVariant &reply) {
            m_request = nullptr;
            dismissProgress();
            if (!ChatJonsParser::parseBaseIsOk(reply)) {
                showToastCenter(DeleteRefusedText);
                return;
            }
            // Set before goBack, so the friend list finds the key when the user returns to it. A
            // refused delete never gets here and keeps the page open.
            putValueToParamDictionary(FriendHomeDict, kRefreshKey, kRefreshKey);
            showToastCenter(DeletedText);
            goBack();
        },
        [this](const QMXHttpError &) {
            m_request = nullptr;
            dismissProgress();
            showToastCenter(DeleteFailedText);
        });
}

// Swipe-back goes off as the zoom begins and focusManagerUninstall turns it on again; keep the two
// paired, or the page could no longer be swiped away. The avatar already loaded is returned at
// once, and the large picture's path is handed over only when there is one.
QImage FriendHomeViewController::picScalingFocusOnTouchPic(PicScalingFocus *focus, QWidget *)
{
    setCanDragBack(false);
    if (!m_friendDetailItem.maxHeadUrl.isEmpty())
        focus->setPicPath(m_friendDetailItem.maxHeadUrl);
    return m_headImage->imageView()->image();
}

void FriendHomeViewController::picScalingFocusDownloadFile(PicScalingFocus *focus, const QVariant &)
{
    if (!m_friendDetailItem.maxHeadUrl.isEmpty())
        focus->loadImageWithURL(m_friendDetailItem.maxHeadUrl);
}

void FriendHomeViewController::focusManagerUninstall()
{
    setCanDragBack(true);
}

void FriendHomeViewController::showReqHUD()
{
    showProgressDefaultText();
}

void FriendHomeViewController::hideReqHUD()
{
    dismissProgress();
}

void FriendHomeViewController::showMessageToast(const QString &text)
{
    showToastCenter(text);
}

// Names the viewer, not the shown user, and is empty when user() is null. The tests for the
// viewer's own page compare m_userId with it.
QString FriendHomeViewController::getTheUserId() const
{
    const QMXUser *me = user();
    return me ? me->userId : QString();
}

// Comes from the parsed profile and not from m_userId, so it holds the item's default until
// profileFinished has stored a reply.
QString FriendHomeViewController::getPickUserId() const
{
    return m_friendDetailItem.userId;
}

void FriendHomeViewController::goToOtherPage(const QString &className)
{
    pageToOrBackWithName(className);
}

// The value stands before the key; two texts given in the wrong order would still compile.
void FriendHomeViewController::setParamToDictionary(const QString &model, const QVariant &value, const QString &key)
{
    putValueToParamDictionary(model, value, key);
}
