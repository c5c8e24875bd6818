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

// A typed operation method of a builder. QMX_TYPED_OPERATION(reqLogin, reqLogin, userAccount, password)
// declares reqLogin(owner, userAccount, password, finish, fail), which sends the table's operation
// named reqLogin whose selector has exactly these arguments in this order; the owner always comes
// first, the callbacks last (member functions of the owner, callables or nullptr, as HttpBase takes
// them). The builders list theirs in a .def file, one OPERATION line each.
#define QMX_TYPED_OPERATION(method, name, ...)                                                              \
    template <class O, class F1, class F2>                                                                  \
    QPointer<QMXHttpRequest> method(O *owner QMX_OPERATION_PARAMETERS(__VA_ARGS__), F1 &&finish, F2 &&fail) \
    {                                                                                                       \
        return call(#name, #__VA_ARGS__, {__VA_ARGS__}, owner, std::forward<F1>(finish),                    \
                    std::forward<F2>(fail));                                                                \
    }
// ", const QVariant &a, const QVariant &b" for (a, b); nothing for (). Rescanned often enough for 18 arguments.
#define QMX_OPERATION_PARAMETERS(...) __VA_OPT__(QMX_OPERATION_EXPAND(QMX_OPERATION_PARAMETER(__VA_ARGS__)))
#define QMX_OPERATION_PARAMETER(a, ...)                                                                    \
    , const QVariant &a __VA_OPT__(QMX_OPERATION_PARAMETER_AGAIN QMX_OPERATION_PARENS(__VA_ARGS__))
#define QMX_OPERATION_PARAMETER_AGAIN() QMX_OPERATION_PARAMETER
#define QMX_OPERATION_PARENS ()
#define QMX_OPERATION_EXPAND(...)                                                                           \
    QMX_OPERATION_EXPAND3(QMX_OPERATION_EXPAND3(QMX_OPERATION_EXPAND3(QMX_OPERATION_EXPAND3(__VA_ARGS__))))
#define QMX_OPERATION_EXPAND3(...) QMX_OPERATION_EXPAND1(QMX_OPERATION_EXPAND1(QMX_OPERATION_EXPAND1(__VA_ARGS__)))
#define QMX_OPERATION_EXPAND1(...) __VA_ARGS__

// What the main API and components builders share: a table of operations, the base URLs (read
// from the current settings at each request), and the one way an entry becomes a request.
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
    // The full selector of the operation named `name` whose arguments are `argNames` in order
    // ("userId, page": separated by commas or colons, spaces left out), or an empty text.
    QString selectorFor(const QString &name, const QString &argNames) const;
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
    ApiRequestBuilder(const std::vector<apiop::Operation> &table, QObject *parent = nullptr);

    // What a typed operation method sends (QMX_TYPED_OPERATION): the operation `name` with the
    // arguments `argNames`, as the method spells its parameters.
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> call(const char *name, const char *argNames, const QVariantList &args, O *owner,
                                  F1 &&finish, F2 &&fail)
    {
        return send(selectorFor(QLatin1String(name), QLatin1String(argNames)), args, owner,
                    HttpBase::finishCallback(owner, std::forward<F1>(finish)),
                    HttpBase::failCallback(owner, std::forward<F2>(fail)));
    }

private:
    Request buildForm(const apiop::Operation &op, const apiop::Form &form, const QVariantList &args) const;

    const std::vector<apiop::Operation> &m_table;
    QHash<QString, int> m_index;
    QHash<QString, int> m_byArguments; // "name:arg1:arg2" -> entry
};
