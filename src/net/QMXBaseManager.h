#pragma once

#include "net/BasicNameValuePair.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class HttpBase;

// The base of every request builder (main API, components and games, quotes): its sender, the
// device identifier and the query texts with the fields every request carries.
class QMXBaseManager : public QObject {
    Q_OBJECT
public:
    // Keychain item of the device identifier.
    static inline const QString kDriverUUIDService = QStringLiteral("DriverUUID");
    static inline const QString kDriverUUIDAccount = QStringLiteral("pellum.quillmarsh");
    static inline const QString kPlatform = QStringLiteral("iphone");
    static inline const QString kClientVersion = QStringLiteral("21");

    // Creates the sender and reads (or creates) the device identifier.
    explicit QMXBaseManager(QObject *parent = nullptr);
    ~QMXBaseManager() override;

    HttpBase *pellumHttpBase() const { return m_httpBase.get(); }
    QString driverUUID() const { return m_driverUUID; }

    // The device identifier kept in the keychain; a new upper-case UUID (8-4-4-4-12) is made and
    // stored when the keychain has none. A failed store is not reported.
    static QString createDriverUUID();

    // The HTTP query text: "name=value" for each pair in order, joined by "&", then
    // "&uniqkeyid=<id>&platform=iphone&version=21" and, while a session id is known,
    // "&sessionid=<id>". The common fields are left out when the device identifier is empty.
    // No pairs: a null text (no query at all).
    QString fetchUrlParam(const QList<BasicNameValuePair> &pairs) const;
    // The socket message body: "/?" and the pairs joined as above, then "&uniqkeyid=<id>" (no
    // platform, version or session). No pairs: a null text.
    QString fetchUrlParamSocket(const QList<BasicNameValuePair> &pairs) const;

    // The session id of the signed-in user (core/Session.h), read afresh for every query text;
    // empty (nobody signed in, or no session id yet): no session id is sent.
    static QString currentSessionId();

private:
    std::unique_ptr<HttpBase> m_httpBase;
    QString m_driverUUID;
};

// The one instance of a manager that shareSingleNetWork() answers: made at the first call and
// freed by release() (the next call makes a new one); both may be called from any thread. Each
// manager class has its own instance and its own lock.
template <class Manager>
class SharedManagerInstance {
public:
    static Manager *get()
    {
        QMutexLocker lock(&mutex());
        std::unique_ptr<Manager> &slot = instance();
        if (!slot)
            slot = std::make_unique<Manager>();
        return slot.get();
    }

    // The instance is destroyed after the lock is let go.
    static void release()
    {
        std::unique_ptr<Manager> old;
        {
            QMutexLocker lock(&mutex());
            old = std::move(instance());
        }
    }

private:
    static QMutex &mutex()
    {
        static QMutex lock;
        return lock;
    }
    static std::unique_ptr<Manager> &instance()
    {
        static std::unique_ptr<Manager> slot;
        return slot;
    }
};
