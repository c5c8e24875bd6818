/*
 * Puts the sharing classes behind the ShareService interface, so that callers of the toolkit need
 * not include them. SharingService keeps no state of its own: its methods forward to static
 * helpers or to objects tied to a screen or a button. Weibo sharing for a plain screen goes
 * through WeiboShareRoad, which starts the check and opens the picture step when the check reports
 * back.
 */
#include "share/ShareServices.h"

#include "core/QMXBaseViewController.h"
#include "platform/Services.h"
#include "platform/SocialApps.h"
#include "share/ScreenshotToChat.h"
#include "share/ShareToWeiboOrWeixin.h"
#include "share/WBShareButtonWeiboFlow.h"
#include "share/WeiboFriend.h"
#include "toolkit/ShareService.h"
#include "toolkit/WBShareButton.h"

namespace {

// The helper's Weibo road for a screen without a share key: the Weibo check with the screen's
// progress display, then the picture step. One per screen, a child of it.
class WeiboShareRoad : public QObject, public WeiboFriendDelegate {
public:
    static WeiboShareRoad *of(QMXBaseViewController *from)
    {
        if (auto *road = from->findChild<WeiboShareRoad *>(QString(), Qt::FindDirectChildrenOnly))
            return road;
        return new WeiboShareRoad(from);
    }
    explicit WeiboShareRoad(QMXBaseViewController *from) : QObject(from), m_from(from), m_share(this) {}

    void start(const QString &text)
    {
        // The text is stored before the login starts, because weiboFriendLoginFinish later passes
        // on only the screen and has no text to give.
        m_share.setDetailText(text);
        m_share.sinaLoginPressed();
    }
    void weiboFriendStartLoad(int) override { m_from->showProgressDefaultText(); }
    void weiboFriendStopLoad(int) override { m_from->dismissProgress(); }
    void weiboFriendError(int) override { m_from->dismissProgress(); }
    void weiboFriendLoginFinish() override
    {
        // The progress display is taken down here too, before the picture step opens, so this does
        // not depend on a stop call having come first.
        m_from->dismissProgress();
        m_share.sinaLoginFinishToEditPage(m_from, 0);
    }

private:
    // A plain pointer is enough, as the screen is the road's QObject parent and deletes it. It is
    // declared before m_share, so it is already set when m_share is built with this road as its
    // argument.
    QMXBaseViewController *m_from;
    ShareToWeiboOrWeixin m_share;
};

class SharingService : public ShareService {
public:
    bool canShareToWeChat() const override
    {
        // Both answers are needed: an installed WeChat that does not support the API gives false.
        const platform::SocialApp &app = platform::Services::weChat();
        return app.isInstalled() && app.isApiSupported();
    }

    bool checkWXCanShare() override { return ShareToWeiboOrWeixin::checkWXCanShare(); }

    void shareTextAndImage(QMXBaseViewController *from, const QList<QImage> &images, const QString &text,
                           bool showBackAlert, bool toStockBar) override
    {
        ShareToWeiboOrWeixin::stockBarOrFirendGroundShareTextAndImageWithController(from, images, text, showBackAlert,
                                                                                    toStockBar);
    }

    void shareScreenshotToChat(QMXBaseViewController *from, const QImage &screenshot) override
    {
        // A null screen gives no chat object and nothing happens. The result of start is dropped,
        // so the caller is not told when no picker takes pictures; only the log shows it.
        if (ScreenshotToChat *chat = ScreenshotToChat::of(from))
            chat->start(screenshot);
    }

    void shareToWeChat(QMXBaseViewController *from, const QString &title, const QString &text, const QImage &,
                       bool session) override
    {
        // The picture is not passed on, and the app name is left empty. This is weChatShare fixed
        // to the edit page route.
        weChatShare(from, session, title, QString(), text, WeChatRoute::EditPage);
    }

    // A screen without a share key (the key has its own flow, shareButtonWeibo).
    void shareToWeibo(QMXBaseViewController *from, const QString &text, const QImage &) override
    {
        // The image argument is unused here as well; only the text travels on.
        if (from)
            WeiboShareRoad::of(from)->start(text);
    }

    void weChatShare(QMXBaseViewController *from, bool session, const QString &title, const QString &appName,
                     const QString &descText, WeChatRoute route) override
    {
        // EditPage opens the edit step first; any other route goes to the direct share with the
        // same arguments.
        if (route == WeChatRoute::EditPage)
            ShareToWeiboOrWeixin::weiXinFinishToEditPageWithViewController(from, session, title, appName, descText);
        else
            ShareToWeiboOrWeixin::weiXinFinishToShareWithController(from, session, title, appName, descText);
    }

    void shareButtonWeibo(WBShareButton *button, QMXBaseViewController *) override
    {
        // The flow is looked up from the button alone, and a button without one is ignored.
        if (WBShareButtonWeiboFlow *flow = WBShareButtonWeiboFlow::of(button))
            flow->sinaLoginPressed();
    }

    void sendWebPage(const QString &title, const QString &description, const QString &imageName, const QString &url,
                     bool session) override
    {
        // The helper reports whether WeChat took the message, but this interface returns nothing,
        // so a caller that needs the answer should use ShareSendChain::sendWeChat.
        ShareToWeiboOrWeixin::sendNewsContentWithTitle(title, description, imageName, url, session);
    }

    std::unique_ptr<WeiboFriendCheck> makeWeiboFriend(WeiboFriendDelegate *delegate) override
    {
        // The caller owns the check and must keep it alive while waiting for the delegate calls.
        return std::make_unique<WeiboFriend>(delegate);
    }
};

} // namespace

void share::installServices() { ShareService::setShared(std::make_unique<SharingService>()); }
