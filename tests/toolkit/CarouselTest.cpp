// The carousel: views asked for the items in view only and reused, the rotary arrangement (front
// item at full size, neighbours smaller behind it), the current index, clamping and wrapping,
// placeholders, user scrolling on and off, and taps reported by the item drawn at the point.
#include "toolkit/QMXCarousel.h"
#include "toolkit/QMXTintedProgressBar.h"

#include "support/WidgetHelpers.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Answers for the carousel as both data source and delegate, so one object holds every count a
// test looks at. The counters only grow within a test unless the test resets them; a check on
// "nothing new happened" therefore saves or zeroes a counter first.
struct Source : QMXCarouselDataSource, QMXCarouselDelegate {
    int count = 0;
    int made = 0;
    int reused = 0;
    int placeholdersAsked = 0;
    bool givePlaceholders = false;
    QList<int> tapped;
    int changes = 0;

    int numberOfItemsInCarousel(QMXCarousel *) override { return count; }
    QWidget *carouselViewForItem(QMXCarousel *, int index, QWidget *reusingView) override
    {
        // The cast gives null both for a null pointer and for a widget that is no QLabel, so
        // either case ends in a new label and counts as made.
        auto *label = qobject_cast<QLabel *>(reusingView);
        if (label) {
            ++reused;
        } else {
            label = new QLabel;
            ++made;
        }
        label->setText(QString::number(index));
        return label;
    }
    QWidget *carouselPlaceholderView(QMXCarousel *, int, QWidget *reusingView) override
    {
        // Counted before the answer is chosen, so a request shows even when the reply is null.
        ++placeholdersAsked;
        if (!givePlaceholders)
            return nullptr;
        return reusingView ? reusingView : new QLabel(QStringLiteral("·"));
    }
    void carouselDidSelectItemAtIndex(QMXCarousel *, int index) override { tapped << index; }
    void carouselCurrentItemIndexDidChange(QMXCarousel *) override { ++changes; }
};

class Carousel : public ::testing::Test {
protected:
    void SetUp() override
    {
        carousel = std::make_unique<QMXCarousel>();
        carousel->resize(320, 121);
        carousel->setDataSource(&source);
        carousel->setDelegate(&source);
        carousel->setType(QMXCarousel::Rotary);
        carousel->setNumberOfVisibleItems(3);
        // Wider than the 320 of the carousel, so the front item sticks out by 15 on each side.
        carousel->setItemWidth(350);
        carousel->setWrapEnabled(false);
    }
    void TearDown() override { carousel.reset(); }

    // Declared before the carousel, whose raw pointers refer to it, so the source outlives the
    // carousel.
    Source source;
    std::unique_ptr<QMXCarousel> carousel;
};

TEST_F(Carousel, EmptyAndOutOfRange)
{
    carousel->reloadData();
    // With no items there is no valid index, and -1 stands for that; a scroll request must not
    // change it.
    EXPECT_EQ(carousel->currentItemIndex(), -1);
    carousel->scrollToItemAtIndex(3, false);
    EXPECT_EQ(carousel->currentItemIndex(), -1);
    EXPECT_EQ(carousel->indexOfItemAtPoint(QPointF(160, 60)), -1);

    source.count = 5;
    carousel->reloadData();
    EXPECT_EQ(carousel->currentItemIndex(), 0);
    carousel->scrollToItemAtIndex(9, false);
    EXPECT_EQ(carousel->currentItemIndex(), 4) << "clamped without wrapping";
    carousel->scrollToItemAtIndex(-2, false);
    EXPECT_EQ(carousel->currentItemIndex(), 0);

    carousel->setWrapEnabled(true);
    carousel->scrollToItemAtIndex(-1, false);
    // With five items, -1 becomes 4 and 7 becomes 7 - 5 = 2.
    EXPECT_EQ(carousel->currentItemIndex(), 4) << "wrapping round";
    carousel->scrollToItemAtIndex(7, false);
    EXPECT_EQ(carousel->currentItemIndex(), 2);
}

TEST_F(Carousel, RotaryArrangementAndReuse)
{
    source.count = 20;
    carousel->reloadData();
    carousel->scrollToItemAtIndex(5, false);
    // Only the items in view have views: the front one and one on each side.
    QStringList shown;
    for (QWidget *w : carousel->visibleItemViews())
        shown << qobject_cast<QLabel *>(w)->text();
    // Sorting makes the check independent of the order in which the views are returned. Text order
    // equals number order here because the indexes have one digit.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"4", "5", "6"}));
    const QRectF front = carousel->itemRectAtIndex(5);
    // Centred on 160 with half the width, 175, to the left: the item runs from -15 to 335 at full
    // height.
    EXPECT_EQ(front, QRectF(160 - 175, 0, 350, 121));
    const QRectF left = carousel->itemRectAtIndex(4);
    const QRectF right = carousel->itemRectAtIndex(6);
    EXPECT_LT(left.width(), 350);
    EXPECT_NEAR(left.width(), right.width(), 1e-9);
    EXPECT_LT(left.center().x(), 160);
    EXPECT_GT(right.center().x(), 160);
    EXPECT_NEAR(160 - left.center().x(), right.center().x() - 160, 1e-9);
    // Item 9 is four steps from the front while three places are visible, so it has no rectangle.
    EXPECT_TRUE(carousel->itemRectAtIndex(9).isEmpty());

    // Turning through the list reuses views instead of making new ones.
    const int made = source.made;
    // Fourteen steps, 6 to 19, without animation. Each one changes the current index, hence the
    // lower bound of 14 changes below.
    for (int i = 6; i < 20; ++i)
        carousel->scrollToItemAtIndex(i, false);
    EXPECT_EQ(source.made, made);
    EXPECT_GT(source.reused, 10);
    EXPECT_EQ(carousel->currentItemIndex(), 19);
    EXPECT_GE(source.changes, 14);
}

TEST_F(Carousel, PlaceholdersPastTheEnds)
{
    carousel->setNumberOfPlaceholders(2);
    source.count = 3;
    source.givePlaceholders = true;
    carousel->reloadData();
    EXPECT_GT(source.placeholdersAsked, 0) << "the place before the first item";
    // Item 0 is in front, so of the three visible places one lies before the list. That leaves
    // items 0 and 1.
    EXPECT_EQ(carousel->visibleItemViews().size(), 2) << "placeholders are no items";
    source.placeholdersAsked = 0;
    carousel->setWrapEnabled(true);
    carousel->reloadData();
    EXPECT_EQ(source.placeholdersAsked, 0) << "a wrapping list has no ends";
}

TEST_F(Carousel, TapsAndUserScrolling)
{
    source.count = 6;
    carousel->reloadData();
    carousel->scrollToItemAtIndex(2, false);
    carousel->show();
    qmxtest::wait(5);
    qmxtest::tap(carousel.get(), QPoint(160, 60));
    // The point is the middle of the carousel, where front item 2 is drawn.
    EXPECT_EQ(source.tapped, QList<int>{2});

    // Scrolling off: a drag leaves the carousel where it is, and is no tap.
    carousel->setScrollEnabled(false);
    qmxtest::drag(carousel.get(), QPoint(250, 60), QPoint(60, 60), 8, 80);
    EXPECT_EQ(carousel->currentItemIndex(), 2);
    // The list is not cleared in between, so the single 2 is still the earlier tap.
    EXPECT_EQ(source.tapped, QList<int>{2});

    // Scrolling on: dragging to the left brings the next items to the front.
    carousel->setScrollEnabled(true);
    carousel->setDecelerationRate(0);
    qmxtest::drag(carousel.get(), QPoint(300, 60), QPoint(20, 60), 8, 80);
    // Waits for the scroll time in milliseconds plus 100 more, so the offset is read after the
    // carousel has come to rest.
    qmxtest::wait(int(QMXCarousel::ScrollSeconds * 1000) + 100);
    EXPECT_GT(carousel->currentItemIndex(), 2);
    // Compared exactly: the offset has to be the whole index, not a value close to it.
    EXPECT_EQ(carousel->scrollOffset(), double(carousel->currentItemIndex())) << "settled on an item";
}

TEST(TintedProgressBar, ClampsAndTints)
{
    QMXTintedProgressBar bar(QRect(0, 0, 59, 2));
    bar.setProgressTintColor(QColor(255, 255, 0));
    const std::pair<double, double> cases[] = {{0.5, 0.5}, {1.7, 1}, {-1, 0}};
    for (const auto &[in, out] : cases) {
        bar.setProgress(in);
        EXPECT_EQ(bar.progress(), out) << in;
    }
    // Full progress puts the sampled pixel, near the middle of the 59 wide bar, inside the filled
    // part.
    bar.setProgress(1);
    const QImage img = bar.grab().toImage();
    EXPECT_EQ(img.pixelColor(30, 1), QColor(255, 255, 0));
}

} // namespace
