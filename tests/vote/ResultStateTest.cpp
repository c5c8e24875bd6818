/*
 * Drives a vote result state without network or widgets: a test takes a request from the state,
 * hands back a reply or a failure, and reads the state's fields. The cases pin the head texts, the
 * bar, the share texts, the paging rules and the row metrics. The order of calls matters, since a
 * request left running makes the next one come back empty, so a test closes its request with
 * applyReply or applyFailure before it expects another.
 */
#include "vote/DivarazuResultState.h"

#include <QVariantList>

#include <gtest/gtest.h>

namespace {

// The counts come once as a number and once as text, so both forms must end up as 31人 and 19人. The
// rates are QVariants so that a case can pass a number, text or nothing.
QVariantMap resultReply(const QVariant &upRate, const QVariant &downRate, const QString &viewType)
{
    return QVariantMap{{"success", true},
                       {"isClosed", false},
                       {"topInfo", QVariantMap{{"upCount", 31}, {"downCount", "19"}, {"upRate", upRate}, {"downRate", downRate}}},
                       {"openDate", "2026-03-10"},
                       {"viewType", viewType},
                       {"kList", QVariantList{QVariantMap{{"viewId", 1}, {"viewType", "1"}}}}};
}

struct HeadCase {
    const char *name;
    QVariant reply;
    QString left, right, leftCount, rightCount, info;
    double barLeft, barRight;
    QString shortText;
};

TEST(VoteResultState, TheHeadTheBarAndTheShareTextsByReply)
{
    const QString tail = QStringLiteral("有兴趣和我一起交流大盘走势看法的朋友可以看看这个“溪石港”手机app");
    // The percent labels and the bar follow different rules. With an empty up rate and 30, both
    // labels read 0% while the bar is 0 to 30; with view type -10 the labels are 0% but the bar
    // stays 62 to 38; rates without numbers give a bar of 1 to 1 and keep their raw text in the
    // labels.
    const QList<HeadCase> cases = {
        {"closed", QVariantMap{{"success", true}, {"isClosed", true}, {"kList", QVariantList{}}}, "50%", "50%", "0人", "0人",
         DivarazuResultState::ClosedText, 1, 1, ""},
        {"voted drop", resultReply(62, 38, "0"), "62%", "38%", "31人", "19人", "2026-03-10的投票结果(你已经投“看跌”)", 62, 38,
         "对03月10日的股市行情，有62%的股民看涨，38%的股民看跌。我投给了看跌！"},
        {"voted rise", resultReply("55", "45", "1"), "55%", "45%", "31人", "19人", "2026-03-10的投票结果(你已经投“看涨”)", 55, 45,
         "对03月10日的股市行情，有55%的股民看涨，45%的股民看跌。我投给了看涨！"},
        {"invited", resultReply(40, 60, "2"), "40%", "60%", "31人", "19人", "2026-03-10的投票结果(你邀请了好友投票)", 40, 60,
         "对03月10日的股市行情，有40%的股民看涨，60%的股民看跌！"},
        {"no vote that day", resultReply(70, 30, "-1"), "70%", "30%", "31人", "19人", "2026-03-10的投票结果(你当日没有投票)", 70, 30,
         "对03月10日的股市行情，有70%的股民看涨，30%的股民看跌！"},
        {"no vote, empty rate", resultReply("", 30, "-1"), "0%", "0%", "31人", "19人", "2026-03-10的投票结果(你当日没有投票)", 0, 30,
         "对03月10日的股市行情，有0%的股民看涨，0%的股民看跌！"},
        {"another type", resultReply(62, 38, "-10"), "0%", "0%", "31人", "19人", "2026-03-10的投票结果", 62, 38,
         "对03月10日的股市行情，有0%的股民看涨，0%的股民看跌！"},
        {"rates that are no numbers", resultReply("abc", QVariant(), "1"), "abc%", "%", "31人", "19人",
         "2026-03-10的投票结果(你已经投“看涨”)", 1, 1, "对03月10日的股市行情，有abc%的股民看涨，%的股民看跌。我投给了看涨！"},
        {"not voted today", QVariantMap{{"success", false}, {"vote", false}, {"kList", QVariantList{}}}, "50%", "50%", "0人", "0人",
         DivarazuResultState::NotVotedText, 1, 1, ""},
    };
    for (const HeadCase &c : cases) {
        SCOPED_TRACE(c.name);
        DivarazuResultState state;
        ASSERT_TRUE(state.requestFromTop());
        state.applyReply(c.reply);
        EXPECT_TRUE(state.bReqDataFinish);
        EXPECT_EQ(state.leftRate, c.left);
        EXPECT_EQ(state.rightRate, c.right);
        EXPECT_EQ(state.leftCount, c.leftCount);
        EXPECT_EQ(state.rightCount, c.rightCount);
        EXPECT_EQ(state.infoLine, c.info);
        EXPECT_DOUBLE_EQ(state.barLeft, c.barLeft);
        EXPECT_DOUBLE_EQ(state.barRight, c.barRight);
        EXPECT_EQ(state.shortText(), c.shortText);
        // The long share text is the short one plus the fixed tail. With nothing to share it is
        // empty too, not the tail alone.
        EXPECT_EQ(state.longText(), c.shortText.isEmpty() ? QString() : c.shortText + tail);
    }
}

TEST(VoteResultState, AFailureWithoutVoteLeavesTheHeadAndAFailedRequestShowsDashes)
{
    DivarazuResultState state;
    state.requestFromTop();
    state.applyReply(resultReply(62, 38, "1"));
    state.requestFromTop();
    // This reply has no vote key, unlike the "not voted today" case above, whose vote of false
    // comes with a head of 50% on each side.
    state.applyReply(QVariantMap{{"success", false}, {"kList", QVariantList{}}});
    EXPECT_EQ(state.leftRate, "62%");
    EXPECT_EQ(state.infoLine, "2026-03-10的投票结果(你已经投“看涨”)");
    // The share texts need the last reply's success.
    EXPECT_TRUE(state.shortText().isEmpty());

    state.requestFromTop();
    state.applyReply(resultReply(62, 38, "1"));
    ASSERT_EQ(state.tableData.size(), 1);
    ASSERT_TRUE(state.requestMore());
    state.applyFailure();
    EXPECT_EQ(state.leftRate, "--");
    EXPECT_EQ(state.rightCount, "--");
    EXPECT_EQ(state.infoLine, DivarazuResultState::FailedText);
    EXPECT_EQ(state.tableData.size(), 1); // the rows stay
    // The failure marks the list as ended although the page asked for did not arrive.
    EXPECT_TRUE(state.noMoreData);
    EXPECT_TRUE(state.bReqDataFinish);
}

TEST(VoteResultState, RequestsCarryViewIdsOnlyInSortOneAndOneAtATime)
{
    DivarazuResultState state;
    auto first = state.requestFromTop();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->viewIds, "");
    EXPECT_EQ(first->page, "1");
    // A request while one runs sends nothing.
    EXPECT_FALSE(state.requestFromTop());
    EXPECT_FALSE(state.requestMore());
    QVariantMap reply = resultReply(62, 38, "1");
    reply.insert("viewIds", "7,8,9");
    QVariantList rows;
    for (int i = 0; i < 10; ++i)
        rows << QVariantMap{{"viewId", i}};
    reply.insert("kList", rows);
    state.applyReply(reply);
    EXPECT_EQ(state.tableData.size(), 10);
    auto more = state.requestMore();
    ASSERT_TRUE(more);
    EXPECT_EQ(more->page, "2");
    EXPECT_EQ(more->viewIds, "7,8,9");
    // An empty load-more keeps the page number.
    state.applyReply(QVariantMap{{"success", true}, {"kList", QVariantList{}}});
    EXPECT_EQ(state.pageNum, 1);
    EXPECT_TRUE(state.noMoreData);
    EXPECT_EQ(state.tableData.size(), 10);
    // A pull-down in sort 1 sends them too; sorts 2 to 5 never.
    EXPECT_EQ(state.requestFromTop()->viewIds, "7,8,9");
    state.applyReply(reply);
    for (int row = 1; row < 5; ++row) {
        state.chooseSort(row);
        EXPECT_EQ(state.sortType, QString::number(row + 1));
        EXPECT_EQ(state.sortTypeStr, DivarazuResultState::sortRows().at(row) + "▼");
        EXPECT_TRUE(state.tableData.isEmpty());
        auto r = state.requestFromTop();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->viewIds, "");
        EXPECT_EQ(r->sortType, QString::number(row + 1));
        // Ends the running request, else the next round's requestFromTop would give nothing. The
        // reply carries viewIds again, yet the sorts that follow must not send them.
        state.applyReply(reply);
    }
    // An empty first page asks for the toast.
    state.chooseSort(0);
    state.requestFromTop();
    EXPECT_TRUE(state.applyReply(QVariantMap{{"success", true}, {"isClosed", true}}));
}

TEST(VoteResultState, RowMetricsAndTheSortOneRows)
{
    DivarazuResultState state;
    struct Case {
        double text;
        int row, bubble, counts, height;
    };
    // The bubble is the text height plus 51 but at least 70: 17 gives 70, 36 gives 87. The counts
    // start 9 above the bubble's height and the row is 20 taller than it. Row 3 of sort 1 adds 20
    // to both, so a text of 36 gives 98 and 127 there.
    for (const Case &c : {Case{17, 0, 70, 61, 90}, Case{36, 1, 87, 78, 107}, Case{120, 2, 171, 162, 191},
                          Case{17, 3, 70, 81, 110}, Case{36, 3, 87, 98, 127}, Case{120, 3, 171, 182, 211}}) {
        EXPECT_EQ(DivarazuResultState::bubbleHeight(c.text), c.bubble);
        EXPECT_EQ(state.countsTop(c.text, c.row), c.counts) << c.text << " row " << c.row;
        EXPECT_EQ(state.rowHeight(c.text, c.row), c.height) << c.text << " row " << c.row;
    }
    EXPECT_TRUE(state.isVariantRow(3));
    EXPECT_TRUE(state.isRedUpCount(2));
    EXPECT_FALSE(state.isRedUpCount(3));
    // Row 1 stands for sort 2, where row 3 loses its extra 20 and is back at 90.
    state.chooseSort(1);
    EXPECT_FALSE(state.isVariantRow(3));
    EXPECT_FALSE(state.isRedUpCount(0));
    EXPECT_EQ(state.rowHeight(17, 3), 90);
}

} // namespace
