// The reply getters over a quote list of about 1 MB, as the HTTP layer hands it over: a decoded
// JSON tree of maps, texts, integers, doubles, booleans and nulls. Numbers arrive both as numbers
// and as texts, as the servers send them.
#include "core/QMXBaseParserJson.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>

namespace {

// The last key, hy, is null in every quote, so a quarter of the text reads take the null path.
const QStringList kTextKeys = {"fdm", "jc", "time", "hy"};
// Of these, zdf, cjje and zrsp arrive as texts and the others as JSON numbers, so doubleParser
// meets both forms in each quote.
const QStringList kNumberKeys = {"zjcj", "zdf", "zde", "cjl", "cjje", "zgcj", "zdcj", "kpj", "zrsp", "hsl"};

// One reply: {"success": true, "pageSize": 20, "list": [ {quote}, ... ]}, about 1 MB as JSON text.
const QVariantMap &quoteReply()
{
    // Built on the first call and then shared by all the benchmarks here. Each of them calls this
    // before its timed loop, so the building is never measured.
    static const QVariantMap reply = [] {
        QByteArray json = "{\"success\":true,\"pageSize\":20,\"list\":[";
        int i = 0;
        // The size is tested before a quote is added, so the text ends slightly above 1,048,576
        // bytes and always closes on a whole quote.
        while (json.size() < 1024 * 1024) {
            if (i)
                json += ',';
            const QByteArray code = QByteArray::number(600000 + i);
            // Values vary with i in short cycles. For i = 1, zjcj is 10.01, zdf is the text
            // "-2.40" and tp is false; tp is true for every third quote. The cjl values exceed 32
            // bits and need a 64-bit read.
            json += "{\"fdm\":\"sh" + code + "\",\"jc\":\"\xe6\xb5\xa6\xe5\x8f\x91\xe9\x93\xb6\xe8\xa1\x8c\","
                    "\"time\":\"20140307150003\",\"hy\":null,"
                    "\"zjcj\":" + QByteArray::number(10.0 + (i % 97) * 0.01, 'f', 2) + ","
                    "\"zdf\":\"" + QByteArray::number(-2.5 + (i % 50) * 0.1, 'f', 2) + "\","
                    "\"zde\":" + QByteArray::number(-0.25 + (i % 50) * 0.01, 'f', 2) + ","
                    "\"cjl\":" + QByteArray::number(1394412345678LL + i) + ","
                    "\"cjje\":\"" + QByteArray::number(123456789 + i) + "\","
                    "\"zgcj\":10.5,\"zdcj\":9.75,\"kpj\":10,\"zrsp\":\"10.01\",\"hsl\":0.0123,"
                    "\"tp\":" + (i % 3 ? "false" : "true") + "}";
            ++i;
        }
        json += "]}";
        return QJsonDocument::fromJson(json).toVariant().toMap();
    }();
    return reply;
}

void BM_StringParser(benchmark::State &state)
{
    const QVariantList list = QMXBaseParserJson::arrayParser(quoteReply(), "list");
    qint64 chars = 0;
    for (auto _ : state) {
        for (const QVariant &item : list) {
            // Reads the map in place, so no copy of it is timed. This is valid only while every
            // item holds exactly a QVariantMap, as the objects in this reply do; any other type
            // would be misread without an error.
            const QVariantMap &quote = *static_cast<const QVariantMap *>(item.constData());
            for (const QString &key : kTextKeys)
                chars += QMXBaseParserJson::stringParser(quote, key).size();
        }
    }
    // The running total uses every result, so the compiler cannot drop the getter calls.
    benchmark::DoNotOptimize(chars);
    state.SetItemsProcessed(state.iterations() * list.size() * kTextKeys.size());
}
BENCHMARK(BM_StringParser)->Unit(benchmark::kMillisecond);

void BM_NumberParsers(benchmark::State &state)
{
    const QVariantList list = QMXBaseParserJson::arrayParser(quoteReply(), "list");
    double sum = 0;
    for (auto _ : state) {
        for (const QVariant &item : list) {
            const QVariantMap &quote = *static_cast<const QVariantMap *>(item.constData());
            for (const QString &key : kNumberKeys)
                sum += QMXBaseParserJson::doubleParser(quote, key);
            // Two more getters per quote beside the ten number keys, which is why the item count
            // below adds 2 and comes to 12 reads a quote.
            sum += double(QMXBaseParserJson::longlongParser(quote, "cjl"));
            sum += QMXBaseParserJson::boolParser(quote, "tp") ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * list.size() * (kNumberKeys.size() + 2));
}
BENCHMARK(BM_NumberParsers)->Unit(benchmark::kMillisecond);

// A whole page the way a list parser reads it: one parser per reply, the checks, then every field.
void BM_ReadQuotePage(benchmark::State &state)
{
    const QVariant reply = quoteReply();
    qint64 rows = 0;
    for (auto _ : state) {
        // A reply that failed this check would make the row timings meaningless, so the run is
        // reported as an error.
        if (!QMXBaseParserJson::parseBaseIsOk(reply))
            state.SkipWithError("reply not ok");
        benchmark::DoNotOptimize(QMXBaseParserJson::parsePageSize(reply, 10));
        QMXBaseParserJson parser;
        for (const QVariant &item : QMXBaseParserJson::arrayParser(reply, "list")) {
            // The getters below take only a key and read from the element set here, so this has to
            // come first for each row; the one parser object is reused for the whole page.
            parser.setJson(item);
            benchmark::DoNotOptimize(parser.stringParser("fdm"));
            benchmark::DoNotOptimize(parser.stringParser("jc"));
            benchmark::DoNotOptimize(parser.floatParser("zjcj"));
            benchmark::DoNotOptimize(parser.floatParser("zdf"));
            benchmark::DoNotOptimize(parser.longParser("cjl"));
            benchmark::DoNotOptimize(parser.doubleParser("cjje"));
            benchmark::DoNotOptimize(parser.stringParser("hy"));
            ++rows;
        }
    }
    // kIsRate divides the total by the elapsed time, so the counter shows quotes read per second.
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadQuotePage)->Unit(benchmark::kMillisecond);

} // namespace
