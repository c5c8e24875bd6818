// The stand-in's new-count poll and friend list, per account, over loopback HTTP as the client
// sends them.
#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "HomePollRoutes.h"
#include "HomeRoutes.h"
#include "SimulatedMarket.h"
#include "StandinClient.h"
#include "StandinServer.h"
#include "bundle/BundleData.h"

#include <QJsonDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

class HomePollRoutesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qmxInitBundleData();
        SimulatedMarket::Options options;
        // Friday 13 March 2026, 16:00 in China: the day's cards are out.
        options.clock = [] { return QDateTime(QDate(2026, 3, 13), QTime(8, 0), Qt::UTC); };
        m_market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
        m_store = std::make_shared<AccountStore>();
        m_store->addDemoAccounts();
        friend_index::addDemoFriends(*m_store);
        m_server.attachAccountStore(m_store);
        ASSERT_TRUE(m_server.start()) << m_server.errorString().toStdString();
        installHomePollRoutes(m_server, m_store, m_market);
        m_http = std::make_unique<standintest::RawHttp>(m_server.httpPort());
        ASSERT_TRUE(m_http->connectToServer());
    }

    // A request as the client sends it: a "userId" goes with that user's session.
    QVariantMap get(QList<QPair<QString, QString>> fields)
    {
        QString user;
        for (const auto &f : std::as_const(fields))
            if (f.first == QLatin1String("userId"))
                user = f.second;
        if (!user.isEmpty())
            fields.append({QStringLiteral("sessionid"), m_store->openSession(user)});
        QByteArray query;
        for (const auto &f : fields)
            query += (query.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(f.first) + '=' + QUrl::toPercentEncoding(f.second);
        // "getMsgIsNew" works out the home cards from the day bars of a sample of the market's
        // stocks, which a sanitized build on a loaded machine takes well over ten seconds to do:
        // the bound only stops a hung test.
        const standintest::HttpAnswer answer = m_http->get("/?" + query, 120000);
        EXPECT_EQ(answer.status, 200);
        return QJsonDocument::fromJson(answer.body).toVariant().toMap();
    }

    QString idOf(const QString &phone) const { return m_store->accountByLogin(QStringLiteral("mb"), phone)->userId; }

    std::shared_ptr<SimulatedMarket> m_market;
    std::shared_ptr<AccountStore> m_store;
    StandinServer m_server;
    std::unique_ptr<standintest::RawHttp> m_http;
};

TEST_F(HomePollRoutesTest, CountsDifferBetweenTheDemoAccountsAndHomeNewFollowsTheCards)
{
    const QString demo = idOf(AccountStore::DemoAccount);
    const QString second = idOf(AccountStore::NewDemoAccount);
    const QVariantMap a = get({{"method", "getMsgIsNew"}, {"userId", demo}, {"msgTime", "20110808080808"}});
    const QVariantMap b = get({{"method", "getMsgIsNew"}, {"userId", second}, {"msgTime", "20110808080808"}});
    EXPECT_TRUE(a.value("success").toBool());
    const QStringList keys{"dyCount", "chatCount", "msgCount", "addFriendCount", "squareMyMsgCount", "squareAtCount"};
    bool differ = false;
    for (const QString &k : keys) {
        ASSERT_TRUE(a.contains(k) && b.contains(k)) << k.toStdString();
        EXPECT_GE(a.value(k).toInt(), 0);
        EXPECT_LE(a.value(k).toInt(), 9);
        differ = differ || a.value(k) != b.value(k);
    }
    EXPECT_TRUE(differ);
    EXPECT_EQ(a.value("chatCount").toInt() + a.value("msgCount").toInt() + a.value("addFriendCount").toInt(), 4);

    // New home messages: a card newer than msgTime.
    const QVariantList cards = HomeCards(m_market).cards(demo, m_market->chinaNow(), "http://x");
    ASSERT_FALSE(cards.isEmpty());
    const QString newest = cards.first().toMap().value("msgTime").toString();
    EXPECT_TRUE(a.value("isHomeNew").toBool());
    EXPECT_FALSE(get({{"method", "getMsgIsNew"}, {"userId", demo}, {"msgTime", newest}}).value("isHomeNew").toBool());
    // Nobody asking: refused.
    EXPECT_FALSE(get({{"method", "getMsgIsNew"}, {"msgTime", newest}}).value("success").toBool());
}

TEST_F(HomePollRoutesTest, FriendListsPerAccount)
{
    const struct {
        QString phone;
        int friends;
    } cases[] = {{AccountStore::DemoAccount, 5}, {AccountStore::NewDemoAccount, 0}};
    for (const auto &c : cases) {
        const QVariantMap reply = get({{"method", "viewFriendsWithCache"}, {"userId", idOf(c.phone)}});
        EXPECT_TRUE(reply.value("success").toBool());
        const QVariantList list = reply.value("fList").toList();
        EXPECT_EQ(list.size(), c.friends) << c.phone.toStdString();
        for (const QVariant &f : list) {
            const QVariantMap m = f.toMap();
            EXPECT_FALSE(m.value("userId").toString().isEmpty());
            EXPECT_FALSE(m.value("name").toString().isEmpty());
            EXPECT_NE(m.value("userId").toString(), idOf(c.phone));
        }
    }
    // Friendships hold on both sides: the demo account is in its first friend's list.
    EXPECT_EQ(get({{"method", "viewFriendsWithCache"}, {"userId", "10003"}})
                  .value("fList").toList().first().toMap().value("userId").toString(),
              idOf(AccountStore::DemoAccount));
}

} // namespace
