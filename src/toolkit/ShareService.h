#pragma once

#include "toolkit/WeiboFriendCheck.h"

#include <QImage>
#include <QList>
#include <QString>

#include <memory>

class QMXBaseViewController;
class WBShareButton;

// How the screens of the lower libraries reach sharing, which lives in a library above them: the
// sharing library installs its implementation at start-up. Until one is installed the share rows
// of the menus are hidden, so nothing offers what cannot be done.
//
//     if (ShareService *share = ShareService::shared())
//         share->shareTextAndImage(this, {screenshot}, text, true, true);
class ShareService {
public:
    virtual ~ShareService() = default;

    // The installed service, null while none is.
    static ShareService *shared();
    // Installs a service (null removes it); answers the one it replaces, so a test can put it back.
    static std::unique_ptr<ShareService> setShared(std::unique_ptr<ShareService> service);

    // Whether WeChat is there and can take a share.
    virtual bool canShareToWeChat() const = 0;
    // Opens the post composer of the community board (toStockBar) or of the friends' feed, filled
    // with the pictures and the text; `showBackAlert` asks before the composer is left unsent.
    virtual void shareTextAndImage(QMXBaseViewController *from, const QList<QImage> &images, const QString &text,
                                   bool showBackAlert, bool toStockBar) = 0;
    // Hands a picture of the screen to the picture editor, then to a private chat.
    virtual void shareScreenshotToChat(QMXBaseViewController *from, const QImage &screenshot) = 0;
    // Sends a card to a WeChat chat (session) or to WeChat moments.
    virtual void shareToWeChat(QMXBaseViewController *from, const QString &title, const QString &text,
                               const QImage &image, bool session) = 0;
    // Signs in to Sina Weibo when needed and opens its composer with the text and the picture.
    virtual void shareToWeibo(QMXBaseViewController *from, const QString &text, const QImage &image) = 0;

    // What the share key and the screens below sharing ask besides; each has a plain default, so
    // a service that only posts and shares still serves.

    // Whether WeChat can take a share; when it cannot, the service tells the user why.
    virtual bool checkWXCanShare() { return canShareToWeChat(); }
    // The two WeChat roads of the share key: the picture step with a screenshot of `from`
    // (EditPage), or the composer without a picture (Composer). `appMainViewControllerName` names
    // the component whose logo becomes the message's thumbnail ("" for the program's icon).
    enum class WeChatRoute { EditPage, Composer };
    virtual void weChatShare(QMXBaseViewController *from, bool session, const QString &title,
                             const QString &appMainViewControllerName, const QString &descText, WeChatRoute route);
    // The share key's Sina Weibo row: the account check, login and binding, then the share of the
    // key's type. `host` is the screen holding the key (null when there is none).
    virtual void shareButtonWeibo(WBShareButton *button, QMXBaseViewController *host);
    // A WeChat web-page message (scene chat or timeline); `imageName` names its thumbnail.
    virtual void sendWebPage(const QString &title, const QString &description, const QString &imageName,
                             const QString &url, bool session)
    {
        Q_UNUSED(title) Q_UNUSED(description) Q_UNUSED(imageName) Q_UNUSED(url) Q_UNUSED(session)
    }
    // A Sina Weibo friend helper reporting to `delegate` (which must outlive it); null without one.
    virtual std::unique_ptr<WeiboFriendCheck> makeWeiboFriend(WeiboFriendDelegate *delegate)
    {
        Q_UNUSED(delegate)
        return nullptr;
    }
};
