// The header of the index's K-line page: the close of the bar in focus shows with all its digits,
// whatever the index's level.
#include "stock/IndexKLinePage.h"

#include "bundle/BundleData.h"
#include "market/KLine.h"
#include "net/QMXBaseSocket.h"
#include "stock/StockQuoteContext.h"

#include <QFontMetrics>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

KLine indexBar(float close)
{
    KLine bar;
    bar.fullcode = "sh000001";
    bar.stockname = "上证指数";
    bar.stockdate = 20150105;
    bar.todayopen = close - 10;
    bar.maximum = close + 20;
    bar.minimum = close - 30;
    bar.realprice = close;
    bar.yesterday = close - 12;
    bar.amt = 12;
    bar.rate = 0.5f;
    bar.m5 = close;
    bar.m10 = close;
    bar.m20 = close;
    return bar;
}

TEST(IndexKLineHeader, TheCloseShowsAllItsDigits)
{
    qmxInitBundleData();
    stockquote::setSocketSource([]() -> QMXBaseSocket * { return nullptr; });
    IndexKLinePage page(QRect(0, 0, 320, 400), nullptr);
    const struct {
        float close;
        const char *shown;
    } cases[] = {
        {2629.45f, "2629.45"}, // the Shanghai index
        {10136.30f, "10136.30"}, // the Shenzhen index above 10,000
        {10038.40f, "10038.40"},
        {9.87f, "9.87"},
    };
    QLabel *close = page.label(QStringLiteral("lbRealprice"));
    ASSERT_TRUE(close);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        const KLine bar = indexBar(c.close);
        page.kLineShowData(&bar, 0);
        EXPECT_EQ(close->text(), QString::fromLatin1(c.shown));
        EXPECT_LE(QFontMetrics(close->font()).horizontalAdvance(close->text()), close->contentsRect().width())
            << "cut at " << close->contentsRect().width() << " points in a " << close->font().pixelSize()
            << "-pixel face";
        EXPECT_TRUE(close->font().bold());
        EXPECT_GE(close->font().pixelSize(), 12);
    }
    // A short close takes the full size again.
    EXPECT_EQ(close->font().pixelSize(), 18);
    stockquote::setSocketSource({});
}

} // namespace
