/*
 * Drives a scroll view and a page control with simulated mouse input, then checks where they come
 * to rest and what they reported on the way. The fixture builds a shown view with a recording
 * delegate, and a test may rebuild it for each row of its table. After a drag or an animated move,
 * the final offset counts only once settle has seen dragging, deceleration and animation all
 * finished. Offsets and subview frames are in content coordinates; a widget's place in the
 * viewport is its content position minus the offset.
 */
#include "platform/PageControl.h"
#include "platform/ScrollView.h"
#include "support/WidgetHelpers.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class Recorder : public ui::ScrollViewDelegate {
public:
    QList<QPointF> offsets;
    int beganDragging = 0;
    // One entry per finished drag, holding the view's word on whether it will go on moving; the
    // paging test holds endedDecelerating against it.
    QList<bool> endedDragging;
    int endedDecelerating = 0;
    int endedAnimation = 0;

    void scrollViewDidScroll(ui::ScrollView *sv) override { offsets << sv->contentOffset(); }
    void scrollViewWillBeginDragging(ui::ScrollView *) override { ++beganDragging; }
    void scrollViewDidEndDragging(ui::ScrollView *, bool decelerate) override { endedDragging << decelerate; }
    void scrollViewDidEndDecelerating(ui::ScrollView *) override { ++endedDecelerating; }
    void scrollViewDidEndScrollingAnimation(ui::ScrollView *) override { ++endedAnimation; }
};

class ScrollViewTest : public ::testing::Test {
protected:
    // Starts afresh, also in the middle of a test: the record is emptied and the former view is
    // destroyed along with the widgets placed in its content. The delegate is set after the size
    // and the content size, so setting those leaves nothing in the record.
    void make(QSize size, QSizeF content)
    {
        recorder = Recorder();
        view = std::make_unique<ui::ScrollView>();
        view->resize(size);
        view->setContentSize(content);
        view->setDelegate(&recorder);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    // Drops the view while the recorder it points to still exists. The order of the two members
    // below gives the same guarantee, as members are destroyed last to first.
    void TearDown() override { view.reset(); }

    // Checks all three states together, because the end of a drag may pass straight into
    // deceleration. The result is false if the view is still moving when the time runs out, so
    // callers assert on it.
    bool settle(int ms = 3000)
    {
        return qmxtest::waitFor([this] { return !view->isDecelerating() && !view->isDragging() && !view->isScrollAnimating(); }, ms);
    }

    Recorder recorder;
    std::unique_ptr<ui::ScrollView> view;
};

TEST_F(ScrollViewTest, SubviewsFollowTheOffsetInContentCoordinates)
{
    make(QSize(320, 480), QSizeF(320, 2000));
    auto *inContent = new QWidget(view->contentView());
    inContent->setGeometry(10, 500, 100, 50);
    inContent->show();
    // Reaching past the end of the content: not cut off there.
    auto *beyond = new QWidget(view->contentView());
    beyond->setGeometry(0, 1900, 320, 300);
    beyond->show();
    // Above the content, as a pull-down header.
    auto *above = new QWidget;
    view->addSubview(above, QRectF(0, -60, 320, 60));

    struct Case {
        QPointF offset;
        QPoint inContentAt; // in viewport coordinates
        int aboveY;
    };
    // With the offset at 300, the child at 500 shows at 500 - 300 = 200 and the header at -60 -
    // 300 = -360. At -60 the header is exactly in view, at 0. The last offset, 1520, is the end of
    // the range: 2000 of content less 480 of viewport.
    const Case cases[] = {{{0, 0}, {10, 500}, -60}, {{0, 300}, {10, 200}, -360}, {{0, -60}, {10, 560}, 0}, {{0, 1520}, {10, -1020}, -1580}};
    for (const Case &c : cases) {
        view->setContentOffset(c.offset);
        EXPECT_EQ(inContent->mapTo(view->viewport(), QPoint(0, 0)), c.inContentAt) << c.offset.y();
        EXPECT_EQ(above->geometry(), QRect(0, c.aboveY, 320, 60)) << c.offset.y();
    }
    view->setContentOffset(QPointF(0, 1720)); // overscrolled by 200 at the bottom
    // The viewport now covers 1720 to 2200 of the content, and the widget spans 1900 to 2200, so
    // its full height of 300 must show, including the 200 below the content's end.
    EXPECT_EQ(beyond->visibleRegion().boundingRect().size(), QSize(320, 300));
    view->setContentOffset(QPointF(0, 1520));
    // The frame is given and read back in content coordinates, while the widget's own geometry is
    // its place in the viewport.
    view->setSubviewFrame(above, QRectF(0, -40, 320, 40));
    EXPECT_EQ(above->geometry(), QRect(0, -40 - 1520, 320, 40));
    EXPECT_EQ(view->subviewFrame(above), QRectF(0, -40, 320, 40));
    // Three moves from the table, then 1720 and 1520, make five. Changing a subview's frame
    // reports no scroll.
    EXPECT_EQ(recorder.offsets.size(), 5); // the first case did not move
}

TEST_F(ScrollViewTest, PagingSnapsToWholePages)
{
    struct Case {
        const char *name;
        int startPage;
        int dx; // finger movement, negative to the left
        int steps;
        int ms;
        int expectedPage;
    };
    // Pages are 320 wide. Slow drags are decided by distance: 100 falls short of half a page and
    // returns, 220 is past it and goes on. Quick ones are decided by speed: 90 in 40 ms turns the
    // page although the distance alone would not. However fast the flick, the result is at most
    // one page from the start.
    const Case cases[] = {
        {"slow short drag returns", 0, -100, 20, 800, 0},
        {"slow long drag goes on", 0, -220, 20, 800, 1},
        {"quick short flick goes on", 1, -90, 4, 40, 2},
        {"quick flick back", 1, 90, 4, 40, 0},
        {"long fast flick moves one page only", 0, -300, 5, 50, 1},
        {"flick past the last page stays", 2, -150, 4, 40, 2},
        {"drag before the first page bounces", 0, 150, 10, 300, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        make(QSize(320, 200), QSizeF(960, 200));
        view->setPagingEnabled(true);
        view->setContentOffset(QPointF(c.startPage * 320, 0));
        // Starts near the side the finger moves away from, so that the longest drag, 300 to the
        // left, ends at x = 0 and not outside the view.
        const QPoint from(c.dx < 0 ? 300 : 20, 100);
        qmxtest::drag(view->viewport(), from, from + QPoint(c.dx, 0), c.steps, c.ms);
        ASSERT_EQ(recorder.endedDragging.size(), 1);
        ASSERT_TRUE(settle());
        EXPECT_EQ(view->contentOffset(), QPointF(c.expectedPage * 320, 0));
        EXPECT_EQ(recorder.offsets.last(), QPointF(c.expectedPage * 320, 0));
        // The end of deceleration is reported once if the drag's end announced it, and not at all
        // otherwise.
        EXPECT_EQ(recorder.endedDecelerating, recorder.endedDragging.first() ? 1 : 0);
    }
}

TEST_F(ScrollViewTest, BounceAndScrollSwitches)
{
    struct Case {
        const char *name;
        bool bounces;
        bool scrollEnabled;
        bool alwaysBounce;
        QSizeF content;
        qreal minSeen; // lowest offset reported while pulling down
        bool drags;
    };
    const Case cases[] = {
        {"bouncing", true, true, false, {320, 2000}, -100, true},
        {"no bounce", false, true, false, {320, 2000}, 0, true},
        {"scrolling off", true, false, false, {320, 2000}, 0, false},
        {"short content does not bounce", true, true, false, {320, 100}, 0, false},
        {"short content bounces when asked", true, true, true, {320, 100}, -100, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        make(QSize(320, 480), c.content);
        view->setBounces(c.bounces);
        view->setScrollEnabled(c.scrollEnabled);
        view->setAlwaysBounceVertical(c.alwaysBounce);
        view->setContentOffset(QPointF(0, 0));
        // Forgets whatever the set-up reported, so the lowest offset below comes from the drag
        // alone.
        recorder.offsets.clear();
        // Pulling down by 200 from the top asks for negative offsets, which only a bouncing view
        // may show.
        qmxtest::drag(view->viewport(), QPoint(160, 100), QPoint(160, 300), 10, 200);
        ASSERT_TRUE(settle());
        qreal lowest = 0;
        for (const QPointF &p : recorder.offsets)
            lowest = qMin(lowest, p.y());
        // A negative minSeen is a bound to be passed, not the exact offset: of the 200 pulled,
        // more than 100 must show as overscroll. Zero means that the offset never went above the
        // top.
        if (c.minSeen < 0)
            EXPECT_LT(lowest, c.minSeen);
        else
            EXPECT_EQ(lowest, 0);
        // Without bounce the drag still begins on long content, even though the offset cannot
        // move. With scrolling off, or with short content that may not bounce, no drag begins at
        // all.
        EXPECT_EQ(recorder.beganDragging, c.drags ? 1 : 0);
        EXPECT_EQ(view->contentOffset().y(), 0);
    }
}

TEST_F(ScrollViewTest, DragStartingOnAButtonLeavesItUnpushed)
{
    make(QSize(320, 480), QSizeF(320, 2000));
    auto *button = new QPushButton(QStringLiteral("tick"), view->contentView());
    button->setGeometry(100, 100, 120, 60);
    button->show();
    QSignalSpy clicks(button, &QPushButton::clicked);
    // The last argument keeps the mouse button down at the end, so the state in mid-drag can be
    // checked; the release is sent by hand below.
    qmxtest::drag(view->viewport(), QPoint(160, 130), QPoint(160, 20), 8, 160, false);
    EXPECT_TRUE(view->isDragging());
    EXPECT_FALSE(button->isDown());
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(160, 20));
    ASSERT_TRUE(settle());
    EXPECT_EQ(clicks.size(), 0);
    EXPECT_GT(view->contentOffset().y(), 50);
    // Back in view, a plain tap still clicks it.
    view->setContentOffset(QPointF(0, 0));
    qmxtest::tap(button);
    EXPECT_EQ(clicks.size(), 1);
}

// A touch area as a list's comment rows have one: pressed (grey) from its press to its release.
class PressArea : public QWidget {
public:
    using QWidget::QWidget;
    bool pressed = false;
    // In the area's own coordinates. It stays at (0, 0) until a release arrives.
    QPoint releasedAt;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        pressed = true;
        // An accepted press stops here; the base class would ignore it and so pass it on to the
        // parent widget.
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        pressed = false;
        releasedAt = event->position().toPoint();
        event->accept();
    }
};

// The press reaches the content at once; once the finger scrolls the list, the content it began on
// hears it end far outside itself (the text on it passes that on), and the list still follows the
// finger to the end of the drag.
TEST_F(ScrollViewTest, ADragTakesThePressBackFromTheContentItBeganOn)
{
    const struct {
        const char *name;
        QPoint from; // in the viewport
    } cases[] = {{"on the area itself", QPoint(250, 130)}, {"on the text inside it", QPoint(40, 130)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        make(QSize(320, 480), QSizeF(320, 2000));
        auto *area = new PressArea(view->contentView());
        area->setGeometry(0, 100, 320, 60);
        auto *text = new QLabel(QStringLiteral("江南价投：看好"), area);
        text->setGeometry(10, 10, 150, 40);
        area->show();
        text->show();
        // Makes sure each case starts on the widget it names: the text spans x from 10 to 160, so
        // 40 lands on it and 250 on the bare area.
        ASSERT_EQ(view->viewport()->childAt(c.from), c.from.x() < 160 ? static_cast<QWidget *>(text) : area);
        qmxtest::drag(view->viewport(), c.from, QPoint(c.from.x(), 20), 8, 160, false);
        EXPECT_TRUE(view->isDragging());
        EXPECT_FALSE(area->pressed) << "the area stays pressed under a scrolling finger";
        // The widened rectangle reaches from -200 to 259 in height, so the release must lie well
        // beyond it. It also contains (0, 0), so the check fails too if no release was delivered
        // at all.
        EXPECT_FALSE(area->rect().adjusted(-200, -200, 200, 200).contains(area->releasedAt)) << "a release where a tap lands";
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(c.from.x(), 20));
        ASSERT_TRUE(settle());
        EXPECT_GT(view->contentOffset().y(), 50) << "the list stopped following the finger";
        EXPECT_FALSE(area->pressed);
    }
}

TEST_F(ScrollViewTest, OffsetOutsideTheRangeStaysUntilTheNextTouch)
{
    make(QSize(320, 480), QSizeF(320, 2000));
    // An offset set by code is not clamped to the range, and the wait shows that no timer pulls it
    // back either.
    view->setContentOffset(QPointF(0, -80));
    qmxtest::wait(100);
    EXPECT_EQ(view->contentOffset().y(), -80);
    // A touch without any movement is enough to send the view back to its nearest valid offset,
    // here 0.
    qmxtest::tap(view->viewport(), QPoint(100, 100));
    ASSERT_TRUE(qmxtest::waitFor([&] { return view->contentOffset().y() == 0 && !view->isDecelerating(); }, 3000));
}

TEST_F(ScrollViewTest, AnimatedOffsetStopsWhereTheFingerCatchesIt)
{
    make(QSize(320, 480), QSizeF(320, 4000));
    view->setContentOffset(QPointF(0, 1000), true);
    EXPECT_TRUE(view->isScrollAnimating());
    // The press must land in mid-animation: past 100 it is surely under way, and the check against
    // 1000 below shows that it had not arrived.
    ASSERT_TRUE(qmxtest::waitFor([&] { return view->contentOffset().y() > 100; }, 2000));
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    const qreal caught = view->contentOffset().y();
    EXPECT_FALSE(view->isScrollAnimating());
    qmxtest::wait(400);
    EXPECT_EQ(view->contentOffset().y(), caught);
    EXPECT_LT(caught, 1000);
    // An animation cut short does not report its end; the delegate hears only of one that arrives.
    EXPECT_EQ(recorder.endedAnimation, 0);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));

    view->setContentOffset(QPointF(0, 2000), 0.1, {});
    ASSERT_TRUE(settle());
    EXPECT_EQ(view->contentOffset().y(), 2000);
    // The record was not cleared in between, so a count of one belongs to the second animation
    // alone.
    EXPECT_EQ(recorder.endedAnimation, 1);
}

TEST_F(ScrollViewTest, ContentSizeShrinkBringsTheOffsetBackIntoRange)
{
    make(QSize(320, 480), QSizeF(320, 2000));
    view->setContentOffset(QPointF(0, 1500));
    view->setContentSize(QSizeF(320, 1000));
    // Unlike an offset set by code, one left out of range by shrinking content is corrected at
    // once: the largest is now 1000 - 480 = 520. For a content height of 100 the difference is
    // negative, and the limit stays at 0.
    EXPECT_EQ(view->contentOffset().y(), 520);
    view->setContentSize(QSizeF(320, 100));
    EXPECT_EQ(view->contentOffset().y(), 0);
    EXPECT_EQ(view->maximumContentOffset(), QPointF(0, 0));
}

TEST_F(ScrollViewTest, ScrollIndicatorShowsWhileScrolling)
{
    struct Case {
        bool shows;
        bool expectVisible;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        make(QSize(320, 480), QSizeF(320, 2000));
        view->setShowsVerticalScrollIndicator(c.shows);
        auto indicators = view->findChildren<ui::ScrollIndicator *>();
        ASSERT_EQ(indicators.size(), 2);
        // One indicator per direction; the orientation is asked for so that the test does not
        // depend on the order in which the children are found.
        ui::ScrollIndicator *vertical = indicators.first()->orientation() == Qt::Vertical ? indicators.first() : indicators.last();
        bool seen = false;
        // Looks at the indicator during each scroll, since it hides again once the movement is
        // over.
        QObject::connect(view.get(), &ui::ScrollView::didScroll, [&] { seen = seen || vertical->isVisible(); });
        qmxtest::drag(view->viewport(), QPoint(160, 400), QPoint(160, 200), 10, 200);
        EXPECT_EQ(seen, c.expectVisible);
        if (c.expectVisible) {
            EXPECT_GT(vertical->height(), ui::ScrollIndicator::minimumLength);
            // In proportion, 480 visible of 2000 would give 0.24 of the height, about 115,
            // comfortably below this bound of 240.
            EXPECT_LT(vertical->height(), 480 / 2); // a quarter of the content is visible
        }
        ASSERT_TRUE(settle());
        EXPECT_TRUE(qmxtest::waitFor([&] { return !vertical->isVisible(); }, 2000));
    }
}

// ---- page control ------------------------------------------------------------------------------

TEST(PageControlTest, TapOnEitherHalfTurnsOnePage)
{
    struct Case {
        int pages;
        int start;
        bool rightHalf;
        bool hidesForSinglePage;
        int expected;
        bool emitted;
    };
    // Pages count from 0, so page 4 of 5 is the last, and a tap on its right half neither moves
    // nor emits. The final row shows that hidesForSinglePage makes no difference once there are
    // two pages.
    const Case cases[] = {
        {5, 2, true, false, 3, true},  {5, 2, false, false, 1, true}, {5, 4, true, false, 4, false},
        {5, 0, false, false, 0, false}, {1, 0, true, true, 0, false},  {2, 0, true, true, 1, true},
    };
    for (const Case &c : cases) {
        ui::PageControl control;
        control.resize(200, 36);
        control.setNumberOfPages(c.pages);
        control.setCurrentPage(c.start);
        control.setHidesForSinglePage(c.hidesForSinglePage);
        control.show();
        // Created after the start page is set, so it counts only what the tap emits.
        QSignalSpy spy(&control, &ui::PageControl::valueChanged);
        qmxtest::tap(&control, QPoint(c.rightHalf ? 150 : 50, 18));
        EXPECT_EQ(control.currentPage(), c.expected) << c.pages << " " << c.start << " " << c.rightHalf;
        ASSERT_EQ(spy.size(), c.emitted ? 1 : 0);
        if (c.emitted) {
            EXPECT_EQ(spy.first().first().toInt(), c.expected);
        }
    }
}

TEST(PageControlTest, PagesClampAndDotsAreDrawn)
{
    ui::PageControl control;
    control.resize(120, 36);
    control.setNumberOfPages(4);
    // Too high a page is brought down to the last one, 4 - 1 = 3, and lowering the number of pages
    // to 2 then pulls the current page down to 1.
    control.setCurrentPage(9);
    EXPECT_EQ(control.currentPage(), 3);
    control.setNumberOfPages(2);
    EXPECT_EQ(control.currentPage(), 1);
    // Five dots 7 wide and the four gaps of 9 between them: 35 + 36 = 71.
    EXPECT_EQ(ui::PageControl::sizeForNumberOfPages(5).width(), 5 * 7 + 4 * 9);

    control.setPageIndicatorTintColor(Qt::red);
    control.setCurrentPageIndicatorTintColor(Qt::blue);
    const QImage image = control.grab().toImage();
    const auto at = [&](int page) {
        // Dot centres are in widget coordinates and the grabbed image is in device pixels, so on a
        // scaled screen the point must be multiplied first.
        const QPointF c = control.dotCenter(page) * image.devicePixelRatio();
        return image.pixelColor(c.toPoint());
    };
    EXPECT_EQ(at(0), QColor(Qt::red));
    EXPECT_EQ(at(1), QColor(Qt::blue));

    control.setNumberOfPages(1);
    control.setHidesForSinglePage(true);
    const QImage hidden = control.grab().toImage();
    const qreal dpr = hidden.devicePixelRatio();
    // A hidden dot leaves plain background at its centre, so the pixel is compared with one near
    // the corner, and the test need not know the background colour.
    EXPECT_EQ(hidden.pixelColor((control.dotCenter(0) * dpr).toPoint()), hidden.pixelColor(QPoint(2, 2)));
}

} // namespace
