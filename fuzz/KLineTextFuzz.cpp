// The quote server's compact K-line texts (with and without the open price), and the chart's
// indicators over the bars they give (any number a text can spell, infinities included).
#include "FuzzSupport.h"

#include "market/KLineParser.h"
#include "stock/KLineSeries.h"

#include <cmath>
#include <cstdlib>

namespace {

qsizetype use(const std::optional<QList<KLine>> &bars)
{
    if (!bars)
        return 0;
    qsizetype n = bars->size();
    for (const KLine &bar : *bars)
        n += std::isnan(bar.realprice) + bar.stocktime.size();
    return n;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::text(data, size);
    const auto withOpen = KLineParser::parserKLine(text);
    const auto withoutOpen = KLineParser::parserKLine19(text);
    // Nothing only for the empty text.
    if (text.isEmpty() != !withOpen.has_value() || text.isEmpty() != !withoutOpen.has_value())
        abort();
    qsizetype sink = use(withOpen) + use(withoutOpen);
    if (withOpen && !withOpen->isEmpty()) {
        QList<KLine> bars = *withOpen;
        KLineSeries series;
        series.calculationRate(bars);
        sink += std::isnan(bars.last().kdjj) + std::isnan(bars.last().m5);
    }
    volatile qsizetype keep = sink;
    (void)keep;
    return 0;
}
