// The stand-in's watch lists: one per account, read, added to, deleted from and reordered over
// loopback HTTP as the client sends them (POST forms to the main API).
#include "AccountStore.h"
#include "OperationCatalog.h"
#include "SimulatedMarket.h"
#include "SocialStore.h"
#include "StandinClient.h"
#include "StandinServer.h"
#include "WatchListRoutes.h"
#include "core/Encryption.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

using standintest::RawHttp;

// Builds one listing row from its full code. The bare code is the full code without its two-letter
// prefix, so "sh600000" gives "600000" and "kj60" gives "60"; a "kj" row gets an empty sfdm.
StockListingEntry watchEntry(const QString &fdm, const QString &jc, const QString &type, const QString &id)
{
    StockListingEntry e;
    e.stockId = id;
    e.fdm = fdm;
    e.dm = fdm.mid(2);
    e.sfdm = type == "kj" ? QString() : fdm;
    e.jc = jc;
    e.py = fdm == "sh600000" ? QStringLiteral("PFYH") : StockListing::pinyinInitials(jc); // the bank's reading
    e.type = type;
    e.close = 10;
    return e;
}

// Besides shares the listing has an index, a "bk" row and a "kj" row, so the add test can tell a
// code the listing lacks from one it has but that may not be watched.
std::shared_ptr<SimulatedMarket> market()
{
    SimulatedMarket::Options options;
    // The clock stands still at 03:00 UTC, which is 11:00 in China on a Monday, so the market does
    // not depend on when the tests run.
    options.clock = [] { return QDateTime(QDate(2024, 7, 1), QTime(3, 0), Qt::UTC); };
    return std::make_shared<SimulatedMarket>(
        QList<StockListingEntry>{watchEntry("sh600000", "浦发银行", "gp", "13"), watchEntry("sz000001", "平安银行", "gp", "398"),
                                 watchEntry("sh601318", "中国平安", "gp", "120"), watchEntry("sz300059", "东方财富", "gp", "640"),
                                 watchEntry("sz300750", "宁德时代", "gp", "657"), watchEntry("sh000001", "上证指数", "zs", "1"),
                                 watchEntry("bk0401", "银行", "bk", "700"), watchEntry("kj60", "自选股", "kj", "740")},
        options);
}

// Runs the routes in a real server with two signed-in accounts. The test keeps the same store the
// routes were given, so it can compare what HTTP answers with what is stored.
class WatchListRoutesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_store = std::make_shared<AccountStore>();
        m_store->addDemoAccounts();
        OperationCatalog::install(m_server); // the catalogue's generic "add" and "view" are there too
        installAccountRoutes(m_server, m_store);
        installWatchListRoutes(m_server, m_store, market());
        // A failed ASSERT here keeps the test body from running. The steps build on each other:
        // the port is read once the server has started, and signing in needs the connected client.
        ASSERT_TRUE(m_server.start()) << m_server.errorString().toStdString();
        m_http = std::make_unique<RawHttp>(m_server.httpPort());
        ASSERT_TRUE(m_http->connectToServer());
        m_demo = signIn(AccountStore::DemoAccount);
        m_fresh = signIn(AccountStore::NewDemoAccount);
    }

    // Sends the fields as a form in the order given. Names and values are percent-encoded, so
    // commas, colons and spaces inside a value reach the route as typed. An answer that is not a
    // JSON object comes back as an empty map.
    QVariantMap post(const QString &servlet, const QList<QPair<QString, QString>> &fields, int *status = nullptr)
    {
        QByteArray body;
        for (const auto &[name, value] : fields)
            body += (body.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
        const standintest::HttpAnswer answer = m_http->request("POST", "/qmx/" + servlet.toUtf8() + ".do", body);
        if (status)
            *status = answer.status;
        return QJsonDocument::fromJson(answer.body).toVariant().toMap();
    }

    // Logs in with the MD5 text of the password and needs m_http to be connected. A reply without
    // a session id yields an empty string, which shows up later as refused operations.
    QString signIn(const QString &account)
    {
        return post("user/mobilelogin", {{"method", "login"},
                                         {"userAccount", account},
                                         {"password", Encryption::toMd5Str(AccountStore::DemoPassword)},
                                         {"sessionGet", "1"}})
            .value("sessionid")
            .toString();
    }

    // One "stock/mystock" operation as the user of `session` (whose id is `userId`).
    QVariantMap mystock(const QString &session, const QString &userId, const QString &method,
                        QList<QPair<QString, QString>> more = {}, int *status = nullptr)
    {
        // The two prepends run in reverse, so the method ends up first: an add is sent as method,
        // userId, fullcode, sessionid.
        more.prepend({"userId", userId});
        more.prepend({"method", method});
        more.append({"sessionid", session});
        return post("stock/mystock", more, status);
    }

    // Asks for the list over HTTP, not from the store, and keeps its order. A refused view has no
    // "mystocks" and gives an empty list too, so an empty result alone does not tell the two
    // apart.
    QStringList codes(const QString &session, const QString &userId)
    {
        QStringList out;
        for (const QVariant &v : mystock(session, userId, "view").value("mystocks").toList())
            out << v.toMap().value("fullcode").toString();
        return out;
    }

    std::shared_ptr<AccountStore> m_store;
    StandinServer m_server;
    std::unique_ptr<RawHttp> m_http;
    QString m_demo;
    QString m_fresh;
};

TEST_F(WatchListRoutesTest, ViewAnswersTheEntriesOfTheUsersList)
{
    const QVariantMap reply = mystock(m_demo, "10001", "view");
    EXPECT_EQ(reply.value("success"), true);
    const QVariantList entries = reply.value("mystocks").toList();
    ASSERT_EQ(entries.size(), m_store->account("10001")->watchList.size());
    EXPECT_EQ(codes(m_demo, "10001"), m_store->account("10001")->watchList);
    // The comparison is made on JSON text, where the number 13 and the string "13" differ. The
    // mystockid is the user id followed by the stock id in five digits: 10001 * 100000 + 13 =
    // 1000100013.
    EXPECT_EQ(QJsonDocument::fromVariant(entries.first()).toJson(QJsonDocument::Compact).toStdString(),
              QJsonDocument::fromVariant(QVariantMap{{"fullcode", "sh600000"},
                                                    {"mystockid", 1000100013},
                                                    {"stockid", 13},
                                                    {"stockname", QStringLiteral("浦发银行")},
                                                    {"stockpy", "PFYH"},
                                                    {"stockreals", "s_sh600000"}})
                  .toJson(QJsonDocument::Compact)
                  .toStdString());
    EXPECT_TRUE(codes(m_fresh, "10002").isEmpty()) << "a new account starts with an empty list";
}

TEST_F(WatchListRoutesTest, AddAppendsOnceAndRefusesWhatIsNoStock)
{
    struct Case {
        const char *code;
        QVariantMap reply;
    };
    const QVariantMap added{{"success", true}, {"repeat", false}};
    const QVariantMap repeated{{"success", true}, {"repeat", true}};
    // The cases run in this order against one list, so the second and third are repeats because
    // the first was added. The refused codes differ in kind: sh688999 is not in the listing,
    // bk0401 and kj60 are in it but are neither shares nor indexes, and s_sh600000 is the
    // stockreals spelling of a held stock.
    const Case cases[] = {
        {"sz300750", added},
        {"sz300750", repeated},
        {"SZ300750 ", repeated}, // the same code, as typed
        {"sh600000", repeated},  // on the demo list from the start
        {"sh000001", added},     // an index is quoted like a stock
        {"sh688999", {{"success", false}, {"errmsg", QStringLiteral("股票代码sh688999不存在")}}},
        {"bk0401", {{"success", false}, {"errmsg", QStringLiteral("股票代码bk0401不存在")}}},
        {"kj60", {{"success", false}, {"errmsg", QStringLiteral("股票代码kj60不存在")}}},
        {"s_sh600000", {{"success", false}, {"errmsg", QStringLiteral("股票代码s_sh600000不存在")}}},
        {"", {{"success", false}, {"errmsg", QStringLiteral("请选择要添加的股票")}}},
    };
    const QStringList before = codes(m_demo, "10001");
    for (const Case &c : cases)
        EXPECT_EQ(mystock(m_demo, "10001", "add", {{"fullcode", c.code}}), c.reply) << c.code;
    const QStringList after = before + QStringList{"sz300750", "sh000001"};
    EXPECT_EQ(codes(m_demo, "10001"), after) << "new stocks go last, once";
    EXPECT_EQ(m_store->account("10001")->watchList, after);
    EXPECT_TRUE(codes(m_fresh, "10002").isEmpty()) << "another account's list is untouched";
}

TEST_F(WatchListRoutesTest, DeleteRemovesByCode)
{
    EXPECT_EQ(mystock(m_demo, "10001", "deleteByFdms", {{"fdms", "sz000001"}}).value("success"), true);
    EXPECT_EQ(codes(m_demo, "10001"), (QStringList{"sh600000", "sh601318", "sz300059"}));
    // Several at once, one not held; deleting again still succeeds.
    EXPECT_EQ(mystock(m_demo, "10001", "deleteByFdms", {{"fdms", "SH600000,sz300750,sz300059"}}).value("success"), true);
    EXPECT_EQ(codes(m_demo, "10001"), QStringList{"sh601318"});
    EXPECT_EQ(mystock(m_demo, "10001", "deleteByFdms", {{"fdms", "sz300059"}}).value("success"), true);
    // Blanks and commas name no code. That is refused, unlike a well-formed code that is merely
    // not on the list.
    const QVariantMap empty = mystock(m_demo, "10001", "deleteByFdms", {{"fdms", " , "}});
    EXPECT_EQ(empty.value("success"), false);
    EXPECT_FALSE(empty.value("errmsg").toString().isEmpty());
    EXPECT_EQ(codes(m_demo, "10001"), QStringList{"sh601318"});
}

TEST_F(WatchListRoutesTest, UpdateSortPutsHigherNumbersFirstAndRefusesAMalformedText)
{
    // Demo list: sh600000, sz000001, sh601318, sz300059.
    EXPECT_EQ(mystock(m_demo, "10001", "updateSort", {{"sortNums", "sh601318:4,sh600000:3,sz300059:2,sz000001:1"}}),
              (QVariantMap{{"success", true}}));
    // The highest number comes first: 4, 3, 2, 1. This order differs from the initial one, so the
    // check after the malformed texts would notice a reset as well as a partial sort.
    EXPECT_EQ(codes(m_demo, "10001"), (QStringList{"sh601318", "sh600000", "sz300059", "sz000001"}));

    // In turn: nothing, no number, a number that is none, the wrong separator, an empty part, a
    // code named twice, a number without a code, and one number too many. Some begin with a valid
    // pair, which must not take effect on its own.
    for (const char *malformed : {"", "sh600000", "sh600000:x", "sh600000:1;sz000001:2", "sh600000:1,,sz000001:2",
                                  "sh600000:1,sh600000:2", ":3", "sh600000:1:2"}) {
        const QVariantMap reply = mystock(m_demo, "10001", "updateSort", {{"sortNums", malformed}});
        EXPECT_EQ(reply.value("success"), false) << malformed;
        EXPECT_FALSE(reply.value("errmsg").toString().isEmpty()) << malformed;
    }
    EXPECT_EQ(codes(m_demo, "10001"), (QStringList{"sh601318", "sh600000", "sz300059", "sz000001"}))
        << "a refused text changes nothing";
}

// Calls the sorting function directly, without a server. It returns the full new order of the held
// codes, or no value if the text is refused.
TEST(WatchListSortNums, OrdersTheHeldCodes)
{
    const QStringList held{"a", "b", "c", "d"};
    struct Case {
        const char *text;
        QStringList order;
    };
    // In "d:5,b:9" the 9 puts b before d, then a and c follow as they stood. In the last case
    // blanks and capitals do not matter, and negative numbers still rank ahead of unnamed codes: b
    // with -1, a with -2, then c and d.
    const Case cases[] = {
        {"c:3,a:2,b:1,d:0", {"c", "a", "b", "d"}},
        {"a:1,b:2,c:3,d:4", {"d", "c", "b", "a"}},
        {"d:5,b:9", {"b", "d", "a", "c"}},      // unnamed ones follow in their order
        {"x:9,c:1", {"c", "a", "b", "d"}},      // a code not held is passed over
        {"a:1,b:1,c:2", {"c", "a", "b", "d"}},  // equal numbers keep the list's order
        {" B : -1 , a:-2", {"b", "a", "c", "d"}},
    };
    for (const Case &c : cases) {
        const std::optional<QStringList> order = watchlist_routes::applySortNums(held, c.text);
        ASSERT_TRUE(order.has_value()) << c.text;
        EXPECT_EQ(*order, c.order) << c.text;
    }
    // 99999999999 does not fit a 32-bit int, whose largest value is 2147483647. The whole text is
    // refused instead of the number being cut down.
    EXPECT_FALSE(watchlist_routes::applySortNums(held, "a:99999999999").has_value()) << "too large a number";
}

TEST_F(WatchListRoutesTest, EveryOperationWantsTheSignedInUserAndOnlyThem)
{
    const QStringList before = m_store->account("10001")->watchList;
    for (const char *method : {"view", "add", "deleteByFdms", "updateSort"}) {
        int status = 0;
        // Each method gets the same fields, with a usable value for whichever one it reads, so a
        // refusal below does not stem from missing input.
        const QList<QPair<QString, QString>> fields{{"fullcode", "sz300750"}, {"fdms", "sh600000"},
                                                    {"sortNums", "sz300059:9"}};
        // Someone else's session naming the demo user's id is refused by the store; a view of a
        // user who is no friend by the route.
        const QVariantMap theirs = mystock(m_fresh, "10001", method, fields, &status);
        // A refused change ends with 403, but a refused view is an ordinary 200 with success
        // false. Looking at the status alone would miss the second.
        EXPECT_EQ(status, std::string(method) == "view" ? 200 : 403) << method;
        EXPECT_EQ(theirs.value("success"), false) << method;
        EXPECT_FALSE(theirs.contains("mystocks")) << method;
        // No session at all.
        const QVariantMap nobody = mystock("", "", method, fields, &status);
        EXPECT_EQ(status, 200) << method;
        EXPECT_EQ(nobody, (QVariantMap{{"success", false}, {"errmsg", QStringLiteral("请先登录")}})) << method;
    }
    EXPECT_EQ(m_store->account("10001")->watchList, before);
    EXPECT_TRUE(m_store->account("10002")->watchList.isEmpty());
}

TEST_F(WatchListRoutesTest, AFriendsListIsShownToFriendsOnly)
{
    // A friend's home page reads the friend's list; anyone else's is refused.
    const QVariantMap before = mystock(m_fresh, "10001", "view");
    EXPECT_EQ(before.value("errmsg"), QStringLiteral("只能查看好友的自选股"));
    ASSERT_TRUE(m_store->social().befriend("10001", "10002", SocialStore::chinaTime(), false));
    EXPECT_EQ(codes(m_fresh, "10001"), m_store->account("10001")->watchList);
    EXPECT_EQ(mystock(m_demo, "10002", "view").value("mystocks").toList().size(), 0);
    // The friendship is tied to the exact id: spellings that merely contain 10001 are refused, and
    // so is 99999, who is no friend.
    for (const char *id : {"../10001", "10001/", "99999"})
        EXPECT_EQ(mystock(m_fresh, id, "view").value("success"), false) << id;
    // Reading it changes nothing and the own list stays the reader's own.
    EXPECT_EQ(m_store->account("10001")->watchList.size(), 4);
    EXPECT_TRUE(codes(m_fresh, "10002").isEmpty());
}

// Posts to another servlet directly, since mystock() always names stock/mystock. The watch list's
// add would answer with "repeat" too, so a reply of just "success" shows which handler ran.
TEST_F(WatchListRoutesTest, OtherServletsKeepTheirOwnAddAndView)
{
    // The chat group's "add" shares the method name: it still gets the catalogue's answer.
    EXPECT_EQ(post("chat/chatopp", {{"method", "add"}, {"userId", "10001"}, {"sessionid", m_demo}}),
              (QVariantMap{{"success", true}}));
    EXPECT_EQ(m_store->account("10001")->watchList.size(), 4);
}

TEST(WatchListFile, ChangesSurviveARestartOfTheStore)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("accounts.json");
    QString session;
    {
        auto store = std::make_shared<AccountStore>(path);
        store->addDemoAccounts();
        session = store->openSession("10001");
        StandinServer server;
        installAccountRoutes(server, store);
        installWatchListRoutes(server, store, market());
        ASSERT_TRUE(server.start());
        RawHttp http(server.httpPort());
        ASSERT_TRUE(http.connectToServer());
        const QByteArray sid = session.toUtf8();
        EXPECT_EQ(http.request("POST", "/qmx/stock/mystock.do",
                               "method=add&userId=10001&fullcode=sz300750&sessionid=" + sid).status, 200);
        // This body is written by hand, so %3A and %2C stand for the colon and comma. The add has
        // put sz300750 last; its 2 now moves it to the front, sh600000 follows with 1, and the
        // three unnamed codes keep their order.
        http.request("POST", "/qmx/stock/mystock.do",
                     "method=updateSort&userId=10001&sortNums=sz300750%3A2%2Csh600000%3A1&sessionid=" + sid);
    }
    // The first store went out of scope with the block. This one gets no addDemoAccounts(), so the
    // account and its list have to come from the file.
    AccountStore again(path);
    EXPECT_EQ(again.account("10001")->watchList,
              (QStringList{"sz300750", "sh600000", "sz000001", "sh601318", "sz300059"}));
}

} // namespace
