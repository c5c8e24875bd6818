/*
 * Checks the seeded and the user-made market votes that MarketVoteStandin serves, with time under
 * the test's control. The fixture holds one adjustable clock, a store of demo accounts and a
 * simulated market built from a seed; the market reads the clock through a shared pointer, so
 * writing to *now moves the present for stores already made. Tests build their own store from
 * these parts, sometimes a second one to stand for a restart, and talk to it through votesOf,
 * commentsOf and voteOf or through the named operations of answer().
 */
#include "AccountStore.h"
#include "MarketVoteStandin.h"
#include "SimulatedMarket.h"
#include "core/ChinaTime.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

class MarketVoteStoreTest : public ::testing::Test {
protected:
    // The clock has to hold a time before a store asks for the present; 02:00 UTC is 10:00 in
    // China, eight hours ahead, so the vote day is 11 March.
    void SetUp() override
    {
        accounts = std::make_shared<AccountStore>();
        accounts->addDemoAccounts();
        *now = QDateTime(QDate(2026, 3, 11), QTime(2, 0), QTimeZone::utc()); // Wednesday 10:00 in China
        market = makeMarket(20140307);
    }
    std::shared_ptr<SimulatedMarket> makeMarket(quint64 seed)
    {
        SimulatedMarket::Options options;
        options.seed = seed;
        // The lambda takes its own copy of the shared pointer, not of the time, so it follows
        // later changes of *now and doesn't depend on the fixture object.
        const auto clock = now;
        options.clock = [clock] { return *clock; };
        return std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
    }
    // The user goes in twice: as a field of the request and as the signed-in user of the session,
    // the last argument of answer().
    QVariantMap vote(MarketVoteStandin &store, const QString &user, const QString &type, const QString &reason = {})
    {
        return store.answer(QStringLiteral("addDapanView"),
                            {{"userId", user}, {"viewType", type}, {"viewMessage", reason}, {"haveImg", "0"}}, user);
    }

    std::shared_ptr<QDateTime> now = std::make_shared<QDateTime>();
    std::shared_ptr<AccountStore> accounts;
    std::shared_ptr<SimulatedMarket> market;
};

TEST_F(MarketVoteStoreTest, SeededDaysAreTradingDaysFromTheSeed)
{
    MarketVoteStandin store(accounts, market);
    EXPECT_EQ(store.voteDay(), QDate(2026, 3, 11));
    // A weekend has no votes; a past weekday has believable ones.
    EXPECT_TRUE(store.votesOf(QDate(2026, 3, 8)).isEmpty());
    const auto past = store.votesOf(QDate(2026, 3, 10));
    ASSERT_GE(past.size(), 20);
    // Booleans count as 0 or 1 here, so rise ends as the number of votes of type "1"; the checks
    // after the loop want both sides present.
    int rise = 0, empty = 0;
    for (const auto &v : past) {
        rise += v.viewType == "1";
        empty += v.message.isEmpty();
        EXPECT_TRUE(v.viewType == "1" || v.viewType == "0");
        EXPECT_TRUE(v.sendTime.startsWith("2026-03-10 ")) << v.sendTime.toStdString();
        EXPECT_FALSE(v.name.isEmpty());
        EXPECT_FALSE(v.headurl.isEmpty());
        EXPECT_LE(MarketVoteStandin::countedLength(v.message), 140);
        // The result list shows a view as plain text: no markup, face codes or stock marks.
        static const QRegularExpression markup(QStringLiteral("<[a-z/]|\\[[^\\]]+\\]|\\$[^$]+\\$"));
        EXPECT_FALSE(v.message.contains(markup)) << v.message.toStdString();
    }
    EXPECT_GT(rise, 0);
    EXPECT_LT(rise, past.size());
    // Every seeded view says something: the result lists show each in a bubble.
    EXPECT_EQ(empty, 0);
    // Today has part of the voters, all before the present minute.
    const auto today = store.votesOf(QDate(2026, 3, 11));
    EXPECT_GT(today.size(), 0);
    EXPECT_LT(today.size(), past.size() + 10);
    // The stamps are text of fixed width, year first, so comparing them as strings orders them by
    // time.
    for (const auto &v : today)
        EXPECT_LE(v.sendTime, QStringLiteral("2026-03-11 10:00"));
    // The same seed gives the same days; another seed other ones.
    MarketVoteStandin again(accounts, makeMarket(20140307));
    const auto same = again.votesOf(QDate(2026, 3, 10));
    ASSERT_EQ(same.size(), past.size());
    for (qsizetype i = 0; i < past.size(); ++i) {
        EXPECT_EQ(same.at(i).userId, past.at(i).userId);
        EXPECT_EQ(same.at(i).message, past.at(i).message);
        EXPECT_EQ(same.at(i).viewId, past.at(i).viewId);
    }
    MarketVoteStandin other(accounts, makeMarket(99));
    const auto otherDay = other.votesOf(QDate(2026, 3, 10));
    // A differing size settles the question and stops the loop before it starts, so otherDay is
    // not read past its end.
    bool differs = otherDay.size() != past.size();
    for (qsizetype i = 0; !differs && i < past.size(); ++i)
        differs = otherDay.at(i).userId != past.at(i).userId || otherDay.at(i).viewType != past.at(i).viewType;
    EXPECT_TRUE(differs);
}

// A seeded view and its comments, as the reader sees them at the present.
struct SeenView {
    qint64 viewId = 0;
    QString userId, sendTime;
    // The number the view itself reports, to be held against the comments actually listed.
    int count = 0;
    QStringList comments; // "who@time", oldest first
};

// Reads the views of a day together with their comments into plain values, so a picture taken at
// one time can be compared with one taken after the clock has moved.
QList<SeenView> seenViews(MarketVoteStandin &store, const QDate &day)
{
    QList<SeenView> seen;
    for (const auto &v : store.votesOf(day)) {
        SeenView s{v.viewId, v.userId, v.sendTime, v.count, {}};
        for (const auto &c : store.commentsOf(v.viewId))
            s.comments << c.userId + '@' + c.time;
        seen << s;
    }
    return seen;
}

TEST_F(MarketVoteStoreTest, SeededTimesAreNeverAheadOfTheClockAndStayPut)
{
    const QDate today(2026, 3, 11), yesterday(2026, 3, 10);
    // The three times fall before the first votes of the day at 08:00, in the morning and in the
    // evening.
    for (const QTime &time : {QTime(5, 11), QTime(10, 42), QTime(20, 30)}) {
        SCOPED_TRACE(time.toString().toStdString());
        const QDateTime at = ChinaTime::at(today, time);
        *now = at;
        const QString present = at.toString("yyyy-MM-dd HH:mm");
        MarketVoteStandin store(accounts, market);
        QMap<QDate, QList<SeenView>> first;
        for (const QDate &day : {today, yesterday}) {
            first[day] = seenViews(store, day);
            for (const SeenView &v : first[day]) {
                EXPECT_LE(v.sendTime, present) << v.userId.toStdString();
                EXPECT_EQ(v.count, v.comments.size()) << v.viewId;
                for (const QString &comment : v.comments) {
                    // Written by the present, after the view, by one of the board's own people.
                    EXPECT_LE(comment.section('@', 1), present);
                    EXPECT_GE(comment.section('@', 1), v.sendTime);
                    EXPECT_FALSE(accounts->account(comment.section('@', 0, 0)).has_value()) << comment.toStdString();
                }
                // The reply for a reader is checked apart from commentsOf: its first page must
                // hold no time ahead of the clock either.
                const QVariantMap read = store.commentAnswer("queryByViewId", {{"viewId", QString::number(v.viewId)}, {"page", "1"}},
                                                             MarketVoteStandin::SecondDemoUser, "http://127.0.0.1:1");
                for (const QVariant &comment : read.value("reviewList").toList())
                    EXPECT_LE(comment.toMap().value("time").toString(), present);
            }
        }
        // Before 08:00 nobody has voted on the day yet; later some have.
        EXPECT_EQ(first[today].isEmpty(), time < QTime(8, 0));
        EXPECT_GE(first[yesterday].size(), 20);
        // A minute later, and in a store started again, every view there before is there with the
        // same time and the same comments first (more may have come meanwhile).
        *now = at.addSecs(60);
        // No path is given, so nothing can be carried over in a file: equal views have to come out
        // of the seed and the clock again.
        MarketVoteStandin again(accounts, market);
        for (const QDate &day : {today, yesterday}) {
            for (MarketVoteStandin *reader : {&store, &again}) {
                const QList<SeenView> later = seenViews(*reader, day);
                for (const SeenView &v : first[day]) {
                    // Views are matched by id and not by position, because votes that came in the
                    // added minute may shift the list.
                    const auto same = std::find_if(later.begin(), later.end(), [&](const SeenView &l) { return l.viewId == v.viewId; });
                    ASSERT_NE(same, later.end()) << v.viewId;
                    EXPECT_EQ(same->userId, v.userId);
                    EXPECT_EQ(same->sendTime, v.sendTime);
                    // mid() cuts the later list to the earlier length: with two comments then and
                    // three now, the first two are compared, while a lost comment makes the lists
                    // differ.
                    EXPECT_EQ(same->comments.mid(0, v.comments.size()), v.comments) << v.viewId;
                }
            }
        }
    }
}

TEST_F(MarketVoteStoreTest, TheDemoAccountsHistory)
{
    MarketVoteStandin store(accounts, market);
    int voted = 0, days = 0;
    // The walk starts the day before the present, as today is checked apart: the first account has
    // a past but no vote yet on 11 March.
    for (QDate d = QDate(2026, 3, 10); d >= QDate(2026, 1, 12); d = d.addDays(-1)) {
        if (!MarketVoteStandin::isTradingDay(d))
            continue;
        ++days;
        voted += !store.voteOf(MarketVoteStandin::FirstDemoUser, d).isEmpty();
        EXPECT_TRUE(store.voteOf(MarketVoteStandin::SecondDemoUser, d).isEmpty());
    }
    // The bound is in whole numbers: of 40 trading days it is 40 * 6 / 10 = 24, so 25 to 39 votes
    // pass. The account votes on more than six days in ten and misses at least one.
    EXPECT_GT(voted, days * 6 / 10);
    EXPECT_LT(voted, days);
    EXPECT_TRUE(store.voteOf(MarketVoteStandin::FirstDemoUser, QDate(2026, 3, 11)).isEmpty());
    // "success" tells that the question was answered, "state" whether the reader has voted today.
    const QVariantMap state = store.answer(QStringLiteral("isSendView"), {}, MarketVoteStandin::FirstDemoUser);
    EXPECT_EQ(state.value("success"), true);
    EXPECT_EQ(state.value("state"), false);
    // The tip must carry the present number of votes, so 31 votes have to appear as "31人".
    EXPECT_TRUE(state.value("tips").toString().contains(QString::number(store.votesOf(QDate(2026, 3, 11)).size()) + "人"))
        << state.value("tips").toString().toStdString();
}

TEST_F(MarketVoteStoreTest, OneVoteADayWithinTheRules)
{
    MarketVoteStandin store(accounts, market);
    const QString me = MarketVoteStandin::SecondDemoUser;
    // Taken before the refused votes, so that a refusal that still stored something shows up as a
    // changed size.
    const qsizetype before = store.votesOf(QDate(2026, 3, 11)).size();
    struct Case {
        const char *name;
        QString type;
        QString reason;
    };
    // Refused, and nothing stored.
    for (const Case &c : {Case{"type 2", "2", ""}, Case{"empty type", "", ""}, Case{"type up", "up", ""},
                          Case{"141 counted", "1", QString(140, QChar(0x4E2D)) + "a"}}) {
        // The last case is just over the limit: 140 wide characters and one "a", which counts a
        // half, make 140.5 and round up to 141.
        const QVariantMap reply = vote(store, me, c.type, c.reason);
        EXPECT_EQ(reply.value("success"), false) << c.name;
        EXPECT_FALSE(reply.value("message").toString().isEmpty()) << c.name;
        EXPECT_EQ(store.votesOf(QDate(2026, 3, 11)).size(), before) << c.name;
    }
    // Exactly 140 is the longest reason that gets through.
    const QString reason = QString(140, QChar(0x4E2D));
    const QVariantMap first = vote(store, me, "0", reason);
    EXPECT_EQ(first.value("success"), true);
    EXPECT_EQ(store.voteOf(me, QDate(2026, 3, 11)), "0");
    const auto today = store.votesOf(QDate(2026, 3, 11));
    // The new vote stands last, behind the seeded ones, whose times are no later than 10:00.
    EXPECT_EQ(today.last().message, reason);
    EXPECT_EQ(today.last().sendTime, "2026-03-11 10:00");
    EXPECT_EQ(store.answer(QStringLiteral("isSendView"), {}, me).value("state"), true);
    // A second vote on the same day is refused even with the other type, and the first one stays
    // as it was.
    const QVariantMap second = vote(store, me, "1", "改主意了");
    EXPECT_EQ(second.value("success"), false);
    EXPECT_EQ(store.voteOf(me, QDate(2026, 3, 11)), "0");
    // Without a session nothing is answered.
    EXPECT_EQ(store.answer(QStringLiteral("isSendView"), {}, QString()).value("success"), false);
}

TEST_F(MarketVoteStoreTest, CountedLength)
{
    struct Case {
        QString text;
        qint64 counted;
    };
    // An ASCII letter counts a half and the sum is rounded up: "abc" is 1.5 and gives 2, while
    // "ab" gives 1. The emoji takes two UTF-16 units but counts 1, so the count doesn't go by
    // QString's size.
    for (const Case &c : {Case{"", 0}, Case{"a", 1}, Case{"ab", 1}, Case{"abc", 2}, Case{"中", 1}, Case{"中a", 2},
                          Case{QString(140, QChar(0x4E2D)), 140}, Case{QString(140, QChar(0x4E2D)) + "a", 141},
                          Case{QString::fromUtf8("😀"), 1}, Case{QString::fromUtf8("é"), 1}})
        EXPECT_EQ(MarketVoteStandin::countedLength(c.text), c.counted) << c.text.toStdString();
}

TEST_F(MarketVoteStoreTest, VotesSurviveARestartWithAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder "standin" doesn't exist in the fresh temporary directory, so the store has to
    // create it before it writes.
    const QString path = dir.filePath("standin/marketvotes.json");
    // Quotes, markup, a character outside the basic plane and brackets must come back from the
    // file unchanged.
    const QString reason = QStringLiteral("<b>\"引号\"</b> 🚀 [微笑]");
    {
        // The inner scope destroys the first store before the second one reads the file, as at a
        // real restart.
        MarketVoteStandin store(accounts, market, path);
        ASSERT_EQ(vote(store, MarketVoteStandin::SecondDemoUser, "1", reason).value("success"), true);
    }
    MarketVoteStandin again(accounts, market, path);
    EXPECT_EQ(again.voteOf(MarketVoteStandin::SecondDemoUser, QDate(2026, 3, 11)), "1");
    EXPECT_EQ(again.votesOf(QDate(2026, 3, 11)).last().message, reason);
    // The day's one vote is used up across the restart as well.
    EXPECT_EQ(vote(again, MarketVoteStandin::SecondDemoUser, "0").value("success"), false);
    // Seeded votes are not written: the file keeps only the account's one.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_LT(f.size(), 1000);
}

// An empty date asks for the current day. viewIds hands back the ids that an earlier reply
// reported.
QVariantMap find(MarketVoteStandin &store, const QString &user, const QString &date, const QString &sort, int page,
                 const QString &viewIds = {})
{
    return store.answer(QStringLiteral("findByVoteType"),
                        {{"userId", user}, {"date", date}, {"sortType", sort}, {"page", QString::number(page)}, {"viewIds", viewIds}},
                        user);
}

TEST_F(MarketVoteStoreTest, ADaysResultByReaderAndDay)
{
    MarketVoteStandin store(accounts, market);
    const QString second = MarketVoteStandin::SecondDemoUser;
    struct Case {
        const char *name;
        QString user;
        QString date;
        // Kept as a QVariant so that a reply without the key differs from false; toBool() would
        // make the two equal.
        QVariant success;
        bool closed;
        // "-1" stands for a past day without the reader's own vote and "2" for today opened by an
        // invitation; "0" and "1" are real votes.
        QString viewType; // "" without a head
    };
    // Neither account has voted today. With the invitation the first one gets today's result,
    // while the second one, without it, is turned away.
    store.addInvitations(MarketVoteStandin::FirstDemoUser, QDate(2026, 3, 11), {"30001"});
    for (const Case &c : {Case{"a weekend", second, "2026-03-08", true, true, ""},
                          Case{"a day to come", second, "2026-03-12", true, true, ""},
                          Case{"today without a vote", second, "", false, false, ""},
                          Case{"today, invited", MarketVoteStandin::FirstDemoUser, "", true, false, "2"},
                          Case{"a past day without a vote", second, "2026-03-10", true, false, "-1"}}) {
        SCOPED_TRACE(c.name);
        const QVariantMap r = find(store, c.user, c.date, "1", 1);
        EXPECT_EQ(r.value("success"), c.success);
        EXPECT_EQ(r.value("isClosed").toBool(), c.closed);
        EXPECT_EQ(r.contains("topInfo"), !c.viewType.isEmpty());
        if (!c.viewType.isEmpty()) {
            EXPECT_EQ(r.value("viewType").toString(), c.viewType);
        }
        // A closed day and a refusal both come without views, though the closed day still reports
        // success.
        if (c.closed || c.success == false) {
            EXPECT_TRUE(r.value("kList").toList().isEmpty());
        }
        if (c.success == false) {
            EXPECT_EQ(r.value("vote"), false);
        }
    }
    // Dates need the form yyyy-MM-dd with leading zeros; these three are refused rather than read
    // as today.
    for (const QString &bad : {QStringLiteral("2026/03/10"), QStringLiteral("2026-3-10"), QStringLiteral("yesterday")})
        EXPECT_EQ(find(store, second, bad, "1", 1).value("success"), false) << bad.toStdString();
}

TEST_F(MarketVoteStoreTest, TodaysViewsPageBySortWithoutRepeats)
{
    MarketVoteStandin store(accounts, market);
    const QString me = MarketVoteStandin::SecondDemoUser;
    // Without a vote of one's own today's result is refused, so this one opens the list for the
    // checks that follow.
    ASSERT_EQ(vote(store, me, "1", "看好").value("success"), true);
    // Read after the vote, so the totals include it.
    const auto all = store.votesOf(QDate(2026, 3, 11));
    const QVariantMap first = find(store, me, "", "1", 1);
    const QVariantMap head = first.value("topInfo").toMap();
    int up = 0;
    for (const auto &v : all)
        up += v.viewType == "1";
    EXPECT_EQ(head.value("upCount").toInt(), up);
    EXPECT_EQ(head.value("downCount").toInt(), all.size() - up);
    // The two rates have to make 100 together: one vote up and two down are 33.3 and 66.7, and
    // cutting both would give 99.
    EXPECT_EQ(head.value("upRate").toInt() + head.value("downRate").toInt(), 100);
    EXPECT_EQ(first.value("viewType"), "1");
    EXPECT_EQ(first.value("openDate"), "2026-03-11");
    // These ids go along with the page requests below, where the store has to keep the three views
    // in front and out of the later pages.
    const QString ids = first.value("viewIds").toString();
    ASSERT_EQ(ids.split(',').size(), 3);
    // Sort 1: the three most supported first, then the newest, every view once over the pages.
    QStringList seen;
    // Ten pages is a bound for the loop, which otherwise ends at the first empty page.
    for (int page = 1; page <= 10; ++page) {
        const QVariantList rows = find(store, me, "", "1", page, ids).value("kList").toList();
        EXPECT_LE(rows.size(), MarketVoteStandin::kPageSize);
        for (const QVariant &row : rows)
            seen << row.toMap().value("viewId").toString();
        if (rows.isEmpty())
            break;
    }
    // Equal counts and no repeated id together mean that no view was left out or shown twice.
    EXPECT_EQ(seen.size(), all.size());
    EXPECT_EQ(QSet<QString>(seen.begin(), seen.end()).size(), seen.size());
    EXPECT_EQ(seen.mid(0, 3).join(','), ids);
    // Sorts 4 and 5 list one side only; 2 and 3 by their marks.
    for (const QString &sort : {QStringLiteral("4"), QStringLiteral("5")}) {
        const QVariantList rows = find(store, me, "", sort, 1).value("kList").toList();
        EXPECT_FALSE(rows.isEmpty());
        for (const QVariant &row : rows)
            EXPECT_EQ(row.toMap().value("viewType").toString(), sort == "4" ? "1" : "0");
        // "viewIds" belongs to sort 1; the one-sided lists come without it.
        EXPECT_FALSE(find(store, me, "", sort, 1).contains("viewIds"));
    }
    const QVariantList byUp = find(store, me, "", "2", 1).value("kList").toList();
    // Neighbours are compared from the second row on; equal marks are fine in either order.
    for (qsizetype i = 1; i < byUp.size(); ++i)
        EXPECT_GE(byUp.at(i - 1).toMap().value("upNumber").toInt(), byUp.at(i).toMap().value("upNumber").toInt());
}

} // namespace
