// The stock screen opened as the demo opens it (--open StockViewController with a stock code, over
// the start screen), walked with a mouse. The portrait K-line chart does not pan: a plain drag on its
// candles turns the pager's page, and a finger held still on them shows the crosshair line, which
// the finger then moves while the pager stays put. Drags on the pager away from the chart (the
// intraday page, the K-line page's header) turn the pages too.
#include "RoadFixture.h"

#include "core/StartRoute.h"
#include "stock/KLinePage.h"
#include "stock/KLineViewAndNetData.h"
#include "stock/NewKLineView.h"
#include "stock/QuotePagerChrome.h"
#include "stock/ShareTimePage.h"
#include "stock/StockViewController.h"

#include "platform/Gestures.h"
#include "platform/ScrollView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

#include <functional>

namespace {

using namespace roads;

class KLineDragRoadsTest : public RoadFixture {
protected:
    // The stock screen of sh600000 over the start screen, its first coach marks tapped away.
    StockViewController *openStockScreen()
    {
        EXPECT_NE(waitForTop<ui::ViewController>(QStringLiteral("LoginIndexController")), nullptr)
            << "on " << topName().toStdString();
        const QList<QPair<QString, QString>> parameters = {
            {QStringLiteral("model"), QStringLiteral("QuotationStock")},
            {QStringLiteral("fullcode"), QStringLiteral("sh600000")}};
        EXPECT_TRUE(StartRoute::openWhenRouted(QStringLiteral("StockViewController"), parameters));
        auto *screen = waitForTop<StockViewController>(QStringLiteral("StockViewController"));
        EXPECT_NE(screen, nullptr) << "on " << topName().toStdString();
        if (screen)
            tapAwayCoachMarks(screen);
        return ::testing::Test::HasFatalFailure() ? nullptr : screen;
    }

    // The pager at rest on `page`, which the screen has started.
    static bool pagerRestsOn(StockViewController *screen, int page)
    {
        ui::ScrollView *pager = screen->svPage();
        return !pager->isTracking() && !pager->isDecelerating() && !pager->isScrollAnimating()
            && pager->contentOffset().x() == page * quotepager::kPageWidth && screen->scrollPage() == page
            && screen->pastScrollPage() == page;
    }

    // The K线 key tapped: the K-line page shown, its chart filled with more bars than it shows and
    // showing the newest ones.
    void showKLinePage(StockViewController *screen)
    {
        QPushButton *klineKey = screen->bottomButton(quotepager::kBottomButtonTag + 1);
        ASSERT_NE(klineKey, nullptr);
        qmxtest::tap(klineKey);
        NewKLineView *chart = screen->klinePage()->kLineView();
        ASSERT_TRUE(qmxtest::waitFor(
            [&] {
                const KLineRange shown = chart->series().showRange();
                return pagerRestsOn(screen, 1) && !screen->isProgressLoging() && !chart->coordinateArray().isEmpty()
                    && chart->series().stockArray().size() > chart->candlesNumber()
                    && shown.location + shown.length == chart->series().stockArray().size();
            },
            kScreenMs))
            << "on page " << screen->scrollPage();
        tapAwayCoachMarks(screen);
    }

    // A slow drag of `dx` points from `from` (in `w`), through the window as a mouse makes it, and the
    // pager left to come to rest. The first movement follows the press at once: a busy machine that
    // runs the later moves late must not turn the drag into a finger held still (a long press).
    static void dragOnPager(StockViewController *screen, QWidget *w, QPoint from, int dx)
    {
        ui::ScrollView *pager = screen->svPage();
        const int first = dx > 0 ? 12 : -12;
        sendKLineDragMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
        sendKLineDragMouse(w, QEvent::MouseMove, from + QPoint(first, 0), Qt::LeftButton);
        constexpr int kSteps = 14;
        for (int i = 1; i <= kSteps; ++i) {
            qmxtest::wait(50);
            sendKLineDragMouse(w, QEvent::MouseMove, from + QPoint(first + (dx - first) * i / kSteps, 0), Qt::LeftButton);
        }
        sendKLineDragMouse(w, QEvent::MouseButtonRelease, from + QPoint(dx, 0), Qt::NoButton);
        qmxtest::waitFor([pager] { return !pager->isDecelerating() && !pager->isScrollAnimating(); }, kScreenMs);
        qmxtest::waitForAnimations(screen, kScreenMs);
    }

    // A mouse event at `local` of `w`, handed to its window as the system hands it over, so that
    // the gestures and the pager's scroller see it as real input; stamped with the time it is sent.
    static void sendKLineDragMouse(QWidget *w, QEvent::Type type, QPoint local, Qt::MouseButtons buttons)
    {
        static QElapsedTimer clock;
        if (!clock.isValid())
            clock.start();
        QWidget *window = w->window();
        ASSERT_NE(window->windowHandle(), nullptr);
        const QPointF inWindow(w->mapTo(window, local));
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, inWindow, window->mapToGlobal(inWindow), button, buttons, Qt::NoModifier);
        event.setTimestamp(quint64(kKLineDragClockStart + clock.elapsed()));
        QCoreApplication::sendEvent(window->windowHandle(), &event);
    }
    // Later than the test helpers' own clock reaches in a road.
    static constexpr qint64 kKLineDragClockStart = 100000000;
};

TEST_F(KLineDragRoadsTest, APlainDragToTheRightOnTheCandlesTurnsBackToTheIntradayPage)
{
    StockViewController *screen = openStockScreen();
    ASSERT_NE(screen, nullptr);
    showKLinePage(screen);
    ASSERT_FALSE(HasFatalFailure());
    NewKLineView *chart = screen->klinePage()->kLineView();
    const KLineRange before = chart->series().showRange();

    dragOnPager(screen, chart, QPoint(chart->width() / 3, chart->getKLineHeight() / 2), 180);

    EXPECT_EQ(topName(), "StockViewController") << "the drag did not go back";
    EXPECT_TRUE(qmxtest::waitFor([&] { return pagerRestsOn(screen, 0); }, kScreenMs))
        << "on page " << screen->scrollPage() << " at x " << screen->svPage()->contentOffset().x();
    EXPECT_TRUE(screen->bottomButton(quotepager::kBottomButtonTag)->isChecked());
    const KLineRange after = chart->series().showRange();
    EXPECT_EQ(after.location, before.location) << "the chart does not pan";
    EXPECT_EQ(after.length, before.length);
    EXPECT_FALSE(chart->isShowLine());
}

TEST_F(KLineDragRoadsTest, AFingerHeldStillOnTheCandlesShowsTheLineWhichADragThenMoves)
{
    StockViewController *screen = openStockScreen();
    ASSERT_NE(screen, nullptr);
    showKLinePage(screen);
    ASSERT_FALSE(HasFatalFailure());
    NewKLineView *chart = screen->klinePage()->kLineView();
    ui::ScrollView *pager = screen->svPage();
    QPushButton *klineKey = screen->bottomButton(quotepager::kBottomButtonTag + 1);
    ASSERT_NE(chart->longPressRecognizer(), nullptr);
    const int holdMs = int(chart->longPressRecognizer()->minimumPressDuration() * 1000);
    const double step = chart->candlesWidth() + chart->spacing();
    ASSERT_GT(step, 0);
    const double pagerX = pager->contentOffset().x();
    const QPoint from(chart->width() / 4, chart->getKLineHeight() / 2);

    sendKLineDragMouse(chart, QEvent::MouseButtonPress, from, Qt::LeftButton);
    ASSERT_TRUE(qmxtest::waitFor([&] { return chart->isShowLine(); }, holdMs + kScreenMs))
        << "no line after holding the finger still";
    EXPECT_FALSE(pager->isScrollEnabled()) << "the pager still scrolls under the line";
    const qsizetype firstFocus = chart->lPosition();

    // Slowly to the right, several bars at a time; the pager must not follow.
    constexpr int kMoves = 8;
    constexpr int kMoveBy = 20;
    QList<qsizetype> focus{firstFocus};
    for (int i = 1; i <= kMoves; ++i) {
        qmxtest::wait(60);
        sendKLineDragMouse(chart, QEvent::MouseMove, from + QPoint(kMoveBy * i, 0), Qt::LeftButton);
        qmxtest::wait(20);
        SCOPED_TRACE(i);
        EXPECT_TRUE(chart->isShowLine());
        EXPECT_EQ(pager->contentOffset().x(), pagerX) << "the pager moved under the line";
        EXPECT_EQ(screen->scrollPage(), 1);
        EXPECT_TRUE(klineKey->isChecked());
        focus.append(chart->lPosition());
    }
    // The bar in focus follows the finger to newer bars, about one bar per candle's width.
    for (qsizetype i = 1; i < focus.size(); ++i)
        EXPECT_GE(focus[i], focus[i - 1]) << "at move " << i;
    EXPECT_GT(focus.last(), firstFocus);
    EXPECT_NEAR(double(focus.last() - firstFocus), kMoves * kMoveBy / step, 2.0);

    sendKLineDragMouse(chart, QEvent::MouseButtonRelease, from + QPoint(kMoves * kMoveBy, 0), Qt::NoButton);
    EXPECT_TRUE(qmxtest::waitFor([&] { return !chart->isShowLine() && pager->isScrollEnabled(); }, kScreenMs))
        << "line shown " << chart->isShowLine() << ", pager scrolls " << pager->isScrollEnabled();
    qmxtest::waitForAnimations(screen, kScreenMs);
    EXPECT_TRUE(pagerRestsOn(screen, 1)) << "on page " << screen->scrollPage() << " at x "
                                         << pager->contentOffset().x();
    EXPECT_TRUE(klineKey->isChecked());

    // The pager scrolls again: a plain drag to the left turns to the next page.
    dragOnPager(screen, chart, from, -180);
    EXPECT_TRUE(qmxtest::waitFor([&] { return pagerRestsOn(screen, 2); }, kScreenMs))
        << "on page " << screen->scrollPage() << " at x " << pager->contentOffset().x();
    EXPECT_TRUE(screen->bottomButton(quotepager::kBottomButtonTag + 2)->isChecked());
    EXPECT_FALSE(chart->isShowLine());
}

TEST_F(KLineDragRoadsTest, DragsAwayFromTheCandlesStillTurnThePages)
{
    StockViewController *screen = openStockScreen();
    ASSERT_NE(screen, nullptr);
    // The intraday chart has come in.
    ASSERT_TRUE(qmxtest::waitFor([&] { return pagerRestsOn(screen, 0) && !screen->isProgressLoging(); }, kScreenMs));
    const struct {
        const char *name;
        int fromPage;
        std::function<QWidget *()> widget;
        int dx;
        int toPage;
    } cases[] = {
        {"the intraday chart dragged to the left", 0, [screen] { return screen->shareTimePage(); }, -180, 1},
        {"the K-line page's header dragged to the left", 1,
         [screen] { return screen->klinePage()->label(QStringLiteral("lbRealprice")); }, -180, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fromPage == 1) {
            showKLinePage(screen);
            ASSERT_FALSE(HasFatalFailure());
        }
        ASSERT_TRUE(pagerRestsOn(screen, c.fromPage));
        QWidget *w = c.widget();
        ASSERT_NE(w, nullptr);
        dragOnPager(screen, w, w->rect().center(), c.dx);
        EXPECT_TRUE(qmxtest::waitFor([&] { return pagerRestsOn(screen, c.toPage); }, kScreenMs))
            << "on page " << screen->scrollPage() << " at x " << screen->svPage()->contentOffset().x();
        EXPECT_TRUE(screen->bottomButton(quotepager::kBottomButtonTag + c.toPage)->isChecked());
        tapAwayCoachMarks(screen);
    }
}

} // namespace

