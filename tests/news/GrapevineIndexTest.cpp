// The rumour index and its lists against the stand-in's rumours, as the demo account.
#include "NewsFixture.h"

#include "GrapevineStandin.h"
#include "HomePollRoutes.h"
#include "news/GrapevineComposer.h"
#include "news/GrapevineDetail.h"
#include "news/GrapevineDetailCells.h"
#include "news/GrapevineIndex.h"
#include "news/GrapevineListCell.h"
#include "news/GrapevineListTableView.h"
#include "news/GrapevineReason.h"
#include "news/GrapevineSQLModel.h"

#include "core/QMXBaseParserJson.h"
#include "market/StockInformation.h"
#include "market/StockKeyboard.h"
#include "platform/Bundle.h"
#include "support/EditMenuItems.h"
#include "support/mock/RecordingShare.h"
#include "platform/View.h"
#include "toolkit/FriendObjsSelector.h"
#include "text/HPGrowingTextView.h"
#include "text/SendMsgAndFaceView.h"
#include "text/RCLabel.h"
#include "toolkit/QMXDropdownMenu.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

using namespace newstest;

namespace {

const QString kList = QStringLiteral("findGrapeVineByType");
const QString kByStock = QStringLiteral("findByStock");
const QString kSupport = QStringLiteral("addSupport");
const QString kComment = QStringLiteral("addComment");

// Stands for the rumour detail, registered under its class name.
class DetailProbe : public QMXBaseViewController {};

class GrapevineFixture : public NewsFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        NewsFixture::prepareStandin(server);
        grapevine = installGrapevineStandin(server, market, accounts);
    }

    void SetUp() override
    {
        NewsFixture::SetUp();
        // An ASSERT that fails in the base SetUp leaves just that function, so the failure has to
        // be checked before going on here.
        ASSERT_FALSE(HasFatalFailure());
        // Rumours and votes are also kept in a local database. Records left by an earlier test
        // would show rumours as read or voted on, and votableIndex() would skip them.
        GrapevineSQLModel::deleteAllGrapevine();
        SqlQuery::execute(QStringLiteral("delete from GrapevineHadClick"));
    }

    void TearDown() override
    {
        // The registry is one instance for the whole process, so an entry added by
        // registerDetailProbe() would otherwise outlive its test.
        ui::ScreenRegistry::instance().remove(QStringLiteral("GrapevineDetail"));
        NewsFixture::TearDown();
    }

    // What a tap at the centre of `w` reaches: "button" for `w` itself (or a child of it), else the
    // widgets under the tap point from the top down, for the failure message.
    static QString tapTarget(QWidget *w)
    {
        // The point is mapped to the window because childAt() works in the coordinates of the
        // widget it is called on, and the window also sees overlays that lie above w.
        QWidget *window = w->window();
        QWidget *hit = window->childAt(w->mapTo(window, w->rect().center()));
        // Climbs from the deepest widget hit, since a tap on a label or icon inside the button
        // counts as a tap on the button.
        for (QWidget *p = hit; p; p = p->parentWidget()) {
            if (p == w)
                return QStringLiteral("button");
        }
        QString chain;
        for (QWidget *p = hit; p; p = p->parentWidget())
            chain += QString::fromLatin1(p->metaObject()->className()) + QLatin1Char('/') + p->objectName() + QLatin1Char(' ');
        return hit ? chain : QStringLiteral("nothing");
    }

    // Pushes the index and returns it once both of its opening loads are over, or null when a wait
    // runs out. Callers must check for null before using it.
    GrapevineIndex *openIndex()
    {
        auto *index = static_cast<GrapevineIndex *>(ui::ScreenRegistry::instance().create(QStringLiteral("GrapevineIndex")));
        if (!index)
            return nullptr;
        nav()->pushViewController(index, false);
        nav()->finishTransition();
        // The opening sends two list requests, one by the load and one by the first appearance.
        // The list can be idle between them, so the count is awaited as well.
        if (!idle(index->marketTableView()) || !qmxtest::waitFor([this] { return standin().requestCount(kList) >= 2; }, 120000))
            return nullptr;
        // The second request is in the log as soon as it arrives, before its reply is handled;
        // this wait covers that reply.
        if (!idle(index->marketTableView()))
            return nullptr;
        return index;
    }

    static bool idle(GrapevineListTableView *list)
    {
        // The bound only stops a hung test: a loaded machine was seen to take longer than 20 s.
        return list && qmxtest::waitFor([list] { return !list->isLoading(); }, 120000);
    }

    // Brings the item into view and returns its cell, or null when the row has no cell of this
    // class. rowOfItem() turns an item index into a table row, as the market list has a search row
    // on top. Fetch the cell again after a reload instead of keeping the pointer.
    GrapevineListCell *cellOf(GrapevineListTableView *list, int index) const
    {
        list->tableView()->scrollToRowAtIndexPath(ui::IndexPath(0, list->rowOfItem(index)), ui::TableView::ScrollPosition::Top, false);
        return qobject_cast<GrapevineListCell *>(list->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, list->rowOfItem(index))));
    }

    // The first rumour of the list that is not the user's own and that he did not vote on.
    int votableIndex(GrapevineListTableView *list) const
    {
        // Both kinds of rumour skipped here have their vote buttons off, so a test that taps them
        // would send nothing.
        for (int i = 0; i < list->dataList().size(); ++i) {
            const GrapevineComponent &g = list->dataList().at(i);
            if (g.userId != userId && !GrapevineSQLModel::selectGrapevineHadClickRecord(g.gvId))
                return i;
        }
        return -1;
    }

    // Puts an empty screen in place of the real detail, so a test can look at what the list hands
    // over without the detail consuming it or sending requests.
    void registerDetailProbe()
    {
        ui::ScreenRegistry::instance().add(QStringLiteral("GrapevineDetail"), [] {
            auto *screen = new DetailProbe;
            // The object name is what the test compares to see which screen was pushed.
            screen->setObjectName(QStringLiteral("GrapevineDetail"));
            return static_cast<ui::ViewController *>(screen);
        });
    }

    // The stand-in's newest market page as the demo account sees it.
    QVariantList newestMarketPage()
    {
        StandinRequest r;
        r.sessionUserId = userId;
        r.formFields = {{"type", "5"}, {"page", "1"}};
        return grapevine->answer(kList, r).value("gvList").toList();
    }

    // Shared, so that a route handler can hold its own copy for as long as the server may call it.
    std::shared_ptr<GrapevineStandin> grapevine;
};

QVariantMap listReply(const QVariantList &items) { return {{"success", true}, {"gvList", items}}; }

} // namespace

TEST_F(GrapevineFixture, TheFirstOpeningLoadsTheNewestMarketPageAndTheMineTabOnce)
{
    GrapevineIndex *index = openIndex();
    ASSERT_TRUE(index);
    // Once by the load and once by the first appearance ("isRefresh" was "1").
    int lists = 0;
    // Both opening requests must ask for the same thing, so the whole log is checked and not just
    // its last entry.
    for (const StandinRequest &r : standin().requestLog()) {
        if (r.operation != kList)
            continue;
        ++lists;
        EXPECT_EQ(r.field("type"), "5");
        EXPECT_EQ(r.field("page"), "1");
        EXPECT_EQ(r.field("userId"), userId);
    }
    EXPECT_EQ(lists, 2);
    // The flag went from "1" to "0" on the first appearance, so coming back to the screen does not
    // load again.
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(GrapevineIndex::GrapevineDict, GrapevineIndex::RefreshKey).toString(), "0");
    GrapevineListTableView *marketList = index->marketTableView();
    // Two page 1 replies have arrived, yet there is one page of items: the second replaced the
    // first instead of being added to it.
    ASSERT_EQ(marketList->dataList().size(), GrapevineStandin::kPageSize);
    EXPECT_EQ(ui::tag(marketList->tableView()), GrapevineIndex::MarketTableTag);
    // The list starts at 64 and is 568 - 114 = 454 high, so it ends at 518 and leaves 50 free at
    // the bottom of the screen.
    EXPECT_EQ(marketList->geometry(), QRect(0, 64, 320, 568 - 114));
    // One row more than there are items, because row 0 holds the search view.
    EXPECT_EQ(marketList->tableView()->numberOfRowsInSection(0), GrapevineStandin::kPageSize + 1);
    EXPECT_TRUE(qobject_cast<GrapevineSearchView *>(marketList->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0))));
    EXPECT_EQ(index->marketMenuBtn()->text(), "小道消息-最新▼");
    EXPECT_EQ(index->marketLabel()->palette().color(QPalette::WindowText), QColor(89, 184, 228));
    EXPECT_EQ(index->marketBtnBGImageView()->property("pictureName").toString(), "GV_model_buttom_selected.png");
    // The picture names compared in this test are mere properties and would pass with the files
    // absent, so the bundle is asked for the pictures themselves.
    for (const char *name : {"GV_model_buttom_selected.png", "GV_model_buttom.png", "GV_model_grapevine_market_blue.png",
                             "GV_model_grapevine_index.png", "GV_model_issue.png", "GV_model_inquire.png"})
        EXPECT_TRUE(platform::Bundle::hasImage(QString::fromLatin1(name))) << name;
    qmxtest::wait(1000); // the avatars arrive
    qmxtest::screenshot(nav()->window(), QStringLiteral("news_grapevine_market"));

    // From here on the log counts what the second tab causes; the checks to the end of the test
    // rely on this starting point.
    standin().clearRequestLog();
    qmxtest::tap(index->indexTab());
    ASSERT_TRUE(index->indexTableView());
    ASSERT_TRUE(idle(index->indexTableView()));
    EXPECT_EQ(standin().requestCount(kList), 1);
    EXPECT_EQ(standin().lastRequest(kList).field("type"), "1");
    EXPECT_EQ(ui::tag(index->indexTableView()->tableView()), GrapevineIndex::IndexTableTag);
    EXPECT_EQ(index->indexTableView()->geometry(), marketList->geometry());
    EXPECT_FALSE(index->isSelectMarket());
    // Both lists share one geometry, so the one not selected has to be hidden.
    EXPECT_TRUE(marketList->isHidden());
    EXPECT_TRUE(index->marketMenuBtn()->isHidden());
    EXPECT_FALSE(index->indexMenuBtn()->isHidden());
    EXPECT_EQ(index->indexLabel()->palette().color(QPalette::WindowText), QColor(89, 184, 228));
    // The highlight moves with the tab: the label left behind turns white while the new one takes
    // the blue.
    EXPECT_EQ(index->marketLabel()->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    EXPECT_EQ(index->indexIconImageView()->property("pictureName").toString(), "GV_model_grapevine_index_blue.png");
    // The demo account's own rumours and those its friends sent it, with names and avatars.
    const QList<GrapevineComponent> mine = index->indexTableView()->dataList();
    ASSERT_FALSE(mine.isEmpty());
    bool own = false, received = false;
    // The flags are gathered over the whole list because the order of own and received rumours is
    // not fixed.
    for (const GrapevineComponent &g : mine) {
        own |= g.userId == userId;
        received |= g.userId != userId;
    }
    EXPECT_TRUE(own);
    EXPECT_TRUE(received);
    GrapevineListCell *first = cellOf(index->indexTableView(), 0);
    ASSERT_TRUE(first);
    // Despite its name, isNamed set to true means that the poster's name is hidden.
    EXPECT_EQ(first->nameLabel()->text(), mine.first().isNamed ? "匿名" : mine.first().userName);
    qmxtest::wait(1000);
    qmxtest::screenshot(nav()->window(), QStringLiteral("news_grapevine_mine"));

    // Later visits load nothing.
    qmxtest::tap(index->marketTab());
    qmxtest::tap(index->indexTab());
    // A request sent by mistake needs a moment to reach the log. The count of 1 is still the one
    // from the first visit to this tab.
    qmxtest::wait(100);
    EXPECT_EQ(standin().requestCount(kList), 1);
}

TEST_F(GrapevineFixture, AMenuRowLoadsItsTypeAndTitlesTheTab)
{
    GrapevineIndex *index = openIndex();
    ASSERT_TRUE(index);
    qmxtest::tap(index->marketMenuBtn());
    QMXDropdownMenu *menu = index->marketMenu();
    ASSERT_TRUE(menu);
    // The table data is compared with the static title list, so the row numbers used below refer
    // to that list.
    EXPECT_EQ(menu->tableData(), GrapevineIndex::marketMenuTitles());
    EXPECT_EQ(ui::tag(menu->tableView()), GrapevineIndex::MarketMenuTag);
    qmxtest::wait(300);
    qmxtest::screenshot(nav()->window(), QStringLiteral("news_grapevine_menu"));
    standin().clearRequestLog();
    // Calls the handler with the row directly, without a tap on it. The row number is not the
    // type: row 5 asks for type 10.
    menu->didSelectRowAtIndexPath(menu->tableView(), ui::IndexPath(0, 5)); // "一周最可信"
    ASSERT_TRUE(idle(index->marketTableView()));
    EXPECT_EQ(standin().lastRequest(kList).field("type"), "10");
    EXPECT_EQ(standin().lastRequest(kList).field("page"), "1");
    EXPECT_EQ(index->marketMenuBtn()->text(), "一周最可信▼");
    // The type is remembered, because pulls on the list must go on asking for it.
    EXPECT_EQ(index->marketCurrentType(), 10);
    // The most believable first: the believable shares never rise down the list.
    const QList<GrapevineComponent> &list = index->marketTableView()->dataList();
    // With more than two rumours the loop below compares at least two neighbouring pairs.
    ASSERT_GT(list.size(), 2);
    const auto share = [](const GrapevineComponent &g) {
        // The believable part of the votes, as 3 for and 1 against give 0.75. A rumour without
        // votes counts as 0, which avoids dividing zero by zero.
        return g.trueNum + g.falseNum ? double(g.trueNum) / double(g.trueNum + g.falseNum) : 0.0;
    };
    for (int i = 1; i < list.size(); ++i)
        EXPECT_LE(share(list.at(i)), share(list.at(i - 1)) + 1e-3);

    // The mine tab's menu; the operate menu's rows and their screens.
    qmxtest::tap(index->indexTab());
    // The tab's own first load has to end first, or the last request read below could be that one
    // instead of the menu's.
    ASSERT_TRUE(idle(index->indexTableView()));
    qmxtest::tap(index->indexMenuBtn());
    ASSERT_TRUE(index->indexMenu());
    EXPECT_EQ(index->indexMenu()->tableData(), (QStringList{"小道消息-全部", "已收好友的", "已发好友的", "已发小道市场的"}));
    // On this tab row 1 asks for type 2, the rumours received from friends, so none of them may be
    // the user's own.
    index->indexMenu()->didSelectRowAtIndexPath(index->indexMenu()->tableView(), ui::IndexPath(0, 1));
    ASSERT_TRUE(idle(index->indexTableView()));
    EXPECT_EQ(standin().lastRequest(kList).field("type"), "2");
    EXPECT_EQ(index->indexMenuBtn()->text(), "已收好友的▼");
    for (const GrapevineComponent &g : index->indexTableView()->dataList())
        EXPECT_NE(g.userId, userId);
    qmxtest::tap(index->operateButton());
    ASSERT_TRUE(index->operateMenu());
    EXPECT_EQ(index->operateMenu()->tableData(), (QStringList{"发布小道", "向好友打听"}));
    // The picture list runs parallel to the titles, so both must keep the same length and order.
    EXPECT_EQ(index->operateMenu()->imgTableData(), (QStringList{"GV_model_issue.png", "GV_model_inquire.png"}));
    EXPECT_EQ(ui::tag(index->operateMenu()->tableView()), GrapevineIndex::OperateMenuTag);
    index->operateMenu()->dismissPopover();
}

TEST_F(GrapevineFixture, PagesForwardAndStepsBackOnAnEmptyPage)
{
    GrapevineIndex *index = openIndex();
    ASSERT_TRUE(index);
    GrapevineListTableView *list = index->marketTableView();
    standin().clearRequestLog();
    // Calls the handler that a pull at the foot of the table triggers, which spares the test the
    // dragging.
    list->refreshTableFooterDidTriggerRefresh(list->footerView());
    ASSERT_TRUE(idle(list));
    EXPECT_EQ(standin().lastRequest(kList).field("page"), "2");
    // A pull-up adds its page below the rows already shown, so two pages are held now.
    EXPECT_EQ(list->dataList().size(), 2 * GrapevineStandin::kPageSize);
    // The list has one flag for a pull at either end; one left on would block or fake a running
    // load.
    EXPECT_FALSE(list->bRDLoading || list->bNDLoading);

    // An empty page stands for the end of the list: the request succeeds but brings no rows.
    standin().setReply(kList, listReply({}));
    list->refreshTableFooterDidTriggerRefresh(list->footerView());
    ASSERT_TRUE(idle(list));
    EXPECT_EQ(standin().lastRequest(kList).field("page"), "3");
    EXPECT_EQ(toastText(), "已经是最后一条记录了哦！");
    EXPECT_EQ(list->dataList().size(), 2 * GrapevineStandin::kPageSize);
    // The page number was raised to 3 for the request and is taken back when nothing comes.
    // Without that step the next pull would ask for page 4 and skip rumours posted meanwhile.
    EXPECT_EQ(list->pageCount(), 2);
    list->refreshTableFooterDidTriggerRefresh(list->footerView());
    ASSERT_TRUE(idle(list));
    // Page 3 is asked again, which shows that the step back took effect.
    EXPECT_EQ(standin().lastRequest(kList).field("page"), "3");
    // A pull-down asks page 1, which replaces the rows.
    standin().clearReply(kList);
    list->refreshTableHeaderDidTriggerRefresh(list->headerView());
    ASSERT_TRUE(idle(list));
    EXPECT_EQ(standin().lastRequest(kList).field("page"), "1");
    // Two pages were held before the pull-down, so a single page here means that the rows were
    // replaced.
    EXPECT_EQ(list->dataList().size(), GrapevineStandin::kPageSize);
}

TEST_F(GrapevineFixture, ALatePageOneReplyAfterAPullUpIsDropped)
{
    GrapevineIndex *index = openIndex();
    ASSERT_TRUE(index);
    GrapevineListTableView *list = index->marketTableView();
    // Page 1 now answers slowly.
    std::shared_ptr<GrapevineStandin> g = grapevine;
    standin().addRoute(QStringLiteral("/qmxcptv1/"), QStringLiteral("grapevine"), kList, [g](const StandinRequest &r) {
        StandinReply reply = StandinReply::json(g->answer(kList, r));
        if (r.field("page") == QLatin1String("1"))
            reply.delayMs = 800;
        return reply;
    });
    const QString firstId = list->dataList().first().gvId;
    // Both pulls are sent without a wait between them, so the page 1 request is still open when
    // page 2 is asked for.
    list->refreshTableHeaderDidTriggerRefresh(list->headerView());
    list->refreshTableFooterDidTriggerRefresh(list->footerView());
    // The page number rises when the pull-up starts, not when its reply arrives.
    EXPECT_EQ(list->pageCount(), 2);
    // The list is idle once page 2 is in, although the reply to the dropped request is still being
    // held back.
    ASSERT_TRUE(idle(list));
    EXPECT_EQ(list->dataList().size(), 2 * GrapevineStandin::kPageSize);
    // The slow page 1 arrives after the page 2 and changes nothing.
    ASSERT_TRUE(qmxtest::waitFor([this] {
        int answered = 0;
        for (const StandinRequest &r : standin().requestLog())
            answered += r.operation == kList && r.field("page") == QLatin1String("1");
        // Two page 1 requests come from opening the index and the third from the pull-down above;
        // the log was not cleared in this test.
        return answered >= 3;
    }, 5000));
    // The log shows when a request arrives, not when it is answered. Waiting 1200 ms covers the
    // 800 ms delay and leaves time for the late reply to do harm.
    qmxtest::wait(1200);
    EXPECT_EQ(list->dataList().size(), 2 * GrapevineStandin::kPageSize);
    // A late page 1 that was accepted would have cut the list to one page or added its rows a
    // second time.
    EXPECT_EQ(list->dataList().first().gvId, firstId);
    EXPECT_FALSE(list->bRDLoading || list->bNDLoading);
}

TEST_F(GrapevineFixture, SearchesByStockAndPagesInSearchMode)
{
    GrapevineIndex *index = openIndex();
    ASSERT_TRUE(index);
    GrapevineListTableView *list = index->marketTableView();
    // The stock with the most market rumours.
    QHash<QString, int> counts;
    // marketStocks() names a stock once for each rumour, so counting the names gives the rumours
    // per stock.
    for (const QString &s : grapevine->marketStocks())
        ++counts[s];
    QString stock;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // Starts with any stock and moves to one with a higher count. On a tie the hash order
        // decides, which does not matter to the test.
        if (stock.isEmpty() || it.value() > counts.value(stock))
            stock = it.key();
    }
    ASSERT_FALSE(stock.isEmpty());
    // The search button with an empty field opens the stock keyboard; a pick searches.
    ASSERT_TRUE(list->searchView());
    qmxtest::tap(list->searchView()->searchButton());
    ASSERT_TRUE(list->keyboard());
    StockInformation info;
    info.jc = stock;
    info.fdm = QStringLiteral("sh600000");
    // Cleared before the pick, so that the count of plain list requests can be checked to be zero
    // further down.
    standin().clearRequestLog();
    // Hands the list a picked stock as the keyboard would, which fills the field and starts the
    // search.
    list->keyboardSelectStock(info, 0);
    // The keyboard slides away over a third of a second: it would take the taps below meanwhile.
    QPointer<ui::ViewController> presenter = list->keyboard()->presentingViewController();
    list->keyboard()->dismissKeyboard(true);
    // The presenter was noted before the dismissal, since the keyboard may no longer know it
    // afterwards. QPointer covers the case that it is gone.
    if (presenter)
        presenter->finishTransitions();
    nav()->finishTransition();
    // The next taps need the window free, so the test waits until nothing is presented over the
    // navigation controller.
    ASSERT_TRUE(qmxtest::waitFor([this] { return !nav()->presentedViewController(); }, 120000));
    ASSERT_TRUE(idle(list));
    EXPECT_EQ(list->searchView()->field()->text(), stock);
    EXPECT_TRUE(list->isSearch());
    EXPECT_EQ(standin().lastRequest(kByStock).field("stock"), stock);
    EXPECT_EQ(standin().lastRequest(kByStock).field("page"), "1");
    ASSERT_FALSE(list->dataList().isEmpty());
    for (const GrapevineComponent &gv : list->dataList())
        EXPECT_EQ(gv.stock, stock);
    // In search mode a pull goes to the search operation and must carry the stock again, because
    // every page is a request of its own.
    list->refreshTableFooterDidTriggerRefresh(list->footerView());
    ASSERT_TRUE(idle(list));
    EXPECT_EQ(standin().lastRequest(kByStock).field("page"), "2");
    EXPECT_EQ(standin().lastRequest(kByStock).field("stock"), stock);
    list->refreshTableHeaderDidTriggerRefresh(list->headerView());
    ASSERT_TRUE(idle(list));
    EXPECT_EQ(standin().lastRequest(kByStock).field("page"), "1");
    // Neither pull fell back to the plain list while the search was active.
    EXPECT_EQ(standin().requestCount(kList), 0);
    // A typed name and the search button.
    list->searchView()->field()->setText(QStringLiteral("没有这只股票"));
    // Checks first that nothing covers the button. On failure the text names the widgets in the
    // way, which a tap without effect would not tell.
    EXPECT_EQ(tapTarget(list->searchView()->searchButton()).toStdString(), "button");
    qmxtest::tap(list->searchView()->searchButton());
    ASSERT_TRUE(idle(list));
    EXPECT_EQ(standin().lastRequest(kByStock).field("stock"), "没有这只股票");
    // No match is a plain result here: the old rows go away and the list does not stay in a
    // loading state.
    EXPECT_TRUE(list->dataList().isEmpty());
    // A menu row leaves search mode.
    EXPECT_EQ(tapTarget(index->marketMenuBtn()).toStdString(), "button");
    qmxtest::tap(index->marketMenuBtn());
    ASSERT_TRUE(index->marketMenu());
    // Row 0 is the newest market list, type 5, the same that the index opens with.
    index->marketMenu()->didSelectRowAtIndexPath(index->marketMenu()->tableView(), ui::IndexPath(0, 0));
    ASSERT_TRUE(idle(list));
    EXPECT_FALSE(list->isSearch());
    EXPECT_EQ(standin().lastRequest(kList).field("type"), "5");
}

TEST_F(GrapevineFixture, VotesCountTipsDisableAndFailuresRecordNothing)
{
    // The demo account's own rumour is the newest of the market.
    GrapevineStandin::Rumour own;
    own.userId = userId;
    own.stock = QStringLiteral("浦发银行");
    own.content = QStringLiteral("自己的消息");
    own.inMarket = true;
    // One minute ahead of the market clock, which puts this rumour in front of the seeded ones. It
    // is added before the index opens, so the first load already holds it.
    own.time = market->chinaNow().addSecs(60);
    const QString ownId = grapevine->addRumour(own);
    GrapevineIndex *index = openIndex();
    ASSERT_TRUE(index);
    GrapevineListTableView *list = index->marketTableView();
    ASSERT_EQ(list->dataList().first().gvId, ownId);
    GrapevineListCell *ownCell = cellOf(list, 0);
    ASSERT_TRUE(ownCell);
    // Nobody may vote on his own rumour, so both buttons are off from the start.
    EXPECT_FALSE(ownCell->believeButton()->isEnabled());
    EXPECT_FALSE(ownCell->doubtButton()->isEnabled());

    // A vote: the count rises, the reason panel slides up, the buttons go off.
    const int i = votableIndex(list);
    ASSERT_GE(i, 0);
    // A copy, because the vote changes the entry in the list and the old counts are needed for
    // comparison.
    const GrapevineComponent before = list->dataList().at(i);
    GrapevineListCell *cell = cellOf(list, i);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(cell->believeButton()->isEnabled());
    qmxtest::tap(cell->believeButton());
    ASSERT_TRUE(idle(list));
    EXPECT_EQ(standin().lastRequest(kSupport).field("isTrue"), "1");
    EXPECT_EQ(standin().lastRequest(kSupport).field("gvId"), before.gvId);
    // The list raises its own count without loading the page again; the next check shows that the
    // server counted the vote too.
    EXPECT_EQ(list->dataList().at(i).trueNum, before.trueNum + 1);
    EXPECT_EQ(grapevine->rumour(before.gvId).trueNum, before.trueNum + 1);
    ASSERT_TRUE(index->reasonPage());
    EXPECT_TRUE(index->reasonPage()->isShown());
    EXPECT_EQ(index->reasonPage()->gvId(), before.gvId);
    // The recorded vote keeps the buttons off after a reload and makes votableIndex() pass over
    // this rumour from now on.
    EXPECT_TRUE(GrapevineSQLModel::selectGrapevineHadClickRecord(before.gvId));
    // The cell is fetched anew, as the one tapped may have been replaced when the row was
    // refreshed.
    cell = cellOf(list, i);
    EXPECT_FALSE(cell->believeButton()->isEnabled());
    EXPECT_FALSE(cell->doubtButton()->isEnabled());
    // The panel covers the index and would take the taps that follow.
    index->reasonPage()->closeView();

    // A vote the server refuses with a tip: the tip, the counts as they were, the buttons off.
    const int j = votableIndex(list);
    ASSERT_GE(j, 0);
    const GrapevineComponent other = list->dataList().at(j);
    // The reply says success but carries a tip, and the tip decides: the vote was not counted, so
    // no number may rise.
    standin().setReply(kSupport, QVariantMap{{"success", true}, {"tip", "你已经投过票了"}});
    qmxtest::tap(cellOf(list, j)->doubtButton());
    ASSERT_TRUE(idle(list));
    EXPECT_EQ(toastText(), "你已经投过票了");
    EXPECT_EQ(list->dataList().at(j).falseNum, other.falseNum);
    EXPECT_EQ(list->dataList().at(j).trueNum, other.trueNum);
    // The account has voted already as far as the server is concerned, so offering the buttons
    // again would lead to the same tip.
    EXPECT_FALSE(cellOf(list, j)->believeButton()->isEnabled());
    EXPECT_FALSE(cellOf(list, j)->doubtButton()->isEnabled());

    // A failed vote records nothing.
    const int k = votableIndex(list);
    ASSERT_GE(k, 0);
    // The canned error replaces the reply with the tip, so this vote fails at the HTTP level.
    standin().setReply(kSupport, QByteArray("oops"), 500);
    qmxtest::tap(cellOf(list, k)->believeButton());
    ASSERT_TRUE(idle(list));
    EXPECT_EQ(toastText(), "网速不给力，投票失败!");
    // Nothing may be recorded here, or the user could not repeat a vote that was never counted.
    EXPECT_FALSE(GrapevineSQLModel::selectGrapevineHadClickRecord(list->dataList().at(k).gvId));
    EXPECT_TRUE(cellOf(list, k)->believeButton()->isEnabled());
    EXPECT_FALSE(index->isProgressLoging());
}

TEST_F(GrapevineFixture, TheReasonPanelRefusesLongTextsAndSendsNothingWhenEmpty)
{
    GrapevineIndex *index = openIndex();
    ASSERT_TRUE(index);
    GrapevineListTableView *list = index->marketTableView();
    const int i = votableIndex(list);
    ASSERT_GE(i, 0);
    const QString gvId = list->dataList().at(i).gvId;
    // A vote is the way to open the reason panel. Voting "not believable" also sets the stance
    // that the stored comment is checked for below.
    qmxtest::tap(cellOf(list, i)->doubtButton());
    ASSERT_TRUE(idle(list));
    GrapevineReason *reason = index->reasonPage();
    ASSERT_TRUE(reason && reason->isShown());
    // The panel slides in, so its geometry is final only after the animation.
    qmxtest::waitForAnimations(index);
    EXPECT_EQ(reason->geometry(), index->rect());
    reason->reasonTextView()->setText(QStringLiteral("这条消息我觉得不太靠谱，公司上周刚澄清过。"));
    qmxtest::screenshot(nav()->window(), QStringLiteral("news_grapevine_reason"));

    // 140 Chinese characters and one more half: 141 counted.
    reason->reasonTextView()->setText(QString(140, QChar(0x4E2D)) + QStringLiteral("a"));
    // The limit is 140 Chinese characters and a Latin letter counts half: 140.5 is rounded up to
    // 141 and refused. The panel stays open so the text can be shortened.
    qmxtest::tap(reason->issueButton());
    EXPECT_EQ(toastText(), "字数超出限制");
    EXPECT_TRUE(reason->isShown());
    EXPECT_EQ(standin().requestCount(kComment), 0);

    // Empty (white space only): "发表成功", closed, nothing sent.
    reason->reasonTextView()->setText(QStringLiteral("  \n "));
    qmxtest::tap(reason->issueButton());
    // The reason is optional, so an empty one ends with the same message as a sent one.
    EXPECT_EQ(toastText(), "发表成功");
    EXPECT_EQ(reason->reasonTextView()->text(), "");
    // The panel is shown again below, which needs the closing to be over first.
    ASSERT_TRUE(qmxtest::waitFor([reason] { return !reason->isShown(); }, 3000));
    EXPECT_EQ(standin().requestCount(kComment), 0);

    // A reason is sent as a comment with cuserId "0" and kept by the stand-in.
    reason->showViewInSuperView(index, gvId);
    // The spaces around the text are there to be trimmed; the field checked below holds the text
    // without them.
    reason->reasonTextView()->setText(QStringLiteral("  公司已经公告否认了 "));
    qmxtest::tap(reason->issueButton());
    ASSERT_TRUE(qmxtest::waitFor([this] { return standin().requestCount(kComment) == 1; }, 5000));
    // The request is logged before its reply is back, so the end of sending is awaited separately
    // before the toast is read.
    ASSERT_TRUE(qmxtest::waitFor([reason] { return !reason->isSending(); }, 5000));
    EXPECT_EQ(standin().lastRequest(kComment).field("comment"), "公司已经公告否认了");
    EXPECT_EQ(standin().lastRequest(kComment).field("cuserId"), "0");
    EXPECT_EQ(standin().lastRequest(kComment).field("gvId"), gvId);
    EXPECT_EQ(toastText(), "发表成功");
    const GrapevineStandin::Rumour stored = grapevine->rumour(gvId);
    ASSERT_EQ(stored.comments.size(), 1);
    EXPECT_EQ(stored.comments.first().userId, userId);
    EXPECT_EQ(stored.comments.first().isTrue, 0);
    ASSERT_TRUE(qmxtest::waitFor([reason] { return !reason->isShown(); }, 3000));

    // A failed send keeps the text.
    standin().setReply(kComment, QByteArray("x"), 500);
    reason->showViewInSuperView(index, gvId);
    reason->reasonTextView()->setText(QStringLiteral("再说一次"));
    qmxtest::tap(reason->issueButton());
    // Waits for the text itself, since the toast of the earlier success may still be the last one
    // shown.
    ASSERT_TRUE(qmxtest::waitFor([this] { return toastText() == "网络异常,发表失败"; }, 5000));
    // The user can send again without typing the reason a second time.
    EXPECT_EQ(reason->reasonTextView()->text(), "再说一次");
    EXPECT_FALSE(index->isProgressLoging());
}

TEST_F(GrapevineFixture, OpeningARumourMarksItReadAndTakesItBackById)
{
    registerDetailProbe();
    GrapevineIndex *index = openIndex();
    ASSERT_TRUE(index);
    GrapevineListTableView *list = index->marketTableView();
    // A copy taken before the row is opened, since opening changes the entry's read state.
    const GrapevineComponent second = list->dataList().at(1);
    // The rumour has to be unread to begin with, or the checks after opening would prove nothing.
    ASSERT_FALSE(second.isRead);
    ASSERT_FALSE(cellOf(list, 1)->unreadMark()->isHidden());
    list->didSelectRowAtIndexPath(list->tableView(), ui::IndexPath(0, list->rowOfItem(1)));
    nav()->finishTransition();
    ASSERT_EQ(nav()->topViewController()->objectName(), "GrapevineDetail");
    // The list and the detail pass the rumour through this cache entry, in both directions and
    // under the same key.
    const QVariant handed = QMXCache::shareQMXCache().getValueFromModelDictionary(GrapevineIndex::GrapevineDict, GrapevineIndex::ComponentKey);
    ASSERT_TRUE(handed.canConvert<GrapevineComponent>());
    EXPECT_EQ(handed.value<GrapevineComponent>().gvId, second.gvId);
    EXPECT_TRUE(handed.value<GrapevineComponent>().isMarket);
    // The mark is set before the hand-over, so the detail receives the rumour as read.
    EXPECT_TRUE(handed.value<GrapevineComponent>().isRead);

    // The detail hands the rumour back changed; the list puts it in place of the one with its id.
    GrapevineComponent changed = handed.value<GrapevineComponent>();
    // A count that the list could not have reached by itself, so finding it there proves that the
    // returned rumour was used.
    changed.trueNum = 777;
    QMXCache::shareQMXCache().putValueToParamDictionary(GrapevineIndex::GrapevineDict, QVariant::fromValue(changed), GrapevineIndex::ComponentKey);
    nav()->popViewController(false);
    nav()->finishTransition();
    ASSERT_TRUE(idle(list));
    // Searched by id instead of trusting index 1, because the position is not what the list goes
    // by when it puts the rumour back.
    const int at = [&] {
        for (int i = 0; i < list->dataList().size(); ++i) {
            if (list->dataList().at(i).gvId == second.gvId)
                return i;
        }
        return -1;
    }();
    ASSERT_GE(at, 0);
    EXPECT_EQ(list->dataList().at(at).trueNum, 777u);
    EXPECT_TRUE(list->dataList().at(at).isRead);
    EXPECT_TRUE(cellOf(list, at)->unreadMark()->isHidden());
    // The entry is taken out once it has been used. Otherwise the next appearance would put the
    // same old rumour back over newer data.
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(GrapevineIndex::GrapevineDict, GrapevineIndex::ComponentKey).isValid());

    // A rumour that has gone from the list changes nothing.
    GrapevineComponent gone = changed;
    gone.gvId = QStringLiteral("999999999");
    const QList<GrapevineComponent> was = list->dataList();
    // An id that matches no row must neither add a row nor touch another one.
    list->reloadSelectedRowByNewItem(gone);
    EXPECT_EQ(list->dataList().size(), was.size());

    // "isRefresh" set by another screen reloads the default list once.
    standin().clearRequestLog();
    QMXCache::shareQMXCache().putValueToParamDictionary(GrapevineIndex::GrapevineDict, QStringLiteral("1"), GrapevineIndex::RefreshKey);
    // Calls the appearance directly, as if the user came back from a screen that had set the flag.
    index->viewDidAppear(false);
    ASSERT_TRUE(idle(list));
    EXPECT_EQ(standin().requestCount(kList), 1);
    EXPECT_EQ(standin().lastRequest(kList).field("type"), "5");
    // The first appearance has used up the flag, so the second one sends nothing and the count
    // stays at 1.
    index->viewDidAppear(false);
    EXPECT_EQ(standin().requestCount(kList), 1);
    // The read mark is kept in the store: the reloaded list shows it read.
    bool found = false;
    // The loaded page knows nothing of what was read on this device; the mark has to be joined to
    // it from the local store.
    for (const GrapevineComponent &g : list->dataList()) {
        if (g.gvId == second.gvId) {
            found = true;
            EXPECT_TRUE(g.isRead);
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(GrapevineFixture, BadRepliesAndFailuresLeaveNothingStuck)
{
    GrapevineIndex *index = openIndex();
    ASSERT_TRUE(index);
    GrapevineListTableView *list = index->marketTableView();
    // A reply and the number of rows it must leave. The last case also provides the rows that are
    // examined after the loop, so its place in the list matters.
    struct Case {
        const char *name;
        QVariant reply;
        int rows;
    };
    // Long enough to make one row far higher than the screen.
    const QString longText(10000, QChar(0x4F20));
    const QList<Case> cases{
        {"gvList null", QVariantMap{{"gvList", QVariant()}}, 0},
        {"gvList an object", QVariantMap{{"gvList", QVariantMap{{"gvId", "1"}}}}, 0},
        {"numbers as texts and markup in names",
         listReply({QVariantMap{{"gvId", 5}, {"userId", "20201"}, {"userName", "<b>粗体</b>"}, {"trueNum", "12"}, {"falseNum", "3"},
                                {"tcount", "7"}, {"isNamed", "0"}, {"content", "<i>x</i>"}, {"stock", "浦发银行"}},
                    QVariantMap{{"gvId", "6"}, {"content", longText}, {"isNamed", "true"}}, 42}),
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        standin().setReply(kList, c.reply);
        // A pull-down replaces the rows, so every case starts from its own reply and the counts do
        // not add up.
        list->refreshTableHeaderDidTriggerRefresh(list->headerView());
        ASSERT_TRUE(idle(list));
        // In the last case the list holds two objects and the number 42. The number is passed
        // over, which leaves 2 rows.
        EXPECT_EQ(list->dataList().size(), c.rows);
        EXPECT_FALSE(list->bRDLoading || list->bNDLoading);
        EXPECT_FALSE(index->isProgressLoging());
    }
    // A reference into the list, good just until the next load replaces the rows.
    const GrapevineComponent &numbers = list->dataList().at(0);
    // Sent as the text "12" and still read as a number.
    EXPECT_EQ(numbers.trueNum, 12u);
    EXPECT_EQ(numbers.tcount, 7u);
    GrapevineListCell *cell = cellOf(list, 0);
    ASSERT_TRUE(cell);
    // Plain text keeps markup in a user name from being rendered; the tags appear as they were
    // typed.
    EXPECT_EQ(cell->nameLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(cell->nameLabel()->text(), "<b>粗体</b>");
    EXPECT_EQ(cell->contentLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(ui::viewWithTag(cell, GrapevineListCell::TrueTag)->property("text").toString(), "可信12");
    EXPECT_EQ(ui::viewWithTag(cell, GrapevineListCell::FalseTag)->property("text").toString(), "不可信3");
    EXPECT_EQ(ui::viewWithTag(cell, GrapevineListCell::ForwardTag)->property("text").toString(), "转发7");
    // The long rumour's row is as high as its text, and the anonymous poster is shown as such.
    EXPECT_EQ(list->heightForRowAtIndexPath(list->tableView(), ui::IndexPath(0, list->rowOfItem(1))),
              GrapevineListCell::contentHeight(longText) + GrapevineListCell::kExtraHeight);
    // isNamed arrives as the text "true" and hides the name, while the "0" of the first row shows
    // it.
    EXPECT_EQ(cellOf(list, 1)->nameLabel()->text(), "匿名");

    // A failure (and a time-out, the same callback): the toast, the flags off, no progress left.
    standin().setReply(kList, QByteArray("down"), 503);
    list->refreshTableFooterDidTriggerRefresh(list->footerView());
    // The page number rises with the request and falls back to 1 when the request fails, so the
    // next pull asks for page 2 again.
    EXPECT_EQ(list->pageCount(), 2);
    ASSERT_TRUE(idle(list));
    EXPECT_EQ(toastText(), "网速不给力，请检查网络");
    EXPECT_EQ(list->pageCount(), 1);
    EXPECT_FALSE(list->bRDLoading || list->bNDLoading);
    EXPECT_FALSE(index->isProgressLoging());
    // The rows on screen survive the failure; the pull-up had nothing to put in their place.
    EXPECT_EQ(list->dataList().size(), 2);
    // The client gives up after 300 ms while the reply is held for 3000 ms, so the time-out
    // strikes first.
    HttpQueue::shared().setTimeout(300);
    standin().setReply(kList, StandinReply{200, "application/json", "{}", 3000});
    list->refreshTableHeaderDidTriggerRefresh(list->headerView());
    ASSERT_TRUE(idle(list));
    EXPECT_EQ(toastText(), "网速不给力，请检查网络");
    EXPECT_FALSE(index->isProgressLoging());
}

TEST_F(GrapevineFixture, TheStandinRanksByForwardsAndVotesPerAccount)
{
    const QString other = friend_index::friendsOf(*accounts, userId).value(0);
    ASSERT_FALSE(other.isEmpty());
    StandinRequest r;
    r.sessionUserId = userId;
    // Type 6 is the list ordered by forwards; the loop checks that tcount does not rise from one
    // entry to the next.
    r.formFields = {{"type", "6"}, {"page", "1"}};
    const QVariantList hot = grapevine->answer(kList, r).value("gvList").toList();
    for (int i = 1; i < hot.size(); ++i)
        EXPECT_LE(hot.at(i).toMap().value("tcount").toULongLong(), hot.at(i - 1).toMap().value("tcount").toULongLong());
    r.formFields = {{"type", "5"}, {"page", "1"}};
    const QVariantMap top = grapevine->answer(kList, r).value("gvList").toList().first().toMap();
    // An account cannot vote on its own rumour, so the second entry is used when the newest one
    // belongs to the demo account.
    QString gvId = top.value("gvId").toString();
    if (top.value("userId").toString() == userId)
        gvId = grapevine->answer(kList, r).value("gvList").toList().at(1).toMap().value("gvId").toString();
    // The seeded rumour may have doubts already, so the new votes are measured against this
    // number.
    const quint64 doubts = grapevine->rumour(gvId).falseNum;
    r.formFields = {{"gvId", gvId}, {"isTrue", "0"}};
    EXPECT_FALSE(grapevine->answer(kSupport, r).contains("tip"));
    // The same request a second time: the tip comes back and the vote is not counted.
    EXPECT_EQ(grapevine->answer(kSupport, r).value("tip").toString(), "你已经投过票了");
    r.sessionUserId = other;
    EXPECT_FALSE(grapevine->answer(kSupport, r).contains("tip"));
    // One doubt from each of the two accounts, none from the repeated vote: starting at 5 it would
    // now be 7.
    EXPECT_EQ(grapevine->rumour(gvId).falseNum, doubts + 2);
    // Votes are kept per account, which is how a repeated one is recognised.
    EXPECT_EQ(grapevine->rumour(gvId).votes.size(), 2);
    // The friend's received list holds what the demo account sent him.
    r.formFields = {{"type", "2"}, {"page", "1"}};
    bool fromDemo = false;
    for (const QVariant &v : grapevine->answer(kList, r).value("gvList").toList())
        fromDemo |= v.toMap().value("userId").toString() == userId;
    EXPECT_TRUE(fromDemo);
    // Without a session: the market, but no mine lists and no votes.
    r.sessionUserId.clear();
    // The form still asks for type 2, a list that belongs to an account, so without a session it
    // is refused.
    EXPECT_FALSE(grapevine->answer(kList, r).value("success").toBool());
    r.formFields = {{"gvId", gvId}, {"isTrue", "1"}};
    EXPECT_FALSE(grapevine->answer(kSupport, r).value("success").toBool());
}

TEST_F(GrapevineFixture, TheStandinKeepsDetailsCommentsForwardsAndPostsPerAccount)
{
    const QStringList friends = friend_index::friendsOf(*accounts, userId);
    ASSERT_GE(friends.size(), 2);
    StandinRequest r;
    r.sessionUserId = userId;
    // A post to friends and the market: the market sees it anonymous, the friends by name.
    r.formFields = {{"userIds", friends.at(0) + "," + friends.at(1)}, {"isNamed", "0"}, {"stock", "浦发银行"},
                    {"fullcode", "sh600000"}, {"content", "我的消息"}, {"frdNames", "a,b"}, {"type", "1"}};
    const QVariantMap posted = grapevine->answer("addGrapeVine", r);
    ASSERT_TRUE(posted.value("success").toBool());
    const QString gvId = posted.value("gvId").toString();
    StandinRequest reader;
    // With three or more friends this is the third, who did not receive the rumour. With just two,
    // 2 % 2 = 0 picks a receiver.
    reader.sessionUserId = friends.at(2 % friends.size());
    reader.formFields = {{"type", "5"}, {"page", "1"}};
    const QVariantMap newest = grapevine->answer(kList, reader).value("gvList").toList().first().toMap();
    EXPECT_EQ(newest.value("gvId").toString(), gvId);
    // Anonymity holds towards strangers, so it is checked only when the reader is not one of the
    // two receivers.
    if (friends.size() > 2) {
        EXPECT_EQ(newest.value("userName").toString(), "匿名");
        EXPECT_EQ(newest.value("userId").toString(), "0");
    }
    StandinRequest friendOne;
    friendOne.sessionUserId = friends.at(0);
    friendOne.formFields = {{"type", "2"}, {"page", "1"}};
    // The same rumour in the received list of a friend carries the real user id, as it was sent
    // with isNamed "0".
    EXPECT_EQ(grapevine->answer(kList, friendOne).value("gvList").toList().first().toMap().value("userId").toString(), userId);

    // The detail: the owner may not vote; a reader may until he has.
    friendOne.formFields = {{"gvId", gvId}, {"page", "1"}};
    QVariantMap detail = grapevine->answer("findGrapeVineInfo", friendOne);
    ASSERT_TRUE(detail.value("success").toBool());
    // isClick means that this account may still vote. It is true for the friend here and false for
    // the owner below.
    EXPECT_TRUE(detail.value("topInfo").toMap().value("isClick").toBool());
    EXPECT_EQ(detail.value("isNamed").toInt(), 0);
    r.formFields = {{"gvId", gvId}, {"page", "1"}};
    EXPECT_FALSE(grapevine->answer("findGrapeVineInfo", r).value("topInfo").toMap().value("isClick").toBool());
    friendOne.formFields = {{"gvId", gvId}, {"isTrue", "1"}};
    // Voting comes before commenting, so that the comment can be checked for the stance of its
    // author.
    grapevine->answer(kSupport, friendOne);
    // cuserId names the account that is answered; the other comments in these tests send "0" when
    // they answer nobody.
    friendOne.formFields = {{"gvId", gvId}, {"comment", "回复@x:真的吗"}, {"cuserId", userId}};
    ASSERT_TRUE(grapevine->answer(kComment, friendOne).value("success").toBool());
    friendOne.formFields = {{"gvId", gvId}, {"page", "1"}};
    // Asked again, because the first reply dates from before the vote and the comment.
    detail = grapevine->answer("findGrapeVineInfo", friendOne);
    const QVariantMap top = detail.value("topInfo").toMap();
    EXPECT_FALSE(top.value("isClick").toBool());
    // One vote and that one believing: 1 of 1 gives 100 per cent.
    EXPECT_EQ(top.value("TRate").toInt(), 100);
    EXPECT_TRUE(top.value("voters").toString().endsWith("等1人参与投票"));
    const QVariantList comments = detail.value("gList").toList();
    ASSERT_EQ(comments.size(), 1);
    const QVariantMap comment = comments.first().toMap();
    // The comment shows its author's vote, 1 for believable.
    EXPECT_EQ(comment.value("isTrue").toInt(), 1);
    EXPECT_EQ(comment.value("cuserId").toString(), userId);

    // Deleting: only one's own comment and one's own rumour.
    StandinRequest other = friendOne;
    // The same form with the session of the demo account, who owns the rumour but did not write
    // the comment. Owning the rumour gives no right to delete it.
    other.sessionUserId = userId;
    other.formFields = {{"cId", comment.value("CId").toString()}};
    EXPECT_FALSE(grapevine->answer("deleteCommentByCId", other).value("success").toBool());
    friendOne.formFields = {{"cId", comment.value("CId").toString()}};
    EXPECT_TRUE(grapevine->answer("deleteCommentByCId", friendOne).value("success").toBool());
    EXPECT_TRUE(grapevine->rumour(gvId).comments.isEmpty());

    // Forwards: to friends, then to the market, each counted.
    friendOne.formFields = {{"userIds", friends.at(1)}, {"type", "1"}, {"gvId", gvId}, {"content", "x"}, {"frdNames", "b"}};
    EXPECT_TRUE(grapevine->answer("transmitGrapeVine", friendOne).value("success").toBool());
    // The market takes the place of a receiver here: type 2 with the user id "0" and no names.
    friendOne.formFields = {{"userIds", "0"}, {"type", "2"}, {"gvId", gvId}, {"content", "x"}, {"frdNames", ""}};
    EXPECT_TRUE(grapevine->answer("transmitGrapeVine", friendOne).value("success").toBool());
    // One forward to a friend and one to the market. Had the forward gone to several friends, it
    // would still count once.
    EXPECT_EQ(grapevine->rumour(gvId).tcount, 2u);

    friendOne.formFields = {{"gvId", gvId}};
    // The friend has voted, commented and forwarded, but the rumour is not his, so the deletion is
    // refused.
    EXPECT_FALSE(grapevine->answer("deleteGrapeVineByGvId", friendOne).value("success").toBool());
    r.formFields = {{"gvId", gvId}};
    EXPECT_TRUE(grapevine->answer("deleteGrapeVineByGvId", r).value("success").toBool());
    r.formFields = {{"gvId", gvId}, {"page", "1"}};
    // Even the owner gets no detail once the rumour is deleted.
    EXPECT_FALSE(grapevine->answer("findGrapeVineInfo", r).value("success").toBool());

    // A question to friends is kept; one without friends is refused.
    r.formFields = {{"userIds", friends.at(0)}, {"content", "最近有没有什么消息？"}};
    EXPECT_TRUE(grapevine->answer("addGrapeVineByfrd", r).value("success").toBool());
    // The refused question below must not be stored, so the list is examined while it holds this
    // one.
    ASSERT_EQ(grapevine->questions().size(), 1);
    EXPECT_EQ(grapevine->questions().first().receivers, QStringList{friends.at(0)});
    r.formFields = {{"userIds", ""}, {"content", "x"}};
    EXPECT_FALSE(grapevine->answer("addGrapeVineByfrd", r).value("success").toBool());
    // A market-only post carries no receivers.
    r.formFields = {{"userIds", ""}, {"isNamed", "1"}, {"stock", "浦发银行"}, {"content", "只发市场"}, {"type", "3"}};
    // Type 3 goes to the market alone, with an empty list of friends that is accepted, unlike for
    // a question.
    const QString marketOnly = grapevine->answer("addGrapeVine", r).value("gvId").toString();
    EXPECT_TRUE(grapevine->rumour(marketOnly).inMarket);
    EXPECT_TRUE(grapevine->rumour(marketOnly).receivers.isEmpty());
}

// ---- a rumour in full ----------------------------------------------------------------------------

namespace {

// Adds helpers for the detail screen to the rumour fixture. The detail takes its rumour from the
// cache, so a test must put a hand-over or message parameters there before it calls openDetail().
class GrapevineDetailFixture : public GrapevineFixture {
protected:
    // Pass false when the screen is expected to refuse its parameters; the caller then sees the
    // toast and the disabled back button before the screen leaves.
    GrapevineDetail *openDetail(bool settle = true)
    {
        auto *screen = static_cast<GrapevineDetail *>(ui::ScreenRegistry::instance().create(QStringLiteral("GrapevineDetail")));
        if (!screen)
            return nullptr;
        nav()->pushViewController(screen, false);
        nav()->finishTransition();
        if (settle && !qmxtest::waitFor([screen] { return !screen->isLoading(); }, 20000))
            return nullptr;
        return screen;
    }

    // Adds a rumour of the demo account and returns its id. The counts of 3 and 1 are set
    // directly, without votes behind them.
    QString ownRumour()
    {
        GrapevineStandin::Rumour own;
        own.userId = userId;
        own.stock = QStringLiteral("浦发银行");
        own.content = QStringLiteral("我听说浦发银行下周有好消息。");
        own.inMarket = true;
        own.trueNum = 3;
        own.falseNum = 1;
        return grapevine->addRumour(own);
    }

    // This overload hides the one for lists from the base class, so tests of this fixture can wait
    // on the detail screen only.
    static bool idle(GrapevineDetail *screen)
    {
        return qmxtest::waitFor([screen] { return !screen->isLoading(); }, 20000);
    }
};

} // namespace

TEST(GrapevineDetailRules, TheReplyTargetAndThePullUpPage)
{
    GrapevineComponent c;
    c.userId = QStringLiteral("20201");
    c.userName = QStringLiteral("江南价投");
    struct Case {
        const char *text;
        bool selected;
        const char *cuserId;
    };
    // A reply is addressed to the selected comment's author when the text starts with "回复@", then
    // his name or "匿名". Without a selection, without the prefix or with another name it is an
    // ordinary comment, target "0".
    for (const Case &k : {Case{"回复@江南价投:同意", true, "20201"}, Case{"回复@匿名:同意", true, "20201"},
                          Case{"同意", true, "0"}, Case{"回复@江南价投:同意", false, "0"}, Case{"回复@别人:同意", true, "0"}}) {
        EXPECT_EQ(GrapevineDetail::cuserIdFor(QString::fromUtf8(k.text), k.selected ? std::optional(c) : std::nullopt),
                  QString::fromLatin1(k.cuserId))
            << k.text;
    }
    // The entries loaded so far decide the page: 21 on page 1 lead to page 2, while 15 ask for
    // page 1 again, as that page may have grown since.
    EXPECT_EQ(GrapevineDetail::pullUpPage(1, 21), 2);
    EXPECT_EQ(GrapevineDetail::pullUpPage(1, 15), 1);
    EXPECT_EQ(GrapevineDetail::pullUpPage(2, 20), 2);
}

TEST_F(GrapevineDetailFixture, OpensFromAMessageWithItsHeadCommentsAndShareMenu)
{
    StandinRequest r;
    r.sessionUserId = userId;
    r.formFields = {{"type", "5"}, {"page", "1"}};
    QString gvId;
    for (const QVariant &v : grapevine->answer(kList, r).value("gvList").toList()) {
        const QVariantMap m = v.toMap();
        // The test wants someone else's rumour with its poster shown: the demo account can vote on
        // it, and the participants row is there.
        if (m.value("userId").toString() != userId && m.value("isNamed").toInt() == 0) {
            gvId = m.value("gvId").toString();
            break;
        }
    }
    ASSERT_FALSE(gvId.isEmpty());
    // A comment of the demo account, so that both sides show.
    r.formFields = {{"gvId", gvId}, {"comment", "我也听说了[微笑]"}, {"cuserId", "0"}};
    grapevine->answer(kComment, r);
    // Parameters as a message brings them, with the id as a bare number. Another test quotes it,
    // so both spellings must work.
    QMXCache::shareQMXCache().putValueToParamDictionary("msg_params", QStringLiteral("{\"gvId\":%1}").arg(gvId), "msg_params");
    GrapevineDetail *screen = openDetail();
    ASSERT_TRUE(screen);
    EXPECT_EQ(standin().lastRequest("findGrapeVineInfo").field("gvId"), gvId);
    EXPECT_EQ(standin().lastRequest("findGrapeVineInfo").field("page"), "1");
    // The parameters are taken out on opening; left there, they would decide what the next detail
    // shows.
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary("msg_params", "msg_params").isValid());
    ASSERT_GE(screen->itemList().size(), 2);
    // The rumour itself is the first entry and the comments follow, which is why section 1 has one
    // row less than the list has entries.
    EXPECT_EQ(screen->itemList().first().gvId, gvId);
    EXPECT_FALSE(screen->isMarketOrNamed());
    ui::TableView *table = screen->gvTableView()->tableView();
    // The rumour's own row and the row of participants; an anonymous rumour has no second row.
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(table->numberOfRowsInSection(1), screen->itemList().size() - 1);
    // The height is 568 - 112 = 456 from 64 down, which leaves 48 at the bottom of the screen.
    EXPECT_EQ(screen->gvTableView()->geometry(), QRect(0, 64, 320, 568 - 112));
    EXPECT_FALSE(screen->shareBtn()->isHidden());
    EXPECT_EQ(screen->shareBtn()->type(), 15);
    auto *head = qobject_cast<GrapevineDetailCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    ASSERT_TRUE(head);
    // Copied before the vote, to compare the counts afterwards.
    const GrapevineComponent top = screen->itemList().first();
    EXPECT_EQ(head->resultLabel()->text(), QStringLiteral("可信%1/不可信%2").arg(top.trueNum).arg(top.falseNum));
    EXPECT_EQ(head->trueBtn()->isEnabled(), top.isClick);
    bool own = false;
    // Row i of section 1 shows entry i + 1. Rows outside the view may have no cell and are passed
    // over.
    for (int i = 0; i + 1 < screen->itemList().size(); ++i) {
        auto *cell = qobject_cast<GrapevineChatCell *>(table->cellForRowAtIndexPath(ui::IndexPath(1, i)));
        if (!cell)
            continue;
        own |= cell->isRight();
        const GrapevineComponent &c = screen->itemList().at(i + 1);
        // The account's own comments stand on the right and all the others on the left.
        EXPECT_EQ(cell->isRight(), c.userId == userId);
        // A badge appears for a stance of 1 or 0; with some other value neither of the two is
        // visible.
        EXPECT_EQ(cell->trueBadge()->isVisible(), c.isTrue == 1);
        EXPECT_EQ(cell->falseBadge()->isVisible(), c.isTrue == 0);
    }
    EXPECT_TRUE(own);
    qmxtest::wait(800);
    qmxtest::screenshot(nav()->window(), QStringLiteral("news_grapevine_detail"));

    // A vote: the count rises and both buttons go off; the stand-in counts it.
    head->trueBtn()->click();
    ASSERT_TRUE(idle(screen));
    EXPECT_EQ(screen->itemList().first().trueNum, top.trueNum + 1);
    EXPECT_EQ(grapevine->rumour(gvId).trueNum, top.trueNum + 1);
    // The detail has been refreshed, so the head is fetched again instead of using the old
    // pointer.
    head = qobject_cast<GrapevineDetailCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    EXPECT_FALSE(head->trueBtn()->isEnabled());
    EXPECT_FALSE(head->falseBtn()->isEnabled());
}

TEST_F(GrapevineDetailFixture, WithoutAnIdItSaysSoAndGoesBack)
{
    // No parameters, an id without digits and an id with text after its digits: all three must be
    // refused before a request is made.
    for (const char *params : {"", "{\"gvId\":\"abc\"}", "{\"gvId\":\"1 or 1=1\"}"}) {
        if (*params)
            QMXCache::shareQMXCache().putValueToParamDictionary("msg_params", QString::fromLatin1(params), "msg_params");
        // Taken before the push, so coming back to this count means that the screen has left by
        // itself.
        const int before = nav()->count();
        GrapevineDetail *screen = openDetail(false);
        ASSERT_TRUE(screen);
        EXPECT_EQ(toastText(), "数据有误！") << params;
        // The screen is about to go back on its own; a press in the meantime would ask for that a
        // second time.
        EXPECT_FALSE(screen->gobackBtn()->isEnabled());
        EXPECT_EQ(standin().requestCount("findGrapeVineInfo"), 0);
        ASSERT_TRUE(qmxtest::waitFor([&] { return nav()->count() == before; }, 3000)) << params;
        // The next round pushes a new screen, so the running transition has to end first.
        nav()->finishTransition();
    }
}

TEST_F(GrapevineDetailFixture, CommentsRepliesAndDeletionsOfOnesOwn)
{
    const QString gvId = ownRumour();
    GrapevineComponent handed;
    handed.gvId = gvId;
    // Handed over as from the user's own list instead of the market, the other way in besides the
    // message parameters.
    handed.isMarket = false;
    QMXCache::shareQMXCache().putValueToParamDictionary(GrapevineIndex::GrapevineDict, QVariant::fromValue(handed),
                                                        GrapevineIndex::ComponentKey);
    GrapevineDetail *screen = openDetail();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->isListOpened());
    // Type 14 is the share menu for one's own rumour, and type 15 the one for the others.
    EXPECT_EQ(screen->shareBtn()->type(), 14);
    auto *head = qobject_cast<GrapevineDetailCell *>(screen->gvTableView()->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    ASSERT_TRUE(head);
    EXPECT_FALSE(head->trueBtn()->isEnabled()); // one's own rumour

    // Too long and empty texts are refused; a comment is sent and the detail reloaded.
    screen->btnSendMsgOnClick(QString(141, QChar(0x4E2D)), 141);
    // The second argument is the counted length, and 141 is one above the limit of 140.
    EXPECT_EQ(toastText(), "评论字数超过限制");
    screen->btnSendMsgOnClick(QString(), 0);
    EXPECT_EQ(toastText(), "请输入文字");
    EXPECT_EQ(standin().requestCount(kComment), 0);
    // The rumour and the comments others wrote on it.
    const qsizetype shown = screen->itemList().size();
    // The text has 11 characters, which is the count passed along with it.
    screen->btnSendMsgOnClick(QStringLiteral("补充一下：消息来源可靠"), 11);
    ASSERT_TRUE(idle(screen));
    EXPECT_EQ(standin().lastRequest(kComment).field("cuserId"), "0");
    ASSERT_EQ(screen->itemList().size(), shown + 1);
    // Looked up by its text, since the place of a new comment among the others is not assumed.
    // Entry 0 is the rumour and is left out of the search.
    qsizetype mine = -1;
    for (qsizetype i = 1; i < screen->itemList().size(); ++i) {
        if (screen->itemList().at(i).content == QStringLiteral("补充一下：消息来源可靠"))
            mine = i;
    }
    ASSERT_GT(mine, 0) << "the sent comment is not listed";

    // A refused deletion keeps the comment; a confirmed one removes that comment.
    screen->showCommentMenu(int(mine));
    ASSERT_TRUE(screen->actionSheet());
    EXPECT_EQ(screen->actionSheet()->numberOfButtons(), 3);
    standin().setReply("deleteCommentByCId", QVariantMap{{"success", false}});
    // Deletes the comment that showCommentMenu() selected. The selection survives a refusal, so
    // the second call below needs no new menu.
    screen->deleteSelectedMessage();
    ASSERT_TRUE(idle(screen));
    EXPECT_EQ(screen->itemList().size(), shown + 1);
    standin().clearReply("deleteCommentByCId");
    screen->deleteSelectedMessage();
    ASSERT_TRUE(idle(screen));
    EXPECT_EQ(screen->itemList().size(), shown);
    const auto kept = grapevine->rumour(gvId).comments;
    EXPECT_TRUE(std::none_of(kept.cbegin(), kept.cend(),
                             [](const auto &c) { return c.content == QStringLiteral("补充一下：消息来源可靠"); }));

    // Sharing to the board and the feed: the page's picture and the text with the stock.
    // The recording service is put back whatever happens below.
    struct ShareGuard {
        // setShared() returns the service that was in place, and the destructor puts it back even
        // when an ASSERT leaves the test early.
        std::unique_ptr<ShareService> previous;
        ~ShareGuard() { ShareService::setShared(std::move(previous)); }
    } guard{ShareService::setShared(std::make_unique<qmxtest::TestShare>())};
    // The cast holds because the guard has just installed an object of this class.
    auto *shares = static_cast<qmxtest::TestShare *>(ShareService::shared());
    // The numbers are the actions of the share menu: 0 posts to the board, 1 to the feed.
    screen->WBShareTouchType(0);
    screen->WBShareTouchType(1);
    ASSERT_EQ(shares->posts.size(), 2);
    EXPECT_EQ(shares->posts.at(0).first, "刚看到这条浦发银行的猛料，炒股的朋友们可以悄悄关注下~ ");
    EXPECT_TRUE(shares->posts.at(0).second); // the board, with the back alert
    EXPECT_FALSE(shares->posts.at(1).second);
    // Action 3 leaves the text on the share button and does not go through the recorded posts.
    screen->WBShareTouchType(3);
    EXPECT_TRUE(screen->shareBtn()->descText().startsWith("刚看到这条浦发银行的猛料"));

    // Forward to the market: counted, and the list is told to reload.
    QMXCache::shareQMXCache().putValueToParamDictionary(GrapevineIndex::GrapevineDict, QStringLiteral("0"), GrapevineIndex::RefreshKey);
    // The flag was set to "0" just before, so the "1" found afterwards comes from this forward.
    screen->WBShareTouchType(13);
    ASSERT_TRUE(idle(screen));
    EXPECT_EQ(toastText(), "转发小道市场成功!");
    EXPECT_EQ(grapevine->rumour(gvId).tcount, 1u);
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(GrapevineIndex::GrapevineDict, GrapevineIndex::RefreshKey).toString(), "1");

    // Deleting the rumour: gone at the stand-in, the screen leaves after 1.1 s.
    const int before = nav()->count();
    // Action 14 deletes the whole rumour, which the menu offers to its owner.
    screen->WBShareTouchType(14);
    ASSERT_TRUE(idle(screen));
    EXPECT_EQ(toastText(), "删除成功");
    EXPECT_FALSE(screen->gobackBtn()->isEnabled());
    EXPECT_TRUE(grapevine->rumour(gvId).gvId.isEmpty());
    // One less than before, as this count was taken with the detail already on the stack.
    ASSERT_TRUE(qmxtest::waitFor([&] { return nav()->count() == before - 1; }, 3000));
}

TEST_F(GrapevineDetailFixture, AFailedVoteRestoresTheButtonsAndGoingBackHandsTheRumourBack)
{
    StandinRequest r;
    r.sessionUserId = userId;
    r.formFields = {{"type", "5"}, {"page", "1"}};
    GrapevineComponent handed;
    for (const QVariant &v : grapevine->answer(kList, r).value("gvList").toList()) {
        const QVariantMap m = v.toMap();
        // The vote needs a rumour by somebody else; on the user's own the buttons would be off
        // from the start.
        if (m.value("userId").toString() != userId) {
            handed.gvId = m.value("gvId").toString();
            // The hand-over carries the anonymity of the rumour, as the list would pass it along
            // with the id.
            handed.isNamed = m.value("isNamed").toInt() != 0;
            break;
        }
    }
    handed.isMarket = true;
    QMXCache::shareQMXCache().putValueToParamDictionary(GrapevineIndex::GrapevineDict, QVariant::fromValue(handed),
                                                        GrapevineIndex::ComponentKey);
    GrapevineDetail *screen = openDetail();
    ASSERT_TRUE(screen);
    const GrapevineComponent top = screen->itemList().first();
    // The buttons must be on before the vote, or finding them on afterwards would say nothing
    // about restoring them.
    ASSERT_TRUE(top.isClick);
    standin().setReply(kSupport, QByteArray("x"), 500);
    auto *head = qobject_cast<GrapevineDetailCell *>(screen->gvTableView()->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    ASSERT_TRUE(head);
    head->falseBtn()->click();
    ASSERT_TRUE(idle(screen));
    EXPECT_EQ(toastText(), "网速不给力，投票失败!");
    // The entry and the label below must both show the old counts, as a failed vote may not leave
    // a number raised.
    EXPECT_EQ(screen->itemList().first().falseNum, top.falseNum);
    EXPECT_EQ(head->resultLabel()->text(), QStringLiteral("可信%1/不可信%2").arg(top.trueNum).arg(top.falseNum));
    // Both buttons come back, not just the one pressed, so the user can vote again or choose the
    // other side.
    EXPECT_TRUE(head->trueBtn()->isEnabled());
    EXPECT_TRUE(head->falseBtn()->isEnabled());
    EXPECT_FALSE(screen->isProgressLoging());

    // Leaving puts the rumour under the key from which the list takes it back, with the changes
    // made on this screen.
    screen->goBackPressed();
    const QVariant back = QMXCache::shareQMXCache().getValueFromModelDictionary(GrapevineIndex::GrapevineDict, GrapevineIndex::ComponentKey);
    ASSERT_TRUE(back.canConvert<GrapevineComponent>());
    EXPECT_EQ(back.value<GrapevineComponent>().gvId, handed.gvId);
    EXPECT_TRUE(back.value<GrapevineComponent>().isMarket);
    // The rumour was handed over without a read mark; opening it is what sets the mark.
    EXPECT_TRUE(back.value<GrapevineComponent>().isRead);
}

TEST_F(GrapevineDetailFixture, AnAnonymousRumourALongPressReplyAndAForwardToFriends)
{
    QString gvId;
    for (const QVariant &v : newestMarketPage()) {
        const QString id = v.toMap().value("gvId").toString();
        // The owner is looked up in the store, because the market page gives an anonymous rumour
        // the user id "0".
        if (v.toMap().value("isNamed").toInt() == 1 && grapevine->rumour(id).userId != userId) {
            gvId = id;
            break;
        }
    }
    ASSERT_FALSE(gvId.isEmpty());
    // Comments by others (the stand-in's seed) and one of the demo account.
    StandinRequest r;
    r.sessionUserId = userId;
    r.formFields = {{"gvId", gvId}, {"page", "1"}};
    grapevine->answer(QStringLiteral("findGrapeVineInfo"), r);
    r.formFields = {{"gvId", gvId}, {"comment", "我这边也听到类似的说法"}, {"cuserId", "0"}};
    grapevine->answer(kComment, r);
    QMXCache::shareQMXCache().putValueToParamDictionary("msg_params", QStringLiteral("{\"gvId\":\"%1\"}").arg(gvId), "msg_params");
    GrapevineDetail *screen = openDetail();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->isMarketOrNamed());
    ui::TableView *table = screen->gvTableView()->tableView();
    // The list of participants would give away names, so an anonymous rumour shows its own row
    // alone.
    EXPECT_EQ(table->numberOfRowsInSection(0), 1); // no participants row
    auto *head = qobject_cast<GrapevineDetailCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->nameLabel()->text(), "匿名");
    qmxtest::wait(500);
    qmxtest::screenshot(nav()->window(), QStringLiteral("news_grapevine_detail_anonymous"));
    // Finds the first comment that is the user's own, or is not, and scrolls it into view so that
    // it can be pressed. Entry i sits in row i - 1 of section 1. Null means that there is no such
    // comment or no cell for it.
    const auto commentCell = [&](bool own) -> GrapevineChatCell * {
        for (int i = 1; i < screen->itemList().size(); ++i) {
            if ((screen->itemList().at(i).userId == userId) != own)
                continue;
            table->scrollToRowAtIndexPath(ui::IndexPath(1, i - 1), ui::TableView::ScrollPosition::Middle, false);
            return qobject_cast<GrapevineChatCell *>(table->cellForRowAtIndexPath(ui::IndexPath(1, i - 1)));
        }
        return nullptr;
    };
    GrapevineChatCell *other = commentCell(false);
    ASSERT_TRUE(other);
    // Under an anonymous rumour the commenters are hidden too.
    EXPECT_EQ(other->nameLabel()->text(), "匿名");

    // A long press on another's comment offers only "回复"; the reply goes to its author.
    const int otherIndex = table->indexPathForCell(other).row + 1;
    // A copy, since sending the reply loads the list again and the entry may move or vanish.
    const GrapevineComponent target = screen->itemList().at(otherIndex);
    qmxtest::longPress(other->textLabel(), other->textLabel()->rect().center(), 800);
    ASSERT_TRUE(qmxtest::waitFor([] { return ui::EditMenu::current() != nullptr; }, 3000));
    EXPECT_EQ(qmxtest::editMenuTitles(), QStringList{"回复"});
    ASSERT_TRUE(qmxtest::chooseEditMenuItem(QStringLiteral("回复")));
    // The prefix is filled in for the user, and it is what later marks the text as a reply.
    EXPECT_EQ(screen->bottomView()->textView()->text(), "回复@匿名:");
    const QString reply = QStringLiteral("回复@匿名:消息可靠吗");
    screen->btnSendMsgOnClick(reply, quint64(reply.size()));
    ASSERT_TRUE(idle(screen));
    // The text says just "匿名", so the real recipient comes from the selected comment.
    EXPECT_EQ(standin().lastRequest(kComment).field("cuserId"), target.userId);
    EXPECT_EQ(toastText(), "发表评论成功");

    // A long press on one's own comment adds "删除", which removes that comment.
    GrapevineChatCell *own = commentCell(true);
    ASSERT_TRUE(own);
    // The id is read before the deletion; afterwards the cell and its row may belong to another
    // comment.
    const QString ownCId = screen->itemList().at(table->indexPathForCell(own).row + 1).CId;
    const qsizetype before = screen->itemList().size();
    qmxtest::longPress(own->textLabel(), own->textLabel()->rect().center(), 800);
    ASSERT_TRUE(qmxtest::waitFor([] { return ui::EditMenu::current() != nullptr; }, 3000));
    EXPECT_EQ(qmxtest::editMenuTitles(), (QStringList{"回复", "删除"}));
    ASSERT_TRUE(qmxtest::chooseEditMenuItem(QStringLiteral("删除")));
    ASSERT_TRUE(idle(screen));
    // The id sent must be that of the pressed comment. The loop below also checks that no entry
    // with this id is left.
    EXPECT_EQ(standin().lastRequest("deleteCommentByCId").field("cId"), ownCId);
    EXPECT_EQ(screen->itemList().size(), before - 1);
    for (const GrapevineComponent &c : screen->itemList())
        EXPECT_NE(c.CId, ownCId);

    // Forwarding to friends: the picker, then the friends' received lists.
    screen->WBShareTouchType(2);
    nav()->finishTransition();
    // QPointer, because the picker may be destroyed once it is dismissed.
    QPointer<FriendObjsSelector> picker = screen->friendSelector();
    ASSERT_TRUE(picker);
    EXPECT_EQ(screen->presentedViewController(), picker.data());
    picker->dismissViewController(false, {});
    ASSERT_TRUE(qmxtest::waitFor([screen] { return !screen->presentedViewController(); }, 3000));
    const QStringList friends = friend_index::friendsOf(*accounts, userId);
    ASSERT_GE(friends.size(), 2);
    const quint64 forwards = grapevine->rumour(gvId).tcount;
    // Delivers the choice as the picker would: the names for display and the ids joined by a
    // comma.
    screen->FriendObjsSelectorRightButtonClicked(nullptr, {}, QStringLiteral("甲,乙"), friends.at(0) + "," + friends.at(1));
    ASSERT_TRUE(idle(screen));
    EXPECT_EQ(toastText(), "转发好友成功!");
    EXPECT_EQ(standin().lastRequest("transmitGrapeVine").field("type"), "1");
    EXPECT_TRUE(grapevine->rumour(gvId).receivers.contains(friends.at(0)));
    EXPECT_TRUE(grapevine->rumour(gvId).receivers.contains(friends.at(1)));
    // Two friends received it, but it was one forward, so the count rises by 1.
    EXPECT_EQ(grapevine->rumour(gvId).tcount, forwards + 1);
    // Opened again it offers no earlier choice.
    screen->WBShareTouchType(2);
    nav()->finishTransition();
    ASSERT_TRUE(screen->friendSelector());
    // A choice kept from last time could send the next rumour to friends who were not picked for
    // it.
    EXPECT_TRUE(screen->friendSelector()->idStr().isEmpty());
    EXPECT_TRUE(screen->friendSelector()->sendFriends().isEmpty());
    screen->friendSelector()->dismissViewController(false, {});
}

TEST_F(GrapevineDetailFixture, OnlyOnesOwnRumourOffersDeletionInTheShareMenu)
{
    const QString gvId = ownRumour();
    QMXCache::shareQMXCache().putValueToParamDictionary("msg_params", QStringLiteral("{\"gvId\":%1}").arg(gvId), "msg_params");
    GrapevineDetail *screen = openDetail();
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->shareBtn()->type(), 14);
    const QStringList rows{"转发给好友", "转发到小道市场", "分享到股友吧", "分享到好友圈", "转发给微信好友", "转发到微信朋友圈",
                           "转发到新浪微博"};
    // Seven rows for sharing and one for deletion make 8.
    EXPECT_EQ(WBShareButton::rowsForType(14).size(), rows.size() + 1);
    screen->shareBtn()->showMenu();
    ASSERT_TRUE(screen->shareBtn()->isMenuShown());
    // The rows are read while the menu is shown, so this is what the user sees and not just the
    // table behind it.
    const QStringList own = screen->shareBtn()->menuRows();
    EXPECT_EQ(own.last(), "删除");
    qmxtest::wait(300);
    qmxtest::screenshot(nav()->window(), QStringLiteral("news_grapevine_share_own"));
    screen->shareBtn()->dismiss();
    // With type 15 the same button has no deletion row, so the type alone decides whether it is
    // offered.
    screen->shareBtn()->setType(15);
    EXPECT_FALSE(screen->shareBtn()->menuRows().contains("删除"));
}

// ---- the composers ------------------------------------------------------------------------------

TEST(GrapevineComposerRules, NamedAndTypeByTheTargets)
{
    // The arguments are friends and market, the results isNamed and type. Any post that includes
    // the market is anonymous, "1"; to friends alone it carries the name, "0". With no target both
    // texts are empty and nothing can be sent.
    EXPECT_EQ(GrapevineIssueMessage::namedAndType(true, true), std::make_pair(QString("1"), QString("1")));
    EXPECT_EQ(GrapevineIssueMessage::namedAndType(true, false), std::make_pair(QString("0"), QString("2")));
    EXPECT_EQ(GrapevineIssueMessage::namedAndType(false, true), std::make_pair(QString("1"), QString("3")));
    EXPECT_EQ(GrapevineIssueMessage::namedAndType(false, false), std::make_pair(QString(), QString()));
}

namespace {

class GrapevineComposerFixture : public GrapevineFixture {
protected:
    template <class T>
    T *open(const QString &name)
    {
        // T must be the class registered under this name, because the cast does not check it.
        auto *screen = static_cast<T *>(ui::ScreenRegistry::instance().create(name));
        if (!screen)
            return nullptr;
        nav()->pushViewController(screen, false);
        nav()->finishTransition();
        return screen;
    }
};

} // namespace

TEST_F(GrapevineComposerFixture, TheIssueComposerChecksInOrderAndPosts)
{
    // Opened from a message, the composer starts with that friend filled in. The id is a number
    // here and becomes the text "8".
    QMXCache::shareQMXCache().putValueToParamDictionary("msg_params", QStringLiteral("{\"userId\":8,\"userName\":\"老周看盘\"}"), "msg_params");
    const int before = nav()->count();
    auto *screen = open<GrapevineIssueMessage>(QStringLiteral("GrapevineIssueMessage"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->friednTextField()->text(), "老周看盘");
    EXPECT_EQ(screen->userIds(), "8");
    EXPECT_EQ(screen->userIds4MSG(), "8");
    EXPECT_EQ(screen->sendFriendBtn()->property("pictureName").toString(), "blue_check");

    // Both boxes off: that toast before any other check.
    screen->sendFriendCheckBtnPressed();
    // Both boxes start ticked, so one press each turns them off.
    screen->sendMarketCheckBtnPressed();
    EXPECT_EQ(screen->sendMarketBtn()->property("pictureName").toString(), "blue_uncheck");
    screen->sendBtnPressed();
    EXPECT_EQ(toastText(), "请至少选择一项，发给好友或者小道市场!");
    screen->sendFriendCheckBtnPressed();
    screen->sendMarketCheckBtnPressed();
    // An empty choice replaces the friend that came with the message, which leaves the friends box
    // ticked without a receiver.
    screen->FriendObjsSelectorRightButtonClicked(nullptr, {}, QString(), QString());
    screen->sendBtnPressed();
    EXPECT_EQ(toastText(), "请选择好友!");
    const QStringList friends = friend_index::friendsOf(*accounts, userId);
    ASSERT_GE(friends.size(), 2);
    screen->FriendObjsSelectorRightButtonClicked(nullptr, {}, QStringLiteral("甲;乙"), friends.at(0) + "," + friends.at(1));
    // No stock is chosen yet, so this toast also shows that the length is checked before the
    // stock.
    screen->textView()->setText(QString(141, QChar(0x4E2D)));
    screen->sendBtnPressed();
    EXPECT_EQ(toastText(), "字数超出限制!");
    screen->textView()->setText(QStringLiteral("  浦发银行下周有重组消息 \n"));
    screen->sendBtnPressed();
    EXPECT_EQ(toastText(), "请选择股票!");
    // The trimmed text is written back into the field even though the post is refused.
    EXPECT_EQ(screen->textView()->text(), "浦发银行下周有重组消息");
    StockInformation info;
    info.jc = QStringLiteral("浦发银行");
    info.fdm = QStringLiteral("sh600000");
    screen->keyboardSelectStock(info, 0);
    EXPECT_EQ(screen->stockTextField()->text(), "浦发银行");
    // With friends and stock in place, white space alone is what stops this post.
    screen->textView()->setText(QStringLiteral("   "));
    screen->sendBtnPressed();
    EXPECT_EQ(toastText(), "请输入文字!");
    // None of the refused attempts reached the server.
    EXPECT_EQ(standin().requestCount("addGrapeVine"), 0);
    qmxtest::screenshot(nav()->window(), QStringLiteral("news_grapevine_issue"));

    // A refusal is a failure: the toast, the text kept, no "isRefresh".
    screen->textView()->setText(QString(140, QChar(0x4E2D)));
    // 140 characters are just within the limit, so this text is sent. The server answers properly
    // but says no, which the user sees as a failure.
    standin().setReply("addGrapeVine", QVariantMap{{"success", false}});
    screen->sendBtnPressed();
    ASSERT_TRUE(qmxtest::waitFor([screen] { return !screen->isSending(); }, 5000));
    EXPECT_EQ(toastText(), "网速不给力,请检查网络!");
    EXPECT_EQ(screen->textView()->text().size(), 140);
    EXPECT_TRUE(screen->sendBtn()->isEnabled());
    EXPECT_EQ(screen->sendBtn()->text(), "发 布");
    // Nothing was posted, so the lists have no reason to load again.
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(GrapevineIndex::GrapevineDict, GrapevineIndex::RefreshKey).toString() == "1");

    standin().clearReply("addGrapeVine");
    screen->textView()->setText(QStringLiteral("浦发银行下周有重组消息"));
    screen->sendBtnPressed();
    // Read right after the press, before the reply can be handled.
    EXPECT_EQ(screen->sendBtn()->text(), "正在发布...");
    ASSERT_TRUE(qmxtest::waitFor([screen] { return !screen->isSending(); }, 5000));
    EXPECT_EQ(toastText(), "发布成功!");
    const StandinRequest sent = standin().lastRequest("addGrapeVine");
    // Both boxes are ticked, so the market part makes the post anonymous and the type is 1.
    EXPECT_EQ(sent.field("isNamed"), "1");
    EXPECT_EQ(sent.field("type"), "1");
    EXPECT_EQ(sent.field("userIds"), friends.at(0) + "," + friends.at(1));
    EXPECT_EQ(sent.field("frdNames"), "甲;乙");
    EXPECT_EQ(sent.field("stock"), "浦发银行");
    EXPECT_EQ(sent.field("fullcode"), "sh600000");
    ASSERT_TRUE(qmxtest::waitFor([&] { return nav()->count() == before; }, 3000));
    // This flag makes the index load its default list on the next appearance, where the new rumour
    // shows up.
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(GrapevineIndex::GrapevineDict, GrapevineIndex::RefreshKey).toString(), "1");
}

TEST_F(GrapevineComposerFixture, TheMessagesFriendIsTickedInThePickerOnce)
{
    const QStringList friends = friend_index::friendsOf(*accounts, userId);
    ASSERT_GE(friends.size(), 2);
    QMXCache::shareQMXCache().putValueToParamDictionary(
        "msg_params", QStringLiteral("{\"userId\":\"%1\",\"userName\":\"朋友\"}").arg(friends.at(1)), "msg_params");
    // The picker loads its friends over HTTP; this reply gives it the demo account's real friends,
    // among them the one named in the message.
    standin().setReply("viewFriendsWithCache",
                       QVariantMap{{"success", true}, {"fList", home_poll::friendListOf(*accounts, userId, standin().httpPort())}});
    auto *screen = open<GrapevineIssueMessage>(QStringLiteral("GrapevineIssueMessage"));
    ASSERT_TRUE(screen);
    // Reads the picker's current rows at every call, so it can be used inside the wait below.
    const auto ticked = [screen] {
        QStringList out;
        for (const FriendBaseItem &item : screen->selectFriendController()->tableData())
            if (item.bSelected)
                out << item.userId;
        return out;
    };
    screen->selectFriendPressed();
    nav()->finishTransition();
    ASSERT_TRUE(screen->selectFriendController());
    // A finished request does not yet mean ticked rows, so both are awaited before the ticks are
    // compared.
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen->selectFriendController()->isRequestFinished() && !ticked().isEmpty(); }, 10000));
    EXPECT_EQ(ticked(), QStringList{friends.at(1)});
    // Once the tick is set the id is forgotten, so a friend that the user unticks is not ticked
    // again at the next opening.
    EXPECT_TRUE(screen->userIds4MSG().isEmpty()); // once only
    screen->selectFriendController()->dismissViewController(false, {});
    ASSERT_TRUE(qmxtest::waitFor([screen] { return !screen->presentedViewController(); }, 3000));
}

TEST_F(GrapevineComposerFixture, TheInquireComposerAsksTheChosenFriends)
{
    const int before = nav()->count();
    auto *screen = open<GrapevineInquireMessage>(QStringLiteral("GrapevineInquireMessage"));
    ASSERT_TRUE(screen);
    screen->textView()->setText(QStringLiteral("最近有没有什么消息？"));
    // The text at this point equals the placeholder, but the missing friend is reported first.
    screen->sendBtnPressed();
    EXPECT_EQ(toastText(), "请选择好友");
    const QStringList friends = friend_index::friendsOf(*accounts, userId);
    ASSERT_FALSE(friends.isEmpty());
    screen->FriendObjsSelectorRightButtonClicked(nullptr, {}, QStringLiteral("甲"), friends.at(0));
    screen->sendBtnPressed();
    EXPECT_EQ(toastText(), "请输入文字"); // the placeholder's own text
    // One above the limit of 140; the friend stays chosen, so the length is the only thing left to
    // refuse.
    screen->textView()->setText(QString(141, QChar(0x4E2D)));
    screen->sendBtnPressed();
    EXPECT_EQ(toastText(), "字数超过限制");
    screen->textView()->setText(QStringLiteral("你那边有没有听到浦发银行的消息？"));
    qmxtest::screenshot(nav()->window(), QStringLiteral("news_grapevine_inquire"));
    screen->sendBtnPressed();
    ASSERT_TRUE(qmxtest::waitFor([screen] { return !screen->isSending(); }, 5000));
    EXPECT_EQ(toastText(), "发送成功");
    EXPECT_FALSE(screen->gobackBtn()->isEnabled());
    // One stored question also shows that the three refused attempts sent nothing.
    ASSERT_EQ(grapevine->questions().size(), 1);
    EXPECT_EQ(grapevine->questions().first().receivers, QStringList{friends.at(0)});
    ASSERT_TRUE(qmxtest::waitFor([&] { return nav()->count() == before; }, 3000));
}

TEST_F(GrapevineDetailFixture, BadDetailRepliesAndFailuresLeaveNothingStuck)
{
    // 5 characters repeated 2000 times plus the 8 at the end make a text of 10008.
    const QString hugeVoters = QStringLiteral("江南价投、") .repeated(2000) + QStringLiteral("等12人参与投票");
    struct Case {
        const char *name;
        QVariantMap reply;
        // The rumour's own entry is there in all cases, even when topInfo is null, so the smallest
        // count is 1.
        int entries;
    };
    // In the last case gList holds an object and the number 3. The number is passed over, so the
    // rumour and one comment make 2.
    const QList<Case> cases{
        {"topInfo null", {{"success", true}, {"topInfo", QVariant()}, {"gList", QVariantList{}}}, 1},
        {"gList not a list", {{"success", true}, {"topInfo", QVariantMap{{"gvId", "5"}}}, {"gList", "x"}}, 1},
        {"markup in names and a huge voters text",
         {{"success", true},
          {"topInfo", QVariantMap{{"gvId", "5"}, {"userName", "<b>粗体</b>"}, {"voters", hugeVoters}, {"trueNum", "7"}}},
          {"gList", QVariantList{QVariantMap{{"CId", 1}, {"userName", "<i>x</i>"}, {"comment", "<script>alert(1)</script>"}}, 3}}},
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        standin().setReply("findGrapeVineInfo", c.reply);
        QMXCache::shareQMXCache().putValueToParamDictionary("msg_params", QStringLiteral("{\"gvId\":\"5\"}"), "msg_params");
        GrapevineDetail *screen = openDetail();
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->itemList().size(), c.entries);
        EXPECT_TRUE(screen->gobackBtn()->isEnabled());
        EXPECT_FALSE(screen->isProgressLoging());
        // Each case opens a screen of its own, so this one is taken off before the next reply is
        // set.
        nav()->popViewController(false);
        nav()->finishTransition();
    }
    QMXCache::shareQMXCache().putValueToParamDictionary("msg_params", QStringLiteral("{\"gvId\":\"5\"}"), "msg_params");
    // Opened once more with the reply of the last case still in place, to look at the cells that
    // it produces.
    GrapevineDetail *screen = openDetail();
    ASSERT_TRUE(screen);
    ui::TableView *table = screen->gvTableView()->tableView();
    auto *head = qobject_cast<GrapevineDetailCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->nameLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(head->nameLabel()->text(), "<b>粗体</b>");
    EXPECT_EQ(screen->itemList().first().trueNum, 7u);
    // However long the voters text is, the height of its row stays within a bound.
    EXPECT_LE(screen->heightForRowAtIndexPath(table, ui::IndexPath(0, 1)), 20007);
    // The voters row is far higher than the screen, so the comment has to be scrolled to before it
    // has a cell.
    table->scrollToRowAtIndexPath(ui::IndexPath(1, 0), ui::TableView::ScrollPosition::Top, false);
    auto *comment = qobject_cast<GrapevineChatCell *>(table->cellForRowAtIndexPath(ui::IndexPath(1, 0)));
    ASSERT_TRUE(comment);
    // Names in comments are shown as typed, like the name at the head.
    EXPECT_EQ(comment->nameLabel()->text(), "<i>x</i>");
    EXPECT_FALSE(comment->textLabel()->plainText().isEmpty());

    // A failure and a time-out of a pull-up: the toast, the shown content kept, no progress left.
    standin().setReply("findGrapeVineInfo", QByteArray("down"), 503);
    screen->refreshTableFooterDidTriggerRefresh(screen->gvTableView()->footerView());
    ASSERT_TRUE(idle(screen));
    EXPECT_EQ(toastText(), "网速不给力，读取信息失败!");
    // The failed pull-up leaves the rumour and its comment as they were.
    EXPECT_EQ(screen->itemList().size(), 2);
    EXPECT_FALSE(screen->gvTableView()->bNDLoading);
    EXPECT_FALSE(screen->isProgressLoging());
    // 300 ms against a reply held for 3000 ms: the client gives up first and takes the same path
    // as for the error above.
    HttpQueue::shared().setTimeout(300);
    standin().setReply("findGrapeVineInfo", StandinReply{200, "application/json", "{}", 3000});
    screen->refreshTableFooterDidTriggerRefresh(screen->gvTableView()->footerView());
    ASSERT_TRUE(idle(screen));
    EXPECT_EQ(toastText(), "网速不给力，读取信息失败!");
    EXPECT_EQ(screen->itemList().size(), 2);
    // After two failures the user can still leave; a back button left off would trap him on this
    // screen.
    EXPECT_TRUE(screen->gobackBtn()->isEnabled());
    EXPECT_FALSE(screen->isProgressLoging());
}
