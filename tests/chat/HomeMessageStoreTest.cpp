// The home message record: its parser, the home-message store and the announcement store.
#include "chat/MainMessageSQL.h"
#include "chat/MsgParser.h"
#include "chat/PlacardSQL.h"

#include "core/SqlQuery.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Compact output matters here: it holds no line breaks or padding, so a list built with it can be
// expected back unchanged from a store that drops line breaks on the way.
QString jsonText(const QVariant &value)
{
    return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
}

// The id is the kind followed by the time, so two messages of one kind and time share it: "ms" at
// "20150301" twice gives "ms20150301" both times. The title also follows the time, which lets a
// test pick out a single row.
Msg message(const QString &userId, const QString &type, const QString &time, const QString &params = {})
{
    Msg msg;
    msg.userId = userId;
    msg.msgId = type + time;
    msg.msgType = type;
    msg.msgTime = time;
    msg.params = params;
    msg.title = "t" + time;
    return msg;
}

// Keeps the order it is given, so one comparison against a literal list checks the number of rows,
// which rows they are and how the query sorted them.
QStringList times(const QList<Msg> &list)
{
    QStringList out;
    for (const Msg &msg : list)
        out << msg.msgTime;
    return out;
}

QMXPlacard placard(const QString &time, const QString &title, const QString &content)
{
    QMXPlacard p;
    p.placardTime = time;
    p.title = title;
    p.content = content;
    return p;
}

// Both tables are emptied before each test, so every count and "newest" below depends only on what
// that test stored. Tests that loop over cases must empty the table again themselves, because
// SetUp runs once per test and not once per case.
class HomeStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SqlQuery::execute("delete from msg_homeme");
        SqlQuery::execute("delete from placard");
    }
};

// ---- parser ----

TEST(MsgParserTest, ReadsEveryFieldOfAMessage)
{
    // The value types are mixed on purpose: the level comes as text and must end up a number,
    // while the user id comes as a number and must end up text. Both picture keys are present too,
    // so the result shows which one is taken.
    const QVariantMap json{{"msgLevel", "2"},       {"tpType", 3},          {"userId", 100},
                           {"msgId", "m1"},         {"msgType", "home_np"}, {"msgTime", "20150302093000"},
                           {"logo", "http://l/1.png"}, {"headOrLogo", "http://h/1.png"},
                           {"title", "标题"},         {"content", "内容"},     {"params", "{\"id\":\"5\"}"},
                           {"pview", "SubscribedNewPaperList"}, {"fromUid", "7"}, {"isVip", "1"}};
    const std::optional<Msg> msg = MsgParser().parser(json);
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->msgLevel, 2);
    EXPECT_EQ(msg->tpType, 3);
    EXPECT_EQ(msg->userId, "100");
    EXPECT_EQ(msg->msgId, "m1");
    EXPECT_EQ(msg->msgType, "home_np");
    EXPECT_EQ(msg->msgTime, "20150302093000");
    EXPECT_EQ(msg->headOrLogo, "http://l/1.png");
    EXPECT_EQ(msg->title, "标题");
    EXPECT_EQ(msg->content, "内容");
    EXPECT_EQ(msg->params, "{\"id\":\"5\"}");
    // This field is filled from the key "pview", just as userLevel below is filled from "isVip";
    // neither shares its name with the wire.
    EXPECT_EQ(msg->view, "SubscribedNewPaperList");
    EXPECT_EQ(msg->fromUid, "7");
    EXPECT_EQ(msg->userLevel, 1);
    // The table id is not read from the message. It stays 0 until the store hands out a row, which
    // is why rows read back are expected to be above 0.
    EXPECT_EQ(msg->tableId, 0);

    // Only an object counts as a message. A list is refused even when its single element would
    // parse, so callers have to unpack lists first.
    EXPECT_FALSE(MsgParser().parser(QVariant()));
    EXPECT_FALSE(MsgParser().parser(QVariantList{json}));
    EXPECT_FALSE(MsgParser().parser(QString("text")));
}

TEST(MsgParserTest, LogoWinsOverHeadOrLogoAndMissingKeysReadEmpty)
{
    struct Case {
        QVariantMap json;
        QString headOrLogo;
    };
    // An empty or null "logo" counts as absent and lets "headOrLogo" through. The last case is an
    // empty object: unlike the invalid value in the test above it still yields a message, with
    // every field at its empty default.
    const Case cases[] = {
        {{{"logo", "L"}, {"headOrLogo", "H"}}, "L"},
        {{{"logo", ""}, {"headOrLogo", "H"}}, "H"},
        {{{"logo", QVariant::fromValue(nullptr)}, {"headOrLogo", "H"}}, "H"},
        {{{"headOrLogo", "H"}}, "H"},
        {{{"logo", "L"}}, "L"},
        {{}, ""},
    };
    for (const Case &c : cases) {
        const std::optional<Msg> msg = MsgParser().parser(c.json);
        ASSERT_TRUE(msg);
        EXPECT_EQ(msg->headOrLogo, c.headOrLogo) << jsonText(c.json).toStdString();
        EXPECT_EQ(msg->userLevel, 0);
        EXPECT_EQ(msg->view, "");
        EXPECT_EQ(msg->tpType, 0);
    }
}

TEST(MsgParserTest, CleansTitleAndContent)
{
    struct Case {
        QString in, title, content;
    };
    // Both spellings of the break tag become a line feed, and the text "&nbsp" is cut without its
    // semicolon: "x&nbsp;y&nbspz" loses two pieces of five characters and leaves "x;yz". The voice
    // mark changes its brackets in the content only. Other tags, quotes and emoji pass through.
    const Case cases[] = {
        {"a<br/>b<br>c", "a\nb\nc", "a\nb\nc"},
        {"x&nbsp;y&nbspz", "x;yz", "x;yz"},
        {"<br/><br>", "\n\n", "\n\n"},
        {"说[语音]了", "说[语音]了", "说【语音】了"},
        {"[语音]&nbsp[语音]", "[语音][语音]", "【语音】【语音】"},
        {"<b>粗</b> & \"q\" 😀", "<b>粗</b> & \"q\" 😀", "<b>粗</b> & \"q\" 😀"},
    };
    for (const Case &c : cases) {
        // The same input goes into both fields, so a difference between the two results can come
        // only from how the parser treats each field.
        const std::optional<Msg> msg = MsgParser().parser(QVariantMap{{"title", c.in}, {"content", c.in}});
        ASSERT_TRUE(msg);
        EXPECT_EQ(msg->title, c.title) << c.in.toStdString();
        EXPECT_EQ(msg->content, c.content) << c.in.toStdString();
    }
}

TEST(MsgParserTest, HeadlineCardRowsComeFromTheContentList)
{
    // The rows differ on purpose: the first carries a screen name and the second a break tag, so
    // the checks at the end can show that each row goes through the same field reading and
    // cleaning as a message of its own.
    const QVariantList items{QVariantMap{{"title", "一"}, {"pview", "HotspotArticleVC"}},
                             QVariantMap{{"title", "二"}, {"content", "a<br>b"}}, QVariantMap{{"title", "三"}}};
    struct Case {
        QString name;
        QVariant content;
        QStringList titles;
    };
    // The content is itself JSON text, and its "list" array gives the rows. Whatever does not fit
    // that shape costs only the rows, never the card. In the second case 1, "x" and the inner list
    // are passed over, and just the one object remains.
    const Case cases[] = {
        {"three rows", jsonText(QVariantMap{{"list", items}}), {"一", "二", "三"}},
        {"non-objects skipped", jsonText(QVariantMap{{"list", QVariantList{1, "x", items.at(0), QVariantList{}}}}),
         {"一"}},
        {"empty list", jsonText(QVariantMap{{"list", QVariantList{}}}), {}},
        {"no list", jsonText(QVariantMap{{"other", items}}), {}},
        {"list not an array", jsonText(QVariantMap{{"list", QVariantMap{{"title", "x"}}}}), {}},
        {"not json", "今日要闻", {}},
        {"broken json", "{\"list\":[{\"title\":", {}},
        {"top-level array", jsonText(items), {}},
        {"missing content", QVariant(), {}},
    };
    for (const Case &c : cases) {
        QVariantMap card{{"title", "头条"}, {"msgTime", "20150302093000"}};
        // An invalid value stands for a card without the key at all, which is a different input
        // from a card whose content is empty.
        if (c.content.isValid())
            card["content"] = c.content;
        const std::optional<Msg> msg = MsgParser().parserHeadlines(card);
        ASSERT_TRUE(msg) << c.name.toStdString();
        EXPECT_EQ(msg->title, "头条");
        QStringList titles;
        for (const Msg &row : msg->newsPagerArray)
            titles << row.title;
        EXPECT_EQ(titles, c.titles) << c.name.toStdString();
    }
    const std::optional<Msg> card = MsgParser().parserHeadlines(QVariantMap{{"content", jsonText(QVariantMap{{"list", items}})}});
    ASSERT_TRUE(card);
    // Order is kept, so index 0 is the row with the screen name and index 1 the one whose "a<br>b"
    // has become two lines.
    EXPECT_EQ(card->newsPagerArray.at(0).view, "HotspotArticleVC");
    EXPECT_EQ(card->newsPagerArray.at(1).content, "a\nb");
    EXPECT_FALSE(MsgParser().parserHeadlines(QVariant()));
}

// ---- home-message store ----

TEST_F(HomeStoreTest, KeepsTheNewestThirtyFiveNewestFirst)
{
    for (int i = 0; i < 40; ++i) {
        // Stored out of order, so that only the query's order can put them right.
        const int n = (i * 7) % 40;
        // Multiplying by 7 modulo 40 visits each number from 0 to 39 once, since 7 and 40 share no
        // factor. Adding 10 keeps the day part two digits wide (10 to 49), so the times sort as
        // text the way their numbers do; they need not be real dates.
        MainMessageSQL::insertMessageToDB(message("100", "ms", "201503" + QString::number(n + 10) + "120000"));
    }
    // Newer than all the others but owned by another user: without the filter on the user it would
    // take first place and push one row out of the thirty-five.
    MainMessageSQL::insertMessageToDB(message("200", "ms", "20990101000000"));

    const QList<Msg> list = MainMessageSQL::queryMessageWithUserId("100");
    ASSERT_EQ(list.size(), 35);
    // The newest has n = 39 and so day 49. Thirty-five rows reach down to day 15, and days 10 to
    // 14 fall outside the limit.
    EXPECT_EQ(list.first().msgTime, "20150349120000");
    EXPECT_EQ(list.last().msgTime, "20150315120000");
    QStringList sorted = times(list);
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    EXPECT_EQ(times(list), sorted);
    for (const Msg &msg : list) {
        EXPECT_EQ(msg.userId, "100");
        EXPECT_GT(msg.tableId, 0);
        EXPECT_EQ(msg.flag, 0);
    }
    EXPECT_TRUE(MainMessageSQL::queryMessageWithUserId("300").isEmpty());
}

TEST_F(HomeStoreTest, ReplacingKindsKeepTheLastOne)
{
    struct Step {
        QString user, type, time, params;
    };
    struct Case {
        QString name;
        QList<Step> steps;
        QStringList kept; // msgTime of the rows left for user 100, newest first
    };
    // A home_tl card is unique per user, whatever its time or params; home_np and home_talk are
    // unique per user and params. In the home_np case the third step removes the first, which has
    // the same params "A", and leaves "B" alone, so 20150303 and 20150302 remain.
    const Case cases[] = {
        {"home_tl twice", {{"100", "home_tl", "20150301", "A"}, {"100", "home_tl", "20150302", "B"}}, {"20150302"}},
        {"home_tl last wins whatever its time",
         {{"100", "home_tl", "20150305", "A"}, {"100", "home_tl", "20150301", "A"}}, {"20150301"}},
        {"home_np per params",
         {{"100", "home_np", "20150301", "A"}, {"100", "home_np", "20150302", "B"}, {"100", "home_np", "20150303", "A"}},
         {"20150303", "20150302"}},
        {"home_talk per params", {{"100", "home_talk", "20150301", "A"}, {"100", "home_talk", "20150302", "A"}},
         {"20150302"}},
        {"other kinds accumulate", {{"100", "ms", "20150301", "A"}, {"100", "ms", "20150301", "A"}},
         {"20150301", "20150301"}},
        {"another user's rows stay",
         {{"200", "home_tl", "20150309", "A"}, {"100", "home_tl", "20150301", "A"}}, {"20150301"}},
        {"kinds do not replace each other",
         {{"100", "home_np", "20150301", "A"}, {"100", "home_talk", "20150302", "A"}, {"100", "home_tl", "20150303", "A"}},
         {"20150303", "20150302", "20150301"}},
    };
    for (const Case &c : cases) {
        // The cases share one test, so rows of the case before would otherwise show up in this
        // one's result.
        SqlQuery::execute("delete from msg_homeme");
        for (const Step &s : c.steps)
            MainMessageSQL::insertMessageToDB(message(s.user, s.type, s.time, s.params));
        EXPECT_EQ(times(MainMessageSQL::queryMessageWithUserId("100")), c.kept) << c.name.toStdString();
    }
    // The other user's row in the last-but-one case survived the replacement.
    SqlQuery::execute("delete from msg_homeme");
    MainMessageSQL::insertMessageToDB(message("200", "home_tl", "20150309"));
    MainMessageSQL::insertMessageToDB(message("100", "home_tl", "20150301"));
    // Read as user 200, because the loop above looks only at what is left for user 100.
    EXPECT_EQ(times(MainMessageSQL::queryMessageWithUserId("200")), QStringList{"20150309"});
}

// Replacing a card means removing the old one and inserting the new one. The two must take effect
// together: if the insert is refused after the removal went through, the user would be left with
// no card at all.
TEST_F(HomeStoreTest, AFailedReplacementLeavesTheOlderCard)
{
    // The table refuses the new card: the one it was to replace stays.
    ASSERT_TRUE(SqlQuery::execute("CREATE TRIGGER refuse_card BEFORE INSERT ON msg_homeme WHEN NEW.title='boom' "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    struct Case {
        QString type, params;
    };
    const Case cases[] = {{"home_tl", "A"}, {"home_np", "A"}, {"home_talk", "A"}};
    for (const Case &c : cases) {
        SqlQuery::execute("delete from msg_homeme");
        MainMessageSQL::insertMessageToDB(message("100", c.type, "20150301", c.params));
        // Same user, kind and params as the stored card, so this one is a true replacement for it;
        // only the title sets off the trigger.
        Msg refused = message("100", c.type, "20150302", c.params);
        refused.title = "boom";
        MainMessageSQL::insertMessageToDB(refused);
        EXPECT_EQ(times(MainMessageSQL::queryMessageWithUserId("100")), QStringList{"20150301"}) << c.type.toStdString();
    }
    // The trigger belongs to the table and SetUp deletes rows only, so it has to be dropped here
    // or it would stay in force for the tests that follow.
    ASSERT_TRUE(SqlQuery::execute("DROP TRIGGER refuse_card"));
    // The store takes the next card as before.
    MainMessageSQL::insertMessageToDB(message("100", "home_talk", "20150303", "A"));
    // The last pass of the loop left a home_talk card with params "A". This one replaces it, so a
    // single time is expected and not two.
    EXPECT_EQ(times(MainMessageSQL::queryMessageWithUserId("100")), QStringList{"20150303"});
}

TEST_F(HomeStoreTest, RangeIncludesItsStartAndExcludesItsEnd)
{
    for (const char *t : {"20150301090000", "20150302090000", "20150303090000", "20150304090000"})
        MainMessageSQL::insertMessageToDB(message("100", "ms", t));
    // Lies inside several of the ranges below but belongs to another user, so it must not turn up
    // in any of them.
    MainMessageSQL::insertMessageToDB(message("200", "ms", "20150302090000"));
    struct Case {
        QString start, end;
        QStringList times;
    };
    // Times are compared as text, with the start included and the end left out. An end one second
    // after the start therefore still catches the row at the start, equal bounds catch nothing, an
    // empty start lies below every time, and swapped bounds give an empty list.
    const Case cases[] = {
        {"20150302090000", "20150304090000", {"20150303090000", "20150302090000"}},
        {"20150301090000", "20150301090000", {}},
        {"20150301090000", "20150301090001", {"20150301090000"}},
        {"20150302090001", "20150303090000", {}},
        {"", "99999999999999", {"20150304090000", "20150303090000", "20150302090000", "20150301090000"}},
        {"20150304090000", "20150302090000", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(times(MainMessageSQL::queryMessageWithUserId("100", c.start, c.end)), c.times)
            << c.start.toStdString() << " " << c.end.toStdString();
}

TEST_F(HomeStoreTest, NewestTimeFallsBackToTheDefault)
{
    // A user without rows gets this fixed early time, not an empty string, so the result always
    // has the form of a time.
    EXPECT_EQ(MainMessageSQL::queryTheNewTime("100"), "20110808080808");
    MainMessageSQL::insertMessageToDB(message("100", "ms", "20150301090000"));
    // The newest is stored between two older ones, so neither the first nor the last row written
    // would pass for the answer.
    MainMessageSQL::insertMessageToDB(message("100", "ms", "20150305090000"));
    MainMessageSQL::insertMessageToDB(message("100", "ms", "20150303090000"));
    MainMessageSQL::insertMessageToDB(message("200", "ms", "20160101000000"));
    EXPECT_EQ(MainMessageSQL::queryTheNewTime("100"), "20150305090000");
    EXPECT_EQ(MainMessageSQL::queryTheNewTime("300"), "20110808080808");
}

TEST_F(HomeStoreTest, TextsComeBackUnchanged)
{
    // Quotes, statement text and placeholder marks would change or break a statement put together
    // from strings. Coming back unchanged shows that they travel as values.
    const QStringList texts{"it's \"quoted\"", "'; drop table msg_homeme; --", "表情😀🎉", "<script>alert(1)</script>",
                            "%s %d ? :name", QString(), "  spaced  "};
    int n = 0;
    for (const QString &text : texts) {
        // The counter is padded to four digits, giving fourteen characters such as 20150301090003.
        // Each text gets a later time than the one before it.
        Msg msg = message("100", "ms", QString("2015030109%1").arg(n, 4, 10, QChar('0')));
        msg.title = text;
        msg.content = text;
        msg.params = text;
        msg.view = text;
        msg.headOrLogo = text;
        msg.msgId = text;
        MainMessageSQL::insertMessageToDB(msg);
        ++n;
    }
    const QList<Msg> list = MainMessageSQL::queryMessageWithUserId("100");
    ASSERT_EQ(list.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        // The list comes newest first and the texts were stored oldest first, so the index is
        // mirrored: with seven texts, text 0 is found at position 6.
        const Msg &msg = list.at(texts.size() - 1 - i);
        const QString expected = texts.at(i).isNull() ? QString("") : texts.at(i);
        EXPECT_EQ(msg.title, expected);
        EXPECT_EQ(msg.content, expected);
        EXPECT_EQ(msg.params, expected);
        EXPECT_EQ(msg.view, expected);
        EXPECT_EQ(msg.headOrLogo, expected);
        EXPECT_EQ(msg.msgId, expected);
    }
    // A params text with a quote still finds its own row for the replacement.
    Msg np = message("100", "home_np", "20150310000000", "it's");
    MainMessageSQL::insertMessageToDB(np);
    np.msgTime = "20150311000000";
    MainMessageSQL::insertMessageToDB(np);
    // The range starts after the times of all the texts above, so it sees only the two home_np
    // cards, of which the second must have replaced the first.
    EXPECT_EQ(MainMessageSQL::queryMessageWithUserId("100", "20150310000000", "20150312000000").size(), 1);
}

TEST_F(HomeStoreTest, StoredRowsReadBackWithTheirCardRows)
{
    struct Case {
        QString content;
        QStringList rowTitles;
        QString readContent;
    };
    const QString list = jsonText(QVariantMap{{"list", QVariantList{QVariantMap{{"title", "甲"}},
                                                                      QVariantMap{{"title", "乙"}},
                                                                      QVariantMap{{"title", "丙"}}}}});
    // Line breaks are gone from what is read back, and so are break tags: "a<br>b" returns as
    // "ab", both in the content and in the row's title. Rows are built only when the content holds
    // a "list"; otherwise the text simply stays as the content.
    const Case cases[] = {
        {list, {"甲", "乙", "丙"}, list},
        {"plain text", {}, "plain text"},
        {"two\nwords", {}, "twowords"},
        {"{\"list\":\n[{\"title\":\"丁\"}]}", {"丁"}, "{\"list\":[{\"title\":\"丁\"}]}"},
        {"{\"list\":[{\"title\":\"a<br>b\"}]}", {"ab"}, "{\"list\":[{\"title\":\"ab\"}]}"},
        {"{\"nolist\":1}", {}, "{\"nolist\":1}"},
    };
    for (const Case &c : cases) {
        SqlQuery::execute("delete from msg_homeme");
        Msg msg = message("100", "ms", "20150301090000");
        msg.content = c.content;
        MainMessageSQL::insertMessageToDB(msg);
        const QList<Msg> read = MainMessageSQL::queryMessageWithUserId("100");
        ASSERT_EQ(read.size(), 1);
        QStringList titles;
        for (const Msg &row : read.first().newsPagerArray)
            titles << row.title;
        EXPECT_EQ(titles, c.rowTitles) << c.content.toStdString();
        EXPECT_EQ(read.first().content, c.readContent) << c.content.toStdString();
    }
}

// ---- announcement store ----

TEST_F(HomeStoreTest, AnnouncementsAreKeptByTheirTime)
{
    PlacardSQL store;
    // An empty table gives a record with empty fields and not an error, so a caller recognises
    // "none yet" by the empty time.
    EXPECT_TRUE(store.selectPlacardSQl().placardTime.isEmpty());
    EXPECT_TRUE(store.selectPlacardSQl().title.isEmpty());

    const QMXPlacard first = placard("20150301", "公告'一'", "第一条\n内容");
    const QMXPlacard later = placard("20150305", "公告二", "later");
    const QMXPlacard older = placard("20150201", "旧", "older");
    // The newest is stored second of three, so it is found by its time and not by the order of
    // writing.
    EXPECT_TRUE(store.replacePlacardSQl(first));
    EXPECT_TRUE(store.replacePlacardSQl(later));
    EXPECT_TRUE(store.replacePlacardSQl(older));
    QMXPlacard newest = store.selectPlacardSQl();
    EXPECT_EQ(newest.placardTime, "20150305");
    EXPECT_EQ(newest.title, "公告二");

    // Uses a time that is already stored, so it overwrites title and content of that announcement.
    // The count below therefore stays at 3, one for each of the three different times.
    EXPECT_TRUE(store.replacePlacardSQl(placard("20150305", "新标题", "换了")));
    newest = store.selectPlacardSQl();
    EXPECT_EQ(newest.content, "换了");
    EXPECT_EQ(newest.title, "新标题");
    SqlQuery count("select count(*) from placard");
    ASSERT_TRUE(count.exec() && count.next());
    EXPECT_EQ(count.integer(0), 3);

    // The time is what identifies an announcement, so one without it is refused and the caller is
    // told by the return value.
    EXPECT_FALSE(store.replacePlacardSQl(placard("", "x", "no time")));
}

} // namespace
