// The stock PK replies: the index, reviews and the detail of every PK state (StockPKJsonParser),
// and the team PK's users, teams, rooms, comments and rules (StockTeamPKJsonParser).
//
// Input: the reply's body.
#include "ReplyFuzz.h"

#include "pk/StockPKJsonParser.h"
#include "pk/StockTeamPKJsonParser.h"

namespace {

void readValue(const QVariant &value, int depth)
{
    Q_UNUSED(depth)
    StockPKJsonParser pk;
    fuzz::keep(pk.parseStockPKItem(value));
    fuzz::keep(pk.parseStockPKIndexList(value));
    fuzz::keep(pk.parseReviewItem(value));
    fuzz::keep(pk.parseReviewList(value));
    // Every state a PK can be in, and one it cannot.
    for (int pkStatus = -1; pkStatus <= 4; ++pkStatus) {
        fuzz::keep(pk.parseDetailList(value, pkStatus));
        fuzz::keep(pk.parseDetailRows(value, pkStatus));
    }
    StockTeamPKJsonParser team;
    fuzz::keep(team.parserVsGameUser(value));
    fuzz::keep(team.parserVsGameTeam(value));
    fuzz::keep(team.parserVsGameRoom(value));
    fuzz::keep(team.parserVsGameComment(value));
    fuzz::keep(team.parserVsGameDes(value));
    fuzz::keep(team.parserVsGameRoomList(value));
    fuzz::keep(team.parserVsGameTeamList(value));
    fuzz::keep(team.parserVsGameFriendsList(value));
    fuzz::keep(team.parserVsGameCommentList(value));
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
