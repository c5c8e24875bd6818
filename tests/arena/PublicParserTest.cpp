// The public arena's records read from reply objects, and the operation record sent with a score.
#include "arena/KLineArenaPublicParser.h"
#include "arena/KLineArenaPublicProtocol.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Turns the literal into the map a decoded reply would be. Text that is no valid JSON gives a null
// document and so an empty map, without an error, which the parser then reads just like "{}". When
// a filled field unexpectedly comes out empty, check the literal first.
QVariantMap parsed(const char *text)
{
    return QJsonDocument::fromJson(text).toVariant().toMap();
}

// Players of a match: every field, numbers sent as texts and texts as numbers, missing keys.
TEST(PublicArenaParser, PlayersOfAMatch)
{
    KLineArenaPublicParser parser;
    // The expected values follow the object in declaration order. `level` is what "isVip" becomes
    // in userLevel. In the second row the number 1024 must come out as the text "1024" and the
    // text "7" as the number 7.
    struct Case {
        const char *object;
        QString userId, name, headurl;
        qint64 winNum, sex, level;
    };
    const QList<Case> cases{
        {R"({"userId":"1024","name":"江南价投","headurl":"http://h/a.png","winNum":12,"sex":1,"isVip":2})",
         "1024", "江南价投", "http://h/a.png", 12, 1, 2},
        {R"({"userId":1024,"name":"x","winNum":"7","sex":"0","isVip":"1"})", "1024", "x", "", 7, 0, 1},
        {R"({"userId":"5","name":"no sex"})", "5", "no sex", "", 0, 0, 0}, // sex missing: 0
        {R"({"userId":null,"winNum":null,"headurl":""})", "", "", "", 0, 0, 0},
        {"{}", "", "", "", 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.object);
        const KLineArenaPublicUser u = parser.parserKLineArenaPublicUser(parsed(c.object));
        EXPECT_EQ(u.userId, c.userId);
        EXPECT_EQ(u.name, c.name);
        EXPECT_EQ(u.headurl, c.headurl);
        EXPECT_EQ(u.winNum, c.winNum);
        EXPECT_EQ(u.sex, c.sex);
        EXPECT_EQ(u.userLevel, c.level);
        // None of these objects has an "oppDesc", so the optional must stay unset. An empty map in
        // its place could not be told from a record without entries.
        EXPECT_FALSE(u.oppDesc.has_value());
    }
    // Anything but an object reads as an empty one.
    for (const QVariant &v : {QVariant(QVariantList{1, 2}), QVariant("text"), QVariant()})
        EXPECT_EQ(parser.parserKLineArenaPublicUser(v).userId, "");
}

// A recorded player: the replay's fields, the operation record decoded from its JSON text.
TEST(PublicArenaParser, PlayersOfARecordedMatch)
{
    KLineArenaPublicParser parser;
    // "oppDesc" is JSON text inside JSON, hence the doubled escapes: decoding the reply gives a
    // text, and the parser must decode that text once more before the date "20240102" can be
    // looked up.
    const KLineArenaPublicUser u = parser.parserKLineArenaPublicUserForHistory(parsed(
        R"({"userId":"7","isVip":"1","sex":1,"name":"n","headurl":"h","winNum":3,"startTime":20240102,"endTime":"20240329",
            "recordId":5001,"oppDesc":"{\"20240102\":{\"b1s2\":1,\"type\":1,\"score\":\"0.00\"}}","fdm":"sz000002",
            "gameRoomName":"1号擂台","jc":"万科A"})"));
    EXPECT_EQ(u.userId, "7");
    EXPECT_EQ(u.userLevel, 1);
    EXPECT_EQ(u.sex, 1);
    EXPECT_EQ(u.winNum, 3);
    EXPECT_EQ(u.startTime, "20240102");
    EXPECT_EQ(u.endTime, "20240329");
    EXPECT_EQ(u.recordId, "5001");
    ASSERT_TRUE(u.oppDesc.has_value());
    EXPECT_EQ(u.oppDesc->value("20240102").toMap().value("score").toString(), "0.00");
    EXPECT_EQ(u.fdm, "sz000002");
    EXPECT_EQ(u.gameRoomName, "1号擂台");
    EXPECT_EQ(u.jc, "万科A");

    // No record for an empty text, a text that is no JSON object, a missing key.
    for (const char *bad : {R"({"oppDesc":""})", R"({"oppDesc":"[1]"})", R"({"oppDesc":"{\"a\":"})", "{}"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parser.parserKLineArenaPublicUserForHistory(parsed(bad)).oppDesc.has_value());
    }
}

TEST(PublicArenaParser, RankingsSessionsNoticesAndPosts)
{
    KLineArenaPublicParser parser;
    // The 14-digit createTime comes as a number and must come out digit for digit, not in exponent
    // form. recordId is a number here, 5002 from "5002", while a recorded player holds it as text,
    // "5001" from 5001.
    const KLineArenaPublicRank r = parser.parserKLineArenaPublicRank(parsed(
        R"({"createTime":20240329150000,"failName":"老周看盘","name":"n","headurl":"h","userId":9,"winNum":"4",
            "rankNum":1,"recordId":"5002","wins":"1","isVip":"1"})"));
    EXPECT_EQ(r.createTime, "20240329150000");
    EXPECT_EQ(r.failName, "老周看盘");
    EXPECT_EQ(r.userId, "9");
    EXPECT_EQ(r.winNum, 4);
    EXPECT_EQ(r.rankNum, 1);
    EXPECT_EQ(r.recordId, 5002);
    EXPECT_EQ(r.wins, 1);
    EXPECT_EQ(r.userLevel, 1); // "isVip" "1"
    EXPECT_EQ(parser.parserKLineArenaPublicRank(parsed("{}")).rankNum, 0);

    // Session number and hours come out as numbers, dates and captcha as texts, whichever way they
    // were sent. The code 3618 becomes "3618", and the "<br/>" in sesContent becomes a line break.
    // isShowSes has no key in the object and must start false.
    const KLineArenaPublicSes s = parser.parserKLineArenaPublicSes(parsed(
        R"({"endTime":"20240430","startTime":20240401,"openTime":"9","closeTime":21,"ses":"3","captcha":3618,
            "partners":"http://h/p","sesTitle":"第三赛季","sesName":"S3","sesContent":"第一行<br/>第二行"})"));
    EXPECT_EQ(s.ses, 3);
    EXPECT_EQ(s.startTime, "20240401");
    EXPECT_EQ(s.endTime, "20240430");
    EXPECT_EQ(s.openTime, 9);
    EXPECT_EQ(s.closeTime, 21);
    EXPECT_EQ(s.captcha, "3618");
    EXPECT_EQ(s.partners, "http://h/p");
    EXPECT_EQ(s.sesTitle, "第三赛季");
    EXPECT_EQ(s.sesName, "S3");
    EXPECT_EQ(s.sesContent, "第一行\n第二行");
    EXPECT_FALSE(s.isShowSes);
    EXPECT_EQ(parser.parserKLineArenaPublicSes(parsed("{}")).captcha, "");

    const KLinearenaPublicSesSub sub = parser.parserKLineArenaPublicSesSub(parsed(R"({"ses":2,"startTime":"1","endTime":2,"captcha":"x"})"));
    EXPECT_EQ(sub.ses, 2);
    EXPECT_EQ(sub.startTime, "1");
    EXPECT_EQ(sub.endTime, "2");
    EXPECT_EQ(sub.captcha, ""); // only the list's fields
    EXPECT_FALSE(sub.bSelected);

    // Each "<br/>" is replaced on its own, so two in a row leave an empty line: "a<br/><br/>b"
    // becomes "a\n\nb". titleHeight does not come from the reply and starts at 0.
    const KLineArenaPublicPlacard p = parser.parserKLineArenaPublicPlacard(
        parsed(R"({"createTime":"20240401","pcontent":"a<br/><br/>b","ptitle":"t","ptype":"1"})"));
    EXPECT_EQ(p.pcontent, "a\n\nb");
    EXPECT_EQ(p.ptitle, "t");
    EXPECT_EQ(p.ptype, 1);
    EXPECT_EQ(p.createTime, "20240401");
    EXPECT_EQ(p.titleHeight, 0);

    const KLinearenaPublicDiscuss d = parser.parserKLinearenaPublicDiscuss(parsed(
        R"({"createTime":"20240401120000","content":"c","userId":"3","name":"n","headurl":"h","id":"88","isVip":1})"));
    EXPECT_EQ(d.discussId, 88);
    EXPECT_EQ(d.content, "c");
    EXPECT_EQ(d.userId, "3");
    EXPECT_EQ(d.userLevel, 1);
    EXPECT_EQ(parser.parserKLinearenaPublicDiscuss(parsed(R"({"content":5})")).content, "5");
}

// Long on the first bar (score 0), held over the second (score 1.5); no "face".
TEST(PublicArenaRecord, TheOperationRecordOfTwoBars)
{
    KLine first;
    first.stockdate = 20240102;
    first.b1s2 = 1;
    first.type = 1;
    first.score = 0;
    KLine second;
    second.stockdate = 20240103;
    second.b1s2 = 0;
    second.type = 1;
    second.score = 1.5;
    // Goes through the JSON text and back, so the checks do not depend on the order or spacing of
    // the keys. Each bar is filed under the digits of its stockdate.
    const QString text = klinearena_public::operationRecord({first, second});
    const QVariantMap record = QJsonDocument::fromJson(text.toUtf8()).toVariant().toMap();
    ASSERT_EQ(record.size(), 2);
    // b1s2 and type travel as numbers but the score as text with two decimals, so 1.5 must read
    // "1.50". Comparing whole maps also catches an extra key such as "face".
    EXPECT_EQ(record.value("20240102").toMap(),
              (QVariantMap{{"b1s2", 1}, {"type", 1}, {"score", "0.00"}}));
    EXPECT_EQ(record.value("20240103").toMap(),
              (QVariantMap{{"b1s2", 0}, {"type", 1}, {"score", "1.50"}}));
    // No bars still give a JSON object. An empty text would be read back as no record at all by
    // the parser for recorded players.
    EXPECT_EQ(klinearena_public::operationRecord({}), "{}");
}

// The peer messages: a prefix, the sender's id, the number in its format.
TEST(PublicArenaRecord, PeerMessages)
{
    using namespace klinearena_public;
    // The score is rounded to two decimals and written without quotes: 3.456 becomes 3.46. A tiny
    // loss such as -0.004 keeps its minus sign and goes out as -0.00, which must still be a valid
    // JSON number.
    EXPECT_EQ(scoreMessage("1024", 3.456), "{\"user_score1024\":3.46}");
    EXPECT_EQ(scoreMessage("1024", -0.004), "{\"user_score1024\":-0.00}");
    EXPECT_EQ(QJsonDocument::fromJson(scoreMessage("1024", -12.5).toUtf8()).object().value("user_score1024").toDouble(), -12.5);
    EXPECT_EQ(phraseMessage("7", 0), "{\"user_say7\":0}");
    EXPECT_EQ(firstTradeMessage("7"), "{\"user_voice7\":1}");
}

} // namespace
