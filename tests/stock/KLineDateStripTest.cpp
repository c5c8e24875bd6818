// The K-line chart's two dates (and the crosshair's date) stand in a strip of their own at the top
// of the lower area: no volume bar, average line, MACD or KDJ line runs under them, in a phone's
// portrait chart and in the landscape one, while the caption band above keeps its place.
#include "stock/NewKLineView.h"

#include <QApplication>
#include <QDate>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Day bars that wander, with the first bar of the window and the newest one falling on a volume
// far above the rest: the tallest bars stand right under the two dates.
QList<KLine> dateStripBars(int count, int shown)
{
    QList<KLine> bars;
    double price = 20.0;
    for (int i = 0; i < count; ++i) {
        const double move = std::sin(i * 0.41) * 0.3;
        KLine b;
        b.fullcode = QStringLiteral("sh600519");
        b.stockdate = QDate(2026, 1, 5).addDays(i).toString(QStringLiteral("yyyyMMdd")).toLongLong();
        b.stocktime = QString::number(b.stockdate);
        b.todayopen = float(price);
        b.realprice = float(price + move);
        b.maximum = float(std::max(price, price + move) + 0.1);
        b.minimum = float(std::min(price, price + move) - 0.1);
        b.volume = 100000 + qint64(50000 * std::abs(std::sin(i * 0.7)));
        const bool spike = i == count - shown || i == count - 1;
        if (spike) {
            b.volume = 900000;
            b.todayopen = b.realprice + 0.2f; // a falling bar: filled in the fall colour
            b.maximum = b.todayopen + 0.05f;
        }
        bars.append(b);
        price += move;
    }
    return bars;
}

void dateStripLoad(NewKLineView &view, const QList<KLine> &bars)
{
    KLineSeries &s = view.series();
    s.setNetKLineArray(bars);
    s.calculationRate();
    s.createKLineArrayFromNetKLineArray();
    s.calculationShowArrayAndShowNew();
}

// The lower area's values of a coordinate for the indicator shown.
QList<float> dateStripLowerValues(const KLineCoordinate &c, int type)
{
    switch (type) {
    case KLineVolumeTypeMACD: return {c.dif, c.dea, c.bar};
    case KLineVolumeTypeKDJ: return {c.KDJK, c.KDJD, c.KDJJ};
    default: return {c.volume, c.VM5, c.VM10};
    }
}

struct DateStripCase {
    const char *name;
    QSize size;
    int type;
};

class KLineDateStrip : public ::testing::TestWithParam<DateStripCase> {};

TEST_P(KLineDateStrip, NoBarOrLineOfTheLowerAreaRunsUnderADate)
{
    const DateStripCase &c = GetParam();
    NewKLineView view(QRect(QPoint(0, 0), c.size));
    view.setVolumeType(c.type);
    const int shown = int(view.candlesNumber());
    ASSERT_GT(shown, 10);
    dateStripLoad(view, dateStripBars(shown + 40, shown));
    const QList<KLineCoordinate> &coordinates = view.coordinateArray();
    ASSERT_EQ(coordinates.size(), shown);

    const QList<NewKLineView::DateLabel> dates = view.dateLabels();
    ASSERT_EQ(dates.size(), 2);
    for (const NewKLineView::DateLabel &date : dates) {
        SCOPED_TRACE(date.text.toStdString());
        // In the lower area, under the caption band, and inside the chart.
        EXPECT_GE(date.rect.top(), view.getKLineHeight() + view.getVolumeTextHeight() - 2);
        EXPECT_LE(date.rect.right(), c.size.width());
        for (const KLineCoordinate &k : coordinates) {
            const double half = view.candlesWidth() / 2 + view.spacing();
            if (k.coordinateX + half < date.rect.left() || k.coordinateX - half > date.rect.right())
                continue;
            for (float y : dateStripLowerValues(k, c.type))
                EXPECT_GT(y, date.rect.bottom()) << "bar at x " << k.coordinateX;
        }
    }

    if (c.type != KLineVolumeTypeVolume)
        return;
    // On the picture: the tallest bar under each date shows its fall colour up to its top.
    const QImage image = view.renderImage();
    for (const KLineCoordinate *k : {&coordinates.first(), &coordinates.last()}) {
        SCOPED_TRACE(k->coordinateX);
        ASSERT_LT(k->amt, 0);
        const int x = int(k->coordinateX);
        for (int y = int(std::ceil(k->volume)) + 1; y < int(std::ceil(k->volume)) + 12; ++y)
            EXPECT_EQ(image.pixel(x, y) & 0xffffff, klinecolors::fall().rgb() & 0xffffff) << "row " << y;
    }
}

const DateStripCase kDateStripCases[] = {
    {"PortraitVolume", QSize(320, 568), KLineVolumeTypeVolume},
    {"PortraitMacd", QSize(320, 568), KLineVolumeTypeMACD},
    {"PortraitKdj", QSize(320, 568), KLineVolumeTypeKDJ},
    {"LandscapeVolume", QSize(568, 280), KLineVolumeTypeVolume},
    {"LandscapeMacd", QSize(568, 280), KLineVolumeTypeMACD},
};

INSTANTIATE_TEST_SUITE_P(Charts, KLineDateStrip, ::testing::ValuesIn(kDateStripCases),
                         [](const ::testing::TestParamInfo<DateStripCase> &info) { return std::string(info.param.name); });

// The crosshair's date takes the same strip; a chart without dates plots over its whole lower area.
TEST(KLineDateStripLayout, CrosshairDateAndChartsWithoutDates)
{
    NewKLineView view(QRect(0, 0, 320, 568));
    const int shown = int(view.candlesNumber());
    dateStripLoad(view, dateStripBars(shown + 40, shown));
    view.setDownPoint(QPointF(2, 100));
    view.setIsShowLine(true);
    view.calculateLinePosition(2);
    const QList<NewKLineView::DateLabel> dates = view.dateLabels();
    ASSERT_EQ(dates.size(), 1);
    EXPECT_LT(view.coordinateArray().first().volume, view.lowerPlotTop() + 1);
    EXPECT_GT(view.coordinateArray().first().volume, dates.first().rect.bottom());
    EXPECT_EQ(view.lowerPlotHeight() + view.dateStripHeight(), view.getVolumeHeight());

    view.setIsShowDate(false);
    EXPECT_EQ(view.dateStripHeight(), 0);
    EXPECT_EQ(view.lowerPlotTop(), view.volumeDrawY());
    EXPECT_EQ(view.lowerPlotHeight(), view.getVolumeHeight());
    EXPECT_TRUE(view.dateLabels().isEmpty());
}

// The strip's height comes from the dates' font, which follows the application's: a chart laid out
// before the application's font changed has the strip of a chart made after the change.
TEST(KLineDateStripLayout, TheStripFollowsTheApplicationFont)
{
    const QFont original = QApplication::font();
    const auto strip = [](const QString &family) {
        QFont font = QApplication::font();
        font.setFamilies({family});
        QApplication::setFont(font);
        return NewKLineView(QRect(0, 0, 320, 568)).dateStripHeight();
    };
    const int tall = strip(QStringLiteral("Noto Sans CJK SC"));
    NewKLineView view(QRect(0, 0, 320, 568));
    EXPECT_EQ(view.dateStripHeight(), tall);
    const int low = strip(QStringLiteral("DejaVu Sans"));
    QApplication::setFont(original);
    ASSERT_NE(tall, low) << "the two fonts should lay the dates out in strips of different heights";
    QFont font = original;
    font.setFamilies({QStringLiteral("DejaVu Sans")});
    QApplication::setFont(font);
    EXPECT_EQ(view.dateStripHeight(), low);
    QApplication::setFont(original);
}

} // namespace
