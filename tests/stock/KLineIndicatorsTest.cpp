// Indicator values are checked exactly: the expected numbers were worked out with the same
// single-precision fields and coefficients, so a step that computes in another precision (or with
// exact coefficients) misses them by an ulp or more.
#include "stock/KLineSeries.h"

#include "support/KLineBars.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using qmxtest::klineBar;

QList<KLine> closes(std::initializer_list<float> values)
{
    QList<KLine> bars;
    qint64 date = 20150105;
    for (float c : values)
        bars.append(klineBar(date++, c, c, c, c));
    return bars;
}

QList<KLine> highLowClose(std::initializer_list<std::array<float, 3>> values)
{
    QList<KLine> bars;
    qint64 date = 20150105;
    for (const auto &v : values)
        bars.append(klineBar(date++, v[2], v[0], v[1], v[2]));
    return bars;
}

struct Macd {
    float ema12, ema26, dif, dea, bar;
};

struct Kdj {
    float k, d, j;
};

// A named run of bars and what each bar should read after the series computed it.
template <class Expected>
struct BarCase {
    const char *name;
    QList<KLine> bars;
    std::vector<Expected> expected;
};

// Computes the indicators of the case's bars as the series does and checks each bar against its
// expected values, naming the case and the bar of a miss.
template <class Expected, class Check>
void checkEachComputedBar(const BarCase<Expected> &c, Check check)
{
    KLineSeries series;
    QList<KLine> bars = c.bars;
    series.calculationRate(bars);
    ASSERT_EQ(size_t(bars.size()), c.expected.size()) << c.name;
    for (qsizetype i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE(std::string(c.name) + " bar " + std::to_string(i));
        check(bars[i], c.expected[size_t(i)]);
    }
}

} // namespace

TEST(KLineIndicators, MacdInSinglePrecision)
{
    const BarCase<Macd> cases[] = {
        {"stock",
         closes({10.20f, 10.55f, 10.40f, 10.40f, 11.02f}),
         {
             // The first bar: both averages at the close, dif/dea/bar untouched.
             {10.1999998f, 10.1999998f, 0, 0, 0},
             {10.2538462f, 10.2259254f, 0.027920723f, 0.0055841445f, 0.044673156f},
             {10.2763319f, 10.2388201f, 0.0375118256f, 0.0119696809f, 0.0510842875f},
             {10.2953577f, 10.2507591f, 0.0445985794f, 0.018495461f, 0.0522062369f},
             {10.4068413f, 10.3077402f, 0.0991010666f, 0.0346165821f, 0.128968969f},
         }},
        {"index above 10000",
         closes({10520.37f, 10580.12f, 10498.66f, 10611.05f, 10655.3f, 10602.9f}),
         {
             {10520.3701f, 10520.3701f, 0, 0, 0},
             {10529.5625f, 10524.7959f, 4.76660156f, 0.953320324f, 7.6265626f},
             {10524.8086f, 10522.8594f, 1.94921875f, 1.15250003f, 1.59343743f},
             {10538.0762f, 10529.3916f, 8.68457031f, 2.65891409f, 12.0513124f},
             {10556.1104f, 10538.7178f, 17.3925781f, 5.60564709f, 23.5738621f},
             {10563.3086f, 10543.4717f, 19.8369141f, 8.45190048f, 22.7700272f},
         }},
    };
    for (const auto &c : cases)
        checkEachComputedBar(c, [](const KLine &b, const Macd &e) {
            EXPECT_EQ(b.ema12, e.ema12);
            EXPECT_EQ(b.ema26, e.ema26);
            EXPECT_EQ(b.dif, e.dif);
            EXPECT_EQ(b.dea, e.dea);
            EXPECT_EQ(b.bar, e.bar);
            EXPECT_TRUE(b.isHasIndex);
        });
}

TEST(KLineIndicators, MacdFirstBarKeepsItsValues)
{
    KLine first = klineBar(20150105, 10, 11, 9, 10.5f);
    first.dif = 0.3f;
    first.dea = 0.2f;
    first.bar = 0.1f;
    KLineIndicators::calculationMACD(first, nullptr);
    EXPECT_EQ(first.ema12, 10.5f);
    EXPECT_EQ(first.ema26, 10.5f);
    EXPECT_EQ(first.dif, 0.3f);
    EXPECT_EQ(first.dea, 0.2f);
    EXPECT_EQ(first.bar, 0.1f);
}

TEST(KLineIndicators, KdjInSinglePrecision)
{
    const BarCase<Kdj> cases[] = {
        {"stock, eleven bars",
         highLowClose({{10.50f, 9.80f, 10.20f},
                       {10.60f, 10.10f, 10.55f},
                       {10.70f, 10.30f, 10.40f},
                       {10.40f, 10.40f, 10.40f},
                       {11.10f, 10.35f, 11.02f},
                       {11.20f, 10.90f, 11.00f},
                       {11.05f, 10.70f, 10.75f},
                       {10.90f, 10.60f, 10.88f},
                       {11.30f, 10.85f, 11.25f},
                       {11.40f, 11.10f, 11.35f},   // the window has dropped the first bar
                       {11.36f, 10.95f, 11.00f}}), // ... and the second
         {
             {57.1428185f, 57.1428185f, 57.1428185f}, // first bar: its own range
             {69.3452072f, 61.2102814f, 85.6150589f},
             {68.4523544f, 63.6243057f, 78.1084518f},
             {67.8571167f, 65.0352478f, 73.5008545f},
             {76.520134f, 68.8635483f, 91.8333054f},
             {79.5848541f, 72.4373169f, 93.8799286f},
             {75.675621f, 73.5167542f, 79.9933548f},
             {76.1647034f, 74.3994064f, 79.6952972f},
             {82.9986877f, 77.2658386f, 94.464386f},
             {87.3837585f, 80.6384811f, 100.874313f},
             {79.4679642f, 80.2483139f, 77.9072647f},
         }},
        {"index whose lows are above 9999",
         highLowClose({{10620.5f, 10480.2f, 10588.8f}, {10655.1f, 10540.7f, 10601.3f}, {10610.0f, 10402.9f, 10433.6f}}),
         {
             {77.4053879f, 77.4053879f, 77.4053879f},
             {74.6834564f, 76.4980774f, 71.0542145f},
             {53.846508f, 68.9475555f, 23.644413f},
         }},
        {"flat bars: H = L gives 50",
         highLowClose({{10, 10, 10}, {10, 10, 10}, {10, 10, 10}}),
         {{50, 50, 50}, {50, 50, 50}, {50, 50, 50}}},
    };
    for (const auto &c : cases)
        checkEachComputedBar(c, [](const KLine &b, const Kdj &e) {
            EXPECT_EQ(b.kdjk, e.k);
            EXPECT_EQ(b.kdjd, e.d);
            EXPECT_EQ(b.kdjj, e.j);
        });
}

TEST(KLineIndicators, NineBarWindow)
{
    KLineIndicators ind;
    ind.reset();
    // Lows at an index's level (above 9999): the lowest is the true one. After the ninth bar the
    // window slides and drops its oldest bar.
    const struct {
        float high, low;
        double highest, lowest;
    } steps[] = {
        {5, 10500, 5, 10500}, {3, 10400, 5, 10400}, {4, 10600, 5, 10400}, {2, 10700, 5, 10400},
        {1, 10800, 5, 10400}, {1, 10800, 5, 10400}, {1, 10800, 5, 10400}, {1, 10800, 5, 10400},
        {1, 10800, 5, 10400},       // nine bars
        {1, 10800, 4, 10400},       // the first (5, 10500) left
        {1, 10800, 4, 10600},       // the second (3, 10400) left
        {-1, 10900, 2, 10700},      // the third left
    };
    int n = 0;
    for (const auto &s : steps) {
        double highest = -1, lowest = -1;
        ind.getNineDayMax(&highest, &lowest, klineBar(20150105 + n, 0, s.high, s.low, 0));
        ++n;
        EXPECT_EQ(highest, s.highest) << "step " << n;
        EXPECT_EQ(lowest, s.lowest) << "step " << n;
        EXPECT_EQ(ind.windowSize(), std::min(n, 9));
    }

    // The highest starts from 0: a window of negative highs reads 0.
    ind.reset();
    double highest = -1, lowest = -1;
    ind.getNineDayMax(&highest, &lowest, klineBar(20150105, 0, -2, -3, 0));
    EXPECT_EQ(highest, 0.0);
    EXPECT_EQ(lowest, -3.0);
}

TEST(KLineIndicators, KdjFirstBarOwnRange)
{
    const struct {
        float high, low, close, value;
    } cases[] = {
        {10, 10, 10, 50},  // flat: 50
        {12, 10, 11, 50},  // the middle of its range
        {12, 10, 12, 100},
        {12, 10, 10, 0},
        {10.5f, 9.8f, 10.2f, 57.1428185f},
    };
    for (const auto &c : cases) {
        KLine b = klineBar(20150105, c.close, c.high, c.low, c.close);
        // The window's extremes play no part on the first bar.
        KLineIndicators::calculationKDJ(b, nullptr, 1000, -1000);
        EXPECT_EQ(b.kdjk, c.value) << c.high << " " << c.low << " " << c.close;
        EXPECT_EQ(b.kdjd, c.value);
        EXPECT_EQ(b.kdjj, c.value);
    }
}

TEST(KLineIndicators, MovingAveragesByRunningSums)
{
    // Closes in quarters and volumes in whole shares add up exactly, so each average can be
    // checked against the plain mean of its window.
    const float closeValues[] = {10, 12, 11, 15, 13, 9, 14, 16, 12, 10, 11, 13.25f, 14.5f, 12.75f, 11,
                                 10.5f, 9.25f, 12, 13, 15.5f, 16.25f, 14, 12.5f};
    QList<KLine> bars;
    for (int i = 0; i < int(std::size(closeValues)); ++i)
        bars.append(klineBar(20150105 + i, closeValues[i], closeValues[i], closeValues[i], closeValues[i],
                        qint64(1000 + 337 * i * (i % 3))));
    KLineSeries series;
    series.calculationRate(bars);

    auto mean = [&](qsizetype i, int n, bool volume) {
        double sum = 0;
        for (qsizetype k = i - n + 1; k <= i; ++k)
            sum += volume ? double(bars[k].volume) : double(bars[k].realprice);
        return sum / n;
    };
    for (qsizetype i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE("bar " + std::to_string(i));
        EXPECT_EQ(bars[i].m5, i >= 4 ? float(mean(i, 5, false)) : 0.0f);
        EXPECT_EQ(bars[i].vm5, i >= 4 ? mean(i, 5, true) : 0.0);
        EXPECT_EQ(bars[i].m10, i >= 9 ? float(mean(i, 10, false)) : 0.0f);
        EXPECT_EQ(bars[i].vm10, i >= 9 ? mean(i, 10, true) : 0.0);
        EXPECT_EQ(bars[i].m20, i >= 19 ? float(mean(i, 20, false)) : 0.0f);
    }
    // Spot values of the table above.
    EXPECT_EQ(bars[4].m5, 12.2f);  // (10 + 12 + 11 + 15 + 13) / 5
    EXPECT_EQ(bars[5].m5, 12.0f);  // (12 + 11 + 15 + 13 + 9) / 5
}

TEST(KLineIndicators, AveragesNotYetDefinedKeepTheirValues)
{
    QList<KLine> bars = closes({10, 11, 12, 13});
    bars[3].m5 = 7.5f; // as supplied with the data
    bars[3].m10 = 7.25f;
    KLineSeries series;
    series.calculationRate(bars);
    EXPECT_EQ(bars[3].m5, 7.5f);
    EXPECT_EQ(bars[3].m10, 7.25f);
    EXPECT_EQ(bars[0].m5, 0.0f);
}
