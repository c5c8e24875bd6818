// The stand-in's friends' watch-list indexes and its fund ranking, over loopback HTTP as the
// client asks for them (GET on the bare base with the operation as the first field).
#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "MarketRoutes.h"
#include "OperationCatalog.h"
#include "SimulatedMarket.h"
#include "StandinClient.h"
#include "StandinServer.h"
#include "bundle/BundleData.h"

#include <QJsonDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Serves a market with a fixed seed and a stopped clock next to the demo accounts and their
// friends. The routes and the tests share m_market and m_store, so a test can work out the
// expected index from the same quotes and watch lists that the server answers from. get() sends
// each request over loopback, as account 10001 unless told otherwise.
class FriendIndexRoutesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qmxInitBundleData();
        SimulatedMarket::Options options;
        options.seed = 7;
        // The clock stands still at 03:00 UTC, 11:00 in China on a Monday, so no time passes
        // between a reply and the quotes read later to check it.
        options.clock = [] { return QDateTime(QDate(2024, 7, 1), QTime(3, 0), Qt::UTC); };
        m_market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
        m_store = std::make_shared<AccountStore>();
        m_store->addDemoAccounts();
        // Works on the store that the demo accounts are already in, and comes before the session
        // for 10001 is opened.
        friend_index::addDemoFriends(*m_store);
        OperationCatalog::install(m_server);
        installAccountRoutes(m_server, m_store);
        ASSERT_TRUE(m_server.start()) << m_server.errorString().toStdString();
        // These two sets of routes are added after the server has started but before the client
        // connects.
        installSimulatedMarket(m_server, m_market);
        installFriendIndexRoutes(m_server, m_store, m_market);
        m_session = m_store->openSession(QStringLiteral("10001"));
        m_http = std::make_unique<standintest::RawHttp>(m_server.httpPort());
        ASSERT_TRUE(m_http->connectToServer());
    }

    // A GET as the demo account signed in (`session` empty: signed out).
    QVariantMap get(const QString &field, const QString &value, std::optional<QString> session = std::nullopt)
    {
        // Leaving the argument out means m_session. An empty QString is still a value, so
        // value_or() keeps it and the sessionid field is then left out of the request.
        const QString sessionId = session.value_or(m_session);
        // The operation's name is itself the first field and its argument is the value. Both are
        // percent-encoded, so "../10004" travels as "..%2F10004" and cannot alter the shape of the
        // target.
        QByteArray query = "/?" + QUrl::toPercentEncoding(field) + '=' + QUrl::toPercentEncoding(value);
        if (!sessionId.isEmpty())
            query += "&sessionid=" + QUrl::toPercentEncoding(sessionId);
        const standintest::HttpAnswer answer = m_http->get(query);
        // Refusals also arrive with status 200; the tests tell them apart by "success" and by
        // which fields are present.
        EXPECT_EQ(answer.status, 200);
        return QJsonDocument::fromJson(answer.body).toVariant().toMap();
    }

    // The index is 1000 times the mean of last price over previous close. Two stocks at +2% and
    // -1% give 1000 * (1.02 + 0.99) / 2 = 1005. The list must not be empty, as the sum is divided
    // by its size, and each code must have a quote.
    double expectedIndex(const QStringList &codes) const
    {
        double sum = 0;
        for (const QString &code : codes)
            sum += m_market->quote(code)->last / m_market->quote(code)->previousClose;
        return 1000.0 * sum / codes.size();
    }

    std::shared_ptr<SimulatedMarket> m_market;
    std::shared_ptr<AccountStore> m_store;
    StandinServer m_server;
    std::unique_ptr<standintest::RawHttp> m_http;
    QString m_session;
};

} // namespace

TEST_F(FriendIndexRoutesTest, TheDemoAccountsFriendsComeWithTheirIndexesAfterTheServersTwoEntries)
{
    const QVariantList list = get("findMyFrStockIndex", "10001").value("list").toList();
    // Two entries of the server's own plus five friends; the loop below starts at 2 to pass over
    // the first two.
    ASSERT_EQ(list.size(), 7);
    EXPECT_EQ(list[0].toMap().value("userId").toString(), "0");
    EXPECT_EQ(list[1].toMap().value("userId").toString(), "1");
    int empty = 0;
    for (int i = 2; i < list.size(); ++i) {
        const QVariantMap f = list[i].toMap();
        SCOPED_TRACE(f.value("name").toString().toStdString());
        const std::optional<StandinAccount> account = m_store->account(f.value("userId").toString());
        // A fatal check, because the account is dereferenced right after it.
        ASSERT_TRUE(account.has_value()) << "a friend is an account of the stand-in";
        EXPECT_EQ(f.value("name").toString(), account->name);
        EXPECT_EQ(f.value("fdms").toString(), account->watchList.join(','));
        EXPECT_EQ(f.value("msYesIndex").toDouble(), 1000);
        if (account->watchList.isEmpty()) {
            ++empty;
            // -100 is what the rate formula gives for an index of 0: (0 - 1000) / 10.
            // expectedIndex() cannot be asked here, since it would divide by zero.
            EXPECT_EQ(f.value("msRate").toString(), "-100");
            continue;
        }
        const double index = expectedIndex(account->watchList);
        // A value rounded to two decimals is off by at most 0.005; the tolerance leaves a little
        // room above that.
        EXPECT_NEAR(f.value("msIndex").toDouble(), index, 0.006);
        // With yesterday's index at 1000, dividing the difference by 10 gives percent: 1005
        // becomes "0.50".
        EXPECT_EQ(f.value("msRate").toString(), QString::asprintf("%.2f", (index - 1000) / 10));
    }
    EXPECT_EQ(empty, 1) << "one friend keeps an empty list";
    // The line the chart draws for a friend starts from the same base: its last point is the index.
    const QVariantMap first = list[2].toMap();
    const QString line = get("getIndexLine", "x:" + first.value("fdms").toString()).value("indexLine").toString();
    // Each point ends with ';', so the last section is empty and the one at -2 is the last point.
    // From "a,b;c,d;" this takes "c,d" and then "c".
    const QString last = line.section(';', -2, -2).section(',', 0, 0);
    EXPECT_NEAR(last.toDouble(), first.value("msIndex").toDouble(), 0.01);
}

TEST_F(FriendIndexRoutesTest, AFriendsWatchListByIdAndNothingForAnUnknownOne)
{
    const QVariantMap domain = get("getMyStockIndex", "10004").value("domain").toMap();
    EXPECT_EQ(domain.value("name").toString(), QStringLiteral("短线小鹿"));
    EXPECT_EQ(domain.value("fdms").toString(), m_store->account("10004")->watchList.join(','));
    for (const char *id : {"99999", "", "../10004"}) {
        const QVariantMap reply = get("getMyStockIndex", QString::fromLatin1(id));
        // An id that names nobody is still a successful reply, only without "domain"; a signed-out
        // request, in the next test, gets success false.
        EXPECT_TRUE(reply.value("success").toBool()) << id;
        EXPECT_FALSE(reply.contains("domain")) << id;
    }
}

TEST_F(FriendIndexRoutesTest, WatchListsAreReadOnlyByTheirOwnerAndFriends)
{
    // Signed out: neither list, whatever id the operation's field names.
    for (const char *op : {"findMyFrStockIndex", "getMyStockIndex"}) {
        // The empty QString sends the request without a session, where leaving the argument out
        // would sign it in as 10001.
        const QVariantMap reply = get(QString::fromLatin1(op), "10001", QString());
        EXPECT_FALSE(reply.value("success").toBool()) << op;
        EXPECT_FALSE(reply.contains("list") || reply.contains("domain")) << op;
    }
    // The friends' list is the session user's, not the one the field names.
    const QString friendSession = m_store->openSession(QStringLiteral("10004"));
    // The field says 10001 but the session belongs to 10004, and the size and the first friend
    // below fit only the session's user.
    const QVariantList list = get("findMyFrStockIndex", "10001", friendSession).value("list").toList();
    ASSERT_EQ(list.size(), 2 + friend_index::friendsOf(*m_store, "10004").size()) << "10004's own two entries and its friends";
    EXPECT_EQ(list[2].toMap().value("userId").toString(), "10001");
    // A friend's friend is no friend: 10004 may read 10001's list, not 10003's.
    EXPECT_TRUE(get("getMyStockIndex", "10001", friendSession).contains("domain"));
    EXPECT_TRUE(get("getMyStockIndex", "10004", friendSession).contains("domain")) << "one's own";
    EXPECT_FALSE(get("getMyStockIndex", "10003", friendSession).contains("domain"));
}

TEST_F(FriendIndexRoutesTest, TheFundRankingListsTheExchangeTradedFundsOfBothExchanges)
{
    const QVariantList rows = get("getHotSpot", "jijin,rate,desc,1,30").value("maxList").toList();
    ASSERT_GE(rows.size(), 8);
    bool shanghai = false, shenzhen = false;
    // Starts above any real rate so that the first row passes; after that each rate may be at most
    // the one before it.
    double previous = 1e9;
    for (const QVariant &v : rows) {
        const QVariantMap row = v.toMap();
        const QString fdm = row.value("fdm").toString();
        EXPECT_TRUE(fdm.startsWith("sh51") || fdm.startsWith("sz15")) << qPrintable(fdm);
        shanghai |= fdm.startsWith("sh");
        shenzhen |= fdm.startsWith("sz");
        EXPECT_LE(row.value("rate").toDouble(), previous);
        previous = row.value("rate").toDouble();
        EXPECT_FALSE(row.contains("peratio")) << "a fund has no P/E";
        // Fund prices keep three decimals.
        const double price = row.value("zjcj").toDouble();
        // Scaled by 1000, a price with three decimals is a whole number, apart from the tiny error
        // of binary fractions. 1.2345 would become 1234.5 and miss by 0.5.
        EXPECT_NEAR(price * 1000, std::round(price * 1000), 1e-6);
    }
    EXPECT_TRUE(shanghai && shenzhen);
}
