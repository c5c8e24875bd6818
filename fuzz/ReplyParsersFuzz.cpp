// The reply parsers of the newer screens: chat, community, talk shows, newspapers, news, arena,
// stock PK, votes, investor game and quiz. Any bytes are decoded as a reply is, then handed to every
// reading method of one parser: the whole tree, and each of its top-level values (the parsers of
// one record get those), with whatever shape they have.
//
// Input: byte 0 = which parser (modulo their count); the rest = the reply's text.
#include "FuzzSupport.h"

#include "arena/KLineArenaPublicParser.h"
#include "arena/KlineArenaParserJson.h"
#include "chat/ChatJonsParser.h"
#include "chat/MsgParser.h"
#include "community/ZizidoZiduraPlazaRecordParser.h"
#include "investor/InvestorParsers.h"
#include "news/GrapevineJsonParser.h"
#include "news/HotspotJsonParser.h"
#include "news/ScheduleJsonParser.h"
#include "paper/NPMJsonParser.h"
#include "pk/StockPKJsonParser.h"
#include "pk/StockTeamPKJsonParser.h"
#include "quiz/RuzevodovirJsonParser.h"
#include "talk/StockTalkJsonParser.h"
#include "vote/DivarazuJsonParser.h"
#include "vote/RoraduroJsonParser.h"

#include "net/YajlJson.h"

#include <functional>

namespace {

// Stands in wherever a reader wants a text besides the value. It is one fixed string for the chat
// and talk parsers alike; ReplyTalkFuzz.cpp passes the talk parser the list keys the screens use,
// such as hotTalk, in the same places.
const QString kText = QStringLiteral("10001");

using Reader = std::function<void(const QVariant &value, const QVariantMap &map, bool flag, qint64 number)>;

// The position in this table is part of the input format, since byte 0 modulo the number of
// entries picks the reader. Moving or inserting an entry sends saved inputs to another parser.
// Even adding one at the end shifts the larger bytes: with the 21 entries here byte 25 picks index
// 4, with 22 it would pick index 3. Each entry makes its parser inside the call, so nothing is
// carried over between values.
const Reader kReaders[] = {
    [](const QVariant &value, const QVariantMap &map, bool flag, qint64 number) {
        // Every entry has the full Reader signature so that one table can hold them all. Q_UNUSED
        // only silences the warning for a parameter left alone; it does not stop an entry from
        // using it, as some below do with flag or number.
        Q_UNUSED(map) Q_UNUSED(flag) Q_UNUSED(number)
        ChatJonsParser parser;
        fuzz::keep(parser.parserFriendAction(value));
        fuzz::keep(parser.parserChatTopicList(value));
        fuzz::keep(parser.parserChatDetailItem(value, kText));
        fuzz::keep(parser.parserChatDetailList(value, kText));
        fuzz::keep(parser.parserChatParticipantList(value, kText));
        fuzz::keep(parser.parserFriendList(value));
        fuzz::keep(parser.parserUserList(value));
        fuzz::keep(parser.parserFriendDetail(value));
    },
    [](const QVariant &value, const QVariantMap &map, bool flag, qint64 number) {
        Q_UNUSED(map) Q_UNUSED(flag) Q_UNUSED(number)
        MsgParser parser;
        fuzz::keep(parser.parser(value));
        fuzz::keep(parser.parserHeadlines(value));
    },
    [](const QVariant &value, const QVariantMap &map, bool flag, qint64 number) {
        Q_UNUSED(map) Q_UNUSED(flag) Q_UNUSED(number)
        ZizidoZiduraPlazaRecordParser parser;
        fuzz::keep(parser.parserPlazaTop(value));
        // The flag comes from the top bit of byte 0, which also takes part in choosing the entry.
        // This entry is index 2, so byte 2 reaches it with flag false and byte 128 with flag true,
        // as 128 % 21 is 2.
        fuzz::keep(parser.parserPlazaLandlord(value, flag));
        fuzz::keep(parser.parserPlazaLandlordForDetail(value));
        fuzz::keep(parser.parserPlazaFollow(value));
        fuzz::keep(parser.parserComment(value));
        fuzz::keep(parser.parserGood(value));
    },
    [](const QVariant &value, const QVariantMap &map, bool flag, qint64 number) {
        Q_UNUSED(map) Q_UNUSED(flag) Q_UNUSED(number)
        StockTalkJsonParser parser;
        fuzz::keep(parser.parserAlbumItem(value));
        fuzz::keep(parser.parserSubscribedItem(value));
        fuzz::keep(parser.parserIssueItem(value));
        fuzz::keep(parser.parserAttachItem(value));
        fuzz::keep(parser.parserStockTalkMyMsgItem(value));
        fuzz::keep(parser.parserStockTalkGuestItem(value));
        // Here too the flag decides which way the list is read: byte 3 gives index 3 with false,
        // byte 129 gives index 3 with true. One input tries one of the two, while
        // ReplyTalkFuzz.cpp tries both on each value.
        fuzz::keep(parser.parserAlbumListByDict(value, flag));
        fuzz::keep(parser.parserSubscribedJson(value, kText));
        fuzz::keep(parser.parserIssueJson(value));
        fuzz::keep(parser.parserAttachJson(value));
        fuzz::keep(parser.parsePlayItemList(value, kText));
        fuzz::keep(parser.parserStockTalkMyMsgList(value));
        fuzz::keep(parser.parserStockTalkGuestsList(value));
        fuzz::keep(parser.parserStockTalkBannerList(value));
        fuzz::keep(parser.parserStockTalkListenList(value));
    },
    [](const QVariant &value, const QVariantMap &map, bool flag, qint64 number) {
        Q_UNUSED(map) Q_UNUSED(flag) Q_UNUSED(number)
        NPMJsonParser parser;
        // Only the methods that return their result are called here. Those that fill a list passed
        // in by the caller, such as parsePaperTypeList and parseArticleReviews, are run by
        // ReplyPaperFuzz.cpp.
        fuzz::keep(parser.parsePaperSubscribedNPListItem(value));
        fuzz::keep(parser.parsePaperNPArticleListItem(value));
        fuzz::keep(parser.parsePaperArticleReviewItem(value));
        fuzz::keep(parser.parsePaperMyPaperListItem(value));
        fuzz::keep(parser.parsePaperNPSecondCategoryItem(value));
        fuzz::keep(parser.parsetArticleInfo(value));
        fuzz::keep(parser.parseMyPaperIntroduction(value));
        fuzz::keep(parser.parseMyNewspaperIntro(value));
        fuzz::keep(parser.parsetCreateSecondCategory(value));
        fuzz::keep(parser.parseNewsPaperIsOk(value));
    },
    [](const QVariant &value, const QVariantMap &map, bool flag, qint64 number) {
        Q_UNUSED(map) Q_UNUSED(flag) Q_UNUSED(number)
        GrapevineJsonParser parser;
        fuzz::keep(parser.parseGrapevineList(value));
        fuzz::keep(parser.parseGrapevineDetailInfo(value));
        fuzz::keep(parser.parseGrapevineDetailComment(value));
    },
    [](const QVariant &value, const QVariantMap &map, bool flag, qint64 number) {
        Q_UNUSED(map) Q_UNUSED(flag) Q_UNUSED(number)
        HotspotJsonParser parser;
        // The methods for a single record and those for a whole list get the same value, so
        // whichever shape the input has, some of them meet one they were not written for.
        fuzz::keep(parser.parserHotspotArticle(value));
        fuzz::keep(parser.parserHotspotComment(value));
        fuzz::keep(parser.parserHotspotArticleStock(value));
        fuzz::keep(parser.parserArticleList(value));
        fuzz::keep(parser.parserCommentList(value));
        fuzz::keep(parser.parserArticleStockList(value));
    },
    [](const QVariant &value, const QVariantMap &map, bool flag, qint64 number) {
        Q_UNUSED(map) Q_UNUSED(flag) Q_UNUSED(number)
        ScheduleJsonParser parser;
        fuzz::keep(parser.parseTimeLineList(value));
        fuzz::keep(parser.parseTimeLineItem(value));
        fuzz::keep(parser.parseScheduleArticleItem(value));
        fuzz::keep(parser.parseScheduleArticleItemStockList(value));
        fuzz::keep(parser.parseScheduleCommentList(value));
        fuzz::keep(parser.parseScheduleCommmentItem(value));
    },
    [](const QVariant &value, const QVariantMap &map, bool flag, qint64 number) {
        Q_UNUSED(map) Q_UNUSED(flag) Q_UNUSED(number)
        KLineArenaPublicParser parser;
        fuzz::keep(parser.parserKLineArenaPublicUser(value));
        fuzz::keep(parser.parserKLineArenaPublicUserForHistory(value));
        fuzz::keep(parser.parserKLineArenaPublicRank(value));
        fuzz::keep(parser.parserKLineArenaPublicSes(value));
        fuzz::keep(parser.parserKLineArenaPublicSesSub(value));
        fuzz::keep(parser.parserKLineArenaPublicPlacard(value));
        fuzz::keep(parser.parserKLinearenaPublicDiscuss(value));
    },
    [](const QVariant &value, const QVariantMap &map, bool flag, qint64 number) {
        Q_UNUSED(map) Q_UNUSED(flag) Q_UNUSED(number)
        KlineArenaParserJson parser;
        fuzz::keep(parser.parseKlineArena(value));
        fuzz::keep(parser.parserKlineArenaComment(value));
        fuzz::keep(parser.parserKlineArenaResultPart(value));
        fuzz::keep(parser.parserKlineArenaScore(value));
        fuzz::keep(parser.parserScoreDomain(value));
    },
    [](const QVariant &value, const QVariantMap &map, bool flag, qint64 number) {
        Q_UNUSED(map) Q_UNUSED(flag) Q_UNUSED(number)
        StockPKJsonParser parser;
        fuzz::keep(parser.parseStockPKItem(value));
        fuzz::keep(parser.parseStockPKIndexList(value));
        fuzz::keep(parser.parseReviewItem(value));
        fuzz::keep(parser.parseReviewList(value));
        // The only entry that uses number, and it passes it as the PK state: 1 for the whole tree
        // and 2 for the values one level down. ReplyPkFuzz.cpp runs the wider range from -1 to 4
        // on each value.
        fuzz::keep(parser.parseDetailList(value, number));
        fuzz::keep(parser.parseDetailRows(value, number));
    },
    [](const QVariant &value, const QVariantMap &map, bool flag, qint64 number) {
        Q_UNUSED(map) Q_UNUSED(flag) Q_UNUSED(number)
        StockTeamPKJsonParser parser;
        fuzz::keep(parser.parserVsGameUser(value));
        fuzz::keep(parser.parserVsGameTeam(value));
        fuzz::keep(parser.parserVsGameRoom(value));
        fuzz::keep(parser.parserVsGameComment(value));
        fuzz::keep(parser.parserVsGameDes(value));
        fuzz::keep(parser.parserVsGameRoomList(value));
        fuzz::keep(parser.parserVsGameTeamList(value));
        fuzz::keep(parser.parserVsGameFriendsList(value));
        fuzz::keep(parser.parserVsGameCommentList(value));
    },
    [](const QVariant &value, const QVariantMap &map, bool flag, qint64 number) {
        Q_UNUSED(map) Q_UNUSED(flag) Q_UNUSED(number)
        DivarazuJsonParser parser;
        fuzz::keep(parser.parseTopInfo(value));
        fuzz::keep(parser.parseViewMessage(value));
        fuzz::keep(parser.parseViewIdInfo(value));
        fuzz::keep(parser.parseCommentData(value));
        fuzz::keep(parser.parseVoteInfo(value));
        fuzz::keep(parser.parseBillboardData(value));
    },
    [](const QVariant &value, const QVariantMap &map, bool flag, qint64 number) {
        Q_UNUSED(map) Q_UNUSED(flag) Q_UNUSED(number)
        RoraduroJsonParser parser;
        // A static method that takes a map, so it gets the converted map while the calls below get
        // the value itself. For a value that is not a map, toMap() yields an empty one, and this
        // call then sees a record with no fields.
        fuzz::keep(RoraduroJsonParser::parseBaseItem(map));
        fuzz::keep(parser.parseRoraDuroList(value));
        fuzz::keep(parser.parseFriendsInfo(value));
        fuzz::keep(parser.parseStockDetail(value));
        fuzz::keep(parser.parseVoteStockFriend(value));
        fuzz::keep(parser.parseStockComment(value));
        fuzz::keep(parser.parseInviteeList(value));
    },
    [](const QVariant &value, const QVariantMap &map, bool flag, qint64 number) {
        Q_UNUSED(map) Q_UNUSED(flag) Q_UNUSED(number)
        MyAccountParser parser;
        // This parser and the five in the entries after it read a map and never see the raw value.
        // If the reply is a list such as [{"a":1}], the first pass gives them an empty map, and
        // the record {"a":1} reaches them only in the pass over the list's items.
        fuzz::keep(parser.parser(map));
    },
    [](const QVariant &value, const QVariantMap &map, bool flag, qint64 number) {
        Q_UNUSED(map) Q_UNUSED(flag) Q_UNUSED(number)
        StockListParser parser;
        fuzz::keep(parser.parser(map));
    },
    [](const QVariant &value, const QVariantMap &map, bool flag, qint64 number) {
        Q_UNUSED(map) Q_UNUSED(flag) Q_UNUSED(number)
        UserFundParser parser;
        fuzz::keep(parser.parser(map));
    },
    [](const QVariant &value, const QVariantMap &map, bool flag, qint64 number) {
        Q_UNUSED(map) Q_UNUSED(flag) Q_UNUSED(number)
        NetValueParser parser;
        fuzz::keep(parser.parser(map));
    },
    [](const QVariant &value, const QVariantMap &map, bool flag, qint64 number) {
        Q_UNUSED(map) Q_UNUSED(flag) Q_UNUSED(number)
        OperationalRecordParser parser;
        fuzz::keep(parser.parser(map));
    },
    [](const QVariant &value, const QVariantMap &map, bool flag, qint64 number) {
        Q_UNUSED(map) Q_UNUSED(flag) Q_UNUSED(number)
        CommentParser parser;
        fuzz::keep(parser.parser(map));
    },
    [](const QVariant &value, const QVariantMap &map, bool flag, qint64 number) {
        Q_UNUSED(map) Q_UNUSED(flag) Q_UNUSED(number)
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
    },
};

} // namespace

// libFuzzer calls this once, before the first input, so the application set up here serves every
// later call of LLVMFuzzerTestOneInput.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Without byte 0 there is no parser to pick, and size - 1 below would wrap round to a huge
    // length. An input of one byte goes on, with an empty reply text.
    if (size < 1)
        return 0;
    // The modulo keeps the index inside the table for any byte. The reference avoids copying the
    // std::function, and the table outlives it.
    const Reader &read = kReaders[data[0] % std::size(kReaders)];
    QVariant root;
    QString error;
    // A failed decode does not end the run. Clearing root drops anything decode may have left in
    // it, so the reader gets an invalid value and an empty map, the same as a screen would have
    // with nothing to read. The error text is not looked at.
    if (!YajlJson::decode(fuzz::bytes(data + 1, size - 1), &root, &error))
        root = QVariant();
    // Taken once from byte 0, so the whole tree and each value below it are read with the same
    // flag. The 128 bytes with the top bit clear and the 128 with it set both cover all 21
    // entries, so each parser can be reached with either flag.
    const bool flag = data[0] & 0x80;
    read(root, root.toMap(), flag, 1);
    // One level down: the records inside a reply, whatever their keys.
    if (root.typeId() == QMetaType::QVariantMap) {
        // Kept in a variable because toMap() returns a new map by value: cbegin() and cend() taken
        // from two separate calls would belong to different maps.
        const QVariantMap map = root.toMap();
        // Only this one level is opened. For {"data":[{"id":1}]} the reader gets the whole map and
        // then the list under data, with an empty map beside it; the record inside the list is met
        // only if the parser walks there itself.
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            read(it.value(), it.value().toMap(), flag, 2);
    } else if (root.typeId() == QMetaType::QVariantList) {
        // The temporary list lives until the loop ends, so the references to its items stay valid.
        // A scalar or invalid root takes neither branch and has had its single read above.
        for (const QVariant &item : root.toList())
            read(item, item.toMap(), flag, 2);
    }
    // Zero tells libFuzzer that the input was handled and may be kept in the corpus, including
    // inputs whose text did not decode.
    return 0;
}
