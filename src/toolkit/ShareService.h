#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <memory>

class QMXBaseViewController;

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
};
