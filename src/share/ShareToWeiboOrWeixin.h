#pragma once

#include "toolkit/WeiboFriendCheck.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QMXBaseViewController;
class WeiboFriend;

namespace platform {
class SocialApp;
}

// The one road by which screens share outward (WeChat web-page messages, the picture step and the
// share composer for WeChat and Sina Weibo) and inward (an item or pictures with a text into the
// post composers of the community board and the friends' feed), and the logo of a component,
// which becomes a WeChat message's thumbnail.
//
// Most of it is class operations. An instance is made only for the Weibo road: it owns a
// WeiboFriend that makes sure the user has a usable Weibo login and reports to the caller's
// delegate, which then calls sinaLoginFinishToEditPage().
//
//     m_share = std::make_unique<ShareToWeiboOrWeixin>(this);  // this: a WeiboFriendDelegate
//     m_share->setDetailText(text);
//     m_share->sinaLoginPressed();
//     ...
//     void weiboFriendLoginFinish() override { m_share->sinaLoginFinishToEditPage(this, 19); }
class ShareToWeiboOrWeixin {
public:
    // The share dictionary's model and keys.
    static inline const QString SinaShareDict = QStringLiteral("SinaShareDict");
    static inline const QString ZizidoZidura = QStringLiteral("ZizidoZidura");
    static inline const QString ZizidoZiduraShareParam = QStringLiteral("ZizidoZiduraShareParam");
    static inline const QString EditImageScreen = QStringLiteral("WBEditImageViewController");
    static inline const QString ComposerScreen = QStringLiteral("WBShareIndexViewController");
    // WeChat refuses larger thumbnails.
    static constexpr int ThumbnailLimit = 32 * 1024;

    explicit ShareToWeiboOrWeixin(WeiboFriendDelegate *delegate);
    ~ShareToWeiboOrWeixin();

    void sinaLoginPressed();
    // The Weibo road, once the login is there: the screenshot, the text, the link and the share
    // type into the share dictionary, then the picture step.
    void sinaLoginFinishToEditPage(QMXBaseViewController *from, int btnType);

    QString detailText() const { return m_detailText; }
    void setDetailText(const QString &text) { m_detailText = text; }
    QString shareUrl() const { return m_shareUrl; }
    void setShareUrl(const QString &url) { m_shareUrl = url; }
    WeiboFriend *weiboFriend() const { return m_weiboFriend.get(); }

    // WeChat is registered (once per app) and can take a share; otherwise the alert "分享微信失败"
    // says why and the answer is false.
    static bool checkWXCanShare();
    // Sends a web-page message to a chat (session) or the timeline; nothing waits for the answer,
    // which comes as the notification "WeixinResp". False when WeChat did not take it (then no
    // answer comes).
    static bool sendNewsContentWithTitle(const QString &title, const QString &description, const QString &imageName,
                                         const QString &webpageUrl, bool isSession);
    // The thumbnail of a message: "Icon" for an empty name; a link's cached download; else the
    // bundle picture, or the file of that (reduced) name in the program folder. Scaled down until
    // its JPEG fits ThumbnailLimit; null when nothing is found.
    static QImage thumbnailForName(const QString &imageName);
    static QImage fitThumbnail(const QImage &image);
    // The component's logo by its entry screen; the program's icon by the screen scale for "".
    static QString getAppLogoWithAppMainViewControllerName(const QString &name);
    static QString defaultLogoForScale(double scale);

    // The three WeChat roads: the picture step with a screenshot, the composer with one, the
    // composer without.
    static void weiXinFinishToEditPageWithViewController(QMXBaseViewController *from, bool isShareToSession,
                                                         const QString &weiXinTitle, const QString &appName,
                                                         const QString &descText);
    static void weiXinFinishShareImageWithViewController(QMXBaseViewController *from, bool isShareToSession,
                                                         const QString &weiXinTitle, const QString &appName,
                                                         const QString &descText);
    static void weiXinFinishToShareWithController(QMXBaseViewController *from, bool isShareToSession,
                                                  const QString &weiXinTitle, const QString &appName,
                                                  const QString &descText);

    // An item into the community board's share-as-post composer (toStockBar) or the friends' feed.
    struct Item {
        QString type;    // the kind ("paper", ...)
        QString title;
        QString content;
        QString icon;
        QString cls;     // the Android activity
        QString pkg;     // the Android package
        QString pview;   // the screen that opens the item here
        QString param;   // the item's parameters as JSON text
    };
    static void stockBarOrFirendGroundSharePaperWithController(QMXBaseViewController *from, const Item &item,
                                                               bool isShowBackAlertView, bool isShareToStockBar);
    // Pictures and a text into the post composer of the board (toStockBar) or of the feed.
    static void stockBarOrFirendGroundShareTextAndImageWithController(QMXBaseViewController *from,
                                                                      const QList<QImage> &images,
                                                                      const QString &text, bool isShowBackAlertView,
                                                                      bool isShareToStockBar);

private:
    static platform::SocialApp &weChat();
    static void ensureRegistered();
    struct WeChatShare {
        bool isShareToSession;
        QString weiXinTitle;
        QString appName;
        QString descText;
    };
    // Without a picture, with the screen's picture, or with it as a screenshot for the picture step.
    enum class Picture { None, Image, ScreenShot };
    // What the three WeChat roads write, then the screen they open.
    static void weChatRoad(QMXBaseViewController *from, const WeChatShare &share, Picture picture,
                           const QString &target);

    std::unique_ptr<WeiboFriend> m_weiboFriend;
    QString m_detailText;
    QString m_shareUrl;
};
