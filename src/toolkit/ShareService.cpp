/*
 * Holds the one installed service and supplies default WeChat and Weibo routes, which grab the
 * screen and hand it to the service's own share calls.
 */
#include "toolkit/ShareService.h"

#include "core/QMXBaseViewController.h"
#include "toolkit/WBShareButton.h"
#include "toolkit/WeiboFriendCheck.h"

namespace {
std::unique_ptr<ShareService> &installed()
{
    // Built on first use, so it is ready whenever a service is installed.
    static std::unique_ptr<ShareService> service;
    return service;
}
} // namespace

ShareService *ShareService::shared() { return installed().get(); }

std::unique_ptr<ShareService> ShareService::setShared(std::unique_ptr<ShareService> service)
{
    // The parameter now holds the former service, whose ownership passes to the caller.
    std::swap(installed(), service);
    return service;
}

void ShareService::weChatShare(QMXBaseViewController *from, bool session, const QString &title, const QString &,
                               const QString &descText, WeChatRoute route)
{
    // For Composer, or without a screen, a null image is passed on.
    const QImage shot = route == WeChatRoute::EditPage && from ? from->grab().toImage() : QImage();
    shareToWeChat(from, title, descText, shot, session);
}

void ShareService::shareButtonWeibo(WBShareButton *button, QMXBaseViewController *host)
{
    if (button && host)
        shareToWeibo(host, button->descText(), host->grab().toImage());
}
