#include "toolkit/QMXImageDownloader.h"

#include "core/QMXCacheManager.h"
#include "net/OwnStandin.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

namespace {
int g_running = 0;
int g_transferTimeoutMs = 30000;

QNetworkAccessManager *manager()
{
    // A child of the application, so it (and every request still parented to it) goes before Qt does.
    static QPointer<QNetworkAccessManager> shared;
    if (!shared)
        shared = new QNetworkAccessManager(QCoreApplication::instance());
    return shared;
}
} // namespace

QMXImageRequest::QMXImageRequest(const QString &url, QObject *parent)
    : QMXRecordedRequest(parent), m_url(url), m_key(QString::asprintf("%p", static_cast<void *>(this)))
{
    ++g_running;
}

void QMXImageRequest::clearCallbackAndCancel()
{
    if (m_done)
        return;
    m_done = true;
    --g_running;
    m_finish = {};
    m_fail = {};
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    deleteLater();
}

void QMXImageRequest::onFinished()
{
    if (m_done)
        return;
    m_done = true;
    --g_running;
    QNetworkReply *reply = m_reply;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = reply->error() == QNetworkReply::NoError && (status == 0 || (status >= 200 && status < 300));
    const QByteArray data = ok ? reply->readAll() : QByteArray();
    reply->deleteLater();
    deleteLater();

    if (ok && !data.isEmpty())
        QMXCacheManager::storeDataForURL(data, m_url);
    if (!m_ownerObject)
        return; // the owner is gone: nobody to tell
    if (m_owner)
        m_owner->removeQmxRequestFromDictionary(m_key);
    auto finish = std::move(m_finish);
    auto fail = std::move(m_fail);
    if (ok && !data.isEmpty()) {
        if (finish)
            finish(this, data);
    } else if (fail) {
        fail(this);
    }
}

QPointer<QMXImageRequest> QMXImageDownloader::get(const QString &url, QObject *ownerObject,
                                                  QMXRequestOwner *owner, QMXImageRequest::Finish finish,
                                                  QMXImageRequest::Fail fail)
{
    QNetworkAccessManager *nam = manager();
    auto *request = new QMXImageRequest(url, nam);
    request->m_ownerObject = ownerObject;
    request->m_owner = owner;
    request->m_finish = std::move(finish);
    request->m_fail = std::move(fail);
    // Cached under the address asked for; fetched, when it is an earlier run's address of the
    // program's own stand-in, from the stand-in of this run.
    QNetworkRequest networkRequest{ownstandin::fetchAddress(QUrl(url))};
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::NoLessSafeRedirectPolicy);
    // A server that never answers ends in a failure, as one that refuses does.
    networkRequest.setTransferTimeout(g_transferTimeoutMs);
    request->m_reply = nam->get(networkRequest);
    QObject::connect(request->m_reply, &QNetworkReply::finished, request, &QMXImageRequest::onFinished);
    if (owner)
        owner->recordQmxRequest(request->key(), request);
    return request;
}

void QMXImageDownloader::setTransferTimeout(int ms) { g_transferTimeoutMs = std::max(0, ms); }

int QMXImageDownloader::transferTimeout() { return g_transferTimeoutMs; }

int QMXImageDownloader::runningCount()
{
    return g_running;
}
