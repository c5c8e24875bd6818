// The newspaper shelf's three budgets: parsing a reply of 500 papers (5 ms or less), storing 200
// received papers with their marks (30 ms or less) and drawing a shelf of 60 covers (16 ms or
// less, one frame).
#include "core/QMXDatabase.h"
#include "core/QMXScrollView.h"
#include "core/Session.h"
#include "core/SqlQuery.h"
#include "core/QMXUser.h"
#include "paper/NPMJsonParser.h"
#include "paper/PaperResources.h"
#include "paper/SubscribedNewPaperList.h"
#include "paper/SubscriptionSQL.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// One paper of a reply, distinct by i: element 0 has paperId 101 and the same id in its cover
// address. The types are mixed on purpose of the data: paperId and subscription are integers,
// subscribe is a boolean and userId is text.
QVariantMap paperElement(int i)
{
    return {{QStringLiteral("categoryName"), QStringLiteral("大盘分析")},
            {QStringLiteral("headurl"), QStringLiteral("http://127.0.0.1:8080/qmx/newspaper/cover.do?id=%1").arg(101 + i)},
            {QStringLiteral("paperCreateTime"), QStringLiteral("2025-12-01 10:00:00")},
            {QStringLiteral("paperIntroduction"), QStringLiteral("开盘前五分钟，读懂今天的A股。")},
            {QStringLiteral("paperName"), QStringLiteral("早盘必读%1").arg(i)},
            {QStringLiteral("subscribe"), true},
            {QStringLiteral("subscription"), qlonglong(1200 + i)},
            {QStringLiteral("paperId"), qlonglong(101 + i)},
            {QStringLiteral("userId"), QStringLiteral("20001")},
            {QStringLiteral("userName"), QStringLiteral("财经老K")},
            {QStringLiteral("time"), QStringLiteral("20260311083000")}};
}

void BM_ParsePapers500(benchmark::State &state)
{
    QVariantList list;
    for (int i = 0; i < 500; ++i)
        list.append(paperElement(i));
    const QVariant reply = QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("pList"), list}};
    // The reply is built once before the loop, and each pass fills a new empty list, so only
    // parsing and the list's own growth are timed.
    for (auto _ : state) {
        QList<SubscribedNPListItem> papers;
        NPMJsonParser().parsePaperTypeList(reply, papers, NPMJsonParser::MySubscriptions);
        benchmark::DoNotOptimize(papers.size());
    }
    state.SetItemsProcessed(state.iterations() * 500);
}

// Every iteration receives 200 papers whose time moved, so each one is written and marked.
void BM_StorePapers200(benchmark::State &state)
{
    QTemporaryDir dir;
    // The shared database is dropped before the directory changes, so that the next
    // shareDatabase() call opens in the temporary folder and not where an earlier user of it had
    // it open.
    QMXDatabase::resetShared();
    QMXDatabase::setDirectory(dir.path());
    if (!QMXDatabase::shareDatabase().isOpen()) {
        state.SkipWithError("cannot open the database");
        return;
    }
    auto user = std::make_shared<QMXUser>();
    user->userId = QStringLiteral("10001");
    Session::current().signIn(user);
    int generation = 0;
    for (auto _ : state) {
        // Parsing and stamping the 200 papers is preparation and stays off the clock; only
        // insertSubscriptionSQL is timed.
        state.PauseTiming();
        QList<SubscribedNPListItem> papers;
        NPMJsonParser parser;
        for (int i = 0; i < 200; ++i) {
            SubscribedNPListItem p = parser.parsePaperSubscribedNPListItem(paperElement(i));
            // The counter is padded to four digits, so generation 7 gives "20260311080007". It
            // wraps to 0000 after 9999, yet two passes in a row still differ, which is what makes
            // every paper count as changed.
            p.updateTime = QStringLiteral("2026031108%1").arg(generation % 10000, 4, 10, QLatin1Char('0'));
            papers.append(p);
        }
        ++generation;
        state.ResumeTiming();
        SubscriptionSQL().insertSubscriptionSQL(papers);
        // The mark on the last paper is the evidence that the call went through the whole list;
        // without this check a failed store would pass for a fast one.
        if (!papers.last().isUpdate)
            state.SkipWithError("a paper was not stored");
    }
    state.SetItemsProcessed(state.iterations() * 200);
    Session::current().signOut();
    // Dropped while its folder still exists, since dir removes the folder when the function
    // returns. The empty directory setting then takes the temporary path out of use for later
    // benchmarks.
    QMXDatabase::resetShared();
    QMXDatabase::setDirectory(QString());
}

void BM_DrawShelf60(benchmark::State &state)
{
    initPaperResources();
    SubscribedNewPaperList shelf;
    shelf.resize(320, 568);
    shelf.loadViewIfNeeded();
    QList<SubscribedNPListItem::Ptr> papers;
    for (int i = 0; i < 60; ++i) {
        auto p = std::make_shared<SubscribedNPListItem>(NPMJsonParser().parsePaperSubscribedNPListItem(paperElement(i)));
        // Every fourth paper carries the update mark, 15 of the 60, so both kinds of cover are
        // drawn.
        p->isUpdate = i % 4 == 0;
        // No address: the cover shows its placeholder, so the drawing alone is measured.
        p->headurl.clear();
        papers.append(p);
    }
    for (auto _ : state) {
        shelf.showBookList(papers);
        // Deletes what the previous drawing left to deleteLater, as no event loop runs here. It is
        // inside the timed part, so clearing old covers counts towards the budget.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        benchmark::DoNotOptimize(shelf.scrollView()->contentSize());
    }
    state.SetItemsProcessed(state.iterations() * 60);
}

} // namespace

BENCHMARK(BM_ParsePapers500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StorePapers200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawShelf60)->Unit(benchmark::kMillisecond);
