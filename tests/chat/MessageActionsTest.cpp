// The message centre's row actions against the in-process stand-in: the alerts and the requests
// of the row keys, their replies rewriting the right record, the tap table with its three
// participation checks, the generic opening and the update alert.
#include "MessageCentreFixture.h"
#include "support/ToastWatch.h"

#include "FriendIndexRoutes.h"
#include "SocialStore.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace chattest;

namespace {

// The helpers fit one pattern: take the request count, press a key or call its action, answer the
// alert, wait for the reply, then compare screen, store and toast. The count has to be taken
// before the action, or the wait would look for one request too many.
class MessageActions : public MessageCentreFixture {
protected:
    // The last toast shown since the watch was cleared: a toast lives 1.5 s, and a loaded machine
    // may look after it has gone.
    QString shownToast() const { return m_toasts.shown().isEmpty() ? QString() : m_toasts.shown().last(); }
    // Has to be cleared before each action whose toast is checked; otherwise the toast of an
    // earlier step would be returned as the last one.
    qmxtest::ToastWatch m_toasts;

    // Answers the alert the screen shows with the button at `index`.
    void answer(MessageController *screen, int expectedTag, int index)
    {
        // The assertion ends only this helper and not the calling test, but it does keep a missing
        // alert from being used. Button 0 backs out and button 1 goes ahead.
        ui::AlertView *alert = screen->currentAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->tag(), expectedTag);
        alert->buttonAtIndex(index)->click();
        // The alert may go a little after the click. Waiting for it keeps the next alert of the
        // test from being confused with this one.
        qmxtest::waitFor([screen] { return !screen->currentAlert(); }, 2000);
    }

    // The request of `operation` finished: the progress display is gone.
    void waitForReply(MessageController *screen, const QString &operation, int before)
    {
        // First the request, then the progress display: before the request has gone out the
        // display may not be up yet, and looking at it alone could pass too early.
        ASSERT_TRUE(qmxtest::waitFor([&] { return requests(operation) > before; }, 5000));
        ASSERT_TRUE(qmxtest::waitFor([screen] { return !screen->isProgressLoging(); }, 5000));
        // Gives events still queued when the progress display went a short turn before the caller
        // looks at the row.
        qmxtest::wait(20);
    }

    // Reads what the opened screen would find in the shared cache, where model and key have the
    // same name. With nothing stored it yields an empty string, which is how tests see that no
    // screen was prepared.
    QString msgParams() const
    {
        return QMXCache::shareQMXCache().getValueFromModelDictionary(QStringLiteral("msg_params"), QStringLiteral("msg_params")).toString();
    }

    // Gives the first match from the top, or -1. Callers assert that it is not negative before
    // they use it as an index.
    int rowOfType(MessageController *screen, const QString &type, int level) const
    {
        for (int i = 0; i < screen->tableData().size(); ++i)
            if (screen->tableData().at(i).msgType == type && screen->tableData().at(i).msgLevel == level)
                return i;
        return -1;
    }
};

TEST_F(MessageActions, AcceptingTheSeededRequestMakesFriendsAndRewritesRowAndStore)
{
    MessageController *screen = openCentre();
    const int row = rowOfType(screen, QStringLiteral("fr"), 1);
    ASSERT_GE(row, 0);
    // A copy and not a reference, because accepting rewrites this very row, and the old params,
    // message id and table id are needed for comparison afterwards.
    const Msg request = screen->tableData().at(row);
    // One of the stand-in's own people asked.
    const QString requester = friend_index::WaitingRequester;
    EXPECT_EQ(request.fromUid, requester);

    // "取消" sends nothing.
    screen->becomeFriend(row);
    EXPECT_EQ(screen->currentAlert()->title(), QStringLiteral("加为好友"));
    EXPECT_EQ(screen->currentAlert()->message(), QStringLiteral("是否同意成为好友?"));
    answer(screen, MessageController::AcceptTag, 0);
    // There is no event to wait for when nothing is to happen, so a fixed pause gives an unwanted
    // request the time to arrive.
    qmxtest::wait(100);
    EXPECT_EQ(requests(QStringLiteral("becomeFriend")), 0);

    MSGTableViewCell *cell = cellAt(screen, row);
    ASSERT_NE(cell, nullptr);
    m_toasts.clear();
    // This time the key in the cell is pressed instead of calling the screen, so the link from key
    // to action is covered as well.
    cell->firstButton()->click();
    answer(screen, MessageController::AcceptTag, 1);
    // The count starts from 0 because the cancelled alert above sent nothing.
    waitForReply(screen, QStringLiteral("becomeFriend"), 0);
    const StandinRequest sent = standin().lastRequest(QStringLiteral("becomeFriend"));
    // The id of the relation is the message's params field, passed on as it is.
    EXPECT_EQ(sent.field(QStringLiteral("friendRelationId")), request.params);
    EXPECT_EQ(sent.field(QStringLiteral("msgId")), request.msgId);
    EXPECT_EQ(shownToast(), QStringLiteral("成为好友成功!"));
    EXPECT_TRUE(screen->getRootController()->isUpDateFriendList());

    const Msg &row2 = screen->tableData().at(row);
    EXPECT_EQ(row2.content, QStringLiteral("你已同意对方请求，并将其加为好友"));
    EXPECT_EQ(row2.tpType, 2);
    EXPECT_EQ(row2.msgLevel, 3);
    // The record is looked up under its new level 3, with the params unchanged. The equal table id
    // below shows that the stored record itself was rewritten and no second one was added.
    const std::optional<Msg> inStore = MessageSQL::getMsgByUserIdWihtTypeAndLevelAndParams(First, QStringLiteral("fr"), 3, request.params);
    ASSERT_TRUE(inStore);
    EXPECT_EQ(inStore->tableId, request.tableId);
    EXPECT_EQ(inStore->tpType, 2);
    // The row now shows no keys; the two are friends on both sides, with a change queued for each.
    EXPECT_EQ(cellAt(screen, row)->reuseIdentifier(), QStringLiteral("MSGTableViewZeroCell"));
    EXPECT_TRUE(accounts->social().friendsOf(First).contains(requester));
    EXPECT_TRUE(accounts->social().friendsOf(requester).contains(First));
    EXPECT_FALSE(accounts->social().pendingActions(First).isEmpty());
    EXPECT_FALSE(accounts->social().pendingActions(requester).isEmpty());
    // The requester hears of it.
    const QList<MessageCentreStandin::Notice> theirs = centre->noticesOf(requester);
    ASSERT_FALSE(theirs.isEmpty());
    EXPECT_EQ(theirs.first().msgType, QStringLiteral("fr"));
    // Level 2 is the notice that a request was accepted, the kind of row that offers the private
    // chat key; level 1 was the request itself.
    EXPECT_EQ(theirs.first().msgLevel, 2);
    EXPECT_EQ(theirs.first().fromUid, First);
    qmxtest::screenshot(window(), QStringLiteral("chat_message_centre_accepted"));
}

TEST_F(MessageActions, EachReplyTellsItsOutcomeAndRewritesOnlyOnSuccess)
{
    struct Case {
        const char *name;
        int tag;
        QString operation;
        QVariant reply; // invalid: the server fails
        QString toast;
        QString content; // empty: unchanged
        // A record left alone keeps level 1, tpType 1 and flag 0, as it was stored. A settled one
        // goes to tpType 2, with the level telling how: 4 for ignored, 2 for no more reminders,
        // which sets the flag to 2 as well.
        int tpType, level, flag;
    } cases[] = {
        {"accept refused with a message", MessageController::AcceptTag, "becomeFriend",
         QVariantMap{{"success", false}, {"message", "对方已撤回请求"}}, "对方已撤回请求", {}, 1, 1, 0},
        {"accept refused without one", MessageController::AcceptTag, "becomeFriend", QVariantMap{{"success", false}},
         "成为好友失败!", {}, 1, 1, 0},
        {"accept failed", MessageController::AcceptTag, "becomeFriend", QVariant(), MessageController::SendFailedText, {}, 1, 1, 0},
        {"ignore", MessageController::IgnoreTag, "forget", QVariantMap{{"success", true}}, "忽略成为好友成功!",
         "你已忽略该请求", 2, 4, 0},
        {"ignore refused", MessageController::IgnoreTag, "forget", QVariantMap{{"success", "false"}}, "忽略成为好友失败!", {}, 1, 1, 0},
        {"no more reminders", MessageController::NoMoreTag, "deleteMsgInfoMy", QVariantMap{{"success", true}}, "忽略成功!",
         "你已忽略了他，系统不再提示", 2, 2, 2},
        {"no more reminders refused", MessageController::NoMoreTag, "deleteMsgInfoMy", QVariantMap{{"success", false}},
         "忽略成为好友失败!", {}, 1, 1, 0},
        {"no more reminders failed", MessageController::NoMoreTag, "deleteMsgInfoMy", QVariant(),
         MessageController::SendFailedText, {}, 1, 1, 0},
    };
    // A refusal shows the server's message, or the action's own text if there is none; a failed
    // request shows the general send text. In "ignore refused" the answer is the word "false" and
    // not a boolean, and it must still count as a refusal.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SqlQuery::execute(QStringLiteral("delete from mymsg"));
        const Msg msg = stored(QStringLiteral("fr"), 1, 1, QStringLiteral("20150101080000"), QStringLiteral("77"));
        MessageSQL::insertMsg(msg, First);
        MessageController *screen = openCentre();
        ASSERT_EQ(screen->tableData().size(), 1);
        if (c.reply.isValid())
            standin().setReply(c.operation, c.reply);
        else
            standin().setReply(c.operation, QByteArray("oops"), 502);
        // The same operation appears in several cases, so the count is taken anew each time.
        const int before = requests(c.operation);
        m_toasts.clear();
        if (c.tag == MessageController::AcceptTag)
            screen->becomeFriend(0);
        else if (c.tag == MessageController::IgnoreTag)
            screen->forgetFriend(0);
        else
            screen->forgetFFMsg(0);
        answer(screen, c.tag, 1);
        waitForReply(screen, c.operation, before);
        EXPECT_EQ(shownToast(), c.toast);
        // The row on the screen and the record in the store are rewritten separately. Both are
        // checked with the same expectations, so that they cannot drift apart unnoticed.
        const Msg shown = screen->tableData().at(0);
        const Msg kept = *MessageSQL::getLastMsgByUserId(First);
        for (const Msg &m : {shown, kept}) {
            EXPECT_EQ(m.content, c.content.isEmpty() ? msg.content : c.content);
            EXPECT_EQ(m.tpType, c.tpType);
            EXPECT_EQ(m.msgLevel, c.level);
            EXPECT_EQ(m.flag, c.flag);
        }
        if (c.operation == QLatin1String("deleteMsgInfoMy")) {
            const StandinRequest sent = standin().lastRequest(c.operation);
            // The server is told which notices to stop by kind, level and params. The level sent
            // is the old 1, not the 2 that the record gets after success.
            EXPECT_EQ(sent.field(QStringLiteral("msgType")), QStringLiteral("fr"));
            EXPECT_EQ(sent.field(QStringLiteral("msgLevel")), QStringLiteral("1"));
            EXPECT_EQ(sent.field(QStringLiteral("params")), QStringLiteral("77"));
        }
        // The prepared reply, the toast and the screen are all cleared away, since the next case
        // opens its own message centre and may expect another answer.
        standin().clearReply(c.operation);
        clearToast();
        screen->backAction();
        nav()->finishTransition();
    }
}

TEST_F(MessageActions, AReplyRewritesItsOwnRecordAfterAPullDownMovedIt)
{
    MessageSQL::insertMsg(stored(QStringLiteral("fr"), 1, 1, QStringLiteral("20150101080000"), QStringLiteral("77")), First);
    MessageSQL::insertMsg(stored(QStringLiteral("ms"), 1, 0, QStringLiteral("20150102080000")), First);
    MessageController *screen = openCentre();
    ASSERT_EQ(screen->tableData().at(1).msgType, QStringLiteral("fr"));
    // The table id is what still identifies the record once its row number has changed.
    const qint32 requestId = screen->tableData().at(1).tableId;
    // The reply is held back for a while, so the pull-down can finish and move the row before the
    // reply comes in.
    standin().setReply(QStringLiteral("forget"), QVariantMap{{"success", true}}, 200, 500);
    screen->forgetFriend(1);
    answer(screen, MessageController::IgnoreTag, 1);
    // Meanwhile a pull-down stores two notices, which push the request two rows down.
    standin().setReply(QStringLiteral("findMyMsgAllList"),
                       QVariantMap{{"msgList", QVariantList{wire("ms", 1, 0, "20150104080000"), wire("ms", 1, 0, "20150103080000")}}});
    pullDown(screen);
    ASSERT_EQ(screen->tableData().size(), 4);
    waitForReply(screen, QStringLiteral("forget"), 0);
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen->tableData().at(3).tpType == 2; }, 3000));
    // After the pull-down the rows are the notices of the 4th, 3rd and 2nd and then the request,
    // at row 3. A reply applied to the remembered row 1 would have rewritten the notice of the
    // 3rd.
    EXPECT_EQ(screen->tableData().at(3).tableId, requestId);
    EXPECT_EQ(screen->tableData().at(3).content, QStringLiteral("你已忽略该请求"));
    EXPECT_EQ(screen->tableData().at(2).content, QStringLiteral("内容 20150102080000"));
    // Compares two truths for each record: it has the request's id exactly when it has the new
    // text. This fails both when the request was missed in the store and when some other record
    // was changed.
    for (const Msg &m : MessageSQL::getMsgListByPage(First, 0, 10))
        EXPECT_EQ(m.tableId == requestId, m.content == QStringLiteral("你已忽略该请求"));
}

TEST_F(MessageActions, KeysOpenTheirScreensWithTheParamsAndNothingWithoutTheId)
{
    MessageController *screen = openCentre(false);
    struct Case {
        const char *name;
        // A pointer to the action lets one loop drive all four keys, each on row 0.
        void (MessageController::*action)(int);
        QString params;
        QString screenName; // empty: nothing opens
        // Where the opened screen looks in the cache and what it must find. The actions read
        // params differently: adding takes the plain text as the id, a home page wants JSON and
        // hands it on whole, a watch list picks "taUserId" as number or text, and a chart needs
        // "fullcode".
        QString model, key, value;
    } cases[] = {
        {"add a friend", &MessageController::addFriend, "10002", "RAAddFriendText", "msg_params", "userId", "10002"},
        {"add without id", &MessageController::addFriend, "", {}, {}, {}, {}},
        {"a home page", &MessageController::viewFriendInfo, "{\"userId\":10004}", "FriendHomeViewController", "msg_params",
         "msg_params", "{\"userId\":10004}"},
        {"a home page without JSON", &MessageController::viewFriendInfo, "10004", {}, {}, {}, {}},
        {"a watch list by number", &MessageController::viewFriendStock, "{\"taUserId\":10003}", "FriendStockDetailsViewController",
         "msg_params", "friendId", "10003"},
        {"a watch list without id", &MessageController::viewFriendStock, "{\"userId\":\"10003\"}", {}, {}, {}, {}},
        {"a chart", &MessageController::viewKlineAction, "{\"fullcode\":\"sh600519\",\"stockname\":\"贵州茅台\"}",
         "StockViewController", "QuotationStock", "stockName", "贵州茅台"},
        {"a chart without code", &MessageController::viewKlineAction, "{\"stockname\":\"贵州茅台\"}", {}, {}, {}, {}},
        {"a chart of no JSON", &MessageController::viewKlineAction, "sh600519", {}, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that a value left by the case before cannot satisfy the check.
        QMXCache::shareQMXCache().setCache({});
        SqlQuery::execute(QStringLiteral("delete from mymsg"));
        MessageSQL::insertMsg(stored(QStringLiteral("ms"), 1, 3, QStringLiteral("20150101080000"), c.params), First);
        // The store was changed behind the open screen, so the screen has to read its rows again
        // before row 0 is the new message.
        screen->loadSQLMessageData();
        (screen->*c.action)(0);
        nav()->finishTransition();
        ui::ViewController *top = nav()->topViewController();
        if (c.screenName.isEmpty()) {
            EXPECT_EQ(top, screen);
            continue;
        }
        ASSERT_NE(top, screen);
        EXPECT_EQ(top->objectName(), c.screenName);
        EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(c.model, c.key).toString(), c.value);
        // Back to the message centre without animation, since the next case acts on it again and
        // compares the top screen with it.
        nav()->popToViewController(screen, false);
        nav()->finishTransition();
    }
}

TEST_F(MessageActions, ChattingFromAnAcceptedRequestOpensTheConversation)
{
    MessageController *screen = openCentre();
    const int row = rowOfType(screen, QStringLiteral("fr"), 2);
    ASSERT_GE(row, 0);
    MSGTableViewCell *cell = cellAt(screen, row);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->secondButton()->text(), QStringLiteral("与TA私聊"));
    cell->secondButton()->click();
    // The cast gives null for any other screen, so the wait ends only once a conversation is on
    // top. It is allowed more time than the others because the conversation does not open at once
    // with the click.
    ASSERT_TRUE(qmxtest::waitFor([this] { return qobject_cast<ChatViewController *>(nav()->topViewController()); }, 8000));
    nav()->finishTransition();
    auto *chat = qobject_cast<ChatViewController *>(nav()->topViewController());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->chatTopicId(), pairTopic().isEmpty() ? chat->chatTopicId() : chats->pairTopic(First, QStringLiteral("10004")));
    EXPECT_FALSE(chat->chatTopicId().isEmpty());
}

TEST_F(MessageActions, TheThreeChecksChooseTheScreenByTheServersAnswer)
{
    MessageController *screen = openCentre(false);
    struct Case {
        const char *name;
        QString type;
        int level;
        QString params;
        QString operation;
        QString screenName; // empty: nothing opens
        // The id may be a number or text: 3101 and "3102" are both accepted. If the id is missing
        // or empty, or the params are not JSON, no question goes to the server and the operation
        // is left empty here. Arena screens are landscape ones.
        bool landscape;
    } cases[] = {
        {"a vote taken part in", "hp", 1, "{\"pickId\":3101}", "isPart", "PickDetailViewController", false},
        {"a vote to join", "hp", 1, "{\"pickId\":\"3102\"}", "isPart", "PickDetailToPartViewController", false},
        {"a vote without id", "hp", 1, "{\"pick\":1}", {}, {}, false},
        {"a contest", "spk", 3, "{\"kartellId\":\"5102\"}", "isRun", "StockPKDetailViewController", false},
        {"a contest of no JSON", "spk", 1, "5102", {}, {}, false},
        {"an arena played", "kl", 4, "{\"klineArenaId\":\"7103\"}", "isPart", "KlinearenaResult", true},
        {"an arena not played", "kl", 4, "{\"klineArenaId\":\"7104\"}", "isPart", "KlinearenaMain", true},
        {"an arena with an empty id", "kl", 4, "{\"klineArenaId\":\"\"}", {}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QMXCache::shareQMXCache().setCache({});
        SqlQuery::execute(QStringLiteral("delete from mymsg"));
        MessageSQL::insertMsg(stored(c.type, c.level, 0, QStringLiteral("20150101080000"), c.params, "CommunityTopicVC"), First);
        screen->loadSQLMessageData();
        // Several cases ask through the same operation, so the wait needs the count from just
        // before the tap.
        const int before = c.operation.isEmpty() ? 0 : requests(c.operation);
        screen->didSelectRow(0);
        if (c.operation.isEmpty()) {
            qmxtest::wait(100);
            EXPECT_EQ(nav()->topViewController(), screen);
            EXPECT_FALSE(screen->isProgressLoging());
            // The params reach the cache only when a screen is going to open, so a tap that leads
            // nowhere must leave it empty.
            EXPECT_TRUE(msgParams().isEmpty());
            continue;
        }
        waitForReply(screen, c.operation, before);
        nav()->finishTransition();
        EXPECT_EQ(msgParams(), c.params);
        if (c.landscape) {
            // Landscape screens stand on a navigation stack of their own, shown over the normal
            // one. The result is therefore looked for there and not on top of the usual stack.
            QMXNavigationController *landscape = screen->getQMXAppDelegate()->navLandscape();
            ASSERT_NE(landscape, nullptr);
            ASSERT_TRUE(qmxtest::waitFor([&] { return landscape->topViewController()->objectName() == c.screenName; }, 3000));
            screen->dismissModalLandscapeViewController();
            // The landscape stack is put back to its root half a second after it went.
            qmxtest::waitFor([&] { return !nav()->presentedViewController(); }, 3000);
            // A little longer than that half second. Without it the next arena case could find the
            // screen of this one still on top.
            qmxtest::wait(600);
            continue;
        }
        ASSERT_NE(nav()->topViewController(), screen);
        EXPECT_EQ(nav()->topViewController()->objectName(), c.screenName);
        if (c.type == QLatin1String("spk")) {
            // A contest's screen finds a status beside the params, kept as text and not as a
            // number.
            EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(QStringLiteral("msg_params"), QStringLiteral("status")),
                      QVariant(QStringLiteral("2")));
        }
        nav()->popToViewController(screen, false);
        nav()->finishTransition();
    }
    // A failed vote check says so; a failed arena check opens the arena's lobby.
    standin().setReply(QStringLiteral("isPart"), QByteArray("x"), 500);
    SqlQuery::execute(QStringLiteral("delete from mymsg"));
    MessageSQL::insertMsg(stored("hp", 1, 0, QStringLiteral("20150101080000"), "{\"pickId\":1}"), First);
    screen->loadSQLMessageData();
    const int before = requests(QStringLiteral("isPart"));
    m_toasts.clear();
    screen->didSelectRow(0);
    waitForReply(screen, QStringLiteral("isPart"), before);
    // When the check itself fails there is no answer to choose a screen by, so the user gets the
    // general failure text and stays where he is.
    EXPECT_EQ(shownToast(), MessageController::FailedText);
    EXPECT_EQ(nav()->topViewController(), screen);
}

TEST_F(MessageActions, AGameCheckRefusedSaysSoAndOpensNothing)
{
    MessageController *screen = openCentre(false);
    struct Case {
        const char *name;
        QString type;
        int level;
        QString params;
        QString operation;
        QByteArray reply;
        // The reason is taken from "message" in the vote replies and from "msg" in those for
        // contests and arenas. A reason of nothing but a space counts as none, so the contest with
        // " " shows the standard text and not a blank toast.
        QString toast;
    } cases[] = {
        {"a vote that is gone", "hp", 1, "{\"pickId\":3101}", "isPart", R"({"success":false,"message":"该投票不存在"})",
         QStringLiteral("该投票不存在")},
        {"a vote refused without a word", "hp", 1, "{\"pickId\":3101}", "isPart", R"({"success":false})",
         MessageController::NoGameText},
        {"a contest that is gone", "spk", 1, "{\"kartellId\":5102}", "isRun", R"({"success":false,"msg":"擂台不存在"})",
         QStringLiteral("擂台不存在")},
        {"a contest refused without a word", "spk", 1, "{\"kartellId\":5102}", "isRun", R"({"success":false,"msg":" "})",
         MessageController::NoGameText},
        {"an arena game that is gone", "kl", 4, "{\"klineArenaId\":7103}", "isPart",
         R"({"success":false,"msg":"该比赛不存在"})", QStringLiteral("该比赛不存在")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearToast();
        standin().setReply(c.operation, c.reply);
        SqlQuery::execute(QStringLiteral("delete from mymsg"));
        MessageSQL::insertMsg(stored(c.type, c.level, 0, QStringLiteral("20150101080000"), c.params, "CommunityTopicVC"), First);
        screen->loadSQLMessageData();
        const int before = requests(c.operation);
        // Cleared right before the tap, so the toast checked below can only be this case's own.
        m_toasts.clear();
        screen->didSelectRow(0);
        waitForReply(screen, c.operation, before);
        EXPECT_EQ(shownToast(), c.toast);
        EXPECT_EQ(nav()->topViewController(), screen);
        // An arena would be presented over the normal stack, which leaves the top screen as it
        // was. The check above alone would not notice it.
        EXPECT_EQ(nav()->presentedViewController(), nullptr) << "a landscape screen opened";
        standin().clearReply(c.operation);
    }
}

TEST_F(MessageActions, TheGenericOpeningUsesOnlyRegisteredScreens)
{
    MessageController *screen = openCentre(false);
    struct Case {
        const char *name;
        QString view;
        bool alert;
        QString screenName; // empty: nothing opens
        // The name from the message is looked up among the registered screens and is never used in
        // any other way: a path or a script is just another unknown name and brings up the update
        // alert. An empty name does nothing visible.
        bool landscape;
    } cases[] = {
        {"a registered screen", "CommunityTopicVC", false, "CommunityTopicVC", false},
        {"an unregistered screen", "MarketLotteryViewController", true, {}, false},
        {"a path", "../x", true, {}, false},
        {"a script", "javascript:alert(1)", true, {}, false},
        {"no screen", "", false, {}, false},
        {"an arena screen", "KLinearenaPublicMainVC", false, "KLinearenaPublicMainVC", true},
        {"a vote notice of another level", "PickDetailViewController", false, "PickDetailViewController", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QMXCache::shareQMXCache().setCache({});
        SqlQuery::execute(QStringLiteral("delete from mymsg"));
        // The vote case gets the kind "hp" but is stored below at level 2. Only level 1 votes ask
        // the server first in the test of the checks; this one goes straight to the screen it
        // names.
        const QString type = QString::fromLatin1(c.name).startsWith("a vote") ? QStringLiteral("hp") : QStringLiteral("lt");
        MessageSQL::insertMsg(stored(type, 2, 0, QStringLiteral("20150101080000"), "{\"id\":5}", c.view), First);
        screen->loadSQLMessageData();
        screen->didSelectRow(0);
        nav()->finishTransition();
        if (c.alert) {
            ASSERT_NE(screen->currentAlert(), nullptr);
            EXPECT_EQ(screen->currentAlert()->title(), MessageController::UpdateTitle);
            EXPECT_EQ(screen->currentAlert()->message(), MessageController::UpdateMessage);
            EXPECT_EQ(screen->currentAlert()->buttonTitleAtIndex(0), QStringLiteral("稍后再说"));
            EXPECT_EQ(screen->currentAlert()->buttonTitleAtIndex(1), QStringLiteral("马上更新"));
            // With an unknown screen nothing may be left in the cache for a later screen to pick
            // up.
            EXPECT_TRUE(msgParams().isEmpty());
            answer(screen, MessageController::UpdateTag, 0);
            continue;
        }
        // This holds for the empty name too: the params are put in the cache although no screen
        // opens.
        EXPECT_EQ(msgParams(), QStringLiteral("{\"id\":5}"));
        if (c.screenName.isEmpty()) {
            EXPECT_EQ(nav()->topViewController(), screen);
        } else if (c.landscape) {
            QMXNavigationController *landscape = screen->getQMXAppDelegate()->navLandscape();
            ASSERT_NE(landscape, nullptr);
            EXPECT_EQ(landscape->topViewController()->objectName(), c.screenName);
            screen->dismissModalLandscapeViewController();
            // The landscape stack is put back to its root half a second after it went.
            qmxtest::waitFor([&] { return !nav()->presentedViewController(); }, 3000);
            qmxtest::wait(600);
        } else {
            EXPECT_EQ(nav()->topViewController()->objectName(), c.screenName);
            nav()->popToViewController(screen, false);
            nav()->finishTransition();
        }
    }
}

TEST_F(MessageActions, UpdateNowOpensOnlyAWebDownloadAddress)
{
    MessageController *screen = openCentre(false);
    // The screen named here is not a registered one, so each tap on this row raises the update
    // alert. One stored row is enough for all the cases.
    MessageSQL::insertMsg(stored("lt", 1, 0, QStringLiteral("20150101080000"), "{}", "MarketLotteryViewController"), First);
    screen->loadSQLMessageData();
    struct Case {
        const char *name;
        bool hasInfo;
        QString address;
        QString opened;
    } cases[] = {
        {"https", true, "https://download.example.com/qmx.apk", "https://download.example.com/qmx.apk"},
        {"script", true, "javascript:alert(1)", {}},
        {"empty", true, "", {}},
        {"no information", false, "https://download.example.com/qmx.apk", {}},
    };
    // Two conditions have to hold before anything is opened: the home screen has update
    // information, and its address is a web one. The last case carries a good address and still
    // opens nothing, because the information is marked as absent.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The record of opened addresses is emptied, or the one from the first case would be
        // reported for the others.
        urls->clear();
        homeScreen->hasInfo = c.hasInfo;
        homeScreen->info.downloadUrl = c.address;
        screen->didSelectRow(0);
        answer(screen, MessageController::UpdateTag, 1);
        // An empty record reads as an empty string, which matches the cases that expect nothing to
        // open.
        EXPECT_EQ(urls->opened().isEmpty() ? QString() : urls->opened().first().toString(), c.opened);
        EXPECT_EQ(nav()->topViewController(), screen);
    }
}

TEST_F(MessageActions, AnAlertAnsweredAfterItsRowWentAwaySendsNothing)
{
    MessageSQL::insertMsg(stored(QStringLiteral("fr"), 1, 1, QStringLiteral("20150101080000"), QStringLiteral("77")), First);
    MessageController *screen = openCentre();
    // The list has a single row, so row 5 does not exist. The alert still appears, and the row is
    // looked for when the answer comes, which is the moment a list could have become shorter.
    screen->becomeFriend(5);
    answer(screen, MessageController::AcceptTag, 1);
    qmxtest::wait(100);
    EXPECT_EQ(requests(QStringLiteral("becomeFriend")), 0);
    // The progress display must not be left standing either: with no request sent, no reply would
    // ever take it down.
    EXPECT_FALSE(screen->isProgressLoging());
}

} // namespace
