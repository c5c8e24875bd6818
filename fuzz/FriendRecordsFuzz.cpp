// The friend-list readers over any reply: the full list ("fList", "userList"), one friend with its
// key fallbacks, the changes of an incremental sync, and the name initials the picker sorts by;
// and the chat readers beside them: topic lists, messages with their content tags, created topics,
// participants, friend lists and a profile.
#include "FuzzSupport.h"

#include "chat/ChatJonsParser.h"
#include "core/CommonUtil.h"
#include "net/YajlJson.h"
#include "toolkit/FriendBaseParser.h"

namespace {

void parseOne(const QVariant &json)
{
    FriendBaseParser parser;
    fuzz::keep(parser.parserQMXFriendJson(json));
    const FriendBaseItem friendItem = parser.parserJson(json);
    fuzz::keep(CommonUtil::createNamePinYin(friendItem.name));
    const ChatJonsParser chat;
    const auto change = chat.parserFriendAction(json);
    if (change)
        fuzz::keep(CommonUtil::createNamePinYin(change->name));
    const ChatDetailItem message = chat.parserChatDetailItem(json, QStringLiteral("10001"));
    fuzz::keep(message.content);
    fuzz::keep(message.title);
    // Created topics are read without storing them: the store is not what is fuzzed here.
    if (const std::optional<QString> id = chat.parseAndGetChatTopicId(json, QStringLiteral("10001"), false))
        fuzz::keep(*id);
    fuzz::keep(chat.parserFriendDetail(json).name);
}

void parseChatReply(const QVariant &reply)
{
    const ChatJonsParser chat;
    for (const ChatTopicItem &t : chat.parserChatTopicList(reply))
        fuzz::keep(t.name);
    for (const ChatDetailItem &m : chat.parserChatDetailList(reply, QStringLiteral("10001")))
        fuzz::keep(m.content);
    for (const FriendDetailItem &u : chat.parserChatParticipantList(reply, QStringLiteral("10001")))
        fuzz::keep(u.name);
    for (const FriendDetailItem &u : chat.parserFriendList(reply))
        fuzz::keep(u.name);
    for (const FriendDetailItem &u : chat.parserUserList(reply))
        fuzz::keep(u.name);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QVariant reply;
    if (!YajlJson::decode(fuzz::bytes(data, size), &reply))
        return 0;
    FriendBaseParser parser;
    QList<FriendBaseItem> friends;
    parser.parserFriendBase(reply, friends);
    for (const FriendBaseItem &f : friends)
        fuzz::keep(CommonUtil::createNamePinYin(f.name));
    fuzz::keep(parser.parserFriendBase(reply));
    parseOne(reply);
    parseChatReply(reply);
    const QVariantMap map = reply.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.value().typeId() == QMetaType::QVariantList) {
            for (const QVariant &item : it.value().toList())
                parseOne(item);
        }
    }
    return 0;
}
