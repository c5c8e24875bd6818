/*
 * Feeds literal replies to the vote's parser and checks the records and quotes that come out, with
 * no network or window involved. Replies are JSON text or hand-built QVariant maps; the list
 * methods turn one array into shared records, parseBaseItem reads one map, and the quote method
 * writes into a list the caller owns. Many checks separate a null QString from an empty one,
 * because that tells a field the method never read from a key it looked for and missed. The last
 * test leaves the parser for the process-wide page cache, which it empties before and after.
 */
#include "vote/RoraduroDict.h"
#include "vote/RoraduroJsonParser.h"

#include "core/QMXCache.h"
#include "market/StockRateAndAmt.h"
#include "support/Json.h"
#include "voice/QMXVoice.h"

#include <gtest/gtest.h>

namespace {

// Keeps the list's order, so one comparison shows a wrongly skipped, added or reordered element.
QStringList names(const RoraduroList &list)
{
    QStringList out;
    for (const RoraduroItem &item : list)
        out << item->name;
    return out;
}

} // namespace

TEST(StockPickParser, EachOperationReadsItsArray)
{
    // One reply holds all four arrays, and two of them are read twice: "fList" by parseFriendsInfo
    // and parseVoteStockFriend, "vList" by parseStockDetail and parseStockComment. Ids come as
    // numbers and as strings on purpose; both must end as strings, so 10001 gives "10001".
    const QVariant reply = qmxtest::json(R"({
        "list":  [{"createUid":10001,"ispart":1,"name":"甲","pcount":3,"pickId":501,"pickTime":"2026-03-10 09:30","pickTitle":"选哪只"}],
        "fList": [{"userId":"30001","headurl":"/h/1.png","name":"乙","isVip":2,"ispart":"1"}],
        "vList": [{"fullcode":"sh600000","names":"丙,丁","namesCount":2,"pickId":501,"stockCount":4,"stockname":"浦发银行",
                   "msg":"好股[微笑]","sendTime":"2026-03-10 10:00","vid":88,"userId":"30002","isVip":1}],
        "uList": [{"userId":"30003","headurl":"/h/3.png","name":"戊","ispart":0}]})");
    RoraduroJsonParser parser;

    const RoraduroList votes = parser.parseRoraDuroList(reply);
    ASSERT_EQ(votes.size(), 1);
    EXPECT_EQ(votes[0]->createUid, "10001");
    EXPECT_EQ(votes[0]->ispart, "1");
    EXPECT_EQ(votes[0]->pcount, "3");
    EXPECT_EQ(votes[0]->pickId, "501");
    EXPECT_EQ(votes[0]->pickTime, "2026-03-10 09:30");
    EXPECT_EQ(votes[0]->pickTitle, "选哪只");
    // Null rather than empty: this method does not fill the field at all.
    EXPECT_TRUE(votes[0]->fullCode.isNull());

    const RoraduroList voters = parser.parseFriendsInfo(reply);
    ASSERT_EQ(voters.size(), 1);
    EXPECT_EQ(voters[0]->userId, "30001");
    EXPECT_EQ(voters[0]->headUrl, "/h/1.png");
    EXPECT_EQ(voters[0]->userLevel, 2);
    EXPECT_TRUE(voters[0]->ispart.isNull()); // the voters' list does not read it

    // The stock detail takes its vote count from "stockCount" into pcount.
    const RoraduroList stocks = parser.parseStockDetail(reply);
    ASSERT_EQ(stocks.size(), 1);
    EXPECT_EQ(stocks[0]->fullCode, "sh600000");
    EXPECT_EQ(stocks[0]->friendNames, "丙,丁");
    EXPECT_EQ(stocks[0]->friendsCount, "2");
    EXPECT_EQ(stocks[0]->pcount, "4");
    EXPECT_TRUE(stocks[0]->stockCount.isNull());
    EXPECT_EQ(stocks[0]->stockName, "浦发银行");
    EXPECT_EQ(stocks[0]->status, 0);

    // The same "fList" element as the voters above, but this method does keep ispart.
    const RoraduroList kept = parser.parseVoteStockFriend(reply);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0]->ispart, "1");
    EXPECT_EQ(kept[0]->userLevel, 2);

    // Comments keep their own "stockCount" and get the face markup.
    const RoraduroList comments = parser.parseStockComment(reply);
    ASSERT_EQ(comments.size(), 1);
    EXPECT_EQ(comments[0]->stockCount, "4");
    EXPECT_TRUE(comments[0]->pcount.isNull());
    EXPECT_EQ(comments[0]->vid, "88");
    EXPECT_EQ(comments[0]->msg, "好股[微笑]");
    EXPECT_TRUE(comments[0]->faceString.contains("#6f6f6f"));
    // The element has no "fUrl", so nothing marks it as a voice comment.
    EXPECT_TRUE(comments[0]->type.isEmpty());

    const RoraduroList invitees = parser.parseInviteeList(reply);
    ASSERT_EQ(invitees.size(), 1);
    // A numeric 0 becomes "0" and not "", so it stays distinct from a missing key.
    EXPECT_EQ(invitees[0]->ispart, "0");
    EXPECT_EQ(invitees[0]->name, "戊");
}

TEST(StockPickParser, ListShapesAndElements)
{
    struct Case {
        const char *reply;
        QStringList names;
    };
    // A "list" that is not an array, or a reply that is not an object, gives an empty list. In the
    // last case null, 3 and "x" are dropped while the objects around them survive in order, and
    // the markup in a name is kept as text.
    const QList<Case> cases = {
        {R"({"list":[{"name":"A"},{"name":"B"},{"name":"C"}]})", {"A", "B", "C"}},
        {R"({"list":{"name":"A"}})", {}},
        {R"({"list":"A"})", {}},
        {R"({"list":null})", {}},
        {R"({})", {}},
        {R"([{"name":"A"}])", {}},
        {R"({"list":[null,{"name":"A"},3,"x",{"name":"<b>B</b>"}]})", {"A", "<b>B</b>"}},
    };
    for (const Case &c : cases) {
        RoraduroJsonParser parser;
        EXPECT_EQ(names(parser.parseRoraDuroList(qmxtest::json(c.reply))), c.names) << c.reply;
    }
}

TEST(StockPickParser, MissingIspartReadsAsNotVoted)
{
    const RoraduroList votes = RoraduroJsonParser().parseRoraDuroList(
        qmxtest::json(R"({"list":[{"pickId":1},{"pickId":2,"ispart":2},{"pickId":3,"ispart":"0"}]})"));
    ASSERT_EQ(votes.size(), 3);
    EXPECT_EQ(votes[0]->ispart, "");
    // toInt() gives 0 for an empty string, so a missing key and "0" count as the same number.
    EXPECT_EQ(votes[0]->ispart.toInt(), 0);
    EXPECT_EQ(votes[1]->ispart, "2");
    EXPECT_EQ(votes[2]->ispart, "0");
    // Every list record starts from nothing: the missing keys read "".
    EXPECT_EQ(votes[0]->pickTitle, "");
    // Qt treats a null QString as equal to "", so the comparison above would pass for both; this
    // line settles which one it is.
    EXPECT_FALSE(votes[0]->pickTitle.isNull());
}

TEST(StockPickParser, MessageParameters)
{
    struct Case {
        const char *params;
        QString pickId;
        QString createUid;
        QString title;
    };
    // The first case shows "title" winning over "pickTitle". The second has an empty title and
    // must stay non-null, while the third has none and must be null. 12345678901 does not fit in
    // 32 bits, so the id must reach the string without being cut or written with an exponent.
    const QList<Case> cases = {
        {R"({"pickId":501,"createUid":10001,"title":"选哪只","pickTitle":"别的"})", "501", "10001", "选哪只"},
        {R"({"pickId":"501","createUid":"10001","title":""})", "501", "10001", ""},
        {R"({"pickId":12345678901,"createUid":7})", "12345678901", "7", QString()},
    };
    for (const Case &c : cases) {
        const RoraduroItem item = RoraduroJsonParser::parseBaseItem(qmxtest::json(c.params).toMap());
        EXPECT_EQ(item->pickId, c.pickId) << c.params;
        EXPECT_EQ(item->createUid, c.createUid) << c.params;
        EXPECT_EQ(item->pickTitle, c.title) << c.params;
        EXPECT_EQ(item->pickTitle.isNull(), c.title.isNull()) << c.params;
    }
    const RoraduroItem full = RoraduroJsonParser::parseBaseItem(qmxtest::json(
        R"({"pickId":1,"createUid":2,"pickTime":"2026-03-10 09:30","name":"甲","fullcode":"sz000001","stockName":"平安银行"})")
                                                                    .toMap());
    EXPECT_EQ(full->pickTime, "2026-03-10 09:30");
    EXPECT_EQ(full->name, "甲");
    EXPECT_EQ(full->fullCode, "sz000001");
    EXPECT_EQ(full->stockName, "平安银行");
    // An empty map still yields a record to dereference. Its fields are null, unlike those of a
    // list record, where missing keys read "".
    const RoraduroItem empty = RoraduroJsonParser::parseBaseItem({});
    EXPECT_TRUE(empty->pickId.isNull());
    EXPECT_TRUE(empty->name.isNull());
}

TEST(StockPickParser, VoiceComments)
{
    struct Case {
        QString fUrl;
        QString type;
        QString url;
        QString seconds;
    };
    // Only the first form, the voice prefix with one comma, is split into address and seconds.
    // With no comma or with two, fUrl stays whole and both type and voiceLength stay empty, as
    // they do for a plain picture.
    const QList<Case> cases = {
        {QMXVoice + "=http://h/v/a.mp3,12", QMXVoice, "http://h/v/a.mp3", "12"},
        {QMXVoice + "=http://h/v/a.mp3", "", QMXVoice + "=http://h/v/a.mp3", ""},
        {QMXVoice + "=http://h/v/a.mp3,12,1", "", QMXVoice + "=http://h/v/a.mp3,12,1", ""},
        {"http://h/p.png", "", "http://h/p.png", ""},
        {"", "", "", ""},
    };
    for (const Case &c : cases) {
        const RoraduroList list = RoraduroJsonParser().parseStockComment(
            QVariantMap{{"vList", QVariantList{QVariantMap{{"msg", "[语音]"}, {"fUrl", c.fUrl}}}}});
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(list[0]->type, c.type) << c.fUrl.toStdString();
        EXPECT_EQ(list[0]->fUrl, c.url) << c.fUrl.toStdString();
        EXPECT_EQ(list[0]->voiceLength, c.seconds) << c.fUrl.toStdString();
    }
}

TEST(StockPickParser, QuotesFilledInPlaceAndMissingLeftAlone)
{
    // Three situations side by side: the first quote has a proper entry, the second has none, and
    // the third has an entry that is a string instead of an object.
    QList<StockRateAndAmt> quotes(3);
    quotes[0].fdm = "sh600000";
    quotes[1].fdm = "sz000001";
    quotes[1].zjcj = 9.5;
    quotes[1].rate = -1.0f;
    quotes[1].jc = "旧名";
    quotes[2].fdm = "sh600519";
    const QVariant reply = qmxtest::json(R"({"isRun":1,
        "s_sh600000":{"zjcj":10.25,"rate":1.2,"amt":0.12,"jrkp":10.1,"zdcj":10.0,"zgcj":10.3,"zrsp":10.13,
                      "cjje":123456789.5,"cjsl":9876543210,"dm":"600000","fdm":"sh600000","jc":"浦发银行","time":"10:30:00","date":"2026-03-11"},
        "s_sh600519":"not a quote",
        "sh600519":{"zjcj":1}})");
    RoraduroJsonParser::parseFullcodes_s_fullcode(reply, quotes);
    EXPECT_DOUBLE_EQ(quotes[0].zjcj, 10.25);
    EXPECT_FLOAT_EQ(quotes[0].rate, 1.2f);
    EXPECT_FLOAT_EQ(quotes[0].amt, 0.12f);
    EXPECT_FLOAT_EQ(quotes[0].zrsp, 10.13f);
    EXPECT_DOUBLE_EQ(quotes[0].cjje, 123456789.5);
    // 9876543210 is beyond 32 bits, so the volume has to be read as a 64-bit number.
    EXPECT_EQ(quotes[0].cjsl, 9876543210LL);
    EXPECT_EQ(quotes[0].jc, "浦发银行");
    EXPECT_EQ(quotes[0].time, "10:30:00");
    // No entry: as it was.
    EXPECT_DOUBLE_EQ(quotes[1].zjcj, 9.5);
    EXPECT_FLOAT_EQ(quotes[1].rate, -1.0f);
    EXPECT_EQ(quotes[1].jc, "旧名");
    // The string under "s_sh600519" is ignored, and the key without the "s_" prefix is no
    // fallback: using it would have put 1 here.
    EXPECT_DOUBLE_EQ(quotes[2].zjcj, 0.0);
    EXPECT_EQ(quotes[2].fdm, "sh600519");
}

TEST(StockPickParser, PageDictionaryKeepsSharedRecords)
{
    // The cache is a singleton, so leftovers from an earlier test could otherwise satisfy the
    // lookups below.
    QMXCache::shareQMXCache().setCache({});
    auto item = std::make_shared<RoraduroComponent>();
    item->pickId = "7";
    roraduro::putItem(roraduro::ComponentItem, item);
    roraduro::putFlag(roraduro::ReloadData);
    EXPECT_EQ(RoraduroDict, "RoraduroPageParam");
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary("RoraduroPageParam", "reloadData").toString(), "reloadData");
    const RoraduroItem back = roraduro::item(roraduro::ComponentItem);
    // Shared pointers compare by address, so this demands the very same record, not an equal copy.
    ASSERT_EQ(back, item);
    back->status = 2; // one record, seen by every holder
    EXPECT_EQ(item->status, 2);
    // This key holds a flag's text; asking for it as a record gives null.
    EXPECT_EQ(roraduro::item(roraduro::ReloadData), nullptr);
    roraduro::putIsMsg();
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary("is_msg", "is_msg").toString(), "is_msg");
    // The message flag lives in a dictionary of its own, so dropping the page model does not
    // remove it and it needs its own call.
    roraduro::dropModel();
    roraduro::dropIsMsg();
    EXPECT_FALSE(roraduro::hasFlag(roraduro::ReloadData));
    EXPECT_FALSE(roraduro::isMsg());
    QMXCache::shareQMXCache().setCache({});
}
