/*
 * Pins down how DivarazuJsonParser turns loosely typed replies into records, and how a value is
 * handed over once through the shared cache. The tests build replies as QVariant maps instead of
 * JSON text, feed them to the parse methods and compare the fields. The recurring rules are that
 * numbers become text, foreign elements in a list are dropped, and a missing container gives an
 * empty or unset result. The parser keeps the parsed head itself, so what parseTopInfo returns
 * refers to the parser's own state.
 */
#include "vote/DivarazuDict.h"
#include "vote/DivarazuJsonParser.h"

#include "core/QMXCache.h"
#include "voice/QMXVoice.h"

#include <QVariantList>

#include <gtest/gtest.h>

namespace {

// A comment in which just the address varies; reviewId is a number here and has to come out as the
// text "71".
QVariantMap comment(const QVariant &fUrl)
{
    return QVariantMap{{"desc", "好观点[微笑]"}, {"reviewId", 71}, {"userId", "30001"}, {"fUrl", fUrl}};
}

struct VoiceCase {
    const char *name;
    QString fUrl;
    bool voice;
    // The address expected after parsing: without the marker for a voice comment, unchanged for
    // the rest.
    QString url;
    QString seconds;
};

TEST(VoteParser, VoiceMarkerShapes)
{
    // A voice comment needs the marker and exactly two parts around one comma. An address followed
    // by ",12,3" has three parts, so the field stays whole, marker included, and the length stays
    // empty.
    const QList<VoiceCase> cases = {
        {"marker, =, address, comma, seconds", QMXVoice + "=http://h/v/a.mp3,12", true, "http://h/v/a.mp3", "12"},
        {"no comma", QMXVoice + "=http://h/v/a.mp3", false, QMXVoice + "=http://h/v/a.mp3", ""},
        {"three parts", QMXVoice + "=http://h/v/a.mp3,12,3", false, QMXVoice + "=http://h/v/a.mp3,12,3", ""},
        // Wherever the marker stands, it and the one character after it come out.
        {"marker not first", "x" + QMXVoice + "=http://h/v/a.mp3,7", true, "xhttp://h/v/a.mp3", "7"},
        {"a plain address", "http://h/p.png", false, "http://h/p.png", ""},
        {"empty", "", false, "", ""},
    };
    for (const VoiceCase &c : cases) {
        // A new parser for each case, so no result can come from the case before.
        DivarazuJsonParser parser;
        const QList<CommentComponent> &list =
            parser.parseCommentData(QVariantMap{{"reviewList", QVariantList{comment(c.fUrl)}}});
        ASSERT_EQ(list.size(), 1) << c.name;
        // QString compares null and empty as equal, so the unset type has to be asked for with
        // isNull().
        EXPECT_EQ(list.first().type.isNull(), !c.voice) << c.name;
        EXPECT_EQ(list.first().type, c.voice ? QMXVoice : QString()) << c.name;
        EXPECT_EQ(list.first().fUrl, c.url) << c.name;
        EXPECT_EQ(list.first().voiceLength, c.seconds) << c.name;
        EXPECT_EQ(list.first().reviewId, "71") << c.name;
    }
}

TEST(VoteParser, CommentFacesBecomeMarkupInTheCommentColour)
{
    DivarazuJsonParser parser;
    const CommentComponent c =
        parser.parseCommentData(QVariantMap{{"reviewList", QVariantList{QVariantMap{{"desc", "<b>看好</b>[微笑]"}}}}}).first();
    // desc keeps the text as it came; faceString is the one made for a rich-text label, with the
    // tags escaped and the colour put in.
    EXPECT_EQ(c.desc, "<b>看好</b>[微笑]");
    EXPECT_TRUE(c.faceString.contains("#6f6f6f")) << c.faceString.toStdString();
    // The user's own markup is text in the label, never elements.
    EXPECT_FALSE(c.faceString.contains("<b>")) << c.faceString.toStdString();
    EXPECT_TRUE(c.faceString.contains("&lt;b&gt;")) << c.faceString.toStdString();
}

TEST(VoteParser, AHeadWithoutTopInfoIsUnsetButForItsType)
{
    DivarazuJsonParser parser;
    // The head is absent, null or a string, or the whole reply is no map. A viewType next to it
    // doesn't count then: the first two send "1" and still get "-10".
    for (const QVariant &reply : {QVariant(QVariantMap{{"openDate", "2026-03-11"}, {"viewType", "1"}}),
                                  QVariant(QVariantMap{{"topInfo", QVariant()}, {"viewType", "1"}}),
                                  QVariant(QVariantMap{{"topInfo", "62"}}), QVariant(QVariantList{}), QVariant("x")}) {
        const VoteResultTopComponent &top = parser.parseTopInfo(reply);
        EXPECT_EQ(top.viewType, "-10");
        for (const QString &unset : {top.upCount, top.upRate, top.downCount, top.downRate, top.date})
            EXPECT_TRUE(unset.isNull());
    }
}

TEST(VoteParser, AHeadReadsNumbersAsTextAndMissingFieldsAsEmpty)
{
    DivarazuJsonParser parser;
    // viewType and openDate stand beside topInfo, not inside it, and the number 0 must be read as
    // the text "0" and not as missing.
    const VoteResultTopComponent &top = parser.parseTopInfo(QVariantMap{
        {"topInfo", QVariantMap{{"upCount", 31}, {"upRate", 62}, {"downRate", "38"}}}, {"openDate", "2026-03-11"}, {"viewType", 0}});
    EXPECT_EQ(top.upCount, "31");
    EXPECT_EQ(top.upRate, "62");
    EXPECT_EQ(top.downRate, "38");
    // Missing inside a present head: empty, not unset.
    EXPECT_FALSE(top.downCount.isNull());
    EXPECT_TRUE(top.downCount.isEmpty());
    EXPECT_EQ(top.date, "2026-03-11");
    EXPECT_EQ(top.viewType, "0");
    // Same address, not just same values: the reference is bound to the parser's own head and must
    // not outlive the parser.
    EXPECT_EQ(&parser.voteResultTopInfo(), &top);
}

TEST(VoteParser, ViewsKeepReplyOrderAndSkipNullsAndForeignElements)
{
    DivarazuJsonParser parser;
    // Three elements that are no maps stand between two views: five go in and two come out, in the
    // same order.
    const QVariantList list{
        QVariantMap{{"userId", 30001}, {"viewType", "1"}, {"viewId", 9}, {"upNumber", 3}, {"downNumber", "1"},
                    {"count", 4}, {"headurl", "http://h/a.png"}, {"name", "价值老张"}, {"viewMessage", "看好银行股"},
                    {"viewSendTime", "2026-03-11 09:12"}, {"isVip", "2"}},
        QVariant(), QVariant("text"), QVariant(5),
        QVariantMap{{"viewId", "10"}}};
    const QList<ViewMessageComponent> &views = parser.parseViewMessage(QVariantMap{{"kList", list}});
    ASSERT_EQ(views.size(), 2);
    const ViewMessageComponent &v = views.first();
    EXPECT_EQ(v.userId, "30001");
    EXPECT_EQ(v.viewID, "9");
    EXPECT_EQ(v.upNumber, "3");
    EXPECT_EQ(v.downNumber, "1");
    EXPECT_EQ(v.commentNumber, "4");
    EXPECT_EQ(v.headUrl, "http://h/a.png");
    EXPECT_EQ(v.viewMessage, "看好银行股");
    EXPECT_EQ(v.viewMessageSendTime, "2026-03-11 09:12");
    // isVip arrives as the text "2" and becomes a number.
    EXPECT_EQ(v.userLevel, 2);
    EXPECT_EQ(views.at(1).viewID, "10");
    EXPECT_EQ(views.at(1).userLevel, 0); // "isVip" missing
    EXPECT_EQ(views.at(1).name, "");
}

TEST(VoteParser, ListsThatAreNoListsGiveNone)
{
    // A list has to be a real list: a map, a number and the text "[]" give no rows, the last
    // because it isn't parsed again as JSON.
    for (const QVariant &notAList : {QVariant(), QVariant(QVariantMap{{"a", 1}}), QVariant("[]"), QVariant(3)}) {
        DivarazuJsonParser parser;
        const QVariantMap reply{{"kList", notAList}, {"reviewList", notAList}, {"rankingList", notAList}};
        EXPECT_TRUE(parser.parseViewMessage(reply).isEmpty());
        EXPECT_TRUE(parser.parseCommentData(reply).isEmpty());
        EXPECT_TRUE(parser.parseVoteInfo(reply).isEmpty());
        EXPECT_TRUE(parser.parseBillboardData(reply).isEmpty());
    }
    DivarazuJsonParser parser;
    EXPECT_TRUE(parser.parseViewMessage(QVariantMap{}).isEmpty());
    // Here the list is the whole reply, without the map and key around it.
    EXPECT_TRUE(parser.parseViewMessage(QVariant(QVariantList{QVariantMap{{"viewId", 1}}})).isEmpty());
}

TEST(VoteParser, AViewByIdAndTheSmallRecords)
{
    DivarazuJsonParser parser;
    // An empty optional tells a reply without a usable view from a view with empty fields, like
    // the name further down.
    EXPECT_FALSE(parser.parseViewIdInfo(QVariantMap{}).has_value());
    EXPECT_FALSE(parser.parseViewIdInfo(QVariantMap{{"view", "x"}}).has_value());
    const auto &info = parser.parseViewIdInfo(QVariantMap{
        {"view", QVariantMap{{"upNumber", 5}, {"userId", "30002"}, {"viewType", "0"}, {"viewSendTime", "2026-03-10 20:01"}}}});
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->upNumber, "5");
    EXPECT_EQ(info->date, "2026-03-10 20:01");
    EXPECT_EQ(info->name, "");

    // The rate keeps its fraction, 55.5 as "55.5", and the null after the day adds no row.
    const auto &days = parser.parseVoteInfo(
        QVariantMap{{"kList", QVariantList{QVariantMap{{"upRate", 55.5}, {"viewDate", "2026-03-10"}}, QVariant()}}});
    ASSERT_EQ(days.size(), 1);
    EXPECT_EQ(days.first().upRate, "55.5");
    EXPECT_EQ(days.first().date, "2026-03-10");

    const auto &rows = parser.parseBillboardData(QVariantMap{
        {"rankingList", QVariantList{QVariantMap{{"userId", 1}, {"count", 20}, {"rcount", 15}, {"rate", 75}, {"isVip", 1}}}}});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().count, "20");
    EXPECT_EQ(rows.first().rcount, "15");
    EXPECT_EQ(rows.first().rate, "75");
    EXPECT_EQ(rows.first().userLevel, 1);
}

TEST(VoteDict, AReaderTakesAKeyOnce)
{
    // The cache is shared by the whole process, so it is emptied before and after to keep values
    // from crossing between tests.
    QMXCache::shareQMXCache().setCache({});
    divarazu::putDivarazuValue(divarazu::VotePageTips, QStringLiteral("今日已有12人投票"));
    // Taking removes the entry, which is why the same call on the next line gives an invalid
    // value.
    EXPECT_EQ(divarazu::takeDivarazuValue(divarazu::VotePageTips).toString(), "今日已有12人投票");
    EXPECT_FALSE(divarazu::takeDivarazuValue(divarazu::VotePageTips).isValid());
    EXPECT_EQ(DivarazuDict, "DivarazuPageParam");
    QMXCache::shareQMXCache().setCache({});
}

} // namespace
