// The stock PK's records from replies: the list, a contest's rows by state, and reviews.
#include "pk/StockPKJsonParser.h"

#include <gtest/gtest.h>

namespace {

// Feeds hand-built replies to StockPKJsonParser and checks the records that come back: the contest
// list, the detail rows whose sequence of levels depends on the contest's status, and the reviews.
// player() builds one participant as a reply carries it, and levels() reduces parsed rows to their
// level numbers, so the layout of a whole page is compared in one line. Much of the input is
// malformed on purpose, with numbers where maps belong, text where numbers belong and absent keys,
// and empty records or defaults are expected in its place. No parser is shared between tests.
QVariantMap player(const QString &name, bool fight, const QVariant &score = QVariant())
{
    QVariantMap p{{"name", name}, {"userId", "u-" + name}, {"headurl", "http://h/" + name + ".png"}, {"isVip", 1},
                  {"fight", fight}, {"sdesc", "万科A000002"}, {"fullcode", "sz000002"}};
    // An invalid QVariant leaves the key out altogether, so a player without a score differs from
    // one whose score is 0.
    if (score.isValid())
        p.insert("score", score);
    return p;
}

QList<int> levels(const QList<StockPKDetailItem> &rows)
{
    QList<int> out;
    for (const StockPKDetailItem &r : rows)
        out << r.level;
    return out;
}

} // namespace

TEST(StockPKJsonParser, ListRowsReadEveryFieldAndSurviveBadElements)
{
    StockPKJsonParser parser;
    const QVariantMap reply{{"list", QVariantList{QVariantMap{{"desc", "江南价投向你发起挑战"}, {"kartellId", 30001},
                                                              {"times", "2015-03-02至2015-03-20"}, {"parts", "参与者：甲、乙"},
                                                              {"status", "1"}},
                                                  QVariant(7), QVariant("text"), QVariantMap{{"status", 7}},
                                                  QVariantMap{{"status", "abc"}, {"kartellId", "30009"}}}}};
    const QList<StockPKIndexItem> items = parser.parseStockPKIndexList(reply);
    // One row per element, bad ones included; a parser that skipped the two elements that are no
    // maps would return 3. The assertion also guards the indexing below.
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0].desc, "江南价投向你发起挑战");
    EXPECT_EQ(items[0].kartellId, "30001"); // a number reads as its digits
    EXPECT_EQ(items[0].times, "2015-03-02至2015-03-20");
    EXPECT_EQ(items[0].parts, "参与者：甲、乙");
    EXPECT_EQ(items[0].status, 1);          // a number as text
    // Elements that are no objects read as empty rows.
    EXPECT_TRUE(items[1].kartellId.isEmpty());
    EXPECT_TRUE(items[2].desc.isEmpty());
    EXPECT_EQ(items[3].status, 7);
    // An unexpected number is kept as sent, not clamped; isKnownStatus() is how a caller tells it
    // from a real state.
    EXPECT_FALSE(stockpk::isKnownStatus(items[3].status));
    // Text that holds no number reads as 0, and the row's other fields are still read.
    EXPECT_EQ(items[4].status, 0);
    EXPECT_EQ(items[4].kartellId, "30009");

    // No "list" key, a list that is text, a reply that is itself a list, and no reply at all.
    for (const QVariant &noList : {QVariant(QVariantMap{{"success", true}}), QVariant(QVariantMap{{"list", "x"}}),
                                   QVariant(QVariantList{}), QVariant()})
        EXPECT_TRUE(parser.parseStockPKIndexList(noList).isEmpty());
}

TEST(StockPKJsonParser, StatusTableNamesFiltersOperationsBannersAndLabels)
{
    // 5 and -1 lie outside the three contest states, so the lookup also has to cope with numbers
    // it has no state for.
    struct Case {
        int status;
        const char *filter, *method, *banner, *label, *icon;
    } cases[] = {
        {0, "nobegin", "intoNoBegin", "stock_PK_header_challenge@2x.png", "挑战书", "stock_pk_challenge.png"},
        {1, "fight", "intoFight", "stock_PK_header_fighting@2x.png", "PK中", "stock_pk_fighting.png"},
        {2, "result", "intoResult", "stock_PK_header_record@2x.png", "擂台战绩", "stock_pk_record_icon.png"},
        {5, "", "", "", "", ""},
        {-1, "", "", "", "", ""},
    };
    for (const Case &c : cases) {
        const stockpk::StatusInfo info = stockpk::statusInfo(c.status);
        EXPECT_EQ(info.filter, QString::fromUtf8(c.filter)) << c.status;
        EXPECT_EQ(info.detailMethod, QString::fromUtf8(c.method)) << c.status;
        EXPECT_EQ(info.banner, QString::fromUtf8(c.banner)) << c.status;
        EXPECT_EQ(info.label, QString::fromUtf8(c.label)) << c.status;
        EXPECT_EQ(info.icon, QString::fromUtf8(c.icon)) << c.status;
    }
}

TEST(StockPKJsonParser, ChallengeRowsFollowTheAcceptFlagAndHideUnacceptedStocks)
{
    StockPKJsonParser parser;
    // isVip is text here and a number in player(); both must end as userLevel 1.
    const QVariantMap entity{{"name", "江南价投"}, {"desc", "来战！"}, {"sdesc", "平安银行000001"}, {"headurl", "http://h/a.png"},
                             {"fullcode", "sz000001"}, {"isVip", "1"}, {"userId", "10003"}, {"tdesc", "2026-03-16至2026-04-10"},
                             {"adesc", "一顿饭"}, {"alogo", "http://h/award.png"}};
    struct Case {
        QVariant isFight;
        QVariant list;
        // Levels 0, 1 and 2 come from the entity (challenger, period, award), 3 appears only while
        // the challenge is not accepted, and one 4 follows per player. With isFight false and two
        // players that gives 0, 1, 2, 3, 4, 4; with true the 3 drops out.
        QList<int> levels;
    } cases[] = {
        {false, QVariantList{player("甲", true), player("乙", false)}, {0, 1, 2, 3, 4, 4}},
        {true, QVariantList{player("甲", true), player("乙", false)}, {0, 1, 2, 4, 4}},
        {"true", QVariant(), {0, 1, 2}},           // no "list"; a flag as text
        {QVariant(), QVariantList{}, {0, 1, 2, 3}}, // no flag: not accepted
    };
    for (const Case &c : cases) {
        QVariantMap reply{{"entity", entity}};
        // An invalid value stands for a key the server did not send, so it is left out and not
        // inserted as null.
        if (c.isFight.isValid())
            reply.insert("isFight", c.isFight);
        if (c.list.isValid())
            reply.insert("list", c.list);
        const QList<StockPKDetailItem> rows = parser.parseDetailRows(reply, 0);
        EXPECT_EQ(levels(rows), c.levels) << c.isFight.toString().toStdString();
        ASSERT_GE(rows.size(), 3);
        EXPECT_EQ(rows[0].name, "江南价投");
        EXPECT_EQ(rows[0].desc, "来战！");
        EXPECT_EQ(rows[0].fullcode, "sz000001");
        EXPECT_EQ(rows[0].userLevel, 1);
        EXPECT_EQ(rows[0].userId, "10003");
        EXPECT_EQ(rows[1].tdesc, "2026-03-16至2026-04-10");
        EXPECT_EQ(rows[2].adesc, "一顿饭");
        EXPECT_EQ(rows[2].alogo, "http://h/award.png");
        for (const StockPKDetailItem &r : rows) {
            if (r.level != 4)
                continue;
            // player() gives everybody a stock, so for the one whose fight is false the parser
            // itself must have blanked both fields.
            EXPECT_EQ(r.sdesc.isEmpty(), !r.fight) << r.name.toStdString();
            EXPECT_EQ(r.fullcode.isEmpty(), !r.fight) << r.name.toStdString();
            EXPECT_EQ(r.userLevel, 1);
        }
    }
}

TEST(StockPKJsonParser, RunningAndEndedRowsKeepTheServersOrderAndReadScoresAsNumbers)
{
    StockPKJsonParser parser;
    // The scores read as 3.25, -1.5 and 0, which is not descending, so a parser that sorted by
    // score would fail the checks on running[2] and running[3].
    const QVariantList players{player("甲", true, 3.25), player("乙", true, "-1.5"), player("丙", true, "abc"),
                               QVariant("not an object")};
    const QVariantMap reply{{"trads", "12"}, {"spkList", players}, {"awardLogo", "http://h/l.png"},
                            {"awardDesc", "一场电影"}, {"winDesc", "甲获胜"}};
    const QList<StockPKDetailItem> running = parser.parseDetailRows(reply, 1);
    // Status 1 has a head row with trads, a level 1 per list element, the bad one included, and
    // the award row: 1 + 4 + 1 = 6.
    EXPECT_EQ(levels(running), (QList<int>{0, 1, 1, 1, 1, 2}));
    EXPECT_EQ(running[0].trads, 12);
    EXPECT_DOUBLE_EQ(running[1].score, 3.25);
    EXPECT_DOUBLE_EQ(running[2].score, -1.5);
    EXPECT_DOUBLE_EQ(running[3].score, 0);
    EXPECT_TRUE(running[4].name.isEmpty());
    EXPECT_EQ(running[5].alogo, "http://h/l.png");
    EXPECT_EQ(running[5].adesc, "一场电影");

    const QList<StockPKDetailItem> ended = parser.parseDetailRows(reply, 2);
    // Status 2 has no head row: the players themselves are level 0 and a closing level 1 carries
    // winDesc. A level therefore means something only together with the status.
    EXPECT_EQ(levels(ended), (QList<int>{0, 0, 0, 0, 1}));
    EXPECT_EQ(ended[0].name, "甲");
    EXPECT_EQ(ended[1].name, "乙");
    EXPECT_EQ(ended[4].winDesc, "甲获胜");

    // A list that is no list gives no players; elements that are no objects give empty ones.
    EXPECT_EQ(levels(parser.parseDetailRows(QVariantMap{{"spkList", "x"}}, 1)), (QList<int>{0, 2}));
    const QList<StockPKDetailItem> odd = parser.parseDetailRows(QVariantMap{{"spkList", QVariantList{1, 2}}}, 2);
    EXPECT_EQ(levels(odd), (QList<int>{0, 0, 1}));
    EXPECT_TRUE(odd[0].name.isEmpty() && odd[0].fullcode.isEmpty());
}

TEST(StockPKJsonParser, VoiceReviewsNeedTheMarkerAndExactlyTwoParts)
{
    StockPKJsonParser parser;
    // After the marker one separator, = or :, is dropped, and the rest must split at commas into
    // address and length. A comma inside the address makes three parts, so the text stays as it
    // came and the review is no voice.
    struct Case {
        QString fUrl;
        bool voice;
        QString url, length;
    } cases[] = {
        {"[qmx_voice]=http://f/v1.mp3,12", true, "http://f/v1.mp3", "12"},
        {"[qmx_voice]:http://f/v2.mp3,3", true, "http://f/v2.mp3", "3"},
        {"[qmx_voice]=http://f/v3.mp3", false, "[qmx_voice]=http://f/v3.mp3", ""},      // no comma
        {"[qmx_voice]=http://f/a,b.mp3,4", false, "[qmx_voice]=http://f/a,b.mp3,4", ""}, // two commas
        {"http://f/plain.mp3,5", false, "http://f/plain.mp3,5", ""},                   // no marker
        {"", false, "", ""},
    };
    for (const Case &c : cases) {
        const StockPKDetailItem r = parser.parseReviewItem(QVariantMap{{"fUrl", c.fUrl}, {"desc", "好"}, {"name", "甲"},
                                                                      {"time", "03-13 10:00"}, {"isVip", 1}, {"userId", "7"}});
        EXPECT_EQ(r.isVoice(), c.voice) << c.fUrl.toStdString();
        EXPECT_EQ(r.fUrl, c.url) << c.fUrl.toStdString();
        EXPECT_EQ(r.voiceLength, c.length) << c.fUrl.toStdString();
        EXPECT_EQ(r.desc, "好");
        EXPECT_EQ(r.time, "03-13 10:00");
        EXPECT_EQ(r.userLevel, 1);
    }
    // A page of reviews is read from "vlist"; the spelling "vList" belongs to the detail reply and
    // is ignored here.
    const QList<StockPKDetailItem> list =
        parser.parseReviewList(QVariantMap{{"vlist", QVariantList{QVariantMap{{"desc", "一"}}, QVariantMap{{"desc", "二"}}}},
                                           {"vList", QVariantList{QVariantMap{{"desc", "不读"}}}}});
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1].desc, "二");
}

TEST(StockPKJsonParser, DetailKeepsReviewsOnlyWhenThereAreSomeAndForAnyStatus)
{
    StockPKJsonParser parser;
    const QVariantMap withReviews{{"spkList", QVariantList{player("甲", true, 1)}},
                                  {"vList", QVariantList{QVariantMap{{"desc", "加油"}}}}};
    const QVariantMap noReviews{{"spkList", QVariantList{player("甲", true, 1)}}, {"vList", QVariantList{}}};
    struct Case {
        QVariantMap reply;
        int status;
        // Status 2 gives one player and the closing row, so 2. Statuses 5 and -1 have no row
        // layout and give 0, yet the reviews are kept all the same.
        int rows;
        bool reviews;
    } cases[] = {{withReviews, 2, 2, true}, {noReviews, 2, 2, false}, {withReviews, 5, 0, true}, {noReviews, -1, 0, false}};
    for (const Case &c : cases) {
        const QVariantMap detail = parser.parseDetailList(c.reply, c.status);
        // "itemArray" is there even when it is empty, "vList" only when it holds something, so a
        // reader may use contains("vList") as the test for reviews.
        ASSERT_TRUE(detail.contains("itemArray"));
        EXPECT_EQ(detail.value("itemArray").toList().size(), c.rows) << c.status;
        EXPECT_EQ(detail.contains("vList"), c.reviews) << c.status;
        if (c.reviews) {
            EXPECT_EQ(detail.value("vList").toList().first().value<StockPKDetailItem>().desc, "加油");
        }
    }
}
