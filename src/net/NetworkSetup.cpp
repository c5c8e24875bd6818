#include "net/NetworkSetup.h"

#include "core/QMXAppDelegate.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXCacheManager.h"
#include "core/UploadContact.h"
#include "net/BaseUrls.h"
#include "net/NetWorkManage.h"
#include "net/OpenApiSettings.h"
#include "net/QuoteSocketConnection.h"

namespace networksetup {

void install()
{
    QuoteSocketConnection::install();
    // WeChat answers on the id the builders send: one setting for both.
    QMXAppDelegate::setWeChatAppIdSource([] { return OpenApiSettings::current().wechatAppId; });
    QMXCacheManager::setBaseUrlProviders([] { return BaseUrls::current().url(BaseUrls::ApiBaseUrl); },
                                         [] { return BaseUrls::current().url(BaseUrls::ApiBaseChatFileUrl); });
    // The address-book upload counts as done only when the reply says "success".
    UploadContact::setUploader([](QObject *owner, const QString &userId, const QString &clist,
                                  std::function<void(bool ok)> done) {
        NetWorkManage::shareSingleNetWork()->reqUploadContact(
            owner, userId, clist, [done](const QVariant &reply) { done(QMXBaseParserJson::parseBaseIsOk(reply)); },
            [done](const QMXHttpError &) { done(false); });
    });
    // So do the saved stock searches: they are forgotten only once the server took them.
    QMXBaseViewController::setSaveQueryStockUploader(
        [](QMXBaseViewController *owner, const QString &text, std::function<void(bool ok)> done) {
            NetWorkManage::shareSingleNetWork()->addSearchStock(
                owner, text, [done](const QVariant &reply) { done(QMXBaseParserJson::parseBaseIsOk(reply)); },
                [done](const QMXHttpError &) { done(false); });
        });
}

} // namespace networksetup
