// The friends' watch-list indexes (list and view forms) and a friend's watch list against the
// stand-in: the demo account's five friends, their indexes, their lines and their quotes.
#include "market/FriendStockDetailsViewController.h"
#include "stock/FriendStockListViewController.h"
#include "stock/FriendStockViewViewController.h"

#include "core/CommonUtil.h"
#include "market/Screens.h"
#include "market/ViewListSQL.h"
#include "net/HttpQueue.h"
#include "platform/TableViewCell.h"
#include "platform/Toast.h"
#include "platform/View.h"
#include "stock/Screens.h"
#include "support/QuoteListFixture.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const QString kFriends = QStringLiteral("findMyFrStockIndex");
const QString kFriend = QStringLiteral("getMyStockIndex");
const QString kQuotes = QStringLiteral("fullcodesAll");
const QString kLine = QStringLiteral("getIndexLine");

class FriendStockScreensTest : public qmxtest::QuoteListFixture {
protected:
    void SetUp() override
    {
        QuoteListFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so this check is
        // needed to stop here as well.
        ASSERT_FALSE(HasFatalFailure());
        // Screens are opened by name, so both sets have to be registered before the first open.
        registerMarketScreens(ui::ScreenRegistry::instance());
        registerStockScreens(ui::ScreenRegistry::instance());
    }
    void TearDown() override
    {
        // The queue is shared between tests, and some of them cut its time-out to 200 ms; without
        // the reset the next test would inherit that.
        HttpQueue::shared().setTimeout(HttpQueue::kTimeoutMs);
        QuoteListFixture::TearDown();
    }

    template <class Form>
    Form *openForm(const char *name)
    {
        // Counted before the form opens, so that a second form opened in the same test waits for
        // its own request and not for the first one's.
        const int before = standin().requestCount(kFriends);
        Form *form = open<Form>(QString::fromLatin1(name));
        if (form) {
            EXPECT_TRUE(waitForRequests(kFriends, before + 1));
            // Rows may arrive before the progress display goes, and an empty list brings no rows,
            // so either sign ends the wait.
            EXPECT_TRUE(qmxtest::waitFor([&] { return !form->isProgressLoging() || !form->friendStockArray().isEmpty(); }, 30000));
            qmxtest::wait(50);
        }
        return form;
    }
    FriendStockDetailsViewController *openDetails(const QString &model, const QString &friendId)
    {
        // The id must be in the cache before the screen is created. The model is a parameter
        // because a friend can also come from a message, under another model.
        put(model, friendId, FRIENDID);
        return open<FriendStockDetailsViewController>("FriendStockDetailsViewController");
    }
    static QLabel *label(ui::TableView *table, int row, int tag)
    {
        ui::TableViewCell *cell = table->cellForRowAtIndexPath(ui::IndexPath(0, row));
        // Gives null when the row has no cell, or when the view with that tag is not a label.
        return cell ? qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), tag)) : nullptr;
    }
    static int rowOf(const QList<FriendData> &rows, const QString &userId)
    {
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].userId == userId)
                return i;
        return -1;
    }
    static QString toastText(QMXBaseViewController *screen)
    {
        // With no toast on the screen the text is empty, so a waitFor comparing it with a message
        // simply keeps polling.
        const ui::Toast *toast = ui::Toast::current(screen->mainView());
        return toast ? toast->text() : QString();
    }
};

} // namespace

TEST_F(FriendStockScreensTest, TheListFormShowsTheFriendsWithoutTheServersOwnEntries)
{
    auto *list = openForm<FriendStockListViewController>("FriendStockListViewController");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(standin().lastRequest(kFriends).field(kFriends), "10001");
    const QList<FriendData> &rows = list->friendStockArray();
    QStringList ids;
    for (const FriendData &f : rows)
        ids << f.userId;
    // Entries with the ids "0" and "1" are the server's own and are left out; the friends keep
    // this order, on which the row numbers in later tests rely.
    EXPECT_EQ(ids, QStringList({"10003", "10004", "10005", "10006", "10007"}));
    // Each index is the stand-in's: 1000 x the mean of last / previous close.
    const FriendData &first = rows.first();
    // With ratios of 1.01, 1.02 and 1.03 the sum is 3.06 and the index 1020. The division by 3
    // below relies on this friend's list having three codes.
    double sum = 0;
    for (const QString &code : first.fdms.split(','))
        sum += market->quote(code)->last / market->quote(code)->previousClose;
    EXPECT_NEAR(first.msIndex, 1000.0 * sum / 3, 0.01);
    EXPECT_EQ(label(list->tvFriendStock(), 0, 1)->text(), QStringLiteral("江南价投"));
    EXPECT_EQ(label(list->tvFriendStock(), 0, 2)->text(), QString::asprintf("%.2f", first.msIndex));
    // msRate is text that already holds a percentage: "1.5" is shown as "1.50%", with no factor of
    // 100.
    EXPECT_EQ(label(list->tvFriendStock(), 0, 3)->text(), QString::asprintf("%.2f%%", first.msRate.toDouble()));
    EXPECT_EQ(label(list->tvFriendStock(), 0, 2)->palette().color(QPalette::WindowText),
              CommonUtil::getRateColorForString(first.msRate));
    EXPECT_EQ(list->tvFriendStock()->rowHeight(), 41);

    // Replies that name "0" and "1" themselves, or bring no list of the right kind.
    const struct {
        const char *name;
        QByteArray reply;
        // Rows left once the ids 0 and 1 are dropped. The first case has one id as text and the
        // other as a number, so both forms have to be caught.
        int rows;
    } cases[] = {
        {"only the server's entries", R"({"list":[{"userId":"0","name":"a"},{"userId":1,"name":"b"}]})", 0},
        {"list null", R"({"list":null})", 0},
        {"list an object", R"({"list":{"userId":"10003"}})", 0},
        {"no list", R"({"success":true})", 0},
        {"a friend among them", R"({"list":[{"userId":"0"},{"userId":"77","name":"x","msRate":"1"}]})", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        standin().setReply(kFriends, c.reply);
        const int before = standin().requestCount(kFriends);
        list->refreshAction();
        ASSERT_TRUE(waitForRequests(kFriends, before + 1));
        ASSERT_TRUE(qmxtest::waitFor([&] { return list->friendStockArray().size() == c.rows; }, 5000));
        // The table is asked as well as the array, since a table that was not reloaded would still
        // report its former rows.
        EXPECT_EQ(list->tvFriendStock()->numberOfRowsInSection(0), c.rows);
        // The reply is in before the next case asks: a GET of the same address still loading would
        // take the new request in instead of sending it.
        ASSERT_TRUE(qmxtest::waitFor([] { return HttpQueue::shared().loadCount() == 0 && HttpQueue::shared().waitingCount() == 0; }, 10000));
    }
}

TEST_F(FriendStockScreensTest, AListWithoutQuotesShowsDashesInWhiteInBothForms)
{
    auto *list = openForm<FriendStockListViewController>("FriendStockListViewController");
    ASSERT_NE(list, nullptr);
    const int empty = rowOf(list->friendStockArray(), "10007");
    ASSERT_GE(empty, 0);
    // A rate of -100 marks a friend whose list has no quotes; it is not shown as a change but
    // turned into dashes.
    EXPECT_EQ(list->friendStockArray().at(empty).msRate, "-100");
    for (int tag : {2, 3}) {
        QLabel *l = label(list->tvFriendStock(), empty, tag);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->text(), "----");
        EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(Qt::white));
    }

    auto *view = openForm<FriendStockViewViewController>("FriendStockViewViewController");
    ASSERT_NE(view, nullptr);
    // The row found in the list form is used again here, which relies on both forms showing the
    // friends in the same order.
    ui::TableViewCell *cell = view->tvFriendStock()->cellForRowAtIndexPath(ui::IndexPath(0, empty));
    ASSERT_NE(cell, nullptr);
    auto *index = qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), 2));
    auto *button = qobject_cast<QPushButton *>(ui::viewWithTag(cell->contentView(), 3));
    ASSERT_NE(index, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(index->text(), "----");
    EXPECT_EQ(index->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(button->text(), "----");
    // No change known: a neutral key, neither the rising red nor the falling green.
    EXPECT_TRUE(button->property("imageName").toString().isEmpty());
    // The pixel is taken near the left edge at half height, away from the centred text, so it
    // gives the colour of the key itself.
    const QColor key = button->grab().toImage().pixelColor(5, button->height() / 2);
    // Channels less than 30 apart make a grey: (90, 95, 100) passes, while (200, 40, 40) differs
    // by 160 and fails.
    EXPECT_LT(std::abs(key.red() - key.green()), 30) << qPrintable(key.name());
    EXPECT_LT(std::abs(key.green() - key.blue()), 30) << qPrintable(key.name());
    // The change button of a falling friend is green, of a rising one red.
    for (int row = 0; row < view->friendStockArray().size(); ++row) {
        const double rate = view->friendStockArray().at(row).msRate.toDouble();
        // The marker for missing quotes is no real fall and has no green key, so that row is
        // passed over; it was checked above.
        if (rate <= -100)
            continue;
        auto *b = qobject_cast<QPushButton *>(
            ui::viewWithTag(view->tvFriendStock()->cellForRowAtIndexPath(ui::IndexPath(0, row))->contentView(), 3));
        // A change of exactly 0 is not below zero, so it takes the red key.
        EXPECT_EQ(b->property("imageName").toString(),
                  rate < 0 ? "quotation_btn_rate_green@2x.png" : "quotation_btn_rate_red@2x.png")
            << row;
    }
}

TEST_F(FriendStockScreensTest, TheViewFormShowsOneFriendsLineAndSwitchesOnATapOfAnother)
{
    auto *view = openForm<FriendStockViewViewController>("FriendStockViewViewController");
    ASSERT_NE(view, nullptr);
    // The first friend's line is asked for without a tap, so the count starts at 1 and the tap
    // further down makes it 2.
    ASSERT_TRUE(waitForRequests(kLine, 1));
    const FriendData first = view->friendStockArray().first();
    EXPECT_EQ(view->lbStockName()->text(), QStringLiteral("江南价投的指数"));
    // The argument is the index with six decimals, a colon and the codes, for example
    // "1015.000000:sh600000".
    EXPECT_EQ(standin().lastRequest(kLine).field(kLine), QString::asprintf("%f", first.msIndex) + ":" + first.fdms);
    EXPECT_EQ(view->friendStockShareTimeView()->geometry(), QRect(2, 89, 316, 132));
    ASSERT_TRUE(qmxtest::waitFor([&] { return !view->isProgressLoging(); }, 30000));

    // The row shown: nothing happens.
    view->didSelectRowAtIndexPath(view->tvFriendStock(), ui::IndexPath(0, 0));
    // The row is already the one shown, so no request should follow; the fixed wait gives a wrong
    // one time to be counted.
    qmxtest::wait(100);
    EXPECT_EQ(standin().requestCount(kLine), 1);
    // Another row: its name and its line.
    view->didSelectRowAtIndexPath(view->tvFriendStock(), ui::IndexPath(0, 2));
    ASSERT_TRUE(waitForRequests(kLine, 2));
    // theSame() holds the row whose line is shown, which lets a second tap on that row be told
    // from a tap on another.
    EXPECT_EQ(view->theSame(), 2u);
    EXPECT_EQ(view->lbStockName()->text(), QStringLiteral("老周看盘的指数"));
    EXPECT_TRUE(standin().lastRequest(kLine).field(kLine).endsWith(":" + view->friendStockArray().at(2).fdms));
    ASSERT_TRUE(qmxtest::waitFor([&] { return !view->isProgressLoging(); }, 30000));
    qmxtest::wait(100);
    EXPECT_FALSE(qmxtest::screenshot(view, "friends_view_form").isEmpty());

    // Later appearances keep what is shown.
    const int fetches = standin().requestCount(kFriends);
    view->viewDidAppear(false);
    qmxtest::wait(100);
    EXPECT_EQ(standin().requestCount(kFriends), fetches);

    // The change button opens that friend's watch list and starts the line over at row 0.
    view->rateButtonAction(3);
    EXPECT_EQ(topName(), "FriendStockDetailsViewController");
    EXPECT_EQ(view->theSame(), 0u);
    auto *details = static_cast<FriendStockDetailsViewController *>(nav()->topViewController());
    EXPECT_EQ(details->friendId(), "10006");
}

TEST_F(FriendStockScreensTest, LeavingAFormMakesTheRouterOpenItNextTime)
{
    // The view form comes twice, with the list form between, so the remembered name has to be
    // replaced in both directions.
    for (const char *name : {"FriendStockViewViewController", "FriendStockListViewController",
                             "FriendStockViewViewController"}) {
        SCOPED_TRACE(name);
        auto *form = open<FriendStockIndexController>(QString::fromLatin1(name));
        ASSERT_NE(form, nullptr);
        form->backAction(false);
        // The name is read after backAction because leaving the form is what records it.
        EXPECT_EQ(QuotationSkip::quotationJumpToViewOrListWithUserId("10001", 3), QString::fromLatin1(name));
    }
    // The title menu's first item opens the own watch list by the router's name.
    auto *form = open<FriendStockIndexController>("FriendStockListViewController");
    ASSERT_NE(form, nullptr);
    form->menuClicked(nullptr, 2);
    EXPECT_EQ(topName(), "FriendStockListViewController") << "this screen's own item does nothing";
    form->menuClicked(nullptr, 1);
    EXPECT_EQ(toastText(form), QStringLiteral("我的板块功能即将开放,敬请期待!"));
    // This item comes last because it puts another screen on top, while the two before it must
    // leave the form where it is.
    form->menuClicked(nullptr, 0);
    EXPECT_EQ(topName(), "MyStockListController");
}

TEST_F(FriendStockScreensTest, NamesWithMarkupAndEmojiShowAsWrittenAndATimeOutKeepsTheRows)
{
    // As rich text this name would lose its tags and show "&amp;" as "&"; the emoji lies outside
    // the 16-bit range and takes two QChars.
    const QString name = QStringLiteral("<i>老王</i>&amp;😀");
    // The numbers agree with each other: 1015 against yesterday's 1000 is a rise of 1.5 percent.
    standin().setReply(kFriends, QVariantMap{{"list", QVariantList{QVariantMap{
                                                          {"userId", "10003"}, {"name", name}, {"msRate", "1.5"},
                                                          {"msIndex", 1015}, {"fdms", "sh600000"}, {"msYesIndex", 1000}}}}});
    auto *list = openForm<FriendStockListViewController>("FriendStockListViewController");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->friendStockArray().size(), 1);
    QLabel *l = label(list->tvFriendStock(), 0, 1);
    EXPECT_EQ(l->text(), name);
    // A QLabel guesses the format from its text by default, so plain text has to be set for the
    // markup to stay visible.
    EXPECT_EQ(l->textFormat(), Qt::PlainText);

    // The limit of 200 ms runs out long before the reply, which is held back for 3000 ms.
    HttpQueue::shared().setTimeout(200);
    // The late reply is an empty list, so taking it in would clear the row that is expected to
    // stay.
    standin().setReply(kFriends, QVariantMap{{"list", QVariantList()}}, 200, 3000);
    list->refreshAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return toastText(list) == QStringLiteral("获取数据失败，网络不给力!"); }, 5000));
    EXPECT_EQ(list->friendStockArray().size(), 1) << "the rows stay as they were";
}

// ---- a friend's watch list --------------------------------------------------------------------

TEST_F(FriendStockScreensTest, AFriendsWatchListShowsItsQuotesAndItsIndex)
{
    FriendStockDetailsViewController *screen = openDetails(FriendStockDetailsModel, "10004");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen->detailsArray().size() == 4; }, 30000));
    EXPECT_EQ(standin().lastRequest(kFriend).field(kFriend), "10004");
    EXPECT_EQ(screen->titleButton()->text(), QStringLiteral("短线小鹿的自选"));
    QStringList codes;
    for (const StockMaxChangeAmt &r : screen->detailsArray())
        codes << r.fdm;
    // The order is compared too: before a sort the rows follow the account's watch list.
    EXPECT_EQ(codes, accounts->account("10004")->watchList);
    EXPECT_EQ(screen->grid()->secondLineNameButton()->text(), QStringLiteral("短线小鹿"));
    EXPECT_EQ(screen->grid()->secondLineLabel(100)->text(), QString::asprintf("%.2f", float(screen->friendData().msIndex)));
    EXPECT_EQ(cached(FriendStockDetailsModel, FRIENDID), QVariant()) << "the model is used up";
    EXPECT_TRUE(screen->cycle()->isHttpOnly());
    qmxtest::wait(50);
    EXPECT_FALSE(qmxtest::screenshot(screen, "friend_watch_list").isEmpty());

    // The client sorts: smallest change first.
    screen->VHTableViewFirstLineClick(3, false);
    // Neighbours are compared with "less or equal", since two stocks may have the same change.
    for (int i = 1; i < screen->detailsArray().size(); ++i)
        EXPECT_LE(screen->detailsArray()[i - 1].rate, screen->detailsArray()[i].rate);
    // The grid's first cell is compared with the sorted array, so a sort that did not reach the
    // display would show.
    EXPECT_EQ(screen->grid()->leftCell(0).name.text, screen->detailsArray().first().jc);

    // A code the quote reply lacks is left out of that refresh.
    QVariantMap reply = market->answer(kQuotes, {{kQuotes, codes.join(',')}}).value();
    reply.remove(codes.at(1));
    standin().setReply(kQuotes, reply);
    // Asks directly, so the test does not depend on when the timer next ticks.
    screen->getNetWork();
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen->detailsArray().size() == 3; }, 30000));
    for (const StockMaxChangeAmt &r : screen->detailsArray())
        EXPECT_NE(r.fdm, codes.at(1));

    // Returning from a stock queries at once.
    standin().clearReply(kQuotes);
    const int before = standin().requestCount(kQuotes);
    // Disappearing has to stop the timer, so that a covered screen does not go on asking;
    // appearing again starts it and sends a query.
    screen->viewWillDisappear(false);
    EXPECT_FALSE(screen->cycle()->isTimerRunning());
    screen->viewDidAppear(false);
    EXPECT_TRUE(screen->cycle()->isTimerRunning());
    ASSERT_TRUE(waitForRequests(kQuotes, before + 1, 2000));
}

// A friend without watch-list stocks: dashes in the friend's line, as the list screens show, and
// a word where the rows would be.
TEST_F(FriendStockScreensTest, AFriendWithAnEmptyWatchListSaysSo)
{
    FriendStockDetailsViewController *screen = openDetails(FriendStockDetailsModel, "10007");
    ASSERT_NE(screen, nullptr);
    // The list of rows is empty both before and after this reply, so the friend's name is what
    // shows that it has arrived.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !screen->friendData().name.isEmpty(); }, 30000));
    qmxtest::wait(50);
    EXPECT_EQ(screen->grid()->secondLineLabel(100)->text(), QStringLiteral("----"));
    EXPECT_EQ(screen->grid()->secondLineLabel(101)->text(), QStringLiteral("----"));
    ASSERT_NE(screen->emptyLabel(), nullptr);
    EXPECT_TRUE(screen->emptyLabel()->isVisible());
    EXPECT_EQ(screen->emptyLabel()->text(), FriendStockDetailsViewController::EmptyListText);
    EXPECT_TRUE(screen->detailsArray().isEmpty());
    EXPECT_FALSE(qmxtest::screenshot(screen, "friend_watch_list_empty").isEmpty());

    // A friend with four stocks is the counterpart: the label must stay hidden once there are
    // rows.
    FriendStockDetailsViewController *full = openDetails(FriendStockDetailsModel, "10004");
    ASSERT_TRUE(qmxtest::waitFor([&] { return full->detailsArray().size() == 4; }, 30000));
    EXPECT_FALSE(full->emptyLabel()->isVisible());
}

TEST_F(FriendStockScreensTest, AFriendFromAMessageUsesUpThatModelAlone)
{
    // Both models hold an id, a different one in each, so reading the wrong model would show as
    // 10005.
    put(FriendStockDetailsModel, "10005", FRIENDID);
    FriendStockDetailsViewController *screen = openDetails("msg_params", "10003");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->friendId(), "10003");
    // The model that was read is emptied, so a later screen does not open the same friend from an
    // old entry.
    EXPECT_EQ(cached("msg_params", FRIENDID), QVariant());
    EXPECT_EQ(cached(FriendStockDetailsModel, FRIENDID).toString(), "10005") << "not read";
    ASSERT_TRUE(waitForRequests(kFriend, 1));
    EXPECT_EQ(standin().lastRequest(kFriend).field(kFriend), "10003");

    // Back with the keyboard-jump marker set: home, and the marker cleared.
    screen->putKeyboardJumpValue(5);
    screen->backAction();
    EXPECT_EQ(screen->keyboardJumpValue(), 0);
}

TEST_F(FriendStockScreensTest, AFriendIdThatCouldNameAPathOrAFriendReplyOfTheWrongShapeAsksNothingMore)
{
    for (const char *id : {"../10003", "10003/..", "a/b", "..", ""}) {
        SCOPED_TRACE(id);
        // Counted anew for each id, so a request sent for one of them is not blamed on the next.
        const int before = standin().requestCount(kFriend);
        FriendStockDetailsViewController *screen = openDetails(FriendStockDetailsModel, QString::fromLatin1(id));
        ASSERT_NE(screen, nullptr);
        qmxtest::wait(100);
        EXPECT_EQ(standin().requestCount(kFriend), before);
        EXPECT_TRUE(screen->detailsArray().isEmpty());
        // The timer stays off because the id itself was refused. A bad reply to a proper id, tried
        // below, does start it.
        EXPECT_FALSE(screen->cycle()->isTimerRunning());
    }
    // None of these has an object under "domain": it is null, a string, an array or absent.
    for (const QByteArray &reply : {QByteArray(R"({"domain":null})"), QByteArray(R"({"domain":"10003"})"),
                                    QByteArray(R"({"domain":[{"fdms":"sh600000"}]})"), QByteArray(R"({})")}) {
        SCOPED_TRACE(reply.constData());
        standin().setReply(kFriend, reply);
        const int quotes = standin().requestCount(kQuotes);
        FriendStockDetailsViewController *screen = openDetails(FriendStockDetailsModel, "10003");
        ASSERT_NE(screen, nullptr);
        // A running timer is the sign that the friend's reply has been handled, as no row or name
        // will appear to wait for.
        ASSERT_TRUE(qmxtest::waitFor([&] { return screen->cycle()->isTimerRunning(); }, 5000));
        qmxtest::wait(100);
        EXPECT_TRUE(screen->fullcodeArray().isEmpty());
        // Without a name from the reply the title falls back to a general wording.
        EXPECT_EQ(screen->titleButton()->text(), QStringLiteral("好友的自选"));
        EXPECT_EQ(standin().requestCount(kQuotes), quotes) << "no codes: the timer ticks without asking";
    }
    // An unknown friend: the stand-in answers without "domain".
    standin().clearReply(kFriend);
    // This id is well formed, so it is sent, unlike the refused ones above, and the empty result
    // comes from the answer.
    FriendStockDetailsViewController *unknown = openDetails(FriendStockDetailsModel, "99999");
    ASSERT_TRUE(qmxtest::waitFor([&] { return unknown->cycle()->isTimerRunning(); }, 5000));
    EXPECT_TRUE(unknown->fullcodeArray().isEmpty());

    // A time-out of the friend's request shows the network toast.
    HttpQueue::shared().setTimeout(200);
    standin().setReply(kFriend, QVariantMap{{"domain", QVariantMap()}}, 200, 3000);
    FriendStockDetailsViewController *late = openDetails(FriendStockDetailsModel, "10003");
    ASSERT_TRUE(qmxtest::waitFor([&] { return toastText(late) == QStringLiteral("获取数据失败，网络不给力!"); }, 5000));
}

TEST_F(FriendStockScreensTest, ScreenshotOfTheListForm)
{
    // openForm comes back after the friends' request has been seen and rows are in or loading has
    // ended, so the picture is not taken of a form still waiting.
    auto *list = openForm<FriendStockListViewController>("FriendStockListViewController");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->size(), QSize(320, 568));
    EXPECT_FALSE(qmxtest::screenshot(list, "friends_list_form").isEmpty());
}
