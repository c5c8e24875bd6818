/*
 * Collects what a share needs into the parameter dictionaries of the calling screen and opens the
 * next screen, or hands a web-page message straight to WeChat. The Weibo road starts with the
 * login request passed to m_weiboFriend and goes on once sinaLoginFinishToEditPage is called. The
 * three WeChat roads differ only in the picture and the target they give weChatRoad. Values are
 * put before the next screen opens, because that screen reads them from the dictionary. The two
 * roads into the community board and the friends' feed work the same way with dictionaries of
 * their own.
 */
#include "share/ShareToWeiboOrWeixin.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXCacheManager.h"
#include "core/UIImageSize.h"
#include "home/AppInfoSQL.h"
#include "net/OpenApiSettings.h"
#include "platform/AlertView.h"
#include "platform/Analytics.h"
#include "platform/Bundle.h"
#include "platform/Services.h"
#include "platform/SocialApps.h"
#include "share/WeiboFriend.h"
#include "toolkit/ToolkitResources.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

namespace {

// Encodes in memory at quality 90; fitThumbnail measures a picture by the size of this result. A
// null image cannot be saved and gives empty bytes.
QByteArray jpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

} // namespace

ShareToWeiboOrWeixin::ShareToWeiboOrWeixin(WeiboFriendDelegate *delegate)
    : m_weiboFriend(std::make_unique<WeiboFriend>(delegate))
{
}

// Defined here because the header only forward-declares WeiboFriend, and unique_ptr needs the
// complete type to delete it.
ShareToWeiboOrWeixin::~ShareToWeiboOrWeixin() = default;

void ShareToWeiboOrWeixin::sinaLoginPressed() { m_weiboFriend->sinaLoginPressed(); }

// Expects the login to be done already. The detail text is written even when empty and stays set
// for the next share, unlike the link.
void ShareToWeiboOrWeixin::sinaLoginFinishToEditPage(QMXBaseViewController *from, int btnType)
{
    if (!from)
        return;
    from->putValueToParamDictionary(SinaShareDict, UIImageSize::screenShotByView(from), QStringLiteral("ScreenImage"));
    from->putValueToParamDictionary(SinaShareDict, true, QStringLiteral("isScreenShot"));
    from->putValueToParamDictionary(SinaShareDict, m_detailText, QStringLiteral("DescText"));
    if (!m_shareUrl.isEmpty()) {
        from->putValueToParamDictionary(SinaShareDict, m_shareUrl, QStringLiteral("ShareUrl"));
        m_shareUrl.clear(); // a ready-made link goes with one share only
    }
    from->putValueToParamDictionary(SinaShareDict, btnType, QStringLiteral("btnType"));
    from->pageToOrBackWithName(EditImageScreen);
}

platform::SocialApp &ShareToWeiboOrWeixin::weChat() { return platform::Services::weChat(); }

// Asks the app object itself instead of keeping a flag here, so both callers can run this before
// every use at no cost but the check.
void ShareToWeiboOrWeixin::ensureRegistered()
{
    // Once for the app: a replaced app (another test double, the demo's) is registered anew.
    platform::SocialApp &app = weChat();
    if (!app.isRegistered())
        app.registerApp(OpenApiSettings::current().wechatAppId);
}

bool ShareToWeiboOrWeixin::checkWXCanShare()
{
    ensureRegistered();
    const platform::SocialApp &app = weChat();
    if (app.isInstalled() && app.isApiSupported())
        return true;
    // Reached when WeChat is missing or too old. The installed check is asked again to pick the
    // message, so a missing app is never reported as an outdated one.
    auto *alert = new ui::AlertView(QStringLiteral("分享微信失败"),
                                    app.isInstalled() ? QStringLiteral("您微信版本太低,不支持分享,请安装更高版本的微信")
                                                      : QStringLiteral("您没有安装微信,请先安装微信"),
                                    QStringLiteral("OK"));
    alert->setObjectName(QStringLiteral("shareWeChatAlert"));
    alert->show();
    return false;
}

// Shrinks to three quarters per pass until the JPEG is below ThumbnailLimit; a size equal to the
// limit still shrinks. A 400x300 picture becomes 300x225, then 224x168, as 225x168 is the box and
// the aspect ratio is kept.
QImage ShareToWeiboOrWeixin::fitThumbnail(const QImage &image)
{
    if (image.isNull())
        return {};
    QImage fitted = image;
    // A side of 8 or less also ends the loop, so repeated scaling cannot reach an empty picture.
    while (jpeg(fitted).size() >= ThumbnailLimit && fitted.width() > 8 && fitted.height() > 8)
        fitted = fitted.scaled(fitted.width() * 3 / 4, fitted.height() * 3 / 4, Qt::KeepAspectRatio,
                               Qt::SmoothTransformation);
    return fitted;
}

QImage ShareToWeiboOrWeixin::thumbnailForName(const QString &imageName)
{
    initToolkitResources(); // the program's icon
    QImage image;
    if (imageName.isEmpty()) {
        image = platform::Bundle::image(QStringLiteral("Icon")).toImage();
    } else if (imageName.startsWith(QLatin1String("http://")) || imageName.startsWith(QLatin1String("https://"))) {
        // Data that does not decode gives a null image, which fitThumbnail passes on as null.
        image = QImage::fromData(QMXCacheManager::dataForURL(imageName));
    } else if (platform::Bundle::hasImage(imageName + QStringLiteral(".png"))) {
        image = platform::Bundle::image(imageName + QStringLiteral(".png")).toImage();
    } else {
        // A name from a component's record: only ever a file inside the program folder.
        const QString path = CommonUtil::TTPathForDocumentsResourceEtag(QMXCacheManager::safeFileName(imageName));
        // A file that cannot be opened leaves the image null, and the caller gets a null
        // thumbnail.
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            image = QImage::fromData(file.readAll());
    }
    return fitThumbnail(image);
}

// Does not look whether WeChat is installed or recent enough; checkWXCanShare does that and shows
// the alert.
bool ShareToWeiboOrWeixin::sendNewsContentWithTitle(const QString &title, const QString &description,
                                                    const QString &imageName, const QString &webpageUrl,
                                                    bool isSession)
{
    ensureRegistered();
    // Recorded before the send, so the event counts the user's choice even when WeChat does not
    // take the message.
    platform::Services::analytics().trackCustomKeyValueEvent(
        QStringLiteral("MoreOptionsButton"),
        {{QStringLiteral("ClickType"), isSession ? QStringLiteral("微信会话") : QStringLiteral("微信朋友圈")}});
    // The last argument is the scene: 0 for a chat, 1 for the timeline. The thumbnail is built
    // during this call, including any file read, and may be null.
    return weChat().sendWebPage(title, description, thumbnailForName(imageName), webpageUrl, isSession ? 0 : 1)
           == platform::SocialSendResult::Sent;
}

QString ShareToWeiboOrWeixin::defaultLogoForScale(double scale)
{
    // Scales 1 and 1.5 give "Icon", 2 and 3 give "Icon@2x". The 0 passed when there is no screen
    // falls to "Icon" as well.
    return scale > 1.5 ? QStringLiteral("Icon@2x") : QStringLiteral("Icon");
}

QString ShareToWeiboOrWeixin::getAppLogoWithAppMainViewControllerName(const QString &name)
{
    if (name.isEmpty()) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        return defaultLogoForScale(screen ? screen->devicePixelRatio() : 0);
    }
    const QString logo = AppInfoSQL::getAppLogoWithAppMainViewControllerName(name);
    // Turns an empty answer into a null string, because weChatRoad tests isNull() to decide
    // whether to write the logo key.
    return logo.isEmpty() ? QString() : logo;
}

// Null and empty differ here: a null logo or description leaves its key unwritten, while an empty
// description is written as an empty text. The title is written in either case.
void ShareToWeiboOrWeixin::weChatRoad(QMXBaseViewController *from, const WeChatShare &share, Picture picture,
                                      const QString &target)
{
    if (!from)
        return;
    const QString logo = getAppLogoWithAppMainViewControllerName(share.appName);
    from->putValueToParamDictionary(SinaShareDict, true, QStringLiteral("isShareToWeixin"));
    from->putValueToParamDictionary(SinaShareDict, share.isShareToSession, QStringLiteral("isShareToSession"));
    from->putValueToParamDictionary(SinaShareDict, share.weiXinTitle, QStringLiteral("WeiXinNewsTitle"));
    if (!logo.isNull())
        from->putValueToParamDictionary(SinaShareDict, logo, QStringLiteral("WeiXinNewsImasgeName"));
    if (!share.descText.isNull())
        from->putValueToParamDictionary(SinaShareDict, share.descText, QStringLiteral("DescText"));
    // Image and ScreenShot both take a picture of the screen; only ScreenShot also sets the
    // isScreenShot flag.
    if (picture != Picture::None)
        from->putValueToParamDictionary(SinaShareDict, UIImageSize::screenShotByView(from), QStringLiteral("ScreenImage"));
    if (picture == Picture::ScreenShot)
        from->putValueToParamDictionary(SinaShareDict, true, QStringLiteral("isScreenShot"));
    from->pageToViewControllerForName(target);
}

void ShareToWeiboOrWeixin::weiXinFinishToEditPageWithViewController(QMXBaseViewController *from, bool isShareToSession,
                                                                    const QString &weiXinTitle, const QString &appName,
                                                                    const QString &descText)
{
    // The braces fill WeChatShare by position. Its last three members are all strings, so a
    // changed order would still compile and put the texts under the wrong keys.
    weChatRoad(from, {isShareToSession, weiXinTitle, appName, descText}, Picture::ScreenShot, EditImageScreen);
}

void ShareToWeiboOrWeixin::weiXinFinishShareImageWithViewController(QMXBaseViewController *from, bool isShareToSession,
                                                                    const QString &weiXinTitle, const QString &appName,
                                                                    const QString &descText)
{
    weChatRoad(from, {isShareToSession, weiXinTitle, appName, descText}, Picture::Image, ComposerScreen);
}

void ShareToWeiboOrWeixin::weiXinFinishToShareWithController(QMXBaseViewController *from, bool isShareToSession,
                                                             const QString &weiXinTitle, const QString &appName,
                                                             const QString &descText)
{
    weChatRoad(from, {isShareToSession, weiXinTitle, appName, descText}, Picture::None, ComposerScreen);
}

void ShareToWeiboOrWeixin::stockBarOrFirendGroundSharePaperWithController(QMXBaseViewController *from,
                                                                          const Item &item, bool isShowBackAlertView,
                                                                          bool isShareToStockBar)
{
    if (!from)
        return;
    // Skips null fields only, so an empty but non-null field still reaches the dictionary.
    const auto put = [from](const QString &value, const char *key) {
        if (!value.isNull())
            from->putValueToParamDictionary(ZizidoZidura, value, QString::fromLatin1(key));
    };
    put(item.type, "ZizidoZiduraShareType");
    put(item.title, "ZizidoZiduraShareTitle");
    put(item.content, "ZizidoZiduraShareContent");
    put(item.icon, "ZizidoZiduraShareIcon");
    put(item.cls, "ZizidoZiduraShareCLS");
    put(item.pkg, "ZizidoZiduraSharePKG");
    put(item.pview, "ZizidoZiduraSharePView");
    put(item.param, "ZizidoZiduraShareParam");
    // The flag goes into the ZizidoZiduraShareParam dictionary, not the one that takes the item's
    // fields; the road for pictures and text uses the same place and key.
    from->putValueToParamDictionary(ZizidoZiduraShareParam, isShowBackAlertView,
                                    QStringLiteral("ZizidoZiduraShareShowBackAlertView"));
    from->pageToOrBackWithName(isShareToStockBar ? QStringLiteral("ZizidoZiduraShareViewController")
                                                 : QStringLiteral("NewFriendShareViewController"));
}

void ShareToWeiboOrWeixin::stockBarOrFirendGroundShareTextAndImageWithController(QMXBaseViewController *from,
                                                                                 const QList<QImage> &images,
                                                                                 const QString &text,
                                                                                 bool isShowBackAlertView,
                                                                                 bool isShareToStockBar)
{
    if (!from)
        return;
    // Each image is wrapped in a QVariant, so the list can travel as one dictionary value. Order
    // is kept, and no images give an empty list, which is still written.
    QVariantList pictures;
    for (const QImage &image : images)
        pictures << image;
    from->putValueToParamDictionary(ZizidoZiduraShareParam, pictures, QStringLiteral("ZizidoZiduraShareImageArray"));
    from->putValueToParamDictionary(ZizidoZiduraShareParam, text, QStringLiteral("ZizidoZiduraShareText"));
    from->putValueToParamDictionary(ZizidoZiduraShareParam, isShowBackAlertView,
                                    QStringLiteral("ZizidoZiduraShareShowBackAlertView"));
    from->putValueToParamDictionary(ZizidoZiduraShareParam, true, QStringLiteral("ZizidoZiduraIsShare"));
    const QString target = isShareToStockBar ? QStringLiteral("ZizidoZiduraCreateTalkieViewController")
                                             : QStringLiteral("NewFriendCreateViewController");
    // A rotated screen presents the composer modally instead of paging to it, and the flag must be
    // in place before that happens.
    if (from->isRotation()) {
        // The composer turns the screen back to landscape when it closes.
        from->putValueToParamDictionary(ZizidoZidura, true, QStringLiteral("ZizidoZiduraShareBackRotation"));
        from->pagePresentModalViewControllerForName(target);
    } else {
        from->pageToOrBackWithName(target);
    }
}
