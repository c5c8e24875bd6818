/*
 * Reads the shared profile and sets its change mark in QMXCache, and counts characters for length
 * limits.
 */
#include "account/MyHomeModel.h"

#include "core/QMXCache.h"

namespace myhome {

std::shared_ptr<QMXUser> workingCopy()
{
    return QMXCache::shareQMXCache().getValueFromModelDictionary(MyHomeDict, UserKey).value<std::shared_ptr<QMXUser>>();
}

void markRefreshed()
{
    QMXCache::shareQMXCache().putValueToParamDictionary(MyHomeDict, QStringLiteral("1"), RefreshKey);
}

int visibleLength(const QString &text)
{
    // A surrogate pair becomes one UCS-4 unit, where QString::size() counts 2.
    return int(text.toUcs4().size());
}

} // namespace myhome
