#pragma once

#include "arena/KlineArenaRecords.h"
#include "core/QMXBaseParserJson.h"

#include <QVariant>

#include <optional>

// Reads the friends' arena records from reply objects. Each operation first hands the object to
// the base parser, which keeps it only when it is a dictionary, so an object of another kind gives
// a record of empty texts and zeros; only a missing object (an invalid QVariant) gives none. Like
// every reply parser here it never fails: numbers may arrive as texts. One per screen, main thread.
class KlineArenaParserJson : public QMXBaseParserJson {
public:
    std::optional<KlineArena> parseKlineArena(const QVariant &json);
    // faceString is the content as label markup: text and links 16 in "#6f6f6f".
    std::optional<KlineArenaComment> parserKlineArenaComment(const QVariant &json);
    std::optional<KlineArenaResultPart> parserKlineArenaResultPart(const QVariant &json);
    std::optional<KlineArenaScore> parserKlineArenaScore(const QVariant &json);
    std::optional<ScoreDomain> parserScoreDomain(const QVariant &json);
};
