#include "net/NetworkSetup.h"

#include "core/QMXAppDelegate.h"
#include "core/QMXCacheManager.h"
#include "core/QMXUser.h"
#include "core/RootController.h"
#include "net/BaseUrls.h"
#include "net/QMXBaseManager.h"
#include "net/QuoteSocketConnection.h"

namespace networksetup {

void install()
{
    QuoteSocketConnection::install();
    QMXBaseManager::setSessionIdProvider([] {
        QMXAppDelegate *delegate = QMXAppDelegate::instance();
        RootController *root = delegate ? delegate->rootController() : nullptr;
        QMXUser *user = root ? root->user() : nullptr;
        return user ? user->sessionId : QString();
    });
    QMXCacheManager::setBaseUrlProviders([] { return BaseUrls::current().url(BaseUrls::ApiBaseUrl); },
                                         [] { return BaseUrls::current().url(BaseUrls::ApiBaseChatFileUrl); });
}

} // namespace networksetup
