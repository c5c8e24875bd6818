// The friend-list readers over any reply: the full list ("fList", "userList"), one friend with its
// key fallbacks, the changes of an incremental sync, and the name initials the picker sorts by.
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
    const auto change = ChatJonsParser().parserFriendAction(json);
    if (change)
        fuzz::keep(CommonUtil::createNamePinYin(change->name));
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
    const QVariantMap map = reply.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.value().typeId() == QMetaType::QVariantList) {
            for (const QVariant &item : it.value().toList())
                parseOne(item);
        }
    }
    return 0;
}
