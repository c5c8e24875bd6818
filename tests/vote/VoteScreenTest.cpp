/*
 * Drives the vote screens by taps and swipes and reads the navigation stack, against the fixture's
 * in-process server and its fixed day, 11 March 2026. Most tests sign in a demo account and call
 * openVote, which passes through the entry screen; from there they reach the reason screen, the
 * menu, the date panel or the index chart. Transitions are finished by hand so that the stack is
 * settled before it is read.
 */
#include "VoteFixture.h"

#include "MarketRoutes.h"
#include "net/QMXBaseSocket.h"
#include "net/QMXStockManager.h"
#include "stock/StockQuoteContext.h"

#include "vote/DivarazuDict.h"
#include "vote/DivarazuHistoryPage.h"
#include "vote/DivarazuLoadingPage.h"
#include "vote/DivarazuPredictPage.h"
#include "vote/DivarazuVotePage.h"
#include "vote/QuickLookStockViewController.h"

#include "platform/PickerSheet.h"
#include "platform/TableView.h"
#include "stock/KLinePage.h"
#include "text/HPGrowingTextView.h"
#include "toolkit/QMXDropdownMenu.h"
#include "toolkit/QMXPopover.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {

using votetest::VoteFixture;

class VoteScreenTest : public VoteFixture {
protected:
    // Caller, entry and the vote screen, as a user who has not voted gets them.
    DivarazuVotePage *openVote()
    {
        // The entry moves on by itself, so the wait watches the top of the stack. The account must
        // be signed in and must not have voted on the fixture's day; otherwise the vote screen
        // does not come and the answer is null after ten seconds.
        auto *entry = openFromCaller<DivarazuLoadingPage>(QStringLiteral("DivarazuLoadingPage"));
        if (!entry || !qmxtest::waitFor([this] { return stack().last() == QLatin1String("DivarazuVotePage"); }, 10000))
            return nullptr;
        nav()->finishTransition();
        return qobject_cast<DivarazuVotePage *>(nav()->topViewController());
    }
    QString shot(const QString &name)
    {
        window()->show();
        QCoreApplication::processEvents();
        return qmxtest::screenshot(window(), name);
    }
};

TEST_F(VoteScreenTest, BackAndSwipeLeaveTheVoteAndTheEntryTogether)
{
    signIn(AccountStore::NewDemoAccount);
    // The second round starts from the caller the first one returned to, which openFromCaller
    // reuses. Nothing was voted in between, so the entry leads to the vote screen again.
    for (bool swipe : {false, true}) {
        SCOPED_TRACE(swipe ? "swipe" : "button");
        DivarazuVotePage *vote = openVote();
        ASSERT_TRUE(vote);
        EXPECT_EQ(vote->dragBackImageIndex(), 1);
        EXPECT_EQ(stack(), QStringList({"HomeViewController", "DivarazuLoadingPage", "DivarazuVotePage"}));
        if (swipe)
            EXPECT_TRUE(vote->gestureDragBack());
        else
            qmxtest::tap(qmxtest::findByObjectName(vote, QStringLiteral("gobackBtn")));
        nav()->finishTransition();
        EXPECT_EQ(stack(), QStringList({"HomeViewController"}));
    }
}

TEST_F(VoteScreenTest, RiseAndDropOpenTheReasonScreenWithTheirDirection)
{
    signIn(AccountStore::NewDemoAccount);
    DivarazuVotePage *vote = openVote();
    ASSERT_TRUE(vote);
    // Popping the reason screen brings the same vote screen back, so the second key can be tapped
    // without opening it anew. A rise travels as "1", a drop as "0".
    for (QPushButton *key : {vote->riseButton(), vote->dropButton()}) {
        qmxtest::tap(key);
        nav()->finishTransition();
        auto *reason = qobject_cast<DivarazuPredictPage *>(nav()->topViewController());
        ASSERT_TRUE(reason);
        EXPECT_EQ(reason->vote(), key == vote->riseButton() ? "1" : "0");
        nav()->popViewController(false);
        nav()->finishTransition();
    }
}

TEST_F(VoteScreenTest, TheMenuRowsAndTheDatePanel)
{
    signIn(AccountStore::NewDemoAccount);
    DivarazuVotePage *vote = openVote();
    ASSERT_TRUE(vote);
    shot(QStringLiteral("vote_screen"));
    qmxtest::tap(vote->menuButton());
    ASSERT_TRUE(vote->menu());
    ui::TableView *rows = vote->menu()->tableView();
    ASSERT_EQ(rows->dataSource()->numberOfRowsInSection(rows, 0), 4);
    const QString path = shot(QStringLiteral("vote_menu_open"));
    EXPECT_FALSE(path.isEmpty());
    vote->menu()->dismissPopover();

    struct Row {
        int row;
        QString opens;
        QString key;
        QString value;
    };
    // The popover is already dismissed, so menuClicked is called directly. Row 0 also leaves a
    // value in the shared cache; an empty key marks the rows where none is checked. Row 1 pushes
    // no page and is tested separately below.
    for (const Row &r : {Row{0, "DivarazuInviteFriendPage", divarazu::InviteFriendPage, "goNextPage"},
                         Row{2, "DivarazuOutlinePage", {}, {}}, Row{3, "DivarazuBillboardPage", {}, {}}}) {
        vote->menuClicked(vote->menu(), r.row);
        nav()->finishTransition();
        EXPECT_EQ(stack().last(), r.opens);
        if (!r.key.isEmpty()) {
            EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(DivarazuDict, r.key).toString(), r.value);
        }
        nav()->popViewController(false);
        nav()->finishTransition();
    }
    // Row 1: the date panel over the vote screen; no swipe-back while it shows.
    vote->menuClicked(vote->menu(), 1);
    // The panel lies over the vote screen and is not a page on the stack, so a swipe while it
    // shows would leave the vote screen underneath instead of closing the panel.
    DivarazuHistoryPage *panel = vote->historyPage();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->bIsExist());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->geometry(), vote->rect());
    EXPECT_FALSE(vote->canDragBack());
    EXPECT_EQ(panel->checkDate(), "2026-03-11");
    shot(QStringLiteral("vote_date_panel"));
    // The panel's back slides it away and allows the swipe again.
    qmxtest::tap(panel->backButton());
    ASSERT_TRUE(qmxtest::waitFor([panel] { return !panel->bIsExist(); }));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(vote->canDragBack());
    // Check: the picked day and the vote screen's mark go to the history page; the panel stays.
    vote->showHistoryPage();
    EXPECT_EQ(vote->historyPage(), panel);
    panel->selectDate(QDate(2026, 3, 6));
    qmxtest::tap(panel->checkButton());
    nav()->finishTransition();
    EXPECT_EQ(stack().last(), "DivarazuHistoryResultPage");
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(DivarazuDict, divarazu::HistoryResultPageViewOfDate).toString(), "2026-03-06");
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(DivarazuDict, divarazu::HistoryResultPageBackVotePage).toString(), "backVotePage");
    nav()->popViewController(false);
    nav()->finishTransition();
    EXPECT_TRUE(panel->bIsExist());
    // Back on the vote screen with the panel shown, the swipe stays off.
    EXPECT_FALSE(vote->canDragBack());
}

TEST_F(VoteScreenTest, TheDatePanelsDateIsTheCalendarDayOnTheWheels)
{
    DivarazuHistoryPage panel;
    struct Case {
        QDate wanted;
        QString shown;
    };
    // Days outside the range move to its nearest end: 12 March 2026 is one past the fixture's
    // today and becomes the 11th, and a day in 2013 becomes 1 January 2014. The leap day is kept.
    for (const Case &c : {Case{QDate(2026, 3, 6), "2026-03-06"}, Case{QDate(2026, 3, 12), "2026-03-11"},
                          Case{QDate(2013, 5, 1), "2014-01-01"}, Case{QDate(2024, 2, 29), "2024-02-29"}}) {
        panel.selectDate(c.wanted);
        EXPECT_EQ(panel.checkDate(), c.shown);
        EXPECT_EQ(panel.dateField()->text(), c.shown);
    }
    // Turning the month wheel from 31 January to February keeps a real day.
    panel.selectDate(QDate(2025, 1, 31));
    // Wheel rows count from 0, so 1 is February. The signal is emitted by hand in place of a
    // user's turn, and the 31st falls back to the 28th.
    panel.monthWheel()->setCurrentIndex(1);
    emit panel.monthWheel()->rowSelected(1);
    EXPECT_EQ(panel.checkDate(), "2025-02-28");
    EXPECT_EQ(panel.dayWheel()->count(), 28);
    // A pick is the day as shown, whatever the hour: early in the morning in China is still that day.
    panel.yearWheel()->setCurrentIndex(2026 - 2014);
    emit panel.yearWheel()->rowSelected(2026 - 2014);
    panel.monthWheel()->setCurrentIndex(2);
    emit panel.monthWheel()->rowSelected(2);
    panel.dayWheel()->setCurrentIndex(9);
    emit panel.dayWheel()->rowSelected(9);
    EXPECT_EQ(panel.checkDate(), "2026-03-10");
    // Present and remove.
    QWidget host;
    host.resize(320, 568);
    panel.presentWithSuperview(&host);
    EXPECT_TRUE(panel.bIsExist());
    EXPECT_EQ(panel.parentWidget(), &host);
    panel.removeFromSuperviewWithNoAnimation();
    EXPECT_FALSE(panel.bIsExist());
    // The host is never shown, so isVisible would be false in any case; isVisibleTo tells whether
    // the panel itself was hidden.
    EXPECT_FALSE(panel.isVisibleTo(&host));
    // The host is declared after the panel, so it is destroyed first, and a QWidget deletes its
    // children. The panel lives on the stack and must be taken out, or it would be destroyed
    // twice.
    panel.setParent(nullptr);
}

TEST_F(VoteScreenTest, TheReasonScreenWithTextAndTheMarkOn)
{
    signIn(AccountStore::NewDemoAccount);
    DivarazuVotePage *vote = openVote();
    ASSERT_TRUE(vote);
    qmxtest::tap(vote->riseButton());
    nav()->finishTransition();
    auto *reason = qobject_cast<DivarazuPredictPage *>(nav()->topViewController());
    ASSERT_TRUE(reason);
    reason->textView()->becomeFirstResponder();
    reason->textView()->setText(QStringLiteral("成交量温和放大，银行股护盘明显，明天看高一线[微笑]"));
    reason->textView()->resignFirstResponder();
    // Nothing here has touched the mark, so this shows that it starts switched on.
    EXPECT_TRUE(reason->isShare());
    shot(QStringLiteral("vote_reason_with_mark"));
}

TEST_F(VoteScreenTest, TheQuickLookShowsTheIndexDayBars)
{
    installSimulatedMarket(standin(), market);
    QMXStockManager::netWorkRelease();
    QMXBaseSocket socket;
    socket.setAutomaticTimer(false);
    socket.initSocketWithHost("127.0.0.1", standin().quotePort());
    ASSERT_TRUE(qmxtest::waitFor([&] { return socket.isConnected(); }));
    stockquote::setSocketSource([&socket] { return &socket; });
    // A failed ASSERT returns early, so the cleanup sits in a destructor. Being declared after the
    // socket, this object is destroyed before it, and the source never refers to a socket that is
    // gone.
    struct Restore {
        ~Restore()
        {
            stockquote::setSocketSource({});
            QMXStockManager::netWorkRelease();
        }
    } restore;
    signIn(AccountStore::NewDemoAccount);
    DivarazuVotePage *vote = openVote();
    ASSERT_TRUE(vote);
    qmxtest::tap(qmxtest::findByObjectName(vote, QStringLiteral("quickLookBtn")));
    nav()->finishTransition();
    auto *look = qobject_cast<QuickLookStockViewController *>(nav()->topViewController());
    ASSERT_TRUE(look);
    ASSERT_TRUE(look->kLinePage());
    // The chart takes all the height below the top 64; a screen 568 high would leave it 504.
    EXPECT_EQ(look->kLinePage()->geometry(), QRect(0, 64, 320, look->phoneRectScreen().height() - 64));
    EXPECT_EQ(look->kLinePage()->variant(), KLinePage::Variant::Message);
    EXPECT_EQ(look->kLinePage()->fullcode(), "sh000001");
    // The end of the progress display does not by itself tell success from failure, so the visible
    // chart and the absence of the failure toast are checked after it.
    ASSERT_TRUE(qmxtest::waitFor([look] { return !look->isProgressLoging(); }, 15000));
    EXPECT_TRUE(look->kLinePage()->kLineView()->isVisible());
    EXPECT_NE(toastText(), QStringLiteral("获取数据失败，网络不给力!"));
    qmxtest::wait(300);
    shot(QStringLiteral("vote_quick_look"));
    qmxtest::tap(qmxtest::findByObjectName(look, QStringLiteral("gobackBtn")));
    nav()->finishTransition();
    EXPECT_EQ(stack().last(), "DivarazuVotePage");
}

TEST_F(VoteScreenTest, TheFirstDemoAccountVotesAndComesBackToTheResult)
{
    signIn();
    DivarazuVotePage *vote = openVote();
    ASSERT_TRUE(vote);
    qmxtest::tap(vote->dropButton());
    nav()->finishTransition();
    auto *reason = qobject_cast<DivarazuPredictPage *>(nav()->topViewController());
    ASSERT_TRUE(reason);
    reason->textView()->becomeFirstResponder();
    reason->textView()->setText(QStringLiteral("北向资金流出，谨慎"));
    qmxtest::tap(reason->sendButton());
    ASSERT_TRUE(qmxtest::waitFor([this] { return stack().last() == QLatin1String("DivarazuVoteResultPage"); }, 10000));
    nav()->finishTransition();
    // The reason screen stays on the stack below the result, which keeps the reason pointer usable
    // for the second attempt after the pop.
    EXPECT_EQ(stack(), QStringList({"HomeViewController", "DivarazuLoadingPage", "DivarazuVotePage", "DivarazuPredictPage",
                                    "DivarazuVoteResultPage"}));
    // Read from the server's side for the fixture's day, so it shows that the vote arrived and not
    // just that the screen changed.
    EXPECT_EQ(votes->voteOf(MarketVoteStandin::FirstDemoUser, QDate(2026, 3, 11)), "0");

    // A second vote of the day is refused by the store and handled on the reason screen.
    nav()->popViewController(false);
    nav()->finishTransition();
    qmxtest::tap(reason->sendButton());
    // A refusal opens no page that could be waited for; the idle send button and the finished
    // progress mark the end of the request instead.
    ASSERT_TRUE(qmxtest::waitFor([reason] { return reason->isSendIdle() && !reason->isProgressLoging(); }, 10000));
    EXPECT_EQ(toastText(), "今天你已经投过票了");
    EXPECT_EQ(stack().last(), "DivarazuPredictPage");
    EXPECT_EQ(votes->voteOf(MarketVoteStandin::FirstDemoUser, QDate(2026, 3, 11)), "0");

    // The next visit routes to today's result.
    nav()->popToRootViewController(false);
    nav()->finishTransition();
    // The returned screen is ignored because the entry moves on by itself. With today's vote known
    // it goes straight to the result, so no vote or reason screen lies between them.
    openFromCaller<DivarazuLoadingPage>(QStringLiteral("DivarazuLoadingPage"));
    ASSERT_TRUE(qmxtest::waitFor([this] { return stack().last() == QLatin1String("DivarazuVoteResultPage"); }, 10000));
    nav()->finishTransition();
    EXPECT_EQ(stack(), QStringList({"HomeViewController", "DivarazuLoadingPage", "DivarazuVoteResultPage"}));
}

} // namespace
