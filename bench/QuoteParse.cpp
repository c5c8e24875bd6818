// Quote lists as the ranking, plate and watch-list screens receive them: a reply of 5,000 list rows
// as JSON text, decoded by the HTTP layer's decoder and read row by row into records; then the
// rows sorted by each of the grid's 18 sort codes.
//
// Target: decoding and reading together at 20 MB/s or more (see "bytes_per_second").
#include "market/StockMaxChangeAmtParser.h"
#include "net/YajlJson.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 5000;

// {"maxList":[row, ...],"isRun":true} with rows in the quote server's shape; numbers come both as
// numbers and as texts, as the servers send them.
const QByteArray &quoteListJson()
{
    static const QByteArray json = [] {
        QByteArray text = "{\"maxList\":[";
        for (int i = 0; i < kRows; ++i) {
            if (i)
                text += ',';
            const QByteArray dm = QByteArray::number(600000 + i);
            const double close = 5.0 + (i * 37 % 4000) / 100.0;
            const double rate = ((i * 7919) % 2001 - 1000) / 100.0;
            text += "{\"fdm\":\"sh" + dm + "\",\"dm\":\"" + dm + "\",\"jc\":\"\xe6\xb5\xa6\xe5\x8f\x91\xe9\x93\xb6\xe8\xa1\x8c\","
                    "\"zjcj\":" + QByteArray::number(close, 'f', 2) + ","
                    "\"cjsl\":" + QByteArray::number(1000000LL + i * 1337LL) + ","
                    "\"rate\":" + QByteArray::number(rate, 'f', 2) + ","
                    "\"amt\":\"" + QByteArray::number(close * rate / 100.0, 'f', 2) + "\","
                    "\"rate5m\":\"" + QByteArray::number(((i * 31) % 201 - 100) / 100.0, 'f', 2) + "\","
                    "\"peratio\":\"" + QByteArray::number(5.0 + i % 60, 'f', 2) + "\","
                    + (i % 2 ? "\"turn\":\"" : "\"trun\":\"") + QByteArray::number((i % 500) / 100.0, 'f', 2) + "\","
                    "\"market\":" + QByteArray::number(100000LL + i * 977LL) + ","
                    "\"zrsp\":\"" + QByteArray::number(close - close * rate / 100.0, 'f', 2) + "\","
                    "\"jrkp\":" + QByteArray::number(close * 0.99, 'f', 2) + ","
                    "\"zgcj\":" + QByteArray::number(close * 1.02, 'f', 2) + ","
                    "\"zdcj\":" + QByteArray::number(close * 0.97, 'f', 2) + ","
                    "\"date\":\"20240701\",\"time\":\"10:00:30\",\"ljc\":null,\"lfdm\":null,\"r3d\":\"\"}";
        }
        text += "],\"isRun\":true}";
        return text;
    }();
    return json;
}

QList<StockMaxChangeAmt> parseRows(const QVariant &reply)
{
    StockMaxChangeAmtParser parser;
    const QVariantList items = QMXBaseParserJson::arrayParser(reply, QStringLiteral("maxList"));
    QList<StockMaxChangeAmt> rows;
    rows.reserve(items.size());
    for (const QVariant &item : items)
        rows.append(parser.parser(item));
    return rows;
}

void BM_DecodeAndParseQuoteList(benchmark::State &state)
{
    const QByteArray &json = quoteListJson();
    for (auto _ : state) {
        QVariant reply;
        YajlJson::decode(json, &reply);
        const QList<StockMaxChangeAmt> rows = parseRows(reply);
        if (rows.size() != kRows)
            state.SkipWithError("rows lost");
        benchmark::DoNotOptimize(rows.constData());
    }
    state.SetBytesProcessed(state.iterations() * json.size());
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_DecodeAndParseQuoteList)->Unit(benchmark::kMillisecond);

// Reading alone, from the decoded tree.
void BM_ParseDecodedQuoteList(benchmark::State &state)
{
    QVariant reply;
    YajlJson::decode(quoteListJson(), &reply);
    for (auto _ : state) {
        const QList<StockMaxChangeAmt> rows = parseRows(reply);
        benchmark::DoNotOptimize(rows.constData());
    }
    state.SetBytesProcessed(state.iterations() * quoteListJson().size());
}
BENCHMARK(BM_ParseDecodedQuoteList)->Unit(benchmark::kMillisecond);

void BM_SortQuoteList(benchmark::State &state)
{
    QVariant reply;
    YajlJson::decode(quoteListJson(), &reply);
    const QList<StockMaxChangeAmt> rows = parseRows(reply);
    const int code = int(state.range(0));
    state.SetLabel(StockMaxChangeAmt::fieldOfSortNum(code).toStdString() + (code % 2 ? " asc" : " desc"));
    for (auto _ : state) {
        QList<StockMaxChangeAmt> sorted = rows;
        StockMaxChangeAmt::sortWithSortNum(sorted, code);
        benchmark::DoNotOptimize(sorted.constData());
    }
    state.SetItemsProcessed(state.iterations() * rows.size());
}
BENCHMARK(BM_SortQuoteList)->DenseRange(0, StockMaxChangeAmt::SortCodeCount - 1)->Unit(benchmark::kMillisecond);

} // namespace
