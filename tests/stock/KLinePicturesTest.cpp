// The K-line chart's pictures, pixel for pixel: candles, average lines, the lower area under its
// date strip, the caption band (set smaller where MACD's values would run past the edge), the
// crosshair with its date, in a phone's portrait chart, with every bar on screen, and landscape.
// The chart's drawing may get faster; what it draws stays the same. A picture that differs is
// saved beside the test's home with the differing pixels counted, to be looked at.
#include "stock/NewKLineView.h"

#include <QDate>
#include <QDir>
#include <QImage>
#include <QList>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#ifndef QMX_SOURCE_ROOT
#define QMX_SOURCE_ROOT ""
#endif

namespace {

// Day bars that wander up and down over the years, from 2007 on; falling, rising and unchanged
// days, and volumes that swing.
QList<KLine> picturesBars(int count)
{
    QList<KLine> bars;
    double price = 12.0;
    const QDate first(2007, 1, 4);
    for (int i = 0; i < count; ++i) {
        const double move = std::sin(i * 0.37) * 0.25 + std::sin(i * 0.051) * 0.18;
        KLine b;
        b.fullcode = QStringLiteral("sh600000");
        b.stockdate = first.addDays(i + i / 5 * 2).toString(QStringLiteral("yyyyMMdd")).toLongLong();
        b.stocktime = QString::number(b.stockdate);
        b.todayopen = float(price);
        b.realprice = i % 17 == 0 ? float(price) : float(price + move);
        b.maximum = float(std::max(price, price + move) + 0.08 + 0.05 * std::abs(std::sin(i * 1.3)));
        b.minimum = float(std::min(price, price + move) - 0.07 - 0.05 * std::abs(std::cos(i * 0.9)));
        b.volume = 2000000 + qint64(1500000 * std::abs(std::sin(i * 0.23)));
        bars.append(b);
        price = std::max(2.0, price + move);
    }
    return bars;
}

struct PictureCase {
    const char *name;
    QSize size;
    int type;
    bool allBars;
    int crosshairX; // 0: no crosshair
};

class KLinePictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(KLinePictures, TheChartDrawsAsItDid)
{
    const PictureCase &c = GetParam();
    constexpr int kBars = 600;
    NewKLineView view(QRect(QPoint(0, 0), c.size));
    view.setMaxKLineNumber(kBars);
    view.setVolumeType(c.type);
    if (c.allBars) {
        // Candles and gaps of equal width that spread every bar over the width: the chart draws
        // lines instead of candles.
        const double w = double(c.size.width()) / (2 * kBars - 1);
        view.setCandlesWidth(w);
        view.setSpacing(w);
        view.series().setShowRange({0, view.candlesNumber()});
    }
    KLineSeries &s = view.series();
    s.setNetKLineArray(picturesBars(kBars));
    s.calculationRate();
    s.createKLineArrayFromNetKLineArray();
    s.calculationShowArrayAndShowNew();
    if (c.crosshairX > 0) {
        view.longPressGesture(NewKLineView::GesturePhase::Began, QPointF(c.crosshairX, 100));
        view.longPressGesture(NewKLineView::GesturePhase::Changed, QPointF(c.crosshairX + 7, 120));
    }
    // Drawn twice: what the first drawing leaves behind does not change the second.
    const QImage first = view.renderImage().convertToFormat(QImage::Format_RGB32);
    const QImage image = view.renderImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(first, image);

    const QString path = QStringLiteral(QMX_SOURCE_ROOT "/tests/stock/pictures/kline_%1.png").arg(c.name);
    const QImage expected = QImage(path).convertToFormat(QImage::Format_RGB32);
    qint64 differing = expected.isNull() || expected.size() != image.size() ? -1 : 0;
    for (int y = 0; differing >= 0 && y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            differing += image.pixel(x, y) != expected.pixel(x, y);
    }
    if (differing != 0) {
        const QString saved = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                                  .filePath(QStringLiteral("kline_%1.png").arg(c.name));
        image.save(saved);
        ADD_FAILURE() << (differing < 0 ? std::string("no picture of this size at ") : std::to_string(differing) + " pixels differ from ")
                      << path.toStdString() << "; the chart as drawn now: " << saved.toStdString();
    }
}

const PictureCase kPictureCases[] = {
    {"PortraitMacd", QSize(320, 568), KLineVolumeTypeMACD, false, 0},
    {"PortraitMacdAllBars", QSize(320, 568), KLineVolumeTypeMACD, true, 0},
    {"PortraitVolumeCrosshair", QSize(320, 568), KLineVolumeTypeVolume, false, 150},
    {"PortraitKdjCrosshairAtTheEdge", QSize(320, 568), KLineVolumeTypeKDJ, false, 3},
    {"LandscapeVolume", QSize(568, 280), KLineVolumeTypeVolume, false, 0},
    {"LandscapeMacdCrosshair", QSize(568, 280), KLineVolumeTypeMACD, false, 500},
};

INSTANTIATE_TEST_SUITE_P(Charts, KLinePictures, ::testing::ValuesIn(kPictureCases),
                         [](const ::testing::TestParamInfo<PictureCase> &info) { return std::string(info.param.name); });

} // namespace
