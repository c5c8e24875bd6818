// The talk-show store's three budgets: a "speakList" reply of 500 floors parsed and stored (60 ms
// or less), a column's list of 200 issues stored with their change marks (40 ms or less), and
// floors 3 to 5 of one issue read back among 20,000 stored floors (1 ms or less).
#include "core/QMXCacheManager.h"
#include "core/QMXDatabase.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "core/SqlQuery.h"
#include "talk/StockTalkJsonParser.h"
#include "talk/StockTalkSQLManager.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A fresh main database with a signed-in listener; everything is put back afterwards.
struct Store {
    // The folder is deleted with this member, which happens after the destructor's body has run.
    // The database is thus let go before its folder disappears.
    QTemporaryDir dir;
    Store()
    {
        // The shared database is dropped before the directory changes, so that its next use starts
        // in the temporary folder.
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(dir.path());
        QMXCacheManager::setBaseUrlProviders([] { return QStringLiteral("http://127.0.0.1:8080/"); },
                                             [] { return QStringLiteral("http://127.0.0.1:8080/qmx/chatfile"); });
        auto user = std::make_shared<QMXUser>();
        // This must stay equal to the '10001' written into the insert statement of
        // BM_ReadFloors3To5Of20000, which names the owner itself and does not ask the session.
        user->userId = QStringLiteral("10001");
        Session::current().signIn(user);
    }
    ~Store()
    {
        // Session, address providers, database and directory are all process-wide, so each is
        // reset here for the benchmarks that follow.
        Session::current().signOut();
        QMXCacheManager::setBaseUrlProviders({}, {});
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(QString());
    }
    bool open() const { return QMXDatabase::shareDatabase().isOpen(); }
};

// An issue's floors as the server sends them: the host and two guests taking turns, mostly voice.
QVariantMap speakReply(const QString &issueId, int count)
{
    QVariantList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int floor = i + 1;
        const int speaker = i % 3;
        // Every fourth floor is text: floors 4, 8, 12 and so on, which makes 125 texts and 375
        // voices in a reply of 500. The prefix in brackets is what distinguishes the two kinds.
        const QString content = i % 4 == 3
            ? QStringLiteral("[qmx_text]=第%1楼：今天量能放大，券商板块[微笑]值得关注").arg(floor)
            : QStringLiteral("[qmx_voice]=talk_%1_%2.mp3").arg(issueId).arg(floor);
        // Speakers repeat every three floors, with speaker 0 as the host and the only VIP. Lengths
        // run from 3.5 to 19.5 and are sent as fractions, not whole seconds. The time's last four
        // digits come from the index, so floor 1 ends in 0000 and floor 500 in 0499.
        list << QVariantMap{{QStringLiteral("content"), content},
                            {QStringLiteral("floor"), floor},
                            {QStringLiteral("headurl"), QStringLiteral("http://127.0.0.1:8080/head/2000%1.png").arg(speaker)},
                            {QStringLiteral("issueId"), issueId},
                            {QStringLiteral("second"), 3.5 + i % 17},
                            {QStringLiteral("speakId"), QString::number(100001 + i)},
                            {QStringLiteral("updateTime"), QStringLiteral("2026121310%1").arg(i % 10000, 4, 10, QLatin1Char('0'))},
                            {QStringLiteral("userId"), QStringLiteral("2000%1").arg(speaker)},
                            {QStringLiteral("userName"), speaker == 0 ? QStringLiteral("股海老船长") : QStringLiteral("嘉宾%1").arg(speaker)},
                            {QStringLiteral("isVip"), speaker == 0 ? 1 : 0}};
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("speakList"), list}};
}

// Only the update time depends on the generation; the id and all other fields depend on i alone.
// Two generations therefore describe the same issues with new times: generation 7 gives
// 20261213000007. The times repeat after a million generations.
StockTalkIssueItem issue(int i, int generation)
{
    StockTalkIssueItem item;
    item.issueId = QString::number(5001 + i);
    item.talkId = QStringLiteral("301");
    item.issueTitle = QStringLiteral("第%1期：\"牛市\"还有多远？").arg(i + 1);
    item.issueTime = QStringLiteral("12-13 10:00");
    item.lastUpdateTime = QStringLiteral("20261213%1").arg(generation % 1000000, 6, 10, QLatin1Char('0'));
    item.playNum = 100 + i;
    item.commentNum = i % 30;
    item.guestNames = QStringLiteral("嘉宾1,嘉宾2");
    item.guestIds = QStringLiteral("20001,20002");
    return item;
}

void BM_ParseAndStoreFloors500(benchmark::State &state)
{
    Store store;
    if (!store.open()) {
        state.SkipWithError("cannot open the database");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each round uses a new issue id, 9001, 9002 and so on, so its floors are not in the store
        // yet. Building the reply is kept off the clock. The store grows by one issue a round.
        const QVariantMap reply = speakReply(QString::number(9000 + ++round), 500);
        state.ResumeTiming();
        const QList<StockTalkPlayItem> floors = StockTalkJsonParser().parsePlayItemList(reply, QStringLiteral("speakList"));
        if (floors.size() != 500)
            state.SkipWithError("short list");
    }
    // Counts floors rather than rounds, so the report also gives floors per second.
    state.SetItemsProcessed(state.iterations() * 500);
}

// Every round's issues carry a new time, so each one is read, written and marked.
void BM_StoreIssues200(benchmark::State &state)
{
    Store store;
    if (!store.open()) {
        state.SkipWithError("cannot open the database");
        return;
    }
    int generation = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QList<StockTalkIssueItem> issues;
        ++generation;
        for (int i = 0; i < 200; ++i)
            issues << issue(i, generation);
        state.ResumeTiming();
        StockTalkSQLManager::insertTalkIssueSQL(issues);
        // issue() does not touch isUpdate, so a set flag must come from the insert, which marks
        // the items of the list it is given. Checking the last item shows that the marking reached
        // the end of the list.
        if (!issues.last().isUpdate)
            state.SkipWithError("an issue was not stored");
    }
    state.SetItemsProcessed(state.iterations() * 200);
}

// Reads a narrow range from a large table: 40 issues of 500 floors make 20,000 rows, and the issue
// asked for, 5017, is the 17th, so its rows lie neither first nor last.
void BM_ReadFloors3To5Of20000(benchmark::State &state)
{
    Store store;
    if (!store.open()) {
        state.SkipWithError("cannot open the database");
        return;
    }
    {
        // 40 issues of 500 floors, written directly in one transaction (a quick set-up).
        SqlTransaction transaction;
        // The statement has seven placeholders, and the values passed to exec() below must keep
        // the same order: content, floor, issue, speak id, time, user id and name. Owner, head
        // address and length are fixed in the text.
        SqlQuery insert(QStringLiteral("insert into StockTalkPlayItemList(myUserId,content,floor,headurl,issueId,second,"
                                       "speakId,updateTime,userId,userName) values ('10001',?,?,'',?,'4.000000',?,?,?,?)"));
        for (int issueNo = 0; issueNo < 40; ++issueNo) {
            for (int floor = 1; floor <= 500; ++floor) {
                insert.exec({QStringLiteral("http://127.0.0.1:8080/qmx/chatfile?getTalkFile=f%1.mp3").arg(floor), floor,
                             QString::number(5001 + issueNo), QString::number(issueNo * 500 + floor),
                             QStringLiteral("20261213100000"), QStringLiteral("2000%1").arg(floor % 3),
                             QStringLiteral("嘉宾")});
            }
        }
        // The rows are committed before the timed reads begin, and the enclosing braces end both
        // the statement and the transaction by then.
        transaction.commit();
    }
    for (auto _ : state) {
        // Both bounds are inclusive, so 3 and 5 must yield exactly three floors.
        const QList<StockTalkPlayItem> floors = StockTalkSQLManager::selectPlayItemByIssueId(QStringLiteral("5017"), 3, 5);
        if (floors.size() != 3)
            state.SkipWithError("floors missing");
        benchmark::DoNotOptimize(floors);
    }
}

} // namespace

BENCHMARK(BM_ParseAndStoreFloors500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreIssues200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFloors3To5Of20000)->Unit(benchmark::kMicrosecond);
