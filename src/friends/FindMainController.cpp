/*
 * Lays out a column of invitation entries and routes their taps, either to another screen by name
 * or to the sharing service. The WeChat texts are built from one another: the web address ends the
 * description, and the Weibo text is the description plus two spaces. A WeChat result comes back
 * later as a notification and not as a return value, so the hub observes from viewDidLoad until
 * its destructor. Weibo goes through a helper created at the first tap, whose delegate calls drive
 * the progress display and finally open the share screen.
 */
#include "friends/FindMainController.h"

#include "core/QMXCache.h"
#include "friends/CappedPictureView.h"
#include "friends/FriendsPalette.h"
#include "friends/FriendsTitleBar.h"
#include "net/NetWorkManage.h"
#include "platform/AlertView.h"
#include "platform/Fonts.h"
#include "platform/NotificationCenter.h"
#include "platform/ScrollView.h"
#include "platform/UserDefaults.h"
#include "toolkit/ShareService.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

// The name becomes the button's object name, by which entry() finds it again, so it must match the
// names used in viewDidLoad's connects. The title is UTF-8 text, and sharing marks an entry that
// needs ShareService.
struct Entry {
    const char *name;
    const char *title;
    bool sharing;
};

// Our titles of the six entries, top to bottom.
const Entry kEntries[] = {
    {"findFriendBtn", "查找用户", false},           {"mayFriendBtn", "可能认识的人", false},
    {"messageInviteBtn", "短信邀请好友", false},    {"wechatInviteBtn", "邀请微信好友", true},
    {"friendCircleInviteBtn", "分享到微信朋友圈", true}, {"weiboInviteBtn", "邀请新浪微博好友", true},
};

} // namespace

FindMainController::FindMainController() = default;

FindMainController::~FindMainController()
{
    // The registered handler captures this, so it must be gone before the hub is.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

namespace {
// A function-local static is built at its first use, so the path can be set or read without
// depending on the order in which global objects are initialised. The one string serves the whole
// process.
QString &defaultPagePath()
{
    static QString path;
    return path;
}
} // namespace

void FindMainController::setDefaultWebPagePath(const QString &path)
{
    defaultPagePath() = path;
}

// A non-empty setting replaces the whole address, base included. With no setting, a base of "B/"
// and a default path of "p" give "B/p"; with no default path the result is "B/" alone. No slash is
// inserted, so the two parts must fit together as they are.
QString FindMainController::webPageUrl()
{
    const QString set = platform::UserDefaults::standard().value(WebPageKey).toString();
    return set.isEmpty() ? NetWorkManage::getApiBaseUrl() + defaultPagePath() : set;
}

QString FindMainController::weChatTitle()
{
    return QStringLiteral("一起来玩\"溪石港\"");
}

QString FindMainController::weChatDescription()
{
    return QStringLiteral("炒股的兄弟姐妹们，我现在用的这个“溪石港”手机炒股软件挺不错，你可以随时看到我在关注什么股票，"
                          "又能玩股票游戏提高水平，全免费，赶紧去下一个吧~ 别忘了加我好友！自己看app介绍：")
           + webPageUrl();
}

QString FindMainController::weiboText()
{
    return weChatDescription() + QStringLiteral("  ");
}

QString FindMainController::weChatResultText(int code)
{
    // An empty result is the sign for shareToWeixinFinish to show no alert, so a new code needs
    // its own case here before the user sees anything.
    switch (code) {
    case 0:
        return QStringLiteral("微信分享成功...");
    case -1:
    case -3:
        return QStringLiteral("微信分享失败...");
    case -4:
        return QStringLiteral("微信拒绝验证...");
    default:
        return {};
    }
}

void FindMainController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(true);
    const FriendsTitleBar bar = FriendsTitleBar::dress(this, QStringLiteral("找朋友"), friends::colors::profileBackground);
    connect(bar.back, &QPushButton::clicked, this, [this] { goBack(); });
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QStringLiteral("WeixinResp"), [this](const platform::Notification &n) { shareToWeixinFinish(n.userInfo); });

    // The entries scroll as the phone scrolls, under a finger or the mouse, with the thin
    // indicators a phone shows while the content moves, never a desktop's scroll bars.
    const int top = ui::metrics::titleBarHeight;
    m_scrollView = new ui::ScrollView(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setGeometry(0, top, ui::metrics::screenWidth, phoneRectScreen().height() - top);
    m_scrollView->setContentSize(QSizeF(ui::metrics::screenWidth, ContentHeight));
    QWidget *content = m_scrollView->contentView();
    // Looked up once while the entries are built: a service installed later does not reveal them
    // on a hub that is already loaded.
    const bool sharing = ShareService::shared() != nullptr;
    // The next entry's top edge. With sharing the six buttons lie at 15, 75, 135, 195, 255 and
    // 315, the last ending at 365 within the content height of 425; without it the first three
    // keep their places.
    int y = 15;
    for (const Entry &e : kEntries) {
        auto *button = new QPushButton(content);
        button->setObjectName(QString::fromLatin1(e.name));
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
        button->setGeometry(0, y, ui::metrics::screenWidth, 50);
        auto *background = new CappedPictureView(QStringLiteral("qmxpublic_bg_white_bar"), 160, 25, button);
        background->setGeometry(0, 0, ui::metrics::screenWidth, 50);
        // The picture and the title cover the button, so both let mouse events through; otherwise
        // they would lie between the tap and the button.
        background->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *title = new QLabel(QString::fromUtf8(e.title), button);
        title->setFont(ui::systemFont(16));
        ui::setTextColor(title, friends::colors::profileText);
        title->setGeometry(20, 0, 260, 50);
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Without a sharing service there is nothing to send with: the entry is not offered.
        button->setVisible(!e.sharing || sharing);
        // isVisibleTo asks whether the button would show if the content did. isVisible would
        // answer false as long as the content itself is not on screen, and the entries would pile
        // up at the same y.
        if (button->isVisibleTo(content))
            y += 60;
    }
    connect(entry("findFriendBtn"), &QPushButton::clicked, this, [this] { findFriend(); });
    connect(entry("mayFriendBtn"), &QPushButton::clicked, this, [this] { maybeFriend(); });
    connect(entry("messageInviteBtn"), &QPushButton::clicked, this, [this] { sendMessage(); });
    connect(entry("wechatInviteBtn"), &QPushButton::clicked, this, [this] { sendWeiXin(); });
    connect(entry("friendCircleInviteBtn"), &QPushButton::clicked, this, [this] { sharePengyouquan(); });
    connect(entry("weiboInviteBtn"), &QPushButton::clicked, this, [this] { sendWeiBo(); });
}

// Null before viewDidLoad has made the scroll view, and for a name that no button carries.
QPushButton *FindMainController::entry(const QString &name) const
{
    return m_scrollView ? m_scrollView->findChild<QPushButton *>(name) : nullptr;
}

void FindMainController::findFriend()
{
    pageToViewControllerForName(QStringLiteral("FindFriend"));
}

void FindMainController::maybeFriend()
{
    pageToOrBackWithName(QStringLiteral("FindKnowViewController"));
}

void FindMainController::sendMessage()
{
    pageToViewControllerForName(QStringLiteral("InviteIndexViewController"));
}

// Shared by both WeChat entries: true comes from the friends invitation, false from the moments
// one. It ends silently when there is no service or the service says that WeChat cannot share.
void FindMainController::sendWeChatInvitation(bool session)
{
    ShareService *share = ShareService::shared();
    if (!share || !share->checkWXCanShare())
        return;
    const QScreen *screen = QGuiApplication::primaryScreen();
    // A pixel ratio of 2 picks the @2x icon, while 1, 1.5 or no screen at all picks the plain one.
    const QString icon = screen && screen->devicePixelRatio() > 1.5 ? QStringLiteral("Icon@2x") : QStringLiteral("Icon");
    share->sendWebPage(weChatTitle(), weChatDescription(), icon, webPageUrl(), session);
}

void FindMainController::sendWeiXin()
{
    sendWeChatInvitation(true);
}

void FindMainController::sharePengyouquan()
{
    sendWeChatInvitation(false);
}

void FindMainController::sendWeiBo()
{
    ShareService *share = ShareService::shared();
    // The helper is made once and kept for later taps, with the hub as its delegate. Without a
    // service none is made and the tap does nothing.
    if (!m_wbFriend && share)
        m_wbFriend = share->makeWeiboFriend(this);
    if (m_wbFriend)
        m_wbFriend->sinaLoginPressed();
}

void FindMainController::shareToWeixinFinish(const QVariantMap &userInfo)
{
    // The progress display ends for every reply, including those whose code has no text and so no
    // alert.
    dismissProgress();
    const QString text = weChatResultText(userInfo.value(QStringLiteral("data")).toInt());
    if (text.isEmpty())
        return;
    auto *alert = new ui::AlertView(QStringLiteral("发送结果"), text, QStringLiteral("OK"), {}, this);
    alert->setObjectName(QStringLiteral("weChatResultAlert"));
    alert->show();
}

void FindMainController::weiboFriendStartLoad(int)
{
    showProgressDefaultText();
}

void FindMainController::weiboFriendStopLoad(int)
{
    dismissProgress();
}

void FindMainController::weiboFriendLoginFinish()
{
    // Both values must be in the cache before the share screen opens, as they are how the text and
    // the find-friend mark are handed over.
    putValueToParamDictionary(SinaShareDict, weiboText(), QStringLiteral("DescText"));
    putValueToParamDictionary(SinaShareDict, QStringLiteral("1"), QStringLiteral("isFindFriend"));
    pageToViewControllerForName(QStringLiteral("WBShareIndexViewController"));
}
