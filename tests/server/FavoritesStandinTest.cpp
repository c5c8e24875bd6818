// The stand-in's favourites: the demo account's seeded records, pages of ten by the cursor, adds
// and deletes kept per account, another user's records out of reach, and the drawn type icons;
// the community board's post favourites as type 2.
#include "AccountStore.h"
#include "CommunityStore.h"
#include "FavoritesStandin.h"
#include "HotspotStandin.h"
#include "NewspaperStandin.h"
#include "OperationCatalog.h"
#include "StandinClient.h"
#include "SimulatedMarket.h"
#include "StandinServer.h"
#include "bundle/BundleData.h"

#include <QImage>
#include <QJsonDocument>
#include <QSet>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the favourites routes behind a real StandinServer and talks to it over one raw HTTP
// connection. SetUp builds the account store, installs the routes, starts the server and only then
// connects; call() sends one operation as a given user, and page() narrows that to the record
// list. Gtest builds a new fixture object for each test, so records added or deleted in one test
// are not there in the next.
class FavoritesStandinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One store is shared by the account routes, the favourites and the tests, so a session
        // that call() opens directly on m_store is one the server can check.
        m_store = std::make_shared<AccountStore>();
        m_store->addDemoAccounts();
        OperationCatalog::install(m_server);
        installAccountRoutes(m_server, m_store);
        m_favorites = installFavoritesStandin(m_server, m_store);
        // The articles the demo account's seeded favourites name.
        const auto market = std::make_shared<SimulatedMarket>();
        // Both article sources are handed over after m_favorites exists but before the server
        // starts, and both draw on the same simulated market.
        m_favorites->setNewspapers(installNewspaperStandin(m_server, market, m_store, nullptr));
        m_favorites->setHotspot(installHotspotStandin(m_server, market, m_store));
        // A failed ASSERT returns from SetUp, and gtest then skips the test body, so no test runs
        // with a null m_http. The port is read only after the start has succeeded.
        ASSERT_TRUE(m_server.start()) << m_server.errorString().toStdString();
        m_http = std::make_unique<standintest::RawHttp>(m_server.httpPort());
        ASSERT_TRUE(m_http->connectToServer());
        // Both accounts have the login "mb" and are told apart by the second argument. The result
        // is dereferenced at once, so addDemoAccounts() has to come first.
        m_demo = m_store->accountByLogin(QStringLiteral("mb"), AccountStore::DemoAccount)->userId;
        m_other = m_store->accountByLogin(QStringLiteral("mb"), AccountStore::NewDemoAccount)->userId;
    }
    // Sends one GET and returns the JSON reply as a map. Each call opens a session for the very
    // user it names, so the ownership checks differ in the user and never in a mismatched session.
    // A body that is not a JSON object comes back as an empty map.
    QVariantMap call(const QString &method, const QString &userId, const QList<QPair<QString, QString>> &fields = {})
    {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("method"), method);
        query.addQueryItem(QStringLiteral("userId"), userId);
        query.addQueryItem(QStringLiteral("sessionid"), m_store->openSession(userId));
        // addQueryItem() appends and does not replace, so a field called method, userId or
        // sessionid would be sent twice.
        for (const auto &[k, v] : fields)
            query.addQueryItem(k, v);
        // Full encoding matters for values such as the JSON in "params", whose quotes may not
        // stand raw in a request target.
        return QJsonDocument::fromJson(m_http->get("/qmx/favorites.do?" + query.query(QUrl::FullyEncoded).toUtf8()).body).toVariant().toMap();
    }
    // recordId and time together are the cursor. The first page is asked with "0" and fourteen
    // nines, which as text no other fourteen-digit time exceeds. A reply without "list" also
    // yields an empty list, so to the caller it looks like the end of the records.
    QVariantList page(const QString &userId, const QString &ftype, const QString &recordId, const QString &time)
    {
        return call(QStringLiteral("getMyFavoritesRecordList"), userId,
                    {{"ftype", ftype}, {"recordId", recordId}, {"time", time}})
            .value(QStringLiteral("list"))
            .toList();
    }

    std::shared_ptr<AccountStore> m_store;
    std::shared_ptr<FavoritesStandin> m_favorites;
    StandinServer m_server;
    // Declared after m_server and therefore destroyed before it: the client goes away while the
    // server still exists.
    std::unique_ptr<standintest::RawHttp> m_http;
    // User ids, not logins. m_demo owns the seeded favourites; m_other starts with none.
    QString m_demo, m_other;
};

// Checks the list of types, then walks each type by feeding the last record of a page back as the
// next cursor until a page is empty. For 25 records in pages of ten that is 10, 10, 5 and an empty
// fourth page; for 15 it is 10, 5 and an empty third.
TEST_F(FavoritesStandinTest, TheDemoAccountPagesItsRecordsToTheEnd)
{
    const QVariantList types = call(QStringLiteral("getMyFavorites"), m_demo).value(QStringLiteral("list")).toList();
    ASSERT_EQ(types.size(), 2);
    for (const QVariant &t : types) {
        // Only the path and query of the logo URL are used, because m_http is already connected to
        // the server and takes a request target.
        const QUrl logo(t.toMap().value(QStringLiteral("flogo")).toString());
        const auto answer = m_http->get((logo.path() + QLatin1Char('?') + logo.query()).toUtf8());
        // Data that does not decode as PNG gives a null image of size 0 by 0, so this one
        // comparison checks the format as well as the size.
        EXPECT_EQ(QImage::fromData(answer.body, "PNG").size(), QSize(75, 75));
        EXPECT_FALSE(t.toMap().value(QStringLiteral("favName")).toString().isEmpty());
    }
    for (const auto &[ftype, total] : {std::pair{QStringLiteral("1"), 25}, std::pair{QStringLiteral("3"), 15}}) {
        QSet<QString> seen;
        QString id = QStringLiteral("0"), time = QStringLiteral("99999999999999"), lastTime = time;
        // The bound ends the walk if the cursor stops advancing; four requests are enough for the
        // larger type.
        for (int guard = 0; guard < 10; ++guard) {
            const QVariantList list = page(m_demo, ftype, id, time);
            if (list.isEmpty())
                break;
            EXPECT_LE(list.size(), 10);
            for (const QVariant &v : list) {
                const QVariantMap r = v.toMap();
                // Times are compared as text, which follows time order only while they are digits
                // of one width. lastTime lives outside the page loop, so the order is also checked
                // from one page to the next. Equal times are allowed.
                EXPECT_LE(r.value(QStringLiteral("createTime")).toString(), lastTime) << "newest first";
                lastTime = r.value(QStringLiteral("createTime")).toString();
                seen.insert(r.value(QStringLiteral("recordId")).toString());
            }
            // Both halves of the cursor must come from the same record, the last one of the page.
            id = list.last().toMap().value(QStringLiteral("recordId")).toString();
            time = list.last().toMap().value(QStringLiteral("createTime")).toString();
        }
        // The set counts distinct ids: a record repeated on two pages does not raise the number,
        // and one skipped between pages lowers it.
        EXPECT_EQ(seen.size(), total) << ftype.toStdString();
    }
    // An account that has kept nothing gets no types at all, not types with empty contents.
    EXPECT_TRUE(call(QStringLiteral("getMyFavorites"), m_other).value(QStringLiteral("list")).toList().isEmpty());
}

// The steps build on each other: the second account adds a record, the demo account fails to see
// or delete it, and the owner then deletes it. The last part deletes several seeded records in one
// request.
TEST_F(FavoritesStandinTest, AddCheckAndDeleteOnlyOwnRecords)
{
    const QVariantMap added = call(QStringLiteral("addMyFavoritesRecord"), m_other,
                                   {{"ftype", "3"}, {"fkey", "3123"}, {"params", "{\"title\":\"t\"}"}});
    EXPECT_EQ(added.value(QStringLiteral("success")), true);
    const QString recordId = added.value(QStringLiteral("recordId")).toString();
    EXPECT_FALSE(recordId.isEmpty());
    // isFavor is asked with the key alone and answers with the record id, the same id that
    // deleteRecords takes.
    const QVariantMap check = call(QStringLiteral("isFavor"), m_other, {{"fkey", "3123"}});
    EXPECT_EQ(check.value(QStringLiteral("isFavor")), true);
    EXPECT_EQ(check.value(QStringLiteral("recordId")).toString(), recordId);
    EXPECT_EQ(call(QStringLiteral("isFavor"), m_demo, {{"fkey", "3123"}}).value(QStringLiteral("isFavor")), false);
    // The demo account cannot delete it; its owner can, once.
    EXPECT_EQ(call(QStringLiteral("deleteRecords"), m_demo, {{"ftype", "3"}, {"recordIds", recordId}}).value(QStringLiteral("success")), false);
    // This succeeds only if the refused delete before it left the record in place.
    EXPECT_EQ(call(QStringLiteral("deleteRecords"), m_other, {{"ftype", "3"}, {"recordIds", recordId}}).value(QStringLiteral("success")), true);
    // Deleting an id that is already gone reports false, so success means that something was
    // removed.
    EXPECT_EQ(call(QStringLiteral("deleteRecords"), m_other, {{"ftype", "3"}, {"recordIds", recordId}}).value(QStringLiteral("success")), false);
    // Type 9 is refused although the user and session are valid.
    EXPECT_EQ(call(QStringLiteral("addMyFavoritesRecord"), m_other, {{"ftype", "9"}, {"fkey", "9"}}).value(QStringLiteral("success")), false);
    // Several at once.
    const QVariantList first = page(m_demo, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("99999999999999"));
    // recordIds takes a comma-separated list. Records 0 and 3 are not neighbours, so the ids are
    // what selects them.
    const QString ids = first.at(0).toMap().value(QStringLiteral("recordId")).toString() + QLatin1Char(',')
                        + first.at(3).toMap().value(QStringLiteral("recordId")).toString();
    EXPECT_EQ(call(QStringLiteral("deleteRecords"), m_demo, {{"ftype", "1"}, {"recordIds", ids}}).value(QStringLiteral("success")), true);
    // With record 0 gone, the former record 1 must lead the first page.
    EXPECT_EQ(page(m_demo, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("99999999999999")).first().toMap().value(QStringLiteral("recordId")),
              first.at(1).toMap().value(QStringLiteral("recordId")));
}

// With the community board: its post favourites are type 2.
class FavoritesWithBoardTest : public FavoritesStandinTest {
protected:
    // The base SetUp has to run first, since the board needs its m_store, m_server and
    // m_favorites.
    void SetUp() override
    {
        FavoritesStandinTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function; without this check
        // the code below would go on with a half-built fixture.
        ASSERT_FALSE(HasFatalFailure());
        qmxInitBundleData();
        m_board = std::make_shared<CommunityStore>(m_store, SimulatedMarket::defaultListing());
        m_board->seed(nullptr);
        // The base SetUp has already started the server, so these routes are added while it is
        // listening, before any request has been sent.
        installCommunityStore(m_server, m_board);
        // The routes, the favourites and the tests share this one board, so a test can read
        // m_board directly to see what an HTTP call changed.
        m_favorites->setCommunity(m_board);
    }
    // Keeps the order of the reply, so comparing the result with a list checks the order of the
    // types as well.
    QStringList types(const QString &userId)
    {
        QStringList out;
        for (const QVariant &t : call(QStringLiteral("getMyFavorites"), userId).value(QStringLiteral("list")).toList())
            out << t.toMap().value(QStringLiteral("ftype")).toString();
        return out;
    }
    // A post the user has not kept.
    qint64 postNotKeptBy(const QString &userId) const
    {
        for (const CommunityStore::Post &p : m_board->posts())
            if (!m_board->favoriteIdOf(userId, p.squareId))
                return p.squareId;
        // 0 means that the user has kept every post; the caller asserts against it before using
        // the id.
        return 0;
    }

    std::shared_ptr<CommunityStore> m_board;
};

// Follows one post of the second account through add, repeated add, refused keys and delete,
// reading the board after each stage. demoKept is taken before the deletes, to show that the demo
// account's favourites stay untouched until it deletes its own.
TEST_F(FavoritesWithBoardTest, TheBoardsFavouritesAreTypeTwo)
{
    EXPECT_EQ(types(m_demo), (QStringList{"1", "2", "3"}));
    // Index 1 is type 2 in the order checked just above.
    const QVariantMap community = call(QStringLiteral("getMyFavorites"), m_demo).value(QStringLiteral("list")).toList().at(1).toMap();
    EXPECT_EQ(community.value(QStringLiteral("favName")).toString(), QStringLiteral("社区收藏"));
    EXPECT_EQ(community.value(QStringLiteral("createTime")).toString(), m_board->favorites(m_demo).first().favorTime);
    EXPECT_TRUE(types(m_other).isEmpty());

    // The second account keeps a post (its squareId is the key): the board lists it with the
    // answered id as its favorId, and twice is one favourite.
    const qint64 squareId = postNotKeptBy(m_other);
    ASSERT_NE(squareId, 0);
    const QVariantMap added = call(QStringLiteral("addMyFavoritesRecord"), m_other,
                                   {{"ftype", "2"},
                                    {"fkey", QString::number(squareId)},
                                    {"params", QStringLiteral("{\"cls\":\"com.pellum.square.MyStoreActivity\",\"squareId\":%1}").arg(squareId)}});
    ASSERT_EQ(added.value(QStringLiteral("success")), true);
    const QString favorId = added.value(QStringLiteral("recordId")).toString();
    ASSERT_EQ(m_board->favorites(m_other).size(), 1);
    // The answered recordId is the board's own numeric favorId written in decimal, so type 2
    // records have no separate id.
    EXPECT_EQ(QString::number(m_board->favorites(m_other).first().favorId), favorId);
    EXPECT_EQ(m_board->favorites(m_other).first().squareId, squareId);
    // The repeated add carries no "params" and still answers with the first id; the user and the
    // post alone decide whether it is the same favourite.
    EXPECT_EQ(call(QStringLiteral("addMyFavoritesRecord"), m_other, {{"ftype", "2"}, {"fkey", QString::number(squareId)}})
                  .value(QStringLiteral("recordId"))
                  .toString(),
              favorId);
    EXPECT_EQ(m_board->favorites(m_other).size(), 1);
    EXPECT_EQ(types(m_other), QStringList{"2"});

    // Keys that name no post are refused, and add nothing.
    for (const QString &bad : {QStringLiteral("999999999999"), QStringLiteral("../1"), QStringLiteral("1/2"), QStringLiteral("-5"),
                               QStringLiteral("abc")}) {
        // The keys cover a well-formed number without a post, path-like text, a negative number
        // and plain letters.
        EXPECT_EQ(call(QStringLiteral("addMyFavoritesRecord"), m_other, {{"ftype", "2"}, {"fkey", bad}}).value(QStringLiteral("success")), false)
            << bad.toStdString();
    }
    EXPECT_EQ(m_board->favorites(m_other).size(), 1);

    // Another user cannot delete it by its id; the owner can, once.
    const int demoKept = int(m_board->favorites(m_demo).size());
    EXPECT_EQ(call(QStringLiteral("deleteRecords"), m_demo, {{"ftype", "2"}, {"recordIds", favorId}}).value(QStringLiteral("success")), false);
    EXPECT_EQ(m_board->favorites(m_other).size(), 1);
    EXPECT_EQ(call(QStringLiteral("deleteRecords"), m_other, {{"ftype", "2"}, {"recordIds", favorId}}).value(QStringLiteral("success")), true);
    EXPECT_TRUE(m_board->favorites(m_other).isEmpty());
    EXPECT_EQ(call(QStringLiteral("deleteRecords"), m_other, {{"ftype", "2"}, {"recordIds", favorId}}).value(QStringLiteral("success")), false);
    EXPECT_TRUE(types(m_other).isEmpty());
    EXPECT_EQ(int(m_board->favorites(m_demo).size()), demoKept);

    // The demo account deletes two of its own at once; ids with ".." or "/" delete nothing.
    const QList<CommunityStore::Favorite> mine = m_board->favorites(m_demo);
    // Three are needed: two to delete, and a third to lead the list afterwards.
    ASSERT_GE(mine.size(), 3);
    // The number after "../" is a real favourite of the caller, so only the prefix can be the
    // reason for the refusal.
    EXPECT_EQ(call(QStringLiteral("deleteRecords"), m_demo, {{"ftype", "2"}, {"recordIds", "../" + QString::number(mine.at(2).favorId)}})
                  .value(QStringLiteral("success")),
              false);
    const QString two = QString::number(mine.at(0).favorId) + QLatin1Char(',') + QString::number(mine.at(1).favorId);
    EXPECT_EQ(call(QStringLiteral("deleteRecords"), m_demo, {{"ftype", "2"}, {"recordIds", two}}).value(QStringLiteral("success")), true);
    // Exactly two fewer than at the start also shows that the refused "../" request removed
    // nothing.
    EXPECT_EQ(int(m_board->favorites(m_demo).size()), demoKept - 2);
    EXPECT_EQ(m_board->favorites(m_demo).first().favorId, mine.at(2).favorId);
}

} // namespace
