/*
 * Tests the picture helpers: shrinking a photo for upload, cropping to a size, and taking a
 * screenshot of a widget. The upload tests replace the JPEG encoder with a function that returns a
 * chosen number of bytes, so the loop of drawing, encoding and checking the size can be followed
 * step by step. One further test runs createThumbImage with the real encoder and checks both the
 * written file and its cache entry. The crop and screenshot tests paint areas of plain colour and
 * then look up single pixels to see which part was kept.
 */
#include "core/CommonUtil.h"
#include "core/QMXCacheManager.h"
#include "core/UIImageSize.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Noise does not compress, so its JPEG stays large at any quality.
QImage noise(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    // The fixed seed gives the same pixels on every run, so the encoded sizes do not vary between
    // runs.
    QRandomGenerator rng(42);
    for (int y = 0; y < h; ++y) {
        // RGB32 stores each pixel in 32 bits, which is what allows a row to be written as quint32
        // values.
        auto *line = reinterpret_cast<quint32 *>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = 0xff000000u | (rng.generate() & 0xffffffu);
    }
    return img;
}

} // namespace

TEST(ImageForUpload, ShrinksAndLowersQualityUntilSmallEnough)
{
    // An encoder whose output is proportional to the pixel count: 1600 x 1200 gives 900000 bytes.
    QList<int> qualities;
    const UIImageSize::Encoder encoder = [&](const QImage &drawn, int quality) {
        qualities << quality;
        // The product reaches 1600 * 1200 * 900000, about 1.7 * 10^12, far beyond a 32-bit int;
        // the cast makes the multiplication use qsizetype from the start.
        return QByteArray(qsizetype(drawn.width()) * drawn.height() * 900000 / (1600 * 1200), 'j');
    };
    QList<UIImageSize::EncodeStep> steps;
    const QImage photo(1600, 1200, QImage::Format_RGB32);
    const QByteArray data = UIImageSize::compressForUpload(photo, QSizeF(1600, 1200), encoder, &steps);

    // Stops here if there are fewer steps, because the lines below index the first three.
    ASSERT_GE(steps.size(), 3);
    EXPECT_EQ(steps[0].size, QSize(1600, 1200));
    EXPECT_EQ(steps[0].quality, 100);
    EXPECT_EQ(steps[0].bytes, 900000);
    // Each step has 0.85 of the previous width and height: 1600 x 1200, then 1360 x 1020, then
    // 1156 x 867.
    EXPECT_EQ(steps[1].size, QSize(1360, 1020));
    EXPECT_EQ(steps[1].quality, int(128000.0f / 900000.0f * 100.0f)); // 14
    EXPECT_EQ(steps[2].size, QSize(1156, 867));
    // The quality follows the size of the previous encoding, not of the first one. 1360 x 1020
    // gives 650250 bytes, and 128000 / 650250 * 100 is cut to 19.
    EXPECT_EQ(steps[2].quality, int(128000.0f / float(steps[1].bytes) * 100.0f));
    for (qsizetype i = 1; i < steps.size(); ++i) {
        EXPECT_LT(steps[i].size.width(), steps[i - 1].size.width());
        EXPECT_GT(steps[i - 1].bytes, UIImageSize::kUploadLimit); // it only goes on while too large
    }
    EXPECT_LE(data.size(), UIImageSize::kUploadLimit);
    // The result is the last encoding, and the encoder ran once per step, with no extra call to
    // produce it.
    EXPECT_EQ(data.size(), steps.last().bytes);
    EXPECT_EQ(qualities.size(), steps.size());
}

TEST(ImageForUpload, EveryStepDrawsThePictureWholeOnWhite)
{
    // Each encoding sees the picture stretched over the whole canvas, transparent parts white,
    // also on the later, smaller steps that reuse the first step's canvas.
    const struct {
        QImage::Format format;
        bool transparentLeft;
    } cases[] = {{QImage::Format_RGB32, false}, {QImage::Format_ARGB32, true}, {QImage::Format_ARGB32_Premultiplied, false}};
    for (const auto &c : cases) {
        QImage source(1000, 800, c.format);
        source.fill(QColor(200, 0, 0));
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width() / 2; ++x)
                source.setPixelColor(x, y, c.transparentLeft ? QColor(Qt::transparent) : QColor(0, 0, 200));
        QList<QSize> sizes;
        const UIImageSize::Encoder encoder = [&](const QImage &drawn, int) {
            sizes << drawn.size();
            // The samples lie at a quarter and three quarters of the width, well away from the
            // middle, where scaling may blend the two colours.
            const QColor left = drawn.pixelColor(drawn.width() / 4, drawn.height() / 2);
            const QColor right = drawn.pixelColor(drawn.width() * 3 / 4, drawn.height() / 2);
            // The last pixel shows whether the picture fills the canvas; drawn too small, it would
            // leave another colour here.
            const QColor corner = drawn.pixelColor(drawn.width() - 1, drawn.height() - 1);
            EXPECT_EQ(left, c.transparentLeft ? QColor(Qt::white) : QColor(0, 0, 200)) << int(c.format);
            EXPECT_EQ(right, QColor(200, 0, 0)) << int(c.format);
            EXPECT_EQ(corner, QColor(200, 0, 0)) << int(c.format) << " at " << drawn.width();
            // The first three encodings are reported as too large and the fourth as small enough.
            // The size was already added to the list, so the count is 4 on the fourth call.
            return QByteArray(sizes.size() < 4 ? 500000 : 1000, 'j');
        };
        UIImageSize::compressForUpload(source, QSizeF(source.size()), encoder);
        ASSERT_EQ(sizes.size(), 4);
        // 1000 x 800 times 0.85 three times is 614.125 x 491.3. Cutting the second width from
        // 722.5 to 722 before going on would give 613 instead.
        EXPECT_EQ(sizes[3], QSize(614, 491));
    }
}

TEST(ImageForUpload, SmallSourcesKeepFullQuality)
{
    // The loop goes on only while the longer side is above 480 and the shorter above 320.
    const struct {
        QSize source;
        int encodings;
    } cases[] = {
        {QSize(400, 300), 1}, {QSize(300, 400), 1}, {QSize(800, 320), 1}, {QSize(480, 400), 1},
        {QSize(481, 321), 2}, {QSize(800, 480), 2},
    };
    for (const auto &c : cases) {
        QList<UIImageSize::EncodeStep> steps;
        // Too large on the first encoding, small enough on the second.
        int calls = 0;
        const auto encoder = [&](const QImage &, int) { return QByteArray(++calls == 1 ? 200000 : 1000, 'j'); };
        const QImage source(c.source, QImage::Format_RGB32);
        const QByteArray data = UIImageSize::compressForUpload(source, QSizeF(c.source), encoder, &steps);
        // 481 x 321 is just above both bounds and is encoded again. 800 x 320 and 480 x 400 each
        // miss one bound, so their 200000 bytes are returned as they are.
        EXPECT_EQ(steps.size(), c.encodings) << c.source.width() << "x" << c.source.height();
        EXPECT_EQ(steps.first().quality, 100);
        EXPECT_EQ(data.size(), c.encodings == 1 ? 200000 : 1000);
    }
}

TEST(ImageForUpload, WritesJpegUnderAUniqueNameAndCachesIt)
{
    // Only the first provider is needed, since the thumbnail is cached under the avatar address
    // built from it.
    QMXCacheManager::setBaseUrlProviders([] { return QStringLiteral("http://api.test/"); }, {});
    const struct {
        QString userId;
        QString pattern;
    } cases[] = {
        {"1234", "^\\d{13}_1234\\.jpg$"},
        {"", "^\\d{13}_reg\\.jpg$"},
    };
    QStringList names;
    for (const auto &c : cases) {
        const QString name = UIImageSize::createThumbImage(noise(1600, 1200), c.userId, QSizeF(1600, 1200));
        ASSERT_FALSE(name.isEmpty());
        // The name is 13 digits, an underscore and the user id, with "reg" in place of an empty
        // id.
        EXPECT_TRUE(QRegularExpression(c.pattern).match(name).hasMatch()) << qPrintable(name);
        QFile f(CommonUtil::TTPathForDocumentsResourceEtag(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray data = f.readAll();
        EXPECT_TRUE(data.startsWith("\xff\xd8\xff")); // JPEG, as the name says
        EXPECT_LE(data.size(), UIImageSize::kUploadLimit);
        EXPECT_FALSE(QImage::fromData(data).isNull());
        // The cache must hold the very bytes of the file, so that the uploaded picture need not be
        // downloaded again.
        EXPECT_EQ(QMXCacheManager::dataForURL("http://api.test/images/user/" + name), data);
        names << name;
    }
    // Same millisecond or not, two pictures never share a name.
    const QString a = UIImageSize::createThumbImage(noise(40, 30), "7", QSizeF(40, 30), false);
    const QString b = UIImageSize::createThumbImage(noise(40, 30), "7", QSizeF(40, 30), false);
    EXPECT_NE(a, b);
    EXPECT_TRUE(QMXCacheManager::dataForURL("http://api.test/images/user/" + a).isNull()); // not cached

    // A small, incompressible source is written at full quality however large it is.
    const QString big = UIImageSize::createThumbImage(noise(400, 300), "", QSizeF(400, 300), false);
    // 400 x 300 is below the bounds of the shrinking loop, so the first encoding is final even
    // though it is over the limit.
    EXPECT_GT(QFile(CommonUtil::TTPathForDocumentsResourceEtag(big)).size(), UIImageSize::kUploadLimit);

    // A null picture or an empty target size gives a null name.
    EXPECT_TRUE(UIImageSize::createThumbImage(QImage(), "1", QSizeF(10, 10)).isNull());
    EXPECT_TRUE(UIImageSize::createThumbImage(noise(10, 10), "1", QSizeF(0, 0)).isNull());
    QMXCacheManager::setBaseUrlProviders({}, {});
}

TEST(ImageCrop, AspectFillKeepsTheMiddle)
{
    // 200 x 100: red, green, blue thirds of 50, 100 and 50 columns.
    QImage src(200, 100, QImage::Format_RGB32);
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 100; ++y)
            src.setPixelColor(x, y, x < 50 ? Qt::red : (x < 150 ? Qt::green : Qt::blue));
    // The larger of the two ratios is used: 100/200 for the width, 100/100 for the height, so the
    // scale is 1. Columns 50 to 149 remain, which is exactly the green part.
    const QImage square = UIImageSize::imageByScalingAndCroppingForSize(src, QSize(100, 100));
    ASSERT_EQ(square.size(), QSize(100, 100));
    for (QPoint p : {QPoint(0, 0), QPoint(99, 99), QPoint(0, 99), QPoint(50, 50)})
        EXPECT_EQ(square.pixelColor(p), QColor(Qt::green)) << p.x() << "," << p.y();

    // A wider target: scaled by the width ratio (2), every column kept, rows cut top and bottom.
    const QImage wide = UIImageSize::imageByScalingAndCroppingForSize(src, QSize(400, 100));
    EXPECT_EQ(wide.size(), QSize(400, 100));
    // At scale 2, column 10 comes from source column 5, 200 from 100 and 390 from 195, one in each
    // colour.
    EXPECT_EQ(wide.pixelColor(10, 50), QColor(Qt::red));
    EXPECT_EQ(wide.pixelColor(200, 50), QColor(Qt::green));
    EXPECT_EQ(wide.pixelColor(390, 50), QColor(Qt::blue));

    EXPECT_EQ(UIImageSize::imageByScalingAndCroppingForSize(src, QSize(200, 100)), src);
    EXPECT_TRUE(UIImageSize::imageByScalingAndCroppingForSize(QImage(), QSize(10, 10)).isNull());
}

TEST(ImageScreenshot, FullScreenViewLosesTheStatusBar)
{
    // A view taller than 548 points loses its top 20, so 549 becomes 529, while 548 itself stays
    // whole.
    const struct {
        QSize view;
        QSize shot;
    } cases[] = {
        {QSize(320, 568), QSize(320, 548)},
        {QSize(320, 549), QSize(320, 529)},
        {QSize(320, 548), QSize(320, 548)},
        {QSize(100, 50), QSize(100, 50)},
    };
    for (const auto &c : cases) {
        QWidget view;
        view.resize(c.view);
        view.setAutoFillBackground(true);
        QPalette pal = view.palette();
        pal.setColor(QPalette::Window, Qt::yellow);
        view.setPalette(pal);
        // The view is the parent and deletes the marker at the end of each round.
        auto *marker = new QWidget(&view);
        marker->setGeometry(0, 20, 10, 10);
        marker->setAutoFillBackground(true);
        pal.setColor(QPalette::Window, Qt::magenta);
        marker->setPalette(pal);
        const QImage shot = UIImageSize::screenShotByView(&view);
        // On a high-density screen the picture has more pixels than points, so sizes are compared
        // in points and the pixel positions below are multiplied by the ratio.
        EXPECT_EQ(shot.deviceIndependentSize().toSize(), c.shot) << c.view.height();
        // After the cut the marker 20 points down sits at the top.
        const int markerY = (c.shot.height() < c.view.height()) ? 0 : 20;
        EXPECT_EQ(shot.pixelColor(QPoint(5, markerY + 5) * shot.devicePixelRatio()), QColor(Qt::magenta));
        EXPECT_EQ(shot.pixelColor(QPoint(50, 45) * shot.devicePixelRatio()), QColor(Qt::yellow));
    }
    QWidget view;
    view.resize(100, 50);
    const QImage part = UIImageSize::screenShotByView(&view, QRectF(10, 10, 30, 20));
    EXPECT_EQ(part.deviceIndependentSize().toSize(), QSize(30, 20));
    EXPECT_TRUE(UIImageSize::screenShotByView(nullptr).isNull());
}
