// The quiz's replies: players, rooms, the question banks and a game's questions, and comments
// (RuzevodovirJsonParser).
//
// Input: the reply's body.
#include "ReplyFuzz.h"

#include "quiz/RuzevodovirJsonParser.h"

namespace {

void readValue(const QVariant &value, int depth)
{
    Q_UNUSED(depth)
    RuzevodovirJsonParser parser;
    fuzz::keep(parser.parseUserInfoItem(value));
    fuzz::keep(parser.parseIndexRoomItem(value));
    fuzz::keep(parser.parseIndexRoomList(value));
    fuzz::keep(parser.parsePlayersList(value));
    fuzz::keep(parser.parseQuestionList(value));
    fuzz::keep(parser.parseQuestionLibList(value));
    fuzz::keep(parser.parseCommentItem(value));
    fuzz::keep(parser.parseCommentItemList(value));
    fuzz::keep(parser.parseGameQuestions(value));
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
