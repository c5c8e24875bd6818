#include "stock/KLineThumbnail.h"

#include "StandinServer.h"
#include "core/QMXCacheManager.h"
#include "net/BaseUrls.h"
#include "net/QMXStockManager.h"
#include "platform/Keychain.h"
#include "support/MarketStandinFixture.h"
#include "support/WidgetHelpers.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QDir>
#include <QFile>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// One bar in the field names a reply uses. Open equals close and the extremes lie 0.2 to either
// side, so a test chooses only date and price.
QVariantMap barObject(qint64 date, double close)
{
    return QVariantMap{{"stockdate", date}, {"todayopen", close}, {"maximum", close + 0.2}, {"minimum", close - 0.2},
                       {"realprice", close}, {"volume", 1000}};
}

TEST(KLineThumbnail, BarsOfAReply)
{
    // The dates are deliberately out of order, so the latest-first results below can only come
    // from sorting.
    const QVariantList list{barObject(20240626, 10), barObject(20240625, 9.5), barObject(20240627, 11)};
    struct Case {
        const char *name;
        QVariantList kList;
        // An invalid QVariant here stands for a reply without a day record.
        QVariant day;
        // Day of the message, which limits the day record: 20240628 is dropped for a message of
        // 20240627, and a 2011 record does not join a list of 2024 bars. With an empty list the
        // record is used whatever this date says.
        QString date;
        QList<qint64> dates; // latest first
    } cases[] = {
        {"day record added after the list", list, barObject(20240628, 12), "20240628", {20240628, 20240627, 20240626, 20240625}},
        {"day already in the list", list, barObject(20240627, 12), "20240628", {20240627, 20240626, 20240625}},
        {"message before the day", list, barObject(20240628, 12), "20240627", {20240627, 20240626, 20240625}},
        {"message of 2011", list, barObject(20110628, 12), "20110630", {20240627, 20240626, 20240625}},
        {"empty list draws the day record", {}, barObject(20240628, 12), "20110630", {20240628}},
        {"no day record", list, QVariant(), "20240628", {20240627, 20240626, 20240625}},
        {"kList of another type", QVariantList{5, "x"}, QVariant(7), "20240628", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap reply{{"kList", c.kList}};
        // Leaves the key out altogether instead of storing an invalid value under it.
        if (c.day.isValid())
            reply["stockDayData"] = c.day;
        QList<qint64> dates;
        for (const KLine &b : KLineThumbnail::barsOfReply(reply, c.date))
            dates << b.stockdate;
        EXPECT_EQ(dates, c.dates);
    }
}

TEST(KLineThumbnail, ChangeFromTheNextOlderBar)
{
    // Listed oldest first, while the result is latest first, so bars[0] is 20240628 and bars[2] is
    // the bar priced 0.
    const QVariantMap reply{{"kList", QVariantList{barObject(20240625, 10), barObject(20240626, 0),
                                                   barObject(20240627, 11), barObject(20240628, 12.1)}}};
    const QList<KLine> bars = KLineThumbnail::barsOfReply(reply, "20240628");
    // Stops here on a wrong count, because the indexing below would run past the end.
    ASSERT_EQ(bars.size(), 4);
    // 12.1 - 11 = 1.1, and 1.1 / 11 gives a rate of 10, so rate is a percentage and not a
    // fraction.
    EXPECT_NEAR(bars[0].amt, 1.1, 1e-5);
    EXPECT_NEAR(bars[0].rate, 10, 1e-4);
    EXPECT_EQ(bars[1].amt, 0); // the older bar has a price of 0
    EXPECT_EQ(bars[1].rate, 0);
    // Without the zero-price rule this would be 0 - 10 = -10, measured against the bar of
    // 20240625.
    EXPECT_EQ(bars[2].amt, 0); // its own price is 0
}

TEST(KLineThumbnail, RendersA120By90Png)
{
    QVariantList list;
    // Dates run from 20240610 to 20240624 and stay valid calendar days; the sine keeps prices
    // between 9 and 11, so the candles differ in height.
    for (int i = 0; i < 15; ++i)
        list << barObject(20240610 + i, 10 + std::sin(i * 0.7));
    const QByteArray png = KLineThumbnail::render(QVariantMap{{"kList", list}}, "20240628");
    const QImage image = QImage::fromData(png, "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(120, 90));
    // A reply without bars gives empty bytes, not a blank picture, so a caller can tell that
    // nothing was drawn.
    EXPECT_TRUE(KLineThumbnail::render(QVariantMap{{"kList", QVariantList()}}, "20240628").isEmpty());
}

class ThumbnailRoundTrip : public qmxtest::MarketStandinFixture {
protected:
    void SetUp() override
    {
        MarketStandinFixture::SetUp();
        QMXStockManager::netWorkRelease();
        KLineThumbnail::install();
    }
    void TearDown() override
    {
        // The installed renderer would otherwise stay in place for whatever test runs next in this
        // process.
        QMXImageAndDownFile::setKlineRenderer({});
        QMXStockManager::netWorkRelease();
        MarketStandinFixture::TearDown();
    }
};

TEST_F(ThumbnailRoundTrip, MadeCachedAndShownAgainWithoutARequest)
{
    // Fourteen digits, date then time of day; the first eight become the date parameter of the
    // request.
    const QString time = "20240628103000";
    const QString key = "sh600000_" + time + "_min.png";
    QMXImageAndDownFile first(QRect(0, 0, 120, 90));
    const qsizetype before = standin().requestLog().size();
    first.showMsgKlineImage("sh600000", time);
    EXPECT_EQ(first.klingKey(), key);
    EXPECT_NE(first.klineSpinner(), nullptr);
    // The view has a named picture while it loads; the name becomes empty once the drawn image
    // replaces it.
    ASSERT_TRUE(qmxtest::waitFor([&] { return first.imageName().isEmpty(); }, 10000));
    EXPECT_EQ(first.image().size(), QSize(120, 90));
    EXPECT_EQ(first.contentMode(), QMXImageAndDownFile::ContentMode::ScaleToFill);
    ASSERT_EQ(standin().requestLog().size(), before + 1);
    const StandinRequest sent = standin().requestLog().last();
    EXPECT_EQ(sent.operation, "findDateKlineBybAnda");
    EXPECT_TRUE(sent.rawQuery.contains("date=20240628"));
    EXPECT_TRUE(sent.rawQuery.contains("num=15"));
    EXPECT_FALSE(QMXCacheManager::dataForKey(key).isEmpty());
    qmxtest::screenshot(&first, QStringLiteral("kline_thumbnail_shown"));

    QMXImageAndDownFile second(QRect(0, 0, 120, 90));
    second.showMsgKlineImage("sh600000", time);
    // Checked without any waiting: a cached picture has to be in place when showMsgKlineImage
    // returns.
    EXPECT_TRUE(second.imageName().isEmpty());
    EXPECT_EQ(second.image().size(), QSize(120, 90));
    EXPECT_EQ(second.klineSpinner(), nullptr);
    // Gives a stray request time to reach the log before the count is compared.
    qmxtest::wait(200);
    EXPECT_EQ(standin().requestLog().size(), before + 1);
}

TEST_F(ThumbnailRoundTrip, BadCodesAndTimesSendNothing)
{
    const struct {
        // Covers a code one digit short, path characters at the right length, an empty code and a
        // trailing slash, then a time that is only a date and one of full length with letters in
        // it. The code and time both go into the cache key.
        const char *code, *time;
    } cases[] = {{"sh60000", "20240628103000"}, {"../etc1", "20240628103000"}, {"sh600000", "20240628"},
                 {"sh600000", "2024ab28103000"}, {"", "20240628103000"}, {"sh600000/", "20240628103000"}};
    const qsizetype before = standin().requestLog().size();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        QMXImageAndDownFile view(QRect(0, 0, 120, 90));
        view.showMsgKlineImage(c.code, c.time);
        EXPECT_EQ(view.imageName(), QMXImageAndDownFile::LoadingImage);
        EXPECT_EQ(view.klineSpinner(), nullptr);
    }
    qmxtest::wait(200);
    EXPECT_EQ(standin().requestLog().size(), before);
}

TEST_F(ThumbnailRoundTrip, WithoutARendererTheLoadingPictureStays)
{
    // Undoes the install() of SetUp. The code and time below are well formed, so the missing
    // renderer alone keeps the request from being sent.
    QMXImageAndDownFile::setKlineRenderer({});
    QMXImageAndDownFile view(QRect(0, 0, 120, 90));
    const qsizetype before = standin().requestLog().size();
    view.showMsgKlineImage("sz000001", "20240627093000");
    qmxtest::wait(200);
    EXPECT_EQ(view.imageName(), QMXImageAndDownFile::LoadingImage);
    EXPECT_EQ(standin().requestLog().size(), before);
}

} // namespace
