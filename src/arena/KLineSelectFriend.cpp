/*
 * Lets the user pick friends from a paged grid, three by three to a page, and creates a game with
 * them, or invite people through WeChat instead. The friends reply is filtered and sorted into
 * m_friends, from which createFriendIcon builds the icons. A tap on an icon asks the screen
 * through iconClickWithUserId, which keeps m_friendsID and the row of name chips in step; a tap on
 * a chip undoes the choice from the other side. The confirm key sends the chosen ids, and a
 * successful reply is stored in the model dictionary before the game screen opens.
 */
#include "arena/KLineSelectFriend.h"

#include "arena/ArenaPalette.h"
#include "arena/ArenaViews.h"
#include "arena/KlinearenaGameRoom.h"
#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/NotificationCenter.h"
#include "platform/PageControl.h"
#include "platform/UserDefaults.h"
#include "toolkit/ShareService.h"
#include "platform/View.h"
#include "toolkit/FriendBaseParser.h"
#include "toolkit/QMXHeadView.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace {

constexpr QColor ChipText(88, 192, 235);
// The grid's height leaves this strip free at the bottom, and the page control fills it; both
// places must use the same value.
constexpr int PageControlHeight = 16;

} // namespace

// The icon's whole face takes the tap; it draws nothing itself.
class KLineFriendTapArea : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

protected:
    // QAbstractButton leaves paintEvent pure virtual, so an override is required; an empty one
    // lets the head and name beneath show through.
    void paintEvent(QPaintEvent *) override {}
};

namespace {

bool digitsOnly(const QString &id)
{
    // The empty check is needed because all_of is true for an empty range.
    return !id.isEmpty() && std::all_of(id.cbegin(), id.cend(), [](QChar c) { return c.isDigit(); });
}

} // namespace

// ---- the icon -----------------------------------------------------------------------------------

KLineFriendIcon::KLineFriendIcon(const QRect &frame, FriendIconDelegate *delegate, QWidget *parent)
    : QWidget(parent), m_delegate(delegate)
{
    setGeometry(frame);
    // The head shrinks in low cells so that the name still fits: a height of 60 gives a side of
    // 34, the name then runs from 40 to 58 and 2 points stay free. From a height of 70 on, the
    // side stays 44.
    const int side = std::min(44, frame.height() - 26);
    m_headView = new QMXHeadView(QRect((frame.width() - side) / 2, 4, side, side), this);
    // Palettes, not style sheets: a grid makes hundreds of these at once.
    m_nameLabel = new QLabel(this);
    m_nameLabel->setGeometry(4, 6 + side, frame.width() - 8, 18);
    m_nameLabel->setFont(ui::systemFont(13));
    m_nameLabel->setAlignment(Qt::AlignCenter);
    // In both roles: inside the grid's scrolling viewport a label draws its text in Text.
    ui::setTextColor(m_nameLabel, arena::colors::name);
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_checkBoxImageView = new QLabel(this);
    // (width + side) / 2 is the head's right edge, and the box is centred on it. With width 200
    // and side 44 the edge is at 122 and the box spans 112 to 132.
    m_checkBoxImageView->setGeometry((frame.width() + side) / 2 - 10, side - 14, 20, 20);
    setCheckBox(false);
    // Created last so that it lies above the other children and receives the taps.
    m_btn = new KLineFriendTapArea(this);
    m_btn->setGeometry(rect());
    connect(m_btn, &QAbstractButton::clicked, this, [this] { iconPressed(); });
}

void KLineFriendIcon::setHeadUrlWithUserInfo(const FriendBaseItem *friendItem)
{
    m_headView->showImageViewWithUserInfo(friendItem, 0);
    m_nameLabel->setText(friendItem ? friendItem->name : QString());
    m_userID = friendItem ? friendItem->userId : QString();
}

void KLineFriendIcon::iconPressed()
{
    // The state is flipped first because the delegate is told the new state, not the old one. If
    // it refuses, or there is no delegate, the flip is taken back and the picture has not changed.
    m_isSelect = !m_isSelect;
    if (m_delegate && m_delegate->iconClickWithUserId(m_userID, m_nameLabel->text(), m_isSelect, this))
        setCheckBox(m_isSelect);
    else
        m_isSelect = !m_isSelect;
}

void KLineFriendIcon::setCheckBox(bool selected)
{
    m_checkBoxImageView->setPixmap(platform::Bundle::image(selected ? QStringLiteral("kline_checkbox1.png")
                                                                    : QStringLiteral("kline_checkbox0.png"),
                                                           QSize(20, 20)));
}

// ---- the screen ---------------------------------------------------------------------------------

KLineSelectFriend::KLineSelectFriend(QWidget *parent) : ArenaLandscapeScreen(parent)
{
    const arenaviews::TopBar titleBar = arenaviews::topBar(this, landscapeWidth(), TopBarHeight, QStringLiteral("选择好友"));
    connect(titleBar.back, &QPushButton::clicked, this, [this] { btnGoBack(); });
    m_btnOk = arenaviews::button(titleBar.bar, QRect(landscapeWidth() - 76, 5, 66, 30), QStringLiteral("kline_buy_btn_bg"), QStringLiteral("确定"));
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    connect(m_btnOk, &QPushButton::clicked, this, [this] { complete(); });
    m_btnWeixin = arenaviews::button(titleBar.bar, QRect(landscapeWidth() - 176, 5, 92, 30), QStringLiteral("kline_layer_later_bg"), QStringLiteral("微信邀请"));
    m_btnWeixin->setObjectName(QStringLiteral("btnWeixin"));
    m_btnWeixin->setFont(ui::systemFont(14));
    connect(m_btnWeixin, &QPushButton::clicked, this, [this] { selectFromWeixin(); });
    // WeChat's answer comes back as a notification, not as a result of sending. The handler
    // captures `this`, so the destructor has to remove the observer.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QStringLiteral("WeixinResp"), [this](const platform::Notification &n) { shareToWeixinFinish(n.userInfo); });
    m_nameView = new ui::ScrollView(this);
    m_nameView->setObjectName(QStringLiteral("nameView"));
    m_nameView->setGeometry(10, TopBarHeight, landscapeWidth() - 20, ChipsHeight);
    m_nameView->setBackgroundColor(arena::colors::bar);
    m_friendScrollView = new ui::ScrollView(this);
    m_friendScrollView->setObjectName(QStringLiteral("friendScrollView"));
    m_friendScrollView->setGeometry(0, TopBarHeight + ChipsHeight, landscapeWidth(), landscapeHeight() - TopBarHeight - ChipsHeight - PageControlHeight);
    m_friendScrollView->setPagingEnabled(true);
    m_friendScrollView->setShowsHorizontalScrollIndicator(false);
    m_friendScrollView->setBackgroundColor(arena::colors::room);
    m_pageControl = new ui::PageControl(this);
    m_pageControl->setGeometry(0, landscapeHeight() - PageControlHeight, landscapeWidth(), PageControlHeight);
    connect(m_pageControl, &ui::PageControl::valueChanged, this, [this](int page) { pageControlValueChanged(page); });
}

KLineSelectFriend::~KLineSelectFriend()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The scroll view is a child widget and is destroyed later, by the base class destructor.
    // Clearing the delegate keeps it from calling scrollViewDidScroll on a screen whose own part
    // is already gone.
    m_friendScrollView->setDelegate(nullptr);
}

void KLineSelectFriend::viewDidLoad()
{
    ArenaLandscapeScreen::viewDidLoad();
    // The longer side is the page width, whichever way the widget is turned at this moment: 375 by
    // 667 gives 667.
    m_viewWidth = std::max(width(), height());
    m_nextBtnY = 4.5f;
    m_friendScrollView->setDelegate(this);
}

void KLineSelectFriend::viewWillAppear(bool animated)
{
    ArenaLandscapeScreen::viewWillAppear(animated);
    // The friends are requested on the first appearance; m_isShow stays set, so coming back from
    // another screen does not ask again.
    if (!m_isShow) {
        m_isSendHttpFinish = true;
        // Drops a game left under this key, which createGameFinished fills again.
        removeParamFromModelDictionary(arenakeys::Model, arenakeys::Friend);
        showProgressDefaultText();
        // The reply can arrive after the screen is gone; the QPointer is null by then and the
        // callbacks do nothing.
        QPointer<KLineSelectFriend> self(this);
        const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->reqFriendBaseInfoWithCache(
            this, Session::current().userId(),
            [self](const QVariant &reply) {
                if (self)
                    self->reqMyFriendsListFinished(reply);
            },
            [self](const QMXHttpError &) {
                if (self) {
                    ++self->m_answers;
                    self->m_isSendHttpFinish = true;
                    self->httpBaseFalid();
                }
            });
        if (!sent)
            httpBaseFalid();
        m_isShow = true;
    }
    // A one-time request to start over: the flag is removed at once so that the next appearance
    // keeps the user's choice. The grid is rebuilt from m_friends, without asking the server.
    if (getValueFromModelDictionary(arenakeys::Model, QStringLiteral("KA_DEFINE_REFRESHFRIEND")).toBool()) {
        removeParamFromModelDictionary(arenakeys::Model, QStringLiteral("KA_DEFINE_REFRESHFRIEND"));
        clearAllDataForThisPage();
        createFriendIcon();
    }
}

void KLineSelectFriend::reqMyFriendsListFinished(const QVariant &reply)
{
    ++m_answers;
    m_friends.clear();
    FriendBaseParser parser;
    // A reply without a proper "fList" counts as an empty list and ends in a grid with no pages.
    const QVariant list = reply.typeId() == QMetaType::QVariantMap ? reply.toMap().value(QStringLiteral("fList")) : QVariant();
    if (list.typeId() == QMetaType::QVariantList) {
        for (const QVariant &item : list.toList()) {
            if (item.typeId() != QMetaType::QVariantMap)
                continue;
            FriendBaseItem f = parser.parserQMXFriendJson(item);
            f.pinYin = CommonUtil::createNamePinYin(f.name);
            // The system's accounts stay out, and so does an id that is no number (it would be sent as 0).
            if (f.userId == QLatin1String("0") || f.userId == QLatin1String("1") || !digitsOnly(f.userId))
                continue;
            m_friends.append(f);
        }
    }
    // Stable, so friends with equal pinyin keep the order in which the server sent them.
    std::stable_sort(m_friends.begin(), m_friends.end(),
                     [](const FriendBaseItem &a, const FriendBaseItem &b) { return a.pinYin < b.pinYin; });
    createFriendIcon();
}

void KLineSelectFriend::createFriendIcon()
{
    showProgressDefaultText();
    qDeleteAll(m_icons);
    m_icons.clear();
    // Rounds up to whole pages of nine: 9 friends need (9 + 8) / 9 = 1 page, 10 need 2, and none
    // gives 0.
    m_pageCount = int((m_friends.size() + 8) / 9);
    m_pageControl->setNumberOfPages(m_pageCount);
    const int gridHeight = m_friendScrollView->height();
    m_friendScrollView->setContentSize(QSizeF(m_viewWidth * m_pageCount, gridHeight));
    const int w = int(m_viewWidth / 3);
    const int h = gridHeight / 3;
    for (int i = 0; i < m_friends.size(); ++i) {
        // The column comes from i % 3 and the page from i / 9. With a page width of 667, w is 222,
        // and friend 13 lands in column 1 of page 1: x = 222 + 667 = 889, and y = h as its row is
        // (13 / 3) % 3 = 1.
        const int x = int(w * (i % 3) + (i / 9) * m_viewWidth);
        const int y = ((i / 3) % 3) * h;
        auto *icon = new KLineFriendIcon(QRect(x, y, w, h), this, m_friendScrollView->contentView());
        ui::setTag(icon, int(m_friends.at(i).userId.toLongLong()));
        icon->setHeadUrlWithUserInfo(&m_friends.at(i));
        icon->show();
        m_icons << icon;
    }
    m_friendScrollView->show();
    m_pageControl->show();
    dismissProgress();
}

void KLineSelectFriend::pageControlValueChanged(int page)
{
    m_friendScrollView->setContentOffset(QPointF(m_viewWidth * page, 0), true);
}

void KLineSelectFriend::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    // Division cuts off the fraction, so the dot moves forward once the next page has fully
    // arrived: with a width of 667, offset 666 is still page 0 and 667 is page 1. The width check
    // avoids dividing by zero before viewDidLoad has run.
    if (scrollView == m_friendScrollView && m_viewWidth > 0)
        m_pageControl->setCurrentPage(int(scrollView->contentOffset().x() / m_viewWidth));
}

// The return value tells the icon whether its new state stands. A choice beyond MaxFriends is
// refused before anything changes, so list, chips and checkbox still agree; taking a friend out
// always succeeds.
bool KLineSelectFriend::iconClickWithUserId(const QString &userId, const QString &userName, bool isSelect, KLineFriendIcon *)
{
    const qint64 id = userId.toLongLong();
    if (isSelect) {
        if (m_friendsID.size() >= MaxFriends) {
            showToastCenter(QStringLiteral("最多只能选择四个溪石港好友"));
            return false;
        }
        m_friendsID << id;
        addBtnToNameView(id, userName);
        return true;
    }
    m_friendsID.removeAll(id);
    deleteBtnFromNameView(id);
    return true;
}

void KLineSelectFriend::addBtnToNameView(qint64 id, const QString &name)
{
    auto *chip = new QPushButton(name, m_nameView->contentView());
    chip->setFont(ui::systemFont(15, true));
    chip->setFlat(true);
    chip->setStyleSheet(QStringLiteral("QPushButton { color:%1; background:%2; border:1px solid %1; border-radius:12px; }")
                            .arg(ui::colors::css(ChipText), ui::colors::css(arena::colors::slot)));
    ui::setTag(chip, int(id));
    // The tag holds just an int, so the full 64-bit id is kept as a property, and
    // deleteBtnFromNameView finds the chip by it.
    chip->setProperty("friendId", id);
    const QFontMetrics metrics(chip->font());
    // The text counts for at most 350 points, plus 21 for padding: a name 40 wide gives a chip of
    // 61, one 400 wide a chip of 371. The next chip starts 5 further on, so after a first chip of
    // 61 it is placed at 66.
    const int width = std::min(350, metrics.boundingRect(QRect(0, 0, 350, 24), Qt::AlignLeft, name).width()) + 5 + 16;
    // Starts at x 500 and then slides left to its place at the end of the row.
    chip->setGeometry(500, int(m_nextBtnY), width, 24);
    chip->show();
    connect(chip, &QPushButton::clicked, this, [this, id] { clickDeleteFriendIcon(id); });
    const QRect target(int(m_nextBtnX), int(m_nextBtnY), width, 24);
    ui::animate(0.3, [chip, target] { ui::setFrame(chip, target); });
    m_nameView->setContentOffset(QPointF(0, 0));
    m_nextBtnX += width + 5;
    m_nameView->setContentSize(QSizeF(m_nextBtnX, ChipsHeight));
    m_chips << chip;
}

void KLineSelectFriend::deleteBtnFromNameView(qint64 id)
{
    QPushButton *removed = nullptr;
    for (QPushButton *chip : std::as_const(m_chips)) {
        if (chip->property("friendId").toLongLong() == id)
            removed = chip;
    }
    if (!removed)
        return;
    // Position and width are read before the chip goes, since the shift of the others is worked
    // out from them. The shift includes the gap of 5 that addBtnToNameView added.
    const int removedX = removed->x();
    const int shift = removed->width() + 5;
    m_chips.removeAll(removed);
    // Deletion is deferred because this can run inside the chip's own clicked signal, by way of
    // clickDeleteFriendIcon; deleting the button there would destroy it while it is still
    // emitting.
    removed->deleteLater();
    m_nextBtnX -= shift;
    m_nameView->setContentSize(QSizeF(std::max(0.0f, m_nextBtnX), ChipsHeight));
    for (QPushButton *chip : std::as_const(m_chips)) {
        // Chips to the right of the gap close up. With three chips of width 61 at 0, 66 and 132,
        // removing the middle one moves the last from 132 to 66 and leaves the first alone.
        // Removing the one at 0 moves every remaining chip.
        if (removedX == 0 || chip->x() > removedX) {
            QRect target = chip->geometry();
            target.moveLeft(target.x() - shift);
            ui::animate(0.3, [chip, target] { ui::setFrame(chip, target); });
        }
    }
}

// The way back from a chip to its icon. The icon's state is set directly instead of through
// iconPressed, which would call the delegate and look for the chip a second time.
void KLineSelectFriend::clickDeleteFriendIcon(qint64 id)
{
    deleteBtnFromNameView(id);
    for (KLineFriendIcon *icon : std::as_const(m_icons)) {
        if (icon->userID().toLongLong() == id) {
            icon->setIsSelect(false);
            icon->setCheckBox(false);
        }
    }
    m_friendsID.removeAll(id);
}

// Empties the view and the selection but keeps m_friends, so that createFriendIcon can build the
// grid again without a request.
void KLineSelectFriend::clearAllDataForThisPage()
{
    m_friendScrollView->hide();
    m_pageControl->setCurrentPage(0);
    m_friendScrollView->setContentOffset(QPointF(0, 0));
    qDeleteAll(m_icons);
    m_icons.clear();
    qDeleteAll(m_chips);
    m_chips.clear();
    m_nextBtnX = 0;
    m_friendsID.clear();
}

QString KLineSelectFriend::getParticipatorsName() const
{
    // The user's own id comes first, then the friends in the order they were chosen: user 1024
    // with friends 7 and 9 gives "1024,7,9".
    QStringList parts{Session::current().userId()};
    for (qint64 id : m_friendsID)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

void KLineSelectFriend::complete()
{
    // While a game is being created the flag is false, and a second call ends here instead of
    // creating another game. Both createGameFinished and createhttpBaseFalid set it again.
    if (!m_isSendHttpFinish)
        return;
    if (m_friendsID.isEmpty()) {
        showToastCenter(QStringLiteral("请至少选择一个好友，最多4个"));
        return;
    }
    showProgressDefaultText();
    m_isSendHttpFinish = false;
    m_btnOk->setEnabled(false);
    QPointer<KLineSelectFriend> self(this);
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->createKlineGame(
        this, Session::current().userId(), getParticipatorsName(),
        [self](const QVariant &reply) {
            if (self)
                self->createGameFinished(reply);
        },
        [self](const QMXHttpError &) {
            if (self)
                self->createhttpBaseFalid();
        });
    // Without a request the failure path runs at once; otherwise the confirm key would stay
    // disabled.
    if (!sent)
        createhttpBaseFalid();
}

void KLineSelectFriend::createGameFinished(const QVariant &reply)
{
    ++m_answers;
    m_btnOk->setEnabled(true);
    const QVariant game = reply.typeId() == QMetaType::QVariantMap ? reply.toMap().value(QStringLiteral("KlineArena")) : QVariant();
    // The order matters: the parser is reached just for a reply that reports success and carries
    // an object. What is stored is the server's unparsed object, and it is stored before the game
    // screen opens so that it is already there.
    if (QMXBaseParserJson::boolParser(reply, QStringLiteral("success")) && game.typeId() == QMetaType::QVariantMap
        && m_arenaParser.parseKlineArena(game)) {
        putValueToParamDictionary(arenakeys::Model, game, arenakeys::Friend);
        m_lastOpened = QStringLiteral("KlinearenaMain");
        pagePresentModalLandscapeViewControllerForName(m_lastOpened);
    }
    // Reached for a refused reply too: no screen opens, the selection stays, and the user can
    // confirm again.
    m_isSendHttpFinish = true;
    dismissProgress();
}

void KLineSelectFriend::createhttpBaseFalid()
{
    ++m_answers;
    httpBaseFalid();
    m_btnOk->setEnabled(true);
    m_isSendHttpFinish = true;
}

void KLineSelectFriend::btnGoBack() { dismissModalLandscapeViewController(); }

// ---- the WeChat invitation ----------------------------------------------------------------------

QString KLineSelectFriend::inviteDescription()
{
    return QStringLiteral("这个\"溪石港\"炒股软件里的\"Voziz\"可以提升盘感,快下载我们切磋下!");
}

QString KLineSelectFriend::inviteUrl()
{
    const QString set = platform::UserDefaults::standard().value(QStringLiteral("ProductWebPageUrl")).toString();
    // The page name is appended directly, so the base address has to end with a slash.
    return set.isEmpty() ? NetWorkManage::getApiBaseUrl() + QStringLiteral("wap_intro.html") : set;
}

QString KLineSelectFriend::weixinResultText(int code)
{
    switch (code) {
    case -4: return QStringLiteral("微信拒绝验证...");
    case -2: return QStringLiteral("您取消了邀请微信好友");
    case -3:
    case -1:
    case 0: return QStringLiteral("邀请微信好友成功...");
    default: return QString();
    }
}

void KLineSelectFriend::selectFromWeixin()
{
    // Disabled until the invitation has ended one way or another: weixinSheetClicked enables it
    // again when the sheet is cancelled or sharing is not possible, shareToWeixinFinish when
    // WeChat has answered.
    m_btnWeixin->setEnabled(false);
    if (m_sheet)
        m_sheet->dismissWithClickedButtonIndex(-1, false);
    const QStringList keys{QStringLiteral("邀请微信好友"), QStringLiteral("发朋友圈邀请好友")};
    m_sheet = new ui::ActionSheet(QStringLiteral("微信邀请"), QStringLiteral("取 消"), QString(), keys, this);
    // 0 a friend, 1 the moments; cancelled (-1) gives the key back.
    m_sheet->setChosenCallback([this, keys](ui::ActionSheet &, const QString &key) { weixinSheetClicked(int(keys.indexOf(key))); });
    m_sheet->setCancelledCallback([this](ui::ActionSheet &) { weixinSheetClicked(-1); });
    m_sheet->show();
}

void KLineSelectFriend::weixinSheetClicked(int buttonIndex)
{
    ShareService *share = ShareService::shared();
    // The index is the position in the key list of selectFromWeixin, so reordering that list
    // changes the target. The last argument of sendWebPage is true for a friend and false for the
    // moments.
    if ((buttonIndex == 0 || buttonIndex == 1) && share && share->checkWXCanShare()) {
        // The key stays off until WeChat answers.
        share->sendWebPage(QStringLiteral("快来玩【溪石港】"), inviteDescription(), QString(), inviteUrl(), buttonIndex == 0);
        return;
    }
    m_btnWeixin->setEnabled(true);
}

void KLineSelectFriend::shareToWeixinFinish(const QVariantMap &userInfo)
{
    m_btnWeixin->setEnabled(true);
    dismissProgress();
    const QString text = weixinResultText(userInfo.value(QStringLiteral("data")).toInt());
    // Codes without a text end quietly, with the key already enabled again.
    if (text.isEmpty())
        return;
    // An earlier alert is closed first, so that repeated answers do not pile up.
    if (m_alert)
        m_alert->dismissWithClickedButtonIndex(-1, false);
    m_alert = new ui::AlertView(QStringLiteral("邀请微信好友"), text, QStringLiteral("OK"), {}, this);
    m_alert->show();
}
