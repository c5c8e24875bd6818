#pragma once

// The keys through which the market-vote screens hand values to one another in the parameter
// cache, under the model DivarazuDict. A flag carries its own key text as its value. A reader takes
// a key once and removes it in the same call (takeDivarazuValue), so a value never reaches a second
// screen by accident; the entry screen drops the whole model when it is freed.
#include "core/QMXCache.h"

#include <QString>
#include <QVariant>

inline const QString DivarazuDict = QStringLiteral("DivarazuPageParam");

namespace divarazu {

// Keys.
inline const QString VotePageTips = QStringLiteral("votePageTips");
inline const QString PredictPagePredict = QStringLiteral("predictPagePredict");
inline const QString VoteResultPageViewOfDate = QStringLiteral("voteResultPageViewOfDate");
inline const QString VoteResultPageVotePage = QStringLiteral("VoteResultPageVotePage");
inline const QString InviteFriendPage = QStringLiteral("DivarazuInviteFriendPage");
inline const QString HistoryResultPageViewOfDate = QStringLiteral("historyResultPageViewOfDate");
inline const QString HistoryResultPageBackVotePage = QStringLiteral("historyResultPageBackVotePage");
inline const QString VoteResultPageRemoveHistoryPage = QStringLiteral("voteResultPageRemoveHistoryPage");
inline const QString ResultPageReloadData = QStringLiteral("resultPageReloadData");
inline const QString CommentPageViewId = QStringLiteral("commentPageViewId");
inline const QString BillboardPageResultPage = QStringLiteral("billboardPageResultPage");
inline const QString OutlinePageResultPage = QStringLiteral("outlinePageResultPage");

// Values.
inline const QString VotePageValue = QStringLiteral("votePage");
inline const QString GoNextPageValue = QStringLiteral("goNextPage");
inline const QString BackVotePageValue = QStringLiteral("backVotePage");
inline const QString RemoveHistoryPageValue = QStringLiteral("removeHistoryPage");
inline const QString ReloadDataValue = QStringLiteral("reloadData");
inline const QString ResultPageValue = QStringLiteral("resultPage");

// The directions the vote screen hands to the reason screen.
inline const QString MarketRise = QStringLiteral("marketRise");
inline const QString MarketDrop = QStringLiteral("marketDrop");

// The value under `key` (invalid when absent), removed from the model in the same call.
inline QVariant takeDivarazuValue(const QString &key)
{
    QMXCache &cache = QMXCache::shareQMXCache();
    const QVariant value = cache.getValueFromModelDictionary(DivarazuDict, key);
    cache.removeParamFromModelDictionary(DivarazuDict, key);
    return value;
}

inline void putDivarazuValue(const QString &key, const QVariant &value)
{
    QMXCache::shareQMXCache().putValueToParamDictionary(DivarazuDict, value, key);
}

} // namespace divarazu
