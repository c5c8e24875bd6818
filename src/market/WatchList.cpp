/*
 * Keeps one shared list object in the application cache and hands out pointers to it. Reads go
 * through cached(), which tells the stored shape by its meta type; cachedOrNew() falls back to
 * installing an empty list.
 */
#include "market/WatchList.h"

#include "core/QMXCache.h"
#include "market/MyStockParser.h"

std::shared_ptr<WatchList> WatchList::cached()
{
    const QVariant value = QMXCache::shareQMXCache().getCacheValueForKey(MyStockParser::CacheKey);
    if (value.metaType() == QMetaType::fromType<std::shared_ptr<WatchList>>())
        return value.value<std::shared_ptr<WatchList>>();
    if (value.metaType() == QMetaType::fromType<QList<MyStock>>()) {
        auto adopted = std::make_shared<WatchList>();
        adopted->stocks = value.value<QList<MyStock>>();
        // Without storing it back, each read would build a separate copy and edits would not be
        // shared.
        install(adopted);
        return adopted;
    }
    return nullptr;
}

std::shared_ptr<WatchList> WatchList::cachedOrNew()
{
    if (std::shared_ptr<WatchList> list = cached())
        return list;
    auto list = std::make_shared<WatchList>();
    install(list);
    return list;
}

void WatchList::install(const std::shared_ptr<WatchList> &list)
{
    // A null list is ignored, so the one in place stays.
    if (list)
        QMXCache::shareQMXCache().putCacheValue(QVariant::fromValue(list), MyStockParser::CacheKey);
}

bool WatchList::contains(const QString &fullcode) const
{
    // Entries without a code are skipped, so an empty code is never found.
    for (const MyStock &s : stocks)
        if (!s.fullcode.isEmpty() && s.fullcode == fullcode)
            return true;
    return false;
}

QString WatchList::codeText() const
{
    QString text;
    for (const MyStock &s : stocks)
        text += s.fullcode + QLatin1Char(',');
    return text;
}
