// The seeded world of the program's stand-in keeps to its clock: a seeded time never lies after the
// present, and it reads the same at every look. A fresh data folder, both demo accounts signed in
// (13800138000 and 13900139000), every reading operation of the stand-in sent as each of them
// (with the deeper reads a list leads to: the market vote's views and comments, the index
// commentary's articles), and every time in the answers held against the market's clock:
// - no time lies after the clock's present;
// - a minute later on the same run, and after a restart on the same folder, every record read
//   before shows the same times.
// The clock stands on a day still to come (so that a store on the system clock cannot pass for one
// that keeps to the stand-in's): every day of a week before the market opens (a Monday 08:30 among
// them), and on weekdays while it trades and after hours.
#include "AccountStore.h"
#include "IndexCommentaryStandin.h"
#include "OperationCatalog.h"
#include "RestartedStandin.h"
#include "SimulatedMarket.h"
#include "StandinRequest.h"
#include "bundle/BundleData.h"
#include "core/ChinaTime.h"
#include "core/Encryption.h"

#include <QJsonDocument>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Named, not anonymous: the test programs are built in batches of files.
namespace seededtimes {

using standintest::ask;
using standintest::Fields;
using standintest::RestartedStandinRun;

// One time found in an answer: which record holds it and where, and when it is.
struct SeenTime {
    QString where; // operation, reader, the keys down to the value
    QString text;
    QDateTime at;
};

// The records read in one walk: each record (its operation, reader, place and identity) with its
// times, in the order found.
struct Walk {
    QMap<QString, QStringList> timesOf;
    QList<SeenTime> all;
};

// Times set ahead on purpose, of what is due rather than of what was made: the market calendar's
// events, a year around today.
bool namesAnAppointment(const QString &key)
{
    return key == QLatin1String("happenedTime") || key == QLatin1String("happenedDate");
}

bool namesATime(const QString &key)
{
    return key.contains(QLatin1String("time"), Qt::CaseInsensitive) || key.contains(QLatin1String("date"), Qt::CaseInsensitive);
}

bool namesAnId(const QString &key)
{
    return key.endsWith(QLatin1String("id"), Qt::CaseInsensitive);
}

// The instant a value under `key` writes, or an invalid one: a "yyyy-MM-dd HH:mm[:ss]" anywhere in a
// text, and under a key that names a time a stamp "yyyyMMddHHmmss" or milliseconds since 1970.
QList<QDateTime> timesIn(const QString &key, const QVariant &value)
{
    static const QRegularExpression written(QStringLiteral("(\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2})(:\\d{2})?"));
    static const QRegularExpression stamp(QStringLiteral("^\\d{14}$"));
    static const QRegularExpression millis(QStringLiteral("^1\\d{12}$"));
    QList<QDateTime> found;
    const QString text = value.toString();
    for (auto it = written.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QDateTime at = m.captured(2).isEmpty() ? ChinaTime::fromText(m.captured(1), QStringLiteral("yyyy-MM-dd HH:mm"))
                                                      : ChinaTime::fromText(m.captured(0), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (at.isValid())
            found << at;
    }
    if (found.isEmpty() && namesATime(key)) {
        if (stamp.match(text).hasMatch())
            found << ChinaTime::fromText(text);
        else if (millis.match(text).hasMatch())
            found << ChinaTime::fromMSecsSinceEpoch(text.toLongLong());
    }
    found.removeIf([](const QDateTime &at) { return !at.isValid() || at.date().year() < 2000; });
    return found;
}

// What tells a record from the others of its list: its ids, or else what it holds besides its times.
QString identityOf(const QVariantMap &record)
{
    QStringList ids;
    for (auto it = record.cbegin(); it != record.cend(); ++it)
        if (namesAnId(it.key()) && !it.value().toString().isEmpty())
            ids << it.key() + QLatin1Char('=') + it.value().toString();
    if (!ids.isEmpty())
        return ids.join(QLatin1Char(','));
    QVariantMap rest = record;
    for (auto it = rest.begin(); it != rest.end();) {
        if (namesATime(it.key()) || !timesIn(it.key(), it.value()).isEmpty())
            it = rest.erase(it);
        else
            ++it;
    }
    return QString::fromUtf8(QJsonDocument::fromVariant(rest).toJson(QJsonDocument::Compact));
}

void collect(const QVariant &value, const QString &where, const QString &record, const QString &key, Walk &walk)
{
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        const QString inner = record + QLatin1Char('{') + identityOf(map) + QLatin1Char('}');
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            collect(it.value(), where + QLatin1Char('.') + it.key(), inner, it.key(), walk);
        return;
    }
    if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant &item : value.toList())
            collect(item, where + QStringLiteral("[]"), record, key, walk);
        return;
    }
    for (const QDateTime &at : timesIn(key, value)) {
        if (namesAnAppointment(key)) {
            // Not held against the present, but it stays where it is all the same.
            walk.timesOf[where + QLatin1Char(' ') + record] << at.toString(Qt::ISODate);
            continue;
        }
        walk.timesOf[where + QLatin1Char(' ') + record] << at.toString(Qt::ISODate);
        walk.all << SeenTime{where, value.toString().left(200), at};
    }
}

// A reader of the walk: a demo account with the session it signed in with.
struct Reader {
    QString userId;
    QString session;
};

// Signs a demo account in as the program does; its id and session.
Reader signIn(RestartedStandinRun &run, const QString &phone)
{
    const QVariantMap answer = ask(run, QString(), "/qmx/user/mobilelogin.do",
                                   {{"method", "login"}, {"userAccount", phone}, {"password", Encryption::toMd5Str(AccountStore::DemoPassword)},
                                    {"sessionGet", "1"}, {"type", "mb"}});
    return {answer.value(QStringLiteral("user")).toMap().value(QStringLiteral("userId")).toString(),
            answer.value(QStringLiteral("sessionid")).toString()};
}

QVariantMap read(RestartedStandinRun &run, const Reader &reader, const QString &path, const Fields &fields, Walk &walk)
{
    const QVariantMap answer = ask(run, reader.userId, path.toUtf8().constData(), fields, reader.session);
    QString name = path;
    for (const auto &[key, value] : fields)
        name += QLatin1Char(' ') + key + QLatin1Char('=') + value;
    collect(answer, name + QStringLiteral(" as ") + reader.userId, QString(), QString(), walk);
    return answer;
}

using standintest::isReading;

QVariantList listOf(const QVariantMap &answer, const char *key)
{
    return answer.value(QLatin1String(key)).toList();
}

// Every reading operation the stand-in answers, as each reader, and the records they lead to.
Walk walkAll(RestartedStandinRun &run, const QList<Reader> &readers, const QDate &voteDay, const QDate &dayBefore)
{
    Walk walk;
    for (const Reader &reader : readers) {
        for (const CatalogEntry &e : OperationCatalog::entries()) {
            StandinRequest request;
            request.basePath = e.basePath;
            request.servlet = e.servlet;
            request.operation = e.method.isEmpty() ? e.servlet : e.method;
            if (!isReading(request.operation) || run.server.answererOf(request) != StandinServer::Answerer::Route)
                continue;
            Fields fields;
            if (!e.method.isEmpty())
                fields << qMakePair(QStringLiteral("method"), e.method);
            fields << qMakePair(QStringLiteral("page"), QStringLiteral("1"));
            read(run, reader, e.basePath + e.servlet + QStringLiteral(".do"), fields, walk);
        }
        // The seeded lists that want their kind named.
        const struct {
            const char *path;
            Fields fields;
        } lists[] = {
            {"/qmxcptv1/grapevine.do", {{"method", "findGrapeVineByType"}, {"type", "5"}, {"page", "1"}}},
            {"/qmxcptv1/kline/arena.do", {{"method", "viewMainKlineArena"}, {"page", "1"}}},
            {"/qmxcptv1/component/stockPK.do", {{"method", "getKartellByPage"}, {"type", "all"}, {"page", "1"}}},
            {"/qmx/component/roraDuro.do", {{"method", "viewAll"}, {"type", "new"}, {"page", "1"}}},
            {"/qmxcptv1/ruzevodovir.do", {{"method", "gameList"}, {"type", "1"}, {"page", "1"}}},
            {"/qmx/friendsSay.do", {{"method", "findMyFriendsCircleList"}, {"reqCode", "0"}, {"msgTime", "0"}}},
        };
        for (const auto &list : lists)
            read(run, reader, QString::fromLatin1(list.path), list.fields, walk);
        // The index commentary, page after page, and its newest article.
        for (int page = 1; page <= 3; ++page)
            read(run, reader, QStringLiteral("/qmx/component/newsPaperOpp.do"),
                 {{"method", "getArticleListByPaperId"}, {"paperId", "206"}, {"page", QString::number(page)}}, walk);
        // The market vote's views of the vote day and the day before, each with its comments.
        for (const QDate &day : {voteDay, dayBefore}) {
            for (const char *sort : {"1", "2"}) {
                const QVariantMap views = read(run, reader, QStringLiteral("/qmxcptv1/divarazu.do"),
                                               {{"method", "findByVoteType"}, {"date", day.toString(QStringLiteral("yyyy-MM-dd"))},
                                                {"sortType", sort}, {"page", "1"}},
                                               walk);
                for (const QVariant &view : listOf(views, "kList")) {
                    const QString id = view.toMap().value(QStringLiteral("viewId")).toString();
                    read(run, reader, QStringLiteral("/qmxcptv1/divarazu.do"), {{"method", "findByViewId"}, {"viewId", id}}, walk);
                    read(run, reader, QStringLiteral("/qmxcptv1/divarazu.do"), {{"method", "queryByViewId"}, {"viewId", id}, {"page", "1"}}, walk);
                }
            }
        }
    }
    return walk;
}

// Every time of the walk lies at or before `now`.
::testing::AssertionResult noneAfter(const Walk &walk, const QDateTime &now)
{
    QStringList late;
    for (const SeenTime &t : walk.all)
        if (t.at > now)
            late << t.at.toString(Qt::ISODate) + QStringLiteral(" in ") + t.where + QStringLiteral(": ") + t.text;
    if (late.isEmpty())
        return ::testing::AssertionSuccess();
    late.removeDuplicates();
    return ::testing::AssertionFailure() << late.size() << " times after " << now.toString(Qt::ISODate).toStdString() << ", the first:\n  "
                                         << late.mid(0, 12).join(QStringLiteral("\n  ")).toStdString();
}

// Every record of `before` that `after` shows again has the same times.
::testing::AssertionResult sameTimes(const Walk &before, const Walk &after)
{
    QStringList moved;
    int shared = 0;
    for (auto it = before.timesOf.cbegin(); it != before.timesOf.cend(); ++it) {
        const auto again = after.timesOf.constFind(it.key());
        if (again == after.timesOf.cend())
            continue;
        ++shared;
        if (again.value() != it.value())
            moved << it.key().left(300) + QStringLiteral(": ") + it.value().join(',') + QStringLiteral(" -> ") + again.value().join(',');
    }
    if (shared == 0)
        return ::testing::AssertionFailure() << "no record was read again";
    if (moved.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << moved.size() << " of " << shared << " records moved their times, the first:\n  "
                                         << moved.mid(0, 12).join(QStringLiteral("\n  ")).toStdString();
}

// The day of the coming week (1 Monday ... 7 Sunday) after today in China: a day the system clock
// has not reached.
QDate dayToCome(int dayOfWeek)
{
    QDate day = ChinaTime::today().addDays(1);
    while (day.dayOfWeek() != dayOfWeek)
        day = day.addDays(1);
    return day;
}

QDate weekdayBefore(QDate day)
{
    do
        day = day.addDays(-1);
    while (day.dayOfWeek() > 5);
    return day;
}

// A day of the week and an hour: a fault of one day only (a week's Monday taken while it is still
// ahead, say) shows on that day.
struct Clock {
    int dayOfWeek;
    QTime time;
};

class SeededTimes : public ::testing::TestWithParam<Clock> {};

TEST_P(SeededTimes, NoneLiesAheadOfTheClockAndNoneMovesAMinuteLaterOrAfterARestart)
{
    qmxInitBundleData();
    const QDate day = dayToCome(GetParam().dayOfWeek);
    const QDateTime start = ChinaTime::at(day, GetParam().time);
    SCOPED_TRACE(start.toString(Qt::ISODate).toStdString());
    const auto now = std::make_shared<QDateTime>(start);
    const auto clock = [now] { return *now; };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Walk first;
    {
        RestartedStandinRun run(folder.path(), clock);
        ASSERT_TRUE(run.started) << run.server.errorString().toStdString();
        const QList<Reader> readers{signIn(run, QStringLiteral("13800138000")), signIn(run, QStringLiteral("13900139000"))};
        for (const Reader &r : readers)
            ASSERT_FALSE(r.session.isEmpty());
        // The second account votes, so that the vote day's views are open to him.
        const bool voted = ask(run, readers.at(1).userId, "/qmxcptv1/divarazu.do",
                               {{"method", "addDapanView"}, {"viewType", "1"}, {"viewMessage", "看好"}}, readers.at(1).session)
                               .value(QStringLiteral("success"))
                               .toBool();
        if (day.dayOfWeek() <= 5)
            ASSERT_TRUE(voted);
        first = walkAll(run, readers, day, weekdayBefore(day));
        ASSERT_GT(first.all.size(), 100);
        EXPECT_TRUE(noneAfter(first, *now));

        *now = start.addSecs(60);
        const Walk later = walkAll(run, readers, day, weekdayBefore(day));
        EXPECT_TRUE(noneAfter(later, *now));
        EXPECT_TRUE(sameTimes(first, later)) << "a minute later";
    }
    RestartedStandinRun again(folder.path(), clock);
    ASSERT_TRUE(again.started) << again.server.errorString().toStdString();
    const QList<Reader> readers{signIn(again, QStringLiteral("13800138000")), signIn(again, QStringLiteral("13900139000"))};
    const Walk restarted = walkAll(again, readers, day, weekdayBefore(day));
    EXPECT_TRUE(noneAfter(restarted, *now));
    EXPECT_TRUE(sameTimes(first, restarted)) << "after a restart";
}

// Every day of a week before the open; the trading hours and the evening on a weekday and on a
// Monday, the first day of a week.
INSTANTIATE_TEST_SUITE_P(EveryDayOfAWeek, SeededTimes,
                         ::testing::Values(Clock{1, QTime(5, 11)}, Clock{1, QTime(8, 30)}, Clock{1, QTime(10, 42)},
                                           Clock{1, QTime(20, 30)}, Clock{2, QTime(8, 30)}, Clock{3, QTime(5, 11)},
                                           Clock{3, QTime(10, 42)}, Clock{3, QTime(20, 30)}, Clock{4, QTime(8, 30)},
                                           Clock{5, QTime(8, 30)}, Clock{6, QTime(8, 30)}, Clock{7, QTime(8, 30)}),
                         [](const ::testing::TestParamInfo<Clock> &info) {
                             return "day" + std::to_string(info.param.dayOfWeek)
                                    + info.param.time.toString(QStringLiteral("'at'HHmm")).toStdString();
                         });

// The index commentary is written through the trading day, one article at 09:15 and then one every
// five minutes while the market trades: before that, and on a weekend, the list is the last
// weekday's.
TEST(SeededTimesOfTheCommentary, TheArticlesWrittenByThePresentOnly)
{
    struct Case {
        QDateTime now;
        QDate day;
        int count;
    };
    const QDate wednesday(2026, 3, 11);
    const Case cases[] = {
        {ChinaTime::at(wednesday, QTime(5, 11)), QDate(2026, 3, 10), IndexCommentaryStandin::kArticleCount},
        {ChinaTime::at(wednesday, QTime(9, 14, 59)), QDate(2026, 3, 10), IndexCommentaryStandin::kArticleCount},
        {ChinaTime::at(wednesday, QTime(9, 15)), wednesday, 1},
        {ChinaTime::at(wednesday, QTime(9, 29)), wednesday, 1},
        {ChinaTime::at(wednesday, QTime(10, 42)), wednesday, 16},
        {ChinaTime::at(wednesday, QTime(13, 4)), wednesday, 27},
        {ChinaTime::at(wednesday, QTime(13, 5)), wednesday, 28},
        {ChinaTime::at(wednesday, QTime(15, 0)), wednesday, IndexCommentaryStandin::kArticleCount},
        {ChinaTime::at(wednesday, QTime(20, 30)), wednesday, IndexCommentaryStandin::kArticleCount},
        {ChinaTime::at(QDate(2026, 3, 14), QTime(10, 0)), QDate(2026, 3, 13), IndexCommentaryStandin::kArticleCount}, // Saturday
        {ChinaTime::at(QDate(2026, 3, 16), QTime(5, 11)), QDate(2026, 3, 13), IndexCommentaryStandin::kArticleCount}, // Monday
        {ChinaTime::at(wednesday, QTime(5, 11)).toUTC(), QDate(2026, 3, 10), IndexCommentaryStandin::kArticleCount},
    };
    auto accounts = std::make_shared<AccountStore>();
    accounts->addDemoAccounts();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.now.toString(Qt::ISODate).toStdString());
        SimulatedMarket::Options options;
        options.clock = [at = c.now] { return at; };
        auto market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
        const QList<QVariantMap> articles = IndexCommentaryStandin(market, accounts).articles();
        ASSERT_EQ(articles.size(), c.count);
        QString newer = QStringLiteral("9999");
        for (const QVariantMap &a : articles) {
            const QString time = a.value(QStringLiteral("articleCreateTime")).toString();
            EXPECT_TRUE(time.startsWith(c.day.toString(Qt::ISODate))) << time.toStdString();
            EXPECT_LE(ChinaTime::fromText(time, QStringLiteral("yyyy-MM-dd HH:mm")), c.now) << time.toStdString();
            // Newest first, and the title says the article's time.
            EXPECT_LT(time, newer);
            newer = time;
            EXPECT_TRUE(a.value(QStringLiteral("articleTitle")).toString().startsWith(time.right(5))) << time.toStdString();
        }
        // The newest article is the one of the latest five minutes the day has reached.
        if (c.day == c.now.date() && c.count < IndexCommentaryStandin::kArticleCount && SimulatedMarket::isTradingTime(c.now))
            EXPECT_GT(ChinaTime::fromText(articles.first().value(QStringLiteral("articleCreateTime")).toString(), QStringLiteral("yyyy-MM-dd HH:mm")),
                      c.now.addSecs(-5 * 60));
    }
}

} // namespace seededtimes
