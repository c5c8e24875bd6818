// The quiz's reply parser: each operation on the reply shapes of the quiz server, and replies of
// the wrong shape.
#include "quiz/RuzevodovirDict.h"
#include "quiz/RuzevodovirJsonParser.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Feeds literal replies through the quiz parser and compares the resulting values field by field,
// so the expectations spell out how the parser treats wrong types and absent keys. Each reply
// takes the same path: text becomes a QJsonDocument here, then a QVariant in which objects are
// maps and arrays are lists, then one parser call. Text that is not valid JSON comes out as an
// invalid QVariant, which stands for having no reply. The last test leaves the parser aside and
// works on the process-wide cache, so it empties that cache before and after itself.
QVariant json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).toVariant();
}

// The reply does carry a userId and a state, yet both stay at their defaults, so a caller has to
// take them from elsewhere. The other values are converted on the way: the number 120 becomes the
// text "120" and the text "1" becomes the level 1.
TEST(RuzevodovirParserTest, UserInfoLeavesIdAndStateEmpty)
{
    RuzevodovirJsonParser parser;
    const RuzevodovirUser user =
        parser.parseUserInfoItem(json(R"({"name":"老周","headurl":"h.png","score":120,"isVip":"1","userId":10003,"state":1})"));
    EXPECT_EQ(user.name, QStringLiteral("老周"));
    EXPECT_EQ(user.headurl, QStringLiteral("h.png"));
    EXPECT_EQ(user.score, QStringLiteral("120"));
    EXPECT_EQ(user.userLevel, 1);
    EXPECT_TRUE(user.userId.isEmpty());
    EXPECT_EQ(user.state, 0);
}

TEST(RuzevodovirParserTest, PlayersWithNumericIdsAndMissingFields)
{
    RuzevodovirJsonParser parser;
    const RuzevodovirUserList players = parser.parsePlayersList(json(
        R"({"plist":[{"userId":10001,"name":"甲","headurl":"a","state":"3","isVip":1},{"name":"乙"},"not an object",7]})"));
    // Every element of "plist" yields a player, even one that is not an object, so positions in
    // the result match positions in the reply. The size is asserted because the at() calls below
    // need four entries.
    ASSERT_EQ(players.size(), 4);
    EXPECT_EQ(players.at(0).userId, QStringLiteral("10001"));
    EXPECT_EQ(players.at(0).state, 3);
    EXPECT_EQ(players.at(0).userLevel, 1);
    EXPECT_EQ(players.at(1).name, QStringLiteral("乙"));
    EXPECT_EQ(players.at(1).state, 0); // shown as failed
    EXPECT_EQ(players.at(1).userLevel, 0);
    // Elements 2 and 3 are a text and a number: they give default players instead of being
    // skipped.
    for (int i : {2, 3}) {
        EXPECT_TRUE(players.at(i).name.isEmpty());
        EXPECT_TRUE(players.at(i).userId.isEmpty());
    }
    // An absent list and a "plist" of the wrong type end the same way, with no players.
    EXPECT_TRUE(parser.parsePlayersList(json(R"({"qlist":[]})")).isEmpty());
    EXPECT_TRUE(parser.parsePlayersList(json(R"({"plist":"x"})")).isEmpty());
}

// One row of the table. The name becomes part of the test's name, so it must be unique and made of
// letters and digits; alist is raw JSON that is pasted into the reply.
struct CorrectCase {
    const char *name;
    const char *alist;
    // Counts from 0. The value 0 also stands for "no option is right", so the index alone does not
    // prove that option 0 is correct.
    qint64 correctIndex;
    int options;
};

class CorrectIndexTable : public ::testing::TestWithParam<CorrectCase> {};

TEST_P(CorrectIndexTable, LastRightOptionWins)
{
    const CorrectCase &c = GetParam();
    RuzevodovirJsonParser parser;
    // Starting with a QByteArray makes each + a concatenation. For the row Empty the text is
    // {"qlist":[{"questionId":"q1","alist":[]}]}.
    const QByteArray text = QByteArray(R"({"qlist":[{"questionId":"q1","alist":)") + c.alist + "}]}";
    const RuzevodovirQuestionList list = parser.parseGameQuestions(QJsonDocument::fromJson(text).toVariant());
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.at(0)->correctIndex, c.correctIndex);
    EXPECT_EQ(list.at(0)->answerArray.size(), c.options);
}

// The index follows the last option whose flag is true: TwoRight has flags at 0 and 2 and gives 2.
// Flags are read by meaning, so the text "0" is false and the text "true" is true. In NotObjects
// the two leading elements still take up places, which puts the right option at index 2 of 3. The
// function at the end turns each row's name into the suffix of its test.
INSTANTIATE_TEST_SUITE_P(
    Options, CorrectIndexTable,
    ::testing::Values(CorrectCase{"Second", R"([{"isRight":0},{"isRight":"1"},{"isRight":false},{"isRight":0}])", 1, 4},
                      CorrectCase{"NoneRight", R"([{"isRight":0},{"isRight":0},{"isRight":0},{"isRight":0}])", 0, 4},
                      CorrectCase{"TwoRight", R"([{"isRight":1},{"isRight":0},{"isRight":true},{"isRight":0}])", 2, 4},
                      CorrectCase{"TextTrue", R"([{"isRight":"0"},{"isRight":"0"},{"isRight":"0"},{"isRight":"true"}])", 3, 4},
                      CorrectCase{"NotObjects", R"([1,"x",{"isRight":1}])", 2, 3},
                      CorrectCase{"Missing", R"(null)", 0, 0},
                      CorrectCase{"Empty", R"([])", 0, 0}),
    [](const ::testing::TestParamInfo<CorrectCase> &info) { return std::string(info.param.name); });

TEST(RuzevodovirParserTest, QuestionListWrapsTheGameQuestions)
{
    RuzevodovirJsonParser parser;
    const QVariantMap reply = parser.parseQuestionList(json(R"({"qlist":[
        {"gameId":5001,"isAnswer":"3","isUseTool":"1","question":"问题","questionId":500101,"name":"甲、乙",
         "createTime":"20260101","alist":[{"answer":"对","answerId":1,"isRight":1,"questionId":500101},{"answer":"错"}]},
        {"isAnswer":"two"}, "text"]})"));
    // The first question has its own isUseTool set, and the reply-wide value is still true: it
    // does not follow from the questions.
    EXPECT_EQ(reply.value("halfToolCanUse"), QVariant(true));
    // The key in the result is "qList", while the server's is "qlist". value() gives an empty list
    // when the stored type is another one, so the size check below covers the type as well.
    const auto list = reply.value("qList").value<RuzevodovirQuestionList>();
    ASSERT_EQ(list.size(), 3);
    const RuzevodovirQuestion &q = *list.at(0);
    EXPECT_EQ(q.gameId, QStringLiteral("5001"));
    EXPECT_EQ(q.isAnswer, 3);
    EXPECT_TRUE(q.isUseTool);
    EXPECT_EQ(q.question, QStringLiteral("问题"));
    EXPECT_EQ(q.questionId, QStringLiteral("500101"));
    EXPECT_EQ(q.name, QStringLiteral("甲、乙"));
    // Holds although this reply has a createTime; parseQuestionLibList() is the reader that takes
    // it over.
    EXPECT_TRUE(q.questionDate.isEmpty()); // games have no submission date
    ASSERT_EQ(q.answerArray.size(), 2);
    EXPECT_EQ(q.answerArray.at(0).answer, QStringLiteral("对"));
    EXPECT_EQ(q.answerArray.at(0).answerId, QStringLiteral("1"));
    EXPECT_TRUE(q.answerArray.at(0).isRight);
    EXPECT_EQ(q.answerArray.at(0).questionId, QStringLiteral("500101"));
    EXPECT_EQ(list.at(1)->isAnswer, 0); // a text that is no number
    // The bare text "text" still yields a question object that can be dereferenced, only without
    // options.
    EXPECT_TRUE(list.at(2)->answerArray.isEmpty());
    // Without "qlist" (or with no reply at all) the list is empty and the 50:50 still offered.
    for (const QVariant &empty : {json(R"({"plist":[]})"), QVariant(), json("[1,2]")}) {
        const QVariantMap r = parser.parseQuestionList(empty);
        EXPECT_TRUE(r.value("qList").value<RuzevodovirQuestionList>().isEmpty());
        EXPECT_EQ(r.value("halfToolCanUse"), QVariant(true));
    }
}

// The same question type filled by another reader: date and isUseable are taken, while the gameId
// 9 and the isAnswer 1 in the reply are left out.
TEST(RuzevodovirParserTest, SubmittedQuestionsReadTheirDateAndReview)
{
    RuzevodovirJsonParser parser;
    const RuzevodovirQuestionList list = parser.parseQuestionLibList(json(
        R"({"qlist":[{"createTime":"20261201093000","question":"问","isUseable":2,"name":"甲","gameId":9,"isAnswer":1,
            "alist":[{"answer":"a","isRight":1}]}]})"));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.at(0)->questionDate, QStringLiteral("20261201093000"));
    EXPECT_EQ(list.at(0)->isUseable, 2);
    EXPECT_EQ(list.at(0)->name, QStringLiteral("甲"));
    EXPECT_TRUE(list.at(0)->gameId.isEmpty());
    EXPECT_EQ(list.at(0)->isAnswer, 0);
    EXPECT_EQ(list.at(0)->answerArray.size(), 1);
}

TEST(RuzevodovirParserTest, RoomsAndComments)
{
    RuzevodovirJsonParser parser;
    const auto rooms = parser.parseIndexRoomList(json(R"({"glist":[{"desc":"三人局","gameId":5002,"gameState":"2",
        "headurl":"h","players":"甲,乙","playersId":"1,2","time":"20261212","userId":1,"name":"甲","isVip":1},5]})"));
    ASSERT_EQ(rooms.size(), 2);
    EXPECT_EQ(rooms.at(0).desc, QStringLiteral("三人局"));
    EXPECT_EQ(rooms.at(0).gameId, QStringLiteral("5002"));
    EXPECT_EQ(rooms.at(0).gameState, 2);
    // Names and ids stay single comma-joined texts; splitting and pairing them is left to the
    // caller.
    EXPECT_EQ(rooms.at(0).players, QStringLiteral("甲,乙"));
    EXPECT_EQ(rooms.at(0).playersId, QStringLiteral("1,2"));
    EXPECT_EQ(rooms.at(0).time, QStringLiteral("20261212"));
    EXPECT_EQ(rooms.at(0).userId, QStringLiteral("1"));
    EXPECT_EQ(rooms.at(0).userLevel, 1);
    // The element 5 is no object and becomes a room with empty fields, as with players.
    EXPECT_TRUE(rooms.at(1).gameId.isEmpty());
    const auto comments = parser.parseCommentItemList(json(R"({"cList":[{"comment":"好题","commentId":3,"cuserId":"0",
        "gameId":"5002","headurl":"h","name":"乙","time":"t","userId":2}]})"));
    ASSERT_EQ(comments.size(), 1);
    EXPECT_EQ(comments.at(0).comment, QStringLiteral("好题"));
    EXPECT_EQ(comments.at(0).commentId, QStringLiteral("3"));
    // The text "0" is kept as it is and not turned into an empty id.
    EXPECT_EQ(comments.at(0).cuserId, QStringLiteral("0"));
    EXPECT_EQ(comments.at(0).userId, QStringLiteral("2"));
    EXPECT_EQ(comments.at(0).userLevel, 0);
    EXPECT_TRUE(parser.parseCommentItemList(json(R"({})")).isEmpty());
    EXPECT_TRUE(parser.parseIndexRoomList(json(R"({"glist":{}})")).isEmpty());
}

TEST(RuzevodovirParserTest, LongTextsAreKeptWhole)
{
    const QString question(500, QChar(u'题'));
    // Built as a map without going through JSON, because the parser takes any QVariant of the
    // right shape.
    QVariantMap q{{"question", question}, {"isAnswer", 2}, {"alist", QVariantList{QVariantMap{{"answer", question}}}}};
    RuzevodovirJsonParser parser;
    const auto list = parser.parseGameQuestions(QVariantMap{{"qlist", QVariantList{q}}});
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.at(0)->question, question);
    EXPECT_EQ(list.at(0)->answerArray.at(0).answer, question);
}

TEST(RuzevodovirParserTest, DictionaryFlagsReadByTruth)
{
    // The cache is shared by the whole process. A flag left by an earlier test would break the
    // first check for an unset flag.
    QMXCache::shareQMXCache().setCache({});
    EXPECT_EQ(RuzevodovirDict, QStringLiteral("RuzevodovirDict"));
    EXPECT_FALSE(ruzevodovir::flag(ruzevodovir::IsSingleModeKey));
    // "0" is a non-empty text and must still read as false, so a flag cannot be tested by whether
    // something is stored.
    ruzevodovir::put(ruzevodovir::IsSingleModeKey, QStringLiteral("0"));
    EXPECT_FALSE(ruzevodovir::flag(ruzevodovir::IsSingleModeKey));
    ruzevodovir::put(ruzevodovir::IsSingleModeKey, QStringLiteral("1"));
    EXPECT_TRUE(ruzevodovir::flag(ruzevodovir::IsSingleModeKey));
    ruzevodovir::put(ruzevodovir::HalfToolCanUseKey, true);
    EXPECT_TRUE(ruzevodovir::flag(ruzevodovir::HalfToolCanUseKey));
    ruzevodovir::remove(ruzevodovir::IsSingleModeKey);
    // Asks for the value and not the flag: flag() is false for a stored "0" too, and only an
    // invalid value shows that the entry is gone.
    EXPECT_FALSE(ruzevodovir::value(ruzevodovir::IsSingleModeKey).isValid());
    QMXCache::shareQMXCache().setCache({});
}

} // namespace
