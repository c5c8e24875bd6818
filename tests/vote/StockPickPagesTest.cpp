/*
 * Drives the stock-pick pages from the invitation through the knockout and the comment to the
 * vote's result page, against an in-process server. A test picks a seeded vote, leaves it in the
 * shared cache, opens a page that takes it from there, then calls the page's slots and compares
 * labels, toasts, the screen stack and the requests the server logged. Canned replies replace the
 * server's own answers per operation and stay until cleared, so most tests clear theirs before
 * moving on. The request queue, screen registry and cache are process-wide, which is why set-up
 * and tear-down add and remove names and why shortened time-outs are put back after use.
 */
#include "StockPickFixture.h"

#include "MarketRoutes.h"

#include "core/QMXScrollView.h"
#include "net/HttpQueue.h"
#include "platform/TableView.h"
#include "net/BaseUrls.h"
#include "text/HPGrowingTextView.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXImageAndDownFile.h"
#include "toolkit/QMXImageDownloader.h"
#include "toolkit/ProgressView.h"
#include "toolkit/QMXDropdownMenu.h"
#include "vote/EveryPeopleHeadView.h"
#include "vote/PickConfirmViewController.h"
#include "vote/PickDetailToPartViewController.h"
#include "vote/PickDetailViewController.h"
#include "vote/PickStockViewController.h"
#include "vote/StockDetailListCell.h"
#include "vote/StockPickPalette.h"
#include "vote/StockPickTexts.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using votetest::StockPickFixture;

// The seeded user these tests sign in as. The vote filters below compare creators and voters with
// this id, so it has to be the account that signIn() uses.
const QString Me = StockPickStandin::FirstDemoUser;
// The screens these pages open that are built elsewhere.
const QStringList Elsewhere = {QStringLiteral("VoteCommentViewController"), QStringLiteral("RoraduroVotersViewController"),
                               QStringLiteral("CheckInviteeViewController"), QStringLiteral("StockViewController"),
                               QStringLiteral("BelowScreen")};

class StockPickPagesTest : public StockPickFixture {
protected:
    // The base has to run first: it starts the server, fills the market and registers its own
    // screens, and the registrations below must come after those to take effect for the same
    // names.
    void SetUp() override
    {
        StockPickFixture::SetUp();
        // A failed ASSERT in the base returns from the base's function only, so the failure is
        // checked again here before its server and market are used.
        ASSERT_FALSE(HasFatalFailure());
        // Live quotes for the picking screen.
        installSimulatedMarket(standin(), market);
        // Read before any test shortens the time-out, so that usualTimeout() has the real value to
        // go back to.
        m_normalTimeout = HttpQueue::shared().timeout();
        // The real pages, in place of the list's stand-ins.
        ui::ScreenRegistry &registry = ui::ScreenRegistry::instance();
        registerVoteScreens(registry);
        for (const QString &name : Elsewhere)
            registry.add(name, [name] {
                // All these names share one class, so the object name is what tells the screens
                // apart.
                auto *screen = new VoteStandInScreen;
                screen->setObjectName(name);
                return static_cast<ui::ViewController *>(screen);
            });
    }

    void TearDown() override
    {
        // The base removes the two detail pages and the list's own screens. The picking and the
        // confirm page are registered by this class alone, so their names go here together with
        // those of Elsewhere.
        for (const QString &name : Elsewhere + QStringList{QStringLiteral("PickStockViewController"),
                                                           QStringLiteral("PickConfirmViewController")})
            ui::ScreenRegistry::instance().remove(name);
        StockPickFixture::TearDown();
    }

    // Requests time out soon (for a canned reply that comes too late), or as usual again.
    void shortTimeout() { HttpQueue::shared().setTimeout(1500); }
    // Goes back to the value saved in SetUp. Tests call it right after the wait for a late reply,
    // so that the next request has its full time again.
    void usualTimeout() { HttpQueue::shared().setTimeout(m_normalTimeout); }
    // Milliseconds a canned reply is held back. At 6000 against the short time-out of 1500 the
    // request has given up long before the reply arrives; under the usual time-out the two could
    // come close.
    static constexpr int kLate = 6000;
    int m_normalTimeout = 0;

    // A server error page instead of JSON: the request fails.
    void failing(const QString &operation, int delayMs = 0)
    {
        standin().setReply(operation, StandinReply{502, "text/html", "<html>502 Bad Gateway</html>", delayMs});
    }

    // Takes down toasts until none is current. Tests call it before a step whose toast they
    // compare, since a toast left by the step before could otherwise pass for the new one. The
    // loop ends only because dismissing without animation removes the toast at once.
    void clearToast()
    {
        while (ui::Toast *toast = ui::Toast::current(nav()))
            toast->dismiss(false);
    }

    // Signs the first demo account in, with its name as the session has it.
    void signInWithName()
    {
        // Signing in comes first because the name is written into the session's user object, which
        // is looked up afterwards. The vote page compares this name with the friends' names to
        // leave the user out.
        signIn();
        if (const auto user = Session::current().user())
            user->name = picks->nameOf(Me);
    }

    // The first seeded vote that `pred` accepts, as the list hands it on.
    RoraduroItem voteWhere(const std::function<bool(const StockPickStandin::Vote &)> &pred)
    {
        // Goes through the votes in the server's order and stops at the first match, so the same
        // seed gives the same vote on every run. No match gives an empty pointer, which the
        // callers assert against.
        for (const StockPickStandin::Vote &v : picks->votes()) {
            if (!pred(v))
                continue;
            auto item = std::make_shared<RoraduroComponent>();
            item->pickId = QString::number(v.pickId);
            item->createUid = v.createUid;
            item->name = picks->nameOf(v.createUid);
            item->pickTitle = v.title;
            item->pickTime = v.pickTime;
            // Worked out for the signed-in user at this moment. The item is a copy of the vote's
            // state and does not follow when the user votes later.
            item->ispart = QString::number(picks->ispart(v, Me));
            return item;
        }
        return {};
    }
    // A vote whose ispart for the user is 0, with four stocks or more. The size matters to the
    // knockout: four stocks need three eliminations, so there are steps between 0 % and 100 % to
    // look at.
    RoraduroItem invitedVote()
    {
        return voteWhere([this](const StockPickStandin::Vote &v) { return picks->ispart(v, Me) == 0 && v.codes.size() >= 4; });
    }
    // A vote the user created, for the parts of the vote page that the creator alone gets.
    RoraduroItem ownVote()
    {
        return voteWhere([](const StockPickStandin::Vote &v) { return v.createUid == Me; });
    }
    // A vote somebody else created and the user has already voted in. Leaving out own votes keeps
    // the result apart from ownVote(), as the share menu differs between the two.
    RoraduroItem votedVote()
    {
        return voteWhere([](const StockPickStandin::Vote &v) { return v.createUid != Me && v.picks.contains(Me); });
    }
    // Returns the vote by value, so a result taken before voting keeps the old picks and can be
    // compared with the server's state afterwards. An unknown id gives a default vote without
    // stocks or picks.
    StockPickStandin::Vote standinVote(const QString &pickId)
    {
        for (const StockPickStandin::Vote &v : picks->votes())
            if (QString::number(v.pickId) == pickId)
                return v;
        return {};
    }

    // Puts the vote into the cache before opening, because the page takes it from there while it
    // is being opened. Callers name both the class and the registered name, and the two must
    // belong together.
    template <typename Screen>
    Screen *open(const QString &name, const RoraduroItem &vote)
    {
        roraduro::putItem(roraduro::ComponentItem, vote);
        return openFromCaller<Screen>(name);
    }

    // Ends a running transition first, so that the screen asked about is the one the navigation
    // settles on. A top screen of another class gives null, which lets tests use this both as a
    // check and as a wait condition.
    template <typename Screen>
    Screen *top()
    {
        nav()->finishTransition();
        return qobject_cast<Screen *>(nav()->topViewController());
    }

    // Waits until the requests are done and the progress display is gone; either alone could be
    // true while the other is still pending. Null means another screen is on top or ten seconds
    // passed. A returned screen need not show a pair: with an empty stock list it is returned as
    // well, so tests check pairShown() themselves.
    PickStockViewController *waitForPair()
    {
        auto *pick = top<PickStockViewController>();
        if (!pick || !qmxtest::waitFor([pick] { return pick->bReqFinished() && !pick->isProgressLoging(); }, 10000))
            return nullptr;
        return pick;
    }

    // A "viewDetailStock" reply of these stocks and a quote reply with these rates.
    void cannedStocks(const QList<QPair<QString, double>> &codesAndRates, const QString &pickId = QStringLiteral("1"))
    {
        QVariantList list;
        QVariantMap quotes;
        int n = 0;
        for (const auto &[code, rate] : codesAndRates) {
            // n is raised in this statement, so the price two lines on already sees the new value:
            // the first stock costs 11.00, the second 12.00. The names run on from 甲 through the
            // following code points and serve only to differ from one another.
            list << QVariantMap{{"fullcode", code}, {"stockname", QStringLiteral("股票%1").arg(QChar(u'甲' + n++))},
                                {"stockCount", 0}, {"names", ""}, {"namesCount", 0}, {"pickId", pickId}};
            // Quotes are keyed by the code with "s_" in front, the same form in which the page
            // asks for them. Under the bare code the page would find no quote.
            quotes[QStringLiteral("s_") + code] = QVariantMap{{"fdm", code}, {"zjcj", 10.0 + n}, {"rate", rate}};
        }
        quotes[QStringLiteral("isRun")] = true;
        standin().setReply(QStringLiteral("viewDetailStock"), QVariantMap{{"success", true}, {"vList", list}});
        standin().setReply(QStringLiteral("fullcodes"), quotes);
    }
};

// The whole way of an invited user, with the server's own answers throughout: invitation,
// knockout, comment, result. It ends with a second attempt at the same vote.
TEST_F(StockPickPagesTest, JoinPickThroughLiveQuotesConfirmAndSeeTheCounts)
{
    signInWithName();
    const RoraduroItem vote = invitedVote();
    ASSERT_TRUE(vote);
    // Taken before anything is sent, so the counts further down can be compared with what the vote
    // looked like then.
    const StockPickStandin::Vote before = standinVote(vote->pickId);

    auto *invitee = open<PickDetailToPartViewController>(QStringLiteral("PickDetailToPartViewController"), vote);
    ASSERT_TRUE(invitee);
    ASSERT_TRUE(qmxtest::waitFor([invitee] { return invitee->voteLoaded(); }, 10000));
    // The page removed the handed-over vote from the cache when it took it. Left there, the next
    // page could pick up a vote that was not meant for it.
    EXPECT_FALSE(roraduro::cache().getCacheValueForKey(RoraduroDict).isValid());
    EXPECT_EQ(invitee->topTitle()->text(), QStringLiteral("%1发起的投票").arg(vote->name));
    EXPECT_EQ(invitee->pickTitle()->text(), vote->pickTitle);
    EXPECT_EQ(invitee->allPickCount()->text(), QStringLiteral("参与投票共%1人").arg(before.picks.size()));
    EXPECT_EQ(invitee->stockNames()->text().split(QStringLiteral("、")).size(), before.codes.size());
    // The first answer carries one page of voters at most, so a vote with more of them shows
    // kVoterPage faces while the count above still names them all.
    EXPECT_EQ(invitee->friendHeadImgList().size(), std::min<qsizetype>(before.picks.size(), StockPickStandin::kVoterPage));
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: the grid begins on the
    // row right after the detail view, without a gap or an overlap.
    EXPECT_EQ(invitee->detailView()->geometry().bottom() + 1, invitee->votersView()->geometry().top());

    qmxtest::tap(invitee->joinButton());
    PickStockViewController *pick = waitForPair();
    ASSERT_TRUE(pick);
    ASSERT_TRUE(pick->pairShown());
    EXPECT_EQ(pick->topTitle()->text(), QStringLiteral("%1发起的投票").arg(vote->name));
    const RoraduroList stocks = pick->voteStockList();
    ASSERT_EQ(stocks.size(), before.codes.size());
    // Live quotes reached every stock.
    for (const RoraduroItem &stock : stocks) {
        EXPECT_GT(stock->stockValue.toDouble(), 0) << stock->fullCode.toStdString();
        EXPECT_FALSE(stock->stockRate.isEmpty());
    }
    EXPECT_EQ(pick->leftSide().name->text(), stocks.at(0)->stockName);
    EXPECT_EQ(pick->rightSide().code->text(), stocks.at(1)->fullCode);
    EXPECT_EQ(pick->leftSide().value->text(), QString::asprintf("%.2f", stocks.at(0)->stockValue.toDouble()));
    EXPECT_EQ(pick->progressRateLabel()->text(), "0%");

    // Keeping the left one each time: n − 1 eliminations to 100 %.
    const int n = int(stocks.size());
    QStringList labels, expected;
    // The division is rounded down in the text: with four stocks the labels are 33%, 66% and 100%.
    for (int i = 1; i < n; ++i)
        expected << PickStockKnockout::progressText(float(i) / float(n - 1));
    // The second condition stops the loop if the confirm page opens too early, and the comparison
    // of the labels then shows how many steps were made. After the last press the label can still
    // be read, as the picking page stays on the stack below the confirm page.
    for (int i = 1; i < n && top<PickStockViewController>() == pick; ++i) {
        pick->keepLeftPressed();
        labels << pick->progressRateLabel()->text();
    }
    EXPECT_EQ(labels, expected);
    EXPECT_EQ(labels.last(), "100%");

    auto *confirm = top<PickConfirmViewController>();
    ASSERT_TRUE(confirm);
    const RoraduroItem kept = confirm->confirmItem();
    ASSERT_TRUE(kept);
    // Compares the shared pointers, so this is the very item put into the cache at the start,
    // handed through three pages and not rebuilt on the way.
    EXPECT_EQ(confirm->componentItem(), vote);
    EXPECT_EQ(confirm->lbPickStockName()->text(), kept->stockName + kept->fullCode);
    ASSERT_TRUE(qmxtest::waitFor([confirm] { return confirm->bReqFinished(); }, 10000));
    // How many people had kept this stock before. The vote about to be sent has to raise exactly
    // this figure by one.
    const int keptBefore = before.picks.isEmpty() ? 0 : int(std::count_if(before.picks.begin(), before.picks.end(),
        [&](const StockPickStandin::Pick &p) { return p.fullcode == kept->fullCode; }));

    confirm->inputTextView()->setText(QStringLiteral("  看好它的分红  \n"));
    confirm->sendPressed();
    // Sending writes the trimmed text back into the input, so what the user sees is what the
    // request carries.
    EXPECT_EQ(confirm->inputTextView()->text(), QStringLiteral("看好它的分红"));
    auto *page = qmxtest::waitFor([this] { return top<PickDetailViewController>() != nullptr; }, 10000)
                     ? top<PickDetailViewController>() : nullptr;
    ASSERT_TRUE(page);
    EXPECT_EQ(standin().lastRequest(QStringLiteral("send")).field(QStringLiteral("viewMsg")), QStringLiteral("看好它的分红"));
    // The pages passed on the way stay on the stack. The vote page therefore has to find its own
    // way back and must not simply pop one screen, which would land on a confirm page for a vote
    // already cast.
    EXPECT_EQ(stack(), QStringList({"HomeViewController", "PickDetailToPartViewController", "PickStockViewController",
                                    "PickConfirmViewController", "PickDetailViewController"}));
    // The vote has changed the list's data, so the page knows that the list must load again. It
    // was not opened from a notice, hence no plain step back.
    EXPECT_TRUE(page->bIsReloadMain());
    EXPECT_FALSE(page->isGoBack());
    ASSERT_TRUE(qmxtest::waitFor([page] { return page->stocksLoaded(); }, 10000));
    const auto row = std::find_if(page->tableData().begin(), page->tableData().end(),
                                  [&](const RoraduroItem &s) { return s->fullCode == kept->fullCode; });
    ASSERT_NE(row, page->tableData().end());
    // The row shows the count from the server's new answer; a count kept from before the vote
    // would be one short.
    EXPECT_EQ((*row)->pcount.toInt(), keptBefore + 1);
    EXPECT_TRUE(standinVote(vote->pickId).picks.contains(Me));

    // A second vote is refused: its message shows and the comment stays.
    roraduro::putItem(roraduro::ConfirmItem, kept);
    // The confirm page needs two items, the stock and its vote. Both were taken out of the cache
    // by the first run and have to be put in again.
    roraduro::putItem(roraduro::ComponentItem, vote);
    auto *again = openFromCaller<PickConfirmViewController>(QStringLiteral("PickConfirmViewController"));
    ASSERT_TRUE(again);
    again->inputTextView()->setText(QStringLiteral("再投一次"));
    const int sends = standin().requestCount(QStringLiteral("send"));
    again->sendPressed();
    ASSERT_TRUE(qmxtest::waitFor([again] { return again->bSendFinished(); }, 10000));
    // The count went up by one, so the request did go out and the refusal is the server's. The
    // page does not know by itself that the user has voted.
    EXPECT_EQ(standin().requestCount(QStringLiteral("send")), sends + 1);
    EXPECT_EQ(top<PickConfirmViewController>(), again);
    EXPECT_FALSE(toastText().isEmpty());
    EXPECT_NE(toastText(), PickConfirmViewController::SentToast);
    EXPECT_EQ(again->inputTextView()->text(), QStringLiteral("再投一次"));
}

// Twelve canned voters fill the grid, which fixes its geometry independently of the seed. Then
// further pages are asked for by dragging.
TEST_F(StockPickPagesTest, TheInviteeGridLaysOutTwelveVotersAndPagesOn)
{
    signInWithName();
    const RoraduroItem vote = invitedVote();
    ASSERT_TRUE(vote);
    QVariantList voters;
    const QStringList people = {"张伟", "量化阿杰", "价值挖掘者", "刘洋", "陈静", "杨帆", "赵磊", "黄敏", "周杰", "吴霞", "徐涛", "孙丽"};
    for (int i = 0; i < people.size(); ++i)
        voters << QVariantMap{{"userId", 20000 + i}, {"name", people.at(i)}, {"headurl", ""}, {"isVip", i % 4 == 0 ? 1 : 0}};
    standin().setReply(QStringLiteral("didVote"),
                       QVariantMap{{"success", true}, {"pcount", 12}, {"stockNames", "浦发银行、平安银行、中国平安、招商银行"}, {"fList", voters}});
    auto *invitee = open<PickDetailToPartViewController>(QStringLiteral("PickDetailToPartViewController"), vote);
    ASSERT_TRUE(invitee);
    ASSERT_TRUE(qmxtest::waitFor([invitee] { return invitee->voteLoaded(); }, 10000));
    EXPECT_EQ(invitee->allPickCount()->text(), "参与投票共12人");
    ASSERT_EQ(invitee->friendHeadImgList().size(), 12);
    for (int i = 0; i < 12; ++i) {
        EveryPeopleHeadView *cell = invitee->friendHeadImgList().at(i);
        EXPECT_EQ(QRectF(cell->geometry()), stockpick::voterCellFrame(i)) << i;
        EXPECT_EQ(cell->friendName()->text(), people.at(i));
        // The name starts 3 points in and is 54 wide, which leaves 3 points on the right of a 60
        // point cell. Two neighbours thus keep 3 + 3 = 6 points between their names.
        EXPECT_EQ(cell->friendName()->geometry(), QRect(3, 35, 54, 25));
        // Neighbours keep a gap of 6 points at least between their names.
        const QLabel *name = cell->friendName();
        EXPECT_LE(QFontMetrics(name->font()).horizontalAdvance(name->text()), 60 - 6) << people.at(i).toStdString();
    }
    QMXScrollView *grid = invitee->votersView();
    EXPECT_EQ(grid->contentSize().height(), stockpick::voterGridContentHeight(12, grid->height()));
    QCoreApplication::processEvents();
    qmxtest::screenshot(window(), QStringLiteral("stockpick_invitee_12"));
    standin().clearReply(QStringLiteral("didVote"));

    // Further pages: one with voters continues the grid, an empty one ends it, a failed one is
    // asked again.
    struct Step {
        QVariant reply; // invalid: the request fails
        int cells;
        int pageCount;
        bool allOver;
        QString toast;
    };
    // Ids outside the range of the first twelve, so these two count as new voters.
    const QVariantList two = {QVariantMap{{"userId", 30001}, {"name", "郑一"}}, QVariantMap{{"userId", 30002}, {"name", "郑二"}}};
    // The steps build on one another and cannot be reordered: the first takes the grid from 12 to
    // 14 cells and the page count to 2, and the rest must leave both as they are. Only the
    // successful empty page marks the end; a refusal or a time-out does not, or the user could not
    // try again.
    const QList<Step> steps = {
        {QVariantMap{{"success", true}, {"fList", two}}, 14, 2, false, ""},
        {QVariant(), 14, 2, false, PickDetailToPartViewController::MoreFailedToast},
        {QVariantMap{{"success", false}}, 14, 2, false, ""},
        {QVariantMap{{"success", true}, {"fList", QVariantList{}}}, 14, 2, true, PickDetailToPartViewController::AllVotersToast},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.pageCount);
        if (s.reply.isValid())
            standin().setReply(QStringLiteral("getAllVoteStockPic"), s.reply);
        else
            standin().setReply(QStringLiteral("getAllVoteStockPic"), QVariantMap{{"success", true}}, 200, kLate);
        if (!s.reply.isValid())
            shortTimeout();
        clearToast();
        // Scrolls to the very end, where a drag asks for more. The content may be no taller than
        // the grid, and the maximum with 0 keeps the offset from going negative.
        grid->setContentOffset(QPointF(0, std::max<qreal>(0, grid->contentSize().height() - grid->height())));
        // Called directly in place of a real drag; false says that the scrolling does not run on
        // after the finger lifts.
        invitee->scrollViewDidEndDragging(grid, false);
        ASSERT_TRUE(qmxtest::waitFor([invitee] { return invitee->bReqFinished(); }, 15000));
        usualTimeout();
        EXPECT_EQ(invitee->friendHeadImgList().size(), s.cells);
        EXPECT_EQ(invitee->pageCount(), s.pageCount);
        EXPECT_EQ(invitee->bAllOver(), s.allOver);
        EXPECT_EQ(toastText(), s.toast);
    }
    // Index 13 is the last of the fourteen, so the second page continues the numbering of the
    // first and does not begin a new row of its own.
    EXPECT_EQ(QRectF(invitee->friendHeadImgList().at(13)->geometry()), stockpick::voterCellFrame(13));
    // At the end a drag only says so.
    const int asked = standin().requestCount(QStringLiteral("getAllVoteStockPic"));
    invitee->scrollViewDidEndDragging(grid, false);
    // Once the end is known the page answers from its own state and no request goes out.
    EXPECT_EQ(standin().requestCount(QStringLiteral("getAllVoteStockPic")), asked);
    EXPECT_EQ(toastText(), PickDetailToPartViewController::AllVotersToast);
    standin().clearReply(QStringLiteral("getAllVoteStockPic"));
}

// Checks that avatars are fetched as their cells come into view and that cells are kept between
// lists. The page opens with an empty voter list, so every cell in the grid comes from the
// showVoters() calls below.
TEST_F(StockPickPagesTest, TheInviteeGridAsksOnlyForTheAvatarsInViewAndReusesItsCells)
{
    signInWithName();
    standin().setReply(QStringLiteral("didVote"), QVariantMap{{"success", true}, {"pcount", 0}, {"fList", QVariantList{}}});
    auto *invitee = open<PickDetailToPartViewController>(QStringLiteral("PickDetailToPartViewController"), invitedVote());
    ASSERT_TRUE(invitee);
    ASSERT_TRUE(qmxtest::waitFor([invitee] { return invitee->voteLoaded(); }, 10000));
    const QString faces = BaseUrls::current().url(BaseUrls::ApiBaseUrl) + QStringLiteral("images/user/20260101_%1.png");
    // Builds count voters with consecutive ids. The first and then every vipEvery-th one has the
    // badge: with 3 these are the indexes 0, 3, 6 and so on. The picture address contains the id,
    // so a cell that shows somebody else's face is noticed.
    auto voters = [&faces](int count, int firstId, int vipEvery) {
        RoraduroList list;
        for (int i = 0; i < count; ++i) {
            auto voter = std::make_shared<RoraduroComponent>();
            voter->userId = QString::number(firstId + i);
            voter->name = QStringLiteral("投票者%1").arg(i);
            voter->headUrl = faces.arg(firstId + i);
            voter->userLevel = i % vipEvery == 0 ? 1 : 0;
            list << voter;
        }
        return list;
    };
    QMXScrollView *grid = invitee->votersView();
    // A cell counts as in view when some part of it lies inside the window. The comparisons are
    // strict: a cell whose lower edge just touches the top of the window is out.
    auto inView = [grid](const EveryPeopleHeadView *cell) {
        const qreal top = grid->contentOffset().y();
        return cell->y() + cell->height() > top && cell->y() < top + grid->height();
    };
    // Twelve rows of five: the first rows are in view, the last ones far below.
    const RoraduroList first = voters(60, 40000, 3);
    // The downloader is shared by the process and may be busy with other pictures, so the test
    // takes the difference. It is read right after showVoters(), before the test lets the event
    // loop run.
    int before = QMXImageDownloader::runningCount();
    invitee->showVoters(first);
    const int asked = QMXImageDownloader::runningCount() - before;
    ASSERT_EQ(invitee->friendHeadImgList().size(), 60);
    EXPECT_GT(asked, 0);
    EXPECT_LT(asked, 60);
    // Nothing is demanded of the cells out of view here, as a page may look a little ahead. The
    // last cell is far enough away to be tested for the opposite below.
    for (int i = 0; i < 60; ++i) {
        EveryPeopleHeadView *cell = invitee->friendHeadImgList().at(i);
        if (inView(cell)) {
            EXPECT_TRUE(cell->avatarAsked()) << i;
            EXPECT_EQ(cell->headImage()->imageView()->urlPath(), first.at(i)->headUrl);
        }
    }
    EveryPeopleHeadView *last = invitee->friendHeadImgList().last();
    EXPECT_FALSE(last->avatarAsked());
    EXPECT_TRUE(last->headImage()->imageView()->urlPath().isEmpty());
    // Not yet looked up, a cell still opens its user.
    EXPECT_EQ(last->headImage()->imageView()->userId(), "40059");
    EXPECT_EQ(last->headImage()->imageView()->imageName(), QMXImageAndDownFile::HeadPlaceholderImage);
    QCoreApplication::processEvents();
    qmxtest::screenshot(window(), QStringLiteral("stockpick_invitee_60"));

    // The same voters again: the same cells, and no picture asked for twice.
    const QList<EveryPeopleHeadView *> cells = invitee->friendHeadImgList();
    before = QMXImageDownloader::runningCount();
    invitee->showVoters(first);
    // Showing an unchanged list costs no download. Without this, each return to the page would
    // fetch the faces again.
    EXPECT_EQ(QMXImageDownloader::runningCount() - before, 0);
    EXPECT_EQ(invitee->friendHeadImgList(), cells);

    // Scrolled to the end, the last rows ask for theirs.
    grid->setContentOffset(QPointF(0, grid->contentSize().height() - grid->height()));
    // There is no wait before this check, so the change of the offset itself has to start the
    // lookup, also when the code scrolls and not a finger.
    EXPECT_TRUE(last->avatarAsked());
    EXPECT_EQ(last->headImage()->imageView()->urlPath(), faces.arg(40059));
    for (EveryPeopleHeadView *cell : invitee->friendHeadImgList()) {
        if (inView(cell)) {
            EXPECT_TRUE(cell->avatarAsked());
        }
    }

    // Fewer, other voters: the first cells show them (names, badges, pictures and taps of the new
    // voters), the rest go.
    const RoraduroList second = voters(7, 50000, 2);
    // Everything that belongs to the old voter has to be replaced in a reused cell. A badge,
    // picture or user id left behind would show one person and open another.
    invitee->showVoters(second);
    ASSERT_EQ(invitee->friendHeadImgList().size(), 7);
    for (int i = 0; i < 7; ++i) {
        EveryPeopleHeadView *cell = invitee->friendHeadImgList().at(i);
        SCOPED_TRACE(i);
        // Compares pointers: the first seven cells are the old ones in the old order. The list
        // taken earlier still names the other 53, which are gone by now and must not be touched
        // through it.
        EXPECT_EQ(cell, cells.at(i));
        EXPECT_EQ(QRectF(cell->geometry()), stockpick::voterCellFrame(i));
        EXPECT_EQ(cell->friendName()->text(), second.at(i)->name);
        // Asks for visibility relative to the cell, so the answer does not depend on whether the
        // window or a parent is shown. With a badge on every second voter the indexes 0, 2, 4 and
        // 6 have one.
        EXPECT_EQ(cell->headImage()->vipImageView()->isVisibleTo(cell), i % 2 == 0);
        EXPECT_EQ(cell->headImage()->imageView()->userId(), second.at(i)->userId);
        if (inView(cell)) {
            EXPECT_EQ(cell->headImage()->imageView()->urlPath(), second.at(i)->headUrl);
        }
    }
    EXPECT_EQ(grid->contentSize().height(), stockpick::voterGridContentHeight(7, grid->height()));
    standin().clearReply(QStringLiteral("didVote"));
}

// Works through a knockout of four stocks with known prices, then steps back from the confirm
// page. The rates cover rising, falling and flat.
TEST_F(StockPickPagesTest, ThePairShowsItsQuotesAndTheBackRestartsAtZero)
{
    signInWithName();
    const RoraduroItem vote = invitedVote();
    ASSERT_TRUE(vote);
    cannedStocks({{"sh600000", 1.2}, {"sz000001", -0.5}, {"sh601318", 0.0}, {"sh600036", 0.3}}, vote->pickId);
    auto *pick = open<PickStockViewController>(QStringLiteral("PickStockViewController"), vote);
    ASSERT_TRUE(pick);
    ASSERT_TRUE(waitForPair());
    ASSERT_TRUE(pick->pairShown());
    // One request asks for the whole list, in the list's order and joined with commas.
    EXPECT_EQ(standin().lastRequest(QStringLiteral("fullcodes")).field(QStringLiteral("fullcodes")),
              "s_sh600000,s_sz000001,s_sh601318,s_sh600036");
    // Holds a pointer to a side of the open page, so a row is good only as long as that page lives
    // and shows the first pair.
    struct SideCase {
        const PickStockViewController::Side *side;
        QString value, rate, arrow;
        QColor colour;
    };
    // The price is 10 plus the place in the list, counted from 1: 11.00 on the left and 12.00 on
    // the right. A rise carries no plus sign in the text; arrow and colour tell it.
    const QList<SideCase> first = {{&pick->leftSide(), "11.00", "1.20", "HP_up_icon", stockpick::colors::pairUp},
                                   {&pick->rightSide(), "12.00", "-0.50", "HP_down_icon", stockpick::colors::pairDown}};
    for (const SideCase &c : first) {
        EXPECT_EQ(c.side->value->text(), c.value);
        EXPECT_EQ(c.side->rate->text(), c.rate);
        EXPECT_EQ(c.side->arrowName, c.arrow);
        EXPECT_EQ(c.side->rate->palette().color(QPalette::WindowText), c.colour);
    }
    // Four stocks: 33 %, then (rejecting both of the next pair would leave the kept one alone)
    // the toast, then 66 % and 100 %.
    pick->keepLeftPressed();
    EXPECT_EQ(pick->progressRateLabel()->text(), "33%");
    // The third stock, the one with rate 0.0, now stands on the left. The stock just kept goes
    // behind those still waiting and returns when they have been through.
    EXPECT_EQ(pick->leftSide().rate->text(), "0.00");
    EXPECT_EQ(pick->leftSide().rate->palette().color(QPalette::WindowText), stockpick::colors::pairFlat);
    pick->rejectBothPressed();
    // Refused without a change: the percentage stays where it was and the same pair can still be
    // decided.
    EXPECT_EQ(toastText(), PickStockKnockout::LastPairToast);
    EXPECT_EQ(pick->progressRateLabel()->text(), "33%");
    pick->keepLeftPressed();
    EXPECT_EQ(pick->progressRateLabel()->text(), "66%");
    // The bar takes the exact share of two thirds while the label cuts it to 66, hence the
    // comparison with a tolerance.
    EXPECT_NEAR(pick->pickProgress()->leftNum(), 2.0 / 3.0, 1e-6);
    pick->keepLeftPressed();
    auto *confirm = top<PickConfirmViewController>();
    ASSERT_TRUE(confirm);
    // The first stock was kept in the first round, waited through the second and was kept again in
    // the third. The one handed on is therefore not the last one to come up from the list.
    EXPECT_EQ(confirm->confirmItem()->fullCode, "sh600000");

    // Back: the picking starts over with a fresh list.
    const int lists = standin().requestCount(QStringLiteral("viewDetailStock"));
    qmxtest::tap(confirm->findChild<QPushButton *>(QStringLiteral("gobackBtn")));
    ASSERT_EQ(top<PickStockViewController>(), pick);
    ASSERT_TRUE(waitForPair());
    // Exactly one new list request. The old page object is still there, so its state has to be
    // reset and the list fetched again.
    EXPECT_EQ(standin().requestCount(QStringLiteral("viewDetailStock")), lists + 1);
    EXPECT_EQ(pick->progressRateLabel()->text(), "0%");
    EXPECT_EQ(pick->knockout().selectCount(), 0);
    // The confirm page leaves this flag to ask for the restart, and the picking page clears it.
    // Left set, it would restart the next picking as well.
    EXPECT_FALSE(roraduro::hasFlag(roraduro::ReloadStockData));
    EXPECT_EQ(pick->leftSide().name->text(), pick->voteStockList().at(0)->stockName);

    // A tap on a stock opens its quote screen.
    qmxtest::tap(pick->leftSide().card);
    nav()->finishTransition();
    EXPECT_EQ(stack().last(), "StockViewController");
    // The quote screen gets its stock through the cache, not through a call, so the two values are
    // checked where that screen would look for them.
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary("QuotationStock", "fullcode").toString(), "sh600000");
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary("QuotationStock", "stockName").toString(),
              pick->voteStockList().at(0)->stockName);
}

// With three stocks one elimination is half the way, 1 of 2. The third stock, at -2.1, comes up on
// the left and the one just kept, at 0.8, stands on the right, which gives one arrow of each kind.
TEST_F(StockPickPagesTest, AnUpAndADownStockAtHalfWay)
{
    signInWithName();
    const RoraduroItem vote = invitedVote();
    ASSERT_TRUE(vote);
    cannedStocks({{"sh600000", 0.8}, {"sz000001", 1.6}, {"sh601318", -2.1}}, vote->pickId);
    auto *pick = open<PickStockViewController>(QStringLiteral("PickStockViewController"), vote);
    ASSERT_TRUE(pick && waitForPair());
    pick->keepLeftPressed();
    EXPECT_EQ(pick->progressRateLabel()->text(), "50%");
    EXPECT_EQ(pick->leftSide().arrowName, "HP_down_icon");
    EXPECT_EQ(pick->rightSide().arrowName, "HP_up_icon");
    QCoreApplication::processEvents();
    qmxtest::screenshot(window(), QStringLiteral("stockpick_pair_half"));
}

// The friends who kept the stock show their whole names under their faces.
TEST_F(StockPickPagesTest, TheKeptStocksFriendsShowWholeNames)
{
    // The four names differ in length and script on purpose: some must fit in full, and a longer
    // one may be shortened if it says so.
    signInWithName();
    const RoraduroItem vote = invitedVote();
    ASSERT_TRUE(vote);
    auto stock = std::make_shared<RoraduroComponent>();
    stock->fullCode = standinVote(vote->pickId).codes.value(0);
    stock->stockName = QStringLiteral("浦发银行");
    stock->pickId = vote->pickId;
    roraduro::putItem(roraduro::ConfirmItem, stock);
    const QStringList names = {QStringLiteral("价值挖掘机"), QStringLiteral("小散"), QStringLiteral("Alexander"),
                               QStringLiteral("一二三四五六")};
    QVariantList friends;
    for (int i = 0; i < names.size(); ++i)
        friends << QVariantMap{{"userId", QString::number(31001 + i)}, {"name", names.at(i)}, {"headurl", ""}, {"ispart", 1}};
    standin().setReply(QStringLiteral("getVoteStockPic"), QVariantMap{{"success", true}, {"fList", friends}});
    auto *confirm = open<PickConfirmViewController>(QStringLiteral("PickConfirmViewController"), vote);
    ASSERT_TRUE(confirm);
    ASSERT_TRUE(qmxtest::waitFor([confirm] { return confirm->bReqFinished(); }, 10000));
    ASSERT_EQ(confirm->voterCells().size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names.at(i).toStdString());
        // Looks at direct children alone, which leaves out labels that the avatar inside the cell
        // may own.
        const QList<QLabel *> labels = confirm->voterCells().at(i)->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(labels.size(), 1);
        const QLabel *name = labels.first();
        // A widget is clipped at its parent's edge. Cutting the label's rectangle to the cell
        // gives the width that can be seen, so a label that is wide enough but sticks out does not
        // pass.
        const QRect inCell = name->geometry().intersected(QRect(QPoint(0, 0), confirm->voterCells().at(i)->size()));
        // Two outcomes are allowed: the whole name with room for it, or a shortened one that ends
        // in an ellipsis. A name cut off without a mark fails in either branch.
        if (name->text() == names.at(i))
            EXPECT_GE(inCell.width(), name->fontMetrics().horizontalAdvance(name->text())) << "cut";
        else
            EXPECT_TRUE(name->text().endsWith(QChar(0x2026))) << "shortened without a mark: " << name->text().toStdString();
        // Shrinking the font to make a name fit has a floor of 10 pixels. pixelSize() is -1 for a
        // font set in points, so the label has to use pixels to pass.
        EXPECT_GE(name->font().pixelSize(), 10);
    }
    EXPECT_EQ(confirm->voterCells().at(0)->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly)->text(), names.at(0))
        << "five characters fit";
}

// Covers the limit on the comment, the guard against double sending and the answers the server can
// give. The stock and the vote are put into the cache by hand, without the knockout.
TEST_F(StockPickPagesTest, TheCommentIsCountedTrimmedAndSentOnce)
{
    signInWithName();
    const RoraduroItem vote = invitedVote();
    ASSERT_TRUE(vote);
    auto stock = std::make_shared<RoraduroComponent>();
    const StockPickStandin::Vote v = standinVote(vote->pickId);
    stock->fullCode = v.codes.value(0);
    stock->stockName = QStringLiteral("浦发银行");
    stock->pickId = vote->pickId;
    roraduro::putItem(roraduro::ConfirmItem, stock);
    auto *confirm = open<PickConfirmViewController>(QStringLiteral("PickConfirmViewController"), vote);
    ASSERT_TRUE(confirm);
    ASSERT_TRUE(qmxtest::waitFor([confirm] { return confirm->bReqFinished(); }, 10000));
    struct Case {
        QString text;
        QString toast;
    };
    // A Chinese character counts as one and two Latin letters count as one, up to 140. So 141
    // characters are one too many, and so are 281 letters, whose half is 140.5. White space alone
    // is treated like no text.
    const QList<Case> refused = {
        {QString(141, QChar(0x80A1)), PickConfirmViewController::TooLongToast},
        {QString(281, QLatin1Char('a')), PickConfirmViewController::TooLongToast},
        {QStringLiteral("   \n  "), PickConfirmViewController::EmptyToast},
        {QString(), PickConfirmViewController::EmptyToast},
    };
    for (const Case &c : refused) {
        clearToast();
        confirm->inputTextView()->setText(c.text);
        confirm->sendPressed();
        EXPECT_EQ(toastText(), c.toast) << c.text.size();
        // The check is made on the page, so a refused text does not reach the server at all.
        EXPECT_EQ(standin().requestCount(QStringLiteral("send")), 0);
    }
    // 140 Chinese characters and 280 letters both count 140 and go out; two quick presses send one.
    standin().setReply(QStringLiteral("send"), QVariantMap{{"success", false}, {"message", "稍后再试"}}, 200, 200);
    for (const QString &text : {QString(140, QChar(0x80A1)), QString(280, QLatin1Char('a'))}) {
        const int before = standin().requestCount(QStringLiteral("send"));
        confirm->inputTextView()->setText(text);
        confirm->sendPressed();
        // The canned reply is held back for 200 ms, so the first request is still on its way at
        // this press and the page has to ignore it. With an immediate reply the test would prove
        // less.
        confirm->sendPressed();
        ASSERT_TRUE(qmxtest::waitFor([confirm] { return confirm->bSendFinished(); }, 10000));
        EXPECT_EQ(standin().requestCount(QStringLiteral("send")), before + 1);
        // At the limit the text goes out uncut, all 280 letters of it.
        EXPECT_EQ(standin().lastRequest(QStringLiteral("send")).field(QStringLiteral("viewMsg")), text);
        // A refusal is no success: its message, and the screen stays.
        EXPECT_EQ(toastText(), "稍后再试");
        EXPECT_EQ(top<PickConfirmViewController>(), confirm);
    }
    // Refused without a message, failed, timed out.
    struct Failure {
        QVariant reply;
        int delay;
    };
    for (const Failure &f : {Failure{QVariantMap{{"success", false}}, 0}, Failure{QVariantMap{{"success", true}}, kLate}}) {
        standin().setReply(QStringLiteral("send"), f.reply, 200, f.delay);
        if (f.delay)
            shortTimeout();
        // The input still holds the text from the loop above, because a refusal keeps it. This
        // press therefore passes the length and emptiness checks.
        confirm->sendPressed();
        ASSERT_TRUE(qmxtest::waitFor([confirm] { return confirm->bSendFinished(); }, 15000));
        usualTimeout();
        // Both end in the same general message, since neither gives the page a text of its own to
        // show.
        EXPECT_EQ(toastText(), PickConfirmViewController::SendFailedToast);
        EXPECT_EQ(top<PickConfirmViewController>(), confirm);
    }
    // A reply without "success" counts as done.
    standin().setReply(QStringLiteral("send"), QVariantMap{{"id", 1}});
    confirm->sendPressed();
    // Only an explicit false in "success" is a refusal. Here the key is absent and the page goes
    // on to the result.
    ASSERT_TRUE(qmxtest::waitFor([this] { return top<PickDetailViewController>() != nullptr; }, 10000));
    standin().clearReply(QStringLiteral("send"));
}

// The strip of friends under the comment field: its layout, its renewal on return, the way to the
// full voter list, and the cases in which it stays hidden.
TEST_F(StockPickPagesTest, TheConfirmStripShowsTheFriendsWhoKeptTheStock)
{
    signInWithName();
    const RoraduroItem vote = votedVote();
    ASSERT_TRUE(vote);
    QVariantList friends;
    const QStringList people = {"张伟", "王芳", "李娜", "刘洋"};
    for (int i = 0; i < people.size(); ++i)
        friends << QVariantMap{{"userId", 20000 + i}, {"name", people.at(i)}, {"headurl", ""}, {"isVip", i == 1}, {"ispart", 1}};
    standin().setReply(QStringLiteral("getVoteStockPic"), QVariantMap{{"success", true}, {"fList", friends}});
    auto stock = std::make_shared<RoraduroComponent>();
    stock->fullCode = QStringLiteral("sh600000");
    stock->stockName = QStringLiteral("浦发银行");
    stock->pickId = vote->pickId;
    roraduro::putItem(roraduro::ConfirmItem, stock);
    auto *confirm = open<PickConfirmViewController>(QStringLiteral("PickConfirmViewController"), vote);
    ASSERT_TRUE(confirm);
    ASSERT_TRUE(qmxtest::waitFor([confirm] { return confirm->bReqFinished(); }, 10000));
    // The strip asks without a page number, unlike the screen behind its "more" button, which goes
    // on through the voters.
    EXPECT_EQ(standin().lastRequest(QStringLiteral("getVoteStockPic")).field(QStringLiteral("page")), "");
    EXPECT_EQ(confirm->lbPickStockName()->text(), "浦发银行sh600000");
    EXPECT_FALSE(confirm->votersView()->isHidden());
    ASSERT_EQ(confirm->voterCells().size(), 4);
    // Cells are 60 wide at a pitch of 65, starting 10 in: their left edges are at 10, 75, 140 and
    // 205.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(confirm->voterCells().at(i)->geometry(), QRect(10 + 65 * i, 0, 60, 60));
    confirm->inputTextView()->setText(QStringLiteral("业绩稳定，估值不高"));
    QCoreApplication::processEvents();
    qmxtest::screenshot(window(), QStringLiteral("stockpick_confirm_strip"));

    // Coming into view again: the strip is made afresh, not doubled.
    confirm->viewWillAppear(false);
    // The first load has already finished, so the wait covers the request that viewWillAppear()
    // starts anew. Cells added to the old ones would give eight.
    ASSERT_TRUE(qmxtest::waitFor([confirm] { return confirm->bReqFinished(); }, 10000));
    EXPECT_EQ(confirm->voterCells().size(), 4);

    // Editing moves the input up by 60 and back.
    confirm->beginEditing();
    // The move may be animated, so the test waits for the final offset and does not read it at
    // once.
    ASSERT_TRUE(qmxtest::waitFor([confirm] { return confirm->textScrollView()->contentOffset().y() == 60; }, 3000));
    confirm->endEditing();
    ASSERT_TRUE(qmxtest::waitFor([confirm] { return confirm->textScrollView()->contentOffset().y() == 0; }, 3000));

    // More voters hand the stock on.
    confirm->moreVotersPressed();
    nav()->finishTransition();
    EXPECT_EQ(stack().last(), "RoraduroVotersViewController");
    // Both values are needed by the voter list: the stock alone does not say in which vote it was
    // kept.
    EXPECT_EQ(roraduro::text(roraduro::VotersPageFullcode), "sh600000");
    EXPECT_EQ(roraduro::text(roraduro::VotersPagePickId), vote->pickId);

    // Nobody else kept it, or the request failed: no strip.
    roraduro::dropModel();
    struct Case {
        QVariant reply;
        int delay;
        QString toast;
    };
    // An empty list and an object in place of the list both mean that nobody is there, and pass
    // without a message. Only the time-out tells the user that something went wrong.
    for (const Case &c : {Case{QVariantMap{{"success", true}, {"fList", QVariantList{}}}, 0, ""},
                          Case{QVariantMap{{"success", true}, {"fList", QVariantMap{}}}, 0, ""},
                          Case{QVariantMap{{"success", true}}, kLate, PickConfirmViewController::FriendsFailedToast}}) {
        standin().setReply(QStringLiteral("getVoteStockPic"), c.reply, 200, c.delay);
        if (c.delay)
            shortTimeout();
        clearToast();
        // Put in for every round, since the page opened in the round before has taken its stock
        // out of the cache.
        roraduro::putItem(roraduro::ConfirmItem, stock);
        auto *fresh = open<PickConfirmViewController>(QStringLiteral("PickConfirmViewController"), vote);
        ASSERT_TRUE(fresh);
        ASSERT_TRUE(qmxtest::waitFor([fresh] { return fresh->bReqFinished(); }, 15000));
        usualTimeout();
        EXPECT_TRUE(fresh->votersView()->isHidden());
        EXPECT_TRUE(fresh->voterCells().isEmpty());
        EXPECT_EQ(toastText(), c.toast);
    }
    standin().clearReply(QStringLiteral("getVoteStockPic"));
}

// Shows one canned result list to the vote's creator, then opens another vote as an ordinary voter
// to compare the share menus.
TEST_F(StockPickPagesTest, TheVotePageShowsCountsFriendsAndTheCreatorsShareMenu)
{
    signInWithName();
    const QString myName = picks->nameOf(Me);
    const RoraduroItem vote = ownVote();
    ASSERT_TRUE(vote);
    standin().setReply(QStringLiteral("viewDetailStock"),
                       QVariantMap{{"success", true},
                                   {"vList", QVariantList{
                                        QVariantMap{{"fullcode", "sh600000"}, {"stockname", "浦发银行"}, {"stockCount", 3},
                                                    {"names", "张伟," + myName + ",王芳"}, {"namesCount", 3}, {"pickId", vote->pickId}},
                                        QVariantMap{{"fullcode", "sz000001"}, {"stockname", "平安银行"}, {"stockCount", 1},
                                                    {"names", "李娜"}, {"namesCount", 1}, {"pickId", vote->pickId}},
                                        QVariantMap{{"fullcode", "sh601318"}, {"stockname", "中国平安"}, {"stockCount", 0},
                                                    {"names", ""}, {"namesCount", 0}, {"pickId", vote->pickId}}}}});
    auto *page = open<PickDetailViewController>(QStringLiteral("PickDetailViewController"), vote);
    ASSERT_TRUE(page);
    ASSERT_TRUE(qmxtest::waitFor([page] { return page->stocksLoaded(); }, 10000));
    ASSERT_EQ(page->tableData().size(), 3);
    // Lets pending layout and paint events run before a cell is asked for; a table may have none
    // for a row it has not laid out.
    QCoreApplication::processEvents();
    auto *cell = static_cast<StockDetailListCell *>(page->stockTableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->nameLabel()->text(), "浦发银行 sh600000");
    EXPECT_EQ(cell->votesLabel()->text(), "( 3 票 )");
    // The user's own name is taken out of the friends, so three names become two and the counter
    // drops from 3 to 2. The votes above still say 3, as the user's vote does count.
    EXPECT_EQ(cell->friendsLabel()->text(), "张伟,王芳");
    EXPECT_EQ(cell->friendsCountLabel()->text(), "2");
    // The blank at the end belongs to the identifier. A lookup without it would not find the cell
    // for reuse.
    EXPECT_EQ(cell->reuseIdentifier(), "stockDetailCellIdentifier ");

    // The creator's menu has the invitees; its share texts name the stocks.
    EXPECT_EQ(page->shareBtn()->type(), PickDetailViewController::kCreatorShareType);
    EXPECT_TRUE(page->shareBtn()->menuRows().contains("查看被邀请者"));
    page->WBShareTouchType(3);
    // The share text is made when a target is chosen, so it is checked after the call. It starts
    // with the names of all the stocks, also of the one without votes.
    EXPECT_EQ(page->shareBtn()->descText(), stockpick::longShareText(page->tableData(), vote->pickTitle));
    EXPECT_TRUE(page->shareBtn()->descText().startsWith("浦发银行、平安银行、中国平安\""));
    page->shareBtn()->dropMenuPressed();
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->shareBtn()->isMenuShown());
    qmxtest::screenshot(window(), QStringLiteral("stockpick_vote_page_menu"));
    page->shareBtn()->dismiss();
    page->WBShareTouchType(10);
    nav()->finishTransition();
    EXPECT_EQ(stack().last(), "CheckInviteeViewController");
    // The invitee screen gets just the vote's id, again through the cache. Going back afterwards
    // is needed so that the next part starts from the vote page.
    EXPECT_EQ(roraduro::text(roraduro::CheckInviteePickId), vote->pickId);
    nav()->popViewController(false);
    nav()->finishTransition();

    // A row opens its comments; a row that is not there says so.
    page->rowTapped(1);
    nav()->finishTransition();
    EXPECT_EQ(stack().last(), "VoteCommentViewController");
    // The comment screen gets the same shared item as the row, not a copy.
    EXPECT_EQ(roraduro::item(roraduro::CommentItem), page->tableData().at(1));
    nav()->popViewController(false);
    nav()->finishTransition();
    // Row 7 of a table with three rows. A tap can refer to a row that a reload has taken away, so
    // the page has to check the index before it reads the list.
    page->rowTapped(7);
    EXPECT_EQ(toastText(), PickDetailViewController::NoRowToast);
    standin().clearReply(QStringLiteral("viewDetailStock"));

    // A voter's menu has no invitees.
    const RoraduroItem other = votedVote();
    ASSERT_TRUE(other);
    auto *voted = open<PickDetailViewController>(QStringLiteral("PickDetailViewController"), other);
    ASSERT_TRUE(voted);
    // Read directly after opening, with no wait: the menu depends on who created the vote, which
    // the handed-over item already says.
    EXPECT_EQ(voted->shareBtn()->type(), PickDetailViewController::kVoterShareType);
    EXPECT_FALSE(voted->shareBtn()->menuRows().contains("查看被邀请者"));
}

// Each case builds the same stack, list, then a plain screen, then the vote page, and differs in
// what is left in the cache. That alone decides where the back button leads.
TEST_F(StockPickPagesTest, LeavingTheVotePageGoesWhereItCameFrom)
{
    signInWithName();
    const RoraduroItem vote = votedVote();
    ASSERT_TRUE(vote);
    // All three values are filled in by one arg() call. Chained calls would look at the inserted
    // text again, and a title containing something like %2 would be replaced a second time.
    const QString params = QStringLiteral(R"({"pickId":%1,"createUid":%2,"title":"%3"})").arg(vote->pickId, vote->createUid, vote->pickTitle);
    struct Case {
        const char *name;
        bool fromNotice, joinedFromNotice, reload;
        QString lands;
        bool listReloads;
    };
    // A page opened from a notice goes back one screen. After a vote that began with a notice it
    // goes to the root, and otherwise to the list. The list loads again only in the last case,
    // where it is both the target and out of date.
    const QList<Case> cases = {
        {"opened from a notice", true, false, false, "BelowScreen", false},
        {"voted after a notice", false, true, true, "HomeViewController", false},
        {"opened from the list", false, false, false, "RoraduroMain", false},
        {"voted from the list", false, false, true, "RoraduroMain", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the cache between the cases; a flag or item from the case before would change
        // the way back.
        QMXCache::shareQMXCache().setCache({});
        auto *list = openList();
        ASSERT_TRUE(list);
        // This screen sits between the list and the vote page. Without it, one step back and a
        // return to the list would end on the same screen.
        list->pageToViewControllerForName(QStringLiteral("BelowScreen"), false);
        auto *below = top<VoteStandInScreen>();
        ASSERT_TRUE(below);
        if (c.fromNotice) {
            // A notice brings its vote as JSON text under msg_params. The page has to build its
            // item from that text, which is why no item is put into the cache in this branch.
            QMXCache::shareQMXCache().putValueToParamDictionary(QStringLiteral("msg_params"), params, QStringLiteral("msg_params"));
        } else {
            roraduro::putItem(roraduro::ComponentItem, vote);
            if (c.reload)
                roraduro::putFlag(roraduro::ReloadCurrentData);
        }
        // Marks that the whole way began with a notice, although the vote page itself was opened
        // after voting. It has to be gone once the page is left, as checked below.
        if (c.joinedFromNotice)
            roraduro::putIsMsg();
        below->pageToViewControllerForName(QStringLiteral("PickDetailViewController"), false);
        auto *page = top<PickDetailViewController>();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->isGoBack(), c.fromNotice);
        EXPECT_EQ(page->bIsReloadMain(), c.reload);
        ASSERT_TRUE(page->roraduroComponent());
        EXPECT_EQ(page->roraduroComponent()->pickId, vote->pickId);
        ASSERT_TRUE(qmxtest::waitFor([page] { return page->bReqFinished(); }, 10000));
        // Counted after the page has loaded and before it is left, so the difference shows what
        // leaving alone causes.
        const int lists = standin().requestCount(QStringLiteral("viewAll"));
        qmxtest::tap(page->findChild<QPushButton *>(QStringLiteral("gobackBtn")));
        nav()->finishTransition();
        EXPECT_EQ(stack().last(), c.lands);
        EXPECT_FALSE(roraduro::isMsg());
        // The list object is touched only where the case ends on it. When the stack is cleared
        // down to the root the list is removed, and the pointer must not be used then.
        if (c.lands == "RoraduroMain")
            qmxtest::waitFor([list] { return list->bReqFinish(); }, 10000);
        EXPECT_EQ(standin().requestCount(QStringLiteral("viewAll")), lists + (c.listReloads ? 1 : 0));
        // Clears the stack, so the next case opens its own list from the caller.
        nav()->popToRootViewController(false);
        nav()->finishTransition();
    }
}

// Feeds the pages broken parameters, wrong types, server errors and late replies. After each one
// the page must have taken its progress display down, kept sensible texts and still accept
// presses.
TEST_F(StockPickPagesTest, BadRepliesAndFailuresLeaveThePagesUsable)
{
    signInWithName();
    const RoraduroItem vote = invitedVote();
    ASSERT_TRUE(vote);

    // Notice parameters that do not parse: no vote, nothing asked.
    for (const QString &screen : {QStringLiteral("PickDetailToPartViewController"), QStringLiteral("PickDetailViewController")}) {
        SCOPED_TRACE(screen.toStdString());
        QMXCache::shareQMXCache().putValueToParamDictionary(QStringLiteral("msg_params"), QStringLiteral("{not json"), QStringLiteral("msg_params"));
        const int asked = standin().requestLog().size();
        // The two pages are opened through their common base class, and the casts below sort out
        // which one it is.
        auto *page = openFromCaller<QMXBaseViewController>(screen);
        ASSERT_TRUE(page);
        QCoreApplication::processEvents();
        if (auto *invitee = qobject_cast<PickDetailToPartViewController *>(page)) {
            EXPECT_TRUE(invitee->isMsg());
            EXPECT_FALSE(invitee->roraduroComponent());
            // This is the text from before any answer. A loaded page words it the other way round,
            // as 参与投票共0人, so the two tell an unanswered page from one with no voters.
            EXPECT_EQ(invitee->allPickCount()->text(), "共有0人参与投票");
            invitee->joinPressed();
            EXPECT_EQ(top<PickDetailToPartViewController>(), invitee);
        } else if (auto *detail = qobject_cast<PickDetailViewController *>(page)) {
            EXPECT_TRUE(detail->isGoBack());
            EXPECT_FALSE(detail->roraduroComponent());
        }
        EXPECT_EQ(standin().requestLog().size(), asked);
        // Becomes null by itself when the page is deleted, so the test can wait for the deletion
        // without touching freed memory.
        const QPointer<QMXBaseViewController> gone(page);
        nav()->popViewController(false);
        nav()->finishTransition();
        // Qt holds back deletions asked for with deleteLater() when events are merely processed by
        // hand, so they are delivered explicitly here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(qmxtest::waitFor([gone] { return gone.isNull(); }));
        // The page takes the notice's parameters with it.
        EXPECT_FALSE(QMXCache::shareQMXCache().getCacheValueForKey(QStringLiteral("msg_params")).isValid());
    }

    // "didVote": "pcount" a text, then a failure and a time-out.
    standin().setReply(QStringLiteral("didVote"), QVariantMap{{"success", true}, {"pcount", "很多"}, {"fList", QVariantMap{}}});
    auto *invitee = open<PickDetailToPartViewController>(QStringLiteral("PickDetailToPartViewController"), vote);
    ASSERT_TRUE(invitee);
    ASSERT_TRUE(qmxtest::waitFor([invitee] { return invitee->voteLoaded(); }, 10000));
    // A count that is not a number is taken as 0, and an object where the list should be as no
    // voters. The answer still counts as loaded, hence the wording of a loaded page.
    EXPECT_EQ(invitee->allPickCount()->text(), "参与投票共0人");
    EXPECT_TRUE(invitee->friendHeadImgList().isEmpty());
    // 500 chooses the error page and 200 the reply that comes too late; both must end in the same
    // toast.
    for (int status : {500, 200}) {
        if (status == 200)
            standin().setReply(QStringLiteral("didVote"), QVariantMap{{"success", true}}, status, kLate);
        else
            failing(QStringLiteral("didVote"));
        if (status == 200)
            shortTimeout();
        clearToast();
        auto *failed = open<PickDetailToPartViewController>(QStringLiteral("PickDetailToPartViewController"), vote);
        ASSERT_TRUE(failed);
        // Waits for the toast itself, since a failed page has no loaded state to wait for.
        ASSERT_TRUE(qmxtest::waitFor([this] { return toastText() == PickDetailToPartViewController::FailedToast; }, 15000));
        usualTimeout();
        EXPECT_EQ(failed->allPickCount()->text(), "共有0人参与投票");
        EXPECT_FALSE(failed->isProgressLoging());
    }
    standin().clearReply(QStringLiteral("didVote"));

    // "vList" empty or an object: no pair, and the vote page says there is nothing.
    for (const QVariant &vList : {QVariant(QVariantList{}), QVariant(QVariantMap{{"fullcode", "sh600000"}})}) {
        // The second value is an object that looks like a single stock. It must not be read as a
        // list of one.
        standin().setReply(QStringLiteral("viewDetailStock"), QVariantMap{{"success", true}, {"vList", vList}});
        clearToast();
        auto *pick = open<PickStockViewController>(QStringLiteral("PickStockViewController"), vote);
        ASSERT_TRUE(pick && waitForPair());
        EXPECT_FALSE(pick->pairShown());
        EXPECT_TRUE(pick->leftSide().card->isHidden());
        // With nothing to choose from, both presses must do nothing: no move to the confirm page
        // without a stock, and no progress divided by a count of stocks that is not there.
        pick->keepLeftPressed();
        pick->rejectBothPressed();
        EXPECT_EQ(top<PickStockViewController>(), pick);
        EXPECT_EQ(pick->progressRateLabel()->text(), "0%");
        clearToast();
        auto *page = open<PickDetailViewController>(QStringLiteral("PickDetailViewController"), vote);
        ASSERT_TRUE(page);
        ASSERT_TRUE(qmxtest::waitFor([page] { return page->stocksLoaded(); }, 10000));
        EXPECT_TRUE(page->tableData().isEmpty());
        EXPECT_EQ(toastText(), PickDetailViewController::EmptyToast);
    }
    standin().clearReply(QStringLiteral("viewDetailStock"));

    // A stock without a quote shows flat zeros; the others their quotes.
    standin().setReply(QStringLiteral("fullcodes"),
                       QVariantMap{{"isRun", true}, {"s_sz000001", QVariantMap{{"fdm", "sz000001"}, {"zjcj", 9.5}, {"rate", 2.0}}}});
    // This reply carries no "success" and no counts, and two stocks are the smallest list that
    // makes a pair.
    standin().setReply(QStringLiteral("viewDetailStock"),
                       QVariantMap{{"vList", QVariantList{QVariantMap{{"fullcode", "sh600000"}, {"stockname", "浦发银行"}},
                                                          QVariantMap{{"fullcode", "sz000001"}, {"stockname", "平安银行"}}}}});
    auto *pick = open<PickStockViewController>(QStringLiteral("PickStockViewController"), vote);
    ASSERT_TRUE(pick && waitForPair());
    ASSERT_TRUE(pick->pairShown());
    // The first stock is absent from the quotes. It must not borrow its neighbour's price, nor
    // hold up the pair.
    EXPECT_EQ(pick->leftSide().value->text(), "0.00");
    EXPECT_EQ(pick->leftSide().rate->palette().color(QPalette::WindowText), stockpick::colors::pairFlat);
    EXPECT_EQ(pick->rightSide().value->text(), "9.50");
    EXPECT_EQ(pick->rightSide().arrowName, "HP_up_icon");

    // Failures and time-outs of the list, the quotes and the vote page's list.
    struct Failure {
        const char *operation;
        int status, delay;
        QString toast;
    };
    const QList<Failure> failures = {
        {"viewDetailStock", 500, 0, PickStockViewController::ListFailedToast},
        {"viewDetailStock", 200, kLate, PickStockViewController::ListFailedToast},
        {"fullcodes", 500, 0, PickStockViewController::QuotesFailedToast},
        {"fullcodes", 200, kLate, PickStockViewController::QuotesFailedToast},
    };
    for (const Failure &f : failures) {
        SCOPED_TRACE(std::string(f.operation) + " " + std::to_string(f.status));
        // Both canned replies go first, so one operation fails per row. In the rows for the quotes
        // the list then comes from the server's own data and the failure is met in the second
        // request.
        standin().clearReply(QStringLiteral("viewDetailStock"));
        standin().clearReply(QStringLiteral("fullcodes"));
        // The status only tells late from failing here: a row with 500 goes through failing(),
        // which sends its own 502 page.
        if (f.status == 200)
            standin().setReply(QString::fromLatin1(f.operation), QVariantMap{{"success", true}}, f.status, f.delay);
        else
            failing(QString::fromLatin1(f.operation));
        if (f.delay)
            shortTimeout();
        clearToast();
        auto *failed = open<PickStockViewController>(QStringLiteral("PickStockViewController"), vote);
        ASSERT_TRUE(failed);
        ASSERT_TRUE(qmxtest::waitFor([failed] { return failed->bReqFinished(); }, 15000));
        usualTimeout();
        EXPECT_EQ(toastText(), f.toast);
        // Without quotes no pair is shown even though the list did arrive, so nobody chooses
        // between stocks whose prices are unknown.
        EXPECT_FALSE(failed->pairShown());
        EXPECT_FALSE(failed->isProgressLoging());
    }
    standin().clearReply(QStringLiteral("fullcodes"));
    // The same operation feeds the vote page, which has its own message for the failure.
    failing(QStringLiteral("viewDetailStock"));
    clearToast();
    auto *page = open<PickDetailViewController>(QStringLiteral("PickDetailViewController"), vote);
    ASSERT_TRUE(page);
    ASSERT_TRUE(qmxtest::waitFor([page] { return page->bReqFinished(); }, 10000));
    EXPECT_EQ(toastText(), PickDetailViewController::FailedToast);
    standin().clearReply(QStringLiteral("viewDetailStock"));
}

} // namespace
