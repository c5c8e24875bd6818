/*
 * Passes hand-built QVariant values to KlineArenaParserJson and checks the typed records that come
 * back, without a server or a window. Three kinds of input are told apart: a dictionary fills a
 * record and converts between numbers and texts, a value of another type gives a record with its
 * defaults, and a null QVariant gives no record at all. The last test also sorts parsed scores, so
 * the order of a ranking rests on the same conversions.
 */
#include "arena/KlineArenaParserJson.h"

#include <QVariantList>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(ArenaRecords, AGameWithNumbersAsTexts)
{
    KlineArenaParserJson parser;
    // The types are mixed: an id or a date may arrive as text or as a number, and the type of the
    // record's field decides the result, so "1024" becomes 1024 and 31 becomes "31".
    const auto game = parser.parseKlineArena(QVariantMap{
        {"klineArenaId", "1024"}, {"userId", 31}, {"createTime", "20240701093015"}, {"fullcode", "sz000002"},
        {"stockName", "万科A"}, {"startTime", "20240628"}, {"endTime", 20240402}, {"headurl", "http://h/1.png"},
        {"name", "林晓"}, {"title", "周末擂台"}, {"partNames", "林晓,周航"}, {"completeNames", "null"},
        {"isPart", "1"}, {"isVip", "3"}});
    ASSERT_TRUE(game);
    EXPECT_EQ(game->klineArenaId, 1024);
    EXPECT_EQ(game->userId, "31");
    EXPECT_EQ(game->createTime, "20240701093015");
    EXPECT_EQ(game->fullcode, "sz000002");
    EXPECT_EQ(game->stockName, "万科A");
    EXPECT_EQ(game->startTime, 20240628);
    EXPECT_EQ(game->endTime, 20240402);
    EXPECT_EQ(game->name, "林晓");
    EXPECT_EQ(game->partNames, "林晓,周航");
    // The text "null" is kept as it came and not turned into an empty string;
    // KlinearenaMain::beginPanelText treats the two alike.
    EXPECT_EQ(game->completeNames, "null");
    EXPECT_EQ(game->isPart, 1);
    // userLevel is filled from isVip, not from a key of its own name.
    EXPECT_EQ(game->userLevel, 3);
}

TEST(ArenaRecords, AnObjectThatIsNotADictionaryGivesAnEmptyRecord)
{
    KlineArenaParserJson parser;
    // a dictionary first, so that a kept object would show
    parser.parseKlineArena(QVariantMap{{"klineArenaId", 5}, {"name", "x"}});
    for (const QVariant &foreign : {QVariant(QVariantList{1, 2}), QVariant(QStringLiteral("text")), QVariant(7)}) {
        const auto game = parser.parseKlineArena(foreign);
        ASSERT_TRUE(game);
        EXPECT_EQ(game->klineArenaId, 0);
        EXPECT_TRUE(game->name.isEmpty());
        const auto comment = parser.parserKlineArenaComment(foreign);
        ASSERT_TRUE(comment);
        EXPECT_TRUE(comment->content.isEmpty());
        EXPECT_TRUE(comment->faceString.isEmpty());
        const auto part = parser.parserKlineArenaResultPart(foreign);
        ASSERT_TRUE(part);
        EXPECT_FLOAT_EQ(part->score, 0.0f);
        EXPECT_TRUE(parser.parserKlineArenaScore(foreign)->talScore.isEmpty());
        EXPECT_EQ(parser.parserScoreDomain(foreign)->talScore, 0);
    }
    // An invalid QVariant differs from a foreign one: the result is empty, so a caller has to test
    // it before reading a field.
    EXPECT_FALSE(parser.parseKlineArena(QVariant()));
    EXPECT_FALSE(parser.parserKlineArenaComment(QVariant()));
    EXPECT_FALSE(parser.parserKlineArenaResultPart(QVariant()));
    EXPECT_FALSE(parser.parserKlineArenaScore(QVariant()));
    EXPECT_FALSE(parser.parserScoreDomain(QVariant()));
}

TEST(ArenaRecords, NoIsVipIsLevelZero)
{
    KlineArenaParserJson parser;
    EXPECT_EQ(parser.parseKlineArena(QVariantMap{{"name", "a"}})->userLevel, 0);
    EXPECT_EQ(parser.parserKlineArenaResultPart(QVariantMap{{"name", "a"}})->userLevel, 0);
    EXPECT_EQ(parser.parserScoreDomain(QVariantMap{{"isVip", 2}})->userLevel, 2);
}

TEST(ArenaRecords, CommentsCarryTheirMarkup)
{
    KlineArenaParserJson parser;
    const auto empty = parser.parserKlineArenaComment(QVariantMap{{"content", ""}, {"commentId", "9"}});
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->faceString.isEmpty());
    EXPECT_EQ(empty->commentId, 9);
    // With no content there is no markup to build, and the row height stays 0.
    EXPECT_FLOAT_EQ(empty->rowHeight, 0.0f);

    const auto comment = parser.parserKlineArenaComment(
        QVariantMap{{"content", "稳住<b>别慌</b> http://example.com/a"}, {"klineArenaId", 12}, {"userId", "40"},
                    {"name", "周航"}, {"createTime", "20240701101500"}, {"isVip", 1}});
    ASSERT_TRUE(comment);
    EXPECT_EQ(comment->klineArenaId, 12);
    EXPECT_EQ(comment->userLevel, 1);
    EXPECT_TRUE(comment->faceString.contains("#6f6f6f"));
    EXPECT_FALSE(comment->faceString.contains("<b>")); // the user's markup is text
    EXPECT_TRUE(comment->faceString.contains("&lt;b&gt;"));
    EXPECT_TRUE(comment->faceString.contains("http://example.com/a"));
}

TEST(ArenaRecords, ScoresAndTheirSorters)
{
    KlineArenaParserJson parser;
    const auto own = parser.parserKlineArenaScore(
        QVariantMap{{"name", "我"}, {"headurl", "u"}, {"talScore", 120}, {"bestScore", 35.5}});
    // The user's own scores are kept as texts, while parserScoreDomain below gives numbers that
    // can be compared.
    EXPECT_EQ(own->talScore, "120");
    EXPECT_EQ(own->bestScore, "35.5");

    const auto a = *parser.parserScoreDomain(QVariantMap{{"userId", "1"}, {"talScore", "300"}, {"bestScore", "12.5"}});
    const auto b = *parser.parserScoreDomain(QVariantMap{{"userId", "2"}, {"talScore", 500}, {"bestScore", 3}});
    const auto c = *parser.parserScoreDomain(QVariantMap{{"userId", "3"}, {"talScore", 300}, {"bestScore", 12.5}});
    // A result of 1 puts this record after the other: 300 is less than 500, so a sorts behind b.
    // For the best score, 12.5 against 3 gives -1.
    EXPECT_EQ(a.compareTalScoreByDesc(b), 1);
    EXPECT_EQ(b.compareTalScoreByDesc(a), -1);
    EXPECT_EQ(a.compareTalScoreByDesc(c), 0);
    EXPECT_EQ(a.compareBestScoreByDesc(b), -1);
    EXPECT_EQ(a.compareBestScoreByDesc(c), 0);
    QList<ScoreDomain> list{a, b, c};
    // The comparator turns the three-way result into a strict less-than; equal totals give 0 and
    // so false, as the sort requires.
    std::stable_sort(list.begin(), list.end(),
                     [](const ScoreDomain &x, const ScoreDomain &y) { return x.compareTalScoreByDesc(y) < 0; });
    EXPECT_EQ(list[0].userId, "2");
    EXPECT_EQ(list[1].userId, "1"); // equals keep the sort's own order
    EXPECT_EQ(list[2].userId, "3");
}

} // namespace
