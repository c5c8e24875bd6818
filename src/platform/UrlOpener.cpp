/*
 * Turns down a link that is invalid or has no scheme, such as "example/page", before the desktop
 * sees it.
 */
#include "platform/UrlOpener.h"

#include <QDesktopServices>

namespace platform {

bool DesktopUrlOpener::canOpenUrl(const QUrl &url) const
{
    return url.isValid() && !url.scheme().isEmpty();
}

bool DesktopUrlOpener::openUrl(const QUrl &url)
{
    if (!canOpenUrl(url))
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace platform
