// The stand-in's community board over loopback HTTP: what it seeds, its four routes with their
// cursors, likes, who may ask what, bad ids, and its file.
#include "AccountStore.h"
#include "core/ChinaTime.h"
#include "CommunityStore.h"
#include "FriendIndexRoutes.h"
#include "OperationCatalog.h"
#include "SimulatedMarket.h"
#include "StandinClient.h"
#include "StandinServer.h"
#include "VoiceFileStore.h"
#include "bundle/BundleData.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QTemporaryFile>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <zip.h>

#include <functional>
#include <memory>

namespace {

// Runs a real server on a loopback port and puts account, file and community stores behind it, so
// a test can send a request and then look straight into the shared stores to see what it changed.
// Requests go through ask, with list and askSquare as short forms of it, and walk repeats a list
// request until a page comes back empty. The session belongs to user 10001 until a test replaces
// m_session. Each test gets its own fixture object, so likes, posts and notices made by one test
// are not seen by the next.
class CommunityStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qmxInitBundleData();
        m_accounts = std::make_shared<AccountStore>();
        m_accounts->addDemoAccounts();
        friend_index::addDemoFriends(*m_accounts);
        OperationCatalog::install(m_server);
        installAccountRoutes(m_server, m_accounts);
        // The server must be listening before m_http is built, because the port is read from it. A
        // fatal failure here makes gtest skip the test body, so no test runs against a null
        // m_http.
        ASSERT_TRUE(m_server.start()) << m_server.errorString().toStdString();
        m_files = std::make_shared<VoiceFileStore>();
        m_files->setDelay(QString(), 0);
        installVoiceFileStore(m_server, m_files);
        m_store = std::make_shared<CommunityStore>(m_accounts, SimulatedMarket::defaultListing());
        // Seeding with the file store puts the posts' pictures and the avatars into m_files, where
        // the tests look them up by name.
        m_store->seed(m_files.get());
        installCommunityStore(m_server, m_store);
        m_http = std::make_unique<standintest::RawHttp>(m_server.httpPort());
        ASSERT_TRUE(m_http->connectToServer());
        // Opened for 10001, which is why requests naming another userId count as acting for
        // someone else.
        m_session = m_accounts->openSession(QStringLiteral("10001"));
    }

    // Sends one GET and returns the JSON object of the reply. The HTTP status is handed out only
    // when a pointer is given, and signedIn = false leaves the sessionid out altogether.
    QVariantMap ask(const QString &servlet, const QList<QPair<QString, QString>> &fields, int *status = nullptr,
                    bool signedIn = true, const QByteArray &base = "/qmx/")
    {
        QUrlQuery query;
        for (const auto &f : fields)
            query.addQueryItem(f.first, QString::fromLatin1(QUrl::toPercentEncoding(f.second)));
        if (signedIn)
            query.addQueryItem(QStringLiteral("sessionid"), m_session);
        const standintest::HttpAnswer answer =
            m_http->get(base + servlet.toLatin1() + ".do?" + query.toString(QUrl::FullyEncoded).toLatin1());
        if (status)
            *status = answer.status;
        // A body that is not a JSON object becomes an empty map, in which "success" reads as
        // false. That is why many refusal checks also ask for a non-empty "msg": it tells a
        // reasoned refusal from no usable answer.
        return QJsonDocument::fromJson(answer.body).toVariant().toMap();
    }
    // The square server's own routes (users, follow lists, notices).
    QVariantMap askSquare(const QString &servlet, const QList<QPair<QString, QString>> &fields)
    {
        return ask(servlet, fields, nullptr, true, "/qmxsquare/");
    }
    QVariantList list(const QString &servlet, const QList<QPair<QString, QString>> &fields)
    {
        const QVariantMap reply = ask(servlet, fields);
        // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning
        // void. After a failed request the list is normally empty, which also ends a walk.
        EXPECT_TRUE(reply.value("success").toBool()) << servlet.toStdString();
        return reply.value("squareList").toList();
    }
    // Walks a list page by page, each cursor taken from the last post as the client does.
    QVariantList walk(const std::function<QVariantList(const QVariantMap *last)> &page)
    {
        // Only an empty page ends the walk, not a short one: 45 posts at 20 a page take four
        // requests, returning 20, 20, 5 and 0. The callback gets null for the first page and must
        // then supply its own starting cursor.
        QVariantList all;
        const QVariantMap *last = nullptr;
        QVariantList current;
        // The bound keeps a cursor that does not advance from looping forever; the repeated posts
        // then show up in the caller's comparison.
        for (int guard = 0; guard < 50; ++guard) {
            current = page(last);
            if (current.isEmpty())
                break;
            all += current;
            // The last post is copied into a member so that the pointer given to the callback
            // stays valid while `current` is replaced by the next page.
            m_last = current.last().toMap();
            last = &m_last;
        }
        return all;
    }
    static QList<qint64> ids(const QVariantList &posts)
    {
        QList<qint64> out;
        // toLongLong accepts the id whether the JSON carried it as a number or as digits in a
        // string. The order of the posts is kept, so comparing two results compares order as well
        // as content.
        for (const QVariant &p : posts)
            out << p.toMap().value("squareId").toLongLong();
        return out;
    }

    std::shared_ptr<AccountStore> m_accounts;
    std::shared_ptr<VoiceFileStore> m_files;
    std::shared_ptr<CommunityStore> m_store;
    StandinServer m_server;
    std::unique_ptr<standintest::RawHttp> m_http;
    QString m_session;
    QVariantMap m_last;
};

} // namespace

TEST_F(CommunityStoreTest, TheSeedIsADozenPostersAndTenDaysOfBelievablePosts)
{
    // This test reads the store directly, without HTTP, and gathers its totals in one pass over
    // the posts. The totals are checked after the loop, since they describe the seed as a whole
    // and not a single post.
    const QList<CommunityStore::Post> &posts = m_store->posts();
    EXPECT_EQ(posts.size(), CommunityStore::kSeedPosts);
    QSet<QString> posters, times;
    int pictures = 0, shares = 0, tops = 0, voices = 0, comments = 0;
    for (const CommunityStore::Post &p : posts) {
        posters << p.userId;
        times << p.createTime;
        // Ids above 4294967296 do not fit in 32 bits, so cutting one short would be noticed. It
        // also makes small ids such as 123 and 77, used further down, certain to match no seeded
        // post.
        EXPECT_GT(p.squareId, qint64(1) << 32);
        if (p.type == "img") {
            ++pictures;
            EXPECT_GE(p.pictures.size(), 1);
            EXPECT_LE(p.pictures.size(), 5);
            // Each picture name stands for two stored files, the full picture and a "_min" one.
            // For a picture called n these are n.png and n_min.png, and both must be there.
            for (const QString &name : p.pictures)
                EXPECT_TRUE(m_files->contains(name + ".png") && m_files->contains(name + "_min.png")) << name.toStdString();
        }
        if (p.type == "share") {
            ++shares;
            EXPECT_FALSE(p.share.value("pview").toString().isEmpty());
            EXPECT_FALSE(p.share.value("params").toMap().isEmpty());
        }
        tops += p.topTitle.isEmpty() ? 0 : 1;
        for (const CommunityStore::Follow &f : p.follows) {
            // The comparison yields 0 or 1, so this counts the follows that have a voice
            // recording.
            voices += f.voiceSeconds > 0;
            for (const CommunityStore::Comment &c : f.comments) {
                ++comments;
                // In the seed every comment under a follow is addressed to that follow's author;
                // comments added later may name someone else.
                EXPECT_EQ(c.replyId, f.userId);
            }
        }
        EXPECT_FALSE(p.say.contains('<')) << p.say.toStdString();
    }
    EXPECT_EQ(posters.size(), 12);
    // No two posts may share a createTime. Lists such as getUserSquare page by that time alone, so
    // two posts with the same time could be split by a page edge and one of them lost.
    EXPECT_EQ(times.size(), posts.size());
    EXPECT_GT(pictures, 10);
    EXPECT_GT(shares, 5);
    EXPECT_EQ(tops, 3);
    EXPECT_GT(voices, 0);
    EXPECT_GT(comments, 0);
    // More than 20, so that the favourites of 10001 need a second page in the paging test.
    EXPECT_GT(m_store->favorites("10001").size(), 20);
    EXPECT_GT(m_store->relations().size(), 5);
    // The last post is taken as the oldest, so this bounds the whole seed only while posts() runs
    // from newest to oldest. One day beyond kSeedDays is tolerated.
    const QDateTime oldest = ChinaTime::fromText(posts.last().createTime);
    EXPECT_LE(oldest.date().daysTo(ChinaTime::today()), CommunityStore::kSeedDays + 1);
    for (const QString &id : posters) {
        const std::optional<StandinAccount> a = m_accounts->account(id);
        // A fatal check, because the optional is dereferenced in the lines that follow.
        ASSERT_TRUE(a) << id.toStdString();
        EXPECT_GE(a->stockAge, 1);
        EXPECT_LE(a->stockAge, 4);
        EXPECT_FALSE(a->investmentStyle.isEmpty());
        EXPECT_TRUE(m_files->contains(CommunityStore::avatarName(id)));
    }
}

// A poster's avatar on the board is the address the user's own record gives (the sign-in's): the
// account's own picture, else its drawn face.
TEST_F(CommunityStoreTest, PostersHaveTheFacesTheyHaveInEveryOtherList)
{
    const QVariantList posts =
        list("squareSearch", {{"method", "getSquare"}, {"userId", "10001"}, {"updateTime", ""}, {"num", "20"}});
    ASSERT_FALSE(posts.isEmpty());
    int drawn = 0;
    for (const QVariant &v : posts) {
        const QVariantMap post = v.toMap();
        const QString id = post.value("userId").toString();
        const std::optional<StandinAccount> a = m_accounts->account(id);
        ASSERT_TRUE(a) << id.toStdString();
        // The expected address is built with the port of this run's server, since the port is part
        // of what userRecord puts together and the two texts are compared whole.
        EXPECT_EQ(post.value("headurl").toString(),
                  a->userRecord(m_server.httpPort()).value("headurl").toString())
            << id.toStdString();
        if (a->headurl.isEmpty()) {
            ++drawn;
            EXPECT_TRUE(post.value("headurl").toString().contains("/qmx/user/face.do?id=" + id))
                << post.value("headurl").toString().toStdString();
        }
    }
    // Without at least one poster on the page who has no picture of his own, the drawn-face branch
    // above would never have been tried.
    EXPECT_GT(drawn, 0);
    // A user's page shows the same face.
    const QVariantMap page = askSquare("squareUser", {{"method", "getSquareTaInfo"}, {"userId", "10001"}, {"taUid", "10006"}});
    ASSERT_TRUE(page.value("success").toBool());
    const std::optional<StandinAccount> other = m_accounts->account("10006");
    ASSERT_TRUE(other);
    EXPECT_EQ(page.value("squareUser").toMap().value("headurl").toString(),
              other->userRecord(m_server.httpPort()).value("headurl").toString());
}

TEST_F(CommunityStoreTest, FavouritesPagePastTwentyWithoutGapOrRepeat)
{
    // The cursor is a pair, favorTime with favorId. The first page starts from fourteen nines,
    // which compare above any real time of fourteen digits, and from id 0.
    const QVariantList all = walk([&](const QVariantMap *last) {
        return list("squareFavor", {{"method", "getFavorSquare"},
                                    {"userId", "10001"},
                                    {"favorTime", last ? last->value("favorTime").toString() : "99999999999999"},
                                    {"favorId", last ? last->value("favorId").toString() : "0"},
                                    {"num", "20"}});
    });
    QList<qint64> expected;
    for (const CommunityStore::Favorite &f : m_store->favorites("10001"))
        expected << f.squareId;
    // The comparison includes order, so a skipped, repeated or misplaced favourite fails it alike.
    EXPECT_EQ(ids(all), expected);
    // At 20 or fewer the walk would fit in one page and the cursor would go untested.
    EXPECT_GT(all.size(), 20);
    // Anyone's favourites can be listed; the asker's own like state is what "isGood" says.
    const QVariantList theirs = list("squareFavor", {{"method", "getFavorSquare"}, {"userId", "10003"}, {"num", "20"}});
    EXPECT_TRUE(theirs.isEmpty());
}

TEST_F(CommunityStoreTest, AUsersPostsAndEveryFormOfATopic)
{
    const QVariantList mine = walk([&](const QVariantMap *last) {
        return list("squareSearch", {{"method", "getUserSquare"},
                                     {"userId", "10003"},
                                     {"num", "20"},
                                     {"createTime", last ? last->value("createTime").toString() : "99999999999999"},
                                     {"beginTime", ""}});
    });
    ASSERT_FALSE(mine.isEmpty());
    QStringList times;
    for (const QVariant &p : mine) {
        EXPECT_EQ(p.toMap().value("userId").toLongLong(), 10003);
        times << p.toMap().value("createTime").toString();
    }
    QStringList sorted = times;
    // Sorting the times as text is enough, because they are digit strings that compare like the
    // times themselves. Equality with the sorted copy shows newest first; the set on the line
    // after it rules out equal times, which sorting alone would let through.
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    EXPECT_EQ(times, sorted);
    EXPECT_EQ(QSet<QString>(times.begin(), times.end()).size(), times.size());
    // Newer than the newest: nothing.
    EXPECT_TRUE(list("squareSearch", {{"method", "getUserSquare"}, {"userId", "10003"}, {"num", "20"},
                                      {"createTime", "99999999999999"}, {"beginTime", times.first()}})
                    .isEmpty());

    // Fetches one page of up to 50 and reduces it to ids, so two spellings of a topic can be
    // compared by the posts they find and their order.
    const auto topic = [&](const QString &name) {
        return ids(list("squareTopic", {{"method", "getTopicSquare"}, {"topicName", name}, {"num", "50"},
                                        {"updateTime", "99999999999999"}}));
    };
    const QList<qint64> limitUp = topic("#涨停#");
    EXPECT_FALSE(limitUp.isEmpty());
    // The name with and without its # signs must find the same posts. The same holds further down
    // for a stock, given as the bare code 600000 or in its full $...$ form.
    EXPECT_EQ(topic("涨停"), limitUp);
    const QList<qint64> stock = topic("600000");
    EXPECT_GT(stock.size(), CommunityStore::kTopicPosts);
    EXPECT_EQ(topic("$浦发银行(SH600000)$"), stock);
    // An unknown stock code and an empty name are answered with success and no posts, since list()
    // would report a refusal.
    EXPECT_TRUE(topic("999999").isEmpty());
    EXPECT_TRUE(topic("").isEmpty());
    // Looks each id up in the store again, so the match is checked against the stored text and not
    // against what the reply says.
    for (qint64 id : limitUp)
        EXPECT_TRUE(m_store->post(id)->say.contains("#涨停#"));
}

TEST_F(CommunityStoreTest, LikingTogglesForTheSessionsUserOnly)
{
    // Which post is used does not matter, nor whether 10001 already likes it: the starting state
    // and the count are read first and the expectations are built from them.
    const qint64 id = m_store->posts().at(3).squareId;
    const bool before = m_store->post(id)->likers.contains("10001");
    const qsizetype count = m_store->post(id)->likers.size();
    // The first round flips the like and the second restores it. For a post not yet liked, with 7
    // likers, the answers are isGood 1 with 8 likers, then isGood 0 with 7; if it was already
    // liked they are 0 with 6, then 1 with 7.
    for (int round = 0; round < 2; ++round) {
        const QVariantMap reply = ask("squareEdit", {{"method", "updateGood"}, {"userId", "10001"},
                                                     {"squareId", QString::number(id)}});
        EXPECT_TRUE(reply.value("success").toBool());
        const bool now = round == 0 ? !before : before;
        EXPECT_EQ(reply.value("isGood").toInt(), now ? 1 : 0);
        EXPECT_EQ(m_store->post(id)->likers.contains("10001"), now);
        EXPECT_EQ(m_store->post(id)->likers.size(), now == before ? count : count + (now ? 1 : -1));
    }
    int status = 0;
    // Acting for another user is refused; signed out, nothing happens.
    EXPECT_FALSE(ask("squareEdit", {{"method", "updateGood"}, {"userId", "10003"}, {"squareId", QString::number(id)}},
                     &status).value("success").toBool());
    EXPECT_EQ(status, 403);
    EXPECT_EQ(ask("squareEdit", {{"method", "updateGood"}, {"squareId", QString::number(id)}}, nullptr, false)
                  .value("msg").toString(),
              QStringLiteral("请先登录"));
    // The two rounds ended at the starting count, so an unchanged count here shows that neither
    // refused request altered the likers.
    EXPECT_EQ(m_store->post(id)->likers.size(), count);
}

TEST_F(CommunityStoreTest, BadIdsAreAnsweredNoWithAReason)
{
    // The set mixes path-like text, a letter, an empty id, a number too large for a signed 64-bit
    // integer, and 123, which is well formed but belongs to no post. Each must give a refusal with
    // a message.
    for (const QString &bad : {QStringLiteral("../1"), QStringLiteral("1/2"), QStringLiteral(".."), QStringLiteral("x"),
                               QStringLiteral(""), QStringLiteral("99999999999999999999"), QStringLiteral("123")}) {
        const QVariantMap good = ask("squareEdit", {{"method", "updateGood"}, {"squareId", bad}});
        EXPECT_FALSE(good.value("success").toBool()) << bad.toStdString();
        EXPECT_FALSE(good.value("msg").toString().isEmpty()) << bad.toStdString();
        // Only the malformed ids are tried as a user id as well: 123 is a well-formed number
        // there, and an empty value is a different case from a bad one.
        if (bad != "123" && bad != "") {
            const QVariantMap user = ask("squareSearch", {{"method", "getUserSquare"}, {"userId", bad}});
            EXPECT_FALSE(user.value("success").toBool()) << bad.toStdString();
            EXPECT_FALSE(user.value("msg").toString().isEmpty());
        }
    }
}

TEST_F(CommunityStoreTest, PostsCarryTheParsersKeysAndAddressesThatAnswer)
{
    const QVariantList posts = list("squareTopic", {{"method", "getTopicSquare"}, {"topicName", "#每日复盘#"}, {"num", "50"}});
    ASSERT_FALSE(posts.isEmpty());
    // These are the keys a client reads from a post. They are checked on the first post only,
    // whatever its kind, so they have to be there even when they have nothing to say.
    for (const char *key : {"squareId", "userId", "userName", "headurl", "isVip", "type", "say", "content", "createTime",
                            "updateTime", "followNum", "goodNum", "goodNames", "isGood", "favorId", "favorTime"})
        EXPECT_TRUE(posts.first().toMap().contains(key)) << key;
    const QVariantList pictures = walk([&](const QVariantMap *last) {
        return list("squareSearch", {{"method", "getUserSquare"}, {"userId", "10001"}, {"num", "50"},
                                     {"createTime", last ? last->value("createTime").toString() : ""}});
    });
    bool checked = false;
    for (const QVariant &p : pictures) {
        if (p.toMap().value("type") != "img")
            continue;
        // "content" is itself JSON carried as text inside the JSON reply, so it has to be parsed a
        // second time before its "max" list of picture addresses can be read.
        const QVariantMap content = QJsonDocument::fromJson(p.toMap().value("content").toString().toUtf8()).toVariant().toMap();
        const QUrl url(content.value("max").toList().value(0).toString());
        ASSERT_TRUE(url.isValid());
        // Only the path and the query are used, because m_http is already connected to the server
        // that the address should point to.
        const standintest::HttpAnswer picture = m_http->get(url.path().toLatin1() + "?" + url.query(QUrl::FullyEncoded).toLatin1());
        EXPECT_EQ(picture.status, 200);
        // The first four bytes of the PNG signature. The hex escape ends at P, which is not a hex
        // digit.
        EXPECT_TRUE(picture.body.startsWith("\x89PNG"));
        checked = true;
        break;
    }
    // Fails when 10001 has no picture post, since the loop would then have checked nothing.
    EXPECT_TRUE(checked);
}

TEST_F(CommunityStoreTest, TheFileKeepsLikesAndFavouritesAcrossARestart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The "standin" directory does not exist yet in the fresh temporary directory, so the store
    // has to create it before its file can be written.
    const QString path = dir.filePath("standin/community.json");
    qint64 id = 0;
    {
        // The inner scope destroys this store before the second one opens the same path, as a
        // restart would. Only the id is carried out of it.
        CommunityStore first(m_accounts, SimulatedMarket::defaultListing(), path);
        // No file store is passed, so the posts are seeded without one to take their pictures;
        // this test needs only the posts, likes and favourites.
        first.seed(nullptr);
        id = first.posts().at(5).squareId;
        // A toggle, so the later check for a like holds only if the seed leaves 10002 out of this
        // post's likers.
        first.toggleGood("10002", id);
        EXPECT_TRUE(first.addFavorite("10002", id));
        // Adding the same favourite twice returns false and must not leave a second entry, which
        // the size of 1 after reopening confirms.
        EXPECT_FALSE(first.addFavorite("10002", id));
    }
    CommunityStore again(m_accounts, SimulatedMarket::defaultListing(), path);
    // Seeding a store that was read back from its file must not add a second set: the count stays
    // at kSeedPosts, and the id from the first run still finds its post.
    again.seed(nullptr);
    EXPECT_EQ(again.posts().size(), CommunityStore::kSeedPosts);
    EXPECT_TRUE(again.post(id)->likers.contains("10002"));
    ASSERT_EQ(again.favorites("10002").size(), 1);
    EXPECT_TRUE(again.removeFavorite("10002", id));
    EXPECT_TRUE(again.favorites("10002").isEmpty());
}

TEST_F(CommunityStoreTest, AThreadPagesItsFloorsInBothOrdersWithoutGapOrRepeat)
{
    const CommunityStore::Post *longest = nullptr;
    // Picks the post with the most follows; more than 40 of them means at least three pages of 20,
    // so a middle page with a cursor on both sides is covered.
    for (const CommunityStore::Post &p : m_store->posts())
        if (!longest || p.follows.size() > longest->follows.size())
            longest = &p;
    ASSERT_TRUE(longest);
    ASSERT_GT(longest->follows.size(), 40);
    const QString id = QString::number(longest->squareId);
    for (const QString &order : {QStringLiteral("asc"), QStringLiteral("desc")}) {
        QList<int> floors;
        // Ascending order starts from 0 and moves up, descending from fourteen nines and moves
        // down, so each start lies outside the range of real times.
        QString cursor = order == "asc" ? QStringLiteral("0") : QStringLiteral("99999999999999");
        for (int guard = 0; guard < 10; ++guard) {
            const QVariantMap reply = ask("squareSearch", {{"method", "getSquareFollow"}, {"squareId", id}, {"userId", "10001"},
                                                           {"order", order}, {"createTime", cursor}, {"num", "20"}});
            ASSERT_TRUE(reply.value("success").toBool());
            // Every page repeats the post itself next to its follows, not just the first.
            EXPECT_EQ(reply.value("square").toMap().value("squareId").toLongLong(), longest->squareId);
            const QVariantList page = reply.value("followList").toList();
            if (page.isEmpty())
                break;
            EXPECT_LE(page.size(), 20);
            for (const QVariant &f : page)
                floors << f.toMap().value("floor").toInt();
            cursor = page.last().toMap().value("createTime").toString();
        }
        // Floors count from 2 and have no holes. With 45 follows the expected list is 2 to 46,
        // read in pages of 20, 20 and 5, and the descending run must give exactly the reverse.
        QList<int> expected;
        for (int f = 2; f < 2 + longest->follows.size(); ++f)
            expected << f;
        if (order == "desc")
            std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(floors, expected) << order.toStdString();
    }
    // An unknown (or deleted) post answers isDelete.
    const QVariantMap gone = ask("squareSearch", {{"method", "getSquareFollow"}, {"squareId", "123"}, {"userId", "10001"},
                                                  {"order", "asc"}, {"createTime", "0"}, {"num", "20"}});
    EXPECT_TRUE(gone.value("isDelete").toBool());
}

TEST_F(CommunityStoreTest, AFollowIsTheNextFloorAndReachesTheAuthorAndTheFollowers)
{
    const CommunityStore::Post &post = m_store->posts().at(5);
    const QString author = post.userId;
    // Author, follow count and unread count are taken before the request, because the request
    // changes the store they come from.
    const int floors = int(post.follows.size());
    const int before = m_store->unreadNotices(author);
    const QVariantMap reply = ask("squareEdit", {{"method", "addFollow"}, {"userId", "10001"},
                                                 {"squareId", QString::number(post.squareId)}, {"say", "同意，继续持有"}});
    ASSERT_TRUE(reply.value("success").toBool()) << reply.value("msg").toString().toStdString();
    const QVariantMap follow = reply.value("follow").toMap();
    EXPECT_EQ(follow.value("say").toString(), "同意，继续持有");
    // The first follow is floor 2, so a post with 3 follows ends at floor 4 and the next one is 5,
    // which is 3 + 2.
    EXPECT_EQ(follow.value("floor").toInt(), floors + 2);
    // A new follow moves the post's updateTime to the follow's own createTime, so both must be
    // stamped with one and the same time.
    EXPECT_EQ(m_store->post(post.squareId)->updateTime, follow.value("createTime").toString());
    if (author != "10001") {
        // The unread count stops at 99: from 98 it goes to 99, and from 99 it stays there. The
        // check is skipped when the author is 10001, who would be answering himself.
        EXPECT_EQ(m_store->unreadNotices(author), std::min(99, before + 1));
    }
    // Empty texts and unknown posts are refused with a reason.
    const QVariantMap empty = ask("squareEdit", {{"method", "addFollow"}, {"userId", "10001"},
                                                 {"squareId", QString::number(post.squareId)}, {"say", "  "}});
    EXPECT_FALSE(empty.value("success").toBool());
    EXPECT_FALSE(empty.value("msg").toString().isEmpty());
    const QVariantMap unknown = ask("squareEdit", {{"method", "addFollow"}, {"userId", "10001"}, {"squareId", "77"}, {"say", "x"}});
    EXPECT_FALSE(unknown.value("success").toBool());
}

TEST_F(CommunityStoreTest, AFollowsCommentsPageAddAndDeleteByTheirRights)
{
    // The seeded floor with more than a page of comments, on a post with more than a page of likers.
    const CommunityStore::Post *post = nullptr;
    const CommunityStore::Follow *floor = nullptr;
    // The loops run to the end, but the !floor test keeps the first match, so post and floor
    // always belong together.
    for (const CommunityStore::Post &p : m_store->posts())
        for (const CommunityStore::Follow &f : p.follows)
            if (f.comments.size() > 20 && !floor) {
                post = &p;
                floor = &f;
            }
    ASSERT_TRUE(floor);
    EXPECT_GT(post->likers.size(), 20);
    const QString followId = QString::number(floor->id);
    // Copied before anything is added, as both the paging check and the final count are measured
    // against it.
    const qsizetype total = floor->comments.size();
    for (const bool ascending : {true, false}) {
        SCOPED_TRACE(ascending ? "oldest first" : "newest first");
        QStringList times;
        QString cursor = ascending ? QStringLiteral("0") : QStringLiteral("99999999999999");
        // Five requests of up to 20 cover at most 100 comments, so a seeded floor with more than
        // that would fail the total below.
        for (int page = 0; page < 5; ++page) {
            const QVariantMap reply = ask("squareSearch", {{"method", "getComment"}, {"followId", followId},
                                                           {"userId", "10001"}, {"order", ascending ? "asc" : "desc"},
                                                           {"createTime", cursor}, {"num", "20"}});
            ASSERT_TRUE(reply.value("success").toBool());
            EXPECT_EQ(reply.value("follow").toMap().value("squareFollowId").toString(), followId);
            const QVariantList comments = reply.value("commentList").toList();
            EXPECT_LE(comments.size(), 20);
            if (comments.isEmpty())
                break;
            for (const QVariant &c : comments)
                times << c.toMap().value("createTime").toString();
            cursor = times.last();
        }
        // Three checks together prove the paging: the count shows that nothing is missing, the set
        // that nothing repeats, and the sorted copy that the order holds across page edges.
        EXPECT_EQ(times.size(), total);
        EXPECT_EQ(QSet<QString>(times.begin(), times.end()).size(), total);
        QStringList sorted = times;
        std::sort(sorted.begin(), sorted.end(), [ascending](const QString &a, const QString &b) {
            return ascending ? a < b : a > b;
        });
        EXPECT_EQ(times, sorted);
    }

    // A reply to someone names him; the follow's author hears of a comment on his follow.
    const QString followAuthor = floor->userId;
    const QString target = floor->comments.first().userId;
    const int noticesBefore = m_store->unreadNotices(target);
    QVariantMap reply = ask("squareEdit", {{"method", "addComment"}, {"followId", followId}, {"userId", "10001"},
                                           {"replyId", target}, {"type", "text"}, {"say", "谢谢提醒"}});
    ASSERT_TRUE(reply.value("success").toBool()) << reply.value("msg").toString().toStdString();
    const QVariantMap comment = reply.value("comment").toMap();
    EXPECT_EQ(comment.value("say").toString(), "谢谢提醒");
    EXPECT_EQ(comment.value("replyId").toString(), target);
    EXPECT_FALSE(comment.value("replyName").toString().isEmpty());
    EXPECT_FALSE(comment.value("squareCommentId").toString().isEmpty());
    if (target != "10001") {
        EXPECT_EQ(m_store->unreadNotices(target), std::min(99, noticesBefore + 1));
    }
    // replyId 0 addresses the follow itself and no person. The answer then carries an empty
    // replyId, not "0".
    const QVariantMap onFollow = ask("squareEdit", {{"method", "addComment"}, {"followId", followId}, {"userId", "10001"},
                                                    {"replyId", "0"}, {"type", "text"}, {"say", "顶"}});
    ASSERT_TRUE(onFollow.value("success").toBool());
    EXPECT_EQ(onFollow.value("comment").toMap().value("replyId").toString(), "");
    // Three ways to fail: blank text, a follow id that is not a number, and a well-formed id that
    // no follow has. None may add a comment, which the final count would reveal.
    EXPECT_FALSE(ask("squareEdit", {{"method", "addComment"}, {"followId", followId}, {"say", " "}}).value("success").toBool());
    EXPECT_FALSE(ask("squareEdit", {{"method", "addComment"}, {"followId", "1/../2"}, {"say", "x"}}).value("success").toBool());
    EXPECT_FALSE(ask("squareEdit", {{"method", "addComment"}, {"followId", "77"}, {"say", "x"}}).value("success").toBool());

    // Deleting: someone else's comment on someone else's follow is refused with a reason; one's own
    // goes, and the follow's author may delete any under his follow.
    QString others;
    // Finds a comment 10001 has no right to delete, being neither its writer nor the follow's
    // author. If 10001 had written the follow, nothing would qualify and the assertion below would
    // stop the test.
    for (const CommunityStore::Comment &c : floor->comments)
        if (c.userId != "10001" && followAuthor != "10001")
            others = QString::number(c.id);
    ASSERT_FALSE(others.isEmpty());
    const QVariantMap refused = ask("squareEdit", {{"method", "delComment"}, {"userId", "10001"}, {"commentId", others}});
    EXPECT_FALSE(refused.value("success").toBool());
    EXPECT_FALSE(refused.value("msg").toString().isEmpty());
    const QVariantMap deleted = ask("squareEdit", {{"method", "delComment"}, {"userId", "10001"},
                                                   {"commentId", comment.value("squareCommentId").toString()}});
    EXPECT_TRUE(deleted.value("success").toBool());
    // From here on the requests are signed in as the follow's author, including the last one of
    // the test. The userId field has to change along with the session, or the request would be
    // refused as acting for another user.
    m_session = m_accounts->openSession(followAuthor);
    EXPECT_TRUE(ask("squareEdit", {{"method", "delComment"}, {"userId", followAuthor}, {"commentId", others}})
                    .value("success").toBool());
    // The same deletion again must fail, since the comment is already gone.
    EXPECT_FALSE(ask("squareEdit", {{"method", "delComment"}, {"userId", followAuthor}, {"commentId", others}})
                     .value("success").toBool());
    int left = 0;
    // Searches the whole store by follow id, so the count comes from the stored posts after all
    // the edits. For 25 seeded comments the path is 25, 27, 26, 25.
    for (const CommunityStore::Post &p : m_store->posts())
        for (const CommunityStore::Follow &f : p.follows)
            if (f.id == floor->id)
                left = int(f.comments.size());
    EXPECT_EQ(left, total); // two added, two deleted
    // A follow that is gone answers no.
    EXPECT_FALSE(ask("squareSearch", {{"method", "getComment"}, {"followId", "77"}, {"order", "asc"}, {"createTime", "0"}})
                     .value("success").toBool());
}

TEST_F(CommunityStoreTest, AUsersPageAndFollowChangesWithTheirCounts)
{
    const QVariantMap page = askSquare("squareUser", {{"method", "getSquareTaInfo"}, {"userId", "10001"}, {"taUid", "10006"}});
    ASSERT_TRUE(page.value("success").toBool());
    const QVariantMap user = page.value("squareUser").toMap();
    for (const char *key : {"userName", "headurl", "headurlLarge", "sex", "isVip", "selfDescription", "atMyCount", "isAt"})
        EXPECT_TRUE(user.contains(key)) << key;
    // 10001 must not follow 10006 in the seed, or the first row of the table below could not
    // succeed.
    EXPECT_EQ(user.value("isAt").toInt(), 0);
    const int fans = user.value("atMyCount").toInt();
    EXPECT_EQ(fans, m_store->fanCount("10006"));
    EXPECT_FALSE(askSquare("squareUser", {{"method", "getSquareTaInfo"}, {"userId", "10001"}, {"taUid", "99999"}})
                     .value("msg").toString().isEmpty());

    // One request and its expected answer. recount is the target's number of fans after the
    // request, or -1 where the request has no valid target to count for.
    struct Row {
        const char *method;
        const char *target;
        bool success;
        int recount;
    };
    // The rows depend on their order, each starting from the state the one before left. With 7
    // fans the first four give 8, 8, 7 and 7: a repeated add or delete is refused but still
    // reports the current number, while following oneself, an unknown user or a malformed id gives
    // -1.
    const Row rows[] = {
        {"addSquareAt", "10006", true, fans + 1}, {"addSquareAt", "10006", false, fans + 1},
        {"delSquareAt", "10006", true, fans},     {"delSquareAt", "10006", false, fans},
        {"addSquareAt", "10001", false, -1},      {"addSquareAt", "99999", false, -1},
        {"delSquareAt", "../1", false, -1},
    };
    for (const Row &row : rows) {
        const QVariantMap reply = askSquare("squareAt", {{"method", row.method}, {"userId", "10001"}, {"atUid", row.target}});
        EXPECT_EQ(reply.value("success").toBool(), row.success) << row.method << " " << row.target;
        // A missing recount would read as 0, so the -1 rows also prove that the field is really
        // sent.
        EXPECT_EQ(reply.value("recount").toInt(), row.recount) << row.method << " " << row.target;
        if (!row.success) {
            EXPECT_FALSE(reply.value("msg").toString().isEmpty());
        }
    }
    // A follow is a notice to the followed user and an activity for the follower's fans.
    const int unread = m_store->unreadNotices("10006");
    askSquare("squareAt", {{"method", "addSquareAt"}, {"userId", "10001"}, {"atUid", "10006"}});
    EXPECT_EQ(m_store->unreadNotices("10006"), std::min(99, unread + 1));
    // Taken from the store as 10003 sees it, so this relies on 10003 being a fan of 10001 in the
    // seed. The new activity must come first in the list.
    const QVariantList feed = m_store->homeList("10003", "0", true, "");
    ASSERT_FALSE(feed.isEmpty());
    EXPECT_EQ(feed.first().toMap().value("type").toInt(), 3);
    EXPECT_EQ(feed.first().toMap().value("userChildItem").toMap().value("userId").toString(), "10006");
}

TEST_F(CommunityStoreTest, FanAndFollowListsPageByTheirRelation)
{
    const int fans = m_store->fanCount("10001");
    ASSERT_GT(fans, 20);
    QSet<QString> seen;
    // Here the cursor is atId with createTime, and 0 for both asks for the first page. The nines
    // in `previous` let the first comparison pass.
    QString atId = "0", time = "0", previous = "99999999999999";
    for (int guard = 0; guard < 5; ++guard) {
        const QVariantMap reply = askSquare("squareAt", {{"method", "findSquareAtMyList"}, {"userId", "10001"},
                                                         {"targetUid", "10001"}, {"atId", atId}, {"createTime", time}});
        ASSERT_TRUE(reply.value("success").toBool());
        EXPECT_EQ(reply.value("atTaCount").toInt(), m_store->followingCount("10001"));
        const QVariantList users = reply.value("list").toList();
        EXPECT_LE(users.size(), 20);
        if (users.isEmpty())
            break;
        for (const QVariant &v : users) {
            const QVariantMap u = v.toMap();
            // Seeing a user twice would mean that a page overlapped the one before it.
            EXPECT_FALSE(seen.contains(u.value("userId").toString()));
            seen.insert(u.value("userId").toString());
            // Equal times are allowed here, unlike in the message list: the relation's own id is
            // part of the cursor and can separate fans with the same createTime.
            EXPECT_LE(u.value("createTime").toString(), previous);
            previous = u.value("createTime").toString();
            EXPECT_TRUE(u.contains("isAt"));
            EXPECT_FALSE(u.value("headurl").toString().isEmpty());
        }
        atId = users.last().toMap().value("atId").toString();
        time = users.last().toMap().value("createTime").toString();
    }
    // No user repeated, so an equal count means that no fan was skipped either.
    EXPECT_EQ(seen.size(), fans);
    // Read in a single request, so the number of users 10001 follows has to fit on one page for
    // the sizes to match.
    const QVariantMap follows = askSquare("squareAt", {{"method", "findSquareAtTaList"}, {"userId", "10001"},
                                                       {"targetUid", "10001"}, {"atId", "0"}, {"createTime", "0"}});
    EXPECT_EQ(follows.value("list").toList().size(), m_store->followingCount("10001"));
    // The asker and the listed user are the same person, so everyone in the list must be marked as
    // followed by him.
    for (const QVariant &v : follows.value("list").toList())
        EXPECT_EQ(v.toMap().value("isAt").toInt(), 1);
    EXPECT_FALSE(askSquare("squareAt", {{"method", "findSquareAtTaList"}, {"userId", "10001"}, {"targetUid", "1/2"},
                                        {"atId", "0"}, {"createTime", "0"}})
                     .value("success").toBool());
}

// "我的消息" as the first demo account meets it: no person's floors on one post repeat as rows, and
// the count on the tab is the number of rows the page lists.
TEST_F(CommunityStoreTest, MyMessagesListEachPersonOncePerPostAndTheCountIsThePage)
{
    QStringList rows;
    QString cursor = "99999999999999";
    // updown 1 asks for older entries than the cursor, which is always the createTime of the last
    // row received. These requests do not mark anything as read, which the count at the end
    // depends on.
    for (int guard = 0; guard < 50; ++guard) {
        const QVariantList page = askSquare("myMessage", {{"method", "findMyMessages"}, {"userId", "10001"},
                                                          {"updown", "1"}, {"startTime", cursor}})
                                      .value("messageList").toList();
        if (page.isEmpty())
            break;
        for (const QVariant &v : page) {
            const QVariantMap m = v.toMap();
            // Person, kind of message and post make up the key. Two answers by one person on the
            // same post give the same key and so must have been merged into one row.
            rows << QStringLiteral("%1 %2 %3").arg(m.value("userId").toString(), m.value("msgType").toString(),
                                                   m.value("squareId").toString());
        }
        cursor = page.last().toMap().value("createTime").toString();
    }
    // With only a handful of rows the search for repeats would prove little.
    ASSERT_GT(rows.size(), 10);
    QStringList repeated;
    for (const QString &row : rows)
        if (rows.count(row) > 1 && !repeated.contains(row))
            repeated << row;
    EXPECT_TRUE(repeated.isEmpty()) << repeated.join(", ").toStdString();
    // Nothing has been read yet, so the unread count must equal all rows, up to its ceiling: 40
    // rows give 40, and 120 rows give 99.
    EXPECT_EQ(m_store->unreadNotices("10001"), std::min<int>(99, int(rows.size())));
}

// "我的评论" as the first demo account meets it: every row is a comment of its own, so no reply to
// the same person on the same post reads the same twice.
TEST_F(CommunityStoreTest, MyCommentsListEachCommentOnce)
{
    QStringList rows;
    QString cursor = "99999999999999";
    for (int guard = 0; guard < 50; ++guard) {
        const QVariantList page = askSquare("myComment", {{"method", "findMyComments"}, {"userId", "10001"},
                                                          {"updown", "1"}, {"startTime", cursor}})
                                      .value("commentList").toList();
        if (page.isEmpty())
            break;
        for (const QVariant &v : page) {
            const QVariantMap m = v.toMap();
            // The text is part of the key, so several answers to one person on one post are fine
            // as long as they do not say the same thing.
            rows << QStringLiteral("%1 %2 %3").arg(m.value("squareId").toString(), m.value("replyTo").toString(),
                                                   m.value("say").toString());
        }
        cursor = page.last().toMap().value("createTime").toString();
    }
    ASSERT_GT(rows.size(), 3);
    QStringList repeated;
    for (const QString &row : rows)
        if (rows.count(row) > 1 && !repeated.contains(row))
            repeated << row;
    EXPECT_TRUE(repeated.isEmpty()) << repeated.join(", ").toStdString();
}

TEST_F(CommunityStoreTest, MyMessagesAreMarkedReadAndMyCommentsNameTheirPosts)
{
    ASSERT_GT(m_store->unreadNotices("10001"), 0);
    QSet<int> kinds;
    QString cursor = "99999999999999", previous = "99999999999999";
    for (int guard = 0; guard < 20; ++guard) {
        const QVariantMap reply = askSquare("myMessage", {{"method", "findMyMessages"}, {"userId", "10001"},
                                                          {"updown", "1"}, {"startTime", cursor}});
        ASSERT_TRUE(reply.value("success").toBool());
        const QVariantList page = reply.value("messageList").toList();
        if (page.isEmpty())
            break;
        for (const QVariant &v : page) {
            const QVariantMap m = v.toMap();
            // Strictly smaller, not equal: the cursor is the time alone, so two messages with one
            // createTime could be parted by a page edge and the second never shown.
            EXPECT_LT(m.value("createTime").toString(), previous);
            previous = m.value("createTime").toString();
            const int type = m.value("msgType").toInt();
            kinds.insert(type);
            // Kind 3 is a new follower and carries a user; the other kinds concern a post and
            // carry that instead.
            EXPECT_TRUE(m.contains(type == 3 ? "userChildItem" : "squareChildItem"));
            EXPECT_NE(m.value("userId").toString(), "10001");
        }
        cursor = page.last().toMap().value("createTime").toString();
    }
    // All four kinds must occur in the seeded messages, otherwise the check on their child item
    // would not have covered every kind.
    EXPECT_EQ(kinds, (QSet<int>{0, 1, 2, 3}));
    // Load-mores leave the notices unread; a refresh reads them.
    EXPECT_GT(m_store->unreadNotices("10001"), 0);
    // updown 0 is the refresh from the top. Reading the list this way clears the unread count as a
    // side effect, even though it is a GET.
    askSquare("myMessage", {{"method", "findMyMessages"}, {"userId", "10001"}, {"updown", "0"}, {"startTime", "0"}});
    EXPECT_EQ(m_store->unreadNotices("10001"), 0);

    const QVariantMap comments = askSquare("myComment", {{"method", "findMyComments"}, {"userId", "10001"},
                                                         {"updown", "0"}, {"startTime", "0"}});
    const QVariantList list = comments.value("commentList").toList();
    ASSERT_FALSE(list.isEmpty());
    for (const QVariant &v : list) {
        const QVariantMap c = v.toMap();
        // Each of the user's comments has to lead to a post that still exists, and the post
        // embedded in the row must be that same one.
        EXPECT_NE(m_store->post(c.value("squareId").toLongLong()), nullptr);
        EXPECT_TRUE(c.contains("say"));
        EXPECT_TRUE(c.contains("replyTo"));
        EXPECT_EQ(c.value("squareChildItem").toMap().value("squareId").toLongLong(), c.value("squareId").toLongLong());
    }
}

namespace {

// Makes a real PNG of one colour in memory, so that the upload checks have something that decodes.
// The buffer writes straight into `bytes`.
QByteArray pngBytes(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A zip archive of the entries, as the composer uploads it.
QByteArray zipOf(const QList<QPair<QString, QByteArray>> &entries)
{
    QTemporaryFile file;
    if (!file.open())
        return {};
    // The temporary file only serves to reserve a unique path. It is closed so that the zip
    // library can open it by name, and its object stays alive so that the file is removed when the
    // function returns.
    const QString path = file.fileName();
    file.close();
    zipFile archive = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!archive)
        return {};
    for (const auto &[name, data] : entries) {
        zip_fileinfo info = {};
        // The entry name is stored just as given, without tidying. That lets the tests build
        // archives with names such as "../evil.png".
        zipOpenNewFileInZip64(archive, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0);
        zipWriteInFileInZip(archive, data.constData(), unsigned(data.size()));
        zipCloseFileInZip(archive);
    }
    // Closing writes the archive's central directory, so the file must not be read before this.
    zipClose(archive, nullptr);
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

} // namespace

TEST_F(CommunityStoreTest, ANewPostOfEachKindTopsThePlazaItsAuthorsPostsAndItsTopic)
{
    // The text holds both a topic and a stock label. The new post must then come first in three
    // lists, each asked for its first page with an empty cursor.
    const QVariantMap text = ask("squareEdit", {{"method", "addSquare"}, {"userId", "10001"}, {"type", "text"},
                                                {"say", "#新能源# 今天加仓了 $浦发银行(SH600000)$"}});
    ASSERT_TRUE(text.value("success").toBool()) << text.value("msg").toString().toStdString();
    const qint64 id = text.value("squareId").toLongLong();
    EXPECT_EQ(list("squareSearch", {{"method", "getSquare"}, {"userId", "10001"}, {"updateTime", ""}, {"num", "20"}})
                  .first().toMap().value("squareId").toLongLong(), id);
    EXPECT_EQ(list("squareSearch", {{"method", "getUserSquare"}, {"userId", "10001"}, {"createTime", ""}, {"num", "20"}})
                  .first().toMap().value("squareId").toLongLong(), id);
    EXPECT_EQ(list("squareTopic", {{"method", "getTopicSquare"}, {"userId", "10001"}, {"topicName", "#新能源#"},
                                   {"updateTime", ""}, {"num", "20"}})
                  .first().toMap().value("squareId").toLongLong(), id);
    // As a fan of 10001, user 10003 gets the new post at the top of his activities; type 0 is a
    // post, where 3 was a follow.
    const QVariantMap activity = m_store->homeList("10003", "0", true, "").first().toMap();
    EXPECT_EQ(activity.value("type").toInt(), 0);
    EXPECT_EQ(activity.value("squareChildItem").toMap().value("squareId").toLongLong(), id);

    const QVariantMap share = ask("squareEdit", {{"method", "addSquare"}, {"userId", "10001"}, {"type", "share"},
                                                 {"say", "好文"}, {"stype", "paper"}, {"title", "今日早报"},
                                                 {"content", "两市成交额过万亿"}, {"params", R"({"articleId":"8"})"},
                                                 {"pkg", ""}, {"cls", ""}, {"pview", "PaperArticleViewController"}});
    ASSERT_TRUE(share.value("success").toBool());
    // The card is JSON text within the JSON reply, hence the second parse. params stays a string
    // inside the card and must come back character for character.
    const QVariantMap card = QJsonDocument::fromJson(share.value("square").toMap().value("content").toString().toUtf8())
                                 .toVariant().toMap();
    EXPECT_EQ(card.value("title").toString(), "今日早报");
    EXPECT_EQ(card.value("content").toString(), "两市成交额过万亿");
    EXPECT_EQ(card.value("params").toString(), R"({"articleId":"8"})");
    EXPECT_EQ(card.value("pview").toString(), "PaperArticleViewController");
    EXPECT_EQ(card.value("stype").toString(), "paper");

    // Blank text, a type that is not known, and a share without any card fields. Each is sent with
    // a valid user and method, so the refusal can only come from these fields.
    for (const QList<QPair<QString, QString>> &bad :
         {QList<QPair<QString, QString>>{{"type", "text"}, {"say", "   "}}, {{"type", "video"}, {"say", "x"}},
          {{"type", "share"}, {"say", "x"}}}) {
        QList<QPair<QString, QString>> fields{{"method", "addSquare"}, {"userId", "10001"}};
        fields += bad;
        const QVariantMap reply = ask("squareEdit", fields);
        EXPECT_FALSE(reply.value("success").toBool());
        EXPECT_FALSE(reply.value("msg").toString().isEmpty());
    }
}

TEST_F(CommunityStoreTest, UploadedPicturesAreCheckedBeforeAnyIsKept)
{
    const QByteArray red = pngBytes(QSize(400, 300), Qt::red), blue = pngBytes(QSize(100, 100), Qt::blue);
    QStringList names;
    QString error;
    // The first and third entries hold identical bytes and must still yield three names, as each
    // entry is a picture of its own.
    ASSERT_TRUE(m_store->keepZippedPictures(zipOf({{"1_10001.png", red}, {"2_10001.png", blue}, {"3_10001.png", red}}),
                                            &names, &error))
        << error.toStdString();
    ASSERT_EQ(names.size(), 3);
    for (const QString &name : names) {
        // Decoding the stored files, not just finding them, shows that both the full and the small
        // version are usable pictures.
        EXPECT_FALSE(QImage::fromData(m_files->file(name + ".png")).isNull());
        EXPECT_FALSE(QImage::fromData(m_files->file(name + "_min.png")).isNull());
    }
    // A picture post may have an empty text. The last argument is the base from which the picture
    // addresses are made.
    const QVariantMap post = m_store->addPost("10001", "img", QString(), names, {}, "http://127.0.0.1");
    const QVariantMap content = QJsonDocument::fromJson(post.value("content").toString().toUtf8()).toVariant().toMap();
    EXPECT_EQ(content.value("min").toList().size(), 3);
    EXPECT_EQ(content.value("max").toList().size(), 3);

    // Six good pictures with plain names, so that only their number can be the reason for the
    // refusal; three were accepted above.
    QList<QPair<QString, QByteArray>> six;
    for (int i = 0; i < 6; ++i)
        six << qMakePair(QString("%1.png").arg(i), blue);
    // The failure output names a case by its index here: 0 is too many pictures, 1 to 3 are names
    // with a path in them, 4 has a broken picture, 5 is not an archive, 6 has no bytes and 7 is an
    // archive without entries. In case 4 the good picture comes first, so it would be reported if
    // entries were accepted one by one.
    const QList<QByteArray> refused = {
        zipOf(six),
        zipOf({{"../evil.png", blue}}),
        zipOf({{"dir/a.png", blue}}),
        zipOf({{"a\\b.png", blue}}),
        zipOf({{"ok.png", blue}, {"broken.png", QByteArray("not a picture")}}),
        QByteArray("PK not really a zip"),
        QByteArray(),
        zipOf({}),
    };
    for (qsizetype i = 0; i < refused.size(); ++i) {
        // Fresh for every case, so a name or message left by an earlier one cannot hide a wrong
        // result.
        QStringList kept;
        QString why;
        EXPECT_FALSE(m_store->keepZippedPictures(refused.at(i), &kept, &why)) << i;
        EXPECT_TRUE(kept.isEmpty()) << i;
        EXPECT_FALSE(why.isEmpty()) << i;
    }
}
