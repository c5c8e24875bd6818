// Feedback: the record parser, the device description, the row heights, the list's pages against
// the stand-in's board and the composer's checks, its send and its return.
#include "SettingsFixture.h"

#include "core/ChinaTime.h"
#include "core/QMXCache.h"
#include "core/VeDateUtil.h"
#include "home/FeedbackDevice.h"
#include "home/FeedbackJsonParser.h"
#include "platform/Bundle.h"
#include "platform/NavigationController.h"
#include "platform/ProgressHud.h"
#include "platform/TableViewCell.h"
#include "platform/Toast.h"
#include "platform/View.h"
#include "text/HPGrowingTextView.h"
#include "toolkit/QMXRefreshTableFooterView.h"

#include <QLabel>
#include <QPushButton>

namespace {

using home_test::SettingsFixture;

// ---- records -------------------------------------------------------------------------------

TEST(FeedbackJsonParser, ReadsEveryFieldAndSkipsWhatIsNoRecord)
{
    // The reply's types are mixed on purpose: "id" is a number, while "isVip" is the text "1". The
    // checks further down expect 17 and 1 from them.
    const QVariantMap full{{"userId", "70001"}, {"content", "内容"},     {"createTime", "20260312093000"},
                           {"fbType", "【iOS:8.10】"}, {"headurl", "http://h/a.png"}, {"name", "短线猎手"},
                           {"id", 17},           {"isVip", "1"},        {"reply", "回复"}};
    struct Case {
        const char *name;
        QVariant reply;
        int count;
    };
    // Each case but the last two breaks the shape at another level: the key missing, null in its
    // place, an object where the list should be, and a list where the reply object should be. All
    // four must give no records. In the fifth, one of five entries is an object, so the count is
    // 1.
    const Case cases[] = {
        {"no list", QVariantMap{{"success", true}}, 0},
        {"list null", QVariantMap{{"list", QVariant::fromValue(nullptr)}}, 0},
        {"list an object", QVariantMap{{"list", full}}, 0},
        {"reply a list", QVariantList{full}, 0},
        {"non-objects skipped", QVariantMap{{"list", QVariantList{1, "x", QVariant::fromValue(nullptr), full, QVariantList{}}}}, 1},
        {"two records", QVariantMap{{"list", QVariantList{full, full}}}, 2},
    };
    // One parser serves all the cases, so records kept from one reply would spoil the count of the
    // next.
    FeedbackJsonParser parser;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parser.parseFeedbackList(c.reply).size(), c.count);
    }
    // QList's value(0) gives a default item when the list is empty, so a parser that reads nothing
    // fails the checks below instead of stopping the program.
    const FeedbackListItem item = parser.parseFeedbackList(QVariantMap{{"list", QVariantList{full}}}).value(0);
    EXPECT_EQ(item.userId, "70001");
    EXPECT_EQ(item.content, "内容");
    EXPECT_EQ(item.createTime, "20260312093000");
    EXPECT_EQ(item.fbType, "【iOS:8.10】");
    EXPECT_EQ(item.headurl, "http://h/a.png");
    EXPECT_EQ(item.name, "短线猎手");
    EXPECT_EQ(item.listId, 17);
    EXPECT_EQ(item.userLevel, 1) << "\"isVip\" as text reads as its number";
    EXPECT_EQ(item.officialReply, "回复");
    // Text that is no number reads as level 0, a null reply counts as no reply, and a missing "id"
    // reads as 0.
    const FeedbackListItem empty = parser.parseFeedbackListItem({{"isVip", "VIP"}, {"reply", QVariant::fromValue(nullptr)}});
    EXPECT_EQ(empty.userLevel, 0);
    EXPECT_FALSE(empty.hasReply());
    EXPECT_EQ(empty.listId, 0);
}

TEST(FeedbackDevice, MarketingNamesAndTheDescriptionFormat)
{
    // Besides the known models, the table holds machines that have no marketing name: "arm64",
    // "iPhone9,9" and the empty text come back unchanged.
    const std::pair<const char *, const char *> names[] = {
        {"iPhone3,2", "iPhone 4 (A1332)"},  {"iPhone7,2", "iPhone 6 (A1549/A1586)"}, {"iPad2,4", "iPad 2 (A1395+New Chip)"},
        {"iPod5,1", "iPod Touch 5G (A1421/A1509)"}, {"x86_64", "iPhone Simulator"}, {"arm64", "arm64"},
        {"iPhone9,9", "iPhone9,9"},         {"", ""},
    };
    for (const auto &[machine, name] : names)
        EXPECT_EQ(feedbackdevice::marketingName(QString::fromLatin1(machine)), QString::fromLatin1(name)) << machine;

    // The version is written with two decimals, so "12" becomes 12.00, and the machine is replaced
    // by its marketing name. The other facts go in as they are, in the order given here.
    feedbackdevice::Facts facts{"12", "debian", "linux", "iPhone3,2", "WIFI", "2.1"};
    EXPECT_EQ(feedbackdevice::description(facts), "【iOS:12.00,debian,linux,iPhone 4 (A1332),WIFI,version:2.1】");
    // "rolling" holds no number and gives 0.00. The empty network type still keeps its place,
    // which leaves two commas in a row, so the number of fields stays the same.
    facts.systemVersion = "rolling";
    facts.networkType = "";
    facts.machine = "riscv64";
    EXPECT_EQ(feedbackdevice::description(facts), "【iOS:0.00,debian,linux,riscv64,,version:2.1】");
    EXPECT_DOUBLE_EQ(feedbackdevice::versionNumber("22.04"), 22.04);
    // Only the first two parts count: "10.15.7" reads as 10.15, the third part being dropped.
    EXPECT_DOUBLE_EQ(feedbackdevice::versionNumber("10.15.7"), 10.15);
    // These facts come from the machine the test runs on, so only the frame of the description can
    // be checked, not its values.
    const feedbackdevice::Facts here = feedbackdevice::currentFacts();
    EXPECT_FALSE(here.machine.isEmpty());
    EXPECT_TRUE(feedbackdevice::description(here).startsWith("【iOS:"));
    EXPECT_TRUE(feedbackdevice::description(here).endsWith("】"));
}

TEST(FeedbackRows, HeightsWithAndWithoutAReply)
{
    FeedbackListItem item;
    item.content = QStringLiteral("短");
    // A row without a reply is the content, at least 38, plus 50, hence 38 + 50 = 88 for a single
    // character.
    EXPECT_EQ(FeedbackListController::rowHeight(item), 88) << "one line of content";
    // The lower bound of 38 is what this part tests. If the font made one line as tall as that,
    // the sums here would no longer show it.
    ASSERT_LT(FeedbackListController::contentHeight(item.content), 38);
    item.officialReply = QStringLiteral("好");
    EXPECT_EQ(FeedbackListController::rowHeight(item),
              38 + std::max(FeedbackListController::replyHeight(item.officialReply), 21) + 66)
        << "at least 38 for the content, 21 for the reply, and 66";
    // The smallest row with a reply is 38 + 21 + 66 = 125, however small the font is.
    EXPECT_GE(FeedbackListController::rowHeight(item), 38 + 21 + 66);

    item.content = QString(120, QChar(0x8BD5)); // several lines at 240
    item.officialReply.clear();
    const int content = FeedbackListController::contentHeight(item.content);
    // Here the text must be taller than the bound, so that its measured height goes into the row.
    // The assertion stops the test if the font is too small for that.
    ASSERT_GT(content, 38);
    EXPECT_EQ(FeedbackListController::rowHeight(item), content + 50);
    // With a reply the fixed part grows from 50 to 66. Content of 100 and a reply of 60, for
    // example, would make 100 + 60 + 66 = 226.
    item.officialReply = QString(80, QChar(0x56DE));
    const int reply = FeedbackListController::replyHeight(item.officialReply);
    ASSERT_GT(reply, 21);
    EXPECT_EQ(FeedbackListController::rowHeight(item), content + reply + 66);
}

// ---- the list and the composer against the stand-in -----------------------------------------

class FeedbackTest : public SettingsFixture {
protected:
    // Opens the list over the home screen and waits for its first page. It gives null when the
    // screen does not open or no row arrives within ten seconds, so callers assert the result
    // first. An empty board can't be opened this way, because the wait needs at least one row.
    FeedbackListController *openList()
    {
        auto *list = openOverHome<FeedbackListController>("FeedbackListController");
        if (list && !qmxtest::waitFor([list] { return list->isRequestIdle() && !list->items().isEmpty(); }, 10000))
            return nullptr;
        return list;
    }

    // The text of the toast now on the navigation, or an empty string when there is none.
    QString toastText() const
    {
        const ui::Toast *toast = ui::Toast::current(m_delegate->navigation());
        return toast ? toast->text() : QString();
    }

    int addRequests() const { return standin().requestCount("addFeedBack"); }
};

TEST_F(FeedbackTest, PagesOlderRowsUntilTheBoardEnds)
{
    FeedbackListController *list = openList();
    ASSERT_TRUE(list);
    // A cursor of "0" asks for the newest page.
    EXPECT_EQ(standin().lastRequest("findFeedBackList").field("time"), "0");
    ASSERT_EQ(list->items().size(), 10);
    EXPECT_FALSE(list->refreshTableView()->isHidden());
    EXPECT_TRUE(list->tipLabel()->isHidden());
    // The stamps are digits of one width, so comparing them as text compares the times. The
    // comparison is strict, so two rows with the same stamp would fail too; the stamp is also the
    // cursor, and a page cut between equal stamps could lose a row.
    for (int i = 1; i < list->items().size(); ++i)
        EXPECT_GT(list->items().at(i - 1).createTime, list->items().at(i).createTime) << "newest first";

    // Pull-ups: the last row's time as the cursor, rows appended, until nothing older is left.
    for (int page = 2; page <= 4; ++page) {
        // The cursor is copied before the pull-up, because the reply appends rows and last() is
        // then another row.
        const QString cursor = list->items().last().createTime;
        list->refreshTableFooterDidTriggerRefresh(list->refreshTableView()->footerView());
        // The list has to be idle before the next round, since a pull-up during a running request
        // sends nothing.
        ASSERT_TRUE(qmxtest::waitFor([&] { return list->isRequestIdle(); }, 10000));
        EXPECT_EQ(standin().lastRequest("findFeedBackList").field("time"), cursor);
        // Pages 2 and 3 bring the list to 20 and 30 rows. Page 4 asks past the oldest row and the
        // count stays at 30.
        EXPECT_EQ(list->items().size(), std::min(page * 10, 30));
    }
    EXPECT_EQ(list->items().size(), 30);
    // The last pull-up brought no rows, yet the footer must leave its loading state, or it would
    // go on showing a load that is over.
    EXPECT_EQ(list->refreshTableView()->footerView()->state(), QMXRefreshState::Normal);
    EXPECT_FALSE(list->refreshTableView()->bNDLoading);
    list->refreshTableFooterDidTriggerRefresh(list->refreshTableView()->footerView());
    ASSERT_TRUE(qmxtest::waitFor([&] { return list->isRequestIdle(); }, 10000));
    EXPECT_EQ(list->items().size(), 30) << "past the end nothing more comes";

    // A pull-down asks for the newest and replaces the rows.
    list->refreshTableHeaderDidTriggerRefresh(list->refreshTableView()->headerView());
    ASSERT_TRUE(qmxtest::waitFor([&] { return list->isRequestIdle(); }, 10000));
    EXPECT_EQ(standin().lastRequest("findFeedBackList").field("time"), "0");
    // Ten rows, not forty: the first page takes the place of the thirty shown before.
    EXPECT_EQ(list->items().size(), 10);

    // Names and replies are plain text, the avatar is tappable while signed in.
    ui::TableViewCell *cell = list->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0));
    ASSERT_TRUE(cell);
    // People write these texts, and a QLabel left to detect the format itself would draw markup in
    // them as rich text.
    for (int tag : {int(FeedbackListController::NameTag), int(FeedbackListController::ContentTag),
                    int(FeedbackListController::ReplyTag)})
        EXPECT_EQ(static_cast<QLabel *>(ui::viewWithTag(cell, tag))->textFormat(), Qt::PlainText) << tag;
    qmxtest::screenshot(m_delegate->window(), "feedback_list");
}

TEST_F(FeedbackTest, OneRequestAtATimeFailuresKeepTheRowsAndAnEmptyBoardShowsTheTip)
{
    FeedbackListController *list = openList();
    ASSERT_TRUE(list);
    const qsizetype shown = list->items().size();
    // Later counts are taken relative to this one, because opening the list has already sent a
    // request.
    const int before = standin().requestCount("findFeedBackList");
    standin().setReply("findFeedBackList", QVariantMap{{"success", true}, {"list", QVariantList{}}}, 200, 400);
    // The three calls follow each other without returning to the event loop, so the first request
    // is still running when the second call and the pull-up come. Both must be dropped, not
    // queued.
    list->requestData("0");
    list->requestData("0");
    list->refreshTableFooterDidTriggerRefresh(list->refreshTableView()->footerView());
    ASSERT_TRUE(qmxtest::waitFor([&] { return list->isRequestIdle(); }, 10000));
    EXPECT_EQ(standin().requestCount("findFeedBackList"), before + 1) << "one request while one runs";
    // Nothing came: the rows shown stay, the footer says there is no more.
    EXPECT_EQ(list->items().size(), shown);
    EXPECT_FALSE(list->refreshTableView()->bNDLoading);
    EXPECT_FALSE(list->refreshTableView()->bRDLoading);

    // This time the request itself fails. The rows stay as with the empty page, but the user is
    // told by a toast, and the progress display has to be gone.
    standin().setReply("findFeedBackList", StandinReply::raw("down", "text/plain", 503));
    list->requestData("0");
    ASSERT_TRUE(qmxtest::waitFor([&] { return list->isRequestIdle(); }, 10000));
    EXPECT_EQ(list->items().size(), shown);
    EXPECT_EQ(toastText(), "请求数据失败");
    EXPECT_FALSE(list->isProgressLoging());

    // A fresh list that finds nothing shows the tip instead of the list.
    list->goBackWithAnimated(false);
    standin().setReply("findFeedBackList", QVariantMap{{"success", true}, {"list", QVariant::fromValue(nullptr)}});
    // The list was popped without animation, so the home screen is already on top here. Pushing
    // again makes a new list that has no rows to keep.
    auto *home = qobject_cast<QMXBaseViewController *>(m_delegate->navigation()->topViewController());
    ASSERT_TRUE(home);
    home->pageToViewControllerForName("FeedbackListController", false);
    // The screen is taken from the navigation because openList() waits for rows and would give
    // null here.
    auto *empty = qobject_cast<FeedbackListController *>(m_delegate->navigation()->topViewController());
    ASSERT_TRUE(empty);
    // The empty page and the 503 were requests before + 1 and before + 2, so the new list's own
    // request is the third. Waiting for idle alone could end before that request was sent.
    ASSERT_TRUE(qmxtest::waitFor([&] { return empty->isRequestIdle() && standin().requestCount("findFeedBackList") > before + 2; }, 10000));
    EXPECT_TRUE(empty->items().isEmpty());
    // The table and the tip are exclusive: with no rows the table hides and the tip shows, the
    // reverse of the first page in the paging test.
    EXPECT_TRUE(empty->refreshTableView()->isHidden());
    EXPECT_FALSE(empty->tipLabel()->isHidden());
}

TEST_F(FeedbackTest, TheComposerChecksInOrderAndKeepsTheTextOnFailure)
{
    auto *composer = openOverHome<FeedbackAddController>("FeedbackAddController");
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->textView()->placeHolder(), "请输入您的宝贵建议");
    struct Case {
        const char *name;
        QString text;
        QString toast; // empty: sent
    };
    // The cases follow the order of the checks: first for empty text, then for length. The
    // placeholder counts as empty. A Chinese character counts one and a Latin letter a half,
    // rounded up: 281 letters make 140.5, so 141, one over the limit of 140.
    const Case cases[] = {
        {"empty", QString(), "请输入反馈内容"},
        {"the placeholder", "请输入您的宝贵建议", "请输入反馈内容"},
        {"141 counted", QString(141, QChar(0x597D)), "请输入不多于140字符"},
        {"281 halves are 141", QString(281, QLatin1Char('a')), "请输入不多于140字符"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        composer->textView()->setText(c.text);
        composer->sendAction();
        // The toast is read straight after sendAction(), with no wait, so the check has to answer
        // at once and replace the toast of the case before.
        EXPECT_EQ(toastText(), c.toast);
        EXPECT_EQ(addRequests(), 0);
    }

    // A refusal and a failure: "发表失败" with the error picture, the text kept for another try.
    standin().setReply("addFeedBack", QVariantMap{{"success", false}});
    // 140 characters are the longest text that still passes the length check, so this also tests
    // the limit from below.
    const QString text = QString(140, QChar(0x597D));
    composer->textView()->setText(text);
    composer->sendAction();
    // Both conditions are needed: the count rises when the request arrives, and the composer is
    // idle only once the reply has been dealt with.
    ASSERT_TRUE(qmxtest::waitFor([&] { return composer->isRequestIdle() && addRequests() == 1; }, 10000));
    EXPECT_EQ(composer->lastCompletionPicture(), FeedbackAddController::ErrorPicture);
    EXPECT_TRUE(platform::Bundle::hasImage(FeedbackAddController::ErrorPicture));
    EXPECT_EQ(composer->textView()->text(), text);
    EXPECT_TRUE(composer->sendButton()->isEnabled());
    standin().setReply("addFeedBack", StandinReply::raw("down", "text/plain", 503));
    // Sent again without setting the text, as a user would after the failure. This works only
    // because the text was kept and the button is enabled again.
    composer->sendAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return composer->isRequestIdle() && addRequests() == 2; }, 10000));
    EXPECT_EQ(composer->lastCompletionPicture(), FeedbackAddController::ErrorPicture);
    EXPECT_EQ(composer->textView()->text(), text);
    // The list reloads on this entry when it reappears, so a failed send must not leave it behind.
    EXPECT_FALSE(composer->getValueFromModelDictionary("FeedbackDict", "isNeedRefresh").isValid());
    qmxtest::screenshot(m_delegate->window(), "feedback_composer");
}

TEST_F(FeedbackTest, ASentFeedbackTopsTheListWhenItReappearsOnce)
{
    FeedbackListController *list = openList();
    ASSERT_TRUE(list);
    // The composer is opened from the list itself, so that the list lies under it and reappears
    // when the composer goes.
    list->addAction();
    auto *composer = qobject_cast<FeedbackAddController *>(m_delegate->navigation()->topViewController());
    ASSERT_TRUE(composer);
    const QString text = QStringLiteral("希望增加<b>条件单</b>，\"谢谢\"");
    composer->textView()->setText(text);
    composer->sendAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return composer->isRequestIdle() && addRequests() == 1; }, 10000));
    const StandinRequest sent = standin().lastRequest("addFeedBack");
    EXPECT_EQ(sent.field("userId"), m_userId);
    EXPECT_EQ(sent.field("content"), text);
    EXPECT_TRUE(sent.field("fbType").startsWith("【iOS:"));
    EXPECT_EQ(composer->lastCompletionPicture(), FeedbackAddController::SucceedPicture);
    EXPECT_TRUE(platform::Bundle::hasImage(FeedbackAddController::SucceedPicture));
    // Until the composer closes by itself, sending again, the back button and dragging back are
    // all blocked. Otherwise the text could go out twice, or the screen could be left before its
    // timed return.
    EXPECT_FALSE(composer->sendButton()->isEnabled());
    EXPECT_FALSE(composer->backButton()->isEnabled());
    EXPECT_FALSE(composer->canDragBack());

    // 2.5 s later the composer goes; the list asks for its first page once, with the new row on top.
    const int before = standin().requestCount("findFeedBackList");
    ASSERT_TRUE(qmxtest::waitFor([&] { return m_delegate->navigation()->topViewController() == list; }, 6000));
    // The count must be exactly one more. The list is idle just after it reappears too, so idle
    // alone would not prove that the reload has happened.
    ASSERT_TRUE(qmxtest::waitFor([&] { return list->isRequestIdle() && standin().requestCount("findFeedBackList") == before + 1; }, 10000));
    ASSERT_FALSE(list->items().isEmpty());
    EXPECT_EQ(list->items().first().content, text);
    EXPECT_EQ(list->items().first().userId, m_userId);
    // The reload uses up the entry, and that is why the appearance called by hand below sends
    // nothing.
    EXPECT_FALSE(list->getValueFromModelDictionary("FeedbackDict", "isNeedRefresh").isValid());
    list->viewWillAppear(false);
    // That no request comes can only be seen by giving one time to arrive.
    qmxtest::wait(200);
    EXPECT_EQ(standin().requestCount("findFeedBackList"), before + 1) << "a later appearance does not reload";
}

TEST_F(FeedbackTest, AComposerClosedBeforeItsReturnIsNotPoppedAgain)
{
    FeedbackListController *list = openList();
    ASSERT_TRUE(list);
    list->addAction();
    auto *composer = qobject_cast<FeedbackAddController *>(m_delegate->navigation()->topViewController());
    ASSERT_TRUE(composer);
    composer->textView()->setText("好");
    composer->sendAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return composer->isRequestIdle() && addRequests() == 1; }, 10000));
    // Something else is pushed over the composer before its return is due.
    composer->pageToViewControllerForName("ManageAccount", false);
    // The depth is taken with the account screen already on top; it must still be the same once
    // the return was due.
    const int depth = int(m_delegate->navigation()->viewControllers().size());
    // Waits half a second past the composer's own delay, so its timed return has run. A pop that
    // did not look at what is on top would remove the account screen here.
    qmxtest::wait(FeedbackAddController::kBackDelayMs + 500);
    EXPECT_EQ(m_delegate->navigation()->viewControllers().size(), depth) << "the screen on top stays";
    EXPECT_EQ(topClass(), "ManageAccount");
}

TEST(FeedbackBoardRoutes, SeedsThirtyAndPagesByTime)
{
    const QDateTime now(QDate(2026, 3, 13), QTime(8, 0), QTimeZone::utc());
    // The second argument is the start of the avatar addresses; the user's id is put after it, as
    // the check on "headurl" shows.
    FeedbackBoard board(now, "/a?id=");
    EXPECT_EQ(board.size(), 30);
    QString cursor = "0";
    int total = 0;
    // Kept across the pages, so the strict order is also checked between the last row of one page
    // and the first of the next. A row served twice would fail here.
    QString last;
    // Three pages hold the thirty rows; the fourth round finds nothing and leaves the loop, with
    // the cursor still at the oldest row.
    for (int page = 0; page < 4; ++page) {
        const QVariantList items = board.page(cursor);
        for (const QVariant &v : items) {
            const QString t = v.toMap().value("createTime").toString();
            if (!last.isEmpty()) {
                EXPECT_LT(t, last);
            }
            last = t;
        }
        total += int(items.size());
        if (items.isEmpty())
            break;
        cursor = items.last().toMap().value("createTime").toString();
    }
    EXPECT_EQ(total, 30);
    // A page holds only rows older than its cursor, so the oldest row's own time gives nothing.
    EXPECT_TRUE(board.page(cursor).isEmpty());
    EXPECT_LT(board.page("0").first().toMap().value("createTime").toString(), FeedbackBoard::timeText(now));
    // Half have a reply, some authors are VIP, every author has an avatar address.
    int replies = 0, vips = 0;
    QString c = "0";
    for (int page = 0; page < 3; ++page) {
        const QVariantList items = board.page(c);
        for (const QVariant &v : items) {
            const QVariantMap m = v.toMap();
            // The comparison counts as 0 or 1, so this adds one for each row with a reply.
            replies += !m.value("reply").toString().isEmpty();
            vips += m.value("isVip").toInt() == 1;
            EXPECT_TRUE(m.value("headurl").toString().startsWith("/a?id=" + m.value("userId").toString()));
        }
        c = items.last().toMap().value("createTime").toString();
    }
    EXPECT_EQ(replies, 15);
    EXPECT_GT(vips, 0);
    // The clock given is a day behind, which is older than the newest seeded row. Since rows are
    // ordered by time, the board can't simply use that clock as the stamp.
    board.add({{"content", "新的"}, {"userId", "10001"}}, now.addSecs(-24 * 3600));
    EXPECT_EQ(board.page("0").first().toMap().value("content"), "新的") << "on top even with an older clock";
}

// The board's stamps are China time, as the chats': the list labels an item sent now "今天" with
// China's clock, and the seeded ones a little before it.
TEST(FeedbackBoardRoutes, StampsReadOnChinasClock)
{
    const QDateTime now = ChinaTime::at(QDate(2026, 3, 13), QTime(20, 30));
    FeedbackBoard board(now, "/a?id=");
    const QString newestSeed = board.page("0").first().toMap().value("createTime").toString();
    // The newest seeded row lies 95 minutes before the board's start: 20:30 less 1:35 is 18:55,
    // still the same day in China.
    EXPECT_EQ(VeDateUtil::dateFormatter(newestSeed, now), QStringLiteral("今天 18:55"));
    board.add({{"content", "新的"}, {"userId", "10001"}}, now);
    EXPECT_EQ(VeDateUtil::dateFormatter(board.page("0").first().toMap().value("createTime").toString(), now),
              QStringLiteral("今天 20:30"));
    // Sent again within the second: a second later, still on China's clock.
    board.add({{"content", "又一条"}, {"userId", "10001"}}, now);
    // Stamps count whole seconds and must differ, as they serve as cursors. 20:30:00 is taken by
    // the row before, so this one gets 20:30:01.
    EXPECT_EQ(board.page("0").first().toMap().value("createTime").toString(), QStringLiteral("20260313203001"));
}

} // namespace
