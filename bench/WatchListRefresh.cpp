// The watch list's refresh: a reply to the quote request decoded from its JSON text, parsed, the
// rows sorted and the list reloaded and repainted. The list form with 500 stocks (the five keys it
// reads, sorted by the value column) and the grid form with 100 stocks (every grid field). Target:
// 4 ms or less per step, each.
#include "core/QMXCache.h"
#include "market/MyStockListController.h"
#include "market/MyStockListViewController.h"
#include "market/WatchList.h"
#include "platform/TableView.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times two watch list screens on generated quotes. A list of stocks is installed first, then a
// screen is built, shown and sorted, and eight replies are turned into JSON text before the clock
// starts. The timed loop takes the replies in turn, decodes one, hands it to the screen and
// repaints. Stocks and replies number their codes from the same start, so both must be made with
// the same count to cover the same stocks.
std::shared_ptr<WatchList> installList(int count)
{
    auto list = std::make_shared<WatchList>();
    for (int i = 0; i < count; ++i)
        list->stocks.append(*MyStock::createMyStockForFullcode(QStringLiteral("sh%1").arg(600000 + i),
                                                                QStringLiteral("股票%1").arg(i)));
    WatchList::install(list);
    return list;
}

// Each round changes the price, rate and value of every stock, so the value order shifts between
// replies. For i = 1, round 0 gives val 13 / 7, sent as the text "1.86", and round 1 gives "2.00";
// a stock at remainder 96 falls from "13.71" to "0.00" in the next round.
QByteArray listReply(int count, int round)
{
    QVariantMap reply{{QStringLiteral("isRun"), true}};
    for (int i = 0; i < count; ++i) {
        const QString code = QStringLiteral("sh%1").arg(600000 + i);
        reply.insert(code, QVariantMap{{QStringLiteral("fdm"), code},
                                       {QStringLiteral("jc"), QStringLiteral("股票%1").arg(i)},
                                       {QStringLiteral("zjcj"), 10.0 + (i % 50) + 0.01 * round},
                                       {QStringLiteral("rate"), double((i * 7 + round) % 21 - 10) / 3.0},
                                       {QStringLiteral("val"), QString::number(double((i * 13 + round) % 97) / 7.0, 'f', 2)}});
    }
    return QJsonDocument::fromVariant(reply).toJson(QJsonDocument::Compact);
}

// Only the price of every tenth stock depends on the round: stock 10 goes from 20.00 to 20.03 by
// round 3, while stock 11 stays at 21.00. The rates stay the same, so successive replies differ in
// few cells.
QByteArray gridReply(int count, int round)
{
    QVariantMap reply{{QStringLiteral("isRun"), true}};
    for (int i = 0; i < count; ++i) {
        const QString code = QStringLiteral("sh%1").arg(600000 + i);
        reply.insert(code, QVariantMap{{QStringLiteral("fdm"), code},
                                       {QStringLiteral("dm"), code.mid(2)},
                                       {QStringLiteral("jc"), QStringLiteral("股票%1").arg(i)},
                                       {QStringLiteral("zjcj"), 10.0 + (i % 50) + (i % 10 == 0 ? 0.01 * round : 0.0)},
                                       {QStringLiteral("cjsl"), 1000000LL * (i + 1)},
                                       {QStringLiteral("rate"), double((i % 21) - 10) / 3.0},
                                       {QStringLiteral("amt"), QStringLiteral("0.%1").arg(i % 100)},
                                       {QStringLiteral("rate5m"), QStringLiteral("0.%1").arg(i % 10)},
                                       {QStringLiteral("peratio"), QStringLiteral("12.3")},
                                       {QStringLiteral("turn"), QStringLiteral("1.25")},
                                       {QStringLiteral("market"), 12345678LL + i},
                                       {QStringLiteral("zrsp"), 10.0},
                                       {QStringLiteral("zgcj"), 10.5},
                                       {QStringLiteral("zdcj"), 9.8}});
    }
    return QJsonDocument::fromVariant(reply).toJson(QJsonDocument::Compact);
}

void listRefresh500(benchmark::State &state)
{
    installList(500);
    MyStockListController screen;
    screen.resize(320, 568);
    screen.loadViewIfNeeded();
    screen.show();
    screen.btnSortClicked(); // value descending
    // Built ahead, so that the cost of making the JSON stays out of the measurement.
    std::vector<QByteArray> replies;
    for (int round = 0; round < 8; ++round)
        replies.push_back(listReply(500, round));
    // Handles the events left by showing and sorting now, since the timed loop does not run the
    // event loop.
    QCoreApplication::processEvents();
    size_t next = 0;
    for (auto _ : state) {
        const QVariantMap reply = QJsonDocument::fromJson(replies[next]).toVariant().toMap();
        screen.requestFullcodesAllDataFinish(reply);
        // repaint() paints before it returns; update() would only schedule the painting, which
        // would then fall outside the timed step.
        screen.repaint();
        next = (next + 1) % replies.size();
    }
    state.counters["rows"] = double(screen.rows().size());
    // The cache is shared by the whole process, so the entry would otherwise outlive this
    // benchmark.
    QMXCache::shareQMXCache().removeCacheValueForKey(QStringLiteral("myStocks"));
}

void gridRefresh100(benchmark::State &state)
{
    installList(100);
    MyStockListViewController screen;
    screen.resize(320, 568);
    screen.loadViewIfNeeded();
    screen.show();
    screen.VHTableViewFirstLineClick(2, true); // change, largest first
    std::vector<QByteArray> replies;
    for (int round = 0; round < 8; ++round)
        replies.push_back(gridReply(100, round));
    QCoreApplication::processEvents();
    size_t next = 0;
    for (auto _ : state) {
        const QVariantMap reply = QJsonDocument::fromJson(replies[next]).toVariant().toMap();
        screen.httpFinish(reply);
        screen.repaint();
        // Wraps from reply 7 to reply 0, so neighbouring iterations never decode the same text.
        next = (next + 1) % replies.size();
    }
    state.counters["rows"] = double(screen.rows().size());
    QMXCache::shareQMXCache().removeCacheValueForKey(QStringLiteral("myStocks"));
}

} // namespace

BENCHMARK(listRefresh500)->Unit(benchmark::kMillisecond);
BENCHMARK(gridRefresh100)->Unit(benchmark::kMillisecond);
