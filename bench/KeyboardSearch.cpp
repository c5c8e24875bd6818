// The stock keyboard's search over the whole stock list, as every keystroke runs it: "pf" (the
// pinyin initials of 浦发银行), a code prefix and a name, with the keyboard's limit of 20 and
// without a limit.
//
// Target: "pf" in 1 ms or less.
//
// The stock database is made from the stock list (QMX_STOCK_LIST, else the bundle's copy of
// data/stocks.csv, which this program links), the same rows the bundle's database holds.
#include "bundle/BundleData.h"
#include "core/DatabaseSchema.h"
#include "market/KeyboardDB.h"
#include "market/StockListing.h"

#include <QSqlDatabase>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

QString stockListPath()
{
    const QString fromEnv = qEnvironmentVariable("QMX_STOCK_LIST");
    if (!fromEnv.isEmpty())
        return fromEnv;
    // Not a path made from this source's own name: the compiler cache may hand the compiler a
    // relative one, which the script that runs the benchmarks from the project folder misreads.
    qmxInitBundleData();
    return QStringLiteral(":/bundle/stocks.csv");
}

KeyboardDB *store()
{
    static QTemporaryDir dir;
    static std::unique_ptr<KeyboardDB> db = []() -> std::unique_ptr<KeyboardDB> {
        QString error;
        const QList<StockListingEntry> list = StockListing::readFile(stockListPath(), &error);
        if (list.isEmpty()) {
            std::fprintf(stderr, "no stock list: %s\n", qPrintable(error));
            return nullptr;
        }
        const QString path = dir.filePath(QStringLiteral("keyboard.sqlite3"));
        {
            QSqlDatabase create = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("create"));
            create.setDatabaseName(path);
            create.open();
            DatabaseSchema::createKeyboardDatabase(create);
            create.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("create"));
        auto keyboard = std::make_unique<KeyboardDB>(path, QString());
        QList<StockInformation> rows;
        for (const StockListingEntry &e : list)
            rows.append({e.stockId, e.stockPlateId, e.dm, e.fdm, e.jc, e.sfdm, e.py, e.type, e.time});
        keyboard->alignmentResult(rows);
        return keyboard;
    }();
    return db.get();
}

void search(benchmark::State &state, const QString &text, int mode, qint64 limit)
{
    KeyboardDB *db = store();
    if (!db) {
        state.SkipWithError("no stock database");
        return;
    }
    const KeyboardSearchOptions options = KeyboardSearchOptions::forMatchMode(mode, limit);
    qsizetype found = 0;
    for (auto _ : state) {
        const QList<StockInformation> rows = db->queryStock(text, options);
        found = rows.size();
        benchmark::DoNotOptimize(rows.constData());
    }
    state.counters["rows"] = double(found);
}

void BM_SearchPf(benchmark::State &state) { search(state, QStringLiteral("pf"), 3, 20); }
BENCHMARK(BM_SearchPf)->Unit(benchmark::kMicrosecond);

void BM_SearchPfAllRows(benchmark::State &state) { search(state, QStringLiteral("pf"), 5, -1); }
BENCHMARK(BM_SearchPfAllRows)->Unit(benchmark::kMicrosecond);

void BM_SearchCodePrefix(benchmark::State &state) { search(state, QStringLiteral("600"), 2, 20); }
BENCHMARK(BM_SearchCodePrefix)->Unit(benchmark::kMicrosecond);

void BM_SearchName(benchmark::State &state) { search(state, QStringLiteral("银行"), 0, 20); }
BENCHMARK(BM_SearchName)->Unit(benchmark::kMicrosecond);

// The keyboard's own order on the digit keypad: codes, then pinyin initials, field by field; and
// the one wildcard a user can type.
void fieldSearch(benchmark::State &state, const QString &text)
{
    KeyboardDB *db = store();
    if (!db) {
        state.SkipWithError("no stock database");
        return;
    }
    const KeyboardSearchOptions options = KeyboardSearchOptions::forMatchMode(5, 20);
    qsizetype found = 0;
    for (auto _ : state) {
        QList<StockInformation> rows = db->queryStock(text, StockTable::FieldDM, options);
        if (rows.isEmpty())
            rows = db->queryStock(text, StockTable::FieldPY, options);
        found = rows.size();
        benchmark::DoNotOptimize(rows.constData());
    }
    state.counters["rows"] = double(found);
}

void BM_KeyboardOrderPf(benchmark::State &state) { fieldSearch(state, QStringLiteral("PF")); }
BENCHMARK(BM_KeyboardOrderPf)->Unit(benchmark::kMicrosecond);

void BM_KeyboardWildcard(benchmark::State &state) { fieldSearch(state, QStringLiteral("6?0")); }
BENCHMARK(BM_KeyboardWildcard)->Unit(benchmark::kMicrosecond);

} // namespace
