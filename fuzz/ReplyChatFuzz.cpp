// The chat replies: topics, messages, members, friends and users (ChatJonsParser), the created
// topic stored at once, and the message centre's messages and headlines (MsgParser).
//
// Input: the reply's body.
#include "ReplyFuzz.h"

#include "chat/ChatJonsParser.h"
#include "chat/MsgParser.h"

namespace {

const QString kMe = QStringLiteral("10001");

void readValue(const QVariant &value, int depth)
{
    ChatJonsParser parser;
    fuzz::keep(parser.parserFriendAction(value));
    fuzz::keep(parser.parserChatTopicList(value));
    fuzz::keep(parser.parserChatDetailItem(value, kMe));
    fuzz::keep(parser.parserChatDetailList(value, kMe));
    fuzz::keep(parser.parserChatParticipantList(value, kMe));
    fuzz::keep(parser.parserFriendList(value));
    fuzz::keep(parser.parserUserList(value));
    fuzz::keep(parser.parserFriendDetail(value));
    fuzz::keep(parser.parseAndGetChatTopicId(value, kMe, false));
    if (depth == 1) // a created topic's reply: the topic goes to the store
        fuzz::keep(parser.parseAndGetChatTopicId(value.toMap().value(QStringLiteral("ChatMytopic")), kMe, true, 3));
    MsgParser messages;
    fuzz::keep(messages.parser(value));
    fuzz::keep(messages.parserHeadlines(value));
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
