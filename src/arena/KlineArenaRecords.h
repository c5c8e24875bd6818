#pragma once

#include "core/UserInfo.h"

#include <QString>
#include <QtGlobal>

// The records the friends' arena passes between its screens, each read from a server reply by
// KlineArenaParserJson. The user fields they inherit are those of the person the record shows
// (the game's creator, the commenter, the participant, the ranked friend); "isVip" arrives as the
// user level.

// A game: the hidden stock, the window of its 60 daily bars and who takes part.
class KlineArena : public UserInfo {
public:
    qint64 klineArenaId = 0;
    QString createTime; // yyyyMMddHHmmss
    QString fullcode;
    QString stockName;
    int startTime = 0; // yyyyMMdd: the 60 bars are requested up to this day
    int endTime = 0;   // yyyyMMdd: the first of those bars; texts show it before startTime
    QString title;
    QString partNames;
    QString completeNames; // "null" or empty when nobody has finished
    int isPart = 0;        // 1 when the signed-in user has played the game
};

// A comment on a game's result. faceString is the content as label markup (faces, links); the
// result screen shows that, never the raw content, and caches the row's height in rowHeight.
class KlineArenaComment : public UserInfo {
public:
    qint64 commentId = 0;
    qint64 klineArenaId = 0;
    QString createTime; // yyyyMMddHHmmss
    QString content;
    QString faceString;
    float rowHeight = 0.0f;
};

// One participant's result in a game.
class KlineArenaResultPart : public UserInfo {
public:
    float score = 0.0f;
    int isPart = 0;
};

// The signed-in player's own arena totals, as texts.
struct KlineArenaScore {
    QString name;
    QString headurl;
    QString talScore;
    QString bestScore;
};

// A friend's entry in the arena's score ranking.
class ScoreDomain : public UserInfo {
public:
    qint64 talScore = 0;
    float bestScore = 0.0f;

    // Three-way comparisons for a descending sort: 1 when this record ranks below the other
    // (a lower value), -1 when above, 0 for equal values.
    int compareTalScoreByDesc(const ScoreDomain &other) const
    {
        return talScore < other.talScore ? 1 : talScore > other.talScore ? -1 : 0;
    }
    int compareBestScoreByDesc(const ScoreDomain &other) const
    {
        return bestScore < other.bestScore ? 1 : bestScore > other.bestScore ? -1 : 0;
    }
};
