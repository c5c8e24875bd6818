// Sharing the issue from its room: the share menu of the title bar, the share data fetched once per
// room, and the five targets (the community board, the friends' feed, a WeChat chat, WeChat moments
// and Sina Weibo) with their answers.
#include "talk/StockTalkPlayVC.h"

#include "core/QMXAppDelegate.h"
#include "platform/NotificationCenter.h"
#include "share/ShareToWeiboOrWeixin.h"
#include "talk/StockTalkJsonParser.h"
#include "talk/StockTalkRoomRequests.h"
#include "toolkit/QMXDropdownMenu.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// These values are not the menu's row numbers: menuClicked() translates, so row 0 becomes
// CommunityBoard (4) and row 2 becomes WeChatFriend (0). Reordering the menu must not change this
// enum.
enum RoomShareTarget { WeChatFriend = 0, WeChatMoments = 1, SinaWeibo = 2, FriendsFeed = 3, CommunityBoard = 4 };

} // namespace

void StockTalkPlayVC::imgBtnPressed(QWidget *sender)
{
    if (!m_menu) {
        m_menu = std::make_unique<QMXDropdownMenu>(ui::TableView::Style::Plain);
        // Pictures and titles are parallel lists, and a row's position is the id that
        // menuClicked() switches on. Moving a row means moving its picture, its title and its case
        // together.
        m_menu->setImgTableData({QStringLiteral("menu_left_icon_zizidozidura"), QStringLiteral("menu_left_icon_friendGround"),
                                 QStringLiteral("menu_left_icon_weixin"), QStringLiteral("menu_left_icon_pengyouquan"),
                                 QStringLiteral("menu_left_icon_sina")});
        m_menu->setTableData({QStringLiteral("分享到股友吧"), QStringLiteral("分享到好友圈"), QStringLiteral("转发给微信好友"),
                              QStringLiteral("转发到微信朋友圈"), QStringLiteral("转发到新浪微博")});
        m_menu->setDelegate(this);
        m_menu->setMenuBlackgroud(QMXDropdownMenu::BackgroundBlack);
    }
    m_menu->presentPopoverFromView(sender);
}

// Turns the chosen row into m_shareType, which outlives this call because the share data or the
// Weibo login may answer later.
void StockTalkPlayVC::menuClicked(QObject *, qint64 menuId)
{
    stopPlayAndStopPlayState();
    switch (menuId) {
    case 0:
        m_shareType = CommunityBoard;
        break;
    case 1:
        m_shareType = FriendsFeed;
        break;
    case 2:
    case 3:
        m_shareType = menuId == 2 ? WeChatFriend : WeChatMoments;
        // The check comes before shareOrFetch(), so when WeChat can't take the share no request is
        // sent for it.
        if (!ShareToWeiboOrWeixin::checkWXCanShare())
            return;
        break;
    case 4:
        m_shareType = SinaWeibo;
        showProgressDefaultText();
        if (!m_shareToWeibo)
            m_shareToWeibo = std::make_unique<ShareToWeiboOrWeixin>(this);
        // Weibo needs its login first, so this case returns without sharing.
        // weiboFriendLoginFinish() picks the share up again and still finds SinaWeibo in
        // m_shareType.
        m_shareToWeibo->sinaLoginPressed();
        return;
    default:
        return;
    }
    shareOrFetch();
}

void StockTalkPlayVC::shareOrFetch()
{
    // A filled m_shareText is the sign that the room's data has arrived. A reply with empty
    // content therefore leads to a new fetch at the next choice.
    if (!m_shareText.isEmpty())
        shareToWeiboOrWeixin();
    else
        getShareText(m_issueItem.issueId);
}

void StockTalkPlayVC::getShareText(const QString &issueId)
{
    showProgressDefaultText();
    // A request that can't be sent returns false and takes the same way out as one that fails
    // later.
    if (!StockTalkRoomRequests::shared().send(
            this, StockTalkRoomRequests::GetShare, {issueId}, [this](const QVariant &reply) { shareDataReply(reply); },
            [this] { httpBaseFalid(); }))
        httpBaseFalid();
}

void StockTalkPlayVC::shareDataReply(const QVariant &reply)
{
    QMXBaseParserJson parser(reply);
    // A refused reply leaves the stored share fields as they were, so an empty m_shareText stays
    // empty and the next choice asks again.
    if (!parser.boolParser(QStringLiteral("success"))) {
        dismissProgress();
        showToastCenter(ShareFailedText);
        return;
    }
    m_shareText = parser.stringParser(QStringLiteral("content"));
    m_shareUrl = parser.stringParser(QStringLiteral("url"));
    m_shareAt = parser.stringParser(QStringLiteral("at"));
    m_hostName = parser.stringParser(QStringLiteral("hostName"));
    m_shareImage = ShareToWeiboOrWeixin::getAppLogoWithAppMainViewControllerName(QStringLiteral("StockTalkIndexVC"));
    shareToWeiboOrWeixin();
}

// Reads m_shareType at the moment of sharing, not at the moment of the request. If another row is
// chosen while the data is on its way, the answer serves the newer choice.
void StockTalkPlayVC::shareToWeiboOrWeixin()
{
    dismissProgress();
    switch (m_shareType) {
    case WeChatFriend:
        ShareToWeiboOrWeixin::sendNewsContentWithTitle(WeChatFriendTitle, m_shareText, m_shareImage, m_shareUrl, true);
        break;
    // Moments gets a title built from the host and the issue, where a single chat gets a fixed
    // one. The last argument tells the two WeChat targets apart: true for the chat, false for
    // moments.
    case WeChatMoments:
        ShareToWeiboOrWeixin::sendNewsContentWithTitle(WeChatMomentsFormat.arg(m_hostName, m_issueItem.issueTitle),
                                                       m_shareText, m_shareImage, m_shareUrl, false);
        break;
    case SinaWeibo:
        // Set by weiboFriendFinish() once a post is through; while it is set, another Weibo share
        // ends here with a toast.
        if (m_isSendWeibo) {
            showToastCenter(WeiboRepeatText);
            return;
        }
        if (!m_shareToWeibo)
            m_shareToWeibo = std::make_unique<ShareToWeiboOrWeixin>(this);
        // Text and link go into the helper before its edit page is opened.
        m_shareToWeibo->setDetailText(m_shareText);
        m_shareToWeibo->setShareUrl(m_shareUrl);
        m_shareToWeibo->sinaLoginFinishToEditPage(this, WeiboButtonType);
        break;
    case FriendsFeed:
    // Both targets send the same card and differ in the last argument alone. The card carries the
    // room as compact JSON: issue "123" becomes {"issueId":"123"}.
    case CommunityBoard: {
        ShareToWeiboOrWeixin::Item item;
        item.type = ShareCardType;
        item.title = m_issueItem.issueTitle;
        item.content = HostFormat.arg(m_hostName);
        item.icon = m_shareImage;
        item.cls = ShareCardCls;
        item.pkg = ShareCardPkg;
        item.pview = QStringLiteral("StockTalkPlayVC");
        item.param = QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("issueId"), m_issueItem.issueId}}).toJson(QJsonDocument::Compact));
        ShareToWeiboOrWeixin::stockBarOrFirendGroundSharePaperWithController(this, item, true,
                                                                             m_shareType == CommunityBoard);
        break;
    }
    default:
        break;
    }
}

void StockTalkPlayVC::shareToWeixinFinish(int code)
{
    dismissProgress();
    switch (code) {
    case 0:
        showToastCenter(QStringLiteral("微信分享成功..."));
        break;
    case -4:
        showToastCenter(QStringLiteral("微信拒绝验证..."));
        break;
    case -1:
    case -3:
        showToastCenter(QStringLiteral("微信分享失败..."));
        break;
    // Other codes, -2 for example, take the progress display away and say nothing.
    default:
        break;
    }
}

// ---- the Sina Weibo helper ------------------------------------------------------------------------

void StockTalkPlayVC::weiboFriendLoginFinish()
{
    // The login's progress display goes first; shareOrFetch() puts up a new one if the share data
    // still has to be fetched.
    dismissProgress();
    shareOrFetch();
}

void StockTalkPlayVC::weiboFriendError(int) { dismissProgress(); }

void StockTalkPlayVC::weiboFriendShowToast(const QString &text) { showToastCenter(text); }

void StockTalkPlayVC::weiboFriendStartLoad(int) { showProgressDefaultText(); }

void StockTalkPlayVC::weiboFriendStopLoad(int code)
{
    if (code == 6 || code == 100)
        dismissProgress();
}

void StockTalkPlayVC::weiboFriendFinish(int code)
{
    // Code 10 alone marks the issue as posted; other codes leave both the flag and the progress
    // display as they are.
    if (code == 10) {
        m_isSendWeibo = true;
        dismissProgress();
    }
}
