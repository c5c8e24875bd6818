#pragma once

#include "arena/KLineArenaPublicRecords.h"
#include "core/QMXBaseParserJson.h"

#include <QVariant>

// Reads the public arena's records. Each method takes one JSON value (anything but an object
// reads as an empty object), makes it the current object and returns a new record; it never
// fails: missing keys give empty texts and zeros, and numbers and texts are read either way.
// Main thread, one per screen.
class KLineArenaPublicParser : public QMXBaseParserJson {
public:
    // A player of event 13: "userId", "name", "headurl", "winNum", "sex", "isVip".
    KLineArenaPublicUser parserKLineArenaPublicUser(const QVariant &json);
    // A player of a recorded match, with "startTime", "endTime", "recordId", "oppDesc" (a JSON
    // text), "fdm", "gameRoomName" and "jc".
    KLineArenaPublicUser parserKLineArenaPublicUserForHistory(const QVariant &json);
    KLineArenaPublicRank parserKLineArenaPublicRank(const QVariant &json);
    KLineArenaPublicSes parserKLineArenaPublicSes(const QVariant &json);
    KLinearenaPublicSesSub parserKLineArenaPublicSesSub(const QVariant &json);
    KLineArenaPublicPlacard parserKLineArenaPublicPlacard(const QVariant &json);
    KLinearenaPublicDiscuss parserKLinearenaPublicDiscuss(const QVariant &json);
};
