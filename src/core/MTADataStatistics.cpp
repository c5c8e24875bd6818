/*
 * Passes page views and events straight to the platform's analytics service and keeps no state of
 * its own.
 */
#include "core/MTADataStatistics.h"

#include "platform/Analytics.h"
#include "platform/Services.h"

QString MTADataStatistics::appKey()
{
    return QStringLiteral("IQMX7Q2J4L8D");
}

void MTADataStatistics::startMtaDataStatistics()
{
    platform::Analytics &analytics = platform::Services::analytics();
    analytics.setDebugEnabled(false);
    analytics.start(appKey());
}

void MTADataStatistics::trackPageViewBegin(const QString &pageName)
{
    platform::Services::analytics().trackPageViewBegin(pageName);
}

void MTADataStatistics::trackPageViewEnd(const QString &pageName)
{
    platform::Services::analytics().trackPageViewEnd(pageName);
}

void MTADataStatistics::trackCustomKeyValueEvent(const QString &eventName, const QVariant &props)
{
    // This test comes before toMap(), which would turn a null into an empty map and so into a
    // report. A valid variant that is not a map still converts to an empty one and is reported.
    if (!props.isValid() || props.isNull())
        return;
    trackCustomKeyValueEvent(eventName, props.toMap());
}

void MTADataStatistics::trackCustomKeyValueEvent(const QString &eventName, const QVariantMap &props)
{
    platform::Services::analytics().trackCustomKeyValueEvent(eventName, props);
}
