/*
 * Builds one user's page, fills it from a server reply and keeps its follow state in step with
 * later replies. viewDidLoad takes the user id from the shared parameter store, lays out the whole
 * view and only then sends the request, because the reply is written into those widgets by
 * showUser. m_userItem.isAt and m_atMyNum hold what the follow button and the fan count show; the
 * loaded reply sets them and followFinished updates them. Screens opened from here get their input
 * through the same store, so each put has to come before the page change.
 */
#include "community/ZizidoZiduraUserProfileViewController.h"

#include "community/CommunityColors.h"
#include "community/CommunityTitleBar.h"
#include "community/FollowResultPopup.h"
#include "community/ZizidoZiduraMyTabViewController.h"
#include "community/ZizidoZiduraPlazaCells.h"
#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/Session.h"
#include "core/ZizidoZiduraKeys.h"
#include "net/NetWorkManage.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

namespace {

// Sizes three things: the card, the tap area over the fan count (128 - 86 = 42 high) and the
// table's top, which ends up 10 below the card.
constexpr int kProfileCardHeight = 128;
// The avatar ends at 12 + 60 = 72, so 84 leaves a gap of 12 before the name and the summary.
constexpr int kProfileNameLeft = 84;
constexpr int kProfileNameMaxWidth = 120;
const QColor kProfileBackground(239, 239, 244);
// The summary and the captions of the white card, in the readable grey of secondary texts.
const QColor kProfileSummary = ui::colors::textSecondary;
const QColor kProfileCaption = ui::colors::textSecondary;

// The table methods read these maps back with the same three keys, so a key changed here must
// change there too.
QVariantMap profileRow(const QString &icon, const QString &title, const QString &screen)
{
    return {{ZizidoZiduraMyTabViewController::IconKey, icon},
            {ZizidoZiduraMyTabViewController::TitleKey, title},
            {ZizidoZiduraMyTabViewController::ScreenKey, screen}};
}

} // namespace

ZizidoZiduraUserProfileViewController::ZizidoZiduraUserProfileViewController(QWidget *parent)
    : QMXBaseViewController(parent)
{
}

// The callbacks passed to the network calls capture this, so the page's requests have to go when
// the page does.
ZizidoZiduraUserProfileViewController::~ZizidoZiduraUserProfileViewController() { removeAllQMXHttpRequest(); }

void ZizidoZiduraUserProfileViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(true);
    community::setScreenBackground(this, kProfileBackground);
    CommunityTitleBar title = CommunityTitleBar::create(this, QStringLiteral("Ta的主页"));
    connect(title.back, &QPushButton::clicked, this, &ZizidoZiduraUserProfileViewController::backAction);
    // The order matters: didSelectRowAtIndexPath gives row 0, the follow list, extra parameters by
    // its index. The table's height below is also fixed at three rows.
    m_firstArray = {profileRow(QStringLiteral("zizidozidura_icon_my_follow"), QStringLiteral("Ta的关注"), FollowListScreen),
                    profileRow(QStringLiteral("zizidozidura_icon_my_talkie"), QStringLiteral("Ta的贴子"), PostsScreen),
                    profileRow(QStringLiteral("zizidozidura_icon_my_keep"), QStringLiteral("Ta的收藏"), FavoritesScreen)};
    // Taken out of the store at once, so the id is not picked up again by a later screen. From
    // here on m_showUserId is the page's only copy, and the methods that open another screen for
    // this user put it back first.
    m_showUserId = zizidozidura::value(zizidozidura::PlazaUserId).toString();
    zizidozidura::remove(zizidozidura::PlazaUserId);
    if (!followlook::isUserId(m_showUserId))
        m_showUserId.clear();

    const int top = ui::metrics::titleBarHeight;
    auto *banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("bannerView"));
    banner->setGeometry(0, top, ui::metrics::screenWidth, 72);
    banner->setScaledContents(true);
    banner->setPixmap(QPixmap::fromImage(CommonUtil::bundleImage(QStringLiteral("zizidozidura_bg_profile"))));

    m_firstView = new QWidget(this);
    m_firstView->setObjectName(QStringLiteral("firstView"));
    m_firstView->setAttribute(Qt::WA_StyledBackground);
    m_firstView->setStyleSheet(QStringLiteral("#firstView{background:white;border:1px solid %1;border-radius:4px;}")
                                   .arg(ui::colors::css(communitycolors::followingBorder)));
    m_firstView->setGeometry(10, top + 10, 300, kProfileCardHeight);

    m_ivHeader = new QMXHeadView(QRect(12, 12, 60, 60), m_firstView);
    m_ivHeader->setObjectName(QStringLiteral("ivHeader"));
    m_lbName = new QLabel(m_firstView);
    m_lbName->setObjectName(QStringLiteral("lbName"));
    m_lbName->setTextFormat(Qt::PlainText);
    m_lbName->setFont(ui::systemFont(17, true));
    ui::setTextColor(m_lbName, ui::colors::black);
    // The width stays 0 until showUser has a name to measure.
    m_lbName->setGeometry(kProfileNameLeft, 14, 0, 22);
    m_btnSex = new QPushButton(m_firstView);
    m_btnSex->setObjectName(QStringLiteral("btnSex"));
    m_btnSex->setCheckable(true);
    m_btnSex->setFlat(true);
    m_btnSex->setFocusPolicy(Qt::NoFocus);
    // The button is only a two-state picture: being checkable lets it switch icons, and ignoring
    // the mouse keeps a tap from flipping the shown sex.
    m_btnSex->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Off carries the female picture and On the male one, so setChecked in showUser is enough to
    // choose between them.
    QIcon sex;
    sex.addPixmap(QPixmap::fromImage(CommonUtil::bundleImage(QStringLiteral("zizidozidura_icon_sex_female"))),
                  QIcon::Normal, QIcon::Off);
    sex.addPixmap(QPixmap::fromImage(CommonUtil::bundleImage(QStringLiteral("zizidozidura_icon_sex_male"))),
                  QIcon::Normal, QIcon::On);
    m_btnSex->setIcon(sex);
    m_btnSex->setIconSize(QSize(16, 16));
    m_btnSex->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    m_btnSex->setGeometry(kProfileNameLeft, 17, 16, 16);
    m_btnSex->hide();
    m_lbSummary = new QLabel(m_firstView);
    m_lbSummary->setObjectName(QStringLiteral("lbSummary"));
    m_lbSummary->setTextFormat(Qt::PlainText);
    m_lbSummary->setWordWrap(true);
    m_lbSummary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lbSummary->setFont(ui::systemFont(13));
    ui::setTextColor(m_lbSummary, kProfileSummary);
    m_lbSummary->setGeometry(kProfileNameLeft, 42, 204, 34);
    m_btnFollow = new QPushButton(m_firstView);
    m_btnFollow->setObjectName(QStringLiteral("btnFollow"));
    m_btnFollow->setFont(ui::systemFont(14));
    m_btnFollow->setGeometry(222, 12, 66, 26);
    // With no id there is nobody to follow, so the button is hidden in that case as well as on
    // one's own page.
    m_btnFollow->setHidden(m_showUserId.isEmpty() || m_showUserId == Session::current().userId());
    changeFollowButtonBgWithIFollow(false);
    connect(m_btnFollow, &QPushButton::clicked, this, &ZizidoZiduraUserProfileViewController::followAction);

    auto *rule = new QWidget(m_firstView);
    rule->setAttribute(Qt::WA_StyledBackground);
    rule->setStyleSheet(QStringLiteral("background:%1;").arg(ui::colors::css(communitycolors::followingBorder)));
    rule->setGeometry(12, 84, 276, 1);
    auto *fans = new QLabel(QStringLiteral("粉丝"), m_firstView);
    fans->setGeometry(12, 92, 40, 28);
    fans->setFont(ui::systemFont(14));
    ui::setTextColor(fans, kProfileCaption);
    m_lbFollowNum = new QLabel(m_firstView);
    m_lbFollowNum->setObjectName(QStringLiteral("lbFollowNum"));
    m_lbFollowNum->setGeometry(52, 92, 150, 28);
    m_lbFollowNum->setFont(ui::systemFont(20));
    ui::setTextColor(m_lbFollowNum, communitycolors::followOn);
    m_btnFensi = new QPushButton(m_firstView);
    m_btnFensi->setObjectName(QStringLiteral("btnFensi"));
    m_btnFensi->setFlat(true);
    m_btnFensi->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    // Transparent and created after the two labels it covers, so it lies above them and the whole
    // strip below the dividing line takes the tap, not just the digits.
    m_btnFensi->setGeometry(0, 86, 300, kProfileCardHeight - 86);
    connect(m_btnFensi, &QPushButton::clicked, this, &ZizidoZiduraUserProfileViewController::fensiAction);

    m_tvResult = new ui::TableView(ui::TableView::Style::Plain, this);
    m_tvResult->setObjectName(QStringLiteral("tvResult"));
    // The card ends at top + 10 + 128 = top + 138 and the table starts at top + 148. Its height is
    // 3 * 44 = 132, exactly the rows of m_firstArray.
    m_tvResult->setGeometry(0, top + kProfileCardHeight + 20, ui::metrics::screenWidth, 3 * kRowHeight);
    m_tvResult->setBackgroundColor(kProfileBackground);
    m_tvResult->setDataSource(this);
    m_tvResult->setDelegate(this);

    m_popup = new FollowResultPopup(this);
    // The callback reads isAt when it runs, not when it is set here. It therefore shows the value
    // followFinished has stored before it opens the pop-up.
    m_popup->setOnSuccessAnimation([this] { changeFollowButtonBgWithIFollow(m_userItem.isAt); });
    connect(m_popup, &FollowResultPopup::myFollowClicked, this, &ZizidoZiduraUserProfileViewController::myFollowAction);

    m_headerFocus = new PicScalingFocus(this);
    m_headerFocus->setDelegate(this);
    m_headerFocus->focusManager()->installOnView(m_ivHeader);

    // Without a usable id the widgets stay in place but nothing is requested. m_userItem.userId
    // then stays empty, which also keeps followAction from sending anything.
    if (m_showUserId.isEmpty())
        return;
    showProgressDefaultText();
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->talkieGetSquareTaInfo(
        this, Session::current().userId(), m_showUserId, [this](const QVariant &reply) { getTaInfoHttpFinish(reply); },
        [this](const QMXHttpError &) { httpBaseFalid(); });
    // A null result means no request was started, so the failure path is run by hand; otherwise
    // the progress display started above would get no answer.
    if (!sent)
        httpBaseFalid();
}

void ZizidoZiduraUserProfileViewController::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    // The pop-up is laid out on the first appearance only; coming back from a pushed screen skips
    // it.
    if (!m_sized) {
        m_sized = true;
        m_popup->layoutInScreen();
    }
}

void ZizidoZiduraUserProfileViewController::backAction() { goBack(); }

// Sorts the reply into four cases. Anything but a map shows the network message; a filled map
// without "squareUser" shows the server's "msg", if it has one; an empty map, or a user that is
// empty or no map, ends silently; a filled user is stored and shown. In the first three cases
// m_userItem and m_atMyNum keep their former values.
void ZizidoZiduraUserProfileViewController::getTaInfoHttpFinish(const QVariant &reply)
{
    dismissProgress();
    const QVariantMap map = reply.toMap();
    if (reply.metaType().id() != QMetaType::QVariantMap) {
        showToast(QStringLiteral("获取数据失败，网络不给力!"));
        return;
    }
    if (!map.isEmpty() && !map.contains(QStringLiteral("squareUser"))) {
        const QString msg = QMXBaseParserJson::stringParser(map, QStringLiteral("msg"));
        if (!msg.isEmpty())
            showToast(msg);
        return;
    }
    const QVariant user = map.value(QStringLiteral("squareUser"));
    if (user.metaType().id() != QMetaType::QVariantMap || user.toMap().isEmpty())
        return;
    m_atMyNum = QMXBaseParserJson::stringParser(user, QStringLiteral("atMyCount"));
    // Starts from a fresh entity so that nothing from an earlier reply can remain in it.
    m_userItem = ZizidoZiduraFollowUserEntity();
    m_userItem.initWithJson(user.toMap());
    showUser();
}

// Copies the stored state into the widgets and changes none of it, so both m_atMyNum and
// m_userItem must be set before the call.
void ZizidoZiduraUserProfileViewController::showUser()
{
    m_lbFollowNum->setText(m_atMyNum);
    changeFollowButtonBgWithIFollow(m_userItem.isAt);
    m_ivHeader->showImageViewWithURL(plazacells::safeImageUrl(m_userItem.headurl), false, true, m_userItem.isVip);
    m_lbName->setText(m_userItem.name);
    // The label is made as wide as the text, up to 120, so that the sex mark can follow the name
    // directly. A name measuring 75 gives a width of 76 and puts the mark at 84 + 76 + 5 = 165.
    // The extra 1 leaves room for rounding.
    const int width = std::min(kProfileNameMaxWidth, QFontMetrics(m_lbName->font()).horizontalAdvance(m_userItem.name) + 1);
    m_lbName->setGeometry(kProfileNameLeft, 14, width, 22);
    m_btnSex->setChecked(m_userItem.sex);
    m_btnSex->move(kProfileNameLeft + width + kSexGap, 17);
    m_btnSex->show();
    m_lbSummary->setText(m_userItem.selfDescription);
}

void ZizidoZiduraUserProfileViewController::changeFollowButtonBgWithIFollow(bool iFollow)
{
    followlook::apply(m_btnFollow, iFollow, false);
}

// An empty m_userItem.userId means that the user's details have not arrived. Until then isAt is
// just a default, and it would be a poor basis for choosing between following and unfollowing.
void ZizidoZiduraUserProfileViewController::followAction()
{
    // One change at a time: a second tap while the first is on its way would undo it.
    if (m_followRequest || m_showUserId.isEmpty() || m_userItem.userId.isEmpty())
        return;
    showProgressDefaultText();
    // The direction is fixed when the request is sent and travels with the callback, so the reply
    // is judged against what was asked, whatever isAt says by then.
    const bool follow = !m_userItem.isAt;
    NetWorkManage *net = NetWorkManage::shareSingleNetWork();
    auto finish = [this, follow](const QVariant &reply) { followFinished(reply, follow); };
    auto fail = [this](const QMXHttpError &) { httpBaseFalid(); };
    m_followRequest = follow ? net->talkieAddSquareAt(this, Session::current().userId(), m_showUserId, finish, fail)
                             : net->talkieDelSquareAt(this, Session::current().userId(), m_showUserId, finish, fail);
    if (!m_followRequest)
        httpBaseFalid();
}

// Common end of both directions. A network failure leaves the count, the button state and
// m_recount as they were. Any other outcome updates m_recount and reaches the pop-up, but only a
// success changes the follow state and raises FollowChange for other screens.
void ZizidoZiduraUserProfileViewController::followFinished(const QVariant &reply, bool follow)
{
    // Cleared first, on every path, because followAction refuses to start while this pointer is
    // set.
    m_followRequest.clear();
    dismissProgress();
    const FollowOutcome outcome = FollowOutcome::of(reply, follow);
    if (outcome.kind == FollowOutcome::Kind::NetworkFailure) {
        httpBaseFalid();
        return;
    }
    m_recount = outcome.recount;
    if (outcome.kind == FollowOutcome::Kind::Success) {
        // The count is adjusted locally instead of being fetched again: "41" becomes "42" after a
        // follow and "40" after an unfollow. Text that is not a number converts to 0, and the
        // lower bound keeps an unfollow at 0 from showing -1.
        m_atMyNum = QString::number(std::max<qint64>(0, m_atMyNum.toLongLong() + (follow ? 1 : -1)));
        m_lbFollowNum->setText(m_atMyNum);
        // Has to be stored before showOutcome, since the pop-up's success callback repaints the
        // button from isAt.
        m_userItem.isAt = follow;
        zizidozidura::put(zizidozidura::FollowChange, true);
    }
    m_popup->showOutcome(outcome, follow);
    if (!outcome.toast.isEmpty())
        showToast(outcome.toast);
}

// This and the next method fix the direction by hand and share followFinished, so a reply handed
// in here has the same effects as one from followAction.
void ZizidoZiduraUserProfileViewController::addSquartAtHttpFinish(const QVariant &reply) { followFinished(reply, true); }

void ZizidoZiduraUserProfileViewController::delSquartAtHttpFinish(const QVariant &reply) { followFinished(reply, false); }

// Opens the follow list as a fan list: MyFollowListIsAtMy is true here and false wherever the list
// shows whom someone follows. The id is put again because viewDidLoad removed it from the store.
void ZizidoZiduraUserProfileViewController::fensiAction()
{
    if (m_showUserId.isEmpty())
        return;
    zizidozidura::put(zizidozidura::MyFollowListTitle, QStringLiteral("粉丝"));
    zizidozidura::put(zizidozidura::MyFollowListIsAtMy, true);
    zizidozidura::put(zizidozidura::PlazaUserId, m_showUserId);
    pageToNotOnlyOnePageWithName(FollowListScreen);
}

// Leaves the pop-up for one's own follow list, so the id handed over is the session user's and not
// m_showUserId. The pending hide is cancelled first because the pop-up is hidden right here.
void ZizidoZiduraUserProfileViewController::myFollowAction()
{
    m_popup->cancelPendingHide();
    m_popup->hideFollowViewAction();
    zizidozidura::put(zizidozidura::MyFollowListTitle, QStringLiteral("我关注的人"));
    zizidozidura::put(zizidozidura::MyFollowListIsAtMy, false);
    zizidozidura::put(zizidozidura::PlazaUserId, Session::current().userId());
    pageToNotOnlyOnePageWithName(FollowListScreen);
}

// ---- the table ----------------------------------------------------------------------------------

ui::TableViewCell *ZizidoZiduraUserProfileViewController::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                               const ui::IndexPath &indexPath)
{
    ui::TableViewCell *cell = tableView->dequeueReusableCell(CellIdentifier);
    // The two labels are built once per cell and found again by their tags, 1 for the icon and 2
    // for the title. A reused cell only gets new content below.
    if (!cell) {
        cell = new ui::TableViewCell(CellIdentifier);
        cell->setAccessoryType(ui::TableViewCell::AccessoryType::DisclosureIndicator);
        auto *icon = new QLabel(cell->contentView());
        ui::setTag(icon, 1);
        icon->setGeometry(15, 10, 24, 24);
        icon->setScaledContents(true);
        auto *text = new QLabel(cell->contentView());
        ui::setTag(text, 2);
        text->setGeometry(52, 0, 200, kRowHeight);
        text->setFont(ui::systemFont(16));
        ui::setTextColor(text, communitycolors::rowText);
    }
    // An index outside the rows still returns a cell, never null, and skips the lookup that would
    // run past the list.
    if (indexPath.row < 0 || indexPath.row >= m_firstArray.size())
        return cell;
    const QVariantMap &row = m_firstArray.at(indexPath.row);
    // The unchecked cast relies on tag 1 and tag 2 belonging to the QLabels created above.
    static_cast<QLabel *>(ui::viewWithTag(cell->contentView(), 1))
        ->setPixmap(QPixmap::fromImage(CommonUtil::bundleImage(row.value(ZizidoZiduraMyTabViewController::IconKey).toString())));
    static_cast<QLabel *>(ui::viewWithTag(cell->contentView(), 2))
        ->setText(row.value(ZizidoZiduraMyTabViewController::TitleKey).toString());
    return cell;
}

void ZizidoZiduraUserProfileViewController::didSelectRowAtIndexPath(ui::TableView *tableView,
                                                                    const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // The row is deselected before this test, so a tap that leads nowhere does not leave it
    // highlighted.
    if (indexPath.row < 0 || indexPath.row >= m_firstArray.size() || m_showUserId.isEmpty())
        return;
    zizidozidura::put(zizidozidura::PlazaUserId, m_showUserId);
    // Only the follow list needs a title and a direction; the posts and favourites rows hand over
    // just the user id.
    if (indexPath.row == 0) {
        zizidozidura::put(zizidozidura::MyFollowListTitle, QStringLiteral("关注"));
        zizidozidura::put(zizidozidura::MyFollowListIsAtMy, false);
    }
    pageToNotOnlyOnePageWithName(m_firstArray.at(indexPath.row).value(ZizidoZiduraMyTabViewController::ScreenKey).toString());
}

// ---- the avatar's zoom ---------------------------------------------------------------------------

QImage ZizidoZiduraUserProfileViewController::picScalingFocusOnTouchPic(PicScalingFocus *focus, QWidget *)
{
    // No swipe-back while the picture is zoomed: the swipe would pan the picture and close the page.
    setCanDragBack(false);
    // The small picture already on the page is returned as the starting image, and the large one's
    // address is set only if the user has one.
    if (!m_userItem.maxHeadUrl.isEmpty())
        focus->setPicPath(plazacells::safeImageUrl(m_userItem.maxHeadUrl));
    return m_ivHeader->imageView()->image();
}

void ZizidoZiduraUserProfileViewController::picScalingFocusDownloadFile(PicScalingFocus *focus, const QVariant &)
{
    // Without a large picture nothing is loaded, and the zoom keeps the image returned by
    // picScalingFocusOnTouchPic.
    if (!m_userItem.maxHeadUrl.isEmpty())
        focus->loadImageWithURL(plazacells::safeImageUrl(m_userItem.maxHeadUrl));
}

// Counterpart of picScalingFocusOnTouchPic: gives back the swipe that was switched off when the
// zoom began.
void ZizidoZiduraUserProfileViewController::focusManagerUninstall() { setCanDragBack(true); }
