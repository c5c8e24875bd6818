// The arena's replies: the public arena's players, history, ranks, sessions, placards and talk
// (KLineArenaPublicParser), and the K-line arena's games, comments, results and scores
// (KlineArenaParserJson).
//
// Input: the reply's body.
#include "ReplyFuzz.h"

#include "arena/KLineArenaPublicParser.h"
#include "arena/KlineArenaParserJson.h"

namespace {

void readValue(const QVariant &value, int depth)
{
    Q_UNUSED(depth)
    KLineArenaPublicParser arena;
    fuzz::keep(arena.parserKLineArenaPublicUser(value));
    fuzz::keep(arena.parserKLineArenaPublicUserForHistory(value));
    fuzz::keep(arena.parserKLineArenaPublicRank(value));
    fuzz::keep(arena.parserKLineArenaPublicSes(value));
    fuzz::keep(arena.parserKLineArenaPublicSesSub(value));
    fuzz::keep(arena.parserKLineArenaPublicPlacard(value));
    fuzz::keep(arena.parserKLinearenaPublicDiscuss(value));
    KlineArenaParserJson games;
    fuzz::keep(games.parseKlineArena(value));
    fuzz::keep(games.parserKlineArenaComment(value));
    fuzz::keep(games.parserKlineArenaResultPart(value));
    fuzz::keep(games.parserKlineArenaScore(value));
    fuzz::keep(games.parserScoreDomain(value));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::readReply(data, size, readValue);
    return 0;
}
