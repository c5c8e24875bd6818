// The talk shows' replies: albums, subscriptions, issues, attachments, play lists, my messages,
// guests, banners and listeners (StockTalkJsonParser).
//
// Input: the reply's body.
#include "ReplyFuzz.h"

#include "talk/StockTalkJsonParser.h"

namespace {

// The list keys the screens read: the talk shows of each tab and of a search, and the floors and
// comments of a show.
const QString kTalkListKeys[] = {QStringLiteral("hotTalk"), QStringLiteral("recommendTalk"), QStringLiteral("latestTalk"),
                                 QStringLiteral("friendTalk"), QStringLiteral("talkList")};
const QString kFloorListKeys[] = {QStringLiteral("speakList"), QStringLiteral("commentList")};

void readValue(const QVariant &value, int depth)
{
    Q_UNUSED(depth)
    StockTalkJsonParser parser;
    fuzz::keep(parser.parserAlbumItem(value));
    fuzz::keep(parser.parserSubscribedItem(value));
    fuzz::keep(parser.parserIssueItem(value));
    fuzz::keep(parser.parserAttachItem(value));
    fuzz::keep(parser.parserStockTalkMyMsgItem(value));
    fuzz::keep(parser.parserStockTalkGuestItem(value));
    fuzz::keep(parser.parserAlbumListByDict(value, false));
    fuzz::keep(parser.parserAlbumListByDict(value, true));
    for (const QString &key : kTalkListKeys)
        fuzz::keep(parser.parserSubscribedJson(value, key));
    fuzz::keep(parser.parserIssueJson(value));
    fuzz::keep(parser.parserAttachJson(value));
    for (const QString &key : kFloorListKeys)
        fuzz::keep(parser.parsePlayItemList(value, key));
    fuzz::keep(parser.parserStockTalkMyMsgList(value));
    fuzz::keep(parser.parserStockTalkGuestsList(value));
    fuzz::keep(parser.parserStockTalkBannerList(value));
    fuzz::keep(parser.parserStockTalkListenList(value));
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
