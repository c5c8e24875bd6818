// The message centre's list against the in-process stand-in: first opening, the pull-down and its
// storing rules, the pull-up, the rows' layouts and keys, content links and the push rule.
#include "MessageCentreFixture.h"

#include "text/MLEmojiLabel.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace chattest;

namespace {

// Adds nothing to the fixture. It exists so that the tests are reported under their own suite
// name.
class MessageCentre : public MessageCentreFixture {};

// With no stored row there is no time to ask from, so the request must carry NoStoredTime. The
// reply is then compared with the store row by row, and a second opening must leave the request
// count where it was.
TEST_F(MessageCentre, FirstOpeningWithAnEmptyStoreFetchesFromTheStartAndStoresTheUsersNotices)
{
    MessageController *screen = openCentre();
    ASSERT_NE(screen, nullptr);
    // Exactly one request: the opening itself triggers the fetch, without a pull, and must not
    // trigger it twice.
    ASSERT_EQ(requests(QStringLiteral("findMyMsgAllList")), 1);
    EXPECT_EQ(standin().lastRequest(QStringLiteral("findMyMsgAllList")).field(QStringLiteral("msgTime")),
              MessageController::NoStoredTime);
    // The demo account's notices are stored and the newest 20 shown, newest first.
    const QList<Msg> stored = MessageSQL::getMsgListByPage(First, 0, 100);
    // A lower bound on the demo data, so that the comparisons below cannot pass on an empty list.
    ASSERT_GE(stored.size(), 8);
    // The screen shows one page at most. The template argument is spelled out so that both
    // operands of std::min have one type.
    ASSERT_EQ(screen->tableData().size(), std::min<qsizetype>(stored.size(), MessageController::PageSize));
    for (int i = 0; i < screen->tableData().size(); ++i) {
        // Comparing by tableId at the same index checks the order as well as the content, since
        // both lists must run newest first.
        EXPECT_EQ(screen->tableData().at(i).tableId, stored.at(i).tableId);
        EXPECT_EQ(screen->tableData().at(i).userId, First);
    }
    EXPECT_FALSE(screen->refreshTableView()->bRDLoading);
    // The new-count poll counts nothing new after the pull.
    EXPECT_EQ(centre->countAfterCursor(First), 0);

    // Reopened, the screen shows the stored rows and asks nothing by itself.
    screen->backAction();
    // The closing transition has to end before the screen is opened again, or the two navigations
    // would overlap.
    nav()->finishTransition();
    MessageController *again = openCentre();
    ASSERT_NE(again, nullptr);
    // The count covers the whole test, so 1 here means that only the first opening asked.
    EXPECT_EQ(requests(QStringLiteral("findMyMsgAllList")), 1);
    EXPECT_EQ(again->tableData().size(), screen == again ? again->tableData().size() : stored.size() > 20 ? 20 : stored.size());
    qmxtest::wait(50);
    qmxtest::screenshot(window(), QStringLiteral("chat_message_centre"));
}

// Drives one screen through a row of replies, good and malformed. What a reply adds to the store
// decides both the row count and the toast.
TEST_F(MessageCentre, APullDownStoresOnlyTheUsersNoticesAndSaysWhenNothingIsNew)
{
    // One stored row is enough to keep the opening from fetching, so each request below comes from
    // a pull.
    MessageSQL::insertMsg(stored(QStringLiteral("ms"), 1, 0, QStringLiteral("20150101080000")), First);
    MessageController *screen = openCentre();
    ASSERT_EQ(requests(QStringLiteral("findMyMsgAllList")), 0);
    ASSERT_EQ(screen->tableData().size(), 1);

    // The cases share one store and run in order, so each starts from the rows the earlier ones
    // left. The newest row is last, which keeps the times ascending.
    struct Case {
        const char *name;
        QVariant reply;
        int stored; // rows added
    } cases[] = {
        {"another user's notice", QVariantMap{{"msgList", QVariantList{wire("ms", 1, 0, "20150102080000", Second)}}}, 0},
        {"no list", QVariantMap{{"success", true}}, 0},
        {"a null list", QVariantMap{{"msgList", QVariant()}}, 0},
        {"an object for a list", QVariantMap{{"msgList", QVariantMap{{"a", 1}}}}, 0},
        {"no objects in the list", QVariantMap{{"msgList", QVariantList{1, "x", QVariant()}}}, 0},
        {"a level that is no number", QVariantMap{{"msgList", QVariantList{QVariantMap{{"userId", First}, {"msgType", "ms"},
                                                                                        {"msgLevel", "abc"}, {"msgTime", "20150103080000"}}}}}, 1},
        {"the user's notice", QVariantMap{{"msgList", QVariantList{wire("ms", 1, 0, "20150104080000")}}}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        standin().setReply(QStringLiteral("findMyMsgAllList"), c.reply);
        const qsizetype before = MessageSQL::getMsgListByPage(First, 0, 100).size();
        // Read before the pull, because the pull may store a newer row. The first six cases send
        // 20150101080000; the last sends 20150103080000, stored by the case before it.
        const QString cursor = MessageSQL::getLastMsgByUserId(First)->msgTime;
        pullDown(screen);
        EXPECT_EQ(standin().lastRequest(QStringLiteral("findMyMsgAllList")).field(QStringLiteral("msgTime")), cursor);
        EXPECT_EQ(MessageSQL::getMsgListByPage(First, 0, 100).size() - before, c.stored);
        // The store ends with 1 + 1 + 1 = 3 rows, well below one page, so the screen and the store
        // can be compared by plain size.
        EXPECT_EQ(screen->tableData().size(), before + c.stored);
        // The toast is the sign of an empty result only. A pull that stores something must stay
        // silent.
        EXPECT_EQ(toastText(), c.stored ? QString() : MessageController::NoNewText);
        EXPECT_TRUE(screen->isNoValue());
        // Without this the next case could read the text left by this one.
        clearToast();
    }
    // A level that is no number is stored as 0.
    EXPECT_EQ(MessageSQL::getMsgListByPage(First, 0, 100).at(1).msgLevel, 0);
}

// A suggestion is recognised by its params, not by its time. The same params rewrite the stored
// row and keep its tableId, while other params add a row.
TEST_F(MessageCentre, ASuggestionSentAgainMovesTheStoredRowUpInsteadOfAddingOne)
{
    Msg suggestion = stored(QStringLiteral("ff"), 1, 4, QStringLiteral("20150101080000"), QStringLiteral("10002"));
    MessageSQL::insertMsg(suggestion, First);
    // Kept to prove later that the row was updated in place and not deleted and inserted anew.
    const qint32 id = MessageSQL::getLastMsgByUserId(First)->tableId;
    // The user had stopped the reminders.
    SqlQuery::execute(QStringLiteral("update mymsg set flag=2 where tableId=?"), {id});
    // A newer notice puts the suggestion in second place, so that its move up can be seen.
    MessageSQL::insertMsg(stored(QStringLiteral("ms"), 1, 0, QStringLiteral("20150102080000")), First);
    MessageController *screen = openCentre();
    // The first suggestion repeats params 10002 and the second brings 10007, which is not stored
    // yet. One must rewrite and the other must add.
    standin().setReply(QStringLiteral("findMyMsgAllList"),
                       QVariantMap{{"msgList", QVariantList{wire("ff", 1, 4, "20150105080000", First, "10002"),
                                                            wire("ff", 1, 4, "20150106080000", First, "10007")}}});
    pullDown(screen);
    const QList<Msg> rows = MessageSQL::getMsgListByPage(First, 0, 100);
    // Two stored rows plus the one for 10007. By time the order is 10007 (6th), 10002 (5th), then
    // the plain notice (2nd).
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(1).tableId, id);
    EXPECT_EQ(rows.at(1).msgTime, QStringLiteral("20150105080000"));
    // The repeat also clears the flag set to 2 above, so the stopped suggestion becomes active
    // again.
    EXPECT_EQ(rows.at(1).flag, 0);
    EXPECT_EQ(rows.at(0).params, QStringLiteral("10007"));
    EXPECT_EQ(toastText(), QString());
}

// Here the msgId ties the incoming notice to the stored row, although its level, tpType, time and
// content have all changed.
TEST_F(MessageCentre, ANoticeHandedOutAgainRewritesItsStoredRowInsteadOfAddingOne)
{
    // A friend request the user answered elsewhere (in 新的朋友, or in another program) comes
    // again, answered and newer, under its own id.
    Msg request = stored(QStringLiteral("fr"), 1, 1, QStringLiteral("20150101080000"), QStringLiteral("77"));
    // The reply below carries the same msgId. Without that match the answered request would count
    // as a new notice.
    request.msgId = QStringLiteral("m77");
    request.fromUid = QStringLiteral("10002");
    MessageSQL::insertMsg(request, First);
    const qint32 id = MessageSQL::getLastMsgByUserId(First)->tableId;
    // Newer than the request, so the request starts at index 1 and must reach index 0 once its
    // time is rewritten.
    MessageSQL::insertMsg(stored(QStringLiteral("ms"), 1, 0, QStringLiteral("20150102080000")), First);
    MessageController *screen = openCentre();
    ASSERT_EQ(screen->tableData().size(), 2);
    // Shows that the request still offers its answer key before the pull, so the missing keys at
    // the end are a real change.
    ASSERT_EQ(cellAt(screen, 1)->firstButton()->text(), QStringLiteral("同  意"));

    QVariantMap answered = wire("fr", 3, 2, "20150103080000", First, "77");
    answered.insert(QStringLiteral("msgId"), QStringLiteral("m77"));
    answered.insert(QStringLiteral("fromUid"), QStringLiteral("10002"));
    answered.insert(QStringLiteral("content"), QStringLiteral("你已同意对方请求，并将其加为好友"));
    standin().setReply(QStringLiteral("findMyMsgAllList"), QVariantMap{{"msgList", QVariantList{answered}}});
    pullDown(screen);

    const QList<Msg> rows = MessageSQL::getMsgListByPage(First, 0, 100);
    ASSERT_EQ(rows.size(), 2) << "the answered request was added beside the one that asks";
    // The tableId is unchanged although the row now leads the list: the order follows msgTime, not
    // the order of insertion.
    EXPECT_EQ(rows.at(0).tableId, id);
    EXPECT_EQ(rows.at(0).msgTime, QStringLiteral("20150103080000"));
    EXPECT_EQ(rows.at(0).msgLevel, 3);
    EXPECT_EQ(rows.at(0).tpType, 2);
    EXPECT_EQ(rows.at(0).content, QStringLiteral("你已同意对方请求，并将其加为好友"));
    // The table must be rebuilt from the store too. A screen that kept its old copy would still
    // offer the keys of an answered request.
    ASSERT_EQ(screen->tableData().size(), 2);
    EXPECT_EQ(screen->tableData().at(0).msgLevel, 3);
    MSGTableViewCell *cell = cellAt(screen, 0);
    ASSERT_NE(cell, nullptr);
    // A layout may have no keys at all, so a null pointer passes. The text after << is evaluated
    // only on failure, when key is known not to be null.
    for (QPushButton *key : {cell->firstButton(), cell->secondButton()})
        EXPECT_FALSE(key && key->isVisibleTo(cell)) << key->text().toStdString();
}

// Older pages live only in the table, never in the store. The next pull-down that stores something
// reloads from the store and so drops them.
TEST_F(MessageCentre, PullUpShowsTheUsersOlderNoticesUntilAStoringPullDown)
{
    MessageSQL::insertMsg(stored(QStringLiteral("ms"), 1, 0, QStringLiteral("20150110080000")), First);
    MessageController *screen = openCentre();
    // The middle notice belongs to another user and must be left out, so the table grows from 1 to
    // 3 rows, not 4.
    standin().setReply(QStringLiteral("getMoreMyMsg"),
                       QVariantMap{{"msgList", QVariantList{wire("ms", 1, 0, "20150109080000"),
                                                            wire("ms", 1, 0, "20150108080000", Second),
                                                            wire("hp", 2, 0, "20150107080000")}}});
    pullUp(screen);
    // The field joins the user id and the time of the oldest row shown with a tilde.
    EXPECT_EQ(standin().lastRequest(QStringLiteral("getMoreMyMsg")).field(QStringLiteral("getMoreMyMsg")),
              First + QStringLiteral("~20150110080000"));
    ASSERT_EQ(screen->tableData().size(), 3);
    EXPECT_EQ(screen->tableData().at(2).msgType, QStringLiteral("hp"));
    // Still the one row inserted at the start: pulled-up notices are not written to the store.
    EXPECT_EQ(MessageSQL::getMsgListByPage(First, 0, 100).size(), 1);
    EXPECT_FALSE(screen->refreshTableView()->bNDLoading);

    // An empty list means the end was reached. The time sent is now that of the hp row, which
    // shows that the cursor comes from the table and not from the store.
    standin().setReply(QStringLiteral("getMoreMyMsg"), QVariantMap{{"msgList", QVariantList{}}});
    pullUp(screen);
    EXPECT_EQ(standin().lastRequest(QStringLiteral("getMoreMyMsg")).field(QStringLiteral("getMoreMyMsg")),
              First + QStringLiteral("~20150107080000"));
    EXPECT_EQ(toastText(), QStringLiteral("已经是最后一条记录了哦！"));
    // The footer has to return to Normal even when nothing came, or it could not be pulled again.
    EXPECT_EQ(screen->refreshTableView()->footerView()->state(), QMXRefreshState::Normal);
    EXPECT_FALSE(screen->refreshTableView()->bNDLoading);
    EXPECT_EQ(screen->tableData().size(), 3);

    // A failed page keeps the rows.
    standin().setReply(QStringLiteral("getMoreMyMsg"), QByteArray("{\"success\":false"), 500);
    pullUp(screen);
    EXPECT_EQ(screen->tableData().size(), 3);

    // The new notice makes 2 stored rows, so the table shrinks from 3 to 2.
    standin().setReply(QStringLiteral("findMyMsgAllList"), QVariantMap{{"msgList", QVariantList{wire("ms", 1, 0, "20150111080000")}}});
    pullDown(screen);
    ASSERT_EQ(screen->tableData().size(), 2);
    // A positive tableId marks a row read from the store, so these two checks prove that no
    // pulled-up row is left.
    EXPECT_GT(screen->tableData().at(0).tableId, 0);
    EXPECT_GT(screen->tableData().at(1).tableId, 0);
}

// A failure must leave the table as it was and still end the header's loading state, since the
// next pull depends on it.
TEST_F(MessageCentre, AFailedOrRefusedPullDownKeepsTheRowsAndEndsTheHeader)
{
    MessageSQL::insertMsg(stored(QStringLiteral("ms"), 1, 0, QStringLiteral("20150110080000")), First);
    MessageController *screen = openCentre();
    // An error status gives the failure text whatever the body holds. A 200 whose body is no
    // object counts as a reply without notices and gives the other text.
    struct Case {
        const char *name;
        QByteArray body;
        int status;
        QString toast;
    } cases[] = {{"a server error", "oops", 502, MessageController::FailedText},
                 {"a refusal page", "<html>", 404, MessageController::FailedText},
                 {"a body that is no object", "[1,2]", 200, MessageController::NoNewText}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        standin().setReply(QStringLiteral("findMyMsgAllList"), c.body, c.status);
        pullDown(screen);
        EXPECT_EQ(screen->tableData().size(), 1);
        EXPECT_FALSE(screen->refreshTableView()->bRDLoading);
        EXPECT_EQ(toastText(), c.toast);
        clearToast();
    }
    // A server that does not answer.
    QTcpServer dead;
    // Port 0 lets the system pick a free port. Once the server is closed nothing listens there, so
    // the connection fails.
    dead.listen(QHostAddress::LocalHost, 0);
    // Must be read before close(), as a server that is not listening reports port 0.
    const quint16 port = dead.serverPort();
    dead.close();
    pointBaseUrlsAt(port);
    pullDown(screen);
    EXPECT_EQ(toastText(), MessageController::FailedText);
    EXPECT_EQ(screen->tableData().size(), 1);
}

// Checks the choice of keys by tpType, msgType, level and flag, one row for each combination
// listed.
TEST_F(MessageCentre, EachRowShowsTheKeysOfItsLayoutKindLevelAndFlag)
{
    // The times rise by one second from case to case, which fixes the order on screen. Both
    // suggestions carry params 10002 and still make two rows: a direct insertMsg does not merge
    // them as a pull does.
    struct Case {
        const char *name;
        Msg msg;
        QString layout;
        QString first, second; // empty: hidden
    } cases[] = {
        {"a friend request", stored("fr", 1, 1, "20150101080001", "7"), "MSGTableViewOneCell", "同  意", "忽  略"},
        {"an accepted request", stored("fr", 2, 1, "20150101080002", "{\"userId\":\"10004\"}"), "MSGTableViewOneCell",
         "TA的主页", "与TA私聊"},
        {"a request of level 5", stored("fr", 5, 1, "20150101080003", "7"), "MSGTableViewOneCell", {}, {}},
        {"another kind in layout one", stored("ms", 1, 1, "20150101080004"), "MSGTableViewOneCell", {}, {}},
        {"a stock notice with a chart", stored("ms", 1, 3, "20150101080005", "{\"fullcode\":\"sh600519\",\"taUserId\":\"10003\"}"),
         "MSGTableViewThreeCell", "TA的自选", "与TA私聊"},
        {"a suggestion", stored("ff", 1, 4, "20150101080006", "10002"), "MSGTableViewFourCell", "加为好友", "不再提示"},
        {"a stopped suggestion", stored("ff", 1, 4, "20150101080007", "10002"), "MSGTableViewFourCell", {}, {}},
        {"text only", stored("lt", 1, 0, "20150101080008"), "MSGTableViewZeroCell", {}, {}},
        {"an answered request", stored("fr", 3, 2, "20150101080009"), "MSGTableViewZeroCell", {}, {}},
    };
    for (const Case &c : cases)
        MessageSQL::insertMsg(c.msg, First);
    // The stopped suggestion is picked by its time, the only field in which it differs from the
    // one before it.
    SqlQuery::execute(QStringLiteral("update mymsg set flag=2 where msgTime='20150101080007'"));
    MessageController *screen = openCentre();
    ASSERT_EQ(screen->tableData().size(), int(std::size(cases)));
    const int n = int(std::size(cases));
    for (int i = 0; i < n; ++i) {
        // With 9 cases, row 0 is cases[8], the answered request, and row 2 is cases[6], the
        // stopped suggestion.
        const Case &c = cases[n - 1 - i]; // newest first
        SCOPED_TRACE(c.name);
        MSGTableViewCell *cell = cellAt(screen, i);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->reuseIdentifier(), c.layout);
        const qreal h = screen->heightForRowAtIndexPath(nullptr, {0, i});
        EXPECT_GE(h, MSGTableViewCell::minimumHeight(cell->layout()));
        // This layout creates no key objects, so the case must expect none and the button checks
        // are skipped.
        if (!cell->firstButton()) {
            EXPECT_TRUE(c.first.isEmpty());
            continue;
        }
        // isVisibleTo asks whether the key would show if its cell did, so the result does not
        // depend on the cell being on screen.
        EXPECT_EQ(cell->firstButton()->isVisibleTo(cell), !c.first.isEmpty());
        EXPECT_EQ(cell->secondButton()->isVisibleTo(cell), !c.second.isEmpty());
        // The texts of hidden keys are not checked. In the table both keys are either shown or
        // hidden together, so testing the first is enough.
        if (!c.first.isEmpty()) {
            EXPECT_EQ(cell->firstButton()->text(), c.first);
            EXPECT_EQ(cell->secondButton()->text(), c.second);
        }
    }
    // The layouts with keys, from the stopped suggestion down to the request.
    screen->refreshTableView()->tableView()->scrollToRowAtIndexPath({0, 2}, ui::TableView::ScrollPosition::Top, false);
    qmxtest::wait(50);
    qmxtest::screenshot(window(), QStringLiteral("chat_message_centre_layouts"));
}

// The height is made of the title, the content and a fixed part per layout, and it never falls
// below the layout's minimum.
TEST_F(MessageCentre, RowHeightsFollowTitleContentAndLayout)
{
    const QString longText = QString(400, QChar(u'涨'));
    // extra is the fixed part besides title and content, and minimum is the floor. The short and
    // empty contents test the floor, the long ones the growth.
    struct Case {
        int tpType;
        QString content;
        int extra;
        int minimum;
    } cases[] = {{0, QStringLiteral("短"), 47, 70}, {0, longText, 47, 70}, {1, longText, 95, 125},
                 {3, longText, 190, 220}, {4, QStringLiteral("短"), 95, 125}, {4, QString(), 95, 125}};
    MessageController *screen = openCentre(false);
    ASSERT_NE(screen, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tpType);
        Msg msg = stored(QStringLiteral("ms"), 1, c.tpType, QStringLiteral("20150101080000"));
        msg.content = c.content;
        const qreal h = screen->rowHeightFor(msg);
        // rowHeightFor also writes its result into the message, which is why msg is not const. The
        // field is a float, so h is narrowed before comparing.
        EXPECT_EQ(msg.rowHeight, float(h));
        const qreal title = std::ceil(screen->getPerfectSizeByText(msg.title, 14, 230).height());
        // The 400 characters wrap over many lines and must add more than 100. For tpType 1 that
        // means more than title + 195, well above the minimum of 125.
        if (c.content.size() > 100) {
            EXPECT_GT(h, title + c.extra + 100);
        }
        EXPECT_GE(h, c.minimum);
    }
}

// A code opens a screen inside the program and a web address goes to the system. Everything else
// must do nothing.
TEST_F(MessageCentre, ContentLinksOpenStocksIndexesAndOnlyWebAddresses)
{
    MessageController *screen = openCentre(false);
    ASSERT_NE(screen, nullptr);
    struct Case {
        const char *name;
        int type;
        QString link, detail;
        QString screen;   // expected top screen, empty: stays
        QString opened;   // expected link handed to the system
    } cases[] = {
        {"an index in capitals", MLEmojiLabel::Fullcode, "$深证成指(SZ399001)$", "SZ399001", "IndexViewController", {}},
        {"a stock", MLEmojiLabel::Fullcode, "$贵州茅台(sh600519)$", "sh600519", "StockViewController", {}},
        {"an empty code", MLEmojiLabel::Fullcode, "$x()$", "", {}, {}},
        {"an address without scheme", MLEmojiLabel::Url, "www.example.com/a", "", {}, "http://www.example.com/a"},
        {"an https address", MLEmojiLabel::Url, "https://example.com/", "", {}, "https://example.com/"},
        {"script", MLEmojiLabel::Url, "javascript:alert('http')", "", {}, {}},
        {"a mail kind", MLEmojiLabel::Email, "a@b.cn", "", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        urls->clear();
        // Emptied for each case, so that no screen opens with parameters left by the one before.
        QMXCache::shareQMXCache().setCache({});
        screen->contentLinkTapped(c.type, c.link, c.detail);
        nav()->finishTransition();
        ui::ViewController *top = nav()->topViewController();
        if (c.screen.isEmpty()) {
            EXPECT_EQ(top, screen);
        } else {
            ASSERT_NE(top, screen);
            EXPECT_EQ(top->objectName(), c.screen);
            // Back to the message centre, since each case expects it on top at the start.
            nav()->popToViewController(screen, false);
            nav()->finishTransition();
        }
        EXPECT_EQ(urls->opened().isEmpty() ? QString() : urls->opened().first().toString(), c.opened);
    }
    // The loop cleared the cache before its last case, which opens no screen, so the value checked
    // below can only come from this call.
    screen->fullcodOnClick(QStringLiteral("SZ399001"));
    nav()->finishTransition();
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(IndexStockModel, QStringLiteral("quotationStockIndex")),
              QVariant(QStringLiteral("1")));
}

// A push refreshes the list only while the root controller is marked as in the background, and
// only until another screen has covered this one. A refresh asked for through the cache works
// apart from that.
TEST_F(MessageCentre, PushesRefreshOnlyInTheBackgroundAndUntilTheScreenIsFirstLeft)
{
    MessageSQL::insertMsg(stored(QStringLiteral("ms"), 1, 0, QStringLiteral("20150110080000")), First);
    MessageController *screen = openCentre();
    RootController *root = screen->getRootController();
    ASSERT_NE(root, nullptr);
    // A refresh that should come is waited for as long as a loaded machine may need; one that
    // should not come is given the time a refresh takes on a quiet one.
    const auto pushed = [&](bool background, bool expected) {
        root->setIsBackgroud(background);
        const int before = requests(QStringLiteral("findMyMsgAllList"));
        platform::NotificationCenter::defaultCenter().post(ReceiveRemoteNotification);
        qmxtest::waitFor([&] { return requests(QStringLiteral("findMyMsgAllList")) > before; }, expected ? 60000 : 1500);
        // Lets a started refresh finish, so that it cannot run into the next push or be counted
        // there.
        qmxtest::waitFor([screen] { return !screen->isLoading() && !screen->refreshTableView()->bRDLoading; }, 60000);
        return requests(QStringLiteral("findMyMsgAllList")) - before;
    };
    EXPECT_EQ(pushed(false, false), 0);
    EXPECT_EQ(pushed(true, true), 1);
    // Another screen on top: the observation ends for good.
    screen->pageToViewControllerForName(QStringLiteral("FriendHomeViewController"), false);
    nav()->finishTransition();
    nav()->popToViewController(screen, false);
    nav()->finishTransition();
    // Coming back does not start the observation again, so the same push in the background now
    // causes no request.
    EXPECT_FALSE(screen->observesNotifications());
    EXPECT_EQ(pushed(true, false), 0);
    // In the foreground again, so the refresh below cannot be put down to the push rule.
    root->setIsBackgroud(false);

    // A refresh asked for by another screen runs when the list appears again.
    QMXCache::shareQMXCache().putValueToParamDictionary(QStringLiteral("RefreshHeader"), true, QStringLiteral("RefreshHeader"));
    screen->pageToViewControllerForName(QStringLiteral("FriendHomeViewController"), false);
    nav()->finishTransition();
    // Counted while the other screen is on top, because the refresh must start on the return and
    // not at the moment the key is put.
    const int before = requests(QStringLiteral("findMyMsgAllList"));
    nav()->popToViewController(screen, false);
    nav()->finishTransition();
    ASSERT_TRUE(qmxtest::waitFor([&] { return requests(QStringLiteral("findMyMsgAllList")) == before + 1; }, 60000));
    // The key is used up by the refresh. If it stayed, each return to the list would fetch again.
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(QStringLiteral("RefreshHeader"),
                                                                        QStringLiteral("RefreshHeader")).isValid());
}

// Closes the screen while a pull is under way. The screen must be destroyed all the same, and the
// reply that comes afterwards must not reach the store.
TEST_F(MessageCentre, ClosingTheScreenDropsItsParametersAndLateReplies)
{
    MessageSQL::insertMsg(stored(QStringLiteral("ms"), 1, 0, QStringLiteral("20150110080000")), First);
    MessageController *screen = openCentre();
    // The reply is held back by 400 ms, long enough for the screen to be closed first.
    standin().setReply(QStringLiteral("findMyMsgAllList"), QVariantMap{{"msgList", QVariantList{wire("ms", 1, 0, "20150111080000")}}},
                       200, 400);
    // Called directly so that the test can go on to close the screen while the request is still
    // open.
    screen->refreshTableHeaderDidTriggerRefresh(nullptr);
    QMXCache::shareQMXCache().putValueToParamDictionary(QStringLiteral("msg_params"), QStringLiteral("{}"), QStringLiteral("msg_params"));
    // A QPointer becomes null when its object is destroyed, so the wait below can watch the
    // deletion without touching a dead screen.
    QPointer<MessageController> guard(screen);
    screen->backAction();
    nav()->finishTransition();
    ASSERT_TRUE(qmxtest::waitFor([&] { return guard.isNull(); }, 5000));
    EXPECT_FALSE(QMXCache::shareQMXCache().cache().contains(QStringLiteral("msg_params")));
    // Longer than the delay of 400 ms, so the reply has had time to arrive before the store is
    // counted.
    qmxtest::wait(600);
    // The late reply was not stored.
    EXPECT_EQ(MessageSQL::getMsgListByPage(First, 0, 100).size(), 1);
}

} // namespace
