// First-use coach marks: content of each type, taps through the marks, the record in the main
// database that keeps each type to one showing, and how the overlay looks over a screen.
#include "toolkit/NewbieHelpView.h"

#include "core/QMXDatabase.h"
#include "core/SqlQuery.h"
#include "platform/Animation.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "support/Contrast.h"
#include "support/WidgetHelpers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Size of the portrait screen. Expected frames near the lower edge are written relative to kH, so
// kH - 120 means y = 448.
constexpr int kW = 320;
constexpr int kH = 568;

// Remembers what the overlay told it and in which state the overlay was at that moment.
class RecordingDelegate : public NewbieHelpViewDelegate {
public:
    // Takes its readings inside the call, because the overlay fades and is deleted afterwards and
    // the same questions asked later would get other answers.
    void newBieHelpViewWillDisappear(NewbieHelpView *view) override
    {
        ++calls;
        sender = view;
        recordedBefore = !NewbieHelpView::checkIsNewbieWithNHType(view->currentType());
        alphaAtCall = ui::alpha(view);
    }
    int calls = 0;
    NewbieHelpView *sender = nullptr;
    bool recordedBefore = false;
    // Lies outside the range of an alpha, so a delegate that was never called cannot pass for one
    // called at full opacity.
    qreal alphaAtCall = -1;
};

// Counts the rows by SQL instead of asking the view, so a type recorded twice shows as 2. A failed
// query gives -1, which matches no expected count.
qint64 recordedRows(int type)
{
    SqlQuery q(QStringLiteral("select count(*) from NewbieGuide where NHType=?"));
    q.bind(QString::number(type));
    return q.exec() && q.next() ? q.integer(0) : -1;
}

class CoachMarks : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without animations a tap puts the hole straight at its next place, and tests can compare
        // rectangles right after it. The glide test switches them on again for itself.
        ui::setAnimationsEnabled(false);
        // Drops any connection left open, so the next use of the shared database opens the file
        // again. The folder is made before that, since SQLite creates a missing file but not a
        // missing folder.
        QMXDatabase::resetShared();
        QDir().mkpath(QMXDatabase::directory());
        ASSERT_TRUE(QMXDatabase::shareDatabase().isOpen());
        // The records live in a file and outlast a test. Without this a type shown by an earlier
        // test would no longer count as new.
        ASSERT_TRUE(SqlQuery::execute(QStringLiteral("delete from NewbieGuide")));

        window = std::make_unique<ui::Window>(QSize(kW, kH));
        // Owned by its Qt parent, so the screen and everything on it go when the window is reset.
        screen = new QWidget(window->contentView());
        screen->setGeometry(0, 0, kW, kH);
        buildTestScreen();
        window->show();
    }
    void TearDown() override
    {
        // The window goes first, so no overlay is left when the shared database is closed.
        window.reset();
        QMXDatabase::resetShared();
        // One test points the database at a temporary folder; the setting is shared by all tests
        // and must not carry over.
        QMXDatabase::setDirectory(QString());
        // This switch is also global, so it is put back for tests outside this fixture.
        ui::setAnimationsEnabled(true);
    }

    // A plain quote screen: a title bar with buttons, a tab strip and a few rows.
    void buildTestScreen()
    {
        // A plain child widget does not paint its palette background by itself. The brightness
        // checks need this light colour behind the overlay.
        screen->setAutoFillBackground(true);
        QPalette pal = screen->palette();
        pal.setColor(QPalette::Window, QColor(238, 240, 243));
        screen->setPalette(pal);
        auto *bar = new QLabel(QStringLiteral("上证指数"), screen);
        bar->setGeometry(0, 0, kW, 64);
        bar->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        bar->setContentsMargins(0, 0, 0, 12);
        bar->setStyleSheet(QStringLiteral("background:#1d6fd0;color:white;font-size:18px;"));
        pressable = new QPushButton(QStringLiteral("行情"), screen);
        // Covers x 110 to 209 and y 64 to 103, so the taps at (160, 84) in the tests land in its
        // middle.
        pressable->setGeometry(110, 64, 100, 40);
        for (int i = 0; i < 8; ++i) {
            // The argument replaces every %1, and the last percent sign stays: row 3 reads 600003,
            // 10.23 and +1.3%.
            auto *row = new QLabel(QStringLiteral("  60000%1  浦发银行   10.2%1   +1.%1%").arg(i), screen);
            row->setGeometry(0, 110 + i * 52, kW, 50);
            row->setStyleSheet(QStringLiteral("background:white;color:#333;font-size:16px;"));
        }
        auto *bottom = new QLabel(QStringLiteral("  买一 10.21   卖一 10.22"), screen);
        // The same rectangle as the hole of the third mark of StockIntraday. It is created after
        // the rows and so is drawn over the ones it overlaps.
        bottom->setGeometry(0, kH - 151, 160, 100);
        bottom->setStyleSheet(QStringLiteral("background:#ffe9d6;color:#333;font-size:15px;"));
    }

    // Returns a raw pointer to an overlay that deletes itself once it is dismissed or replaced. A
    // test that taps it away has to hold it in a QPointer.
    NewbieHelpView *show(int type, NewbieHelpViewDelegate *delegate = nullptr)
    {
        auto *help = new NewbieHelpView;
        help->setNhDelegate(delegate);
        help->ShowNewbieHelpByNHType(type, screen);
        return help;
    }

    // A tap somewhere on the screen, as a finger gives it.
    void tapScreen(QPoint pos = QPoint(30, 300)) { qmxtest::tap(window.get(), pos); }

    QList<NewbieHelpView *> overlays() const
    {
        QList<NewbieHelpView *> out;
        // A replaced overlay may stay a hidden child until the event loop deletes it, so only
        // visible ones count.
        for (NewbieHelpView *v : screen->findChildren<NewbieHelpView *>(Qt::FindDirectChildrenOnly))
            if (v->isVisible())
                out << v;
        return out;
    }

    std::unique_ptr<ui::Window> window;
    QWidget *screen = nullptr;
    QPushButton *pressable = nullptr;
};

} // namespace

TEST_F(CoachMarks, ATypeIsShownOnceAndItsRecordSurvivesARestart)
{
    for (int type = 0; type <= 9; ++type)
        EXPECT_TRUE(NewbieHelpView::checkIsNewbieWithNHType(type)) << type;

    QPointer<NewbieHelpView> help = show(NewbieHelpView::KeyboardShortcuts);
    tapScreen();
    // The QPointer turns null when the overlay is deleted, which takes some turns of the event
    // loop after the tap.
    ASSERT_TRUE(qmxtest::waitFor([&] { return help.isNull(); }));
    EXPECT_FALSE(NewbieHelpView::checkIsNewbieWithNHType(3));

    // A restart: the connection is closed and the file opened anew.
    QMXDatabase::resetShared();
    ASSERT_TRUE(QMXDatabase::shareDatabase().isOpen());
    for (int type = 0; type <= 9; ++type)
        EXPECT_EQ(NewbieHelpView::checkIsNewbieWithNHType(type), type != 3) << type;
    SqlQuery rows(QStringLiteral("select NHType from NewbieGuide"));
    // One row can be read here and no second one below, so exactly one type was recorded.
    ASSERT_TRUE(rows.exec() && rows.next());
    EXPECT_EQ(rows.text("NHType"), QStringLiteral("3"));
    EXPECT_FALSE(rows.next());
}

TEST_F(CoachMarks, MarksTakeOneTapEachAndOnlyTheLastRecordsTheType)
{
    // The number of taps equals the number of marks. Types 0 to 6 have a single mark, which is set
    // directly and leaves the list of coach marks empty; types 7 to 9 go through the list.
    const struct {
        int type;
        int taps;
    } cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 2}, {8, 3}, {9, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        RecordingDelegate delegate;
        QPointer<NewbieHelpView> help = show(c.type, &delegate);
        EXPECT_EQ(help->coachMarks().size(), c.taps > 1 ? c.taps : 0);
        // Gives every tap but the last. For type 8 it runs with i = 1 and 2, each time arriving at
        // mark i with nothing recorded and nobody told; the third tap follows after the loop.
        for (int i = 1; i < c.taps; ++i) {
            tapScreen();
            ASSERT_FALSE(help.isNull());
            EXPECT_EQ(help->markIndex(), unsigned(i));
            EXPECT_FALSE(help->isDismissing());
            EXPECT_EQ(recordedRows(c.type), 0);
            EXPECT_EQ(delegate.calls, 0);
        }
        tapScreen();
        // Checked without waiting: the delegate is called while the tap is handled, when the
        // overlay still exists and can be compared with the sender.
        EXPECT_EQ(delegate.calls, 1);
        EXPECT_EQ(delegate.sender, help.data());
        EXPECT_TRUE(delegate.recordedBefore) << "recorded before the delegate hears of it";
        EXPECT_DOUBLE_EQ(delegate.alphaAtCall, 1.0) << "the delegate hears before the fade";
        ASSERT_TRUE(qmxtest::waitFor([&] { return help.isNull(); }));
        // Looked up after the overlay is gone, so a second record written during the fade or the
        // deletion would show as 2.
        EXPECT_EQ(recordedRows(c.type), 1);
    }
    EXPECT_TRUE(overlays().isEmpty());
}

TEST_F(CoachMarks, TheOverlayTakesTheTapsMeantForTheScreen)
{
    int clicks = 0;
    QObject::connect(pressable, &QPushButton::clicked, [&] { ++clicks; });
    // Proves that a tap at this point reaches the button. Otherwise an unchanged count under the
    // overlay would mean nothing.
    tapScreen(QPoint(160, 84));
    ASSERT_EQ(clicks, 1);

    QPointer<NewbieHelpView> help = show(NewbieHelpView::StockIntraday);
    tapScreen(QPoint(160, 84));
    EXPECT_EQ(clicks, 1);
    // The tap was not merely swallowed: it moved the overlay on to its second mark.
    EXPECT_EQ(help->markIndex(), 1u);
}

// The tap that sends the marks away is theirs; while they fade, the screen takes the taps again.
TEST_F(CoachMarks, FadingOutTheOverlayLetsTapsThrough)
{
    int clicks = 0;
    QObject::connect(pressable, &QPushButton::clicked, [&] { ++clicks; });
    QPointer<NewbieHelpView> help = show(NewbieHelpView::IndexHotLists);
    // These taps do not run the event loop, so the overlay is still there to be examined between
    // the two, even with animations off.
    qmxtest::taps(window.get(), {QPoint(160, 84)});
    ASSERT_FALSE(help.isNull());
    ASSERT_TRUE(help->isDismissing());
    EXPECT_EQ(clicks, 0);
    // Same point, same overlay still in place, but it is dismissing now and the button gets the
    // tap.
    qmxtest::taps(window.get(), {QPoint(160, 84)});
    EXPECT_EQ(clicks, 1);
    // The tap that went through to the button added no second record.
    EXPECT_EQ(recordedRows(NewbieHelpView::IndexHotLists), 1);
}

TEST_F(CoachMarks, SingleMarkContentPerType)
{
    // Compared literally, including the runs of blanks that indent each line.
    const QString keyboard = QStringLiteral("支持传统股票快捷代码:\n例如: 03 上证指数\n      06 自选股\n"
                                            "             60 泸深涨幅榜\n                 80 五分钟涨速榜\n"
                                            "          88 板块排名");
    // Positions are in overlay coordinates, and picture is the top left corner. Those of type 3
    // hang on the lower edge: with kH = 568 the hole starts at y = 358 and the caption at y = 158.
    const struct {
        int type;
        QPoint picture;
        QRectF cutout;
        QString caption;
        QRect captionFrame;
    } cases[] = {
        {0, {141, 164}, {0, 0, 0, 0}, QStringLiteral("下拉刷新"), {138, 300, 80, 25}},
        {1, {160, 42}, {110, 20, 96, 44}, QStringLiteral("更多不同排名"), {130, 118, 130, 25}},
        {2, {227, 42}, {230, 20, 20, 44}, QStringLiteral("点击箭头\n切换下一个指数"), {160, 130, 160, 50}},
        {3, {110, kH - 130}, {80, kH - 210, 160, 160}, keyboard, {0, kH - 410, 320, 200}},
        {4, {280, 40}, {260, 22, 60, 40}, QStringLiteral("填写修改完记得保存哦"), {210, 50, 100, 200}},
        {5, {280, 20}, {0, 64, kW, 50}, QStringLiteral("按住拖动\n调整股票排序"), {100, 100, 120, 100}},
        {6, {160, 35}, {95, 26, 131, 30}, QStringLiteral("更多详细分类\n点这里吧"), {110, 100, 150, 100}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        auto *help = show(c.type);
        EXPECT_EQ(help->geometry(), QRect(0, 0, kW, kH));
        // Every type carries the same tag, by which the overlay on a screen can be found.
        EXPECT_EQ(ui::tag(help), 7890);
        EXPECT_EQ(help->currentType(), c.type);
        EXPECT_EQ(help->cutoutRect(), c.cutout);
        EXPECT_FALSE(help->isCutoutOval());
        EXPECT_FALSE(help->isCutoutAnimating()) << "single marks set the hole at once";
        EXPECT_EQ(help->lblCaption()->text(), c.caption);
        EXPECT_EQ(help->lblCaption()->geometry(), c.captionFrame);
        EXPECT_EQ(help->guideImageView()->pos(), c.picture);
        // Every mark shows its gesture picture.
        EXPECT_FALSE(help->guideImageView()->pixmap().isNull());
        EXPECT_EQ(help->lblCaption()->palette().color(QPalette::WindowText), ui::colors::coachCaption);
        // White under black at 0.7 keeps 30 %, 255 * 0.3 = 76.5, hence the grey of 77. A ratio of
        // 4.5 is the usual WCAG minimum for body text.
        EXPECT_GE(qmxtest::contrastRatio(ui::colors::coachCaption, QColor(77, 77, 77)), 4.5) << "the caption reads on the dark layer over white";
        EXPECT_EQ(help->lblCaption()->font().pixelSize(), 20);
        EXPECT_TRUE(help->lblCaption()->wordWrap());
        EXPECT_EQ(help->lblCaption()->alignment(), Qt::AlignCenter);
    }
    // Each showing replaced the one before.
    EXPECT_EQ(overlays().size(), 1);
}

TEST_F(CoachMarks, TheHoleIsCutEvenOddAndTypeZeroDimsTheWholeScreen)
{
    auto *none = show(NewbieHelpView::HomePullDown);
    EXPECT_TRUE(none->cutoutRect().isEmpty());
    // The path describes the dark area, so contains() is true where the screen is dimmed and false
    // in the hole. With the odd-even rule an inner shape is left out of the fill.
    const QPainterPath whole = none->maskPath();
    EXPECT_EQ(whole.fillRule(), Qt::OddEvenFill);
    for (QPointF p : {QPointF(1, 1), QPointF(160, 284), QPointF(318, 566), QPointF(0.5, 0.5)})
        EXPECT_TRUE(whole.contains(p)) << p.x() << "," << p.y();
    // Grabs the window with the overlay drawn on it. A lightness of about 240 drops to about 72
    // under the layer, and white to about 76, both well below the limit of 100.
    const QImage dimmed = window->grab().toImage();
    const QColor plain(238, 240, 243);
    // Black at 0.7 over the light background leaves about 30 % of it.
    for (QPoint p : {QPoint(5, 300), QPoint(160, 20), QPoint(300, 560)})
        EXPECT_LT(dimmed.pixelColor(p).lightness(), 100) << p.x() << "," << p.y();

    // Its hole spans x 110 to 206 and y 20 to 64; the points below are chosen around these edges.
    auto *rounded = show(NewbieHelpView::IndexHotLists);
    const QPainterPath path = rounded->maskPath();
    EXPECT_FALSE(path.contains(QPointF(158, 42))) << "inside the hole";
    EXPECT_FALSE(path.contains(QPointF(110.5, 42))) << "the straight edge of the hole";
    // Inside the bounding rectangle by 0.2 each way, but outside the curve of the corner. A hole
    // with square corners would fail here, while the point half a unit inside the left edge at mid
    // height passes either way.
    EXPECT_TRUE(path.contains(QPointF(110.2, 20.2))) << "the rounded corner stays dark";
    EXPECT_TRUE(path.contains(QPointF(100, 42)));
    EXPECT_TRUE(path.contains(QPointF(160, 70)));
    const QImage image = window->grab().toImage();
    // Both points lie on the title bar, so only the layer tells them apart: its blue has a
    // lightness of 118, and about 35 when dimmed. x = 158 stays just left of the gesture picture,
    // which starts at 160.
    EXPECT_GT(image.pixelColor(158, 52).lightness(), image.pixelColor(100, 52).lightness() + 40)
        << "the screen shows through the hole";
    EXPECT_LT(image.pixelColor(100, 52).lightness(), 100);
}

TEST_F(CoachMarks, MultiMarkTypesWalkThroughTheirMarks)
{
    struct Mark {
        bool oval;
        // A cutout without size still has a position. It is compared too, because the glide to the
        // next mark starts from there.
        QRectF cutout;
        QString caption;
        QRect captionFrame;
        QPoint picture;
    };
    const struct {
        int type;
        QSize size;
        QList<Mark> marks;
    } cases[] = {
        {7,
         {kW, kH},
         {{true, {105, kH - 120, 120, 70}, QStringLiteral("点击这里\n切换技术指标"), {0, kH - 220, kW, 100}, {160, kH - 100}},
          {true, {165, kH - 95, 0, 0}, QStringLiteral("横屏可以查看详细K线哦"), {0, 330, kW, 20}, {84, 165}}}},
        {8,
         {kW, kH},
         {{false, {0, 0, 0, 0}, QStringLiteral("滑屏切换K线,资料等"), {0, 315, kW, 30}, {125, 220}},
          {false, {80, kH - 101, 0, 0}, QStringLiteral("横屏有更多个股信息"), {0, 330, kW, 20}, {84, 165}},
          {false, {0, kH - 151, 160, 100}, QStringLiteral("点击查看交易明细"), {15, kH - 185, 160, 30}, {60, kH - 111}}}},
        // Landscape: W and H are taken after the turn (568 x 320).
        {9,
         {kH, kW},
         {{false, {0, 20, kH, 150}, QStringLiteral("长按可查看某K线详情"), {kH / 2 - 30, 200, 200, 30}, {kH / 2 + 50, 120}},
          {false, {0, 20, kH, 150}, QStringLiteral("用两根手指缩放K线"), {kH / 2 - 20, 200, 180, 30}, {kH / 2 + 25, 120}},
          {false, {0, 20, kH, 150}, QStringLiteral("拖动K线"), {kH / 2, 200, 160, 30}, {kH / 2 + 25, 120}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        QPointer<NewbieHelpView> help = show(c.type);
        // The overlay has its final size as soon as it is shown; for type 9 that is the turned
        // one.
        EXPECT_EQ(help->size(), c.size);
        ASSERT_EQ(help->coachMarks().size(), c.marks.size());
        for (int i = 0; i < c.marks.size(); ++i) {
            SCOPED_TRACE(i);
            // The first mark is there without a tap, and each further one needs exactly one.
            if (i > 0)
                tapScreen();
            ASSERT_FALSE(help.isNull());
            const Mark &m = c.marks[i];
            EXPECT_EQ(help->markIndex(), unsigned(i));
            EXPECT_EQ(help->isCutoutOval(), m.oval);
            EXPECT_EQ(help->cutoutRect(), m.cutout);
            EXPECT_EQ(help->lblCaption()->text(), m.caption);
            EXPECT_EQ(help->lblCaption()->geometry(), m.captionFrame);
            EXPECT_EQ(help->guideImageView()->pos(), m.picture);
            EXPECT_EQ(help->coachMarks().at(i).cutoutShape(), m.oval ? 1 : 0);
        }
        // The tap on the last mark ends the overlay, so the next type starts on a bare screen.
        tapScreen();
        ASSERT_TRUE(qmxtest::waitFor([&] { return help.isNull(); }));
    }
}

TEST_F(CoachMarks, TheHoleGlidesToTheNextMarkAndTheCaptionFadesIn)
{
    // Undoes what SetUp switched off, and has to come before the overlay is shown.
    ui::setAnimationsEnabled(true);
    QPointer<NewbieHelpView> help = show(NewbieHelpView::StockIntraday);
    // The bounds only stop a hung test; the durations are checked by the clock below.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !help->isCutoutAnimating(); }, 30000));
    tapScreen();
    // The second mark must be at rest before the next tap, so that the measured glide starts from
    // a known rectangle.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !help->isCutoutAnimating(); }, 30000));
    EXPECT_EQ(help->cutoutRect(), QRectF(80, kH - 101, 0, 0));
    // Taps that leave the event loop alone: the animations they start cannot have run to their
    // end before they are looked at, however slow the machine.
    const auto tapNow = [&] { qmxtest::taps(window.get(), {QPoint(30, 300)}); };
    tapNow(); // to the third mark, from the point hole of the second
    // On this way the width grows from 0 to 160 while x falls from 80 to 0. The samples below have
    // to lie strictly between these ends.
    const QRectF from(80, kH - 101, 0, 0), to(0, kH - 151, 160, 100);
    EXPECT_TRUE(help->isCutoutAnimating());
    EXPECT_TRUE(ui::isAnimating(help->lblCaption())) << "the caption fades in";

    QElapsedTimer clock;
    clock.start();
    // Ease-out: ahead of an even glide at every step, measured in the glide's own time (a busy
    // machine may start or step it late, never make it run ahead).
    int sampled = 0;
    while (clock.elapsed() < 2000 && help->isCutoutAnimating()) {
        const int t = help->cutoutAnimationTimeMs();
        const QRectF mid = help->cutoutRect();
        // Leaves out the first and last 30 ms, where the curve lies close to its ends. Halfway, at
        // 150 ms, an even glide would be 160 * 150 / 300 = 80 wide, so the hole must be wider than
        // 80 and still narrower than 160.
        if (t >= 30 && t <= 270) {
            ++sampled;
            EXPECT_GT(mid.width(), to.width() * t / 300.0) << "at " << t << " ms";
            EXPECT_LT(mid.width(), to.width());
            EXPECT_LT(mid.x(), from.x());
            EXPECT_GT(mid.x(), to.x());
        }
        // Runs the event loop, without which the animation would not move on.
        qmxtest::wait(20);
    }
    if (sampled == 0)
        std::printf("the glide was not caught under way; only its end is checked\n");
    ASSERT_TRUE(qmxtest::waitFor([&] { return !help->isCutoutAnimating(); }, 30000));
    // The clock was started after the tap that began the glide, so it can read a little less than
    // the full 300 ms; 250 leaves room for that.
    EXPECT_GE(clock.elapsed(), 250) << "the hole takes 0.3 s";
    EXPECT_EQ(help->cutoutRect(), to);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !ui::isAnimating(help->lblCaption()); }, 30000));
    EXPECT_DOUBLE_EQ(ui::alpha(help->lblCaption()), 1.0);

    // The last tap fades the overlay out over half a second, then it goes.
    clock.restart();
    tapNow();
    EXPECT_TRUE(ui::isAnimating(help));
    EXPECT_TRUE(help->isDismissing());
    // Taps during the fade are not taken: the type is recorded once.
    tapNow();
    EXPECT_EQ(recordedRows(NewbieHelpView::StockIntraday), 1);
    ASSERT_TRUE(qmxtest::waitFor([&] { return help.isNull(); }, 30000));
    // Allows 50 ms less than the half second of the fade for timer steps.
    EXPECT_GE(clock.elapsed(), 450);
}

TEST_F(CoachMarks, ASecondOverlayReplacesTheFirstWithoutRecordingIt)
{
    QPointer<NewbieHelpView> first = show(NewbieHelpView::IndexHotLists);
    QPointer<NewbieHelpView> second = show(NewbieHelpView::IndexIntraday);
    // Either outcome is fine: the first overlay may be deleted at once or hidden until the event
    // loop deletes it. The wait below makes sure that it does go.
    EXPECT_TRUE(first.isNull() || !first->isVisible());
    EXPECT_EQ(overlays(), QList<NewbieHelpView *>{second.data()});
    // Both overlays carry the tag, and the search must not return the one on its way out.
    EXPECT_EQ(ui::viewWithTag(screen, 7890), second.data());
    ASSERT_TRUE(qmxtest::waitFor([&] { return first.isNull(); }));
    // Type 1 stays new because nobody tapped its marks away. It is asked again after the second
    // overlay has ended, when only type 2 may be recorded.
    EXPECT_TRUE(NewbieHelpView::checkIsNewbieWithNHType(1));

    tapScreen();
    ASSERT_TRUE(qmxtest::waitFor([&] { return second.isNull(); }));
    EXPECT_TRUE(NewbieHelpView::checkIsNewbieWithNHType(1));
    EXPECT_FALSE(NewbieHelpView::checkIsNewbieWithNHType(2));
}

TEST_F(CoachMarks, TheOverlayCoversTheScreenInTheOrientationAsked)
{
    // The first two rows follow the window. The others name an orientation, which wins over the
    // window: portrait asked in a landscape window still gives 320 x 568. Type 9 wins over both
    // and is 568 x 320 even when portrait is asked.
    const struct {
        const char *name;
        bool landscapeWindow;
        int variant; // -1: plain show; 0/1: portrait NO/YES
        int type;
        QSize size;
    } cases[] = {
        {"plain, portrait window", false, -1, 1, {kW, kH}},
        {"plain, landscape window", true, -1, 1, {kH, kW}},
        {"portrait asked", false, 1, 2, {kW, kH}},
        {"portrait asked, landscape window", true, 1, 2, {kW, kH}},
        {"landscape asked", false, 0, 2, {kH, kW}},
        {"type 9 turns a portrait overlay", false, 1, 9, {kH, kW}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Turned before the overlay is shown, since the plain call takes its size from the window
        // at that moment.
        window->setLandscape(c.landscapeWindow);
        auto *help = new NewbieHelpView;
        if (c.variant < 0)
            help->ShowNewbieHelpByNHType(c.type, screen);
        else
            help->ShowNewbieHelpByNHType(c.type, screen, c.variant == 1);
        EXPECT_EQ(help->geometry(), QRect(QPoint(0, 0), c.size));
        EXPECT_EQ(help->parentWidget(), screen);
        EXPECT_TRUE(help->isVisible());
    }
    window->setLandscape(false);
}

TEST_F(CoachMarks, ADatabaseThatCannotBeOpenedShowsTheOverlayEveryTime)
{
    QTemporaryDir temp;
    const QString dir = temp.filePath(QStringLiteral("docs"));
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/qmxDb.sqlite3"))); // a folder in place of the file
    // The old connection has to go before the folder changes; the next use of the shared database
    // then tries the new place and fails.
    QMXDatabase::resetShared();
    QMXDatabase::setDirectory(dir);

    // A record that cannot be read counts as not shown yet.
    EXPECT_TRUE(NewbieHelpView::checkIsNewbieWithNHType(0));
    RecordingDelegate delegate;
    QPointer<NewbieHelpView> help = show(NewbieHelpView::KLineChart, &delegate);
    // KLineChart has two marks, so two taps finish it. The delegate is still told, exactly once,
    // although no record can be written.
    tapScreen();
    tapScreen();
    EXPECT_EQ(delegate.calls, 1);
    ASSERT_TRUE(qmxtest::waitFor([&] { return help.isNull(); }));
    EXPECT_TRUE(NewbieHelpView::checkIsNewbieWithNHType(7));
}

TEST_F(CoachMarks, ScreenshotsOverATestScreen)
{
    show(NewbieHelpView::IndexHotLists);
    const QImage hot = window->grab().toImage();
    qmxtest::screenshot(window.get(), QStringLiteral("coachmarks_type1_hot_lists"));
    EXPECT_EQ(qmxtest::findByText(screen, QStringLiteral("更多不同排名")) != nullptr, true);
    // Two points at the same height on the title bar, one inside the hole that starts at x = 110
    // and one just left of it.
    EXPECT_GT(hot.pixelColor(120, 30).lightness(), hot.pixelColor(100, 30).lightness() + 40)
        << "the title bar shows through the hole";

    QPointer<NewbieHelpView> intraday = show(NewbieHelpView::StockIntraday);
    qmxtest::screenshot(window.get(), QStringLiteral("coachmarks_type8_mark1"));
    const QImage first = window->grab().toImage();
    // The point lies near the middle of the area that the third mark will open, so the same pixel
    // is seen dark first and bright later.
    EXPECT_LT(first.pixelColor(80, kH - 100).lightness(), 100) << "the first mark dims everything";
    tapScreen();
    tapScreen();
    ASSERT_EQ(intraday->markIndex(), 2u);
    qmxtest::screenshot(window.get(), QStringLiteral("coachmarks_type8_mark3"));
    const QImage third = window->grab().toImage();
    // The label's background has a lightness of about 234, and about 70 under the layer, so the
    // limits of 150 and 100 separate the two clearly.
    EXPECT_GT(third.pixelColor(80, kH - 100).lightness(), 150) << "the order book shows through the hole";
    EXPECT_LT(third.pixelColor(240, kH - 100).lightness(), 100);

    // The keyboard's caption keeps the blanks that line the shortcut codes up.
    show(NewbieHelpView::KeyboardShortcuts);
    qmxtest::screenshot(window.get(), QStringLiteral("coachmarks_type3_keyboard"));
}
