#include "net/NetworkSetup.h"

#include "core/QMXAppDelegate.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXCacheManager.h"
#include "core/QMXUser.h"
#include "core/RootController.h"
#include "core/UploadContact.h"
#include "net/BaseUrls.h"
#include "net/NetWorkManage.h"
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
    // The address-book upload counts as done only when the reply says "success".
    UploadContact::setUploader([](QObject *owner, const QString &userId, const QString &clist,
                                  std::function<void(bool ok)> done) {
        NetWorkManage::shareSingleNetWork()->reqUploadContact(
            owner, userId, clist, [done](const QVariant &reply) { done(QMXBaseParserJson::parseBaseIsOk(reply)); },
            [done](const QMXHttpError &) { done(false); });
    });
}

} // namespace networksetup
