// The touch scroll view reports a single short tap only.
#include "share/WBTouchScrollView.h"
#include "support/WidgetHelpers.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Counts the taps that the scroll view reports to its delegate. The test first checks the tap rule
// alone, from a number of taps and a duration. It then sends mouse events to the viewport and
// expects the count to grow once for a single tap and once for a double tap.
struct Touches : WBTouchScrollViewDelegate {
    int count = 0;
    void WBTouchScrollViewDidTouch() override { ++count; }
};

TEST(WBTouchScrollViewTest, OnlyASingleTapOfAtMostThreeSecondsIsReported)
{
    // The accepted durations run from 0 to 3000 ms with both ends included, so 3001 and -1 fail
    // even for one tap.
    const struct {
        int taps;
        qint64 ms;
        bool reported;
    } cases[] = {{1, 0, true}, {1, 3000, true}, {1, 3001, false}, {2, 100, false}, {0, 10, false}, {1, -1, false}};
    for (const auto &c : cases)
        EXPECT_EQ(WBTouchScrollView::isTap(c.taps, c.ms), c.reported) << c.taps << " " << c.ms;

    WBTouchScrollView view;
    view.resize(320, 216);
    Touches touches;
    view.setWbDelegate(&touches);
    view.show();
    qmxtest::tap(view.viewport(), QPoint(100, 100));
    EXPECT_EQ(touches.count, 1);
    // A double tap as the window system delivers it: press, release, double-click, release.
    QWidget *v = view.viewport();
    QTest::mousePress(v, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseRelease(v, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseDClick(v, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseRelease(v, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(touches.count, 2) << "only the first tap of the two";
    const int afterDouble = touches.count;
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, QPoint(60, 60));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, QPoint(60, 60));
    // A double tap must not leave the view deaf to the next single tap.
    EXPECT_EQ(touches.count, afterDouble + 1);
}

} // namespace
