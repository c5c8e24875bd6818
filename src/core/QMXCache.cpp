/*
 * Keeps all parameters in one in-memory map, where an entry is either a plain value or a model's
 * dictionary held as a QVariantMap. Both kinds share the same key space, so a plain key and a
 * model name with the same text are the same entry. The model methods check the stored type first,
 * then copy the dictionary out, change the copy and write it back.
 */
#include "core/QMXCache.h"

#include "platform/ProcessState.h"

QMXCache &QMXCache::shareQMXCache()
{
    static QMXCache instance; // thread-safe one-time initialisation
    // The comma expression turns the registration into an initialiser, so it runs once, at first
    // use. The callback empties the map but keeps the instance, so references to it stay valid.
    static const bool droppable = (platform::processstate::add([] { shareQMXCache().setCache({}); }), true);
    Q_UNUSED(droppable)
    return instance;
}

void QMXCache::putCacheValue(const QVariant &value, const QString &key)
{
    if (key.isEmpty() || !value.isValid())
        return;
    m_cache.insert(key, value);
}

QVariant QMXCache::getCacheValueForKey(const QString &key) const
{
    if (key.isEmpty())
        return {};
    return m_cache.value(key);
}

void QMXCache::removeCacheValueForKey(const QString &key)
{
    if (!key.isEmpty())
        m_cache.remove(key);
}

QVariant QMXCache::getValueFromModelDictionary(const QString &model, const QString &key) const
{
    const QVariant dict = getCacheValueForKey(model);
    // A plain value stored under a model name reads as if the model were missing.
    if (dict.typeId() != QMetaType::QVariantMap || key.isEmpty())
        return {};
    return dict.toMap().value(key);
}

void QMXCache::putValueToParamDictionary(const QString &model, const QVariant &value, const QString &key)
{
    if (model.isEmpty())
        return;
    auto it = m_cache.find(model);
    // A plain value under a model name is a caller's mistake: the model's dictionary takes its place.
    if (it == m_cache.end() || it->typeId() != QMetaType::QVariantMap)
        it = m_cache.insert(model, QVariantMap());
    // Checked only after the dictionary has been put in place, so such a call still replaces a
    // plain value with an empty dictionary.
    if (!value.isValid() || key.isEmpty())
        return;
    QVariantMap dict = it->toMap();
    dict.insert(key, value);
    *it = dict;
}

void QMXCache::putValueToParamDictionaryModel(const QString &model, const QVariantMap &dictionary)
{
    if (model.isEmpty())
        return;
    m_cache.insert(model, dictionary);
}

void QMXCache::removeParamFromModelDictionary(const QString &model, const QString &key)
{
    if (model.isEmpty() || key.isEmpty())
        return;
    auto it = m_cache.find(model);
    if (it == m_cache.end() || it->typeId() != QMetaType::QVariantMap)
        return;
    QVariantMap dict = it->toMap();
    // Written back only if the key was there. Removing the last key leaves an empty dictionary
    // under the model name.
    if (dict.remove(key))
        *it = dict;
}
