// The stock screen's K-line page under a real mouse and keyboard: Ctrl+wheel zooms around the
// newest bar of the window;
// turning to landscape, picking the intraday chart there and turning back lights only its key; the
// lower area's caption stays inside the chart.
#include "StockScreenSupport.h"

#include "platform/DeviceOrientation.h"
#include "platform/Fonts.h"
#include "platform/Gestures.h"
#include "platform/Window.h"
#include "stock/KLineLandscape.h"
#include "stock/KLinePage.h"
#include "stock/KLineViewAndNetData.h"
#include "stock/ShareTimeLandscape.h"
#include "support/RecordingPainter.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>

using namespace stockscreentest;

namespace {

class KLineDragTest : public StockScreenFixture {
protected:
    void SetUp() override
    {
        StockScreenFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        markCoachMarksSeen(NewbieHelpView::LandscapeKLine);
    }
    void TearDown() override
    {
        platform::DeviceOrientation::shared().setOrientation(platform::InterfaceOrientation::Portrait);
        StockScreenFixture::TearDown();
    }

    // The stock screen opened on its K-line page, the chart holding more bars than it shows.
    StockViewController *openOnKLine()
    {
        QMXCache::shareQMXCache().setCache({});
        StockViewController *screen = open({{"fullcode", "sh600000"}, {"quotationScrollPage", "1"}});
        if (!screen)
            return nullptr;
        NewKLineView *chart = chartOf(screen);
        const bool filled = qmxtest::waitFor(
            [&] {
                return !screen->isProgressLoging() && chart->series().stockArray().size() > chart->candlesNumber()
                    && !chart->coordinateArray().isEmpty();
            },
            15000);
        return filled ? screen : nullptr;
    }
    static NewKLineView *chartOf(StockViewController *screen) { return screen->klinePage()->kLineView(); }
    static qint64 windowEnd(NewKLineView *chart)
    {
        const KLineRange r = chart->series().showRange();
        return r.location + r.length;
    }
    // A wheel turned with Ctrl held over `local` of `w`: to the widget under the pointer, as the
    // window hands a real wheel on.
    static void ctrlWheel(QWidget *w, QPoint local, int notches)
    {
        QWidget *target = w->childAt(local);
        if (!target)
            target = w;
        const QPointF at(target->mapFrom(w, local));
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
        QCoreApplication::processEvents();
    }
    static void turnWithKey(Qt::Key key)
    {
        QTest::keyClick(ui::Window::mainWindow(), key, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(KLineDragTest, CtrlWheelZoomKeepsTheNewestBarOfTheWindowInPlace)
{
    const struct {
        const char *name;
        qsizetype olderBy; // bars the window was moved back first
        int notches; // up zooms in
    } cases[] = {
        {"zoom in at the newest bar", 0, 2},
        {"zoom out at the newest bar", 0, -1},
        {"zoom in on older bars", 8, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StockViewController *screen = openOnKLine();
        ASSERT_TRUE(screen);
        NewKLineView *chart = chartOf(screen);
        ASSERT_EQ(windowEnd(chart), chart->series().stockArray().size());
        ASSERT_GT(chart->series().showRange().location, 10);
        const QPoint onCandles(chart->width() / 2, chart->getKLineHeight() / 2);
        if (c.olderBy > 0) {
            KLineRange older = chart->series().showRange();
            older.location -= c.olderBy;
            chart->series().setShowRange(older);
            chart->series().calculationShowArray();
            ASSERT_EQ(windowEnd(chart), chart->series().stockArray().size() - c.olderBy);
        }
        const qint64 end = windowEnd(chart);
        const qsizetype shown = chart->candlesNumber();
        ctrlWheel(chart, onCandles, c.notches);
        ASSERT_TRUE(qmxtest::waitFor([&] { return chart->candlesNumber() != shown; }, 3000)) << "the wheel zoomed";
        EXPECT_EQ(c.notches > 0, chart->candlesNumber() < shown);
        EXPECT_EQ(windowEnd(chart), end) << "the newest bar of the window stays the last one shown";
        qmxtest::wait(ui::PinchGestureRecognizer::WheelEndMs + 100); // the wheel's pinch ends
        close(screen);
    }
}

TEST_F(KLineDragTest, TurningBackFromTheLandscapeIntradayChartLightsOnlyItsKey)
{
    platform::DeviceOrientation::shared().installKeyboardTurns();
    StockViewController *screen = openOnKLine();
    ASSERT_TRUE(screen);
    QPushButton *intradayKey = screen->bottomButton(StockViewController::kBottomButtonTag);
    QPushButton *klineKey = screen->bottomButton(StockViewController::kBottomButtonTag + 1);
    ASSERT_TRUE(intradayKey && klineKey);
    EXPECT_TRUE(klineKey->isChecked());

    turnWithKey(Qt::Key_Left);
    ASSERT_EQ(topName(), "KLineLandscape");
    auto *kline = qobject_cast<KLineLandscape *>(nav()->topViewController());
    ASSERT_TRUE(qmxtest::waitFor([] { return ui::Window::mainWindow()->isLandscape(); }));
    qmxtest::tap(kline->btnShareTime());
    ASSERT_EQ(topName(), "ShareTimeLandscape");

    turnWithKey(Qt::Key_Up);
    ASSERT_EQ(topName(), "StockViewController");
    ASSERT_EQ(nav()->topViewController(), screen);
    EXPECT_EQ(screen->scrollPage(), 0);
    qmxtest::waitForAnimations(screen, 5000);
    QCoreApplication::processEvents();
    for (int page = 0; page < 4; ++page) {
        QPushButton *key = screen->bottomButton(StockViewController::kBottomButtonTag + page);
        ASSERT_TRUE(key);
        EXPECT_EQ(key->isChecked(), page == 0) << key->text().toStdString();
    }
}

// The lower area's caption is written whole inside the chart: MACD's three values, the longest,
// set smaller where they would run past the right edge; the volume's "总" starts inside the left.
// The dates over the lower area stand on the chart's background.
TEST_F(KLineDragTest, TheLowerAreaCaptionStaysInsideTheChart)
{
    const struct {
        const char *name;
        const char *code;
        int volumeType;
        const char *first;
    } cases[] = {
        {"volume", "sh600000", 0, "总"},
        {"MACD of a low price", "sh600000", 1, "MACD("},
        {"MACD of a high price", "sh600519", 1, "MACD("},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QMXCache::shareQMXCache().setCache({});
        StockViewController *screen = open({{"fullcode", c.code}, {"quotationScrollPage", "1"}});
        ASSERT_TRUE(screen);
        NewKLineView *chart = chartOf(screen);
        ASSERT_TRUE(qmxtest::waitFor([&] { return !screen->isProgressLoging() && !chart->coordinateArray().isEmpty(); }, 15000));
        chart->setVolumeType(c.volumeType);
        chart->calculationCoordinate();
        qmxtest::RecordingPaintDevice device(chart->size());
        {
            QPainter painter(&device);
            chart->paintChart(painter);
        }
        // The caption's pieces follow each other on one baseline, starting with `first` (a run of
        // Chinese and one of figures are drawn apart).
        QList<qmxtest::RecordedText> caption;
        for (const qmxtest::RecordedText &t : device.engine().texts) {
            if (caption.isEmpty() ? t.text.startsWith(QString::fromUtf8(c.first))
                                  : qFuzzyCompare(t.baseline.y(), caption.first().baseline.y()))
                caption << t;
        }
        ASSERT_GE(caption.size(), 3);
        double left = chart->chartWidth(), right = 0;
        for (const qmxtest::RecordedText &t : caption) {
            QFont font = ui::systemFont(13);
            font.setPixelSize(t.pixelSize);
            left = std::min(left, t.baseline.x());
            right = std::max(right, t.baseline.x() + QFontMetricsF(font).horizontalAdvance(t.text));
        }
        EXPECT_GE(left, 1) << "its first glyph whole";
        EXPECT_LE(right, chart->chartWidth()) << caption.last().text.toStdString();
        // The two dates over the lower area stand on the chart's background, not on the bars.
        int dates = 0;
        for (const qmxtest::RecordedText &t : device.engine().texts) {
            if (!QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$")).match(t.text).hasMatch())
                continue;
            ++dates;
            const QPointF inside = t.baseline + QPointF(2, -3);
            const bool backed = std::any_of(device.engine().shapes.begin(), device.engine().shapes.end(), [&](const auto &shape) {
                return shape.fill == klinecolors::background() && shape.path.contains(inside);
            });
            EXPECT_TRUE(backed) << t.text.toStdString();
        }
        EXPECT_EQ(dates, 2);
        close(screen);
    }
}
