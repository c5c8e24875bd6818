// The chat store's hot paths: a fetched "chatList" of 500 messages parsed and stored in one
// transaction (target 40 ms or less), a page of 10 messages from a topic of 20,000 stored ones
// (2 ms or less), and a page of topics among 1,000 (1 ms or less).
#include "chat/ChatJonsParser.h"
#include "chat/ChatSQLModel.h"
#include "core/QMXDatabase.h"
#include "core/SqlQuery.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The user whose store is written and read. chatListReply also signs its odd messages with this
// id, so a batch mixes the user's own messages with those of 10003.
const QString kMe = QStringLiteral("10001");

// A reply as the server sends it: texts, pictures and shared items from two writers.
QVariantMap chatListReply(const QString &topicId, int count, int firstRecord)
{
    QVariantList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int record = firstRecord + i;
        QString content;
        // Five messages in a row give one picture, one shared stock and three texts, so a reply of
        // 500 holds 100, 100 and 300.
        switch (i % 5) {
        case 0: content = QStringLiteral("[qmx_img]=20250102_%1.jpg").arg(record); break;
        case 1: content = QStringLiteral("[qmx_msgstock]={\"title\":\"浦发银行放量\",\"fullcode\":\"sh600000\"}"); break;
        default: content = QStringLiteral("今天$浦发银行(SH600000)$走得不错[微笑] 第%1条").arg(record); break;
        }
        // The time is 2025 followed by the record number padded to ten digits: record 100000 gets
        // 20250000100000. Compared as strings, the times therefore follow the record numbers, and
        // no two messages of a reply share one.
        list << QVariantMap{{QStringLiteral("recordId"), QString::number(record)},
                            {QStringLiteral("chatTopicId"), topicId},
                            {QStringLiteral("time"), QStringLiteral("2025%1").arg(record, 10, 10, QLatin1Char('0'))},
                            {QStringLiteral("timeFormat"), QStringLiteral("09:30")},
                            {QStringLiteral("userId"), i % 2 ? kMe : QStringLiteral("10003")},
                            {QStringLiteral("userName"), i % 2 ? QStringLiteral("溪石老股民") : QStringLiteral("江南价投")},
                            {QStringLiteral("headurl"), QStringLiteral("http://example.invalid/h.png")},
                            {QStringLiteral("isVip"), i % 2},
                            {QStringLiteral("content"), content}};
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("chatList"), list}};
}

// Points the shared database at a temporary folder while the object lives. That setting is
// process-wide, so two of these must not be alive together, and a benchmark declares its own
// before the first store call.
struct Database {
    QTemporaryDir dir;
    Database()
    {
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(dir.path());
    }
    // This body runs before the member dir is destroyed, so the shared database is reset while its
    // folder still exists; the folder is removed after that.
    ~Database()
    {
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(QString());
    }
    bool open() const { return QMXDatabase::shareDatabase().isOpen(); }
};

void BM_ParseAndStore500(benchmark::State &state)
{
    Database db;
    if (!db.open()) {
        state.SkipWithError("cannot open the database");
        return;
    }
    // Other topics already stored, as on a phone in use.
    ChatSQLModel::updateChatDetailListByMyUserId(
        kMe, ChatJonsParser().parserChatDetailList(chatListReply(QStringLiteral("1"), 2000, 1), kMe));
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Record numbers repeat in every round, 100000 to 100499, but the topic id moves on from
        // t1 to t2 and so on. The check below relies on that to see 500 new messages again.
        // Building the reply stays outside the time; parsing and storing are inside it.
        const QVariantMap reply = chatListReply(QStringLiteral("t%1").arg(++round), 500, 100000);
        state.ResumeTiming();
        const QList<bool> fresh =
            ChatSQLModel::updateChatDetailListByMyUserId(kMe, ChatJonsParser().parserChatDetailList(reply, kMe));
        // The store returns one flag per new message here; a smaller count would mean the round
        // timed less work than 500 inserts.
        if (fresh.count(true) != 500)
            state.SkipWithError("not every message was stored");
    }
    state.SetItemsProcessed(state.iterations() * 500);
}

void BM_MessagePageOf20000(benchmark::State &state)
{
    Database db;
    if (!db.open()) {
        state.SkipWithError("cannot open the database");
        return;
    }
    // Filled once before the loop, which then reads without writing, so all passes query the same
    // 20,000 rows.
    ChatSQLModel::updateChatDetailListByMyUserId(
        kMe, ChatJonsParser().parserChatDetailList(chatListReply(QStringLiteral("7"), 20000, 1), kMe));
    for (auto _ : state) {
        const QList<ChatDetailItem> page = ChatSQLModel::selectChatDetailListByMyUserId(kMe, QStringLiteral("7"), 0, 10);
        if (page.size() != 10)
            state.SkipWithError("short page");
        benchmark::DoNotOptimize(page);
    }
}

void BM_TopicPageOf1000(benchmark::State &state)
{
    Database db;
    if (!db.open()) {
        state.SkipWithError("cannot open the database");
        return;
    }
    QList<ChatTopicItem> topics;
    for (int i = 0; i < 1000; ++i) {
        ChatTopicItem t;
        t.chatTopicId = QString::number(i + 1);
        t.name = QStringLiteral("江南价投,短线小鹿");
        t.chatContent = QStringLiteral("[图片]");
        t.count = 3;
        // 37 shares no factor with 1000, so the thousand times are all different but out of step
        // with the ids: i = 1 gives 37 while i = 28 gives 36. A page ordered by time cannot come
        // straight from insertion order.
        t.createTime = QStringLiteral("2025%1").arg(i * 37 % 1000, 10, 10, QLatin1Char('0'));
        t.headurl = QStringLiteral("http://example.invalid/h.png");
        topics << t;
    }
    ChatSQLModel::updateAllChatTopicListByMyUserId(kMe, topics);
    for (auto _ : state) {
        const QList<ChatTopicItem> page = ChatSQLModel::selectChatTopicListByMyUserId(kMe, 10, 10);
        if (page.size() != 10)
            state.SkipWithError("short page");
        benchmark::DoNotOptimize(page);
    }
}

} // namespace

BENCHMARK(BM_ParseAndStore500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MessagePageOf20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TopicPageOf1000)->Unit(benchmark::kMillisecond);
