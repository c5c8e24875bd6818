// The first watch-list step against the stand-in's watch lists: the list it shows and keeps,
// adds queued behind a running request, deletes by code, and the replies it must survive.
#include "account/RAAddMyStock.h"
#include "core/CommonUtil.h"
#include "market/MyStockParser.h"
#include "market/StockInformation.h"
#include "platform/TableViewCell.h"
#include "platform/AlertView.h"
#include "platform/View.h"
#include "toolkit/FriendListStore.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

#include "RegisterFixture.h"

#include <QLabel>
#include <QPushButton>

using namespace register_test;

namespace {

StockInformation stockInfo(const QString &fdm, const QString &jc)
{
    StockInformation info;
    info.fdm = fdm;
    info.dm = fdm.right(6);
    info.jc = jc;
    return info;
}

class AddMyStockTest : public RegisterFixture {
protected:
    // The second demo account, signed in with a session: its first-login steps are still to do.
    void signInNewDemo()
    {
        auto user = std::make_shared<QMXUser>();
        user->userId = QStringLiteral("10002");
        user->userAccount = AccountStore::NewDemoAccount;
        user->password = CommonUtil::getMD5(AccountStore::DemoPassword);
        user->type = QStringLiteral("mb");
        // The session is opened for the id set above, so the id has to be filled in first.
        user->sessionId = m_accounts->openSession(user->userId);
        // A failed ASSERT leaves only this helper, not the test that called it; the root user
        // would then not be set.
        ASSERT_TRUE(LoginSQLModel::insertLoginInfo(*user));
        LoginBase::setRootLoginUser(user);
    }
    // Returns once the first fetch has ended, so callers see the server's list. It uses EXPECT
    // because ASSERT works only in functions that return void. A test that wants to look while the
    // fetch is running calls open() itself.
    RAAddMyStock *openStep()
    {
        auto *step = open<RAAddMyStock>(QStringLiteral("RAAddMyStock"));
        EXPECT_NE(step, nullptr);
        EXPECT_TRUE(qmxtest::waitFor([&] { return step->bReqFinished(); }, 5000));
        return step;
    }
    // Keeps the order of the rows, so comparing the result checks positions as well as membership.
    QStringList codes(const RAAddMyStock *step) const
    {
        QStringList out;
        for (const MyStock &s : step->stockList())
            out << s.fullcode;
        return out;
    }
    // Stocks are the rows of section 1; sections 0 and 2 hold other rows. Callers check the result
    // for null before using it.
    ui::TableViewCell *row(RAAddMyStock *step, int r) const
    {
        return step->tableView()->cellForRowAtIndexPath(ui::IndexPath(1, r));
    }
};

TEST_F(AddMyStockTest, TheListIsTheServersAndTheApplicationsOwn)
{
    launch();
    signInNewDemo();
    // The function runs on the spot: it copies the stored account, replaces the watch list and
    // hands the whole account back. It has to happen before the screen opens, or the first fetch
    // would return the old list.
    m_accounts->updateAccount([&] {
        StandinAccount a = *m_accounts->account(QStringLiteral("10002"));
        a.watchList = {QStringLiteral("sh600000"), QStringLiteral("sz000001")};
        return a;
    }());
    RAAddMyStock *step = openStep();
    EXPECT_EQ(codes(step), (QStringList{QStringLiteral("sh600000"), QStringLiteral("sz000001")}));
    EXPECT_EQ(MyStockParser::cachedMyStocks().size(), 2);
    // Compares pointers, not contents: the screen works on the cached object itself, so a change
    // made through either one is seen by both.
    EXPECT_EQ(step->watchList(), WatchList::cached()) << "the very list every quote screen reads";
    EXPECT_TRUE(step->isLogoShown());
    EXPECT_TRUE(qmxtest::waitFor([&] { return step->blinkSteps() == 4; }, 5000))
        << "the picture blinks twice: four half-second steps, then stops";
    qmxtest::wait(50);
    EXPECT_EQ(step->blinkSteps(), 4);

    // Rows: the name, five spaces, the code; a confirmed row shows its mark, no spinner.
    ui::TableViewCell *first = row(step, 0);
    ASSERT_NE(first, nullptr);
    auto *label = qobject_cast<QLabel *>(ui::viewWithTag(first, RAAddMyStock::NameLabelTag));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), step->stockList().first().stockname + QStringLiteral("     sh600000"));
    // isVisibleTo() tells whether the mark would show if the cell were shown, so the answer does
    // not depend on the window being on screen.
    EXPECT_TRUE(ui::viewWithTag(first, RAAddMyStock::ConfirmedTag)->isVisibleTo(first));
    EXPECT_FALSE(ui::viewWithTag(first, RAAddMyStock::SpinnerTag)->isVisibleTo(first));
    EXPECT_EQ(step->tableView()->rectForRowAtIndexPath(ui::IndexPath(0, 0)).height(), 120);
    EXPECT_EQ(step->tableView()->rectForRowAtIndexPath(ui::IndexPath(1, 0)).height(), 60);
    EXPECT_EQ(step->tableView()->rectForRowAtIndexPath(ui::IndexPath(2, 0)).height(), 60);

    // Back drops the cached list and returns to the login screen.
    step->goBackPressed();
    settle();
    // The entry itself must be gone; an empty list left under the key would still be valid and
    // fail here.
    EXPECT_FALSE(QMXCache::shareQMXCache().getCacheValueForKey(MyStockParser::CacheKey).isValid());
    EXPECT_EQ(topName(), QStringLiteral("LoginViewController"));
}

TEST_F(AddMyStockTest, APickDuringARequestIsQueuedAndSentWhenItEnds)
{
    launch();
    signInNewDemo();
    // The first fetch takes a while: a pick meanwhile waits for it.
    standin().setReply(QStringLiteral("view"), QByteArray(R"({"success":true,"mystocks":[]})"), 200, 600);
    // Opened directly because openStep() would wait out the 600 ms of the delayed reply, and the
    // pick has to fall inside that time.
    auto *step = open<RAAddMyStock>(QStringLiteral("RAAddMyStock"));
    ASSERT_FALSE(step->bReqFinished());
    step->keyboardSelectStock(stockInfo(QStringLiteral("sh600000"), QStringLiteral("浦发银行")), 0);
    // The row appears at once from the pick alone, while its code waits in the queue and no add
    // has been sent yet.
    EXPECT_EQ(codes(step), QStringList{QStringLiteral("sh600000")});
    EXPECT_EQ(step->queuedCodes(), QStringList{QStringLiteral("sh600000")});
    EXPECT_EQ(standin().requestCount(QStringLiteral("add")), 0);
    ui::TableViewCell *spinning = row(step, 0);
    ASSERT_NE(spinning, nullptr);
    // A row not yet confirmed by the server shows the spinner in place of the mark.
    EXPECT_TRUE(ui::viewWithTag(spinning, RAAddMyStock::SpinnerTag)->isVisibleTo(spinning));
    EXPECT_FALSE(ui::viewWithTag(spinning, RAAddMyStock::ConfirmedTag)->isVisibleTo(spinning));

    // Removes the fixed empty list, so later requests are answered from the account, where the
    // added stock can be found.
    standin().clearReplies();
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(QStringLiteral("add")) == 1; }, 5000));
    // A finished request is not enough, since the row could still be the local one; an id of at
    // least 1 shows that it came from the server. The emptiness test protects first() while the
    // list is changing.
    ASSERT_TRUE(qmxtest::waitFor([&] {
        return step->bReqFinished() && !step->stockList().isEmpty() && step->stockList().first().mystockid >= 1;
    }, 5000));
    EXPECT_TRUE(step->queuedCodes().isEmpty());
    EXPECT_EQ(m_accounts->account(QStringLiteral("10002"))->watchList, QStringList{QStringLiteral("sh600000")});

    // The same stock again: the add is sent, no second row.
    step->keyboardSelectStock(stockInfo(QStringLiteral("sh600000"), QStringLiteral("浦发银行")), 0);
    // The count is checked along with bReqFinished(), so the finished state belongs to this second
    // add and not to the one before.
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(QStringLiteral("add")) == 2 && step->bReqFinished(); }, 5000));
    EXPECT_EQ(codes(step), QStringList{QStringLiteral("sh600000")});
}

TEST_F(AddMyStockTest, ADeleteRemovesTheRowOfItsOwnCode)
{
    launch();
    signInNewDemo();
    // A copy of the account: the change takes effect only with updateAccount().
    StandinAccount a = *m_accounts->account(QStringLiteral("10002"));
    a.watchList = {QStringLiteral("sh600000"), QStringLiteral("sz000001"), QStringLiteral("sh600519")};
    m_accounts->updateAccount(a);
    RAAddMyStock *step = openStep();

    // Takes a row counted from 0, so 1 means sz000001; the question names the stock by its code.
    step->askToDelete(1);
    ui::AlertView *question = m_delegate->window()->findChild<ui::AlertView *>();
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->message().contains(QStringLiteral("sz000001")));
    // Cancelling changes nothing.
    qmxtest::tap(question->buttonAtIndex(0));
    qmxtest::wait(50);
    EXPECT_EQ(standin().requestCount(QStringLiteral("deleteByFdms")), 0);
    EXPECT_EQ(step->stockList().size(), 3);

    // The list moves under an open question: the answer still removes sz000001.
    step->askToDelete(1);
    // The cancelled question may still be a child of the window, so the search takes a visible one
    // instead of the first it finds.
    question = nullptr;
    for (ui::AlertView *candidate : m_delegate->window()->findChildren<ui::AlertView *>())
        if (candidate->isVisible())
            question = candidate;
    ASSERT_NE(question, nullptr);
    MyStock extra;
    extra.fullcode = QStringLiteral("sz300750");
    extra.stockname = QStringLiteral("宁德时代");
    // Moves every row down by one: row 1 is now sh600000 and sz000001 sits in row 2. An answer
    // that remembered the row would delete the wrong stock, so the code has to be fixed when the
    // question is asked.
    step->watchList()->stocks.prepend(extra);
    qmxtest::tap(question->buttonAtIndex(1));
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(QStringLiteral("deleteByFdms")) == 1 && step->bReqFinished(); }, 5000));
    EXPECT_EQ(standin().lastRequest(QStringLiteral("deleteByFdms")).field(QStringLiteral("fdms")), QStringLiteral("sz000001"));
    // sz300750 was never on the server's account and is still here, so the delete took one row out
    // of the local list and did not replace the list with the server's.
    EXPECT_EQ(codes(step), (QStringList{QStringLiteral("sz300750"), QStringLiteral("sh600000"), QStringLiteral("sh600519")}));

    // With the network down the row stays.
    pointBaseUrlsAt(1);
    // Called directly, which skips the question. It takes the stock's code and the user's id.
    step->deleteMyStock(QStringLiteral("sh600000"), QStringLiteral("10002"));
    ASSERT_TRUE(qmxtest::waitFor([&] { return step->bReqFinished(); }, 5000));
    EXPECT_EQ(toastText(), RAAddMyStock::DeleteFailedText);
    EXPECT_TRUE(codes(step).contains(QStringLiteral("sh600000")));
    // The button has to come back after a failure too, or the user could not leave the screen.
    EXPECT_TRUE(step->leftBtn()->isEnabled());
}

TEST_F(AddMyStockTest, RepliesOfTheWrongShapeNeitherCrashNorEmptyTheCache)
{
    launch();
    signInNewDemo();
    // A watch list cached before: a refused fetch leaves it alone.
    auto cached = WatchList::cachedOrNew();
    // The factory returns a pointer, so the stock is copied into the list. One entry is enough to
    // tell an untouched cache from an emptied one.
    cached->stocks = {*MyStock::createMyStockForFullcode(QStringLiteral("sh600000"), QStringLiteral("浦发银行"))};
    standin().setReply(QStringLiteral("view"), QByteArray(R"({"success":false,"mystocks":[]})"));
    auto *step = open<RAAddMyStock>(QStringLiteral("RAAddMyStock"));
    ASSERT_TRUE(waitForToast(RAAddMyStock::FetchFailedText));
    // The refused reply also carries an empty "mystocks". Storing it would lose the cached stock,
    // so "success" has to be looked at before the list.
    EXPECT_EQ(WatchList::cached()->stocks.size(), 1);
    // The button stays off here, since the screen goes back by itself a moment later.
    EXPECT_FALSE(step->leftBtn()->isEnabled());
    ASSERT_TRUE(qmxtest::waitFor([&] { return topName() == QStringLiteral("LoginViewController"); }, 3000))
        << "back to the login screen 1 s later";
    // Lets the way back finish before the same screen is opened anew.
    settle();

    // Names with quotes, markup and emoji stay plain text; an entry without a code is dropped;
    // "success" as a text reads as true; no "mystocks" at all is an empty list.
    standin().setReply(QStringLiteral("view"), QByteArray(
        R"({"success":"true","mystocks":[{"fullcode":"sh600000","mystockid":"7","stockname":"<b>\"浦发\"</b>😀"},)"
        R"({"stockname":"无代码","mystockid":8},null,5]})"));
    step = open<RAAddMyStock>(QStringLiteral("RAAddMyStock"));
    ASSERT_TRUE(qmxtest::waitFor([&] { return step->bReqFinished() && step->stockList().size() == 1; }, 5000));
    // Of the four entries only the first has a code, so row 0 is the one with the markup in its
    // name.
    auto *label = qobject_cast<QLabel *>(ui::viewWithTag(row(step, 0), RAAddMyStock::NameLabelTag));
    ASSERT_NE(label, nullptr);
    // With automatic text format a QLabel could take the <b> for markup and hide it; plain text
    // shows a server's name literally.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), QStringLiteral("<b>\"浦发\"</b>😀     sh600000"));

    standin().setReply(QStringLiteral("view"), QByteArray(R"({"success":true})"));
    // Fetches again on the open screen, so an answer without a list has to clear the row already
    // shown.
    step->getMyCustomStock(QStringLiteral("10002"));
    ASSERT_TRUE(qmxtest::waitFor([&] { return step->bReqFinished() && step->stockList().isEmpty(); }, 5000));
    EXPECT_FALSE(step->isLogoShown());

    // Refused and failed adds, refused and failed first-login replies.
    standin().setReply(QStringLiteral("add"), QByteArray(R"({"success":false})"));
    // The local row goes in first and the refusal comes later. The fetch that follows still gets
    // the fixed reply from above, which has no stocks, and so the row disappears.
    step->keyboardSelectStock(stockInfo(QStringLiteral("sz000001"), QStringLiteral("平安银行")), 0);
    ASSERT_TRUE(waitForToast(RAAddMyStock::AddFailedText));
    ASSERT_TRUE(qmxtest::waitFor([&] { return step->bReqFinished() && step->stockList().isEmpty(); }, 5000))
        << "the refused add's fetch drops the local row";
    standin().clearReplies();
    // With the fixed replies gone the same pick is added for real and stays after the fetch.
    step->keyboardSelectStock(stockInfo(QStringLiteral("sz000001"), QStringLiteral("平安银行")), 0);
    ASSERT_TRUE(qmxtest::waitFor([&] { return step->bReqFinished() && step->stockList().size() == 1; }, 5000));

    standin().setReply(QStringLiteral("updateUserFirstLogin"), QByteArray(R"({"success":false,"errmsg":"稍后再试"})"));
    step->nextStep();
    ASSERT_TRUE(waitForToast(QStringLiteral("稍后再试")));
    // The server's own errmsg was shown, and the button is free again so that the step can be
    // repeated.
    EXPECT_TRUE(step->nextBtn()->isEnabled());
    pointBaseUrlsAt(1);
    qmxtest::wait(1600);
    step->nextStep();
    // Without a reply there is no server text to show, so the screen falls back to its own.
    ASSERT_TRUE(waitForToast(RAAddMyStock::EnterFailedText));
    EXPECT_TRUE(step->nextBtn()->isEnabled());
    // The stored mark turns to 0 only after an accepted reply; staying at 1 means the step is
    // still to be done.
    EXPECT_EQ(LoginSQLModel::selectStoredLogin().storedFirstLogin, 1) << "nothing is marked";
    EXPECT_EQ(topName(), QStringLiteral("RAAddMyStock"));
}

TEST_F(AddMyStockTest, ThreeStocksOneStillSpinning)
{
    launch();
    signInNewDemo();
    StandinAccount a = *m_accounts->account(QStringLiteral("10002"));
    a.watchList = {QStringLiteral("sh600000"), QStringLiteral("sz000001")};
    m_accounts->updateAccount(a);
    RAAddMyStock *step = openStep();
    // Twenty seconds outlast the rest of this test, which keeps the add pending and its row
    // spinning. Set after openStep(), so the two fetched rows are already confirmed.
    standin().setReply(QStringLiteral("add"), QByteArray(R"({"success":true})"), 200, 20000);
    step->keyboardSelectStock(stockInfo(QStringLiteral("sh600519"), QStringLiteral("贵州茅台")), 0);
    settle();
    ASSERT_EQ(step->stockList().size(), 3);
    // A pick goes to the end of the list, so after two fetched stocks it is row 2.
    ui::TableViewCell *third = row(step, 2);
    ASSERT_NE(third, nullptr);
    auto *spinner = qobject_cast<QMXActivityIndicator *>(ui::viewWithTag(third, RAAddMyStock::SpinnerTag));
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isAnimating());
    qmxtest::wait(600);
    // Checks only that a picture was made; its contents are not compared.
    EXPECT_FALSE(qmxtest::screenshot(m_delegate->window(), QStringLiteral("register_watch_list_three_stocks")).isEmpty());
}

TEST_F(AddMyStockTest, GoingOnMarksTheLoginDoneAndOpensHomeHalfASecondLater)
{
    // Records the put times and answers everything else with nothing, so the test can see what the
    // screen writes without a real friend list.
    class PutTimes : public FriendListStore {
    public:
        bool isExist(const QString &) override { return false; }
        QList<FriendBaseItem> select(const QString &) override { return {}; }
        void replaceList(const QString &, const QList<FriendBaseItem> &) override {}
        ActionResult applyAction(const QString &, const QVariant &) override { return {}; }
        qint64 count(const QString &) override { return 0; }
        void setPutTime(const QString &id, const QString &time) override { times.insert(id, time); }
        QHash<QString, QString> times;
    };
    auto store = std::make_unique<PutTimes>();
    // Taken before the move, which leaves store empty. The pointer stays good as long as the
    // object is the shared store.
    PutTimes *putTimes = store.get();
    // Swapped in before the launch, so later calls meet the recording store. The previous one is
    // kept and put back at the end, after the last read through putTimes.
    auto previous = FriendListStore::setShared(std::move(store));

    launch();
    signInNewDemo();
    StandinAccount a = *m_accounts->account(QStringLiteral("10002"));
    a.watchList = {QStringLiteral("sh600000")};
    m_accounts->updateAccount(a);
    RAAddMyStock *step = openStep();
    qmxtest::tap(step->nextBtn());
    // Off from the tap on, so a second tap cannot send the step again.
    EXPECT_FALSE(step->nextBtn()->isEnabled());
    ASSERT_TRUE(waitForToast(RAAddMyStock::EnteringText));
    EXPECT_EQ(topName(), QStringLiteral("RAAddMyStock")) << "not at once";
    ASSERT_TRUE(qmxtest::waitFor([&] { return topName() == QStringLiteral("HomeViewController"); }, 3000));
    // The two marks run in opposite directions here: the stored one ends at 0, the one on the
    // signed-in user at 1. Neither can be copied to the other.
    EXPECT_EQ(LoginSQLModel::selectStoredLogin().storedFirstLogin, 0);
    EXPECT_EQ(LoginBase::getRootLoginUser()->isFirstLogin, 1);
    // Only the length of the time is checked. If nothing had been stored for this user, value()
    // would give an empty text of length 0.
    EXPECT_EQ(putTimes->times.value(QStringLiteral("10002")).size(), 14);
    EXPECT_EQ(events(QStringLiteral("MTAPhoneRegOnClickHome")).size(), 1);
    FriendListStore::setShared(std::move(previous));
}

} // namespace
