#include "StockPickFixture.h"

#include "core/QMXScrollView.h"
#include "platform/TableView.h"
#include "stock/KLinePage.h"
#include "vote/RoraduroMainListCell.h"
#include "toolkit/QMXOptionsBar.h"

#include <QCoreApplication>

#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using votetest::StockPickFixture;

class StockPickListTest : public StockPickFixture {};

// Expected pages are worked out for this account, so it has to be the one signIn() uses; "my",
// "friend" and "part" depend on the user.
const QString ListUser = StockPickStandin::FirstDemoUser;

// The list's visible row widgets.
QList<RoraduroMainListCell *> cells(RoraduroMain *list)
{
    QList<RoraduroMainListCell *> out;
    // The cast is unchecked and holds only while the list's table is filled with
    // RoraduroMainListCell rows alone.
    for (ui::TableViewCell *cell : list->tableView()->tableView()->visibleCells())
        out << static_cast<RoraduroMainListCell *>(cell);
    return out;
}

// All five tab titles show whole in the strip before it is scrolled.
TEST_F(StockPickListTest, EveryTabTitleShowsWholeAtRest)
{
    signIn();
    RoraduroMain *list = openList();
    ASSERT_TRUE(list);
    QMXOptionsBar *bar = list->optionsBar();
    const QStringList titles = RoraduroMain::tabTitles();
    for (int i = 0; i < titles.size(); ++i) {
        SCOPED_TRACE(titles.at(i).toStdString());
        // Option tags start at 1 while tab indexes start at 0, so the title at index 0 sits on the
        // view with tag 1.
        auto *label = qobject_cast<QLabel *>(bar->optionViewWithTag(i + 1));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), titles.at(i));
        // The label's corner is mapped into the bar's coordinates, since its own position is
        // relative to its direct parent.
        const QRect shown(label->mapTo(bar, QPoint(0, 0)), label->size());
        EXPECT_GE(shown.left(), 0);
        // QRect::right() is left + width - 1, so the last column allowed is width - 1: a label 60
        // wide at x 260 ends at 319 and just fits a bar of 320.
        EXPECT_LE(shown.right(), bar->width() - 1) << "cut at the right edge";
        // A label can lie inside the bar and still cut its own text, so its width is also held
        // against the measured text.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    }
}

TEST_F(StockPickListTest, EachTabShowsItsVotes)
{
    signIn();
    RoraduroMain *list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(RoraduroMain::tabTitles(), QStringList({"最新", "热门", "我发起的", "好友发起的", "我参与的"}));
    EXPECT_EQ(list->listType(), "new");
    EXPECT_EQ(idsOf(list->tableData()), standinPage("new", ListUser));
    const QStringList types = {"new", "hot", "my", "friend", "part"};
    // Goes backwards so that the first click leaves the "new" tab the list opened on, and the last
    // one returns to it, which the check of tab 9 below builds on.
    for (int tab = 4; tab >= 0; --tab) {
        list->optionButtonClickEvent(tab);
        ASSERT_TRUE(qmxtest::waitFor([list] { return list->bReqFinish(); }, 10000));
        EXPECT_EQ(list->listType(), types[tab]);
        EXPECT_EQ(idsOf(list->tableData()), standinPage(types[tab], ListUser)) << tab;
        // Two empty lists would also compare equal, so the page must hold rows for the comparison
        // to mean something.
        EXPECT_FALSE(list->tableData().isEmpty()) << tab;
    }
    // A tab without a type keeps the type.
    list->optionButtonClickEvent(9);
    ASSERT_TRUE(qmxtest::waitFor([list] { return list->bReqFinish(); }, 10000));
    EXPECT_EQ(list->listType(), "new");

    // The rows: creator, time, title, count and the mark of a vote still to cast.
    list->optionButtonClickEvent(4);
    ASSERT_TRUE(qmxtest::waitFor([list] { return list->bReqFinish(); }, 10000));
    // The result is not asserted here: if no row appears, both counters stay 0 and the checks
    // after the loop fail.
    qmxtest::waitFor([list] { return !cells(list).isEmpty(); });
    int marked = 0, unmarked = 0;
    for (RoraduroMainListCell *cell : cells(list)) {
        if (!cell->isVisible())
            continue;
        EXPECT_TRUE(cell->creatorLabel()->text().endsWith("发起的评比"));
        EXPECT_FALSE(cell->titleLabel()->text().isEmpty());
        // isHidden() asks for the mark's own state, while isVisible() would also depend on whether
        // its parents are shown.
        const bool mark = !cell->notVotedMark()->isHidden();
        marked += mark;
        unmarked += !mark;
    }
    // Both kinds must occur, or a mark that is shown or hidden on every row would pass.
    EXPECT_GT(marked, 0);
    EXPECT_GT(unmarked, 0);
    list->optionsBar()->optionFromIndexInOptionsBar(4);
    // Were the strip wider than the phone, drag it to its end, as the user would to reach the tab.
    if (auto *strip = list->optionsBar()->findChild<QMXScrollView *>())
        strip->setContentOffset(QPointF(std::max<qreal>(0, strip->contentSize().width() - strip->width()), 0));
    // Lets pending layout and paint events run, so the picture shows the strip after the scroll.
    QCoreApplication::processEvents();
    qmxtest::screenshot(window(), QStringLiteral("stockpick_list_part"));
}

TEST_F(StockPickListTest, ATabChangeDuringARequestSendsNothing)
{
    signIn();
    RoraduroMain *list = openList();
    ASSERT_TRUE(list);
    // Emptied so that the count at the end covers just the request started below.
    standin().clearRequestLog();
    // The last argument holds the reply back, which keeps the request open while the tab is
    // changed.
    standin().setReply(QStringLiteral("viewAll"), QVariantMap{{"success", true}, {"list", QVariantList{}}}, 200, 400);
    list->tableView()->bDragDir = true;
    list->loadPage(1);
    // The precondition of the test: with the request already over, the tab change would be an
    // ordinary one.
    ASSERT_FALSE(list->bReqFinish());
    list->optionButtonClickEvent(2);
    // The type changes at once although no request goes out, so until the next load the rows still
    // belong to the earlier request.
    EXPECT_EQ(list->listType(), "my");
    ASSERT_TRUE(qmxtest::waitFor([list] { return list->bReqFinish(); }, 10000));
    EXPECT_EQ(standin().requestCount(QStringLiteral("viewAll")), 1);
    standin().clearReply(QStringLiteral("viewAll"));
    // The next pull-down loads the new tab.
    list->tableView()->refreshTableHeaderDidTriggerRefresh(nullptr);
    ASSERT_TRUE(qmxtest::waitFor([list] { return list->bReqFinish(); }, 10000));
    EXPECT_EQ(idsOf(list->tableData()), standinPage("my", ListUser));
    EXPECT_EQ(standin().requestLog().last().field("type"), "my");
}

TEST_F(StockPickListTest, FlagsOnComingIntoView)
{
    signIn();
    RoraduroMain *list = openList();
    ASSERT_TRUE(list);
    struct Case {
        const char *flag;
        QString type; // after the flag
    };
    for (const Case &c : {Case{"reloadData", "new"}, Case{"reloadCurrentData", "friend"}}) {
        SCOPED_TRACE(c.flag);
        // Each round starts on "friend", so the two flags can be told apart: reloadData must go
        // back to "new", reloadCurrentData must stay.
        list->optionButtonClickEvent(3);
        ASSERT_TRUE(qmxtest::waitFor([list] { return list->bReqFinish(); }, 10000));
        roraduro::putFlag(QString::fromLatin1(c.flag));
        // An entry that is no flag: with it in place, the last check of the round shows that the
        // whole dictionary is dropped and not the flag alone.
        roraduro::putText(QStringLiteral("leftover"), QStringLiteral("x"));
        standin().clearRequestLog();
        list->viewDidAppear(false);
        ASSERT_TRUE(qmxtest::waitFor([list] { return list->bReqFinish(); }, 10000));
        EXPECT_EQ(list->listType(), c.type);
        EXPECT_EQ(standin().requestCount(QStringLiteral("viewAll")), 1);
        EXPECT_EQ(standin().requestLog().last().field("page"), "1");
        EXPECT_EQ(idsOf(list->tableData()), standinPage(c.type, ListUser));
        EXPECT_FALSE(QMXCache::shareQMXCache().getCacheValueForKey(RoraduroDict).isValid());
    }
    // Without a flag nothing is asked.
    standin().clearRequestLog();
    list->viewDidAppear(false);
    EXPECT_EQ(standin().requestCount(QStringLiteral("viewAll")), 0);
}

TEST_F(StockPickListTest, LoadMoreAppendsAndAnEmptyPageKeepsThePage)
{
    signIn();
    RoraduroMain *list = openList();
    ASSERT_TRUE(list);
    // The first page has to be full, or there would be no second page to append.
    ASSERT_EQ(list->tableData().size(), StockPickStandin::kPageSize);
    list->tableView()->refreshTableFooterDidTriggerRefresh(nullptr);
    ASSERT_TRUE(qmxtest::waitFor([list] { return list->bReqFinish(); }, 10000));
    // The ids are compared in order, so page 2 must follow page 1 without replacing, repeating or
    // mixing rows.
    EXPECT_EQ(idsOf(list->tableData()), standinPage("new", ListUser) + standinPage("new", ListUser, 2));
    EXPECT_EQ(list->tableView()->pageCount(), 2);
    // Pages 3 (five left) and then an empty 4, asked twice.
    for (int expected : {3, 3, 3}) {
        standin().clearRequestLog();
        list->tableView()->refreshTableFooterDidTriggerRefresh(nullptr);
        ASSERT_TRUE(qmxtest::waitFor([list] { return list->bReqFinish(); }, 10000));
        // The page count moves on only when rows arrive: from 2 to 3, then page 4 comes back empty
        // and the count is 3 again, twice.
        EXPECT_EQ(list->tableView()->pageCount(), expected);
    }
    // The third round asked for 4 again and not for 5, so an empty page does not make later pulls
    // skip ahead.
    EXPECT_EQ(standin().requestLog().last().field("page"), "4");
    EXPECT_EQ(list->tableData().size(), StockPickStandin::kSeededVotes);
}

TEST_F(StockPickListTest, RowTapsByIspart)
{
    signIn();
    RoraduroMain *list = openList();
    ASSERT_TRUE(list);
    struct Case {
        QString ispart;
        QString opens; // empty: nothing
    };
    // "1" opens the detail screen, "0" and an empty value open the screen for taking part, and
    // other values leave the user on the list.
    const QList<Case> cases = {
        {"1", "PickDetailViewController"}, {"0", "PickDetailToPartViewController"},
        {"", "PickDetailToPartViewController"}, {"2", ""}, {"-1", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ispart.toStdString());
        // Put back before each tap, so that the check below proves that a tap removes it even when
        // no screen opens.
        QMXCache::shareQMXCache().putValueToParamDictionary(QStringLiteral("msg_params"), QStringLiteral("{}"), QStringLiteral("msg_params"));
        auto vote = std::make_shared<RoraduroComponent>();
        vote->pickId = "42";
        vote->ispart = c.ispart;
        list->rowTapped(vote);
        // The stack is read only after the push has ended.
        nav()->finishTransition();
        if (c.opens.isEmpty()) {
            EXPECT_EQ(stack().last(), "RoraduroMain");
            EXPECT_EQ(roraduro::item(roraduro::ComponentItem), nullptr);
        } else {
            EXPECT_EQ(stack().last(), c.opens);
            // Shared pointers compare by address: the next screen must get the very vote that was
            // tapped, not an equal copy.
            EXPECT_EQ(roraduro::item(roraduro::ComponentItem), vote);
            nav()->popViewController(false);
            nav()->finishTransition();
        }
        EXPECT_FALSE(QMXCache::shareQMXCache().getCacheValueForKey("msg_params").isValid());
        // Without this the item of an earlier round would still be there when a later round
        // expects none.
        roraduro::dropModel();
    }
}

TEST_F(StockPickListTest, FailuresKeepTheRowsAndTheModelGoesWithTheScreen)
{
    signIn();
    RoraduroMain *list = openList();
    ASSERT_TRUE(list);
    const QStringList shown = idsOf(list->tableData());
    ASSERT_FALSE(shown.isEmpty());
    struct Case {
        const char *name;
        bool reload;
    };
    // Shorter than the 3000 by which the third case delays its reply, so that request runs into
    // the time-out.
    HttpQueue::shared().setTimeout(300);
    for (const Case &c : {Case{"refused, pull-down", true}, Case{"refused, load-more", false}, Case{"time-out, pull-down", true}}) {
        SCOPED_TRACE(c.name);
        // The start of the case name picks the kind of failure, so renaming a case can change what
        // it tests.
        const bool timeOut = QByteArray(c.name).startsWith("time-out");
        // A time-out needs a server that answers late, a refusal one that cannot be reached: port
        // 1 is used as a port where nothing listens.
        if (timeOut)
            standin().setReply(QStringLiteral("viewAll"), QVariantMap{{"success", true}}, 200, 3000);
        else
            pointBaseUrlsAt(1);
        if (c.reload)
            list->tableView()->refreshTableHeaderDidTriggerRefresh(nullptr);
        else
            list->tableView()->refreshTableFooterDidTriggerRefresh(nullptr);
        ASSERT_TRUE(qmxtest::waitFor([list] { return list->bReqFinish(); }, 10000));
        EXPECT_EQ(toastText(), RoraduroMain::FailureToast);
        EXPECT_EQ(idsOf(list->tableData()), shown);
        // A failed load-more must not count its page, or the next pull would skip page 2.
        EXPECT_EQ(list->tableView()->pageCount(), 1);
        EXPECT_FALSE(list->isProgressLoging());
        // Both kinds of failure are undone in each round, whichever was used, so the next one
        // starts from a working server.
        pointBaseUrlsAt(standin().httpPort());
        standin().clearReply(QStringLiteral("viewAll"));
    }
    // Replies of the wrong shape: a reload with no list empties the rows, nothing breaks.
    for (const char *reply : {R"({"list":{"pickId":1}})", R"({"list":[null,1,"x"]})", R"([1,2])", R"("text")"}) {
        // These replies do arrive, so unlike the failures above they count as loaded: a list that
        // is an object, entries that are no objects, and bodies that are an array or a bare text
        // each give no rows.
        standin().setReply(QStringLiteral("viewAll"), QByteArray(reply));
        list->tableView()->refreshTableHeaderDidTriggerRefresh(nullptr);
        ASSERT_TRUE(qmxtest::waitFor([list] { return list->bReqFinish(); }, 10000));
        EXPECT_TRUE(list->tableData().isEmpty()) << reply;
    }
    // Numbers as ids, a huge title and markup in a name: shown as plain text.
    const QString huge = QString(5000, QChar(0x80A1));
    // The id is too large for 32 bits, so it must become text without passing through an int.
    standin().setReply(QStringLiteral("viewAll"),
                       QVariantMap{{"list", QVariantList{QVariantMap{{"pickId", 12345678901LL}, {"createUid", 10001}, {"ispart", 0},
                                                                     {"name", "<img src=x>李四"}, {"pickTitle", huge}, {"pcount", 3}}}}});
    list->tableView()->refreshTableHeaderDidTriggerRefresh(nullptr);
    ASSERT_TRUE(qmxtest::waitFor([list] { return list->bReqFinish(); }, 10000));
    ASSERT_EQ(list->tableData().size(), 1);
    EXPECT_EQ(list->tableData().first()->pickId, "12345678901");
    ASSERT_TRUE(qmxtest::waitFor([list] { return !cells(list).isEmpty(); }));
    auto *cell = static_cast<RoraduroMainListCell *>(list->tableView()->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->creatorLabel()->text(), "<img src=x>李四发起的评比");
    // With Qt's default format a label may take such a name for rich text; plain text shows the
    // tag's characters as they are.
    EXPECT_EQ(cell->creatorLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(cell->titleLabel()->text(), huge);
    EXPECT_LE(cell->titleLabel()->width(), 320);
    // ispart came as the number 0 here and must count as not voted, just like the text "0".
    EXPECT_FALSE(cell->notVotedMark()->isHidden());
    standin().clearReply(QStringLiteral("viewAll"));

    roraduro::putText(QStringLiteral("leftover"), QStringLiteral("x"));
    nav()->popViewController(false);
    nav()->finishTransition();
    // deleteLater() normally waits for the event loop, so the pending deletions are carried out
    // here, before the cache is checked. The list pointer must not be used from here on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(QMXCache::shareQMXCache().getCacheValueForKey(RoraduroDict).isValid());
}

} // namespace

namespace {

class LookStockTest : public votetest::StockPickFixture {};

TEST_F(LookStockTest, OnlyAMarketCodeReachesTheChart)
{
    signIn();
    struct Case {
        QString code;
        QString shown; // empty: no quotes asked
        QString title; // the stock's name over its chart
    };
    // A code passes when the whole text is a lower-case "sh" or "sz" and six digits. Five or seven
    // digits, capitals, or anything before or after it give an empty page and title; a well-formed
    // code that is not listed still gets its chart.
    const QList<Case> cases = {
        {"sz000001", "sz000001", QStringLiteral("平安银行")},
        {"sh600000", "sh600000", QStringLiteral("浦发银行")},
        {"sh000001", "sh000001", QStringLiteral("上证指数")},
        {"sz399999", "sz399999", "sz399999"}, // not in the stock list: its code
        {"SH600000", "", ""}, {"sh60000", "", ""}, {"sh6000001", "", ""}, {"../sh600000", "", ""},
        {"<b>sh600000</b>", "", ""}, {"", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        // The code must be in the cache before the screen opens. The screen takes it out again,
        // which the isNull() check at the end of the round shows.
        roraduro::putText(roraduro::StockCode, c.code);
        auto *look = openFromCaller<LookStockViewController>(QStringLiteral("LookStockViewController"));
        ASSERT_TRUE(look);
        ASSERT_TRUE(look->kLinePage());
        EXPECT_EQ(look->kLinePage()->fullcode(), c.shown);
        const QLabel *title = look->findChild<QLabel *>(QStringLiteral("lbTitle"));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text(), c.title);
        // The page lies under the 64-point title bar and ends at the bottom of the screen.
        EXPECT_EQ(look->kLinePage()->geometry(), QRect(0, 64, 320, look->phoneRectScreen().height() - 64));
        EXPECT_TRUE(roraduro::text(roraduro::StockCode).isNull());
        nav()->popViewController(false);
        nav()->finishTransition();
    }
}

} // namespace
