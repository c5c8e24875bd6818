// The quote refresh cycle against the in-process stand-in: the root controller's quote socket
// first, HTTP when it fails, "isRun" copied to the root controller, the timer and its two tick
// policies, and no call into a screen that is gone.
#include "market/QuoteRefreshCycle.h"

#include "MarketRoutes.h"
#include "QuoteSocketServer.h"
#include "SimulatedMarket.h"
#include "StandinServer.h"
#include "core/RootController.h"
#include "net/NetWorkManage.h"
#include "net/QMXBaseSocket.h"
#include "net/QMXHttpError.h"
#include "net/QMXStockManager.h"
#include "net/QuoteSocketConnection.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kOperation = QStringLiteral("findMyStockList");
const QString kCodes = QStringLiteral("sh600000,sz000001");

// A screen of the watch-list kind: the codes and the column it asks for, what it showed.
class Screen : public QObject {
public:
    explicit Screen(QString codes = kCodes) : m_codes(std::move(codes))
    {
        cycle = new QuoteRefreshCycle(this);
        cycle->setIntervalMs(60);
        cycle->setSocketRequest(
            [this] { return QMXStockManager::shareSingleNetWork()->sendMyStockListSK(m_codes, QStringLiteral("0")); });
        cycle->setHttpRequest([this](QObject *owner, QuoteRefreshCycle::HttpFinish finish,
                                     QuoteRefreshCycle::HttpFail fail) {
            return bool(QMXStockManager::shareSingleNetWork()->sendMyStockListHTTP(m_codes, QStringLiteral("0"), owner,
                                                                                   std::move(finish), std::move(fail)));
        });
        cycle->setFinishHandler([this](const QVariantMap &reply) { shown << reply; });
        cycle->setTimerHandler([this](const QVariantMap &reply) { shownOnTimer << reply; });
        cycle->setSocketFailHandler([this] { ++socketFailures; });
        cycle->setHttpFailHandler([this](const QMXHttpError &) { ++httpFailures; });
    }

    QuoteRefreshCycle *cycle;
    QList<QVariantMap> shown;
    QList<QVariantMap> shownOnTimer;
    int socketFailures = 0;
    int httpFailures = 0;

private:
    QString m_codes;
};

// What a handler of a freed screen would have recorded.
struct Calls {
    int count = 0;
};

class QuoteRefreshCycleTest : public qmxtest::StandinFixture {
protected:
    void SetUp() override
    {
        StandinFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        sendWithoutDelay();
        SimulatedMarket::Options options;
        options.seed = 3;
        options.alwaysOpen = true;
        installSimulatedMarket(standin(), std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options));
        QMXStockManager::netWorkRelease();
        NetWorkManage::netWorkRelease();
        QuoteSocketConnection::install();
        root = std::make_unique<RootController>();
        QuoteRefreshCycle::setRootSource([this] { return root.get(); });
        ASSERT_NE(socket(), nullptr);
        ASSERT_TRUE(qmxtest::waitFor([&] { return socket()->isConnected(); }, 5000));
    }

    void TearDown() override
    {
        QuoteRefreshCycle::setRootSource({});
        root.reset();
        RootController::setQuoteConnectionFactory({});
        QMXStockManager::netWorkRelease();
        NetWorkManage::netWorkRelease();
        StandinFixture::TearDown();
    }

    QMXBaseSocket *socket() const { return QuoteRefreshCycle::socketOf(root.get()); }
    int socketRequests() const
    {
        int n = 0;
        for (const QuoteSocketServer::Request &r : standin().quoteServer()->requests())
            n += r.operation == kOperation;
        return n;
    }
    int httpRequests() const { return standin().requestCount(kOperation); }
    // The quote server hangs up; the socket has noticed.
    void dropQuoteConnections()
    {
        standin().quoteServer()->dropConnections();
        ASSERT_TRUE(qmxtest::waitFor([&] { return !socket()->isConnected(); }, 5000));
    }

    std::unique_ptr<RootController> root;
};

} // namespace

// The rule of the cycle: the socket form with the screen's codes; its reply is shown and its
// "isRun" copied; HTTP is not used while the socket answers.
TEST_F(QuoteRefreshCycleTest, TheFullRequestGoesOverTheSocketAndItsReplyIsShown)
{
    Screen screen;
    root->setIsRun(false);
    screen.cycle->sendFullRequest();
    ASSERT_TRUE(qmxtest::waitFor([&] { return !screen.shown.isEmpty(); }, 5000));
    EXPECT_EQ(socketRequests(), 1);
    EXPECT_EQ(httpRequests(), 0);
    const QuoteSocketServer::Request sent = standin().quoteServer()->requests().last();
    EXPECT_EQ(sent.field("fdms"), kCodes);
    EXPECT_EQ(sent.field("p"), "0");
    EXPECT_TRUE(screen.shown.first().contains("sh600000"));
    EXPECT_TRUE(root->isRun()) << "the market is open in the stand-in";
    EXPECT_EQ(socket()->delegate(), &screen) << "the screen that sent last hears the connection";
}

TEST_F(QuoteRefreshCycleTest, AFirstReplyWithIsRunFalseIsShownOnceAndLeavesNoTimer)
{
    standin().quoteServer()->setAnswer(kOperation, QByteArray(R"({"sh600000":{"zjcj":"10.5"},"isRun":false})"));
    Screen screen;
    screen.cycle->startTimer();
    screen.cycle->sendFullRequest();
    ASSERT_TRUE(qmxtest::waitFor([&] { return !screen.shown.isEmpty(); }, 5000));
    EXPECT_FALSE(screen.cycle->isTimerRunning());
    EXPECT_FALSE(root->isRun());
    qmxtest::wait(4 * screen.cycle->intervalMs());
    EXPECT_EQ(screen.shown.size(), 1);
    EXPECT_EQ(socketRequests(), 1);
}

// While the market is open the full tick asks again and again, over the socket.
TEST_F(QuoteRefreshCycleTest, TheFullTickRepeatsWhileTheMarketIsOpen)
{
    Screen screen;
    screen.cycle->setSendBeforeScheduling(true);
    screen.cycle->startTimer();
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen.shown.size() >= 3; }, 5000));
    EXPECT_TRUE(screen.cycle->isTimerRunning());
    EXPECT_GE(socketRequests(), 3);
    EXPECT_EQ(httpRequests(), 0);
    screen.cycle->closeTimer();
    const int before = int(screen.shown.size());
    qmxtest::wait(4 * screen.cycle->intervalMs());
    EXPECT_LE(screen.shown.size(), before + 1) << "at most the answer already on its way";
}

TEST_F(QuoteRefreshCycleTest, WithTheQuoteServerGoneTheSameActionReachesTheStandinOverHttp)
{
    standin().setReply(kOperation, QByteArray(R"({"sh600000":{"zjcj":"9.99"},"isRun":true})"));
    dropQuoteConnections();
    Screen screen;
    const int socketBefore = socketRequests();
    screen.cycle->sendFullRequest();
    // The socket failed before the call returned, and the HTTP request is on its way already.
    EXPECT_EQ(screen.socketFailures, 1);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !screen.shown.isEmpty(); }, 5000));
    EXPECT_EQ(socketRequests(), socketBefore);
    ASSERT_EQ(httpRequests(), 1);
    const StandinRequest http = standin().lastRequest(kOperation);
    EXPECT_EQ(http.field("fdms"), kCodes);
    EXPECT_EQ(http.field("p"), "0");
    EXPECT_EQ(screen.shown.first().value("sh600000").toMap().value("zjcj").toString(), "9.99");
    EXPECT_EQ(screen.httpFailures, 0);
}

// A root controller without a quote socket is a socket that failed.
TEST_F(QuoteRefreshCycleTest, NoQuoteSocketCountsAsASocketFailure)
{
    RootController::setQuoteConnectionFactory({});
    root = std::make_unique<RootController>();
    ASSERT_EQ(socket(), nullptr);
    Screen screen;
    screen.cycle->sendFullRequest();
    EXPECT_EQ(screen.socketFailures, 1);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !screen.shown.isEmpty(); }, 5000));
    EXPECT_EQ(httpRequests(), 1);
}

// The repeat-flag tick: on a closed socket it sends and reports nothing; with `repeat` set the next
// tick sends the full request (with the HTTP fallback) and clears the flag.
TEST_F(QuoteRefreshCycleTest, TheRepeatFlagTickOnAClosedSocketIsSilentUntilRepeatIsSet)
{
    Screen screen;
    screen.cycle->setTickPolicy(QuoteRefreshCycle::TickPolicy::RepeatFlag);
    root->setRepeat(false);
    root->quotationSocket()->close();
    ASSERT_TRUE(socket()->isClosed());

    screen.cycle->tick();
    qmxtest::wait(200);
    EXPECT_EQ(socketRequests(), 0);
    EXPECT_EQ(httpRequests(), 0);
    EXPECT_EQ(screen.socketFailures, 0);
    EXPECT_TRUE(screen.shown.isEmpty());
    EXPECT_TRUE(screen.shownOnTimer.isEmpty());

    root->setRepeat(true);
    if (!socket()->isConnected()) {
        screen.cycle->tick();
        EXPECT_FALSE(root->repeat());
        EXPECT_EQ(screen.socketFailures, 1);
        ASSERT_TRUE(qmxtest::waitFor([&] { return !screen.shown.isEmpty(); }, 5000));
        EXPECT_EQ(httpRequests(), 1);
    } else {
        // The socket came back in between: the full request went over it.
        screen.cycle->tick();
        EXPECT_FALSE(root->repeat());
        ASSERT_TRUE(qmxtest::waitFor([&] { return !screen.shown.isEmpty(); }, 5000));
    }
    EXPECT_TRUE(screen.shownOnTimer.isEmpty());
    // The full reply of an open market starts the timer again.
    EXPECT_TRUE(screen.cycle->isTimerRunning());
}

// Once connected, a repeat-flag tick without `repeat` asks over the socket alone and the reply
// takes the timer's display path.
TEST_F(QuoteRefreshCycleTest, TheRepeatFlagTickShowsThroughTheTimerPath)
{
    Screen screen;
    screen.cycle->setTickPolicy(QuoteRefreshCycle::TickPolicy::RepeatFlag);
    root->setRepeat(false);
    screen.cycle->tick();
    ASSERT_TRUE(qmxtest::waitFor([&] { return !screen.shownOnTimer.isEmpty(); }, 5000));
    EXPECT_TRUE(screen.shown.isEmpty());
    EXPECT_EQ(socketRequests(), 1);

    // A closed market seen on the timer path stops the timer and clears `repeat`.
    standin().quoteServer()->setAnswer(kOperation, QByteArray(R"({"isRun":false})"));
    screen.cycle->startTimer();
    root->setRepeat(false);
    screen.cycle->tick();
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen.shownOnTimer.size() >= 2; }, 5000));
    EXPECT_FALSE(screen.cycle->isTimerRunning());
    EXPECT_FALSE(root->repeat());
}

TEST_F(QuoteRefreshCycleTest, AScreenFreedWhileItsSocketRequestIsOutstandingIsNeverCalled)
{
    qint64 now = 0; // behind the socket's own clock: nothing it has timed runs out early
    socket()->setClock([&now] { return now; });
    standin().quoteServer()->setSilent(kOperation);
    auto calls = std::make_shared<Calls>();
    auto screen = std::make_unique<Screen>();
    screen->cycle->setFinishHandler([calls](const QVariantMap &) { ++calls->count; });
    screen->cycle->setSocketFailHandler([calls] { ++calls->count; });
    screen->cycle->setHttpFailHandler([calls](const QMXHttpError &) { ++calls->count; });
    screen->cycle->sendFullRequest();
    ASSERT_TRUE(qmxtest::waitFor([&] { return socketRequests() == 1; }, 5000));
    screen.reset();
    // The request times out now, for an owner that is gone.
    now += QMXBaseSocket::kRequestTimeoutMs + 1000;
    socket()->onHeartBeatTimer();
    qmxtest::wait(200);
    EXPECT_EQ(calls->count, 0);
    EXPECT_EQ(httpRequests(), 0);
}

TEST_F(QuoteRefreshCycleTest, AScreenFreedWhileItsHttpRequestIsOutstandingIsNeverCalled)
{
    standin().setReply(kOperation, QByteArray(R"({"isRun":true})"), 200, 300);
    dropQuoteConnections();
    auto calls = std::make_shared<Calls>();
    auto screen = std::make_unique<Screen>();
    screen->cycle->setFinishHandler([calls](const QVariantMap &) { ++calls->count; });
    screen->cycle->setHttpFailHandler([calls](const QMXHttpError &) { ++calls->count; });
    screen->cycle->sendFullRequest();
    screen.reset();
    qmxtest::wait(800);
    EXPECT_EQ(calls->count, 0);
}

// A quote server that takes the request and never answers: the socket's time-out (on an injected
// clock) ends in the fail path, and the HTTP request shows its reply.
TEST_F(QuoteRefreshCycleTest, ASilentQuoteServerEndsInTheFailPathAfterTheTimeOut)
{
    qint64 now = 0; // behind the socket's own clock: nothing it has timed runs out early
    socket()->setClock([&now] { return now; });
    standin().quoteServer()->setSilent(kOperation);
    Screen screen;
    screen.cycle->sendFullRequest();
    ASSERT_TRUE(qmxtest::waitFor([&] { return socketRequests() == 1; }, 5000));
    socket()->onHeartBeatTimer();
    EXPECT_EQ(screen.socketFailures, 0) << "not before the time-out";
    now += QMXBaseSocket::kRequestTimeoutMs + 1;
    socket()->onHeartBeatTimer();
    EXPECT_EQ(screen.socketFailures, 1);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !screen.shown.isEmpty(); }, 5000));
    EXPECT_EQ(httpRequests(), 1);
}

TEST_F(QuoteRefreshCycleTest, AReplyThatIsNotAnObjectShowsNothing)
{
    for (const QByteArray &answer : {QByteArray("[1,2,3]"), QByteArray("\"isRun\""), QByteArray("17")}) {
        standin().quoteServer()->setAnswer(kOperation, answer);
        Screen screen;
        root->setIsRun(true);
        screen.cycle->startTimer();
        const int before = socketRequests();
        screen.cycle->sendFullRequest();
        ASSERT_TRUE(qmxtest::waitFor([&] { return socketRequests() == before + 1; }, 5000));
        qmxtest::wait(30);
        EXPECT_TRUE(screen.shown.isEmpty()) << answer.constData();
        EXPECT_TRUE(root->isRun()) << answer.constData();
        EXPECT_TRUE(screen.cycle->isTimerRunning()) << answer.constData();
        EXPECT_EQ(screen.socketFailures + screen.httpFailures, 0) << answer.constData();
    }
}

// "isRun" arrives as a boolean, a text or not at all.
TEST_F(QuoteRefreshCycleTest, IsRunIsReadAsABooleanOfAnyForm)
{
    const struct {
        const char *reply;
        bool isRun;
        bool onlyWhenPresentKeeps; // with the ranking list's option the flag stays as it was
    } cases[] = {
        {R"({"isRun":true})", true, false},    {R"({"isRun":"1"})", true, false},
        {R"({"isRun":"true"})", true, false},  {R"({"isRun":false})", false, false},
        {R"({"isRun":"0"})", false, false},    {R"({"isRun":null})", false, false},
        {R"({"sh600000":{}})", false, true},
    };
    for (const auto &c : cases) {
        for (const bool onlyWhenPresent : {false, true}) {
            standin().quoteServer()->setAnswer(kOperation, QByteArray(c.reply));
            Screen screen;
            screen.cycle->setCopyIsRunOnlyWhenPresent(onlyWhenPresent);
            const bool before = !c.isRun;
            root->setIsRun(before);
            screen.cycle->sendFullRequest();
            ASSERT_TRUE(qmxtest::waitFor([&] { return !screen.shown.isEmpty(); }, 5000)) << c.reply;
            const bool expected = onlyWhenPresent && c.onlyWhenPresentKeeps ? before : c.isRun;
            EXPECT_EQ(root->isRun(), expected) << c.reply << (onlyWhenPresent ? " (only when present)" : "");
        }
    }
}

// A page that keeps its own flag leaves the root controller's alone.
TEST_F(QuoteRefreshCycleTest, APagesOwnFlagLeavesTheRootControllersAlone)
{
    standin().quoteServer()->setAnswer(kOperation, QByteArray(R"({"isRun":false})"));
    Screen screen;
    screen.cycle->setRunFlag(QuoteRefreshCycle::RunFlag::Own);
    root->setIsRun(true);
    screen.cycle->startTimer();
    screen.cycle->sendFullRequest();
    ASSERT_TRUE(qmxtest::waitFor([&] { return !screen.shown.isEmpty(); }, 5000));
    EXPECT_FALSE(screen.cycle->isRun());
    EXPECT_TRUE(root->isRun());
    EXPECT_FALSE(screen.cycle->isTimerRunning());
}

// An HTTP-only operation ("fullcodesAll") never touches the socket, on a request or a tick.
TEST_F(QuoteRefreshCycleTest, AnHttpOnlyOperationSkipsTheSocket)
{
    Screen screen;
    screen.cycle->setSocketRequest({});
    screen.cycle->setHttpRequest([](QObject *owner, QuoteRefreshCycle::HttpFinish finish, QuoteRefreshCycle::HttpFail fail) {
        return bool(NetWorkManage::shareSingleNetWork()->getFullcodesAll(owner, QStringLiteral("sh600000,sz000002"),
                                                                         std::move(finish), std::move(fail)));
    });
    ASSERT_TRUE(screen.cycle->isHttpOnly());
    screen.cycle->setSendBeforeScheduling(true);
    screen.cycle->startTimer();
    // A tick that comes while the previous load is still out shares that load (identical GETs do),
    // so two answers may rest on one request: wait for a second request as well.
    ASSERT_TRUE(qmxtest::waitFor(
        [&] { return screen.shown.size() >= 2 && standin().requestCount(QStringLiteral("fullcodesAll")) >= 2; },
        5000));
    screen.cycle->closeTimer();
    EXPECT_EQ(screen.socketFailures, 0);
    EXPECT_TRUE(standin().quoteServer()->requests().isEmpty());
    EXPECT_TRUE(screen.shown.first().contains("sz000002"));
}

// The short-request tick: a lighter operation of its own on each tick, over the socket and, when
// that fails, over HTTP, shown by the finish handler; with `repeat` set the screen's repeat task
// runs instead.
TEST_F(QuoteRefreshCycleTest, TheShortRequestTickFallsBackToHttpAndHandsRepeatToTheScreen)
{
    const QString tickOperation = QStringLiteral("findHomeStock");
    const auto tickSocketRequests = [&] {
        int n = 0;
        for (const QuoteSocketServer::Request &r : standin().quoteServer()->requests())
            n += r.operation == tickOperation;
        return n;
    };
    Screen screen;
    int repeats = 0;
    screen.cycle->setTickPolicy(QuoteRefreshCycle::TickPolicy::ShortRequest);
    screen.cycle->setTickSocketRequest([] { return QMXStockManager::shareSingleNetWork()->sendHomeStockSK(QStringLiteral("s_sh600000")); });
    screen.cycle->setTickHttpRequest([](QObject *owner, QuoteRefreshCycle::HttpFinish finish, QuoteRefreshCycle::HttpFail fail) {
        return bool(QMXStockManager::shareSingleNetWork()->sendHomeStockHTTP(QStringLiteral("s_sh600000"), owner, std::move(finish),
                                                                             std::move(fail)));
    });
    screen.cycle->setRepeatTask([&] { ++repeats; });

    const struct {
        const char *label;
        bool dropSocket;
        bool repeat;
        int socket, http, repeats;
    } cases[] = {
        {"socket up", false, false, 1, 0, 0},
        {"repeat set", false, true, 0, 0, 1},
        {"socket down", true, false, 0, 1, 0},
    };
    for (const auto &c : cases) {
        if (c.dropSocket)
            dropQuoteConnections();
        root->setRepeat(c.repeat);
        const int shown = int(screen.shown.size());
        const int socketBefore = tickSocketRequests();
        const int httpBefore = standin().requestCount(tickOperation);
        const int repeatsBefore = repeats;
        screen.cycle->tick();
        if (!c.repeat) {
            ASSERT_TRUE(qmxtest::waitFor([&] { return screen.shown.size() > shown; }, 5000)) << c.label;
        }
        EXPECT_EQ(tickSocketRequests() - socketBefore, c.socket) << c.label;
        EXPECT_EQ(standin().requestCount(tickOperation) - httpBefore, c.http) << c.label;
        EXPECT_EQ(repeats - repeatsBefore, c.repeats) << c.label;
        EXPECT_EQ(socketRequests(), 0) << c.label << ": the full operation is not sent by a tick";
        EXPECT_TRUE(screen.shownOnTimer.isEmpty()) << c.label;
        if (!c.repeat) {
            EXPECT_TRUE(screen.shown.last().contains("s_sh600000")) << c.label;
        }
    }
}
