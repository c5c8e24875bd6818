/*
 * Checks a pull-to-refresh list from both sides: what its edge views show, and what its delegate
 * is told. Most tests go through a fixture that builds a list of given length and installs Screen,
 * which feeds rows, forwards scroll callbacks into the list and records triggers. Control runs in
 * a loop: a release reaches the list, the list asks Screen whether a load is running, and a
 * trigger makes Screen set the list's loading flag, which stays set until a finish call clears it.
 * Releases are either faked by setting an offset and calling the callback, or made with a real
 * finger drag. The last tests need no screen and check clock text, colours and modes directly.
 */
#include "toolkit/QMXRefreshTableView.h"

#include "platform/Gestures.h"
#include "platform/NotificationCenter.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "support/WidgetHelpers.h"

#include <QAbstractAnimation>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QWindow>
#include <QTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Continues a finger that qmxtest::drag left down: moves (and finally lifts) it through the window,
// as real input arrives.
void moveFinger(QWidget *w, QPoint from, QPoint to, bool lift)
{
    QWidget *window = w->window();
    // Mouse events go to the native window rather than to the widget, so Qt does its own routing
    // and the widget that took the press keeps receiving the moves. That is why the point is first
    // mapped from widget to window coordinates.
    auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
        const QPoint p = w->mapTo(window, local);
        // A move names no button as its cause and lists the left one as held; a release names the
        // left button and lists none as held.
        QMouseEvent ev(type, QPointF(p), QPointF(window->mapToGlobal(p)),
                       type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(window->windowHandle(), &ev);
    };
    // Multiplying before dividing spreads the path evenly: from y 260 to y 30 the steps land on
    // 214, 168, 122, 76 and 30, with 20 ms before each one.
    for (int i = 1; i <= 5; ++i) {
        qmxtest::wait(20);
        send(QEvent::MouseMove, from + (to - from) * i / 5, Qt::LeftButton);
    }
    if (lift)
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    QCoreApplication::processEvents();
}

// A screen as the list expects one: data source and delegate of the table and of both edges,
// forwarding its scroll callbacks, answering the loading questions from the list's flags.
class Screen : public QMXRefreshTableDelegate,
               public ui::TableViewDataSource,
               public ui::TableViewDelegate,
               public QMXRefreshTableHeaderDelegate,
               public QMXRefreshTableFooterDelegate {
public:
    // Stays null until the fixture has built the list; the two scroll callbacks check it, while
    // the trigger and loading callbacks use it directly.
    QMXRefreshTableView *list = nullptr;
    int rows = 20;
    int headerTriggers = 0;
    int footerTriggers = 0;
    int backgroundTouches = 0;
    // Milliseconds from the clock's start to the header trigger; -1 means it has not fired, or
    // fired in a test that never started the clock.
    qint64 headerTriggerMs = -1;
    qreal insetAtHeaderTrigger = -1; // the table's top inset when the header fired
    QElapsedTimer clock;
    QStringList headerTexts; // status texts seen while scrolling

    int numberOfRowsInSection(ui::TableView *, int) override { return rows; }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override
    {
        auto *cell = table->dequeueReusableCell(QStringLiteral("row"));
        // A new cell is made only when the table has none to reuse under this identifier, so the
        // text must be set on both paths.
        if (!cell)
            cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, QStringLiteral("row"));
        cell->textLabel()->setText(QStringLiteral("第 %1 条").arg(ip.row + 1));
        return cell;
    }
    void scrollViewDidScroll(ui::ScrollView *sv) override
    {
        if (!list)
            return;
        // The list handles the scroll first, so the text recorded next is the one this scroll
        // position produced, not the one before it.
        list->scrollViewDidScroll(sv);
        if (list->headerView())
            headerTexts << list->headerView()->getStatusLabel()->text();
    }
    void scrollViewDidEndDragging(ui::ScrollView *sv, bool decelerate) override
    {
        if (list)
            list->scrollViewDidEndDragging(sv, decelerate);
    }
    // Acts as a screen that starts a load and leaves it running: the flag set here makes the
    // loading question below answer true until the list's finish call clears it. The inset is
    // captured at this very moment, because a test needs its value when the trigger fires, not
    // later.
    void refreshTableHeaderDidTriggerRefresh(QMXRefreshTableHeaderView *) override
    {
        ++headerTriggers;
        headerTriggerMs = clock.isValid() ? clock.elapsed() : -1;
        insetAtHeaderTrigger = list->tableView()->contentInset().top;
        list->bRDLoading = true;
        list->bDragDir = true;
    }
    bool refreshTableHeaderDataSourceIsLoading(QMXRefreshTableHeaderView *) override { return list->bRDLoading; }
    // Mirrors the header with its own flag, so loading more and refreshing can be told apart;
    // bDragDir is true after a header trigger and false after a footer one.
    void refreshTableFooterDidTriggerRefresh(QMXRefreshTableFooterView *) override
    {
        ++footerTriggers;
        list->bNDLoading = true;
        list->bDragDir = false;
    }
    bool refreshTableFooterDataSourceIsLoading(QMXRefreshTableFooterView *) override { return list->bNDLoading; }
    void tableViewbackgroundEndTouch() override { ++backgroundTouches; }
};

class RefreshTableViewTest : public ::testing::Test {
protected:
    // Declared before the list so that it is destroyed after it: the list holds a pointer to this
    // delegate.
    Screen screen;
    std::unique_ptr<QMXRefreshTableView> list;

    void make(int rows, int mode = QMXRefreshTableView::HeaderAndFooter)
    {
        // The old list goes before its delegate is reset. Assigning a new Screen then clears
        // counters, texts and clock, so a loop over cases starts each one from zero.
        list.reset();
        screen = Screen();
        screen.rows = rows;
        list = std::make_unique<QMXRefreshTableView>(QRect(0, 0, 320, 400), mode);
        // The back pointer is set before the delegate is installed, so a callback arriving during
        // installation or the first reload already finds its list.
        screen.list = list.get();
        list->setRefreshTableViewDelegate(&screen);
        list->show();
        list->reloadData();
        qmxtest::wait(20);
    }
    ui::TableView *table() const { return list->tableView(); }
    // Stands in for a finger lifting at offset y: it places the content there, starts the clock
    // and calls the end-of-drag callback itself with no deceleration. The time to the trigger is
    // therefore counted from the release.
    void releaseAt(qreal y)
    {
        table()->setContentOffset(QPointF(0, y));
        screen.clock.start();
        list->scrollViewDidEndDragging(table(), false);
    }
};

// The threshold is inclusive: an offset of -45 triggers and -44.9 does not. A release during a
// running refresh neither fires nor opens the inset, however far the pull went.
TEST_F(RefreshTableViewTest, HeaderReleaseTriggersFromFortyFivePoints)
{
    struct Case {
        const char *name;
        qreal offset;
        bool alreadyLoading;
        bool triggers;
    };
    const Case cases[] = {
        {"44.9 points", -44.9, false, false},
        {"exactly 45 points", -45, false, true},
        {"far past", -120, false, true},
        {"past, while a refresh runs", -120, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        make(20);
        // Set before the release, because the list learns of a running refresh through the
        // delegate, which answers from this flag.
        list->bRDLoading = c.alreadyLoading;
        releaseAt(c.offset);
        // The state is read at once, the trigger count only after the wait: the header turns to
        // loading on release, but the delegate hears of it when the inset animation is over.
        EXPECT_EQ(list->headerView()->state(), c.triggers ? QMXRefreshState::Loading : QMXRefreshState::Normal);
        qmxtest::wait(500);
        ASSERT_TRUE(qmxtest::waitForAnimations(list.get()));
        EXPECT_EQ(screen.headerTriggers, c.triggers ? 1 : 0);
        EXPECT_EQ(table()->contentInset().top, c.triggers ? 60 : 0);
    }
}

TEST_F(RefreshTableViewTest, HeaderTriggerFollowsTheInsetAnimation)
{
    make(20);
    releaseAt(-80);
    EXPECT_EQ(list->headerView()->getStatusLabel()->text(), QStringLiteral("加载中..."));
    EXPECT_TRUE(list->headerView()->getActivityView()->isAnimating());
    // The 0.3 s inset animation has started and the trigger waits for its end: it never fires
    // before the inset slides, and when it fires the inset stands whole.
    EXPECT_EQ(screen.headerTriggers, 0) << "the trigger must wait for the 0.3 s inset animation";
    // The running animation is looked for among the table's child objects, which shows that the
    // inset moves over time instead of jumping to 60.
    const auto animations = table()->findChildren<QAbstractAnimation *>();
    EXPECT_TRUE(std::any_of(animations.begin(), animations.end(),
                            [](const QAbstractAnimation *a) { return a->state() == QAbstractAnimation::Running; }))
        << "the inset slides";
    // The long limit only matters on a slow machine; the wait ends as soon as the trigger arrives.
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen.headerTriggers == 1; }, 30000));
    EXPECT_EQ(screen.insetAtHeaderTrigger, 60) << "fired before the inset animation ended";
    // 280 leaves 20 ms of slack below the 300 ms animation for timer rounding.
    EXPECT_GE(screen.headerTriggerMs, 280);

    // The finish takes the inset back and returns to normal when that animation ends.
    list->headerViewFinish();
    // The flag drops immediately while the header keeps its loading state until the inset has slid
    // back, so the two must not be taken as one condition.
    EXPECT_FALSE(list->bRDLoading);
    EXPECT_EQ(list->headerView()->state(), QMXRefreshState::Loading);
    ASSERT_TRUE(qmxtest::waitFor([&] { return list->headerView()->state() == QMXRefreshState::Normal; }, 3000));
    EXPECT_EQ(table()->contentInset(), ui::EdgeInsets());
    EXPECT_EQ(list->headerView()->getStatusLabel()->text(), QStringLiteral("下拉可以刷新..."));
    EXPECT_FALSE(list->headerView()->getActivityView()->isAnimating());
}

TEST_F(RefreshTableViewTest, FingerPullShowsTheHeaderStatesAndRefreshes)
{
    make(20);
    qmxtest::screenshot(list.get(), QStringLiteral("refresh_list_normal"));
    // Held past the threshold: the header says release.
    qmxtest::drag(table()->viewport(), QPoint(160, 60), QPoint(160, 260), 10, 200, false);
    EXPECT_EQ(list->headerView()->state(), QMXRefreshState::Pulling);
    EXPECT_EQ(list->headerView()->getStatusLabel()->text(), QStringLiteral("松开即可刷新..."));
    // Only the start of the text is compared, since the time that follows depends on when the test
    // runs.
    EXPECT_TRUE(list->headerView()->getLastUpdatedLabel()->text().startsWith(QStringLiteral("最后更新: 今天 ")));
    qmxtest::screenshot(list.get(), QStringLiteral("refresh_list_pulling"));
    // Back above it: normal again, while the finger still holds the list.
    moveFinger(table()->viewport(), QPoint(160, 260), QPoint(160, 30), false);
    EXPECT_TRUE(qmxtest::waitFor([&] { return table()->contentOffset().y() > -45; }, 1000))
        << table()->contentOffset().y();
    EXPECT_EQ(list->headerView()->state(), QMXRefreshState::Normal);
    moveFinger(table()->viewport(), QPoint(160, 30), QPoint(160, 300), true);
    // Both conditions are needed: the trigger can be counted while the table is still moving, and
    // the offset below is exact only once it rests.
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen.headerTriggers == 1 && !table()->isDecelerating(); }, 3000));
    qmxtest::wait(100);
    // The resting offset of -60 matches the 60 point top inset, which keeps the header in view
    // above the first row.
    EXPECT_EQ(table()->contentOffset().y(), -60);
    qmxtest::screenshot(list.get(), QStringLiteral("refresh_list_loading"));

    // A second pull while the screen reports loading keeps the loading header and does not fire.
    qmxtest::drag(table()->viewport(), QPoint(160, 60), QPoint(160, 260), 10, 200, true);
    qmxtest::wait(600);
    EXPECT_EQ(screen.headerTriggers, 1);
    EXPECT_EQ(list->headerView()->getStatusLabel()->text(), QStringLiteral("加载中..."));
    // The texts collect from the start of the test, so the release prompt seen during the first
    // pull is enough to satisfy this.
    EXPECT_TRUE(screen.headerTexts.contains(QStringLiteral("松开即可刷新...")));
}

TEST_F(RefreshTableViewTest, FooterReleaseRule)
{
    // The table is 400 high and rows are 44: 3 rows are shorter than the table, 20 are longer.
    struct Case {
        const char *name;
        int rows;
        qreal offset;
        bool triggers;
        qreal bottomInset;
        bool alreadyLoading = false;
    };
    // For a long list the distance counts from the last scroll position: 20 rows of 44 make 880,
    // less the 400 of the table gives 480, so 540 is exactly 60 past and does nothing, while 541
    // triggers. Three rows make 132 and fit the table, so the distance counts from 0. Unlike the
    // header's 45, the 60 itself is not enough. A short list triggers without gaining a bottom
    // inset.
    const Case cases[] = {
        {"no rows never loads more", 0, 200, false, 0},
        {"short list, exactly 60", 3, 60, false, 0},
        {"short list, past 60", 3, 61, true, 0},
        {"long list, 60 past the end", 20, 880 - 400 + 60, false, 0},
        {"long list, past the end", 20, 880 - 400 + 61, true, 60},
        {"footer hidden", -20, 880 - 400 + 61, false, 0},
        {"long list, past the end, while more is loading", 20, 880 - 400 + 61, false, 0, true},
        {"short list, past 60, while more is loading", 3, 61, false, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A negative count is this table's mark for a hidden footer: -20 builds 20 rows and then
        // hides it, so the offset of 541 that triggers elsewhere does nothing.
        make(std::abs(c.rows));
        if (c.rows < 0)
            list->setIsTemporaryHideFooterView(true);
        list->bNDLoading = c.alreadyLoading;
        releaseAt(c.offset);
        // Read with no wait in between: the footer calls its delegate during the release itself,
        // whereas the header calls it after the inset animation.
        EXPECT_EQ(screen.footerTriggers, c.triggers ? 1 : 0);
        EXPECT_EQ(list->footerView()->state(), c.triggers ? QMXRefreshState::Loading : QMXRefreshState::Normal);
        qmxtest::wait(550);
        // However late the machine lets the inset animation run, it is over before the inset is read.
        ASSERT_TRUE(qmxtest::waitForAnimations(list.get()));
        EXPECT_EQ(table()->contentInset().bottom, c.bottomInset);
    }
}

TEST_F(RefreshTableViewTest, FooterFinishKeepsTheInsetNoDataClearsIt)
{
    struct Case {
        const char *name;
        bool noData;
        qreal insetAfter;
    };
    const Case cases[] = {{"rows came", false, 60}, {"nothing came", true, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        make(20);
        // 560 is 80 past the end position of 480, so the footer triggers and the bottom inset
        // opens to 60.
        releaseAt(880 - 400 + 80);
        ASSERT_TRUE(qmxtest::waitFor([&] { return table()->contentInset().bottom == 60; }, 3000));
        // The footer trigger set only bNDLoading; the other flag is raised by hand so that the
        // check below can show it being cleared too.
        list->bRDLoading = true;
        if (c.noData)
            list->footerViewNoData();
        else
            list->footerViewFinish();
        EXPECT_FALSE(list->bNDLoading);
        EXPECT_FALSE(list->bRDLoading) << "either finish clears both flags";
        EXPECT_EQ(list->footerView()->state(), QMXRefreshState::Normal);
        EXPECT_EQ(list->footerView()->getStatusLabel()->text(), QStringLiteral("读取更多..."));
        // Gives an inset animation time to finish, so the 60 in the first case is a value that
        // stayed and not one caught on its way to 0.
        qmxtest::wait(450);
        EXPECT_EQ(table()->contentInset().bottom, c.insetAfter);
    }
}

// didNoDragForLoading plays a pull without a finger. The header reads as loading as soon as the
// call returns, but the trigger comes after two animations of 0.3 s, about 600 ms; 550 leaves some
// slack.
TEST_F(RefreshTableViewTest, ProgrammaticRefreshTriggersAfterPullAndRelease)
{
    make(20);
    screen.clock.start();
    list->didNoDragForLoading();
    EXPECT_EQ(list->headerView()->state(), QMXRefreshState::Loading);
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen.headerTriggers == 1; }, 3000));
    EXPECT_GE(screen.headerTriggerMs, 550) << "pull (0.3 s), then the release's inset animation (0.3 s)";
    EXPECT_EQ(table()->contentInset().top, 60);
}

TEST_F(RefreshTableViewTest, AProgrammaticRefreshThatEndsSlidesTheRowsBackUp)
{
    // The rows come back at once, a moment later, or after the header has sat a while.
    for (const int answerMs : {0, 50, 700}) {
        SCOPED_TRACE(answerMs);
        make(20);
        list->didNoDragForLoading();
        ASSERT_TRUE(qmxtest::waitFor([&] { return screen.headerTriggers == 1; }, 3000));
        qmxtest::wait(answerMs);
        list->headerViewFinish();
        ASSERT_TRUE(qmxtest::waitFor([&] { return list->headerView()->state() == QMXRefreshState::Normal; }, 3000));
        // The header's normal state alone does not prove that the offset has stopped moving, so
        // remaining animations are given time to end before it is read.
        qmxtest::waitForAnimations(list.get(), 3000);
        EXPECT_EQ(table()->contentInset().top, 0);
        EXPECT_EQ(table()->contentOffset(), QPointF(0, 0)) << "the first row under the top edge again";
    }
}

TEST_F(RefreshTableViewTest, BackgroundTouchInstalledOnceHoweverOftenEnabled)
{
    make(3);
    auto &center = platform::NotificationCenter::defaultCenter();
    // Other objects in the process may observe the same notification, so the count is compared
    // with this starting value and not with a fixed number.
    const int observersBefore = center.observerCount(QStringLiteral("dragBackChange"));
    list->setBBGTouch(true);
    list->setBBGTouch(false);
    list->setBBGTouch(true);
    EXPECT_TRUE(list->bBGTouch());
    EXPECT_EQ(center.observerCount(QStringLiteral("dragBackChange")), observersBefore + 1);
    EXPECT_EQ(list->findChildren<ui::TapGestureRecognizer *>().size(), 1);

    // The notification and a tap on the background both end in the same delegate call, so the
    // counter goes to 1 here and to 2 after the tap.
    center.post(QStringLiteral("dragBackChange"));
    qmxtest::wait(10);
    EXPECT_EQ(screen.backgroundTouches, 1);
    // A tap below the rows, on the list's background.
    qmxtest::tap(table()->viewport(), QPoint(160, 350));
    qmxtest::wait(50);
    EXPECT_EQ(screen.backgroundTouches, 2);

    // Destroying the list must also remove its observer, or a later post would reach a dead
    // object.
    list.reset();
    EXPECT_EQ(center.observerCount(QStringLiteral("dragBackChange")), observersBefore);
}

TEST(RefreshTableHeader, LastUpdatedTextUsesTwelveHourClockWithChineseHalves)
{
    struct Case {
        QTime time;
        const char *text;
    };
    // Both edges of the twelve-hour clock are covered: 00:30 reads as 12:30 in the morning half,
    // 12:00 stays 12:00 in the afternoon half, and 23:59 becomes 11:59. Hours below ten keep a
    // leading zero.
    const Case cases[] = {
        {QTime(9, 5), "最后更新: 今天 上午 09:05"},
        {QTime(0, 30), "最后更新: 今天 上午 12:30"},
        {QTime(12, 0), "最后更新: 今天 下午 12:00"},
        {QTime(23, 59), "最后更新: 今天 下午 11:59"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QMXRefreshTableHeaderView::lastUpdatedText(c.time), QString::fromUtf8(c.text));
}

TEST(RefreshTableStyles, StylesColourBothEdges)
{
    struct Case {
        int style;
        QColor background;
        QColor spinner;
        const char *headerArrow;
        bool whiteText;
    };
    const Case cases[] = {
        {1, Qt::white, QColor(128, 128, 128), "blueArrow", false},
        {2, QColor(238, 238, 238), QColor(128, 128, 128), "blueArrow", false},
        {4, Qt::black, Qt::white, "whiteArrow", true},
        {8, QColor(39, 39, 39), Qt::white, "whiteArrow", true},
        {16, Qt::transparent, QColor(128, 128, 128), "blueArrow", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        QMXRefreshTableView list(QRect(0, 0, 320, 300));
        list.setTableViewStyle(c.style);
        // 5 is the sum of styles 1 and 4, yet it is not taken as a combination; the checks after
        // it still expect the colours of c.style.
        list.setTableViewStyle(5); // not a style: changes nothing
        // The casts give both pointers the common type QWidget, without which the braced list
        // would have no single element type.
        for (QWidget *edge : {static_cast<QWidget *>(list.headerView()), static_cast<QWidget *>(list.footerView())})
            EXPECT_EQ(edge->palette().color(QPalette::Window), c.background);
        EXPECT_EQ(list.headerView()->getActivityView()->color(), c.spinner);
        EXPECT_EQ(list.footerView()->getActivityView()->color(), c.spinner);
        EXPECT_EQ(list.headerView()->getArrowImage()->imageName(), QString::fromUtf8(c.headerArrow));
        // The footer's arrow is the same for all five styles, unlike the header's, which turns
        // white on the two dark ones.
        EXPECT_EQ(list.footerView()->getArrowImage()->imageName(), QStringLiteral("blueArrowDown"));
        for (QLabel *label : {list.headerView()->getStatusLabel(), list.headerView()->getLastUpdatedLabel(),
                              list.footerView()->getStatusLabel()}) {
            // White text and the shadow effect exclude each other: dark styles have white labels
            // and no effect, the others have an effect and text that is not white.
            EXPECT_EQ(label->palette().color(QPalette::WindowText) == QColor(Qt::white), c.whiteText);
            EXPECT_EQ(label->graphicsEffect() != nullptr, !c.whiteText) << "the light shadow of the pale styles";
        }
    }
}

TEST(RefreshTableModes, EachModeHasItsEdges)
{
    struct Case {
        int mode;
        bool header;
        bool footer;
    };
    // The values act as bits, 1 for the header and 2 for the footer, so 3 gives both. An edge that
    // the mode leaves out is a null pointer.
    const Case cases[] = {{1, true, false}, {2, false, true}, {3, true, true}};
    for (const Case &c : cases) {
        QMXRefreshTableView list(QRect(0, 0, 320, 300), c.mode);
        EXPECT_EQ(list.headerView() != nullptr, c.header);
        EXPECT_EQ(list.footerView() != nullptr, c.footer);
        // Finishing an edge the list lacks is harmless.
        list.headerViewFinish();
        list.footerViewNoData();
        list.didNoDragForLoading();
    }
}

} // namespace
