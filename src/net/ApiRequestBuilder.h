#pragma once

#include "net/ApiOperation.h"
#include "net/HttpBase.h"
#include "net/OpenApiSettings.h"
#include "net/QMXBaseManager.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <utility>
#include <vector>

// What the main API and components builders share: a table of operations, the base URLs copied
// when the builder is made, and the one way an entry becomes a request.
//
// Arguments travel as QVariants: a text as it is, a number in plain decimal, a bool as "1"/"0",
// null as the empty value (see BasicNameValuePair); the entry's formats ("%d", "%ld", "%f",
// joined values) apply on top.
class ApiRequestBuilder : public QMXBaseManager {
    Q_OBJECT
public:
    // A request as it will be sent; `valid` is false when nothing is to be sent (an unknown
    // operation, a K-line cycle outside 0-7, an upload without a file name).
    struct Request {
        bool valid = false;
        apiop::Verb verb = apiop::Verb::Post;
        QString url;
        QString params;
        QString fileName;
    };

    ~ApiRequestBuilder() override;

    // The table entry of a full selector, or null.
    const apiop::Operation *operation(const QString &selector) const;
    QStringList selectors() const;
    // The signature of an entry (argument names in order, owner and callback places).
    apiop::Signature signature(const apiop::Operation &op) const;

    QString baseUrl(apiop::Base base) const;
    // base + path + ".do" (".json" for Weibo, nothing for QQ and WeChat); the bare base for no path.
    QString fullUrl(apiop::Base base, const QString &path) const;

    // The request the operation would send for `args` (in the selector's order, owner and
    // callbacks left out). A missing argument counts as null.
    Request buildRequest(const QString &selector, const QVariantList &args) const;
    // Builds and sends; null when nothing was sent.
    QPointer<QMXHttpRequest> send(const QString &selector, const QVariantList &args, QObject *owner,
                                  HttpBase::Finish finish, HttpBase::Fail fail);

protected:
    ApiRequestBuilder(const std::vector<apiop::Operation> &table, bool ownerIsDelegatePiece,
                      QObject *parent = nullptr);

    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> call(const char *selector, const QVariantList &args, O *owner, F1 &&finish,
                                  F2 &&fail)
    {
        return send(QString::fromLatin1(selector), args, owner,
                    HttpBase::finishCallback(owner, std::forward<F1>(finish)),
                    HttpBase::failCallback(owner, std::forward<F2>(fail)));
    }

private:
    Request buildForm(const apiop::Operation &op, const apiop::Form &form, const QVariantList &args) const;

    const std::vector<apiop::Operation> &m_table;
    bool m_ownerIsDelegatePiece;
    QHash<QString, int> m_index;
    QHash<int, QString> m_bases;
    OpenApiSettings m_openApi;
};
