#include "VoteFixture.h"

#include "vote/DivarazuDict.h"
#include "vote/DivarazuHistoryPage.h"
#include "vote/DivarazuResultPage.h"
#include "vote/DivarazuVotePage.h"
#include "vote/VotePalette.h"

#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "share/ShareToWeiboOrWeixin.h"
#include "toolkit/ProgressView.h"
#include "toolkit/QMXDropdownMenu.h"

#include <QCoreApplication>
#include <QSet>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

using votetest::VoteFixture;

// Searches the whole tree below `root` and returns null when nothing matches. A label without the
// property reads as 0, so only non-zero tags identify a label. The tests use 1 for the name and 5
// for the up count of a row.
QLabel *taggedLabel(QWidget *root, int tag)
{
    for (QLabel *label : root->findChildren<QLabel *>())
        if (label->property("tag").toInt() == tag)
            return label;
    return nullptr;
}

// An invalid result means that the key is not there, which is how the tests see that a page has
// taken or removed a value.
QVariant cached(const QString &model, const QString &key)
{
    return QMXCache::shareQMXCache().getValueFromModelDictionary(model, key);
}

class ResultScreenTest : public VoteFixture {
protected:
    void SetUp() override
    {
        VoteFixture::SetUp();
        // A failed ASSERT in the base only returns from the base's own function, so the failure
        // has to be checked again to stop here.
        ASSERT_FALSE(HasFatalFailure());
        // The real result pages (the fixture puts stand-ins under their names) and a stand-in for
        // the comment page they open.
        ui::ScreenRegistry &r = ui::ScreenRegistry::instance();
        r.add<DivarazuVoteResultPage>(QStringLiteral("DivarazuVoteResultPage"));
        r.add<DivarazuHistoryResultPage>(QStringLiteral("DivarazuHistoryResultPage"));
        r.add(QStringLiteral("DivarazuCommentPage"), [] {
            auto *screen = new VoteStandInScreen;
            screen->setObjectName(QStringLiteral("DivarazuCommentPage"));
            return static_cast<ui::ViewController *>(screen);
        });
    }
    // Takes out the comment page's name, which was added by this class, before the base cleans up.
    void TearDown() override
    {
        ui::ScreenRegistry::instance().remove(QStringLiteral("DivarazuCommentPage"));
        VoteFixture::TearDown();
    }

    // The first demo account with a rise vote today.
    void voteToday()
    {
        signIn();
        const QVariantMap reply = votes->answer(QStringLiteral("addDapanView"),
                                                {{QStringLiteral("viewType"), QStringLiteral("1")},
                                                 {QStringLiteral("viewMessage"), QStringLiteral("量能放大，看涨")},
                                                 {QStringLiteral("haveImg"), QStringLiteral("0")}},
                                                MarketVoteStandin::FirstDemoUser);
        ASSERT_TRUE(reply.value(QStringLiteral("success")).toBool());
    }

    // Stand-ins named `below` on top of the caller, then `name` from the top one.
    template <typename Page>
    Page *openResult(const QString &name, const QStringList &below = {})
    {
        // The screen opened here is popped again at once. What remains is the caller, on which the
        // screens in `below` are stacked.
        openFromCaller<VoteStandInScreen>(QStringLiteral("DivarazuInviteFriendPage"));
        nav()->popViewController(false);
        nav()->finishTransition();
        // Pushed in list order, so the last name becomes the screen directly under the result
        // page.
        for (const QString &screenName : below) {
            auto *screen = new VoteStandInScreen;
            screen->setObjectName(screenName);
            nav()->pushViewController(screen, false);
            nav()->finishTransition();
        }
        auto *top = qobject_cast<QMXBaseViewController *>(nav()->topViewController());
        top->pageToViewControllerForName(name, false);
        nav()->finishTransition();
        auto *page = qobject_cast<Page *>(nav()->topViewController());
        // Null stands for two failures, a top screen of another type and a load that did not
        // finish in time. One ASSERT_TRUE at the call covers both.
        if (page && !waitLoaded(page))
            return nullptr;
        return page;
    }
    // Polls for up to 10 seconds until the request is marked as finished and the progress display
    // has gone. It returns as soon as both hold, so the load has to be started before the call.
    bool waitLoaded(DivarazuResultPageBase *page)
    {
        return qmxtest::waitFor([page] { return page->state().bReqDataFinish && !page->isProgressLoging(); }, 10000);
    }
    // The wait has a condition that is never true, which makes it a fixed pause of 600 ms. Its
    // result is ignored for that reason.
    QString shot(const QString &name)
    {
        window()->show();
        // The avatars come from the stand-in after the rows.
        qmxtest::waitFor([] { return false; }, 600);
        QCoreApplication::processEvents();
        return qmxtest::screenshot(window(), name);
    }
};

TEST_F(ResultScreenTest, TodaysPageShowsTheHeadTheBarAndTheViews)
{
    voteToday();
    divarazu::putDivarazuValue(divarazu::VoteResultPageViewOfDate, QString());
    divarazu::putDivarazuValue(divarazu::VoteResultPageVotePage, divarazu::VotePageValue);
    auto *page = openResult<DivarazuVoteResultPage>(QStringLiteral("DivarazuVoteResultPage"));
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->bIsVotePage());
    EXPECT_EQ(page->dragBackImageIndex(), 3);
    // The page takes the mark out of the cache when it opens and answers from its own copy in
    // bIsVotePage(), so the mark cannot leak into the next result page.
    EXPECT_FALSE(cached(DivarazuDict, divarazu::VoteResultPageVotePage).isValid());
    EXPECT_EQ(page->infoLabel()->text(), "2026-03-11的投票结果(你已经投“看涨”)");
    const VoteResultTopComponent top = *page->state().messageTopInfo;
    EXPECT_EQ(page->leftRateLabel()->text(), top.upRate + "%");
    EXPECT_EQ(page->rightRateLabel()->text(), top.downRate + "%");
    EXPECT_EQ(page->leftCountLabel()->text(), top.upCount + "人");
    EXPECT_EQ(top.upRate.toInt() + top.downRate.toInt(), 100);
    // The bar splits by the rates themselves.
    EXPECT_DOUBLE_EQ(page->progressView()->leftNum(), top.upRate.toDouble());
    EXPECT_DOUBLE_EQ(page->progressView()->rightNum(), top.downRate.toDouble());
    EXPECT_TRUE(page->shareButton()->isVisible());
    EXPECT_EQ(page->shareButton()->type(), 13);
    ui::TableView *table = page->tableView();
    // One page of views; the load-more check further down builds on this ten.
    ASSERT_EQ(table->dataSource()->numberOfRowsInSection(table, 0), 10);
    EXPECT_EQ(page->sortButton()->text(), "投票结果 - 全部▼");

    // Rows: heights by the measured text, the row-3 variant in sort "1".
    for (int row : {0, 3}) {
        // Row 0 has the plain layout and row 3 the variant one, so the two passes cover both
        // height rules with the height measured for that row's own text.
        const double h = page->textHeight(row);
        EXPECT_EQ(int(table->delegate()->heightForRowAtIndexPath(table, ui::IndexPath{0, row})),
                  page->state().rowHeight(h, row));
        ui::TableViewCell *cell = table->dataSource()->cellForRowAtIndexPath(table, ui::IndexPath{0, row});
        // The name joins layout and side. A rise view in row 3 gives "SimpleNewIdentifierLeft",
        // any other view in row 0 gives "SimpleTableIdentifierRight". Cells that differ in layout
        // or side therefore never share a reuse name.
        const bool left = page->state().tableData.at(row).viewType == "1";
        EXPECT_EQ(cell->reuseIdentifier(), QStringLiteral("Simple%1Identifier%2").arg(row == 3 ? "New" : "Table", left ? "Left" : "Right"));
        // The up count is red on the first three rows of sort "1".
        QLabel *up = taggedLabel(cell, 5);
        ASSERT_TRUE(up);
        EXPECT_EQ(up->text(), "顶 " + page->state().tableData.at(row).upNumber);
        // Row 3 is the first row past the red ones, so it checks the boundary itself.
        EXPECT_EQ(up->palette().color(QPalette::WindowText), row < 3 ? vote::colors::countRed : vote::colors::countGrey);
    }
    shot(QStringLiteral("vote_result_today"));

    // Sort "顶": the rows again, most supported first, no variant row.
    qmxtest::tap(page->sortButton());
    ASSERT_TRUE(page->sortMenu());
    shot(QStringLiteral("vote_result_sort_menu"));
    page->sortMenu()->dismissPopover();
    // The choice is reported to the page directly instead of by a press on the menu item. The sort
    // type is the row plus one: row 1 gives "2".
    page->menuClicked(page->sortMenu(), 1);
    ASSERT_TRUE(waitLoaded(page));
    EXPECT_EQ(page->sortButton()->text(), "投票结果 - 顶▼");
    EXPECT_EQ(page->state().sortType, "2");
    const auto &rows = page->state().tableData;
    ASSERT_GE(rows.size(), 2);
    // Neighbours may have equal counts; only a rise from one row to the next is wrong.
    for (qsizetype i = 1; i < rows.size(); ++i)
        EXPECT_GE(rows.at(i - 1).upNumber.toInt(), rows.at(i).upNumber.toInt());
    EXPECT_FALSE(page->state().isVariantRow(3));
    ui::TableViewCell *cell = table->dataSource()->cellForRowAtIndexPath(table, ui::IndexPath{0, 3});
    EXPECT_TRUE(cell->reuseIdentifier().startsWith("SimpleTableIdentifier"));
    // Row 0 was red under sort "1" and has to be grey now, so the colour depends on the sort as
    // well as on the row.
    for (int row : {0, 3}) {
        ui::TableViewCell *c = table->dataSource()->cellForRowAtIndexPath(table, ui::IndexPath{0, row});
        EXPECT_EQ(taggedLabel(c, 5)->palette().color(QPalette::WindowText), vote::colors::countGrey);
    }
    // Load-more appends the next page: the rest of the views sent by the present, ten at most.
    const qsizetype views = votes->votesOf(QDate(2026, 3, 11)).size();
    // With ten views or fewer the first page would already hold them all, and loading more would
    // prove nothing.
    ASSERT_GT(views, 10);
    // For example, 14 views leave 14 rows after the second page, while 26 leave 20.
    const qsizetype twoPages = std::min<qsizetype>(20, views);
    page->requestMore();
    ASSERT_TRUE(waitLoaded(page));
    EXPECT_EQ(page->state().tableData.size(), twoPages);
    EXPECT_EQ(page->state().pageNum, 2);

    // A failure keeps the rows and shows the dashes.
    page->state().requestFromTop();
    // The failure is handed to the page without a real request, after the state has been set as
    // for a reload from the top. The rows of both loaded pages have to survive this, although the
    // head loses its numbers.
    page->reqDataFailed();
    EXPECT_EQ(page->leftRateLabel()->text(), "--");
    EXPECT_EQ(page->rightCountLabel()->text(), "--");
    EXPECT_EQ(page->infoLabel()->text(), "没法获取数据");
    EXPECT_EQ(toastText(), "读取数据失败");
    EXPECT_EQ(page->state().tableData.size(), twoPages);
}

TEST_F(ResultScreenTest, ARowTapDropsAWaitingMessageAndOpensTheView)
{
    voteToday();
    auto *page = openResult<DivarazuVoteResultPage>(QStringLiteral("DivarazuVoteResultPage"));
    ASSERT_TRUE(page);
    ASSERT_FALSE(page->state().tableData.isEmpty());
    // The waiting message names a view of its own. If it stayed in the cache it would compete with
    // the view of the tapped row, whose id is expected under the comment page's key.
    QMXCache::shareQMXCache().putValueToParamDictionary(QStringLiteral("msg_params"), QStringLiteral("{\"viewId\":1}"),
                                                        QStringLiteral("msg_params"));
    ui::TableView *table = page->tableView();
    table->delegate()->didSelectRowAtIndexPath(table, ui::IndexPath{0, 1});
    nav()->finishTransition();
    EXPECT_EQ(stack().last(), "DivarazuCommentPage");
    EXPECT_FALSE(cached(QStringLiteral("msg_params"), QStringLiteral("msg_params")).isValid());
    // The result page is still alive under the comment page, so its rows can be read after the
    // tap.
    EXPECT_EQ(cached(DivarazuDict, divarazu::CommentPageViewId).toString(), page->state().tableData.at(1).viewID);
}

TEST_F(ResultScreenTest, BackRulesOfTodaysPage)
{
    voteToday();
    struct Case {
        const char *label;
        bool freshVote;
        QStringList below;
        bool swipe;
        QStringList after;
    };
    // After a vote the stack is home, loading, vote, predict, result, and back has to drop four
    // screens. From the entry it is home, loading, result, and back drops two. Button and swipe
    // have to end on the same stack.
    const QList<Case> cases = {
        {"after a vote, button", true, {"DivarazuLoadingPage", "DivarazuVotePage", "DivarazuPredictPage"}, false, {"HomeViewController"}},
        {"after a vote, swipe", true, {"DivarazuLoadingPage", "DivarazuVotePage", "DivarazuPredictPage"}, true, {"HomeViewController"}},
        {"from the entry", false, {"DivarazuLoadingPage"}, false, {"HomeViewController"}},
        // Fewer screens than the rule asks: back to the first screen above the root.
        {"opened alone after a vote", true, {}, false, {"HomeViewController"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        nav()->popToRootViewController(false);
        nav()->finishTransition();
        // Has to be set before the page opens, since it reads the mark only on the way in. The
        // entry case leaves it out and so gets the shorter rule.
        if (c.freshVote)
            divarazu::putDivarazuValue(divarazu::VoteResultPageVotePage, divarazu::VotePageValue);
        auto *page = openResult<DivarazuVoteResultPage>(QStringLiteral("DivarazuVoteResultPage"), c.below);
        ASSERT_TRUE(page);
        if (c.swipe)
            EXPECT_TRUE(page->gestureDragBack());
        else
            qmxtest::tap(qmxtest::findByObjectName(page, QStringLiteral("gobackBtn")));
        nav()->finishTransition();
        EXPECT_EQ(stack(), c.after);
    }
}

TEST_F(ResultScreenTest, AShareTouchOpensItsScreenAndOnlyThePastDayMarksTheResultPage)
{
    voteToday();
    // `key` is the cache entry that the page may fill for the screen it opens.
    struct Case {
        int touch;
        QString opens;
        QString key;
    };
    const QList<Case> cases = {{7, "DivarazuInviteFriendPage", divarazu::InviteFriendPage},
                               {9, "DivarazuBillboardPage", divarazu::BillboardPageResultPage},
                               {12, "DivarazuOutlinePage", divarazu::OutlinePageResultPage}};
    for (bool history : {false, true}) {
        nav()->popToRootViewController(false);
        nav()->finishTransition();
        if (history)
            divarazu::putDivarazuValue(divarazu::HistoryResultPageViewOfDate, QStringLiteral("2026-03-06"));
        // The two branches give pointers to different classes; casting one to the shared base lets
        // the other convert to it as well.
        DivarazuResultPageBase *page =
            history ? static_cast<DivarazuResultPageBase *>(openResult<DivarazuHistoryResultPage>(QStringLiteral("DivarazuHistoryResultPage")))
                    : openResult<DivarazuVoteResultPage>(QStringLiteral("DivarazuVoteResultPage"));
        ASSERT_TRUE(page);
        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 touch %2").arg(history ? "history" : "today").arg(c.touch).toStdString());
            // Emptied before each touch, so a value found afterwards was written by this touch and
            // not by an earlier one.
            QMXCache::shareQMXCache().setCache({});
            page->WBShareTouchType(c.touch);
            nav()->finishTransition();
            EXPECT_EQ(stack().last(), c.opens);
            // A missing key reads as an empty string. That is what today's page is expected to
            // leave for touches 9 and 12, while the past day writes "resultPage". Touch 7 writes
            // the same value from both pages.
            const QString value = cached(DivarazuDict, c.key).toString();
            if (c.touch == 7)
                EXPECT_EQ(value, "goNextPage");
            else
                EXPECT_EQ(value, history ? "resultPage" : "");
            nav()->popViewController(false);
            nav()->finishTransition();
        }
        // The long text goes to the key for an outside share; today's voted day has it.
        page->WBShareTouchType(3);
        EXPECT_EQ(page->shareButton()->descText(), page->state().longText());
        // Two empty strings would have passed the comparison above, so the text must also be shown
        // to exist.
        EXPECT_FALSE(page->state().longText().isEmpty());
        // The text carries month and day of the page's own date: 2026-03-06 becomes 03月06日, and
        // today's page uses 03月11日.
        EXPECT_TRUE(page->state().longText().startsWith(history ? "对03月06日的股市行情" : "对03月11日的股市行情"));
        // The share dictionary dies with the page.
        QMXCache::shareQMXCache().putValueToParamDictionary(ShareToWeiboOrWeixin::SinaShareDict, QStringLiteral("x"),
                                                            QStringLiteral("DescText"));
        nav()->popViewController(false);
        nav()->finishTransition();
        // Qt runs a deferred deletion only when its event is delivered. Delivering it here makes
        // sure that the popped page is destroyed before the cache is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(cached(ShareToWeiboOrWeixin::SinaShareDict, QStringLiteral("DescText")).isValid());
    }
}

TEST_F(ResultScreenTest, APastDayFromTheVoteScreenAndFromTodaysPanel)
{
    // Not voted today: the vote screen's panel opens the past day without a share key.
    signIn(AccountStore::NewDemoAccount);
    auto *entry = openFromCaller<QMXBaseViewController>(QStringLiteral("DivarazuLoadingPage"));
    ASSERT_TRUE(entry);
    // The entry page moves on to the vote screen by itself for an account that has not voted
    // today, so the test waits for the stack to change instead of pressing anything.
    ASSERT_TRUE(qmxtest::waitFor([this] { return stack().last() == QLatin1String("DivarazuVotePage"); }, 10000));
    nav()->finishTransition();
    auto *vote = qobject_cast<DivarazuVotePage *>(nav()->topViewController());
    ASSERT_TRUE(vote);
    // The panel has to be shown before historyPage() is used below to pick a date and confirm it.
    vote->showHistoryPage();
    vote->historyPage()->selectDate(QDate(2026, 3, 6));
    qmxtest::tap(vote->historyPage()->checkButton());
    nav()->finishTransition();
    auto *past = qobject_cast<DivarazuHistoryResultPage *>(nav()->topViewController());
    ASSERT_TRUE(past);
    ASSERT_TRUE(waitLoaded(past));
    EXPECT_FALSE(past->shareButton()->isVisible());
    EXPECT_FALSE(past->shareButton()->isEnabled());
    EXPECT_FALSE(past->operatImage()->isVisible());
    EXPECT_EQ(past->infoLabel()->text(), "2026-03-06的投票结果(你当日没有投票)");
    EXPECT_FALSE(past->state().tableData.isEmpty());
    shot(QStringLiteral("vote_result_past_day"));
    qmxtest::tap(qmxtest::findByObjectName(past, QStringLiteral("gobackBtn")));
    nav()->finishTransition();
    EXPECT_EQ(stack().last(), "DivarazuVotePage");
    // Leaving the past day with its own back button keeps the panel under it open. The panel's
    // back button, at the end of this test, closes the one on today's page.
    EXPECT_TRUE(vote->historyPage()->bIsExist());

    // Voted today: today's panel opens a past day with the share key; its own panel reloads in
    // place with sort "1"; its panel's back reaches today's page, which closes its panel.
    nav()->popToRootViewController(false);
    nav()->finishTransition();
    voteToday();
    auto *today = openResult<DivarazuVoteResultPage>(QStringLiteral("DivarazuVoteResultPage"));
    ASSERT_TRUE(today);
    // Touch 8 opens the date panel on the page itself, unlike the touches that push a new screen.
    today->WBShareTouchType(8);
    ASSERT_TRUE(today->historyPage());
    EXPECT_TRUE(today->historyPage()->bIsExist());
    today->historyPage()->selectDate(QDate(2026, 3, 9));
    qmxtest::tap(today->historyPage()->checkButton());
    nav()->finishTransition();
    past = qobject_cast<DivarazuHistoryResultPage *>(nav()->topViewController());
    ASSERT_TRUE(past);
    ASSERT_TRUE(waitLoaded(past));
    EXPECT_TRUE(past->shareButton()->isVisible());
    EXPECT_TRUE(past->infoLabel()->text().startsWith("2026-03-09的投票结果"));
    past->menuClicked(nullptr, 2); // not its menu: nothing
    qmxtest::tap(past->sortButton());
    past->menuClicked(past->sortMenu(), 2);
    ASSERT_TRUE(waitLoaded(past));
    // Sort "3" is chosen on purpose: the reset to "1" after the next change of date could not be
    // seen from the default sort.
    EXPECT_EQ(past->state().sortType, "3");
    past->WBShareTouchType(8);
    past->historyPage()->selectDate(QDate(2026, 3, 5));
    qmxtest::tap(past->historyPage()->checkButton());
    nav()->finishTransition();
    // The same object is still on top, so the new date was loaded into this page and no second
    // past-day page was pushed.
    EXPECT_EQ(nav()->topViewController(), past);
    ASSERT_TRUE(waitLoaded(past));
    EXPECT_EQ(past->state().viewOfDate, "2026-03-05");
    EXPECT_EQ(past->state().sortType, "1");
    EXPECT_EQ(past->sortButton()->text(), "投票结果 - 全部▼");
    EXPECT_TRUE(past->infoLabel()->text().startsWith("2026-03-05的投票结果"));
    past->WBShareTouchType(8);
    qmxtest::tap(past->historyPage()->backButton());
    nav()->finishTransition();
    EXPECT_EQ(nav()->topViewController(), today);
    EXPECT_FALSE(today->historyPage()->bIsExist());
}

TEST_F(ResultScreenTest, AClosedDayAndATodayWithoutAVote)
{
    signIn(AccountStore::NewDemoAccount);
    struct Case {
        const char *label;
        QString date;
        QString info;
        QString rate;
    };
    // Both cases open the past-day page, and both show an even 50% with no voters. Only the head
    // text tells a closed market from a missing vote.
    const QList<Case> cases = {{"a Saturday", "2026-03-07", DivarazuResultState::ClosedText, "50%"},
                               {"today without a vote", "", DivarazuResultState::NotVotedText, "50%"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        nav()->popToRootViewController(false);
        nav()->finishTransition();
        divarazu::putDivarazuValue(divarazu::HistoryResultPageViewOfDate, c.date);
        auto *page = openResult<DivarazuHistoryResultPage>(QStringLiteral("DivarazuHistoryResultPage"));
        ASSERT_TRUE(page);
        EXPECT_EQ(page->infoLabel()->text(), c.info);
        EXPECT_EQ(page->leftRateLabel()->text(), c.rate);
        EXPECT_EQ(page->leftCountLabel()->text(), "0人");
        EXPECT_TRUE(page->state().tableData.isEmpty());
        EXPECT_EQ(toastText(), DivarazuResultState::EmptyToast);
        // With no vote of the user on that day there is no text to share.
        EXPECT_TRUE(page->state().shortText().isEmpty());
        if (c.date == "2026-03-07")
            shot(QStringLiteral("vote_result_closed_day"));
    }
}

TEST_F(ResultScreenTest, EveryViewOfTheDayOnceAcrossPagesAndTheOneSidedSorts)
{
    voteToday();
    auto *page = openResult<DivarazuVoteResultPage>(QStringLiteral("DivarazuVoteResultPage"));
    ASSERT_TRUE(page);
    qmxtest::tap(page->shareButton());
    shot(QStringLiteral("vote_result_share_menu"));
    // The menu is closed again before the paging starts.
    page->shareButton()->dismiss();
    // The guard ends the loop after 20 loads, so a page that never reports its end makes the
    // counts below fail instead of hanging the test.
    for (int guard = 0; guard < 20 && !page->state().noMoreData; ++guard) {
        page->requestMore();
        ASSERT_TRUE(waitLoaded(page));
    }
    QSet<QString> ids;
    for (const ViewMessageComponent &view : page->state().tableData)
        ids.insert(view.viewID);
    EXPECT_EQ(ids.size(), page->state().tableData.size());
    EXPECT_EQ(qsizetype(ids.size()), votes->votesOf(QDate(2026, 3, 11)).size());
    qmxtest::tap(page->sortButton());
    ASSERT_TRUE(page->sortMenu());
    page->sortMenu()->dismissPopover();
    // The last two menu rows show one side each: row 3 keeps the rise views and row 4 the others.
    for (int row : {3, 4}) {
        SCOPED_TRACE(row);
        page->menuClicked(page->sortMenu(), row);
        ASSERT_TRUE(waitLoaded(page));
        // The loop below would pass without checking anything if the list were empty.
        ASSERT_FALSE(page->state().tableData.isEmpty());
        for (const ViewMessageComponent &view : page->state().tableData)
            EXPECT_EQ(view.viewType == "1", row == 3);
    }
}

TEST_F(ResultScreenTest, MarkupInNamesIsTextAndALongViewIsMeasured)
{
    voteToday();
    auto *page = openResult<DivarazuVoteResultPage>(QStringLiteral("DivarazuVoteResultPage"));
    ASSERT_TRUE(page);
    const QString longText(10000, QChar(u'涨'));
    // Mixes the forms a value can arrive in: rates as a number and as a string, a count without a
    // value, and a list whose first entry is empty.
    const QVariantMap reply{{"success", true},
                            {"isClosed", false},
                            {"topInfo", QVariantMap{{"upCount", "3"}, {"upRate", 60}, {"downCount", QVariant()}, {"downRate", "40"}}},
                            {"openDate", "2026-03-11"},
                            {"viewType", "-1"},
                            {"kList", QVariantList{QVariant(),
                                                   QVariantMap{{"userId", "1"}, {"viewType", "1"}, {"viewId", "7"}, {"name", "<b>粗</b>"},
                                                               {"viewMessage", longText}}}}};
    // Sets the state back to the first page, so the reply replaces the rows already loaded instead
    // of being added to them.
    page->state().requestFromTop();
    page->reqDataFinished(reply);
    // The empty entry is skipped, which puts the real view in row 0.
    ASSERT_EQ(page->state().tableData.size(), 1);
    ui::TableView *table = page->tableView();
    ui::TableViewCell *cell = table->dataSource()->cellForRowAtIndexPath(table, ui::IndexPath{0, 0});
    QLabel *name = taggedLabel(cell, 1);
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), "<b>粗</b>");
    // By default a QLabel guesses the format from its text and would show this name in bold with
    // the tags gone.
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    const double h = page->textHeight(0);
    EXPECT_GT(h, 1000);
    // A row is the text height plus 71, but at least 90. A text of 15 gives 86 and is raised to
    // 90, while one of 1000 gives 1071.
    EXPECT_EQ(int(table->delegate()->heightForRowAtIndexPath(table, ui::IndexPath{0, 0})), int(std::max(90.0, h + 71)));
    EXPECT_EQ(page->leftRateLabel()->text(), "60%");
    EXPECT_EQ(page->infoLabel()->text(), "2026-03-11的投票结果(你当日没有投票)");
}

} // namespace
