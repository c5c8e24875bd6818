#pragma once

#include "core/QMXRequestOwner.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QNetworkReply;

// One running download of raw bytes (pictures, files). The JSON sender decodes every reply, so the
// picture views fetch their bytes here, with the same owner rules: the request is recorded on its
// owner under "%p" of its address, removed before the owner is called back, ends in exactly one
// callback, and never calls an owner that is gone or that cancelled it.
class QMXImageRequest : public QMXRecordedRequest {
    Q_OBJECT
public:
    using Finish = std::function<void(QMXImageRequest *request, const QByteArray &data)>;
    using Fail = std::function<void(QMXImageRequest *request)>;

    QString url() const { return m_url; }
    QString key() const { return m_key; }
    void clearCallbackAndCancel() override;

private:
    friend class QMXImageDownloader;
    QMXImageRequest(const QString &url, QObject *parent);
    void onFinished();

    QString m_url;
    QString m_key;
    QPointer<QNetworkReply> m_reply;
    QPointer<QObject> m_ownerObject;
    QMXRequestOwner *m_owner = nullptr;
    Finish m_finish;
    Fail m_fail;
    bool m_done = false;
};

class QMXImageDownloader {
public:
    // A GET of `url`. A successful reply (2xx with a body) is also written to the file cache under
    // the URL, so the next showing needs no download. `owner` is both the QObject whose life bounds
    // the callbacks and the request owner that records it (either may be null).
    static QPointer<QMXImageRequest> get(const QString &url, QObject *ownerObject, QMXRequestOwner *owner,
                                         QMXImageRequest::Finish finish, QMXImageRequest::Fail fail);
    // Downloads that have neither finished nor been cancelled (tests, and the start's wait for a
    // screen to be shown whole).
    static int runningCount();
    // A download that has received nothing for this long fails (default 30 s; 0: never).
    static void setTransferTimeout(int ms);
    static int transferTimeout();
};
