// A friend's stock-query history against the in-process stand-in: opening, paging by cursor,
// the marked-up names, link taps and the chat and watch-list keys.
#include "ConversationFixture.h"

#include "MarketRoutes.h"
#include "SimulatedMarket.h"
#include "StockQueryRoutes.h"
#include "chat/MsgStockOppViewController.h"
#include "market/KeyboardDB.h"
#include "text/RCLabel.h"
#include "text/TextLayoutCore.h"

#include <QRegularExpression>

#include <QLabel>
#include <QPushButton>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace chattest;

namespace {

// Drives the screen of a friend's stock queries in a navigation stack, with an in-process server
// answering from a simulated market. The fixture's open() leaves parameters in the shared cache,
// pushes the screen and waits for its request; tests then pull, tap or hand in replies, and look
// at rows, loading marks and cache. Markup and row heights are checked without opening the screen.
// The function below yields a port without a listener, used to make a pull fail: port 0 lets the
// system choose a free one, and the probe gives it up on return.
quint16 historyDeadPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Extends the conversation fixture with the market, the query log and the screens these tests
// navigate to. The market and log stay reachable as members, so a test can address the server's
// data directly.
class StockHistory : public ConversationFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        ConversationFixture::prepareStandin(server);
        market = std::make_shared<SimulatedMarket>();
        // The same market object goes to the quote routes and to the stock-query routes, so both
        // work from one set of stocks.
        installSimulatedMarket(server, market);
        log = installStockQueryRoutes(server, accounts, market);
    }
    void SetUp() override
    {
        ConversationFixture::SetUp();
        ui::ScreenRegistry::instance().add<MsgStockOppViewController>(QStringLiteral("MsgStockOppViewController"));
        ui::ScreenRegistry::instance().add(QStringLiteral("FriendStockDetailsViewController"), [] {
            auto *screen = new ChatStandInScreen;
            screen->setObjectName(QStringLiteral("FriendStockDetailsViewController"));
            return static_cast<ui::ViewController *>(screen);
        });
    }
    void TearDown() override
    {
        ui::ScreenRegistry::instance().remove(QStringLiteral("FriendStockDetailsViewController"));
        KeyboardDB::releaseShared();
        ConversationFixture::TearDown();
    }

    // Opens the screen the way another screen would: parameters first, then the push by name.
    // Gives null if a different screen ends up on top, so callers check the result before using
    // it.
    MsgStockOppViewController *open(const QVariantMap &params, bool wait = true)
    {
        QMXBaseViewController *from = source();
        // The argument order is dictionary, value, key, with the value before the key. The
        // parameters must be in place before the push below, because the screen reads them when it
        // opens.
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            QMXCache::shareQMXCache().putValueToParamDictionary(QStringLiteral("msg_params"), it.value(), it.key());
        from->pageToViewControllerForName(QStringLiteral("MsgStockOppViewController"), false);
        // Ends the transition at once, so the lookup on the next line finds the new screen on top.
        nav()->finishTransition();
        auto *screen = qobject_cast<MsgStockOppViewController *>(nav()->topViewController());
        if (screen && wait)
            qmxtest::waitFor([screen] { return screen->bReqQueFinished(); }, 8000);
        return screen;
    }

    // The default type "ss" is the one for which the screen is expected to load a history.
    static QVariantMap friendOf(const QString &id, const QString &name, const QString &type = QStringLiteral("ss"))
    {
        return {{QStringLiteral("taUserId"), id}, {QStringLiteral("name"), name}, {QStringLiteral("msgType"), type}};
    }

    // Counts since the server started, so a test takes the number beforehand and compares the
    // difference.
    int requests() const { return standin().requestCount(QStringLiteral("getQueryStockByUserId")); }
    QString lastCursor() const
    {
        // The request packs its arguments into one field separated by "~", and section 1 is the
        // second of them: "a~b" gives "b".
        return standin().lastRequest(QStringLiteral("getQueryStockByUserId")).field(QStringLiteral("getQueryStockByUserId")).section(QLatin1Char('~'), 1);
    }

    std::shared_ptr<SimulatedMarket> market;
    std::shared_ptr<StockQueryLog> log;
};

TEST_F(StockHistory, WhatTheScreenIsOpenedWithDecidesTitleAndRequest)
{
    // A request is expected only when the type is "ss" and a name is present. The other two cases
    // fall back to fixed titles and stay without rows.
    struct Case {
        const char *name;
        QVariantMap params;
        QString title;
        bool requests;
    } cases[] = {
        {"a stock-query record", friendOf(Jiangnan, QStringLiteral("江南价投")), QStringLiteral("江南价投的股票查询记录"), true},
        {"another type", friendOf(Jiangnan, QStringLiteral("江南价投"), QStringLiteral("ds")), MsgStockOppViewController::OwnTitle, false},
        {"no name", {{QStringLiteral("taUserId"), Jiangnan}, {QStringLiteral("msgType"), QStringLiteral("ss")}}, MsgStockOppViewController::NoUserTitle, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = requests();
        MsgStockOppViewController *screen = open(c.params);
        ASSERT_NE(screen, nullptr);
        // Opening the screen uses the parameter up. Left in the cache it could leak into the next
        // case of this loop.
        EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(QStringLiteral("msg_params"), QStringLiteral("taUserId")).isValid());
        EXPECT_EQ(screen->titleLabel()->text(), c.title);
        EXPECT_EQ(requests() - before, c.requests ? 1 : 0);
        EXPECT_EQ(screen->tableData().isEmpty(), !c.requests);
        // Only the second case enters here; the one without a name also has the type "ss".
        if (c.params.value(QStringLiteral("msgType")) != QStringLiteral("ss")) {
            // A pull asks nothing and its mark ends.
            screen->refreshTableView()->bRDLoading = true;
            screen->refreshTableHeaderDidTriggerRefresh(nullptr);
            EXPECT_FALSE(screen->refreshTableView()->bRDLoading);
            screen->refreshTableFooterDidTriggerRefresh(nullptr);
            EXPECT_FALSE(screen->refreshTableView()->bNDLoading);
            EXPECT_EQ(requests() - before, 0);
        }
        // Goes back before the next case, so each opening starts from the same stack.
        screen->goBackAction();
        nav()->finishTransition();
    }
}

TEST_F(StockHistory, PagesFollowTheCursorAndAPullDownStartsAgain)
{
    MsgStockOppViewController *screen = open(friendOf(Jiangnan, QStringLiteral("江南价投")));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(lastCursor(), MsgStockOppViewController::FirstCursor);
    ASSERT_EQ(screen->tableData().size(), StockQueryLog::PageSize);
    for (int i = 1; i < screen->tableData().size(); ++i)
        EXPECT_GT(screen->tableData().at(i - 1).msgTime, screen->tableData().at(i).msgTime);
    // Taken before the pull, because the next page is appended and changes which row is last. This
    // time is the cursor the next request must send.
    const QString oldest = screen->tableData().last().msgTime;
    screen->refreshTableFooterDidTriggerRefresh(nullptr);
    // A second pull while the first runs sends nothing.
    screen->refreshTableFooterDidTriggerRefresh(nullptr);
    ASSERT_TRUE(qmxtest::waitFor([screen] { return screen->bReqQueFinished(); }, 8000));
    EXPECT_EQ(lastCursor(), oldest);
    // Exactly two pages: a second request let through with the same cursor could have added its
    // rows again.
    EXPECT_EQ(screen->tableData().size(), 2 * StockQueryLog::PageSize);
    EXPECT_FALSE(screen->refreshTableView()->bNDLoading);
    screen->refreshTableHeaderDidTriggerRefresh(nullptr);
    ASSERT_TRUE(qmxtest::waitFor([screen] { return screen->bReqQueFinished(); }, 8000));
    EXPECT_EQ(lastCursor(), MsgStockOppViewController::FirstCursor);
    // Back from two pages to one, so a pull-down replaces the rows instead of adding to them.
    EXPECT_EQ(screen->tableData().size(), StockQueryLog::PageSize);
    EXPECT_FALSE(screen->refreshTableView()->bRDLoading);
    qmxtest::wait(50);
    qmxtest::screenshot(window(), QStringLiteral("chat_stock_query_history"));

    // A failure keeps the rows, ends the mark and says so.
    pointBaseUrlsAt(historyDeadPort());
    // The shared network object is released after the addresses have been changed, so the next
    // pull runs against the port where nobody listens.
    NetWorkManage::netWorkRelease();
    screen->refreshTableHeaderDidTriggerRefresh(nullptr);
    ASSERT_TRUE(qmxtest::waitFor([screen] { return screen->bReqQueFinished(); }, 8000));
    // One page was showing after the pull-down, and the failed request must not clear it.
    EXPECT_EQ(screen->tableData().size(), StockQueryLog::PageSize);
    EXPECT_FALSE(screen->refreshTableView()->bRDLoading);
    EXPECT_EQ(toastText(), MsgStockOppViewController::FailedText);
}

TEST_F(StockHistory, RepliesOfTheWrongShapeEndTheMarksAndKeepTheRows)
{
    MsgStockOppViewController *screen = open(friendOf(Jiangnan, QStringLiteral("江南价投")));
    ASSERT_NE(screen, nullptr);
    const qsizetype rows = screen->tableData().size();
    // Bad shapes from the outside in: no value, a text, a map without the list, then a list that
    // is null, a map, or filled with items that aren't maps.
    const QVariant replies[] = {QVariant(), QVariant(QStringLiteral("oops")), QVariantMap{{QStringLiteral("success"), false}},
                                QVariantMap{{QStringLiteral("msgDyList"), QVariant()}},
                                QVariantMap{{QStringLiteral("msgDyList"), QVariantMap{}}},
                                QVariantMap{{QStringLiteral("msgDyList"), QVariantList{1, QStringLiteral("x"), QVariant()}}}};
    for (const QVariant &reply : replies) {
        // Puts the screen in the state of a running footer pull by hand, since the reply goes
        // straight to the handler with no request behind it. The mark is set again for each reply
        // because the one before has ended it.
        screen->refreshTableView()->bNDLoading = true;
        screen->refreshTableView()->bDragDir = false;
        screen->reqGetQueryStockDataFinished(reply);
        EXPECT_FALSE(screen->refreshTableView()->bNDLoading);
        EXPECT_TRUE(screen->bReqQueFinished());
        EXPECT_EQ(screen->tableData().size(), rows);
    }
}

TEST_F(StockHistory, KnownNamesBecomeLinksOnce)
{
    // A repeated name is linked once, so the second case gives one link. An unknown name, an empty
    // piece and a bare code give none, and neither does a known name wrapped in tags, because the
    // piece as a whole isn't a stock's name.
    struct Case {
        QString content;
        int links;
    } cases[] = {
        {QStringLiteral("浦发银行(SH600000),万科A(SZ000002)"), 2},
        {QStringLiteral("浦发银行,浦发银行"), 1},
        {QStringLiteral("没有这只股(XX),,(SH600000)"), 0},
        {QStringLiteral(""), 0},
        {QStringLiteral("<b>万科A</b>"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        const QString markup = MsgStockOppViewController::filterStockNameWithContent(c.content);
        EXPECT_EQ(markup.count(QStringLiteral("<a fullcode=")), c.links);
        // Markup in the content must not pass through as a live tag; the last case is the one that
        // brings a "<b>".
        EXPECT_FALSE(markup.contains(QStringLiteral("<b>")));
    }
    // Twenty names in a row.
    QStringList names;
    for (int i = 0; i < 20; ++i)
        names << (i % 2 ? QStringLiteral("万科A(SZ000002)") : QStringLiteral("浦发银行(SH600000)"));
    // Ten mentions of each of two stocks still make two links, so the rule of one link per name
    // holds over a long list.
    EXPECT_EQ(MsgStockOppViewController::filterStockNameWithContent(names.join(QLatin1Char(','))).count(QStringLiteral("<a fullcode=")), 2);
    const qreal one = MsgStockOppViewController::rowHeightForContent(QStringLiteral("万科A"));
    // 60 is the least height even for a single short name; the long list below must come out
    // taller than that row.
    EXPECT_GE(one, 60);
    EXPECT_GT(MsgStockOppViewController::rowHeightForContent(names.join(QLatin1Char(','))), one);
}

TEST_F(StockHistory, ACodeInBracketsIsNeverBrokenAcrossLines)
{
    const QStringList contents = {
        QStringLiteral("五粮液(SZ000858),中国平安(SH601318)"),
        QStringLiteral("贵州茅台(SH600519),五粮液(SZ000858),浦发银行(SH600000),万科A(SZ000002)"),
        QStringLiteral("浦发银行(SH600000),银行(BK0401),中国平安(SH601318),五粮液(SZ000858)"),
    };
    // Two capital letters and four to six digits or capitals in brackets, which covers both
    // "(SZ000858)" and the shorter "(BK0401)".
    static const QRegularExpression code(QStringLiteral("\\([A-Z]{2}[0-9A-Z]{4,6}\\)"));
    for (const QString &content : contents) {
        SCOPED_TRACE(content.toStdString());
        Msg msg;
        msg.msgTime = QStringLiteral("20261212141000");
        msg.content = content;
        msg.htmlContent = MsgStockOppViewController::filterStockNameWithContent(content);
        MsgStockOppCell cell;
        QObject context;
        cell.fill(msg, &context, [](const QString &) {});
        const richtext::TextLayoutCore &core = cell.contentLabel()->layoutCore();
        // The laid-out text must equal the content without its markup, or the positions found by
        // the expression would not be positions in the layout.
        ASSERT_EQ(core.text(), content);
        // A row that fits on one line can't break a code, so the check below would pass without
        // showing anything.
        ASSERT_GT(core.lines().size(), 1) << "the row runs over more than one line";
        for (auto it = code.globalMatch(core.text()); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // capturedEnd() points one past the match, so one less is the closing bracket. If both
            // brackets are on the same line, so is everything between them.
            EXPECT_EQ(core.lineForIndex(m.capturedStart()), core.lineForIndex(m.capturedEnd() - 1)) << m.captured().toStdString();
        }
        // A line that ends early keeps its characters together: its last one starts within the
        // line's natural width, not spread to the label's edge.
        for (int i = 0; i + 1 < core.lines().size(); ++i) {
            const richtext::TextLayoutCore::Line &line = core.lines().at(i);
            // Half a unit of slack absorbs rounding in the positions.
            EXPECT_LT(core.xForIndex(line.start + line.length - 1), line.x + line.width + 0.5) << "line " << i;
        }
        // The row is as high as its lines.
        EXPECT_GE(MsgStockOppViewController::rowHeightForContent(content), core.size().height());
    }
}

TEST_F(StockHistory, LinkTapsOpenTheStockOrNothing)
{
    MsgStockOppViewController *screen = open(friendOf(Jiangnan, QStringLiteral("江南价投")));
    ASSERT_NE(screen, nullptr);
    // Four taps that must do nothing: no JSON at all, an object without the name, one without the
    // code, and an array in place of an object.
    for (const QString &bad : {QStringLiteral("not json"), QStringLiteral("{\"fdm\":\"sh600000\"}"),
                               QStringLiteral("{\"jc\":\"浦发银行\"}"), QStringLiteral("[1,2]")}) {
        screen->linkTapped(bad);
        nav()->finishTransition();
        EXPECT_EQ(nav()->topViewController(), screen) << bad.toStdString();
    }
    screen->linkTapped(QStringLiteral("{\"fdm\":\"sh600000\",\"jc\":\"浦发银行\"}"));
    nav()->finishTransition();
    EXPECT_EQ(nav()->topViewController()->objectName(), QStringLiteral("StockViewController"));
    // The tapped code and name are handed over through the cache, so the link's "fdm" must arrive
    // as "fullcode" and its "jc" as "stockName".
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(QuotationStock, QStringLiteral("fullcode")).toString(), QStringLiteral("sh600000"));
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(QuotationStock, QStringLiteral("stockName")).toString(), QStringLiteral("浦发银行"));
}

TEST_F(StockHistory, TheChatAndWatchListKeys)
{
    MsgStockOppViewController *screen = open(friendOf(Jiangnan, QStringLiteral("江南价投"), QStringLiteral("as")));
    ASSERT_NE(screen, nullptr);
    screen->stockButton()->click();
    nav()->finishTransition();
    EXPECT_EQ(nav()->topViewController()->objectName(), QStringLiteral("FriendStockDetailsViewController"));
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(QStringLiteral("msg_params"), QStringLiteral("friendId")).toString(), Jiangnan);
    // Returns to the history first, so the chat key is pressed from the screen it belongs to.
    nav()->popViewController(false);
    nav()->finishTransition();
    screen->chatButton()->click();
    // Unlike the stock key, this one is given time: the chat may come up only after further events
    // have run, so the test polls for it.
    ASSERT_TRUE(qmxtest::waitFor([this] { return qobject_cast<ChatViewController *>(nav()->topViewController()) != nullptr; }, 8000));
    EXPECT_EQ(qobject_cast<ChatViewController *>(nav()->topViewController())->chatTopicId(), pairTopic());
}

TEST_F(StockHistory, AnAccountsSavedSearchesBecomeItsNewestRecords)
{
    bool done = false;
    QObject owner;
    // The argument joins the codes with commas and puts the user's id after a colon. Both
    // callbacks set the flag, so a failure ends the wait at once and shows up in the rows checked
    // below.
    NetWorkManage::shareSingleNetWork()->addSearchStock(
        &owner, QStringLiteral("sh600000,sz000002:%1").arg(First), [&done](const QVariant &) { done = true; },
        [&done](const QMXHttpError &) { done = true; });
    ASSERT_TRUE(qmxtest::waitFor([&done] { return done; }, 8000));
    // Another user's id is not the session's.
    EXPECT_FALSE(log->addSearch(First, {QStringLiteral("nothing")}, QDateTime::currentDateTime()));
    MsgStockOppViewController *screen = open(friendOf(First, QStringLiteral("我")));
    ASSERT_NE(screen, nullptr);
    ASSERT_FALSE(screen->tableData().isEmpty());
    // The two codes come back as one record, in the order sent, each with its stock's name and the
    // code in capitals.
    EXPECT_EQ(screen->tableData().first().content, QStringLiteral("浦发银行(SH600000),万科A(SZ000002)"));
}

} // namespace
