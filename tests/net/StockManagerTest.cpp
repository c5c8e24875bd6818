#include "core/Session.h"
#include "net/BaseUrls.h"
#include "net/QMXBaseSocket.h"
#include "net/QMXStockManager.h"

#include "QuoteSocketServer.h"
#include "support/SignIn.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"
#include "support/mock/RecordingOwner.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

using qmxtest::wait;
using qmxtest::waitFor;

namespace {

const QString kQuoteDeviceId = QStringLiteral("0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D");

using QuoteOwner = qmxtest::RecordingOwner<>;

// A stand-in on free ports, a device identifier of our own, the builder made on that table.
class StockManagerTest : public qmxtest::StandinFixture {
protected:
    void SetUp() override
    {
        StandinFixture::SetUp();
        // Stored before the manager is made, so that the manager cannot pick up another identifier
        // and the expected strings can be compared whole.
        keychain().set(QMXBaseManager::kDriverUUIDService, QMXBaseManager::kDriverUUIDAccount, kQuoteDeviceId);
        manager = std::make_unique<QMXStockManager>();
    }
    void TearDown() override
    {
        manager.reset();
        Session::current().signOut();
        StandinFixture::TearDown();
    }

    // Sends one HTTP form and answers the query the stand-in received (empty when nothing came).
    QByteArray sentQuery(const std::function<QPointer<QMXHttpRequest>(QMXStockManager &, QuoteOwner *)> &send)
    {
        QuoteOwner owner;
        // The log is not cleared here, since a test may call this several times; the new request
        // is found by comparing with this count.
        const int before = int(standin().requestLog().size());
        const QPointer<QMXHttpRequest> request = send(*manager, &owner);
        // A null request means that the form sent nothing, and there is no callback to wait for
        // here.
        if (!request)
            return QByteArray();
        // The text returned on a time-out matches no query, so the caller's comparison fails and
        // shows the reason.
        if (!waitFor([&] { return owner.calls() > 0; }, 10000))
            return "(no answer)";
        EXPECT_EQ(owner.finishes.size(), 1);
        EXPECT_TRUE(owner.finishes.value(0).toMap().value("isRun").toBool()) << "the stand-in's quote answer";
        const QList<StandinRequest> log = standin().requestLog();
        EXPECT_EQ(log.size(), before + 1);
        EXPECT_EQ(log.last().httpMethod, "GET");
        EXPECT_EQ(log.last().path, "/");
        return log.last().rawQuery;
    }

    std::unique_ptr<QMXStockManager> manager;
};

using SkForm = std::function<QString(QMXStockManager &)>;
using HttpForm = std::function<QPointer<QMXHttpRequest>(QMXStockManager &, QuoteOwner *)>;

// One row of the operation table: the same request in both forms, with the text that each must
// produce. The fields stop before the identifier, which the tests append themselves.
struct OperationCase {
    const char *name;
    SkForm sk;
    HttpForm http;
    QString fields;     // the operation's own fields, as sent
    QString httpFields; // when the HTTP form sends other fields than the socket form
    QString operation;  // what the quote server dispatches on
};

// GoogleTest finds this overload by its name and prints the case name instead of the bytes of the
// struct.
void PrintTo(const OperationCase &c, std::ostream *os)
{
    *os << c.name;
}

// The HTTP form `method` with `...` and the test owner's callbacks.
#define QMX_HTTP(method, ...) \
    [](QMXStockManager &m, QuoteOwner *o) { return m.method(__VA_ARGS__, o, &QuoteOwner::onDone, &QuoteOwner::onFail); }

// The table is built on first use and then kept, so the reference stays valid for the whole run.
const std::vector<OperationCase> &operationCases()
{
    static const std::vector<OperationCase> cases = {
        {"HomeAll", [](QMXStockManager &m) { return m.sendHomeAllSK("sh600000,sz000001", "sh000001"); },
         QMX_HTTP(sendHomeAllHTTP, "sh600000,sz000001", "sh000001"),
         "method=findHomeAll&fdms=sh600000%2Csz000001&minuDateFdm=sh000001&isRun=", {}, "findHomeAll"},
        {"HomeStock", [](QMXStockManager &m) { return m.sendHomeStockSK("sh600000,sz000001"); },
         QMX_HTTP(sendHomeStockHTTP, "sh600000,sz000001"), "method=findHomeStock&fdms=sh600000%2Csz000001&isRun=",
         {}, "findHomeStock"},
        {"HomeStockWithoutCodes", [](QMXStockManager &m) { return m.sendHomeStockSK(QString()); },
         QMX_HTTP(sendHomeStockHTTP, QString()), "method=findHomeStock&fdms=&isRun=", {}, "findHomeStock"},
        {"MyStockList", [](QMXStockManager &m) { return m.sendMyStockListSK("sh600000,sz000001", "rate"); },
         QMX_HTTP(sendMyStockListHTTP, "sh600000,sz000001", "rate"),
         "method=findMyStockList&fdms=sh600000%2Csz000001&p=rate&isRun=", {}, "findMyStockList"},
        {"IndexShare", [](QMXStockManager &m) { return m.sendIndexShareSK("sh000001", "ma_sh000001"); },
         QMX_HTTP(sendIndexShareHTTP, "sh000001", "ma_sh000001"),
         "method=findIndexShare&fdms=sh000001&macode=ma_sh000001&isRun=", {}, "findIndexShare"},
        {"IndexLandscape", [](QMXStockManager &m) { return m.sendIndexLandscapeSK("sz399001", "ma_sz399001"); },
         QMX_HTTP(sendIndexLandscapHTTP, "sz399001", "ma_sz399001"),
         "method=findIndexLandscape&fdms=sz399001&macode=ma_sz399001&isRun=", {}, "findIndexLandscape"},
        {"MinuteHistory", [](QMXStockManager &m) { return m.sendDefaultStockMinDataHisSK("sh600000"); },
         QMX_HTTP(sendDefaultStockMinDataHisHTTP, "sh600000"), "getMinuteDataHis=sh600000", {}, "getMinuteDataHis"},
        {"AverageLineHistory", [](QMXStockManager &m) { return m.sendDefaultMaResultHisSK("sh000001"); },
         QMX_HTTP(sendDefaultMaResultHisHTTP, "sh000001"), "getMaResultHis=sh000001", {}, "getMaResultHis"},
        {"StockShareAll", [](QMXStockManager &m) { return m.sendStockShareAllSK("sh600000"); },
         QMX_HTTP(sendStockShareAllHTTP, "sh600000"), "method=findStockShareAll&fdms=sh600000&isRun=", {},
         "findStockShareAll"},
        {"StockLandscape", [](QMXStockManager &m) { return m.sendStockLandscapeSK("sz000001"); },
         QMX_HTTP(sendStockLandscapeHTTP, "sz000001"), "method=findStockLandscape&fdms=sz000001&isRun=", {},
         "findStockLandscape"},
        {"StockDetail", [](QMXStockManager &m) { return m.sendStockDetailSK("sh600000"); },
         QMX_HTTP(sendStockDetailHTTP, "sh600000"), "method=findStockDetail&fdms=sh600000&isRun=", {},
         "findStockDetail"},
        {"StockCapital", [](QMXStockManager &m) { return m.sendStockCapitalSK("sh600000"); },
         QMX_HTTP(sendStockCapitalHTTP, "sh600000"), "getCapital=sh600000", {}, "getCapital"},
        {"IndexDetail", [](QMXStockManager &m) { return m.sendIndexDetailSK("s_sh000001", "sh000001"); },
         QMX_HTTP(sendIndexDetailHTTP, "s_sh000001", "sh000001"),
         "method=findIndexDetail&fdms=s_sh000001&getMarketValue=sh000001&isRun=", {}, "findIndexDetail"},
        {"IndexAHot", [](QMXStockManager &m) { return m.sendIndexAHotSK(6, 6, 4); },
         QMX_HTTP(sendIndexAHotHTTP, 6, 6, 4), "method=findIndexAHot&rateNum=6&rate5mNum=6&ratebkNum=4&isRun=",
         "method=findIndexAHot&rateNum=6&rate5mNum=6&ratebkNum=4", "findIndexAHot"},
        {"IndexAHotLargeCounts",
         [](QMXStockManager &m) { return m.sendIndexAHotSK(std::numeric_limits<qint64>::max(), -1, 0); },
         QMX_HTTP(sendIndexAHotHTTP, std::numeric_limits<qint64>::max(), -1, 0),
         "method=findIndexAHot&rateNum=9223372036854775807&rate5mNum=-1&ratebkNum=0&isRun=",
         "method=findIndexAHot&rateNum=9223372036854775807&rate5mNum=-1&ratebkNum=0", "findIndexAHot"},
        {"RankList", [](QMXStockManager &m) { return m.sendRankListDataSK("a", "b", "c", 0, 19); },
         QMX_HTTP(sendRankListDataHTTP, "a", "b", "c", 0, 19), "getHotSpot=a%2Cb%2Cc%2C0%2C19&isRun=", {},
         "getHotSpot"},
        {"RankListNegativeRows", [](QMXStockManager &m) { return m.sendRankListDataSK("hza", "rate", "desc", -1, 30); },
         QMX_HTTP(sendRankListDataHTTP, "hza", "rate", "desc", -1, 30), "getHotSpot=hza%2Crate%2Cdesc%2C-1%2C30&isRun=",
         {}, "getHotSpot"},
        {"PlateDetails",
         [](QMXStockManager &m) { return m.sendPlateDeltailsSK("bk0475", "rate", "desc", 1, 30, "1"); },
         QMX_HTTP(sendPlateDeltailsHTTP, "bk0475", "rate", "desc", 1, 30, "1"),
         "get5MinPlate=bk0475%2Crate%2Cdesc%2C1%2C30%2C1&isRun=", {}, "get5MinPlate"},
    };
    return cases;
}

// Indexed by cycle: 0 to 4 are the minute lines, 5 is the day, 6 the week and 7 the month.
const char *const kLineOperations[] = {"find5MinDataKlineList",  "find10MinDataKlineList", "find15MinDataKlineList",
                                       "find30MinDataKlineList", "find60MinDataKlineList", "findDayDateKlineList",
                                       "findWeekDateKlineList",  "findMonthDateKlineList"};

std::vector<OperationCase> kLineCases()
{
    std::vector<OperationCase> cases;
    static const char *const names[] = {"KLine0", "KLine1", "KLine2", "KLine3", "KLine4", "KLine5", "KLine6", "KLine7"};
    // The lambdas take cycle by value because they run long after this loop has ended. Cycle 5,
    // for example, gives method=findDayDateKlineList&fdms=sh600000&num=60&date=&dAndx=xd, where
    // the empty date keeps its key.
    for (qint64 cycle = 0; cycle < 8; ++cycle) {
        cases.push_back({names[cycle],
                         [cycle](QMXStockManager &m) { return m.sendKLineDataSK("sh600000", cycle, "60", "", "xd"); },
                         [cycle](QMXStockManager &m, QuoteOwner *o) {
                             return m.sendKLineDataHTTP("sh600000", cycle, "60", "", "xd", o, &QuoteOwner::onDone,
                                                        &QuoteOwner::onFail);
                         },
                         QStringLiteral("method=%1&fdms=sh600000&num=60&date=&dAndx=xd").arg(kLineOperations[cycle]),
                         {},
                         kLineOperations[cycle]});
    }
    return cases;
}

class QuoteOperationTest : public StockManagerTest, public ::testing::WithParamInterface<OperationCase> {};

// The socket body is the fields and the device identifier, with or without a session; the HTTP
// query adds platform, version and the session while there is one.
TEST_P(QuoteOperationTest, SocketBodyAndHttpQueryAreExact)
{
    const OperationCase &c = GetParam();
    // Most operations send the same fields both ways; the IndexAHot rows differ, as their HTTP
    // form leaves out the trailing isRun=.
    const QString httpFields = c.httpFields.isEmpty() ? c.fields : c.httpFields;
    for (const QString &session : QStringList{QString(), QStringLiteral("S3ss10n")}) {
        SCOPED_TRACE(session.toStdString());
        qmxtest::signIn(QStringLiteral("1001"), session);
        // Compared inside the loop, so the second round shows that a session adds nothing to the
        // socket body.
        EXPECT_EQ(c.sk(*manager), "/?" + c.fields + "&uniqkeyid=" + kQuoteDeviceId);
        QString query = httpFields + "&uniqkeyid=" + kQuoteDeviceId + "&platform=iphone&version=21";
        if (!session.isEmpty())
            query += "&sessionid=" + session;
        EXPECT_EQ(QString::fromLatin1(sentQuery(c.http)), query);
    }
}

// The socket body goes over the quote socket to the stand-in, which answers it.
TEST_P(QuoteOperationTest, SocketFormIsAnsweredByTheQuoteServer)
{
    const OperationCase &c = GetParam();
    standin().quoteServer()->setGlueHeartbeatAnswer(true); // as the quote server may send them
    QMXBaseSocket socket;
    // The request count below must be exactly one, so nothing but the message under test should go
    // out on this socket.
    socket.setAutomaticTimer(false);
    socket.initSocketWithHost("127.0.0.1", standin().quotePort());
    ASSERT_TRUE(waitFor([&] { return socket.isConnected(); }));
    QVariant answer;
    int fails = 0;
    // Either callback ends the wait, so a refused message fails at once instead of running into
    // the time limit.
    socket.sendMSG(c.sk(*manager), nullptr, [&](const QVariant &v) { answer = v; }, [&](const QVariant &) { ++fails; });
    ASSERT_TRUE(waitFor([&] { return answer.isValid() || fails; }));
    EXPECT_EQ(fails, 0);
    EXPECT_TRUE(answer.toMap().value("isRun").toBool());
    const QList<QuoteSocketServer::Request> requests = standin().quoteServer()->requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].operation, c.operation);
    // The first message on a new socket carries the number 1.
    EXPECT_EQ(requests[0].msgId, 1);
    EXPECT_EQ(requests[0].field("uniqkeyid"), kQuoteDeviceId);
}

// GoogleTest builds the full test name from this suffix, so the names in the table must be unique
// and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Operations, QuoteOperationTest, ::testing::ValuesIn(operationCases()),
                         [](const auto &info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(KLineCycles, QuoteOperationTest, ::testing::ValuesIn(kLineCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// A cycle outside 0–7 has no operation: no socket body, and the HTTP form sends nothing but still
// ends in exactly one callback: the fail callback, on a later turn of the event loop.
TEST_F(StockManagerTest, UnknownKLineCycleBuildsAndSendsNothing)
{
    // -1 and 8 are the neighbours of the valid range. The extremes catch a cycle cut to 32 bits
    // before the range check: the smallest 64-bit value would become 0, which is a valid cycle.
    for (const qint64 cycle : {qint64(-1), qint64(8), qint64(100), std::numeric_limits<qint64>::min(),
                               std::numeric_limits<qint64>::max()}) {
        SCOPED_TRACE(cycle);
        EXPECT_TRUE(QMXStockManager::kLineOperation(cycle).isEmpty());
        EXPECT_TRUE(manager->sendKLineDataSK("sh600000", cycle, "60", "", "xd").isEmpty());
        QuoteOwner owner;
        EXPECT_TRUE(manager->sendKLineDataHTTP("sh600000", cycle, "60", "", "xd", &owner, &QuoteOwner::onDone,
                                               &QuoteOwner::onFail)
                        .isNull());
        // A callback inside the call would reach a caller that does not have the returned request
        // yet.
        EXPECT_EQ(owner.calls(), 0) << "never inside the call";
        ASSERT_TRUE(waitFor([&] { return owner.calls() > 0; }, 5000));
        // Leaves time for a wrong second callback to show up before the counts are read.
        wait(20);
        EXPECT_EQ(owner.fails.size(), 1);
        EXPECT_TRUE(owner.finishes.isEmpty());
    }
    {
        // An owner gone before the turn comes hears nothing.
        auto gone = std::make_unique<QuoteOwner>();
        manager->sendKLineDataHTTP("sh600000", -1, "60", "", "xd", gone.get(), &QuoteOwner::onDone, &QuoteOwner::onFail);
        gone.reset();
        // Lets the postponed turn run with the owner already destroyed; a callback through the old
        // pointer would touch freed memory.
        wait(20);
    }
// Nothing reached the server: the one request that follows is the first it sees.
    QuoteOwner owner;
    manager->sendKLineDataHTTP("sh600000", 5, "60", "", "xd", &owner, &QuoteOwner::onDone, &QuoteOwner::onFail);
    ASSERT_TRUE(waitFor([&] { return owner.calls() > 0; }, 10000));
    // The log was never cleared in this test, so a size of one shows that none of the unknown
    // cycles reached the server.
    ASSERT_EQ(standin().requestLog().size(), 1);
    EXPECT_EQ(standin().requestLog()[0].operation, "findDayDateKlineList");
}

// The forms that answer a query for the caller to send.
TEST_F(StockManagerTest, QueriesForTheCallersOwnUrl)
{
    qmxtest::signIn(QStringLiteral("1001"), QStringLiteral("S1"));
    // The tail that the HTTP queries share. The socket body further down ends after the
    // identifier, without platform, version or session.
    const QString common = "&uniqkeyid=" + kQuoteDeviceId + "&platform=iphone&version=21&sessionid=S1";
    // This overload takes no owner and returns the query text instead of sending it.
    EXPECT_EQ(manager->sendKLineDataHTTP("sh600000", "60", "20140307", "1"),
              "method=findDateKlineBybAnda&fdms=sh600000&num=60&date=20140307&bAnda=1" + common);
    EXPECT_EQ(manager->getKLineMinLineDataHTTP("sh600000", "getKLineMin", "5"), "getKLineMin=sh600000%2C5" + common);
    EXPECT_EQ(manager->getKLineMinLineData("sh600000", "getKLineMin", "5"),
              "/?getKLineMin=sh600000%2C5&uniqkeyid=" + kQuoteDeviceId);
    EXPECT_EQ(manager->mApiStockRealUrl(), QStringLiteral("http://127.0.0.1:%1/").arg(standin().httpPort()));
}

TEST_F(StockManagerTest, OneSharedInstanceUntilReleased)
{
    // QPointer turns null when its object is destroyed, which is how the release is observed here.
    QPointer<QMXStockManager> first = QMXStockManager::shareSingleNetWork();
    ASSERT_TRUE(first);
    EXPECT_EQ(QMXStockManager::shareSingleNetWork(), first.data());
    EXPECT_EQ(first->driverUUID(), kQuoteDeviceId);
    QMXStockManager::netWorkRelease();
    EXPECT_TRUE(first.isNull());
    // The second instance is not compared with the first by address, because the allocator may
    // hand out the same memory again.
    QPointer<QMXStockManager> second = QMXStockManager::shareSingleNetWork();
    ASSERT_TRUE(second);
    EXPECT_EQ(QMXStockManager::shareSingleNetWork(), second.data());
    QMXStockManager::netWorkRelease();
    EXPECT_TRUE(second.isNull());
}

} // namespace
