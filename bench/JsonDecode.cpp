// Decoding a 1 MB quote reply into QVariant: our yajl decoder side by side with QJsonDocument on the
// same bytes (parsing alone, and parsing plus the conversion to QVariant that the program needs).
// Two shapes: a list of quote rows (the ranking lists) and an object keyed by stock code (the quote
// replies). Throughput is reported as bytes per second.
//
// Each round decodes a fresh copy of the bytes, as every reply arrives in a buffer of its own
// (QNetworkReply::readAll); both decoders pay that copy.
#include "net/YajlJson.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>

namespace {

QByteArray quoteRow(int i)
{
    const QByteArray code = QByteArray::number(600000 + i);
    return "{\"fdm\":\"sh" + code + "\",\"jc\":\"\xe6\xb5\xa6\xe5\x8f\x91\xe9\x93\xb6\xe8\xa1\x8c\","
           "\"time\":\"20140307150003\",\"hy\":null,"
           "\"zjcj\":" + QByteArray::number(10.0 + (i % 97) * 0.01, 'f', 2) + ","
           "\"zdf\":\"" + QByteArray::number(-2.5 + (i % 50) * 0.1, 'f', 2) + "\","
           "\"zde\":" + QByteArray::number(-0.25 + (i % 50) * 0.01, 'f', 2) + ","
           "\"cjl\":" + QByteArray::number(1394412345678LL + i) + ","
           "\"cjje\":\"" + QByteArray::number(123456789 + i) + "\","
           "\"mr1\":" + QByteArray::number(10.01 + (i % 13) * 0.01, 'f', 2) + ","
           "\"mrl1\":" + QByteArray::number(300 + i % 700) + ","
           "\"mc1\":" + QByteArray::number(10.02 + (i % 11) * 0.01, 'f', 2) + ","
           "\"mcl1\":" + QByteArray::number(500 + i % 900) + ","
           "\"zgcj\":10.5,\"zdcj\":9.75,\"kpj\":10,\"zrsp\":\"10.01\",\"hsl\":0.0123,"
           "\"tp\":" + (i % 3 ? "false" : "true") + "}";
}

// {"success":true,"isRun":true,"list":[row, ...]} of about 1 MB.
const QByteArray &listReply()
{
    static const QByteArray json = [] {
        QByteArray j = "{\"success\":true,\"isRun\":true,\"list\":[";
        for (int i = 0; j.size() < 1024 * 1024; ++i)
            j += (i ? "," : "") + quoteRow(i);
        return j + "]}";
    }();
    return json;
}

// {"sh600000":{row}, ..., "isRun":true} of about 1 MB.
const QByteArray &codeKeyedReply()
{
    static const QByteArray json = [] {
        QByteArray j = "{";
        for (int i = 0; j.size() < 1024 * 1024; ++i)
            j += "\"sh" + QByteArray::number(600000 + i) + "\":" + quoteRow(i) + ",";
        return j + "\"isRun\":true}";
    }();
    return json;
}

const QByteArray &reply(int shape)
{
    return shape == 0 ? listReply() : codeKeyedReply();
}

void BM_YajlToVariant(benchmark::State &state)
{
    const QByteArray &json = reply(int(state.range(0)));
    for (auto _ : state) {
        const QByteArray body(json.constData(), json.size());
        QVariant root;
        if (!YajlJson::decode(body, &root))
            state.SkipWithError("yajl rejected the reply");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(state.iterations() * json.size());
}
BENCHMARK(BM_YajlToVariant)->Arg(0)->Arg(1)->ArgName("keyedByCode")->Unit(benchmark::kMillisecond);

void BM_QJsonDocumentToVariant(benchmark::State &state)
{
    const QByteArray &json = reply(int(state.range(0)));
    for (auto _ : state) {
        const QByteArray body(json.constData(), json.size());
        QVariant root = QJsonDocument::fromJson(body).toVariant();
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(state.iterations() * json.size());
}
BENCHMARK(BM_QJsonDocumentToVariant)->Arg(0)->Arg(1)->ArgName("keyedByCode")->Unit(benchmark::kMillisecond);

void BM_QJsonDocumentParseOnly(benchmark::State &state)
{
    const QByteArray &json = reply(int(state.range(0)));
    for (auto _ : state) {
        const QByteArray body(json.constData(), json.size());
        QJsonDocument doc = QJsonDocument::fromJson(body);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(state.iterations() * json.size());
}
BENCHMARK(BM_QJsonDocumentParseOnly)->Arg(0)->Arg(1)->ArgName("keyedByCode")->Unit(benchmark::kMillisecond);

} // namespace
