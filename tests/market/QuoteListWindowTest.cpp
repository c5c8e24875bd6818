// The paging window of the ranking and plate lists, step by step without a screen.
#include "market/QuoteListWindow.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

QVariantList rowObjects(int count, int first = 1)
{
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list.append(QVariantMap{{"fdm", QStringLiteral("sh%1").arg(600000 + first + i)}, {"zjcj", 10.0 + i}});
    return list;
}

QVariantMap withRows(int count, int first = 1)
{
    return {{"maxList", rowObjects(count, first)}};
}

// A window moved there by replies with full pages.
QuoteListWindow windowAt(int start)
{
    QuoteListWindow w;
    while (w.startNum() < start) {
        EXPECT_EQ(w.pageDown(), QuoteListWindow::Move::Request);
        w.takeReply(withRows(30, w.startNum()));
    }
    EXPECT_EQ(w.startNum(), start);
    return w;
}

} // namespace

TEST(QuoteListWindow, PullsMoveTheWindowByFifteenRows)
{
    struct Case {
        const char *name;
        int start;     // the window before the pull
        bool up;
        QuoteListWindow::Move move;
        int askedStart, askedEnd;
        const char *label; // "" when nothing is asked
        bool scrollTop;    // no reading position to restore
    };
    const Case cases[] = {
        {"pull-down on the first window", 1, true, QuoteListWindow::Move::Refused, 1, 30, "", true},
        {"pull-down from 16-45", 16, true, QuoteListWindow::Move::Request, 1, 30, "正在获取第 2 页的数据...", false},
        {"pull-down from 31-60", 31, true, QuoteListWindow::Move::Request, 16, 45, "正在获取第 3 页的数据...", false},
        {"pull-up from 1-30", 1, false, QuoteListWindow::Move::Request, 16, 45, "正在获取第 3 页的数据...", false},
        {"pull-up from 16-45", 16, false, QuoteListWindow::Move::Request, 31, 60, "正在获取第 4 页的数据...", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QuoteListWindow w = windowAt(c.start);
        EXPECT_EQ(c.up ? w.pageUp() : w.pageDown(), c.move);
        EXPECT_EQ(w.startNum(), c.askedStart);
        EXPECT_EQ(w.endNum(), c.askedEnd);
        if (c.move == QuoteListWindow::Move::Request) {
            EXPECT_EQ(w.pageLabel(), QString::fromUtf8(c.label));
            EXPECT_EQ(w.isTop(), c.up);
        }
        EXPECT_EQ(w.isScrollTop(), c.scrollTop);
    }
}

TEST(QuoteListWindow, AShortReplyEndsTheListAndTheNextPullUpAsksNothing)
{
    QuoteListWindow w;
    const QList<StockMaxChangeAmt> rows = w.takeReply(withRows(12));
    EXPECT_EQ(rows.size(), 12);
    EXPECT_EQ(rows.at(3).fdm, "sh600004");
    EXPECT_TRUE(w.isEnd());
    EXPECT_EQ(w.endLength(), 12);
    EXPECT_EQ(w.pageDown(), QuoteListWindow::Move::Refused);
    EXPECT_EQ(w.startNum(), 1);
    EXPECT_EQ(w.endNum(), 30);
    // A new sort starts afresh: the end is not known any more.
    w.reset();
    EXPECT_FALSE(w.isEnd());
    EXPECT_EQ(w.pageDown(), QuoteListWindow::Move::Request);
}

TEST(QuoteListWindow, AReplyWithoutRowsLeavesTheWindowOnTheRowsShown)
{
    struct Case {
        const char *name;
        QVariantMap reply;
    };
    const Case cases[] = {
        {"no maxList", QVariantMap{{"isRun", true}}},
        {"maxList null", QJsonDocument::fromJson(R"({"maxList":null})").toVariant().toMap()},
        {"maxList a text", QVariantMap{{"maxList", "1,2,3"}}},
        {"maxList an object", QVariantMap{{"maxList", QVariantMap{{"fdm", "sh600000"}}}}},
        {"maxList a number", QVariantMap{{"maxList", 30}}},
        {"maxList empty", QVariantMap{{"maxList", QVariantList()}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first window stays 1-30, never below row 1.
        QuoteListWindow first;
        EXPECT_TRUE(first.takeReply(c.reply).isEmpty());
        EXPECT_FALSE(first.lastReplyMoved());
        EXPECT_EQ(first.startNum(), 1);
        EXPECT_EQ(first.endNum(), 30);
        EXPECT_EQ(first.pageUp(), QuoteListWindow::Move::Refused);

        // A pull-down from 31-60 answered without rows: still on 31-60, the rows the user sees.
        QuoteListWindow w = windowAt(31);
        ASSERT_EQ(w.pageUp(), QuoteListWindow::Move::Request);
        EXPECT_TRUE(w.takeReply(c.reply).isEmpty());
        EXPECT_EQ(w.startNum(), 31);
        EXPECT_EQ(w.endNum(), 60);
        EXPECT_EQ(w.shownStart(), 31);
        // A pull-up answered without rows stays too; the next pull-up asks the same rows again
        // unless the reply said the list has ended (an empty list).
        ASSERT_EQ(w.pageDown(), QuoteListWindow::Move::Request);
        EXPECT_EQ(w.startNum(), 46);
        w.takeReply(c.reply);
        EXPECT_EQ(w.startNum(), 31);
        const bool ended = c.reply.value("maxList").typeId() == QMetaType::QVariantList;
        EXPECT_EQ(w.pageDown() == QuoteListWindow::Move::Refused, ended);
    }
}

TEST(QuoteListWindow, OnlyAReplyWithRowsMovesTheWindow)
{
    QuoteListWindow w = windowAt(16);
    ASSERT_EQ(w.pageDown(), QuoteListWindow::Move::Request);
    const QList<StockMaxChangeAmt> rows = w.takeReply(withRows(30, 31));
    EXPECT_TRUE(w.lastReplyMoved());
    EXPECT_EQ(rows.size(), 30);
    EXPECT_EQ(w.shownStart(), 31);
    EXPECT_EQ(w.shownEnd(), 60);
    EXPECT_FALSE(w.isEnd());
}

TEST(QuoteListWindow, AWindowFromTheParameterCacheIsCheckedBeforeUse)
{
    struct Case {
        int start, end;
        int wantStart, wantEnd;
    };
    const Case cases[] = {{16, 45, 16, 45}, {-14, 15, 1, 30}, {0, 30, 1, 30}, {40, 20, 1, 30}};
    for (const Case &c : cases) {
        QuoteListWindow w;
        w.setWindow(c.start, c.end);
        EXPECT_EQ(w.startNum(), c.wantStart) << c.start;
        EXPECT_EQ(w.endNum(), c.wantEnd) << c.start;
    }
}

TEST(QuoteListWindow, APullDownFromACachedWindowNearTheTopSnapsToTheFirstRows)
{
    struct Case {
        int start;                 // a window of 30 rows read from the parameter cache
        int askedStart, askedEnd;  // what the pull-down asks for
    };
    const Case cases[] = {{2, 1, 30}, {8, 1, 30}, {15, 1, 30}, {16, 1, 30}, {17, 2, 31}};
    for (const Case &c : cases) {
        QuoteListWindow w;
        w.setWindow(c.start, c.start + 29);
        EXPECT_FALSE(w.isScrollTop()) << c.start;
        ASSERT_EQ(w.pageUp(), QuoteListWindow::Move::Request) << c.start;
        EXPECT_EQ(w.startNum(), c.askedStart) << c.start;
        EXPECT_EQ(w.endNum(), c.askedEnd) << c.start;
        // Only a window that snapped to the top has no reading position to restore.
        EXPECT_EQ(w.isScrollTop(), c.start <= 15) << c.start;
    }
}

TEST(QuoteListWindow, AReplyOneRowShortOfTheWindowEndsTheList)
{
    struct Case {
        int start;  // the window asked for
        int rows;   // rows in its reply
        bool ended;
    };
    const Case cases[] = {{1, 29, true}, {1, 30, false}, {16, 29, true}, {16, 30, false}, {1, 1, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.rows);
        QuoteListWindow w;
        if (c.start > 1) {
            // A pull-up from the window before onto the window of the case.
            w.setWindow(c.start - 15, c.start + 14);
            ASSERT_EQ(w.pageDown(), QuoteListWindow::Move::Request);
        }
        ASSERT_EQ(w.startNum(), c.start);
        EXPECT_EQ(w.takeReply(withRows(c.rows, c.start)).size(), c.rows);
        EXPECT_EQ(w.isEnd(), c.ended);
        EXPECT_EQ(w.pageDown(), c.ended ? QuoteListWindow::Move::Refused : QuoteListWindow::Move::Request);
    }
}
