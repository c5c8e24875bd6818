// What a user's home page reads about another user on the stand-in: the user's activity (made
// up from a seed, 30 days, paged by time), the user's friends with their profile fields, and the
// exemptions of these reads from the rule that "userId" names the asker.
#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "SimulatedMarket.h"
#include "SocialRoutes.h"
#include "SocialStore.h"
#include "StandinClient.h"
#include "StandinServer.h"
#include "UserActivityRoutes.h"
#include "bundle/BundleData.h"
#include "core/Encryption.h"

#include <QJsonDocument>
#include <QTimeZone>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

using standintest::RawHttp;

// A fixed instant to pass as "now". The zone is a plain offset of 8 hours in seconds, so the
// result does not depend on the machine's local zone.
QDateTime chinaNoon()
{
    return QDateTime(QDate(2026, 12, 13), QTime(12, 0), QTimeZone(8 * 3600));
}

// Serves the account, social and activity routes from one store that the tests also read. The
// tests either call the user_activity functions directly, with a fixed time, or go through HTTP
// with m_demo, the session of 10001, while naming another user in the request.
class HomePageReadsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qmxInitBundleData();
        m_store = std::make_shared<AccountStore>();
        m_store->addDemoAccounts();
        // Adds the friends to the store that already holds the demo accounts, so that 10001 and
        // 10004 have each other to read about.
        friend_index::addDemoFriends(*m_store);
        m_market = std::make_shared<SimulatedMarket>();
        installAccountRoutes(m_server, m_store);
        installSocialRoutes(m_server, m_store);
        installUserActivityRoutes(m_server, m_store, m_market);
        ASSERT_TRUE(m_server.start()) << m_server.errorString().toStdString();
        m_http = std::make_unique<RawHttp>(m_server.httpPort());
        ASSERT_TRUE(m_http->connectToServer());
        m_demo = m_store->openSession("10001");
    }

    // Returns the JSON body as a map, empty if it is not an object; the HTTP status is written
    // only when the caller passes a pointer for it.
    QVariantMap get(const QByteArray &target, int *status = nullptr)
    {
        const standintest::HttpAnswer answer = m_http->get(target);
        if (status)
            *status = answer.status;
        return QJsonDocument::fromJson(answer.body).toVariant().toMap();
    }
    // The user and the time cursor travel as one value joined by '~'. An empty session still sends
    // the sessionid field, with nothing in it.
    QVariantMap activity(const QString &userAndCursor, const QString &session)
    {
        return get("/?getMsgDynamicByUserId=" + QUrl::toPercentEncoding(userAndCursor) + "&sessionid=" + session.toUtf8());
    }

    std::shared_ptr<AccountStore> m_store;
    std::shared_ptr<SimulatedMarket> m_market;
    StandinServer m_server;
    std::unique_ptr<RawHttp> m_http;
    QString m_demo;
};

TEST_F(HomePageReadsTest, ActivityCoversThirtyDaysNewestFirstTheSameEveryTime)
{
    // Called directly and not over HTTP, because only here can the current time be passed in.
    const QVariantList all = user_activity::messagesOf(*m_store, m_market.get(), "10003", 8080, chinaNoon());
    ASSERT_GE(all.size(), 15);
    // The same user and time must give an equal list again, so the made-up messages cannot depend
    // on earlier calls; paging relies on that.
    EXPECT_EQ(all, user_activity::messagesOf(*m_store, m_market.get(), "10003", 8080, chinaNoon()));
    // Fourteen digits of fixed width sort as text in time order, so the bounds and the order below
    // are plain string comparisons.
    const QString oldest = chinaNoon().addDays(-user_activity::Days).toString("yyyyMMddHHmmss");
    const QString now = chinaNoon().toString("yyyyMMddHHmmss");
    QSet<int> kinds;
    QString previous = now;
    for (const QVariant &v : all) {
        const QVariantMap m = v.toMap();
        const QString time = m.value("msgTime").toString();
        // previous starts at now and the comparison is strict, so even a message stamped exactly
        // now would fail.
        EXPECT_LT(time, previous) << "newest first, nothing after now, no two at one time";
        EXPECT_GT(time, oldest);
        previous = time;
        const int tp = m.value("tpType").toInt();
        kinds.insert(tp);
        // params is JSON text inside the JSON message and has to be parsed a second time.
        const QVariantMap params = QJsonDocument::fromJson(m.value("params").toString().toUtf8()).toVariant().toMap();
        if (tp == 3) {
            EXPECT_EQ(m.value("msgType"), "ss");
            // A message of type 3 must name a stock from that user's own watch list.
            EXPECT_TRUE(m_store->account("10003")->watchList.contains(params.value("fullcode").toString()));
        } else if (tp == 4) {
            EXPECT_EQ(m.value("msgType"), "newsd");
            EXPECT_EQ(params.value("title"), m.value("content"));
        } else {
            EXPECT_EQ(tp, 1);
        }
        EXPECT_FALSE(m.value("headOrLogo").toString().isEmpty());
    }
    // All three kinds have to occur in the list, not merely be permitted.
    EXPECT_EQ(kinds, (QSet<int>{1, 3, 4}));
    // Another user's messages at the same moment differ, so the user id enters into how they are
    // made.
    EXPECT_NE(all, user_activity::messagesOf(*m_store, m_market.get(), "10004", 8080, chinaNoon()));
    EXPECT_TRUE(user_activity::messagesOf(*m_store, m_market.get(), "../10003", 8080, chinaNoon()).isEmpty());
}

TEST_F(HomePageReadsTest, ActivityPagesTenStrictlyOlderThanTheCursor)
{
    const QVariantList all = user_activity::messagesOf(*m_store, m_market.get(), "10004", 8080, chinaNoon());
    const QVariantList first = user_activity::pageOf(all, "99999999999999");
    ASSERT_EQ(first.size(), user_activity::PageSize);
    EXPECT_EQ(first, all.mid(0, 10));
    const QString cursor = first.last().toMap().value("msgTime").toString();
    // The next page starts at index 10. Since no two messages share a time, a cursor of time alone
    // neither repeats nor skips one.
    EXPECT_EQ(user_activity::pageOf(all, cursor), all.mid(10, 10)) << "the cursor's own message is not repeated";
    EXPECT_TRUE(user_activity::pageOf(all, "20000101000000").isEmpty());

    // Over HTTP, as the tab asks: the session is needed, any user may be named.
    const QVariantMap reply = activity("10004~99999999999999", m_demo);
    // The session is that of 10001 while the request names 10004.
    EXPECT_EQ(reply.value("success"), true);
    EXPECT_EQ(reply.value("msgDyList").toList().size(), user_activity::PageSize);
    // Without a session the request itself fails, whereas the malformed user id on the next line
    // only finds no messages.
    EXPECT_EQ(activity("10004~99999999999999", "").value("success"), false);
    EXPECT_TRUE(activity("../10004~99999999999999", m_demo).value("msgDyList").toList().isEmpty());
    EXPECT_TRUE(activity("10004", m_demo).value("msgDyList").toList().isEmpty()) << "no cursor: nothing is older";
}

TEST_F(HomePageReadsTest, AFriendsFriendsWithTheirProfileFields)
{
    // Takes the named user and the session separately, so that the asker and the user asked about
    // can differ.
    auto friends = [this](const QString &userId, const QString &session, int *status) {
        return get("/qmx/user/friend.do?method=viewFriendsMoreWithCache&userId=" + QUrl::toPercentEncoding(userId)
                       + "&sessionid=" + session.toUtf8(),
                   status);
    };
    int status = 0;
    // Another user's friends: exempt from the asker rule.
    const QVariantMap reply = friends("10004", m_demo, &status);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(reply.value("success"), true);
    QStringList ids;
    for (const QVariant &v : reply.value("fList").toList())
        ids << v.toMap().value("userId").toString();
    // Compared as lists, so the reply must also keep the order of the store.
    EXPECT_EQ(ids, m_store->social().friendsOf("10004"));
    EXPECT_TRUE(ids.contains("10001"));
    EXPECT_TRUE(ids.contains("10006"));
    const QVariantMap first = reply.value("fList").toList().first().toMap();
    for (const char *key : {"name", "headurl", "selfDescription", "profession", "stockAge", "investmentStyle", "isVip"})
        EXPECT_TRUE(first.contains(key)) << key;
    // Signed out, or with an id that names nobody, the friends list is empty.
    EXPECT_TRUE(friends("10004", "", &status).value("fList").toList().isEmpty());
    EXPECT_TRUE(friends("../10004", m_demo, &status).value("fList").toList().isEmpty());
    // Other reads still want the asker in "userId".
    get("/qmx/user/friend.do?method=viewFriendsWithCache&userId=10004&sessionid=" + m_demo.toUtf8(), &status);
    // The path, the named user and the session are those of the exempt read above; only the method
    // differs, so the exemption belongs to the method and not to the path.
    EXPECT_EQ(status, 403);
}

} // namespace
