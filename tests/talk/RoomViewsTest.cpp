// The issue room's views: the scale's geometry and drawing, the floor selector driven by simulated
// "nScreenTouch" events (taps, drags near and far from the line, a long hold, a long press, a touch
// outside, the same floor twice, the room's own moves), the speaker carousel's highlight, current
// floor and progress bar, and the control strip.
#include "talk/StockTalkPlayControlView.h"
#include "core/ChinaTime.h"
#include "talk/StockTalkPlayScrolView.h"
#include "talk/StockTalkPlaySelectView.h"
#include "talk/StockTalkPlayerView.h"
#include "talk/StockTalkScaleView.h"
#include "talk/TalkPalette.h"
#include "talk/TalkResources.h"

#include "core/QMXWindow.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "support/WidgetHelpers.h"
#include "toolkit/QMXCarousel.h"
#include "toolkit/QMXTintedProgressBar.h"

#include <QDateTime>
#include <QLabel>
#include <QPainter>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(TalkScale, WidthByCount)
{
    // Up to 24 floors, zero and negative counts included, the width stays at 410. Beyond that it
    // does not grow with each added floor: 39 floors give 860 but 40 give 635, so the values are
    // pinned one by one.
    const std::pair<qint64, double> cases[] = {{0, 410}, {20, 410}, {21, 410}, {24, 410}, {25, 485},
                                               {39, 860}, {40, 635}, {-3, 410}, {200, 3035}};
    for (const auto &[count, width] : cases)
        EXPECT_EQ(StockTalkScaleView::getWidthByCount(count), width) << count << " floors";
}

TEST(TalkScale, FloorByPointAndBack)
{
    // From floor 5 on the floor is floor((x - 3) / 15): 92.9 gives 89.9 / 15, still 5, and 93
    // gives exactly 6. The start of the scale does not follow that formula: x 5 is already floor
    // 1, while x 3 and below are 0. The y of the point plays no part.
    const std::pair<double, qint64> points[] = {{3, 0},  {0, 0},    {5, 1},   {79.9, 5}, {80, 5},
                                                {92.9, 5}, {93, 6}, {153, 10}, {303, 20}};
    for (const auto &[x, floor] : points)
        EXPECT_EQ(StockTalkScaleView::getFloorByPoint(QPointF(x, 40)), floor) << "x " << x;
    // From floor 6 on a floor sits at 15 * floor + 3, so 10 is at 153 and 20 at 303. Floors 1 and
    // 5 are placed differently, at 5 and 80.
    const std::pair<qint64, double> floors[] = {{1, 5}, {5, 80}, {6, 93}, {10, 153}, {20, 303}};
    for (const auto &[floor, x] : floors) {
        EXPECT_EQ(StockTalkScaleView::getPointByFloor(floor), QPointF(x, 0)) << floor;
        // The round trip must hold because the selector turns floors into positions when it
        // follows playback and positions into floors when it is touched.
        EXPECT_EQ(StockTalkScaleView::getFloorByPoint(QPointF(x, 0)), floor) << "a floor's own point";
    }
}

// A phone-sized window hosting the room's views, animations off unless a case turns them on.
class RoomViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        initTalkResources();
        // A global switch, so TearDown has to turn it back on or tests of other fixtures would run
        // without animations.
        ui::setAnimationsEnabled(false);
        host = std::make_unique<QWidget>();
        host->resize(320, 568);
        // The dark grey is the background the views are pictured on in the screenshots.
        host->setAutoFillBackground(true);
        QPalette wall = host->palette();
        wall.setColor(QPalette::Window, QColor(74, 74, 74));
        host->setPalette(wall);
    }
    void TearDown() override
    {
        // The views are created with plain new and the host as parent, so destroying the host is
        // what deletes them.
        host.reset();
        ui::setAnimationsEnabled(true);
    }

    std::unique_ptr<QWidget> host;
};

// Records what the selector reports.
struct SelectLog : StockTalkPlaySelectViewDelegate {
    QList<qint64> floors;
    int touches = 0;
    int scrolls = 0;
    void StockTalkPlaySelectViewDidTouch() override { ++touches; }
    void StockTalkPlaySelectViewDidScroll() override { ++scrolls; }
    void StockTalkPlaySelectViewDidSelectedFloor(qint64 floor) override { floors << floor; }
};

// Puts a selector at y 200 of the host and feeds it touches through the notification centre, the
// way it hears them in the room. Positions are given in content coordinates, so a test can name a
// place on the scale however far it is scrolled.
class FloorSelector : public RoomViews {
protected:
    void SetUp() override
    {
        RoomViews::SetUp();
        selector = new StockTalkPlaySelectView(QRect(0, 200, 320, 118), host.get());
        selector->setStpsvDelegate(&log);
        host->show();
        qmxtest::wait(5);
        // Creating and showing the selector may already report scrolls; starting again from 0
        // makes a later count above 0 mean that the test itself scrolled.
        log.scrolls = 0;
    }

    // Posts one touch at x of the selector's content (y in the selector) with a time and tap count.
    void touch(ScreenTouch::Phase phase, double contentX, double t, int tapCount = 1, double y = 50)
    {
        ScreenTouch s;
        s.phase = phase;
        // The scroll offset is taken off to get from the scale to the visible part. With the
        // content at 0, contentX 100 and y 50 become (100, 50) in the selector and (100, 250) in
        // the host.
        const QPointF inSelector(contentX - selector->contentOffset().x(), y);
        s.point = selector->mapTo(host.get(), inSelector);
        // Equal to the point, so an event carries no displacement of its own, even in a drag.
        s.previousPoint = s.point;
        s.timestamp = t;
        s.tapCount = tapCount;
        // The event type is MouseMove for each phase; began, moved and ended are told apart by the
        // touch's own phase.
        platform::NotificationCenter::defaultCenter().post(NScreenTouch, nullptr,
                                                          ScreenTouch::userInfo(QEvent::MouseMove, {s}));
    }
    void settle() { qmxtest::wait(20); }

    StockTalkPlaySelectView *selector = nullptr;
    // Outlives the selector that points to it: TearDown deletes the host and its children before
    // the fixture's members are destroyed.
    SelectLog log;
};

TEST_F(FloorSelector, CreatedWithTwentyFloors)
{
    EXPECT_EQ(selector->getMaxCount(), 20);
    EXPECT_EQ(selector->contentSize(), QSizeF(410, 118));
    // The line is 10 wide and starts at 20, so its centre is at 25. Floors are read at the centre,
    // while lineX() is the left edge.
    EXPECT_EQ(selector->selectIV()->geometry(), QRect(20, 0, 10, 118));
    EXPECT_EQ(selector->scaleView()->geometry(), QRect(0, 0, 410, 118));
    // -1 stands for no floor picked yet.
    EXPECT_EQ(selector->preSelectFloor(), -1);
    EXPECT_EQ(selector->floorLabel()->text(), "");
    EXPECT_EQ(selector->floorLabel()->palette().color(QPalette::WindowText), talk::colors::floorLabel);
    EXPECT_FALSE(selector->bounces());
    // The line stays in front of the scale.
    const QObjectList kids = selector->contentView()->children();
    // Qt paints sibling widgets in the order of the children list, so the later one is on top.
    EXPECT_LT(kids.indexOf(selector->scaleView()), kids.indexOf(selector->selectIV()));
}

TEST_F(FloorSelector, TapMovesTheLineAndPicksTheFloorUnderIt)
{
    touch(ScreenTouch::Began, 100, 1.0);
    EXPECT_EQ(log.touches, 1);
    EXPECT_TRUE(selector->isTouched());
    touch(ScreenTouch::Ended, 100, 1.2);
    settle();
    EXPECT_EQ(selector->lineX(), 100);
    EXPECT_EQ(selector->selectIV()->x(), 100);
    // Floor under 105: floor((105 - 3) / 15) = 6.
    EXPECT_EQ(log.floors, QList<qint64>{6});
    EXPECT_EQ(selector->floorLabel()->text(), "↑6楼");
    // The label starts at the line's centre, 100 + 5.
    EXPECT_EQ(selector->floorLabel()->x(), 105);
    EXPECT_FALSE(selector->isTouched());
    // The label is cleared by itself some time after the pick; it is still there after settle()
    // and must be gone within 1.5 seconds.
    ASSERT_TRUE(qmxtest::waitFor([&] { return selector->floorLabel()->text().isEmpty(); }, 1500));

    // The same floor again is not reported.
    touch(ScreenTouch::Began, 101, 2.0);
    touch(ScreenTouch::Ended, 101, 2.1);
    settle();
    EXPECT_EQ(log.floors, QList<qint64>{6});
    EXPECT_EQ(selector->preSelectFloor(), 6);
}

TEST_F(FloorSelector, DragNearTheLineMovesItFarScrolls)
{
    // Near: within 20 points of the line's left edge (20).
    touch(ScreenTouch::Began, 25, 1.0);
    // Ten steps of 10 points carry the line from 20 to 120. Its centre is then at 125, and (125 -
    // 3) / 15 is 8.1, hence floor 8. The tap count of 0 keeps the closing touch from being taken
    // for a tap.
    for (int x = 35; x <= 125; x += 10)
        touch(ScreenTouch::Moved, x, 1.1, 0);
    EXPECT_EQ(selector->lineX(), 120);
    EXPECT_FALSE(selector->isScrollEnabled()) << "the finger holds the line";
    EXPECT_EQ(selector->floorLabel()->text(), "↑8楼") << "shown while moving";
    EXPECT_TRUE(log.floors.isEmpty()) << "not reported while moving";
    touch(ScreenTouch::Ended, 125, 1.3, 0);
    settle();
    EXPECT_EQ(log.floors, QList<qint64>{8});
    EXPECT_TRUE(selector->isScrollEnabled());
    // A tap at 125 would have put the left edge at 125, so 120 shows that the release was handled
    // as the end of a drag.
    EXPECT_EQ(selector->lineX(), 120) << "the end of a drag does not move the line";

    // Far: the line stays; scrolling is on for the finger.
    touch(ScreenTouch::Began, 250, 2.0);
    touch(ScreenTouch::Moved, 200, 2.1, 0);
    EXPECT_EQ(selector->lineX(), 120);
    EXPECT_TRUE(selector->isScrollEnabled());
    EXPECT_EQ(selector->floorLabel()->text(), "↑8楼") << "the label follows the line";
    touch(ScreenTouch::Ended, 200, 2.2, 0);
    settle();
    EXPECT_EQ(log.floors, QList<qint64>{8}) << "same floor, nothing new";

    // A line dragged past the window's edge stops there.
    touch(ScreenTouch::Began, 125, 3.0);
    // The finger travels 210 points, which would take the line from 120 to 330. It stops at 310,
    // the window's 320 less the line's own width of 10.
    for (int x = 135; x <= 335; x += 10)
        touch(ScreenTouch::Moved, x, 3.1, 0);
    EXPECT_EQ(selector->lineX(), 310);
}

TEST_F(FloorSelector, HoldLongerThanThreeSecondsReportsWithoutMoving)
{
    // The touch lasts 3.5 seconds by its timestamps, so no real waiting is needed. It is no longer
    // a tap: the line stays at 20, yet the floor under it is reported on release.
    touch(ScreenTouch::Began, 200, 10.0);
    touch(ScreenTouch::Ended, 200, 13.5);
    settle();
    EXPECT_EQ(selector->lineX(), 20);
    // Another place where the start of the scale differs: (25 - 3) / 15 would give 1, but x 25
    // belongs to floor 2.
    EXPECT_EQ(log.floors, QList<qint64>{2}) << "the floor under the line's centre (25)";
    // A double tap is no tap either.
    touch(ScreenTouch::Began, 200, 20.0, 2);
    touch(ScreenTouch::Ended, 200, 20.1, 2);
    settle();
    EXPECT_EQ(selector->lineX(), 20);
}

TEST_F(FloorSelector, LongPressTouchOutsideAndEmptyEvents)
{
    touch(ScreenTouch::Began, 170, 1.0);
    // The recognizer's states are passed in directly. Began moves the line to the last touch, at
    // 170, and shows the floor: (175 - 3) / 15 is 11.5, so 11. The report is held back until
    // Ended, and Changed in between must not send it.
    selector->handleLongPressed(ui::GestureRecognizer::State::Began);
    settle();
    EXPECT_EQ(selector->lineX(), 170);
    EXPECT_EQ(selector->floorLabel()->text(), "↑11楼");
    EXPECT_TRUE(log.floors.isEmpty());
    selector->handleLongPressed(ui::GestureRecognizer::State::Changed);
    EXPECT_TRUE(log.floors.isEmpty());
    selector->handleLongPressed(ui::GestureRecognizer::State::Ended);
    EXPECT_EQ(log.floors, QList<qint64>{11});

    // Outside (above the selector): not touched, scrolling on, nothing reported.
    selector->setScrollEnabled(false);
    touch(ScreenTouch::Began, 100, 2.0, 1, -30);
    EXPECT_FALSE(selector->isTouched());
    EXPECT_TRUE(selector->isScrollEnabled());
    EXPECT_EQ(log.touches, 1);

    // An event without touches, and one with a touch of no known phase.
    selector->onScreenTouch({{QStringLiteral("data"), int(QEvent::MouseMove)}});
    selector->onScreenTouch({{QStringLiteral("data"), 5}, {QStringLiteral("touches"), QVariantList{QVariantMap{}}}});
    EXPECT_EQ(log.floors, QList<qint64>{11});
}

TEST_F(FloorSelector, ScrollToFollowsPlaybackWithoutReporting)
{
    selector->setMaxCount(45);
    EXPECT_EQ(selector->contentSize(), QSizeF(785, 118));
    // A floor past the maximum of 45 is ignored, so neither the content nor the line moves.
    selector->scrollTo(46);
    EXPECT_EQ(selector->contentOffset(), QPointF(0, 0));
    EXPECT_EQ(selector->lineX(), 20);

    // Floor 15 is at 15 * 15 + 3 = 228. The content scrolls to 228 - 100 = 128, and the line's
    // left edge goes to 228 - 5 = 223 so that its centre is on the floor.
    selector->scrollTo(15);
    settle();
    // Floor 15 at 228: 100 points from the window's left edge.
    EXPECT_EQ(selector->contentOffset().x(), 128);
    EXPECT_EQ(selector->lineX(), 223);
    EXPECT_EQ(selector->floorLabel()->text(), "↑15楼");
    EXPECT_TRUE(log.floors.isEmpty());
    // Following playback does not count as a pick: the remembered floor stays unset and the
    // delegate hears of scrolling alone.
    EXPECT_EQ(selector->preSelectFloor(), -1);
    EXPECT_GT(log.scrolls, 0);

    // Near the end the content limits the move.
    selector->scrollTo(45);
    settle();
    EXPECT_EQ(selector->contentOffset().x(), 785 - 320);
    EXPECT_EQ(selector->lineX(), 673);
}

TEST_F(FloorSelector, ScrollingPushesTheLineAlong)
{
    selector->setMaxCount(45);
    // At offset 200 the line's old place, 20, lies left of the visible part, so the edge takes the
    // line along.
    selector->setContentOffset(QPointF(200, 0));
    EXPECT_EQ(selector->lineX(), 200) << "pushed by the window's left edge";
    // Scrolling back does not return the line to 20. It keeps its place on the scale but for a
    // shift of 0.1, and so moves about 50 points to the right on screen.
    selector->setContentOffset(QPointF(150, 0));
    EXPECT_DOUBLE_EQ(selector->lineX(), 199.9) << "kept on its place while visible";
}

TEST_F(FloorSelector, AFreedSelectorHearsNoTouches)
{
    QPointer<StockTalkPlaySelectView> gone(selector);
    // Deleting the selector also takes it out of the host, so TearDown does not delete it again.
    // The pointer is cleared for the same reason: nothing may use it from here on.
    delete selector;
    selector = nullptr;
    ScreenTouch s;
    s.phase = ScreenTouch::Began;
    // Inside the area the selector covered, y 200 to 318, so a selector still listening would have
    // counted this touch.
    s.point = QPointF(100, 250);
    platform::NotificationCenter::defaultCenter().post(NScreenTouch, nullptr, ScreenTouch::userInfo(QEvent::MouseButtonPress, {s}));
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(log.touches, 0);
}

TEST_F(FloorSelector, Screenshots)
{
    touch(ScreenTouch::Began, 95, 1.0);
    touch(ScreenTouch::Ended, 95, 1.1);
    settle();
    qmxtest::screenshot(host.get(), "talk_selector_20_floors");
    selector->setMaxCount(45);
    // Floor 38 is at 573 and would want offset 473, just past the limit of 465, so this picture
    // shows the scale at its very end.
    selector->scrollTo(38);
    settle();
    qmxtest::screenshot(host.get(), "talk_selector_45_floors");
}

// The scale's drawing: the wave up to one floor step past the last floor, the muted wave after it.
TEST_F(RoomViews, ScaleDrawsTheWaveTheMutedRestAndTheTicks)
{
    StockTalkScaleView scale;
    scale.resize(410, 118);
    scale.setMaxCount(20);
    // Both values fit one tick per five floors plus one: 20 / 5 + 1 = 5 and 45 / 5 + 1 = 10.
    EXPECT_EQ(StockTalkScaleView::tickCount(20), 5);
    EXPECT_EQ(StockTalkScaleView::tickCount(45), 10);
    QImage img(410, 118, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is filled before drawing; black also keeps
    // untouched pixels from counting as blue.
    img.fill(Qt::black);
    {
        // Drawing straight into an image needs no shown window. The inner scope ends the painter
        // before the pixels are read.
        QPainter p(&img);
        scale.drawScale(p);
    }
    // Around the base line (y 70): blue wave before 315, grey muted wave after.
    const auto bluish = [&](int x0, int x1) {
        // Counts the pixels of one row whose blue exceeds red by more than 60, which the grey wave
        // and the black ground do not reach.
        int blue = 0;
        for (int x = x0; x < x1; ++x) {
            const QColor c = img.pixelColor(x, 70);
            if (c.blue() > c.red() + 60)
                ++blue;
        }
        return blue;
    };
    // Both ranges keep 5 points away from the change at 315, so a softened edge does not disturb
    // the counts.
    EXPECT_GT(bluish(250, 310), 20);
    EXPECT_EQ(bluish(320, 405), 0);
    // The tick of "5" at x 78 from y 4 to 10, in grey.
    EXPECT_EQ(img.pixelColor(78, 7), QColor(111, 111, 111));
}

struct ScrolLog : StockTalkPlayScrolViewDelegate {
    QStringList picked;
    void StockTalkPlayScrolViewDidSelectItem(const StockTalkPlayItem &item) override { picked << item.speakId; }
};

// Builds test speakers whose floors start at 3, so that a floor cannot be mistaken for a list
// index. The speakId differs for each entry, while user ids and names repeat after three.
QList<StockTalkPlayItem> speakers(int count)
{
    const QStringList names{QStringLiteral("股海老船长"), QStringLiteral("价投小鹿"), QStringLiteral("短线阿宽")};
    QList<StockTalkPlayItem> list;
    const QString today = ChinaTime::nowText(QStringLiteral("yyyyMMdd"));
    for (int i = 0; i < count; ++i) {
        StockTalkPlayItem item;
        item.floor = i + 3;
        item.speakId = QString::number(100001 + i);
        item.userId = QString::number(20001 + i % 3);
        item.userName = names.at(i % 3);
        // The date, then 09, two digits for the minute and 00: the first speaker has 091000, the
        // second 091100. The minutes stay valid for up to 50 speakers.
        item.updateTime = today + QStringLiteral("09%1").arg(10 + i, 2, 10, QLatin1Char('0')) + QStringLiteral("00");
        item.second = 5 + i;
        list << item;
    }
    return list;
}

TEST_F(RoomViews, CarouselHighlightCurrentFloorAndProgress)
{
    auto *view = new StockTalkPlayScrolView(QRect(0, 64, 320, 121), host.get());
    ScrolLog log;
    view->setStpsvDelegate(&log);
    EXPECT_EQ(view->getCurrentSelectPlayItem(), nullptr);
    EXPECT_EQ(view->progressView()->geometry(), QRect(130, 87, 59, 2));
    // Asked relative to the view because the host is not shown yet; plain isVisible() would be
    // false whatever the view had set.
    EXPECT_FALSE(view->progressView()->isVisibleTo(view));
    QMXCarousel *c = view->carousel();
    EXPECT_EQ(c->type(), QMXCarousel::Rotary);
    EXPECT_EQ(c->numberOfVisibleItems(), 3);
    EXPECT_EQ(c->numberOfPlaceholders(), 2);
    EXPECT_EQ(c->itemWidth(), 350);
    EXPECT_FALSE(c->isWrapEnabled());
    EXPECT_FALSE(c->isScrollEnabled());
    EXPECT_EQ(c->decelerationRate(), 0.5);

    view->setSpeakList(speakers(3));
    // Stops the test on null, since the next line dereferences the pointer.
    ASSERT_NE(view->getCurrentSelectPlayItem(), nullptr);
    EXPECT_EQ(view->getCurrentSelectPlayItem()->floor, 3);
    EXPECT_TRUE(view->isHighlighted(0));
    EXPECT_FALSE(view->isHighlighted(1));
    auto *front = qobject_cast<StockTalkPlayerView *>(c->itemViewAtIndex(0));
    ASSERT_NE(front, nullptr);
    // The front speaker is marked by the blue border and hides its own floor label; a neighbour
    // shows the label and has no border.
    EXPECT_TRUE(front->hasBlueBorder());
    EXPECT_TRUE(front->floorLabel()->isHidden());
    EXPECT_EQ(front->nameLabel()->text(), "股海老船长");
    EXPECT_EQ(front->floorLabel()->text(), "3");

    // Animation is asked for but switched off by the fixture, so the new index can be checked at
    // once.
    view->scrollToIndex(1, true);
    EXPECT_EQ(c->currentItemIndex(), 1);
    EXPECT_FALSE(view->isHighlighted(0));
    EXPECT_TRUE(view->isHighlighted(1));
    auto *side = qobject_cast<StockTalkPlayerView *>(c->itemViewAtIndex(0));
    ASSERT_NE(side, nullptr);
    EXPECT_FALSE(side->hasBlueBorder());
    EXPECT_FALSE(side->floorLabel()->isHidden());

    // Past the end: no move, and no highlight anywhere.
    view->scrollToIndex(7, false);
    EXPECT_EQ(c->currentItemIndex(), 1);
    for (int k = 0; k < 3; ++k)
        EXPECT_FALSE(view->isHighlighted(k)) << k;

    // A tap reports the floor in front, whichever speaker was touched, and highlights by speakId.
    view->carouselDidSelectItemAtIndex(c, 2);
    EXPECT_EQ(log.picked, QStringList{"100002"});
    EXPECT_TRUE(view->isHighlighted(1));
    EXPECT_EQ(view->preIndex(), 1);

    // Through the mouse: the front speaker's painted rectangle.
    host->show();
    qmxtest::wait(5);
    const QRectF frontRect = c->itemRectAtIndex(1);
    EXPECT_EQ(frontRect.width(), 350) << "the front item at full size";
    EXPECT_LT(c->itemRectAtIndex(0).width(), 350) << "its neighbours further back";
    qmxtest::tap(c, QPoint(160, 40));
    EXPECT_EQ(log.picked, (QStringList{"100002", "100002"}));

    const std::pair<double, double> progress[] = {{1.7, 1.0}, {0.25, 0.25}, {0, 0}, {-1, 0}};
    // Progress is held between 0 and 1, and the bar is visible just for values above 0, so both 0
    // and -1 hide it.
    for (const auto &[in, shown] : progress) {
        view->setProgress(in);
        EXPECT_EQ(view->progressView()->isVisibleTo(view), in > 0) << in;
        EXPECT_EQ(view->progressView()->progress(), shown) << in;
    }

    view->setSpeakList({});
    EXPECT_EQ(view->getCurrentSelectPlayItem(), nullptr);
    // Called directly with an index that no longer exists; the two earlier picks must remain the
    // whole record.
    view->carouselDidSelectItemAtIndex(c, 0);
    EXPECT_EQ(log.picked.size(), 2) << "nothing to report from an empty list";
}

TEST_F(RoomViews, CarouselScreenshot)
{
    auto *view = new StockTalkPlayScrolView(QRect(0, 64, 320, 121), host.get());
    QList<StockTalkPlayItem> list = speakers(3);
    list[1].userName = QString(300, QChar(u'长'));  // a very long name is cut, not spilled
    list[2].headurl.clear();
    view->setSpeakList(list);
    // Brings the speaker with the 300-character name to the front, where the picture shows how it
    // is cut.
    view->scrollToIndex(1, false);
    view->setProgress(0.4);
    host->show();
    qmxtest::wait(20);
    auto *longName = qobject_cast<StockTalkPlayerView *>(view->carousel()->itemViewAtIndex(1));
    ASSERT_NE(longName, nullptr);
    EXPECT_TRUE(longName->nameLabel()->text().endsWith(QChar(0x2026))) << "cut, not spilled";
    qmxtest::screenshot(host.get(), "talk_carousel_three_speakers");
}

// Records the calls in order and keeps the object passed with play or pause, so the test can check
// that it is the button itself.
struct ControlLog : StockTalkPlayControlViewDelegate {
    QStringList calls;
    QObject *sender = nullptr;
    void StockTalkPlayControlViewPlayAgain() override { calls << "again"; }
    void StockTalkPlayControlViewPlayOrPasue(QObject *s) override
    {
        calls << "playOrPause";
        sender = s;
    }
    void StockTalkPlayControlViewRecordBtnPressed() override { calls << "record"; }
    void StockTalkPlayControlViewShareBtnPressed() override { calls << "share"; }
};

TEST_F(RoomViews, ControlStripForwardsAndShowsWhatItIsTold)
{
    auto *strip = new StockTalkPlayControlView(host.get());
    strip->move(0, 300);
    ControlLog log;
    strip->setStpcvDelegate(&log);
    EXPECT_TRUE(strip->isComment());
    host->show();
    qmxtest::wait(5);
    // Tapped in the order the expected list names the calls, so a button wired to the wrong
    // delegate method shows up as a wrong entry.
    for (QAbstractButton *b : {strip->playAgainButton(), strip->playOrPauseButton(), strip->recordButton(),
                               strip->shareButton()})
        qmxtest::tap(b);
    EXPECT_EQ(log.calls, (QStringList{"again", "playOrPause", "record", "share"}));
    EXPECT_EQ(log.sender, strip->playOrPauseButton());

    strip->setIsComment(false);
    EXPECT_EQ(strip->isCommentLabel()->text(), "发言");
    strip->setPauseImage();
    // Cache keys match when two pixmaps share the same data, which identifies the picture without
    // comparing pixels. It relies on the bundle handing out the same cached image for a repeated
    // name.
    EXPECT_EQ(strip->playOrPasueIV()->pixmap().cacheKey(),
              platform::Bundle::image(QStringLiteral("stock_talk_pause_blue_btn")).cacheKey());
    qmxtest::screenshot(host.get(), "talk_control_strip_speaker");
    strip->setIsComment(true);
    EXPECT_EQ(strip->isCommentLabel()->text(), "评论");
    strip->setPlayImage();
    EXPECT_EQ(strip->playOrPasueIV()->pixmap().cacheKey(),
              platform::Bundle::image(QStringLiteral("stock_talk_play_blue_btn")).cacheKey());
    qmxtest::screenshot(host.get(), "talk_control_strip_listener");

    // Without a delegate the buttons do nothing.
    strip->setStpcvDelegate(nullptr);
    qmxtest::tap(strip->shareButton());
    EXPECT_EQ(log.calls.size(), 4);
}

TEST_F(RoomViews, ThePicturesAreInTheBundle)
{
    // One name carries its ".png" ending and the others do not; the lookup has to accept both
    // forms.
    for (const char *name : {"stock_talk_soundwave", "stock_talk_soundwave_no", "stock_talk_select_line.png",
                             "stock_talk_bg_2", "stock_talk_headbg3", "stock_talk_headbg4",
                             "stock_talk_pause_blue_btn", "stock_talk_play_blue_btn"})
        EXPECT_TRUE(platform::Bundle::hasImage(QString::fromLatin1(name))) << name;
}

} // namespace
