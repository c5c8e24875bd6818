#pragma once

// The keys through which the stock-pick vote's screens hand records and flags to one another in
// the parameter cache, under the model RoraduroDict. A flag carries its own key text as its value
// and acts by its presence. Records travel as RoraduroItem (shared, so a screen sees the knockout
// state another one changed). The tiny model "is_msg" tells the vote page that the vote came from a
// message, so that leaving it returns to the home screen.
#include "vote/RoraduroComponent.h"

#include "core/QMXCache.h"

#include <QString>
#include <QVariant>

inline const QString RoraduroDict = QStringLiteral("RoraduroPageParam");

namespace roraduro {

// Records.
inline const QString ComponentItem = QStringLiteral("componentItem");
inline const QString ConfirmItem = QStringLiteral("confirmItem");
inline const QString CommentItem = QStringLiteral("commentItem");
// Texts.
inline const QString CheckInviteePickId = QStringLiteral("checkInviteePickId");
inline const QString VotersPageFullcode = QStringLiteral("votersPageFullcode");
inline const QString VotersPagePickId = QStringLiteral("votersPagePickId");
inline const QString StockCode = QStringLiteral("stockCode");
// Flags.
inline const QString ReloadData = QStringLiteral("reloadData");
inline const QString ReloadCurrentData = QStringLiteral("reloadCurrentData");
inline const QString ReloadStockData = QStringLiteral("reloadStockData");

// The model and key "is_msg" (value "is_msg").
inline const QString IsMsgModel = QStringLiteral("is_msg");
inline const QString IsMsgKey = QStringLiteral("is_msg");

inline QMXCache &cache() { return QMXCache::shareQMXCache(); }

inline void putItem(const QString &key, const RoraduroItem &item)
{
    if (item)
        cache().putValueToParamDictionary(RoraduroDict, QVariant::fromValue(item), key);
}
// The record under `key`; null when absent or of another kind.
inline RoraduroItem item(const QString &key)
{
    return cache().getValueFromModelDictionary(RoraduroDict, key).value<RoraduroItem>();
}
inline void putText(const QString &key, const QString &text)
{
    cache().putValueToParamDictionary(RoraduroDict, text, key);
}
inline QString text(const QString &key)
{
    const QVariant value = cache().getValueFromModelDictionary(RoraduroDict, key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}
inline void putFlag(const QString &key) { putText(key, key); }
inline bool hasFlag(const QString &key) { return cache().getValueFromModelDictionary(RoraduroDict, key).isValid(); }
inline void remove(const QString &key) { cache().removeParamFromModelDictionary(RoraduroDict, key); }
inline void dropModel() { cache().removeCacheValueForKey(RoraduroDict); }

inline void putIsMsg() { cache().putValueToParamDictionary(IsMsgModel, IsMsgKey, IsMsgKey); }
inline bool isMsg() { return cache().getValueFromModelDictionary(IsMsgModel, IsMsgKey).isValid(); }
inline void dropIsMsg() { cache().removeCacheValueForKey(IsMsgModel); }

} // namespace roraduro
