// More roads of the demo's games, each opened from the home screen's menu as the demo account
// signed in through the screens and walked by taps and typing against the stand-in as the program
// fills it: the investor game's buy to the holding it makes, a quiz round to the room page, and a
// comment written under a newspaper article. Only the games' clock is the road's (the game clock
// hook), so that a quiz round's pauses take no seconds. The simulated market is kept open, as
// QMX_MARKET_OPEN=1 keeps it for the running program, so that an order at the asking price fills
// at any hour.
#include "GameRoads.h"

#include "../arena/ArenaSupport.h"

#include "investor/BuyStcokViewController.h"
#include "investor/InvestorCache.h"
#include "investor/MyAccountViewController.h"
#include "investor/TradingStockViewController.h"
#include "paper/ArticleController.h"
#include "paper/ArticleListInNewspaper.h"
#include "paper/NPArticleCommentCell.h"
#include "paper/NPArticleCommentList.h"
#include "paper/NewspaperImageCtrl.h"
#include "paper/SubscribedNewPaperList.h"
#include "platform/ActionSheet.h"
#include "platform/ScrollView.h"
#include "platform/View.h"
#include "quiz/QAndARoomViewController.h"
#include "quiz/QuizChrome.h"
#include "quiz/RuzevodovirIndex.h"
#include "quiz/RuzevodovirIndexBtnView.h"
#include "quiz/RuzevodovirPlayingViewController.h"
#include "quiz/RuzevodovirPopView.h"
#include "quiz/RuzevodovirQAndAIndex.h"
#include "quiz/RuzevodovirQuestionOptionView.h"
#include "quiz/RuzevodovirQuestionView.h"
#include "text/HPGrowingTextView.h"
#include "text/HPTextViewInternal.h"
#include "text/RCLabel.h"
#include "text/SendMsgAndFaceView.h"
#include "toolkit/QMXDropdownMenu.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace roads;

// The market kept open for the fixture's stand-in, as the variable keeps it for --standin.
struct MarketKeptOpen {
    // The variable belongs to the whole process, so it is tied to this object's lifetime: set from
    // construction and removed on destruction, so that tests without such a member do not inherit
    // it.
    MarketKeptOpen() { qputenv("QMX_MARKET_OPEN", "1"); }
    ~MarketKeptOpen() { qunsetenv("QMX_MARKET_OPEN"); }
};

// Each test is one walk: a screen is awaited on top of the stack, a key is tapped, and the next
// screen is awaited. The page pointers come from those waits, and an ASSERT stops the walk before
// a missing page would be used.
class MoreGameRoadsTest : public GameRoadFixture {
protected:
    // The row of a table brought into view: its cell, once shown.
    static ui::TableViewCell *showRow(ui::TableView *table, const ui::IndexPath &path)
    {
        // The jump is not animated, yet the cell may be made only at a later layout, so the lookup
        // is repeated until the cell exists and is visible. After a timeout the result is null if
        // the table has no cell for the path.
        table->scrollToRowAtIndexPath(path, ui::TableView::ScrollPosition::Middle, false);
        ui::TableViewCell *cell = nullptr;
        qmxtest::waitFor([&] { return (cell = table->cellForRowAtIndexPath(path)) != nullptr && cell->isVisible(); }, kScreenMs);
        return cell;
    }
    // A part of a scrolling page scrolled up into the page's view, as a finger drags it there.
    static void bringIntoView(ui::ScrollView *page, QWidget *part)
    {
        // The scroller expects a rectangle in the coordinates of its content, not of the part's
        // own parent. A part 40 high whose top lies 900 down the content gives a rectangle from
        // 900 to 940. The part must be a descendant of the content view, or mapTo has no meaning.
        const QRect inContent(part->mapTo(page->contentView(), QPoint(0, 0)), part->size());
        page->scrollRectToVisible(inContent, false);
        // Events run for a moment here, so that the new offset has reached the widgets before the
        // caller taps the part.
        qmxtest::wait(50);
    }
    // The label with `tag` in a row.
    static QString rowText(ui::TableViewCell *cell, int tag)
    {
        // A null cell, a missing tag and a view that is not a QLabel all end as an empty string,
        // so a caller's comparison fails with a readable text instead of a crash.
        auto *label = cell ? qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), tag)) : nullptr;
        return label ? label->text() : QString();
    }

    // As a member it is built before googletest calls SetUp and destroyed after TearDown, so the
    // variable holds for everything the fixture does in between. It must stay a member: a local in
    // a test body would be set only after SetUp.
    MarketKeptOpen m_marketOpen;
    arenatest::FakeDevice device;
    arenatest::SoundLog sounds;
};

// ---- the investor game ----

TEST_F(MoreGameRoadsTest, AStockBoughtInTheInvestorGameShowsAsAHoldingOnTheAccountPage)
{
    ASSERT_NE(homeWithMenuItem(QStringLiteral("投资达人")), nullptr);
    auto *account = waitForTop<MyAccountViewController>(QStringLiteral("MyAccountViewController"));
    ASSERT_NE(account, nullptr) << "on " << topName().toStdString();
    EXPECT_TRUE(waitPastWelcome(account)) << "the welcome picture stays over the investor game";
    // The page can be on top before its account has been fetched. The cash below is read through
    // this pointer, so the wait has to come first.
    ASSERT_TRUE(qmxtest::waitFor([] { return InvestorCache::getInvestorCache().stockAccount() != nullptr; }, kScreenMs))
        << "the account page has no account";
    // Taken as a plain number before the order, because the cache will hold the new balance by the
    // time the two are compared.
    const double cashBefore = InvestorCache::getInvestorCache().stockAccount()->cash;
    // A stock the player does not hold yet.
    QString code;
    // The first candidate not held is taken: with sh600000 held and sz000002 not, the code becomes
    // sz000002. A stock already held would add its old shares to the 300 checked at the end. If
    // all three are held the code stays empty and the test stops.
    for (const QString &candidate : {QStringLiteral("sh600000"), QStringLiteral("sz000002"), QStringLiteral("sh601988")}) {
        bool held = false;
        for (const auto &s : InvestorCache::getInvestorCache().stockArray())
            held = held || s->fullcode == candidate;
        if (!held) {
            code = candidate;
            break;
        }
    }
    ASSERT_FALSE(code.isEmpty());

    QPushButton *trade = qobject_cast<QPushButton *>(qmxtest::findByObjectName(account, QStringLiteral("btnTrading")));
    ASSERT_NE(trade, nullptr);
    bringIntoView(account->accountScroll(), trade);
    qmxtest::tap(trade);
    auto *hub = waitForTop<TradingStockViewController>(QStringLiteral("TradingStockViewController"));
    ASSERT_NE(hub, nullptr) << "on " << topName().toStdString();
    qmxtest::tap(qmxtest::findByObjectName(hub, QStringLiteral("btnBuyStock")));
    pickStock(hub->keyboard(), code);
    // A fatal failure inside a helper returns only from that helper, so the test has to ask for it
    // before going on.
    ASSERT_FALSE(HasFatalFailure());

    auto *buy = waitForTop<BuyStcokViewController>(QStringLiteral("BuyStcokViewController"));
    ASSERT_NE(buy, nullptr) << "on " << topName().toStdString();
    // The price arrives after the page does. It is read once here and serves later as the expected
    // cost per share.
    ASSERT_TRUE(qmxtest::waitFor([buy] { return !buy->tfPrice()->text().isEmpty(); }, kScreenMs)) << "no price came";
    const double price = buy->tfPrice()->text().toDouble();
    ASSERT_GT(price, 0.0);
    qmxtest::tap(buy->tfStockNumber());
    qmxtest::typeText(buy->tfStockNumber(), QStringLiteral("300"));
    // Confirms that the field took exactly these digits, so that a later mismatch in the holding
    // cannot come from the typing.
    ASSERT_EQ(buy->tfStockNumber()->text(), QStringLiteral("300"));
    qmxtest::tap(buy->orderButton());
    ui::AlertView *done = nullptr;
    ASSERT_TRUE(qmxtest::waitFor([&] { return (done = shownAlert()) != nullptr; }, kScreenMs)) << "toast " << toastText().toStdString();
    EXPECT_EQ(done->message(), QStringLiteral("买入委托成功，已成交"));
    qmxtest::tap(done->buttonAtIndex(0));

    // The hub lists the new holding.
    hub = waitForTop<TradingStockViewController>(QStringLiteral("TradingStockViewController"));
    ASSERT_NE(hub, nullptr) << "on " << topName().toStdString();
    int row = -1;
    // The cache and the table are filled separately, so both are awaited: a stock at index 2 of
    // the cache counts only once the table has at least three rows. The index found is then used
    // as the row number.
    ASSERT_TRUE(qmxtest::waitFor(
        [&] {
            const auto &stocks = InvestorCache::getInvestorCache().stockArray();
            for (int i = 0; i < stocks.size(); ++i)
                if (stocks.at(i)->fullcode == code)
                    row = i;
            return row >= 0 && hub->tvTradingStock()->numberOfRowsInSection(0) > row;
        },
        kScreenMs))
        << "the hub does not list " << code.toStdString();
    ui::TableViewCell *cell = showRow(hub->tvTradingStock(), {0, row});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(rowText(cell, 2), QStringLiteral("300(股)"));

    // Back on the account page: the holding among the positions, the cash down by what it cost.
    qmxtest::tap(qmxtest::findByObjectName(hub, QStringLiteral("backButton")));
    account = waitForTop<MyAccountViewController>(QStringLiteral("MyAccountViewController"));
    ASSERT_NE(account, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(qmxtest::waitFor(
        [&] {
            const auto &stocks = InvestorCache::getInvestorCache().stockArray();
            // The index still holds the row found on the hub. Without this reset the wait could
            // pass on that old value even if the stock were absent from the list now.
            row = -1;
            for (int i = 0; i < stocks.size(); ++i)
                if (stocks.at(i)->fullcode == code)
                    row = i;
            return row >= 0 && account->stockTable()->numberOfRowsInSection(0) > row;
        },
        kScreenMs))
        << "the account page does not list " << code.toStdString();
    // A copy, so that the checks below compare the rows with one fixed record even if the cache is
    // refilled meanwhile.
    const StockList held = *InvestorCache::getInvestorCache().stockArray().at(row);
    // The bought shares may be counted as free or as frozen, so only the sum of the two is fixed.
    EXPECT_EQ(held.stockNum + held.freezeNum, 300);
    // The positions table sits inside the scrolling account page, so the page is moved to it
    // rather than the table to its row.
    bringIntoView(account->accountScroll(), account->stockTable());
    cell = account->stockTable()->cellForRowAtIndexPath({0, row});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(rowText(cell, 1), held.stockName);
    EXPECT_EQ(rowText(cell, 2), QStringLiteral("300股"));
    // The row shows the code without its two-letter market prefix: sh600000 reads 600000.
    EXPECT_EQ(rowText(cell, 7), code.mid(2));
    // The allowance is one percent of the order plus 0.011. At a price of 10.00 the order is worth
    // 3000, so the cash must have fallen by 3000, give or take 30.011.
    EXPECT_NEAR(InvestorCache::getInvestorCache().stockAccount()->cash, cashBefore - 300 * price, 300 * price * 0.01 + 0.011);
}

// ---- the quiz ----

TEST_F(MoreGameRoadsTest, AQuizRoundPlayedAloneToItsFinishLeadsToTheRoomPageWithTheResult)
{
    ASSERT_NE(homeWithMenuItem(QStringLiteral("知识问答")), nullptr);
    auto *index = waitForTop<RuzevodovirIndex>(QStringLiteral("RuzevodovirIndex"));
    ASSERT_NE(index, nullptr) << "on " << topName().toStdString();
    // The welcome plays on the game's clock until the score has come.
    ASSERT_TRUE(qmxtest::waitFor([&] {
        // Game time stands still unless the test moves it, so each poll of this wait also pushes
        // it on by one second until the keys are displayed.
        device.clock->advance(1.0);
        return index->isDisplay();
    }, kScreenMs)) << "the quiz's keys never unfold";
    RuzevodovirIndexBtnView *roomsKey = index->btnArray().at(2);
    QPushButton *rooms = roomsKey->btn();
    ASSERT_TRUE(qmxtest::waitFor([&] { return rooms->isVisible() && !quizchrome::isFolded(roomsKey); }, kScreenMs))
        << "the rooms key does not unfold";
    EXPECT_TRUE(waitPastWelcome(index)) << "the welcome picture stays over the quiz";
    // Keys still sliding could put something else under the finger, so the animations end first
    // and the reach of a tap is checked before the tap is made.
    qmxtest::waitForAnimations(index, kScreenMs);
    expectTapsReach(rooms);
    qmxtest::tap(rooms);

    auto *list = waitForTop<RuzevodovirQAndAIndex>(QStringLiteral("RuzevodovirQAndAIndex"));
    ASSERT_NE(list, nullptr) << "on " << topName().toStdString();
    qmxtest::tap(list->milliNewGameBtn());
    ASSERT_NE(list->beginMenu(), nullptr);
    ui::TableView *menu = list->beginMenu()->tableView();
    ASSERT_NE(menu, nullptr);
    ui::TableViewCell *alone = showRow(menu, {0, 0});
    ASSERT_NE(alone, nullptr) << "the new-game menu does not show";
    qmxtest::tap(alone);

    auto *round = waitForTop<RuzevodovirPlayingViewController>(QStringLiteral("RuzevodovirPlayingViewController"));
    ASSERT_NE(round, nullptr) << "on " << topName().toStdString() << "; toast " << toastText().toStdString();
    RuzevodovirQuestionView *questions = round->questionView();
    ASSERT_NE(questions, nullptr);
    ASSERT_TRUE(questions->hasRound());
    // The number of right answers that wins the round. It sets the length of the answering loop
    // and is compared with the result on the room page.
    const int need = int(questions->minNeedCorrectNum());
    RuzevodovirPopView *pop = questions->popView();
    ASSERT_EQ(pop->currentViewType(), RuzevodovirPopView::BeginSingle);
    device.clock->advance(3.0);
    auto *begin = qobject_cast<QPushButton *>(ui::viewWithTag(pop, RuzevodovirPopView::BeginButtonTag));
    ASSERT_NE(begin, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([begin] { return begin->isEnabled() && begin->isVisible(); }, kScreenMs));
    qmxtest::tap(begin);

    // Each question answered with its right option, until the round is won.
    for (int answered = 0; answered < need; ++answered) {
        RuzevodovirQuestionPtr q;
        // A question may be set before its countdown runs. Both are awaited, so the tap falls
        // within the time for answering.
        ASSERT_TRUE(qmxtest::waitFor([&] {
            q = questions->currentQuestion();
            return q && round->timeView()->isRunning();
        }, kScreenMs)) << "question " << answered + 1 << " does not start";
        // The right answer is known from the question itself, whose index picks the option view to
        // tap.
        RuzevodovirQuestionOptionView *right = questions->optionArray().at(int(q->correctIndex));
        qmxtest::tap(right->button());
        ASSERT_TRUE(qmxtest::waitFor([&] { return pop->isVisible(); }, kScreenMs)) << "no answer to question " << answered + 1;
        // With four answers needed, the first three each bring the Next pop-up, and three game
        // seconds carry the round on. After the fourth the clock is left alone, so the Finish
        // pop-up is still up for the checks after the loop.
        if (answered + 1 < need) {
            ASSERT_EQ(pop->currentViewType(), RuzevodovirPopView::Next) << "question " << answered + 1;
            device.clock->advance(3.0);
        }
    }
    ASSERT_EQ(pop->currentViewType(), RuzevodovirPopView::Finish);
    EXPECT_NE(qmxtest::findByText(pop, QStringLiteral("恭喜过关！")), nullptr);
    // Moves game time past the finish pop-up; the room page is expected to follow without a tap.
    device.clock->advance(6.0);

    auto *room = waitForTop<QAndARoomViewController>(QStringLiteral("QAndARoomViewController"));
    ASSERT_NE(room, nullptr) << "on " << topName().toStdString() << "; toast " << toastText().toStdString();
    const QString me = userIdOf(DemoAccount);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !room->playerList().isEmpty() && !room->questionList().isEmpty(); }, kScreenMs));
    EXPECT_EQ(room->titleLabel()->text(), QAndARoomViewController::SingleTitle);
    ASSERT_EQ(room->playerList().size(), 1);
    EXPECT_EQ(room->playerList().first().userId, me);
    EXPECT_EQ(room->playerList().first().state, 1) << "the round was won";
    int right = 0;
    // The condition adds one for a question marked as answered right and nothing for a null entry
    // or another mark.
    for (const RuzevodovirQuestionPtr &q : room->questionList())
        right += q && q->isAnswer == 1;
    EXPECT_EQ(right, need);
    for (QPushButton *start : room->startButtons())
        EXPECT_FALSE(start->isVisible()) << "a won round offers to be played again";
}

// ---- the newspapers ----

TEST_F(MoreGameRoadsTest, ACommentWrittenUnderANewspaperArticleShowsInItsComments)
{
    ASSERT_NE(homeWithMenuItem(QStringLiteral("股票报纸")), nullptr);
    auto *shelf = waitForTop<SubscribedNewPaperList>(QStringLiteral("SubscribedNewPaperList"));
    ASSERT_NE(shelf, nullptr) << "on " << topName().toStdString();
    EXPECT_TRUE(waitPastWelcome(shelf)) << "the welcome picture stays over the newspapers";
    ASSERT_TRUE(qmxtest::waitFor([shelf] { return shelf->bReqFinished() && !shelf->tableData().isEmpty(); }, kScreenMs))
        << "the demo account subscribes to no paper";
    // The covers carry tags counted from this base, so the base itself is the first cover. Its
    // name is taken from the first record, and the title of the page it opens shows that the two
    // belong together.
    auto *cover = qobject_cast<NewspaperImageCtrl *>(ui::viewWithTag(shelf->scrollView()->contentView(), SubscribedNewPaperList::CellTagBase));
    ASSERT_NE(cover, nullptr);
    const QString paperName = shelf->tableData().first()->paperName;
    qmxtest::tap(cover->button());

    auto *articles = waitForTop<ArticleListInNewspaper>(QStringLiteral("ArticleListInNewspaper"));
    ASSERT_NE(articles, nullptr) << "on " << topName().toStdString();
    EXPECT_EQ(articles->titleButton()->text(), paperName);
    ASSERT_TRUE(qmxtest::waitFor([articles] { return articles->bReqFinished() && !articles->tableData().isEmpty(); }, kScreenMs))
        << "the paper has no article";
    ui::TableViewCell *row = showRow(articles->refreshTableView()->tableView(), {0, 0});
    ASSERT_NE(row, nullptr);
    qmxtest::tap(row);

    auto *article = waitForTop<ArticleController>(QStringLiteral("ArticleController"));
    ASSERT_NE(article, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(qmxtest::waitFor([article] { return article->bReqFinished() && article->articleInfo(); }, kScreenMs))
        << "the article does not load";
    // Kept so that the comment page can be shown to belong to this very article.
    const QString placement = article->paperRelArticleId();
    qmxtest::tap(article->bottomButton(100));

    auto *comments = waitForTop<NPArticleCommentList>(QStringLiteral("NPArticleCommentList"));
    ASSERT_NE(comments, nullptr) << "on " << topName().toStdString();
    EXPECT_EQ(comments->paperRelArticleId(), placement);
    // Only the end of the request is awaited, as an article without comments yet is a valid start.
    // Letting this first load finish keeps it from being mistaken for the one that brings the new
    // comment.
    ASSERT_TRUE(qmxtest::waitFor([comments] { return comments->bReqFinished(); }, kScreenMs));
    const QString text = QStringLiteral("写得透彻，逢低再加一点仓位");
    // The bar wraps its editor, and the typing has to go to the inner widget.
    QWidget *field = comments->bottomView()->textView()->internalTextView();
    qmxtest::tap(field);
    qmxtest::typeText(field, text);
    qmxtest::tap(comments->bottomView()->btnSendMsg());
    ASSERT_TRUE(qmxtest::waitFor([this] { return toastText() == NPArticleCommentList::SentText; }, kScreenMs))
        << "toast " << toastText().toStdString();

    // The comment heads the list, the writer's own, and its row shows the text.
    const QString me = userIdOf(DemoAccount);
    // The list may be empty or still hold the old comments after the toast. Emptiness is tested
    // before the first entry is read, and the text itself decides when the reload has arrived.
    ASSERT_TRUE(qmxtest::waitFor([&] {
        return comments->bReqFinished() && !comments->tableData().isEmpty() && comments->tableData().first().reViewContent == text;
    }, kScreenMs)) << "the comment is not listed";
    EXPECT_EQ(comments->tableData().first().userId, me);
    // The cast gives null both for a row that never appeared and for a cell of another type, so
    // the one assertion below covers the two.
    auto *shown = dynamic_cast<NPArticleCommentCell *>(showRow(comments->refreshTableView()->tableView(), {0, 0}));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->commentLabel()->isVisible());
    EXPECT_EQ(shown->commentLabel()->plainText(), text);
    EXPECT_EQ(shown->nameLabel()->text(), Session::current().user()->name);
    EXPECT_TRUE(comments->bottomView()->textView()->text().isEmpty()) << "the bar keeps what was sent";
}

} // namespace
