// The entry page and the contest list against the stand-in's contests, as the demo account.
#include "PkFixture.h"

#include "pk/StockPKIndex.h"
#include "pk/StockPKIndexCell.h"
#include "pk/StockPKIndexTableView.h"
#include "pk/StockPKIndexViewController.h"

#include "platform/Bundle.h"
#include "platform/ProgressHud.h"
#include "toolkit/QMXDropdownMenu.h"

#include <QLabel>
#include <QSet>
#include <QPushButton>

using namespace pktest;

namespace {

class PkListFixture : public PkFixture {
protected:
    StockPKIndexViewController *openList()
    {
        auto *list = push<StockPKIndexViewController>(QStringLiteral("StockPKIndexViewController"));
        // Null if the push or the first load fails, so callers assert the pointer before they use
        // it.
        if (!list || !idle(list))
            return nullptr;
        return list;
    }

    static bool idle(StockPKIndexViewController *list)
    {
        // The table view may not exist yet, hence the first test. The condition also holds when no
        // load has begun, so call this after the action that starts one.
        return qmxtest::waitFor([list] { return list->tableView() && !list->tableView()->isLoading(); }, 20000);
    }

    QList<StandinRequest> listRequests() const
    {
        // Keeps only the list operation, so requests for other operations do not upset the counts.
        QList<StandinRequest> out;
        for (const StandinRequest &r : standin().requestLog())
            if (r.operation == ListOp)
                out << r;
        return out;
    }

    static bool hudShown(StockPKIndexViewController *list)
    {
        // A HUD that does not exist counts as not shown.
        return list->getProgressHUD() && list->getProgressHUD()->isShowing();
    }
};

// Builds one element of a list reply. The description and the period are fixed; number, state and
// players are what the tests tell rows apart by. The status may lie outside 0 to 2, to show an
// unknown state.
QVariantMap row(int id, int status, const QString &parts = QStringLiteral("参与者：甲、乙"))
{
    return {{"kartellId", id}, {"desc", "甲向你发起挑战"}, {"times", "2026-03-16至2026-04-10"}, {"parts", parts}, {"status", status}};
}

} // namespace

TEST_F(PkListFixture, TheEntryPageOpensTheStockPkListAndTheTeamPkByName)
{
    auto *entry = push<StockPKIndex>(QStringLiteral("StockPKIndex"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->stockPkButton()->property("pictureName").toString(), "stockpk_entry_stock");
    EXPECT_TRUE(platform::Bundle::hasImage(QStringLiteral("stockpk_entry_stock")));
    qmxtest::wait(100);
    qmxtest::screenshot(nav()->window(), QStringLiteral("pk_entry"));
    // The team PK opens its home by name.
    qmxtest::tap(entry->teamPkButton());
    // Ends the page change before the stack is looked at.
    nav()->finishTransition();
    // The std::string makes this a comparison of text; two plain char pointers would be compared
    // by address.
    EXPECT_EQ(nav()->topViewController()->metaObject()->className(), std::string("StockTeamPKIndex"));
    nav()->popViewController(false);
    nav()->finishTransition();
    EXPECT_EQ(nav()->topViewController(), entry);
    qmxtest::tap(entry->stockPkButton());
    nav()->finishTransition();
    auto *list = qobject_cast<StockPKIndexViewController *>(nav()->topViewController());
    ASSERT_TRUE(list);
    ASSERT_TRUE(idle(list));
    EXPECT_EQ(list->tableView()->itemList().size(), 10);
}

TEST_F(PkListFixture, EachFilterAsksForItsWordAndShowsOnlyThatState)
{
    StockPKIndexViewController *list = openList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->dropMenuBtn()->text(), "最新▼");
    const QList<StandinRequest> first = listRequests();
    // Opening the page sends one request and no more.
    ASSERT_EQ(first.size(), 1);
    // The fields in the order the server reads them.
    QStringList names;
    for (const auto &f : first[0].formFields)
        names << f.first;
    // Only the first four fields have a fixed place here; others may follow them.
    EXPECT_EQ(names.mid(0, 4), (QStringList{"method", "userId", "page", "type"}));
    // Outside a group the field is left out, not sent empty.
    EXPECT_FALSE(names.contains("qunId"));
    EXPECT_EQ(first[0].field("userId"), userId);
    EXPECT_EQ(first[0].field("page"), "1");
    EXPECT_EQ(first[0].field("type"), "all");

    // Row 0 comes last, when another filter is showing, so choosing it is a real change and not a
    // repeat of the opening state. Its status of -1 means that rows of any state are accepted.
    struct Case {
        int row;
        const char *filter;
        const char *title;
        int status;
    } cases[] = {{1, "nobegin", "挑战书▼", 0}, {2, "fight", "PK中▼", 1}, {3, "result", "擂台战绩▼", 2}, {0, "all", "最新▼", -1}};
    for (const Case &c : cases) {
        list->dropMenuPressed();
        ASSERT_TRUE(list->menu());
        EXPECT_EQ(list->menu()->tableData(), (QStringList{"最新", "挑战书", "PK中", "擂台战绩"}));
        // Stands for a tap on the menu's row: it sets the title and the filter and starts a load
        // from page 1.
        list->menuClicked(list->menu(), c.row);
        ASSERT_TRUE(idle(list));
        EXPECT_EQ(list->dropMenuBtn()->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(list->type(), c.filter);
        const StandinRequest last = standin().lastRequest(ListOp);
        EXPECT_EQ(last.field("type"), c.filter);
        EXPECT_EQ(last.field("page"), "1");
        const QList<StockPKIndexItem> &items = list->tableView()->itemList();
        EXPECT_FALSE(items.isEmpty()) << c.filter;
        for (const StockPKIndexItem &item : items) {
            if (c.status >= 0) {
                EXPECT_EQ(item.status, c.status) << c.filter;
            }
            EXPECT_FALSE(item.times.isEmpty());
            EXPECT_TRUE(item.times.contains("至"));
        }
    }
}

TEST_F(PkListFixture, TheListShowsTheThreeStatesAndTheMenuOpen)
{
    StockPKIndexViewController *list = openList();
    ASSERT_TRUE(list);
    QSet<int> states;
    for (const StockPKIndexItem &item : list->tableView()->itemList())
        states << item.status;
    // The newest page mixes the states; every state is somewhere in the demo's contests.
    EXPECT_FALSE(page("nobegin", 1).isEmpty());
    EXPECT_FALSE(page("fight", 1).isEmpty());
    EXPECT_FALSE(page("result", 1).isEmpty());
    // IndexPath takes the section first and then the row, so (0, 0) is the newest contest.
    auto *cell = qobject_cast<StockPKIndexCell *>(list->tableView()->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    ASSERT_TRUE(cell);
    const StockPKIndexItem &first = list->tableView()->itemList().first();
    // The expected label and icon are looked up from the item's own status, so the check holds
    // whichever state the newest contest is in.
    EXPECT_EQ(cell->statusLabel()->text(), stockpk::statusInfo(first.status).label);
    EXPECT_EQ(cell->iconView()->property("pictureName").toString(), stockpk::statusInfo(first.status).icon);
    EXPECT_EQ(cell->timesLabel()->text(), "起始时间：" + first.times);
    EXPECT_EQ(cell->descLabel()->text(), first.desc);
    EXPECT_EQ(cell->partsText(), first.parts);
    qmxtest::screenshot(nav()->window(), QStringLiteral("pk_list"));
    list->dropMenuPressed();
    qmxtest::wait(300);
    qmxtest::screenshot(nav()->window(), QStringLiteral("pk_list_menu"));
    ASSERT_TRUE(list->menu());
    list->menu()->dismissPopover();
}

TEST_F(PkListFixture, PagesAppendUntilAnEmptyPageStepsBackWithTheLastRecordToast)
{
    StockPKIndexViewController *list = openList();
    ASSERT_TRUE(list);
    StockPKIndexTableView *table = list->tableView();
    const int total = int(pk->contestsOf(userId, "all").size());
    // 21 to 30 contests make exactly three pages of ten: two load-mores reach the end and the
    // third finds page 4 empty. With any other total the fixed page numbers below would be wrong.
    ASSERT_GT(total, 20);
    ASSERT_LE(total, 30);
    table->refreshTableFooterDidTriggerRefresh(table->footerView());
    ASSERT_TRUE(idle(list));
    table->refreshTableFooterDidTriggerRefresh(table->footerView());
    ASSERT_TRUE(idle(list));
    EXPECT_EQ(table->itemList().size(), total);
    EXPECT_EQ(table->pageCount(), 3);
    EXPECT_TRUE(toastText().isEmpty());
    table->refreshTableFooterDidTriggerRefresh(table->footerView());
    ASSERT_TRUE(idle(list));
    EXPECT_EQ(standin().lastRequest(ListOp).field("page"), "4");
    EXPECT_EQ(toastText(), "已经是最后一条记录了哦！");
    // The counter went to 4 for the request and came back to 3, so another load-more would ask for
    // page 4 again and not for 5.
    EXPECT_EQ(table->pageCount(), 3);
    EXPECT_EQ(table->itemList().size(), total);
    EXPECT_FALSE(hudShown(list));
    // Newest first, nothing twice.
    QSet<QString> ids;
    for (const StockPKIndexItem &item : table->itemList())
        ids << item.kartellId;
    // The set drops repeats, so the sizes agree only if no contest came on two pages.
    EXPECT_EQ(ids.size(), total);
    // Compared as numbers, because as text "99" would sort after "100".
    EXPECT_GT(table->itemList().first().kartellId.toLongLong(), table->itemList().last().kartellId.toLongLong());
    // Pulling down starts over at page 1.
    table->refreshTableHeaderDidTriggerRefresh(table->headerView());
    ASSERT_TRUE(idle(list));
    EXPECT_EQ(table->itemList().size(), 10);
    EXPECT_EQ(table->pageCount(), 1);
}

TEST_F(PkListFixture, AnEmptyFirstPageShowsNothingAndTheNextLoadAsksForPageOneAgain)
{
    // Set before the page opens, since openList() already sends the first request.
    standin().setReply(ListOp, QVariantMap{{"success", true}, {"list", QVariantList{}}});
    StockPKIndexViewController *list = openList();
    ASSERT_TRUE(list);
    StockPKIndexTableView *table = list->tableView();
    EXPECT_TRUE(table->itemList().isEmpty());
    EXPECT_TRUE(toastText().isEmpty());
    // The counter steps back from 1 to 0, so the next load-more asks for 0 + 1 = page 1. The
    // last-record toast belongs to later pages and stays away.
    EXPECT_EQ(table->pageCount(), 0);
    EXPECT_FALSE(table->bNDLoading);
    table->refreshTableFooterDidTriggerRefresh(table->footerView());
    ASSERT_TRUE(idle(list));
    EXPECT_EQ(standin().lastRequest(ListOp).field("page"), "1");
    EXPECT_TRUE(toastText().isEmpty());
}

TEST_F(PkListFixture, PageThreeEmptyKeepsPageTwo)
{
    QVariantList ten;
    for (int i = 0; i < 10; ++i)
        ten << row(100 - i, i % 3);
    standin().addRoute(QStringLiteral("/qmxcptv1/"), QStringLiteral("component/stockPK"), ListOp, [ten](const StandinRequest &r) {
        return StandinReply::json(QVariantMap{{"list", r.field("page").toInt() <= 2 ? ten : QVariantList{}}});
    });
    StockPKIndexViewController *list = openList();
    ASSERT_TRUE(list);
    StockPKIndexTableView *table = list->tableView();
    table->refreshTableFooterDidTriggerRefresh(table->footerView());
    ASSERT_TRUE(idle(list));
    table->refreshTableFooterDidTriggerRefresh(table->footerView());
    ASSERT_TRUE(idle(list));
    EXPECT_EQ(standin().lastRequest(ListOp).field("page"), "3");
    EXPECT_EQ(toastText(), "已经是最后一条记录了哦！");
    EXPECT_EQ(table->pageCount(), 2);
    // Both pages carried the numbers 100 to 91, so 20 rows also show that appending does not merge
    // equal numbers.
    EXPECT_EQ(table->itemList().size(), 20);
}

TEST_F(PkListFixture, ALatePageOneReplyAfterALoadMoreIsDropped)
{
    QVariantList firstPage, secondPage;
    // Page 1 runs from 200 to 191 and page 2 from 100 to 91, so the last row's number tells which
    // reply the table took last.
    for (int i = 0; i < 10; ++i) {
        firstPage << row(200 - i, 1);
        secondPage << row(100 - i, 2);
    }
    // The handler is a const lambda with copies of its captures, so the count it raises has to
    // live behind a pointer.
    auto pageOnes = std::make_shared<int>(0);
    standin().addRoute(QStringLiteral("/qmxcptv1/"), QStringLiteral("component/stockPK"), ListOp,
                       [firstPage, secondPage, pageOnes](const StandinRequest &r) {
                           const bool one = r.field("page") == "1";
                           StandinReply reply = StandinReply::json(QVariantMap{{"list", one ? firstPage : secondPage}});
                           // The && raises the count for page 1 only. openList() makes it 1 and is
                           // answered at once; the refresh makes it 2 and is held back.
                           if (one && ++*pageOnes > 1)
                               reply.delayMs = 800; // the slow refresh
                           return reply;
                       });
    StockPKIndexViewController *list = openList();
    ASSERT_TRUE(list);
    StockPKIndexTableView *table = list->tableView();
    ASSERT_EQ(table->itemList().size(), 10);
    // A refresh goes out and, before it is answered, a load-more.
    table->refreshTableHeaderDidTriggerRefresh(table->headerView());
    // The refresh must still be unanswered when the load-more starts, or the two would not
    // overlap.
    ASSERT_TRUE(table->isLoading());
    table->refreshTableFooterDidTriggerRefresh(table->footerView());
    ASSERT_TRUE(idle(list));
    ASSERT_EQ(table->itemList().size(), 20);
    EXPECT_EQ(table->itemList().last().kartellId, "91");
    // The slow reply arrives and changes nothing.
    ASSERT_TRUE(qmxtest::waitFor([this] { return standin().requestCount(ListOp) == 3; }, 3000));
    // Longer than the delay of 800, so the late reply has had time to come in before the rows are
    // checked again.
    qmxtest::wait(1200);
    // Had the late reply been taken as a refresh, the table would be back at ten rows ending with
    // 191.
    EXPECT_EQ(table->itemList().size(), 20);
    EXPECT_EQ(table->itemList().first().kartellId, "200");
    EXPECT_EQ(table->itemList().last().kartellId, "91");
    EXPECT_EQ(table->pageCount(), 2);
    // The dropped reply must not leave a loading flag set or the HUD on screen either.
    EXPECT_FALSE(table->bRDLoading || table->bNDLoading);
    EXPECT_FALSE(hudShown(list));
}

TEST_F(PkListFixture, FailuresAndTimeOutsToastAndStepThePageBack)
{
    StockPKIndexViewController *list = openList();
    ASSERT_TRUE(list);
    StockPKIndexTableView *table = list->tableView();
    // Loads a second page, so that a failed third one has a page to step back to.
    table->refreshTableFooterDidTriggerRefresh(table->footerView());
    ASSERT_TRUE(idle(list));
    ASSERT_EQ(table->pageCount(), 2);
    struct Case {
        const char *what;
        std::function<void()> arrange;
    } cases[] = {
        {"server error", [this] { standin().setReply(ListOp, QByteArray("down"), 503); }},
        {"time-out", [this] {
             // The queue gives up long before the reply, held back by 120000, is due. The queue is
             // shared, so the short limit also applies to the refresh after the loop.
             HttpQueue::shared().setTimeout(300);
             standin().setReply(ListOp, QByteArray("{\"list\":[]}"), 200, 120000);
         }},
    };
    for (const Case &c : cases) {
        c.arrange();
        table->refreshTableFooterDidTriggerRefresh(table->footerView());
        ASSERT_TRUE(idle(list)) << c.what;
        EXPECT_EQ(toastText(), "网速不给力，请检查网络") << c.what;
        // Each failed load goes to 3 and back to 2, so the second case starts from the same page
        // as the first.
        EXPECT_EQ(table->pageCount(), 2) << c.what;
        EXPECT_EQ(table->itemList().size(), 20) << c.what;
        EXPECT_FALSE(table->bNDLoading);
        EXPECT_FALSE(hudShown(list)) << c.what;
    }
    // A failed first page stays on page 1.
    table->refreshTableHeaderDidTriggerRefresh(table->headerView());
    ASSERT_TRUE(idle(list));
    // Unlike an empty first page, which leaves the counter at 0, a failed one leaves it at 1.
    EXPECT_EQ(table->pageCount(), 1);
    EXPECT_FALSE(table->bRDLoading);
}

TEST_F(PkListFixture, ReturningFromACreationShowsTheNewestAgainOnce)
{
    StockPKIndexViewController *list = openList();
    ASSERT_TRUE(list);
    // Another filter is chosen first, so that the return to the newest can be seen. The menu may
    // be null here, as the row alone decides.
    list->menuClicked(nullptr, 1);
    ASSERT_TRUE(idle(list));
    ASSERT_EQ(list->dropMenuBtn()->text(), "挑战书▼");
    // Counted once the filter's own load is over, so the later counts measure only what
    // viewDidAppear() causes.
    const int before = standin().requestCount(ListOp);
    QMXCache::shareQMXCache().putValueToParamDictionary(stockpk::Dict, QStringLiteral("1"), stockpk::RefreshKey);
    list->viewDidAppear(false);
    ASSERT_TRUE(idle(list));
    EXPECT_EQ(list->dropMenuBtn()->text(), "最新▼");
    EXPECT_EQ(list->type(), "all");
    EXPECT_EQ(standin().requestCount(ListOp), before + 1);
    EXPECT_EQ(standin().lastRequest(ListOp).field("type"), "all");
    // The whole model goes, not just its key; with no mark left, the next appearance does not
    // reload.
    EXPECT_FALSE(QMXCache::shareQMXCache().cache().contains(stockpk::Dict));
    // Once only; a "0" drops the model without a reload.
    list->viewDidAppear(false);
    QMXCache::shareQMXCache().putValueToParamDictionary(stockpk::Dict, QStringLiteral("0"), stockpk::RefreshKey);
    list->viewDidAppear(false);
    ASSERT_TRUE(idle(list));
    // Neither the appearance without a model nor the one with "0" sent a request.
    EXPECT_EQ(standin().requestCount(ListOp), before + 1);
    EXPECT_FALSE(QMXCache::shareQMXCache().cache().contains(stockpk::Dict));
}

TEST_F(PkListFixture, RowsGrowWithTheirPlayersButNeverBelowTheMinimum)
{
    struct Case {
        QString parts;
        bool taller;
    } cases[] = {
        {QString(), false},
        {QStringLiteral("参与者：甲"), false},
        {QStringLiteral("参与者：") + QStringList(QList<QString>(40, QStringLiteral("江南价投"))).join("、"), true},
        {QString(300, QLatin1Char('W')), true}, // no break anywhere: wrapped by character
    };
    for (const Case &c : cases) {
        StockPKIndexItem item;
        item.parts = c.parts;
        const int h = StockPKIndexCell::rowHeight(item);
        EXPECT_GE(h, 82);
        // The row is the height of the players' text plus 60, with a floor of 82. Text up to 22
        // high fits the minimum; 23 gives 83.
        EXPECT_EQ(h, std::max(82, StockPKIndexCell::partsHeight(c.parts) + 60));
        EXPECT_EQ(h > 82, c.taller) << c.parts.toStdString();
    }
    const QString longParts = QStringLiteral("参与者：") + QStringList(QList<QString>(30, QStringLiteral("老周看盘"))).join("、");
    // A long challenge, a row whose state 7 is not in the table, and a running contest.
    standin().setReply(ListOp, QVariantMap{{"list", QVariantList{row(1, 0, longParts), row(2, 7), row(3, 1)}}});
    StockPKIndexViewController *list = openList();
    ASSERT_TRUE(list);
    ui::TableView *table = list->tableView()->tableView();
    auto *cell = qobject_cast<StockPKIndexCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    ASSERT_TRUE(cell);
    // The table must give the cell the height rowHeight() computes, or long texts would not fit
    // their row.
    EXPECT_EQ(cell->height(), StockPKIndexCell::rowHeight(list->tableView()->itemList().first()));
    // The text has to end within the last 12 pixels of the cell: higher up leaves a gap, lower
    // down is cut off.
    EXPECT_GE(cell->partsLabel()->geometry().bottom(), cell->height() - 12);
    EXPECT_LE(cell->partsLabel()->geometry().bottom(), cell->height());
    // An unknown state shows neither icon nor label.
    auto *unknown = qobject_cast<StockPKIndexCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, 1)));
    ASSERT_TRUE(unknown);
    EXPECT_TRUE(unknown->statusLabel()->text().isEmpty());
    EXPECT_TRUE(unknown->iconView()->pixmap().isNull());
    qmxtest::screenshot(nav()->window(), QStringLiteral("pk_list_long_parts"));
}

TEST_F(PkListFixture, TappingAContestHandsItToTheContestPage)
{
    StockPKIndexViewController *list = openList();
    ASSERT_TRUE(list);
    // A copy, so the comparison does not depend on the list's rows after the page has changed.
    const StockPKIndexItem second = list->tableView()->itemList().at(1);
    list->tableView()->didSelectRowAtIndexPath(list->tableView()->tableView(), ui::IndexPath(0, 1));
    nav()->finishTransition();
    ASSERT_EQ(nav()->topViewController()->objectName(), DetailScreen);
    const QVariant handed = QMXCache::shareQMXCache().getValueFromModelDictionary(stockpk::Dict, stockpk::IndexItemKey);
    // Checked first, because value() on a missing or different type gives a default item, and the
    // failure would look like a wrong number.
    ASSERT_TRUE(handed.canConvert<StockPKIndexItem>());
    EXPECT_EQ(handed.value<StockPKIndexItem>().kartellId, second.kartellId);
    EXPECT_EQ(handed.value<StockPKIndexItem>().status, second.status);
}

TEST_F(PkListFixture, InAGroupOnlyItsOwnerMayCreate)
{
    struct Case {
        // "self" is this test's own marker, swapped for the demo account's userId below; an empty
        // master leaves the key out.
        QString master;
        bool create;
    } cases[] = {{QStringLiteral("10003"), false}, {QString(), false}, {QStringLiteral("self"), true}};
    for (const Case &c : cases) {
        // Without this the second case, which has no master, would still find the first case's
        // 10003 in the cache.
        QMXCache::shareQMXCache().setCache({});
        QMXCache::shareQMXCache().putValueToParamDictionary(stockpk::GroupModel, QStringLiteral("q77"), stockpk::GroupIdKey);
        if (!c.master.isEmpty())
            QMXCache::shareQMXCache().putValueToParamDictionary(stockpk::GroupModel, c.master == "self" ? userId : c.master,
                                                                stockpk::GroupMasterKey);
        StockPKIndexViewController *list = openList();
        ASSERT_TRUE(list);
        // isVisibleTo() tells whether the button would show if the list itself were shown, so the
        // result does not hang on the state of the window.
        EXPECT_EQ(list->createPKBtn()->isVisibleTo(list), c.create) << c.master.toStdString();
        EXPECT_EQ(list->swordIV()->isVisibleTo(list), c.create) << c.master.toStdString();
        // The group's number is sent whoever owns the group; ownership only decides about the
        // button and the sword.
        EXPECT_EQ(standin().lastRequest(ListOp).field("qunId"), "q77");
        nav()->popViewController(false);
        nav()->finishTransition();
    }
}
