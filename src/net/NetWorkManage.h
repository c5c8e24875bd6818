#pragma once

#include "net/ApiRequestBuilder.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <utility>

// The request builder of the main API and of the servers that share its conventions (real-time
// quotes, the stock list, messages, push, questions and answers, K-line and company data, the
// community square), and of the calls to the Weibo, QQ and WeChat open APIs.
//
// Each operation is a thin method named after the server operation it asks for (listed in
// NetWorkManageMethods.def): the owner first, then the operation's arguments in the order of its
// selector, then the finish and fail callbacks (member functions of the owner, callables or
// nullptr, as HttpBase takes them). What is sent is described by the operation's table entry.
// The answer is the request while it lives, null when nothing was sent.
class NetWorkManage : public ApiRequestBuilder {
    Q_OBJECT
public:
    // The single instance, created on first use.
    static NetWorkManage *shareSingleNetWork();
    // Frees the single instance; the next shareSingleNetWork() makes a new one.
    static void netWorkRelease();
    static QString getApiBaseUrl();
    static QString getApiBaseChatFileUrl();

    explicit NetWorkManage(QObject *parent = nullptr);
    ~NetWorkManage() override;

    QString mApiBaseUrl() const { return baseUrl(apiop::Base::ApiBaseUrl); }
    QString mApiKLineUrl() const { return baseUrl(apiop::Base::ApiKLineUrl); }
    QString mApiBaseChatFileUrl() const { return baseUrl(apiop::Base::ApiBaseChatFileUrl); }
    QString mApiStockRealUrl() const { return baseUrl(apiop::Base::ApiStockRealUrl); }

    // URL formers: base, path and ".do" (".json" for Weibo; nothing for QQ).
    QString fullApiBaseUrl(const QString &path) const { return fullUrl(apiop::Base::ApiBaseUrl, path); }
    QString fullApiStockF10Url(const QString &path) const { return fullUrl(apiop::Base::ApiStockF10Url, path); }
    QString fullApiBaseUrlPush(const QString &path) const { return fullUrl(apiop::Base::ApiPushUrl, path); }
    QString fullApiQaUrl(const QString &path) const { return fullUrl(apiop::Base::ApiQaUrl, path); }
    QString fullKLineBaseUrl(const QString &path) const { return fullUrl(apiop::Base::ApiKLineUrl, path); }
    QString fullApiSquareUrl(const QString &path) const { return fullUrl(apiop::Base::ApiSquareUrl, path); }
    QString fullSinaWeiboUrl(const QString &path) const { return fullUrl(apiop::Base::SinaWeibo, path); }
    QString fullTencentQQUrl(const QString &path) const { return fullUrl(apiop::Base::TencentQQ, path); }
    // The two test servers exist only as configuration: empty until OpenApiSettings names them.
    QString fullTestBaseUrl(const QString &path) const;
    QString fullTestBaseUrl2(const QString &path) const;
    // The QQ application id, sent by callers as the consumer key.
    static QString tencentQQAppId();

    // The operations, one typed method each: the owner, the operation's arguments in the order of
    // its selector, then the finish and fail callbacks.
#include "net/NetWorkManageMethods.def"
};
