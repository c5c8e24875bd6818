#pragma once

#include <QString>
#include <QVariantMap>

// Usage reports of the application, over the platform's analytics service.
class MTADataStatistics {
public:
    // The report key of the application (configuration).
    static QString appKey();

    // Debug output off, then the service started with the application's key.
    static void startMtaDataStatistics();
    static void trackPageViewBegin(const QString &pageName);
    static void trackPageViewEnd(const QString &pageName);
    // Nothing when the properties are null (an invalid variant); an empty map is a report.
    static void trackCustomKeyValueEvent(const QString &eventName, const QVariant &props);
    static void trackCustomKeyValueEvent(const QString &eventName, const QVariantMap &props);
};
