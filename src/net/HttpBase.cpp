/*
 * Turns a URL, a query text and a pair of callbacks into a queued HTTP request. The public senders
 * differ only in the Kind they pass to send(), which moves to the main thread if needed, builds
 * the request, attaches the callbacks, fills in method and body, and enqueues it. Uploads read
 * their file through loadImageFromDocuments() and wrap it with multipartBody().
 */
#include "net/HttpBase.h"

#include "core/CommonUtil.h"
#include "net/HttpQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

namespace {

const QByteArray kFormType = QByteArrayLiteral("application/x-www-form-urlencoded");
const QByteArray kFileType = QByteArrayLiteral("application/octet-stream");

// A part name inside a quoted header parameter: quotes and line ends would end it early.
QByteArray quotedParameter(const QString &name)
{
    // Only these three characters are escaped, so a"b becomes a%22b; other characters stay as raw
    // UTF-8.
    QByteArray bytes = name.toUtf8();
    bytes.replace('"', "%22");
    bytes.replace('\r', "%0D");
    bytes.replace('\n', "%0A");
    return bytes;
}

// multipart/form-data with one file part named `partName` both as field and as file name.
QByteArray multipartBody(const QString &partName, const QByteArray &data, QByteArray *contentType)
{
    // Up to 16 random hexadecimal digits make a clash with the file's own bytes improbable. The
    // same text must reach the header through contentType, or the receiver cannot split the body.
    const QByteArray boundary = QByteArrayLiteral("QMXBoundary")
                                + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    const QByteArray name = quotedParameter(partName);
    QByteArray body;
    body.reserve(data.size() + 256);
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + name + "\"; filename=\"" + name + "\"\r\n";
    body += "Content-Length: " + QByteArray::number(data.size()) + "\r\n";
    body += "Content-Type: " + kFileType + "\r\n\r\n";
    body += data;
    // The line end before the boundary belongs to the delimiter, not to the file; the trailing
    // "--" marks the last part.
    body += "\r\n--" + boundary + "--\r\n";
    *contentType = "multipart/form-data; boundary=" + boundary;
    return body;
}

} // namespace

HttpBase::HttpBase(QObject *parent) : QObject(parent) {}

HttpBase::~HttpBase() = default;

QPointer<QMXHttpRequest> HttpBase::doHttpGETForJson(const QString &url, const QString &params, QObject *owner,
                                                    Finish finish, Fail fail)
{
    return send(Kind::Get, url, params, {}, {}, owner, std::move(finish), std::move(fail));
}

QPointer<QMXHttpRequest> HttpBase::doHttpPOSTForJson(const QString &url, const QString &params, QObject *owner,
                                                     Finish finish, Fail fail)
{
    return send(Kind::Post, url, params, {}, {}, owner, std::move(finish), std::move(fail));
}

QPointer<QMXHttpRequest> HttpBase::uploadFileToServer(const QString &url, const QString &params,
                                                      const QString &fileRootPath, const QString &fileName,
                                                      QObject *owner, Finish finish, Fail fail)
{
    return send(Kind::UploadBm, url, params, fileRootPath, fileName, owner, std::move(finish), std::move(fail));
}

QPointer<QMXHttpRequest> HttpBase::uploadFileToServerAndFileNameNotBm(const QString &url, const QString &params,
                                                                      const QString &fileRootPath,
                                                                      const QString &fileName, QObject *owner,
                                                                      Finish finish, Fail fail)
{
    return send(Kind::Upload, url, params, fileRootPath, fileName, owner, std::move(finish), std::move(fail));
}

QByteArray HttpBase::loadImageFromDocuments(const QString &relativePath)
{
    if (relativePath.isEmpty())
        return QByteArray();
    // Both paths are cleaned so that the prefix test below compares normalised text. Its added
    // slash matters: with folder /d/qmx, "../qmx2/a" gives /d/qmx2/a, which begins with /d/qmx but
    // not with /d/qmx/.
    const QString folder = QDir::cleanPath(CommonUtil::programPath());
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + relativePath);
    // Only files inside the program folder: "../" cannot reach elsewhere.
    if (!path.startsWith(folder + QLatin1Char('/')) || !QFileInfo(path).isFile())
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QPointer<QMXHttpRequest> HttpBase::send(Kind kind, const QString &url, const QString &params,
                                        const QString &fileRootPath, const QString &fileName, QObject *owner,
                                        Finish finish, Fail fail)
{
    // Without an application object there is no main thread to send from, so neither callback
    // runs.
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return {};
    // Requests live on the main thread and call back there.
    if (QThread::currentThread() != app->thread()) {
        // The queued call enters send() again on the main thread, where the thread test passes. If
        // this sender is destroyed first, the request is dropped without a callback. The lambda is
        // mutable so that the callbacks can be moved out.
        QMetaObject::invokeMethod(
            app,
            [self = QPointer<HttpBase>(this), kind, url, params, fileRootPath, fileName,
             guard = QPointer<QObject>(owner), finish = std::move(finish), fail = std::move(fail)]() mutable {
                // An owner destroyed meanwhile is never called back; the request still goes out.
                if (self)
                    self->send(kind, url, params, fileRootPath, fileName, guard.data(), std::move(finish),
                               std::move(fail));
            },
            Qt::QueuedConnection);
        return {};
    }

    HttpQueue &queue = HttpQueue::shared();
    const QString full = params.isEmpty() ? url : url + QLatin1Char('?') + params;
    // Tolerant parsing keeps the percent escapes already in the values, so %20 is not encoded
    // twice.
    auto *request = new QMXHttpRequest(QUrl(full, QUrl::TolerantMode), &queue);
    request->setQmxDelegate(std::make_unique<QMXHttpBaseDelegate>(owner, std::move(finish), std::move(fail)));
    // An owner that is null or keeps no request record gives a null cast and is skipped.
    if (auto *bookkeeper = dynamic_cast<QMXRequestOwner *>(owner))
        bookkeeper->recordQmxRequest(request->key(), request);

    switch (kind) {
    case Kind::Get:
        request->setMethod(QMXHttpRequest::Method::Get);
        break;
    case Kind::Post:
        request->setMethod(QMXHttpRequest::Method::Post);
        request->setContentType(kFormType);
        request->setBody(params.toUtf8());
        break;
    case Kind::UploadBm:
    case Kind::Upload: {
        request->setMethod(QMXHttpRequest::Method::Post);
        // The two parts are joined without a separator, so the root needs its own slash: "img/"
        // and "a.png" give "img/a.png".
        const QByteArray data = fileName.isEmpty() ? QByteArray() : loadImageFromDocuments(fileRootPath + fileName);
        if (data.isEmpty()) {
            // Nothing to send; the owner still hears of it, through its fail callback.
            QMXHttpError error;
            error.kind = QMXHttpError::FileMissing;
            error.message = fileName.isEmpty()
                                ? QStringLiteral("no file name")
                                : QStringLiteral("file missing or empty: %1%2").arg(fileRootPath, fileName);
            // The failure is only stored here; the request is still enqueued below, without a
            // body.
            request->m_failure = error;
            break;
        }
        // The suffix changes only the name sent, "a.png" to "a.png.bm"; the file was read under
        // its own name.
        const QString partName = kind == Kind::UploadBm ? fileName + QStringLiteral(".bm") : fileName;
        QByteArray contentType;
        // This call fills contentType, so it must come before setContentType().
        request->setBody(multipartBody(partName, data, &contentType));
        request->setContentType(contentType);
        break;
    }
    }
    // Enqueued last, once callbacks, body and any stored failure are in place.
    queue.enqueue(request);
    return request;
}
