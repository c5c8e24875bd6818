#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <algorithm>

namespace platform {

NotificationCenter &NotificationCenter::defaultCenter()
{
    // Created on first use; lives as long as the process (function-local statics are thread-safe).
    static NotificationCenter *center = [] {
        auto *c = new NotificationCenter;
        if (QCoreApplication::instance())
            c->moveToThread(QCoreApplication::instance()->thread());
        return c;
    }();
    return *center;
}

NotificationCenter::NotificationCenter(QObject *parent) : QObject(parent) {}

void NotificationCenter::addObserver(const QObject *owner, const QString &name, Callback callback)
{
    if (!callback)
        return;
    Entry e{m_nextId++, owner, QPointer<const QObject>(owner), name, std::move(callback)};
    m_entries.push_back(std::move(e));
    if (owner) {
        // Dropping on destruction: the QPointer check at delivery covers it too, but removing the
        // entry keeps a later object at the same address from inheriting the observation.
        connect(owner, &QObject::destroyed, this, [this, owner] { removeObserver(owner); });
    }
}

void NotificationCenter::removeObserver(const QObject *owner, const QString &name)
{
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [&](const Entry &e) {
                                       return e.owner == owner && (name.isEmpty() || e.name == name);
                                   }),
                    m_entries.end());
}

void NotificationCenter::post(const QString &name, QObject *object, const QVariantMap &userInfo)
{
    Notification n{name, object, userInfo};
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, n] { deliver(n); }, Qt::QueuedConnection);
        return;
    }
    deliver(n);
}

void NotificationCenter::deliver(const Notification &n)
{
    // Observers may add or remove observers while being called: walk a snapshot of ids.
    std::vector<quint64> ids;
    for (const Entry &e : m_entries)
        if (e.name.isEmpty() || e.name == n.name)
            ids.push_back(e.id);
    for (quint64 id : ids) {
        auto it = std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry &e) { return e.id == id; });
        if (it == m_entries.end())
            continue;
        if (it->owner && !it->guard)
            continue;
        Callback cb = it->callback; // copy: the entry may go away during the call
        cb(n);
    }
}

int NotificationCenter::observerCount(const QString &name) const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(), [&](const Entry &e) {
        return (name.isEmpty() || e.name == name) && (!e.owner || e.guard);
    }));
}

} // namespace platform
