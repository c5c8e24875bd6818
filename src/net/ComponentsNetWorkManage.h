#pragma once

#include "net/ApiRequestBuilder.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <utility>

// The request builder of the component features and games: votes, rumours and the event calendar,
// the K-line arena and game, the investor game, the quiz, stock groups, newspapers, talk shows,
// stock PK and team PK. The methods (ComponentsNetWorkManageMethods.def) take their parameters as
// NetWorkManage's do.
class ComponentsNetWorkManage : public ApiRequestBuilder {
    Q_OBJECT
public:
    static ComponentsNetWorkManage *shareSingleNetWork();
    static void netWorkRelease();
    static QString getApiBaseUrl();

    explicit ComponentsNetWorkManage(QObject *parent = nullptr);
    ~ComponentsNetWorkManage() override;

    QString mApiBaseUrl() const { return baseUrl(apiop::Base::ApiBaseUrl); }

    // URL formers: base, path and ".do".
    QString fullApiBaseUrl(const QString &path) const { return fullUrl(apiop::Base::ApiBaseUrl, path); }
    QString fullApiPaperUrl(const QString &path) const { return fullUrl(apiop::Base::ApiPaperUrl, path); }
    QString fullApiqmxcptv1Url(const QString &path) const { return fullUrl(apiop::Base::Apiqmxcptv1Url, path); }
    QString fullInvestorUrl(const QString &path) const { return fullUrl(apiop::Base::ApiInvestor, path); }
    QString fullKLineGameUrl(const QString &path) const { return fullUrl(apiop::Base::ApiqmxKLineGameUrl, path); }
    QString fullVsgameUrl(const QString &path) const { return fullUrl(apiop::Base::ApiqmxVsgameUrl, path); }

    // The operations, one typed method each: the owner, the operation's arguments in the order of
    // its selector, then the finish and fail callbacks.
#include "net/ComponentsNetWorkManageMethods.def"
};
