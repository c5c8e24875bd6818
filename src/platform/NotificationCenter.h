#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <vector>

namespace platform {

// A posted notification: its name, the object that posted it (often none) and a user-info map.
struct Notification {
    QString name;
    QObject *object = nullptr;
    QVariantMap userInfo;
};

// Process-wide notifications by name. Observers are called on the main thread, in the order they
// were added; a post from another thread is queued to the main thread. An observer that is a
// QObject is dropped automatically when it is destroyed.
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(const Notification &)>;

    static NotificationCenter &defaultCenter();

    // Adds an observer for `name` (an empty name observes every notification). `owner` identifies
    // the observer for removal; when it is a QObject it also bounds the observer's lifetime.
    void addObserver(const QObject *owner, const QString &name, Callback callback);
    // Removes every observation of `owner`, or only those for `name` when it is given.
    void removeObserver(const QObject *owner, const QString &name = QString());

    void post(const QString &name, QObject *object = nullptr, const QVariantMap &userInfo = {});

    int observerCount(const QString &name = QString()) const;

private:
    explicit NotificationCenter(QObject *parent = nullptr);
    void deliver(const Notification &n);

    struct Entry {
        quint64 id;
        const QObject *owner;
        QPointer<const QObject> guard;
        QString name;
        Callback callback;
    };
    std::vector<Entry> m_entries;
    quint64 m_nextId = 1;
};

} // namespace platform
