#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "SimulatedMarket.h"
#include "StockPickStandin.h"

#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QString StoreUser = StockPickStandin::FirstDemoUser;

class StockPickStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        accounts = std::make_shared<AccountStore>();
        accounts->addDemoAccounts();
        friend_index::addDemoFriends(*accounts);
        SimulatedMarket::Options options;
        options.seed = 11;
        options.clock = [] { return QDateTime(QDate(2026, 3, 11), QTime(2, 0), QTimeZone::utc()); };
        market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
    }

    QVariantList page(StockPickStandin &store, const QString &type, int page = 1, const QString &user = StoreUser)
    {
        return store.answer("viewAll", {{"type", type}, {"page", QString::number(page)}}, user).value("list").toList();
    }

    QVariantList all(StockPickStandin &store, const QString &type, const QString &user = StoreUser)
    {
        QVariantList out;
        for (int p = 1; p < 10; ++p) {
            const QVariantList one = page(store, type, p, user);
            if (one.isEmpty())
                break;
            EXPECT_LE(one.size(), StockPickStandin::kPageSize);
            out += one;
        }
        return out;
    }

    QStringList twoStocks() const
    {
        QStringList codes;
        for (const StockPickStandin::Vote &v : StockPickStandin(accounts, market).votes())
            codes = v.codes.mid(0, 2);
        return codes;
    }

    std::shared_ptr<AccountStore> accounts;
    std::shared_ptr<SimulatedMarket> market;
};

TEST_F(StockPickStoreTest, SeededVotesByTabForTheDemoAccount)
{
    StockPickStandin store(accounts, market);
    const QList<StockPickStandin::Vote> votes = store.votes();
    EXPECT_EQ(votes.size(), StockPickStandin::kSeededVotes);
    const QStringList friends = friend_index::friendsOf(*accounts, StoreUser);
    ASSERT_FALSE(friends.isEmpty());
    for (const StockPickStandin::Vote &v : votes) {
        EXPECT_GE(v.codes.size(), 2);
        EXPECT_LE(v.codes.size(), 10);
        EXPECT_EQ(QSet<QString>(v.codes.cbegin(), v.codes.cend()).size(), v.codes.size());
        EXPECT_TRUE(QDateTime::fromString(v.pickTime, "yyyy-MM-dd HH:mm").isValid()) << v.pickTime.toStdString();
        EXPECT_FALSE(v.title.isEmpty());
        EXPECT_LE(v.title.size(), 16);
        for (const auto &pick : v.picks)
            EXPECT_TRUE(v.codes.contains(pick.fullcode));
    }

    const QVariantList fresh = all(store, "new");
    EXPECT_EQ(fresh.size(), votes.size());
    for (int i = 1; i < fresh.size(); ++i)
        EXPECT_GE(fresh[i - 1].toMap().value("pickTime").toString(), fresh[i].toMap().value("pickTime").toString());
    const QVariantList hot = all(store, "hot");
    for (int i = 1; i < hot.size(); ++i)
        EXPECT_GE(hot[i - 1].toMap().value("pcount").toInt(), hot[i].toMap().value("pcount").toInt());

    const QVariantList mine = all(store, "my");
    EXPECT_GE(mine.size(), 3);
    for (const QVariant &v : mine) {
        EXPECT_EQ(v.toMap().value("createUid").toString(), StoreUser);
        EXPECT_EQ(v.toMap().value("ispart").toInt(), 1);
    }
    const QVariantList ofFriends = all(store, "friend");
    EXPECT_GE(ofFriends.size(), 2);
    for (const QVariant &v : ofFriends)
        EXPECT_TRUE(friends.contains(v.toMap().value("createUid").toString()));
    // Invited to some, voted in part of them.
    const QVariantList part = all(store, "part");
    int voted = 0, open = 0;
    for (const QVariant &v : part) {
        const int p = v.toMap().value("ispart").toInt();
        EXPECT_TRUE(p == 0 || p == 1);
        voted += p == 1;
        open += p == 0;
        EXPECT_EQ(store.answer("isPart", {{"pickId", v.toMap().value("pickId").toString()}}, StoreUser).value("ispart").toInt(), p);
    }
    EXPECT_GT(voted, 0);
    EXPECT_GT(open, 0);
    // Named people and accounts, each with a name.
    for (const QVariant &v : fresh)
        EXPECT_FALSE(v.toMap().value("name").toString().isEmpty());

    // The same seed, the same votes.
    StockPickStandin again(accounts, market);
    EXPECT_EQ(all(again, "new"), fresh);
}

TEST_F(StockPickStoreTest, RaisingChecksEveryPart)
{
    StockPickStandin store(accounts, market);
    const QStringList friends = friend_index::friendsOf(*accounts, StoreUser);
    const QStringList two = twoStocks();
    ASSERT_EQ(two.size(), 2);
    QStringList eleven;
    for (const StockListingEntry &e : market->listing()) {
        if (eleven.size() < 11 && (e.fdm.startsWith("sh6") || e.fdm.startsWith("sz0")))
            eleven << e.fdm;
    }
    struct Case {
        const char *name;
        QString codes;
        QString title;
        QString invitees;
        bool ok;
    };
    const QList<Case> cases = {
        {"one stock", two[0], "选哪只", friends[0], false},
        {"eleven stocks", eleven.join(","), "选哪只", friends[0], false},
        {"a stock twice", two[0] + "," + two[0], "选哪只", friends[0], false},
        {"a code not listed", two[0] + ",sh999999", "选哪只", friends[0], false},
        {"markup as a code", two[0] + ",<b>", "选哪只", friends[0], false},
        {"an empty title", two.join(","), "   ", friends[0], false},
        {"17 characters", two.join(","), QString(17, QChar(0x80A1)), friends[0], false},
        {"nobody invited", two.join(","), "选哪只", "", false},
        {"a stranger invited", two.join(","), "选哪只", "30001", false},
        {"16 characters and two friends", two.join(","), QString(16, QChar(0x80A1)), friends.mid(0, 2).join(","), true},
    };
    for (const Case &c : cases) {
        const QVariantMap reply = store.answer("addRoraDuro", {{"fullcodes", c.codes}, {"pickTitle", c.title}, {"partUids", c.invitees}, {"purview", "1"}}, StoreUser);
        EXPECT_EQ(reply.value("success").toBool(), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_FALSE(reply.value("mseeage").toString().isEmpty()) << c.name;
        }
    }
    // The new vote is the newest and the creator's; the invited see it to vote, others not.
    const QVariantMap top = page(store, "new").first().toMap();
    EXPECT_EQ(top.value("pickTitle").toString(), QString(16, QChar(0x80A1)));
    EXPECT_EQ(top.value("createUid").toString(), StoreUser);
    EXPECT_EQ(top.value("pcount").toInt(), 0);
    EXPECT_EQ(page(store, "my").first().toMap().value("pickId"), top.value("pickId"));
    const QString id = top.value("pickId").toString();
    EXPECT_EQ(store.answer("isPart", {{"pickId", id}}, friends[0]).value("ispart").toInt(), 0);
    EXPECT_EQ(store.answer("isPart", {{"pickId", id}}, StoreUser).value("ispart").toInt(), 1);
    EXPECT_EQ(store.answer("isPart", {{"pickId", id}}, "10002").value("ispart").toInt(), 2);
    EXPECT_EQ(page(store, "part", 1, friends[0]).first().toMap().value("pickId"), top.value("pickId"));
    // Without a session nothing.
    EXPECT_FALSE(store.answer("viewAll", {{"type", "new"}, {"page", "1"}}, "").value("success").toBool());
    EXPECT_FALSE(store.answer("viewAll", {{"type", "new"}, {"page", "x"}}, StoreUser).value("success").toBool());
}

TEST_F(StockPickStoreTest, RaisedVotesSurviveARestartWithAFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("standin/stockpicks.json");
    const QStringList friends = friend_index::friendsOf(*accounts, StoreUser);
    const QStringList two = twoStocks();
    {
        StockPickStandin store(accounts, market, path);
        EXPECT_TRUE(store.answer("addRoraDuro", {{"fullcodes", two.join(",")}, {"pickTitle", "留存"}, {"partUids", friends[0]}}, StoreUser)
                        .value("success")
                        .toBool());
    }
    StockPickStandin store(accounts, market, path);
    EXPECT_EQ(store.votes().size(), StockPickStandin::kSeededVotes + 1);
    EXPECT_EQ(page(store, "my").first().toMap().value("pickTitle").toString(), "留存");
}

} // namespace

namespace {

TEST_F(StockPickStoreTest, VotersStocksAndSending)
{
    StockPickStandin store(accounts, market);
    // A vote the demo account is invited to and has not voted in.
    const StockPickStandin::Vote *open = nullptr;
    const QList<StockPickStandin::Vote> votes = store.votes();
    for (const StockPickStandin::Vote &v : votes) {
        if (!open && v.invitees.contains(StoreUser) && !v.picks.contains(StoreUser))
            open = &v;
    }
    ASSERT_TRUE(open);
    const QString id = QString::number(open->pickId);
    const QVariantMap did = store.answer("didVote", {{"pickId", id}, {"type", "all"}}, StoreUser);
    EXPECT_TRUE(did.value("success").toBool());
    EXPECT_EQ(did.value("pcount").toInt(), open->picks.size());
    EXPECT_EQ(did.value("stockNames").toString().split("、").size(), open->codes.size());
    EXPECT_EQ(did.value("fList").toList().size(), std::min<qsizetype>(open->picks.size(), StockPickStandin::kVoterPage));

    const QVariantList stocks = store.answer("viewDetailStock", {{"pickId", id}}, StoreUser).value("vList").toList();
    ASSERT_EQ(stocks.size(), open->codes.size());
    int counted = 0;
    for (const QVariant &s : stocks) {
        const QVariantMap m = s.toMap();
        counted += m.value("stockCount").toInt();
        EXPECT_FALSE(m.value("stockname").toString().isEmpty());
        const QString names = m.value("names").toString();
        EXPECT_EQ(m.value("namesCount").toInt(), names.isEmpty() ? 0 : names.split(",").size());
        const QVariantList voters =
            store.answer("getVoteStockPic", {{"pickId", id}, {"fullcode", m.value("fullcode").toString()}, {"page", ""}}, StoreUser)
                .value("fList")
                .toList();
        EXPECT_EQ(voters.size(), std::min(m.value("stockCount").toInt(), StockPickStandin::kVoterPage));
    }
    EXPECT_EQ(counted, open->picks.size());

    struct Case {
        const char *name;
        QString user;
        QString code;
        bool ok;
    };
    const QList<Case> cases = {
        {"a stock not in the vote", StoreUser, "sh999999", false},
        {"not invited", "10002", open->codes.first(), false},
        {"the invitee's pick", StoreUser, open->codes.last(), true},
        {"a second vote", StoreUser, open->codes.first(), false},
    };
    for (const Case &c : cases) {
        const QVariantMap reply = store.answer("send", {{"pickId", id}, {"fullcode", c.code}, {"viewMsg", "<b>就它了</b>"}}, c.user);
        EXPECT_EQ(reply.value("success").toBool(), c.ok) << c.name;
    }
    EXPECT_EQ(store.answer("isPart", {{"pickId", id}}, StoreUser).value("ispart").toInt(), 1);
    EXPECT_EQ(store.answer("didVote", {{"pickId", id}}, StoreUser).value("pcount").toInt(), open->picks.size() + 1);
}

} // namespace
