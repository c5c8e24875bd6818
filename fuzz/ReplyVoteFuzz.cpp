// The votes' replies: the market vote's result, views, comments, outlines and billboard
// (DivarazuJsonParser), and the stock votes among friends (RoraduroJsonParser).
//
// Input: the reply's body.
#include "ReplyFuzz.h"

#include "vote/DivarazuJsonParser.h"
#include "vote/RoraduroJsonParser.h"

namespace {

void readValue(const QVariant &value, int depth)
{
    Q_UNUSED(depth)
    DivarazuJsonParser market;
    fuzz::keep(market.parseTopInfo(value));
    fuzz::keep(market.parseViewMessage(value));
    fuzz::keep(market.parseViewIdInfo(value));
    fuzz::keep(market.parseCommentData(value));
    fuzz::keep(market.parseVoteInfo(value));
    fuzz::keep(market.parseBillboardData(value));
    RoraduroJsonParser friends;
    fuzz::keep(RoraduroJsonParser::parseBaseItem(value.toMap()));
    fuzz::keep(friends.parseRoraDuroList(value));
    fuzz::keep(friends.parseFriendsInfo(value));
    fuzz::keep(friends.parseStockDetail(value));
    fuzz::keep(friends.parseVoteStockFriend(value));
    fuzz::keep(friends.parseStockComment(value));
    fuzz::keep(friends.parseInviteeList(value));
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
