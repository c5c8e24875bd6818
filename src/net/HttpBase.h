#pragma once

#include "net/QMXHttpBaseDelegate.h"
#include "net/QMXHttpError.h"
#include "net/QMXHttpRequest.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <type_traits>
#include <utility>

// The sender of every HTTP request of the program. A request builder hands it a base URL, the
// finished query text and the owner with its finish and fail callbacks; the request is recorded on
// the owner (when the owner keeps a request dictionary, QMXRequestOwner) under its key, queued on
// the shared HttpQueue and answered on the main thread: finish with the decoded JSON root (a map or
// a list; null for any other root), or fail with the error. Replies are decoded whatever their
// HTTP status, so a JSON error page finishes and an HTML one fails.
//
// Callbacks may be std::functions, any callables, or member functions of the owner, so that a call
// reads sendX(this, &Me::onDone, &Me::httpBaseFalid); nullptr (or an empty function) stands for "the
// owner does not answer". A fail callback may also take no argument.
//
// Senders are meant for the main thread; called from another thread they hand the send over to the
// main thread and answer a null pointer. The answer is the request while it lives.
//
// HttpBase keeps no state: any number of them share the one queue.
class HttpBase : public QObject {
    Q_OBJECT
public:
    using Finish = QMXHttpBaseDelegate::Finish;
    using Fail = QMXHttpBaseDelegate::Fail;

    explicit HttpBase(QObject *parent = nullptr);
    ~HttpBase() override;

    // GET of `url`, "?" and `params` (the URL alone when `params` is empty).
    QPointer<QMXHttpRequest> doHttpGETForJson(const QString &url, const QString &params, QObject *owner,
                                              Finish finish, Fail fail);
    // POST: the query text both in the URL and as the form body.
    QPointer<QMXHttpRequest> doHttpPOSTForJson(const QString &url, const QString &params, QObject *owner,
                                               Finish finish, Fail fail);
    // Multipart POST of the file `fileRootPath` + `fileName` of the program folder (Documents/qmx)
    // under the part name `fileName` + ".bm"; the query text stays in the URL. A missing or empty
    // file fails with FileMissing.
    QPointer<QMXHttpRequest> uploadFileToServer(const QString &url, const QString &params,
                                                const QString &fileRootPath, const QString &fileName,
                                                QObject *owner, Finish finish, Fail fail);
    // The same with the file name itself as the part name.
    QPointer<QMXHttpRequest> uploadFileToServerAndFileNameNotBm(const QString &url, const QString &params,
                                                                const QString &fileRootPath,
                                                                const QString &fileName, QObject *owner,
                                                                Finish finish, Fail fail);

    // Owner-typed forms: member functions, callables or nullptr for the callbacks.
    template <class O, class F1, class F2>
        requires std::is_base_of_v<QObject, O>
    QPointer<QMXHttpRequest> doHttpGETForJson(const QString &url, const QString &params, O *owner,
                                              F1 &&finish, F2 &&fail)
    {
        return send(Kind::Get, url, params, {}, {}, owner, finishCallback(owner, std::forward<F1>(finish)),
                    failCallback(owner, std::forward<F2>(fail)));
    }
    template <class O, class F1, class F2>
        requires std::is_base_of_v<QObject, O>
    QPointer<QMXHttpRequest> doHttpPOSTForJson(const QString &url, const QString &params, O *owner,
                                               F1 &&finish, F2 &&fail)
    {
        return send(Kind::Post, url, params, {}, {}, owner, finishCallback(owner, std::forward<F1>(finish)),
                    failCallback(owner, std::forward<F2>(fail)));
    }
    template <class O, class F1, class F2>
        requires std::is_base_of_v<QObject, O>
    QPointer<QMXHttpRequest> uploadFileToServer(const QString &url, const QString &params,
                                                const QString &fileRootPath, const QString &fileName,
                                                O *owner, F1 &&finish, F2 &&fail)
    {
        return send(Kind::UploadBm, url, params, fileRootPath, fileName, owner,
                    finishCallback(owner, std::forward<F1>(finish)), failCallback(owner, std::forward<F2>(fail)));
    }
    template <class O, class F1, class F2>
        requires std::is_base_of_v<QObject, O>
    QPointer<QMXHttpRequest> uploadFileToServerAndFileNameNotBm(const QString &url, const QString &params,
                                                                const QString &fileRootPath,
                                                                const QString &fileName, O *owner,
                                                                F1 &&finish, F2 &&fail)
    {
        return send(Kind::Upload, url, params, fileRootPath, fileName, owner,
                    finishCallback(owner, std::forward<F1>(finish)), failCallback(owner, std::forward<F2>(fail)));
    }

    // The contents of a file of the program folder (Documents/qmx), by relative path; empty when
    // it is missing, unreadable, or outside that folder.
    static QByteArray loadImageFromDocuments(const QString &relativePath);

    // Adapters from what a caller passes to the callbacks a record holds.
    template <class O, class F>
    static Finish finishCallback(O *owner, F &&f)
    {
        using D = std::decay_t<F>;
        if constexpr (std::is_null_pointer_v<D>) {
            return {};
        } else if constexpr (std::is_member_function_pointer_v<D>) {
            if (!f)
                return {};
            return [owner, f](const QVariant &reply) { (owner->*f)(reply); };
        } else {
            return Finish(std::forward<F>(f));
        }
    }
    template <class O, class F>
    static Fail failCallback(O *owner, F &&f)
    {
        using D = std::decay_t<F>;
        if constexpr (std::is_null_pointer_v<D>) {
            return {};
        } else if constexpr (std::is_member_function_pointer_v<D>) {
            if (!f)
                return {};
            if constexpr (std::is_invocable_v<D, O *, const QMXHttpError &>)
                return [owner, f](const QMXHttpError &error) { (owner->*f)(error); };
            else
                return [owner, f](const QMXHttpError &) { (owner->*f)(); };
        } else if constexpr (std::is_invocable_v<D, const QMXHttpError &>) {
            return Fail(std::forward<F>(f));
        } else {
            if constexpr (std::is_constructible_v<bool, const D &>) {
                if (!f)
                    return {};
            }
            return [g = D(std::forward<F>(f))](const QMXHttpError &) mutable { g(); };
        }
    }

private:
    enum class Kind { Get, Post, UploadBm, Upload };
    QPointer<QMXHttpRequest> send(Kind kind, const QString &url, const QString &params,
                                  const QString &fileRootPath, const QString &fileName, QObject *owner,
                                  Finish finish, Fail fail);
};
