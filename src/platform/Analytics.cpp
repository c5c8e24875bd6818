/*
 * Counts page views, events and exceptions in memory, and lists the recorded calls of the test
 * version by kind. A page view moves from m_open to m_pageViews when its end arrives. The methods
 * take the object's one mutex for their whole body; it is not recursive, so none of them may call
 * another while holding it.
 */
#include "platform/Analytics.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAnalytics, "qmx.analytics")

namespace platform {

void DesktopAnalytics::start(const QString &appKey)
{
    QMutexLocker lock(&m_mutex);
    m_started = true;
    m_appKey = appKey;
    if (m_debug)
        qCDebug(lcAnalytics) << "started";
}

void DesktopAnalytics::setDebugEnabled(bool enabled)
{
    QMutexLocker lock(&m_mutex);
    m_debug = enabled;
}

void DesktopAnalytics::trackPageViewBegin(const QString &page)
{
    QMutexLocker lock(&m_mutex);
    // A count rather than a flag, so a page opened twice stays open until its second end.
    ++m_open[page];
    if (m_debug)
        qCDebug(lcAnalytics) << "page begin" << page;
}

void DesktopAnalytics::trackPageViewEnd(const QString &page)
{
    QMutexLocker lock(&m_mutex);
    // An end without its begin is no view.
    auto it = m_open.find(page);
    if (it == m_open.end())
        return;
    // With two begins the first end leaves 1 and the second 0, which removes the entry;
    // openPages() lists the keys, so a zero count must not stay behind.
    if (--*it == 0)
        m_open.erase(it);
    ++m_pageViews[page];
    if (m_debug)
        qCDebug(lcAnalytics) << "page end" << page;
}

void DesktopAnalytics::trackCustomKeyValueEvent(const QString &name, const QVariantMap &properties)
{
    QMutexLocker lock(&m_mutex);
    ++m_events[name];
    if (m_debug)
        qCDebug(lcAnalytics) << "event" << name << properties;
}

void DesktopAnalytics::trackException(const QString &description)
{
    QMutexLocker lock(&m_mutex);
    ++m_exceptions;
    if (m_debug)
        qCDebug(lcAnalytics) << "exception" << description;
}

bool DesktopAnalytics::isStarted() const
{
    QMutexLocker lock(&m_mutex);
    return m_started;
}

QString DesktopAnalytics::appKey() const
{
    QMutexLocker lock(&m_mutex);
    return m_appKey;
}

bool DesktopAnalytics::isDebugEnabled() const
{
    QMutexLocker lock(&m_mutex);
    return m_debug;
}

int DesktopAnalytics::pageViewCount(const QString &page) const
{
    QMutexLocker lock(&m_mutex);
    // value() answers 0 for an unknown page and adds no entry.
    return m_pageViews.value(page);
}

QStringList DesktopAnalytics::openPages() const
{
    QMutexLocker lock(&m_mutex);
    QStringList pages = m_open.keys();
    // The hash has no fixed order, so sorting makes the answer repeatable.
    pages.sort();
    return pages;
}

int DesktopAnalytics::eventCount(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    return m_events.value(name);
}

int DesktopAnalytics::exceptionCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_exceptions;
}

QStringList TestAnalytics::names(const QString &kind) const
{
    QMutexLocker lock(&m_mutex);
    QStringList out;
    for (const Call &c : m_calls)
        if (c.kind == kind)
            out << c.name;
    return out;
}

} // namespace platform
