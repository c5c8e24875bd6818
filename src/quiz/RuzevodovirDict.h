#pragma once

#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"

#include <QString>
#include <QVariant>

// The quiz screens hand games and rounds to each other through the parameter cache's model
// RuzevodovirDict, and friend invitations through the model "RuzevodovirPageParam". The texts are
// the stored names and must not change. Flags are stored as "1" / "0" and read by truth value.
inline const QString RuzevodovirDict = QStringLiteral("RuzevodovirDict");

namespace ruzevodovir {

inline const QString PageParam = QStringLiteral("RuzevodovirPageParam");
// The model a message or feed item leaves for the screen it opens, with its parameters as JSON text
// under the same key.
inline const QString MsgParams = QStringLiteral("msg_params");
// A flag's set value.
inline const QString On = QStringLiteral("1");

// Keys of RuzevodovirDict.
inline const QString GameIdKey = QStringLiteral("gameId");
inline const QString PlayersIdKey = QStringLiteral("playersId");
inline const QString PlayerListKey = QStringLiteral("playerList");     // RuzevodovirUserList
inline const QString QuestionListKey = QStringLiteral("questionList"); // RuzevodovirQuestionList
inline const QString IsSingleModeKey = QStringLiteral("isSingleMode");
inline const QString IsCreaterKey = QStringLiteral("isCreater");
inline const QString HalfToolCanUseKey = QStringLiteral("halfToolCanUse");
inline const QString IndexNeedRefreshKey = QStringLiteral("indexNeedRefresh");
inline const QString NeedResetStartTimeKey = QStringLiteral("needResetStartTime");

// Keys of "RuzevodovirPageParam".
inline const QString MessageTypeKey = QStringLiteral("RuzevodovirMessageType");
inline const QString FriendsArrKey = QStringLiteral("RuzevodovirFriendsArr");

inline QVariant value(const QString &key)
{
    return QMXCache::shareQMXCache().getValueFromModelDictionary(RuzevodovirDict, key);
}
inline void put(const QString &key, const QVariant &v)
{
    QMXCache::shareQMXCache().putValueToParamDictionary(RuzevodovirDict, v, key);
}
inline void remove(const QString &key)
{
    QMXCache::shareQMXCache().removeParamFromModelDictionary(RuzevodovirDict, key);
}
// A flag of the model: "1", true and other true readings; false when absent.
inline bool flag(const QString &key)
{
    return QMXBaseParserJson::boolValue(value(key));
}

} // namespace ruzevodovir
