// The stand-in's stock PK: the seeded contests, the list's filters and pages, and the checks of a
// new contest and an own award.
#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "SimulatedMarket.h"
#include "StandinRequest.h"
#include "StockPkStandin.h"
#include "VoiceFileStore.h"
#include "bundle/BundleData.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

class PkStandinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qmxInitBundleData();
        accounts = std::make_shared<AccountStore>();
        accounts->addDemoAccounts();
        friend_index::addDemoFriends(*accounts);
        SimulatedMarket::Options options;
        options.seed = 7;
        // Together with the fixed seed this makes every run alike. The clock stands at 02:00 UTC
        // on a Friday, which is 10:00 of the same day in China, and the dates in the tests are
        // chosen around it: the next open date is Monday, 2026-03-16.
        options.clock = [] { return QDateTime(QDate(2026, 3, 13), QTime(2, 0), QTimeZone::utc()); };
        market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
        files = std::make_shared<VoiceFileStore>();
        pk = std::make_shared<StockPkStandin>(accounts, market, files);
        userId = accounts->accountByLogin(QStringLiteral("mb"), AccountStore::DemoAccount)->userId;
        // Needs userId, so it comes after the lookup of the demo account.
        friends = friend_index::friendsOf(*accounts, userId);
    }

    QVariantMap create(const QMap<QString, QString> &changes)
    {
        // A form that passes as it stands. insert() replaces the value of a key that is already
        // there, so a case names only what it changes; a new key such as qunId is added.
        QMap<QString, QString> fields{{"userId", userId},        {"userIds", userId + "," + friends.value(0)},
                                      {"fullcode", "sz000002"},  {"beginTime", "2026-03-16"},
                                      {"endTime", "2026-04-10"}, {"awardId", "1"}};
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            fields.insert(it.key(), it.value());
        return pk->answer("addKartell", fields, userId);
    }

    std::shared_ptr<AccountStore> accounts;
    std::shared_ptr<SimulatedMarket> market;
    std::shared_ptr<StockPkStandin> pk;
    std::shared_ptr<VoiceFileStore> files;
    QString userId;

    QVariantMap ask(const QString &operation, const QString &user, QList<QPair<QString, QString>> fields,
                    QList<StandinPart> parts = {})
    {
        StandinRequest r;
        r.sessionUserId = user;
        r.port = 38080;
        // userId goes first and sessionid last, with the caller's fields between them. The list
        // was passed by value, so the caller's own is not changed.
        fields.prepend({"userId", user});
        fields.append({"sessionid", accounts->openSession(user)});
        r.formFields = fields;
        r.parts = parts;
        return pk->answer(operation, r);
    }
    // The first contest of a filter whose description starts or ends as asked.
    QString contestId(const QString &filter, const QString &descPart)
    {
        for (const QVariant &v : pk->contestsOf(userId, filter)) {
            if (v.toMap().value("desc").toString().contains(descPart))
                return v.toMap().value("kartellId").toString();
        }
        // No contest fits; a caller that depends on the result has to check for this.
        return {};
    }
    QStringList friends;
};

} // namespace

TEST_F(PkStandinTest, TheDemoAccountHasContestsInEveryStateWithItsFriends)
{
    // friends.value(0) gives an empty string on an empty list and does not fail, so a missing
    // friend has to be caught here.
    ASSERT_GE(friends.size(), 2);
    EXPECT_EQ(pk->nextOpenDate(), QDate(2026, 3, 16)); // Friday's next trading day
    const QVariantList all = pk->contestsOf(userId, "all");
    EXPECT_GE(all.size(), 20);
    EXPECT_LE(all.size(), 30);
    int challengesToHim = 0;
    QHash<int, int> byState;
    for (const QVariant &v : all) {
        const QVariantMap c = v.toMap();
        ++byState[c.value("status").toInt()];
        // The period is a single text, begin and end joined by 至, and has to split into exactly
        // two dates.
        const QStringList period = c.value("times").toString().split("至");
        ASSERT_EQ(period.size(), 2);
        const QDate begin = QDate::fromString(period[0], "yyyy-MM-dd");
        const QDate end = QDate::fromString(period[1], "yyyy-MM-dd");
        ASSERT_TRUE(begin.isValid() && end.isValid());
        EXPECT_LT(begin, end);
        // The state must agree with the period: 0 starts no earlier than the next open date, 1
        // includes today with both ends counted, and 2 was over before today.
        switch (c.value("status").toInt()) {
        case 0: EXPECT_GE(begin, pk->nextOpenDate()); break;
        case 1: EXPECT_LE(begin, pk->today()); EXPECT_GE(end, pk->today()); break;
        default: EXPECT_LT(end, pk->today()); break;
        }
        EXPECT_TRUE(c.value("parts").toString().startsWith("参与者："));
        // These are the challenges others sent to the demo account; the test of accepting one
        // needs such a contest.
        if (c.value("desc").toString().endsWith("向你发起挑战"))
            ++challengesToHim;
        // The list and statusOf() must give the same state for the same number.
        EXPECT_EQ(pk->statusOf(c.value("kartellId").toLongLong()), c.value("status").toInt());
    }
    EXPECT_GE(byState.value(0), 5);
    EXPECT_GE(byState.value(1), 5);
    EXPECT_GE(byState.value(2), 5);
    EXPECT_GE(challengesToHim, 3);
    // A friend sees the contests he plays in, from his side.
    const QVariantList his = pk->contestsOf(friends.value(0), "all");
    EXPECT_FALSE(his.isEmpty());
    // The same contests on every start.
    auto again = std::make_shared<StockPkStandin>(accounts, market);
    EXPECT_EQ(again->contestsOf(userId, "all"), pk->contestsOf(userId, "all"));
}

TEST_F(PkStandinTest, ListPagesHoldTenNewestFirstByFilter)
{
    const QVariantList all = pk->contestsOf(userId, "all");
    for (const char *filter : {"all", "nobegin", "fight", "result"}) {
        QVariantList pages;
        // Four pages are more than 30 contests can fill, so the joined pages hold the filter's
        // complete result.
        for (int page = 1; page <= 4; ++page) {
            const QVariantList rows = pk->answer("getKartellByPage", {{"type", filter}, {"page", QString::number(page)}}, userId)
                                          .value("list").toList();
            EXPECT_LE(rows.size(), 10);
            pages += rows;
        }
        // Equality with the unpaged list rules out gaps and repeats at the page borders.
        EXPECT_EQ(pages, pk->contestsOf(userId, filter)) << filter;
        for (int i = 1; i < pages.size(); ++i)
            EXPECT_GT(pages[i - 1].toMap().value("kartellId").toLongLong(), pages[i].toMap().value("kartellId").toLongLong());
    }
    // None of the demo's seeded contests belongs to this group, so asking with its number brings
    // no rows.
    EXPECT_TRUE(pk->answer("getKartellByPage", {{"type", "all"}, {"page", "1"}, {"qunId", "q1"}}, userId).value("list").toList().isEmpty());
}

TEST_F(PkStandinTest, ANewContestIsCheckedBeforeItIsKept)
{
    struct Case {
        const char *what;
        // Laid over the fields of create(), so each refusal comes from the fields named here. The
        // year counts from the begin: 2026-03-16 to 2027-03-16 passes and one day more does not.
        // 2026-03-13 is today by the fixed clock and so lies before the first open date.
        QMap<QString, QString> changes;
        bool ok;
    } cases[] = {
        {"as sent by the form", {}, true},
        {"the whole period a year", {{"endTime", "2027-03-16"}}, true},
        {"one day more", {{"endTime", "2027-03-17"}}, false},
        {"the end before the begin", {{"endTime", "2026-03-13"}}, false},
        {"the begin before the open date", {{"beginTime", "2026-03-13"}}, false},
        {"not a date", {{"beginTime", "16.03.2026"}}, false},
        {"another user first", {{"userIds", friends.value(0) + "," + userId}}, false},
        {"a stranger", {{"userIds", userId + ",99999"}}, false},
        {"nobody else", {{"userIds", userId}}, false},
        {"only himself in a group", {{"userIds", userId}, {"qunId", "q1"}}, true},
        {"an unknown stock", {{"fullcode", "sz999999"}}, false},
        {"an index", {{"fullcode", "sh000001"}}, false},
        {"an unknown award", {{"awardId", "9"}}, false},
        {"no award", {{"awardId", ""}}, false},
    };
    for (const Case &c : cases) {
        const QVariantMap reply = create(c.changes);
        EXPECT_EQ(reply.value("success").toBool(), c.ok) << c.what;
        if (c.ok) {
            // Finding the returned number shows that the contest was kept and not merely
            // confirmed; state 0 means it has not begun.
            EXPECT_EQ(pk->statusOf(reply.value("kartellId").toLongLong()), 0) << c.what;
        }
    }
    // More than 25 friends is refused; the stand-in's demo has fewer, so a long list of repeats of
    // one friend counts once and passes.
    QStringList many{userId};
    for (int i = 0; i < 30; ++i)
        many << friends.value(0);
    EXPECT_TRUE(create({{"userIds", many.join(',')}}).value("success").toBool());
}

TEST_F(PkStandinTest, OwnAwardsAreNumberedPerUserFromFive)
{
    struct Case {
        QString user;
        QString desc;
        // An invalid id marks an award that must be refused, so its validity doubles as the
        // expected success.
        QVariant id;
    } cases[] = {{userId, "请喝奶茶", 5}, {userId, QString(14, QChar(0x8336)), 6}, {friends.value(0), "一起吃火锅", 5},
                 {userId, QString(15, QChar(0x8336)), QVariant()}, {userId, "  ", QVariant()}};
    // The order of the cases fixes the numbers: the demo account gets 5 and then 6, while the
    // friend starts at 5 again. 14 characters pass; 15 are refused, and so is text of spaces only.
    for (const Case &c : cases) {
        const QVariantMap reply = pk->answer("addAward", {{"userId", c.user}, {"desc", c.desc}}, c.user);
        EXPECT_EQ(reply.value("success").toBool(), c.id.isValid()) << c.desc.toStdString();
        if (c.id.isValid()) {
            EXPECT_EQ(reply.value("awardId").toLongLong(), c.id.toLongLong()) << c.desc.toStdString();
        }
    }
    // An own award opens a contest; another user's number does not.
    EXPECT_TRUE(create({{"awardId", "6"}}).value("success").toBool());
    // No award in the loop was given number 7, so the contest is refused.
    EXPECT_FALSE(create({{"awardId", "7"}}).value("success").toBool());
}

TEST_F(PkStandinTest, TheStateOfAContestAnswersItsKnownIdsOnly)
{
    // On an empty list value(0) gives an empty map and does not crash; a missing contest would
    // then show as a failed isRun below.
    const QVariantMap c = pk->contestsOf(userId, "result").value(0).toMap();
    const QVariantMap run = pk->answer("isRun", {{"kartellId", c.value("kartellId").toString()}}, userId);
    EXPECT_TRUE(run.value("success").toBool());
    EXPECT_EQ(run.value("status").toInt(), 2);
    EXPECT_FALSE(pk->answer("isRun", {{"kartellId", "1"}}, userId).value("success").toBool());
}

TEST_F(PkStandinTest, AChallengeIsAcceptedOnceByAnInvitedPlayerWithAListedStock)
{
    // Only a challenge from somebody else that has not begun can still be accepted.
    const QString id = contestId("nobegin", "向你发起挑战");
    ASSERT_FALSE(id.isEmpty());
    QVariantMap page = ask("intoNoBegin", userId, {{"kartellId", id}});
    ASSERT_TRUE(page.value("success").toBool());
    EXPECT_FALSE(page.value("isFight").toBool());
    const QVariantMap entity = page.value("entity").toMap();
    EXPECT_FALSE(entity.value("name").toString().isEmpty());
    EXPECT_TRUE(entity.value("headurl").toString().startsWith("http://127.0.0.1:38080/"));
    EXPECT_TRUE(entity.value("tdesc").toString().contains("至"));
    EXPECT_FALSE(entity.value("sdesc").toString().isEmpty());
    EXPECT_TRUE(entity.value("alogo").toString().contains("/qmx/pk/award.do"));
    // The seeding decides who sent the challenge, so his id is read from the page.
    const QString challenger = entity.value("userId").toString();
    // The order matters. The two bad stocks and the challenger's own attempt must leave the
    // invitation open for the fourth case, and only after that success can the fifth show that a
    // second acceptance is refused.
    struct Case {
        const char *what;
        QString user;
        QString fullcode;
        bool ok;
    } cases[] = {
        {"an index", userId, "sh000001", false},
        {"an unknown code", userId, "sz999999", false},
        {"the challenger", challenger, "sz000002", false},
        {"the invited player", userId, "sz000002", true},
        {"the same player again", userId, "sh600036", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ask("acceptFight", c.user, {{"kartellId", id}, {"fullcode", c.fullcode}}).value("success").toBool(), c.ok) << c.what;
    // Asked again, because the earlier map is a copy from before the acceptance.
    page = ask("intoNoBegin", userId, {{"kartellId", id}});
    EXPECT_TRUE(page.value("isFight").toBool());
    bool found = false;
    for (const QVariant &v : page.value("list").toList()) {
        const QVariantMap p = v.toMap();
        if (p.value("userId").toString() != userId)
            continue;
        // Without this mark the loop would also pass if the player were not in the list at all.
        found = true;
        EXPECT_TRUE(p.value("fight").toBool());
        EXPECT_EQ(p.value("fullcode").toString(), "sz000002");
        // The stock's text ends with its number without the market prefix: sz000002 appears as
        // 000002.
        EXPECT_TRUE(p.value("sdesc").toString().endsWith("000002"));
    }
    EXPECT_TRUE(found);
    // A running contest takes no more players.
    const QString running = contestId("fight", "");
    EXPECT_FALSE(ask("acceptFight", userId, {{"kartellId", running}, {"fullcode", "sz000002"}}).value("success").toBool());
}

TEST_F(PkStandinTest, RunningAndEndedContestsRankThePlayersByTheirGains)
{
    const QString running = contestId("fight", "");
    const QVariantMap fight = ask("intoFight", userId, {{"kartellId", running}});
    ASSERT_TRUE(fight.value("success").toBool());
    EXPECT_GT(fight.value("trads").toInt(), 0);
    EXPECT_FALSE(fight.value("awardDesc").toString().isEmpty());
    const QVariantList players = fight.value("spkList").toList();
    ASSERT_GE(players.size(), 2);
    bool moved = false;
    for (int i = 0; i < players.size(); ++i) {
        const double score = players[i].toMap().value("score").toDouble();
        // Scores that are all 0 would pass the order check too, so at least one must differ from 0
        // for the ranking to mean anything.
        moved = moved || score != 0;
        if (i > 0) {
            // Equal scores are allowed next to each other.
            EXPECT_GE(players[i - 1].toMap().value("score").toDouble(), score);
        }
        EXPECT_FALSE(players[i].toMap().value("fullcode").toString().isEmpty());
    }
    EXPECT_TRUE(moved);
    // The long ranking: everybody the demo knows.
    QString longest;
    int most = 0;
    for (const QVariant &v : pk->contestsOf(userId, "result")) {
        const QString id = v.toMap().value("kartellId").toString();
        const int n = int(ask("intoResult", userId, {{"kartellId", id}}).value("spkList").toList().size());
        // A strict comparison keeps the first of several equally long contests.
        if (n > most) {
            most = n;
            longest = id;
        }
    }
    EXPECT_EQ(most, 7);
    const QVariantMap result = ask("intoResult", userId, {{"kartellId", longest}});
    const QString winner = result.value("spkList").toList().first().toMap().value("name").toString();
    // The ranking puts the highest gain first, so the text about the winner must open with the
    // first player's name.
    EXPECT_TRUE(result.value("winDesc").toString().startsWith(winner)) << result.value("winDesc").toString().toStdString();
    // Only players see a contest.
    EXPECT_FALSE(ask("intoResult", QStringLiteral("10002"), {{"kartellId", running}}).value("success").toBool());
}

TEST_F(PkStandinTest, ReviewsAreSharedByThePlayersTenAPageNewestFirst)
{
    const QString id = contestId("fight", "");
    const QVariantMap page = ask("intoFight", userId, {{"kartellId", id}});
    // Read before anything is added. The blank review is refused, so the text and the voice make
    // the total seeded + 2.
    const int seeded = int(page.value("vList").toList().size());
    ASSERT_TRUE(ask("addReview", userId, {{"kartellId", id}, {"desc", "  今天必涨  "}}).value("success").toBool());
    EXPECT_FALSE(ask("addReview", userId, {{"kartellId", id}, {"desc", "   "}}).value("success").toBool());
    StandinPart voice;
    // The upload's name ends in .bm and the stored file's does not: pk_voice_1.mp3.bm is found as
    // pk_voice_1.mp3.
    voice.name = QStringLiteral("pk_voice_1.mp3.bm");
    voice.fileName = QStringLiteral("pk_voice_1.mp3.bm");
    voice.data = VoiceFileStore::makeMp3(3);
    // The seconds sent here come back as the length behind the comma of the review's address.
    ASSERT_TRUE(ask("addReview", userId, {{"kartellId", id}, {"type", "voice"}, {"second", "3"}}, {voice}).value("success").toBool());
    // Another player of the contest sees both, the newest first.
    QString other;
    // The loop does not stop at a match, so it ends with the last player who is not the demo
    // account; any of them would do.
    for (const QVariant &v : page.value("spkList").toList())
        if (v.toMap().value("userId").toString() != userId)
            other = v.toMap().value("userId").toString();
    ASSERT_FALSE(other.isEmpty());
    const QVariantList first = ask("getReview", other, {{"kartellId", id}, {"page", "1"}}).value("vlist").toList();
    ASSERT_GE(first.size(), 2);
    // This is the form parseReviewItem() takes for a voice: marker, separator, address, one comma,
    // length.
    EXPECT_EQ(first[0].toMap().value("fUrl").toString(), "[qmx_voice]=http://127.0.0.1:38080/qmx/?getVoice=pk_voice_1.mp3,3");
    EXPECT_TRUE(files->contains("pk_voice_1.mp3"));
    // The spaces around the text were cut off before it was kept.
    EXPECT_EQ(first[1].toMap().value("desc").toString(), "今天必涨");
    EXPECT_EQ(first[1].toMap().value("userId").toString(), userId);
    int total = 0;
    // Three pages hold 30 reviews at most, which is enough as long as seeded + 2 does not exceed
    // that.
    for (int p = 1; p <= 3; ++p) {
        const QVariantList rows = ask("getReview", other, {{"kartellId", id}, {"page", QString::number(p)}}).value("vlist").toList();
        EXPECT_LE(rows.size(), 10);
        total += int(rows.size());
    }
    EXPECT_EQ(total, seeded + 2);
    // The contest exists, but this user does not play in it, so its reviews are refused.
    EXPECT_FALSE(ask("getReview", QStringLiteral("10002"), {{"kartellId", id}, {"page", "1"}}).value("success").toBool());
}
