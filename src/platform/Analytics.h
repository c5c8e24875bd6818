#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace platform {

// The usage-report service: page views and custom events of the application. Calls may come
// from any thread (the address-book scan reports from its worker).
class Analytics {
public:
    virtual ~Analytics() = default;

    // Starts the service with the application's key.
    virtual void start(const QString &appKey) = 0;
    // The service's own diagnostic output.
    virtual void setDebugEnabled(bool enabled) = 0;
    virtual void trackPageViewBegin(const QString &page) = 0;
    virtual void trackPageViewEnd(const QString &page) = 0;
    virtual void trackCustomKeyValueEvent(const QString &name, const QVariantMap &properties) = 0;
    // An exception the program caught and carried on after.
    virtual void trackException(const QString &description) = 0;
};

// The desktop's: reports nothing off the machine. It counts in memory (for a diagnostics view or
// a test) and, when debug output is switched on, logs each report under "qmx.analytics".
class DesktopAnalytics : public Analytics {
public:
    void start(const QString &appKey) override;
    void setDebugEnabled(bool enabled) override;
    void trackPageViewBegin(const QString &page) override;
    void trackPageViewEnd(const QString &page) override;
    void trackCustomKeyValueEvent(const QString &name, const QVariantMap &properties) override;
    void trackException(const QString &description) override;

    bool isStarted() const;
    QString appKey() const;
    bool isDebugEnabled() const;
    // Completed page views (a begin followed by its end) by page.
    int pageViewCount(const QString &page) const;
    // Pages begun and not ended yet.
    QStringList openPages() const;
    int eventCount(const QString &name) const;
    int exceptionCount() const;

private:
    mutable QMutex m_mutex;
    bool m_started = false;
    bool m_debug = false;
    QString m_appKey;
    QHash<QString, int> m_open;
    QHash<QString, int> m_pageViews;
    QHash<QString, int> m_events;
    int m_exceptions = 0;
};

// Records every call, in order, for tests.
class TestAnalytics : public Analytics {
public:
    struct Call {
        QString kind; // "start", "begin", "end", "event", "exception", "debug"
        QString name; // app key, page, event name, description, or "on"/"off"
        QVariantMap properties;
        bool operator==(const Call &o) const { return kind == o.kind && name == o.name && properties == o.properties; }
    };

    void start(const QString &appKey) override { record({QStringLiteral("start"), appKey, {}}); }
    void setDebugEnabled(bool enabled) override
    {
        record({QStringLiteral("debug"), enabled ? QStringLiteral("on") : QStringLiteral("off"), {}});
    }
    void trackPageViewBegin(const QString &page) override { record({QStringLiteral("begin"), page, {}}); }
    void trackPageViewEnd(const QString &page) override { record({QStringLiteral("end"), page, {}}); }
    void trackCustomKeyValueEvent(const QString &name, const QVariantMap &properties) override
    {
        record({QStringLiteral("event"), name, properties});
    }
    void trackException(const QString &description) override
    {
        record({QStringLiteral("exception"), description, {}});
    }

    QList<Call> calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }
    // The names of the calls of one kind, in order.
    QStringList names(const QString &kind) const;
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_calls.clear();
    }

private:
    void record(const Call &call)
    {
        QMutexLocker lock(&m_mutex);
        m_calls.append(call);
    }

    mutable QMutex m_mutex;
    QList<Call> m_calls;
};

} // namespace platform
