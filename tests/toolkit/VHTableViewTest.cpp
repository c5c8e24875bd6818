/*
 * Checks the quotation grid from the outside: sorting by title taps, body size, cell texts, the
 * tint on changed prices, row taps, paging at the edges and scrolling. The fixture's make() builds
 * a grid, connects it to the row feeder and sets a recording delegate, and tests then push rows
 * through the feeder and read the grid's cells, scroll views and pixels. The feeder and the
 * recorder live longer than a single grid, so make() can be called repeatedly within one test.
 * Tests of the fading tint give the grid a clock they move themselves, which keeps the results
 * independent of the machine's speed.
 */
#include "market/GridRows.h"
#include "platform/Palette.h"
#include "toolkit/QMXVHTableView.h"
#include "toolkit/QMXVHTableViewCells.h"

#include "support/Contrast.h"
#include "support/WidgetHelpers.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A few rows as a ranking reply brings them.
QList<StockMaxChangeAmt> rankingFixture()
{
    // Price and rate are numbers, while the speed, amount, ratio, turnover and amplitude stay
    // text, as the row type holds them. The market value is in units of ten thousand: 28972345
    // appears in the grid as 2897.23亿.
    auto row = [](const char *fdm, const char *jc, float price, float rate, const char *speed, const char *amt,
                  const char *pe, const char *turn, qint64 volume, qint64 market, const char *amp) {
        StockMaxChangeAmt r;
        r.fdm = QString::fromUtf8(fdm);
        r.jc = QString::fromUtf8(jc);
        r.zjcj = price;
        r.rate = rate;
        r.rate5m = QString::fromUtf8(speed);
        r.amt = QString::fromUtf8(amt);
        r.peratio = QString::fromUtf8(pe);
        r.turn = QString::fromUtf8(turn);
        r.cjsl = volume;
        r.market = market;
        r.amp = QString::fromUtf8(amp);
        return r;
    };
    // Tests address these rows by position, so their order matters: row 0 rises, row 1 falls, row
    // 2 is unchanged, rows 3 and 4 have ratios shown as dashes, and row 4 alone has a price with
    // three decimals and a market value below 10000.
    return {
        row("sh600000", "浦发银行", 9.87f, 2.18f, "0.31", "0.21", "6.12", "0.35", 52341200, 28972345, "3.02"),
        row("sz000001", "平安银行", 12.05f, -1.23f, "-0.08", "-0.15", "8.40", "0.61", 98765400, 2338456, "2.11"),
        row("sh601318", "中国平安", 48.30f, 0.00f, "0.00", "0.00", "10.5", "0.22", 23456700, 88234567, "1.45"),
        row("sz300750", "宁德时代", 201.50f, 5.67f, "1.20", "10.81", "", "1.84", 4567800, 49123456, "6.30"),
        row("sh510300", "沪深300ETF", 3.456f, -0.52f, "-0.03", "-0.018", "0", "2.10", 712345600, 9999, "0.87"),
    };
}

// Notes what the grid reports to its delegate. Tests clear it by assigning a fresh value, which
// keeps the object's address and so the pointer already given to the grid.
class GridRecorder : public QMXVHTableViewDelegate {
public:
    struct Click {
        int code;
        bool desc;
    };
    QList<Click> clicks;
    QList<quint64> selected;
    int toTop = 0;
    int toBottom = 0;
    void VHTableViewFirstLineClick(int code, bool desc) override { clicks << Click{code, desc}; }
    void VHTableViewRowDidSelect(quint64 row) override { selected << row; }
    void VHTableViewScrollToTop() override { ++toTop; }
    void VHTableViewScrollToBottom() override { ++toBottom; }
};

class VHTableViewTest : public ::testing::Test {
protected:
    // Declared before the grid and therefore destroyed after it, as the grid is given a pointer to
    // this object.
    GridRecorder recorder;
    // The rows, as the quote screens feed them to the grid (declared first: the grid goes first).
    QuoteGridRows gridRows;
    std::unique_ptr<QMXVHTableView> grid;

    // Replaces the grid with a new one 320 wide. The feeder still refers to the old grid, which
    // the assignment has just destroyed, so setGrid() has to come before any other use of the
    // feeder. Pointers to the old grid's parts are invalid afterwards.
    void make(int height = 400)
    {
        grid = std::make_unique<QMXVHTableView>(QRect(0, 0, 320, height));
        gridRows.setGrid(grid.get());
        gridRows.cellNotChangeBackgroundColor(); // a new grid starts without rows
        grid->setDelegate(&recorder);
        grid->show();
        qmxtest::wait(10);
    }
    // Which arrow shows (-1 none) and its picture.
    std::pair<int, QString> shownArrow() const
    {
        // isVisibleTo() asks whether the arrow would show if the grid did, so the answer doesn't
        // depend on the grid's window being on screen. The search runs from the left and stops at
        // the first arrow shown.
        for (int c = 0; c < QMXVHTableView::kColumnCount; ++c)
            if (grid->titleArrow(c)->isVisibleTo(grid.get()))
                return {c, grid->titleArrow(c)->property("imageName").toString()};
        return {-1, QString()};
    }
};

// The picture names carry the sort direction: down for descending, up for ascending.
const QString kUp = QStringLiteral("quotation_ranklist_up");
const QString kDown = QStringLiteral("quotation_ranklist_down");

// A column's sort code is twice its number for descending and one more for ascending, so column 1
// has 2 and 3, and column 6 has 12 and 13. Tapping the sorted column switches direction; tapping
// another starts it descending, whatever the direction was before.
TEST_F(VHTableViewTest, TitleTapsMoveTheSortCode)
{
    struct Step {
        int column; // tapped title
        int code;
        bool desc;
        const char *arrow;
    };
    struct Case {
        const char *name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"change twice", {{1, 3, false, "up"}, {1, 2, true, "down"}}},
        {"price first", {{0, 0, true, "down"}, {0, 1, false, "up"}}},
        {"another column after an ascending sort", {{1, 3, false, "up"}, {6, 12, true, "down"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new grid starts at code 2, column 1 descending, which is why the first tap on that
        // column gives 3.
        make();
        recorder = GridRecorder();
        EXPECT_EQ(grid->sortNum(), 2);
        for (const Step &s : c.steps) {
            // Bring the title into sight by scrolling the values; the titles follow them.
            const qreal x = qBound(0.0, QMXVHTableView::columnX(s.column) - 20.0, 918.0 - 240);
            // The offset is capped at 918 - 240 = 678: the values are 918 wide, and 240 of them
            // show beside the 80 wide names.
            grid->svRight()->setContentOffset(QPointF(x, 0));
            EXPECT_EQ(grid->svTitle()->contentOffset(), QPointF(x, 0));
            qmxtest::wait(10);
            qmxtest::tap(grid->titleButton(s.column));
            // last() needs a non-empty list, so a tap that reported nothing has to end the test
            // here.
            ASSERT_FALSE(recorder.clicks.isEmpty());
            EXPECT_EQ(recorder.clicks.last().code, s.code);
            EXPECT_EQ(recorder.clicks.last().desc, s.desc);
            EXPECT_EQ(grid->sortNum(), s.code);
            const auto [column, picture] = shownArrow();
            EXPECT_EQ(column, s.column);
            EXPECT_EQ(picture, QString::fromUtf8(s.arrow) == QLatin1String("up") ? kUp : kDown);
        }
        // One report per tap: a tap that reported twice would pass the checks on the last click
        // but fail here.
        EXPECT_EQ(recorder.clicks.size(), int(c.steps.size()));
    }
}

// The arrow's column is half the code, rounded down. An odd code shows the up arrow only when the
// previous code belongs to the same column: 3 after 2 points up, 3 after 0 points down. Even codes
// point down in both cases here. Code 18 would be column 9, one past the last, so no arrow shows.
TEST_F(VHTableViewTest, RestoredSortShowsItsArrow)
{
    struct Case {
        int sortNum;
        int pastSortNum;
        int column;
        QString picture;
    };
    const Case cases[] = {
        {3, 0, 1, kDown}, // restored, not toggled: the previous code is another column's
        {3, 2, 1, kUp},
        {2, 3, 1, kDown},
        {17, 16, 8, kUp},
        {16, 17, 8, kDown},
        {18, 19, -1, QString()}, // no such column
        {-1, 0, -1, QString()},
    };
    make();
    // The cases share one grid, so moving from column 1 to column 8 also shows that the earlier
    // arrow is taken away.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.sortNum << "/" << c.pastSortNum);
        grid->changeTitleArrowIconWithSortNum(c.sortNum, c.pastSortNum);
        const auto [column, picture] = shownArrow();
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(picture, c.picture);
    }
    // With the arrows hidden, taps do nothing at all.
    grid->setHideTitleArrow(true);
    // The calls above may have changed the sort code, so the tap is judged against the value just
    // before it.
    const int before = grid->sortNum();
    qmxtest::tap(grid->titleButton(4));
    EXPECT_EQ(grid->sortNum(), before);
    EXPECT_TRUE(recorder.clicks.isEmpty());
    EXPECT_EQ(shownArrow().first, -1);
}

// Rows are 50 high and the body takes the larger of their total and the grid's height: 3 rows need
// 150 but the body stays 400, 10 rows stretch it to 500, and 8 rows meet the grid's height
// exactly.
TEST_F(VHTableViewTest, BodyFitsTheRowsOrTheGrid)
{
    struct Case {
        int rows;
        int gridHeight;
        qreal contentHeight;
        int bodyHeight;
    };
    const Case cases[] = {{3, 400, 150, 400}, {10, 400, 500, 500}, {8, 400, 400, 400}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows);
        make(c.gridHeight);
        QList<StockMaxChangeAmt> rows;
        // The five fixture rows repeat, so codes occur twice in the longer cases; only the number
        // of rows matters here.
        for (int i = 0; i < c.rows; ++i)
            rows << rankingFixture().at(i % 5);
        gridRows.setAllShowData(rows);
        EXPECT_EQ(grid->svLeft()->contentSize().height(), c.contentHeight);
        EXPECT_EQ(grid->svView()->height(), c.bodyHeight);
        // 998 is the 80 of the names plus the 918 of the values.
        EXPECT_EQ(grid->svView()->width(), 998);
        EXPECT_EQ(grid->tvLeft()->geometry(), QRect(0, 0, 80, c.bodyHeight));
        EXPECT_EQ(grid->tvRight()->geometry(), QRect(0, 0, 918, c.bodyHeight));
        EXPECT_EQ(grid->svRight()->height(), c.bodyHeight);
        // A content height of 0 leaves the values view nothing to scroll vertically; moving up and
        // down belongs to svLeft.
        EXPECT_EQ(grid->svRight()->contentSize(), QSizeF(918, 0));
        // An empty reply changes nothing.
        gridRows.setAllShowData({});
        EXPECT_EQ(grid->rowCount(), c.rows);
        EXPECT_EQ(grid->svLeft()->contentSize().height(), c.contentHeight);
    }
}

// Input is in units of ten thousand (万). From 10000 on it is divided by 10000 and shown as 亿, and
// from 100000000 on by that number and shown as 万亿, both with two decimals. The unit is chosen
// before rounding, so 99999999 becomes 10000.00亿 and not 1.00万亿.
TEST(VHTableViewFormat, MarketValueInTenThousands)
{
    struct Case {
        qint64 value;
        const char *text;
    };
    const Case cases[] = {
        {0, "0万"},          {9999, "9999万"},        {10000, "1.00亿"},
        {123456, "12.35亿"}, {99999999, "10000.00亿"}, {250000000, "2.50万亿"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QMXVHTableView::formatDateForLong(c.value), QString::fromUtf8(c.text)) << c.value;
}

TEST_F(VHTableViewTest, CellsShowTheColumnsWithTheRowsDecimals)
{
    make();
    gridRows.setAllShowData(rankingFixture());
    struct Case {
        int keep;
        int row;
        int tag;
        const char *text;
    };
    // A keep of -1 leaves the decimals to the row: 3.456 stays as it is and 9.87 keeps two. A
    // fixed keep rounds or pads, giving 3.46 at 2 and 9.870 at 3. The volume ignores it: 52341200
    // is divided by 100 and then by 10000 to give 52.34万.
    const Case cases[] = {
        {2, 0, 100, "9.87"},    {2, 0, 101, "2.18"},  {2, 0, 106, "52.34万"}, {2, 0, 107, "2897.23亿"},
        {2, 3, 104, "---"},     {2, 4, 104, "---"},   {2, 4, 100, "3.46"},      {-1, 4, 100, "3.456"},
        {-1, 4, 103, "-0.018"}, {-1, 0, 100, "9.87"}, {3, 0, 100, "9.870"},     {2, 4, 107, "9999万"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.keep << " row " << c.row << " tag " << c.tag);
        // Changed on a grid that is already filled: the cells must follow without the rows being
        // fed again.
        grid->setKeepDecimalPlaces(c.keep);
        // Tags start at 100, so tag 104 is labels[4].
        const QMXVHTableViewRightCell cell = grid->rightCell(c.row);
        EXPECT_EQ(cell.labels[size_t(c.tag - 100)].text, QString::fromUtf8(c.text));
    }
    EXPECT_EQ(grid->leftCell(1).name.text, QStringLiteral("平安银行"));
    // The row's code is sz000001; the name cell drops the two-letter market prefix.
    EXPECT_EQ(grid->leftCell(1).code.text, QStringLiteral("000001"));
    // Rises and falls take their colours from the change percent.
    EXPECT_NE(grid->rightCell(0).labels[0].color, grid->rightCell(1).labels[0].color);

    // The second line keeps two decimals whatever the rows use.
    grid->setKeepDecimalPlaces(3);
    grid->showTitleSecondLine(true);
    const StockMaxChangeAmt summary = rankingFixture().at(4);
    // The summary goes in by its own call and does not become one of the grid's rows.
    gridRows.secondLineShowData(summary);
    EXPECT_EQ(grid->secondLineLabel(100)->text(), QStringLiteral("3.46"));
    EXPECT_EQ(grid->secondLineLabel(104)->text(), QString()); // a ratio of 0 shows nothing
    EXPECT_EQ(grid->secondLineNameButton()->text(), QStringLiteral("沪深300ETF"));
    // With the second line shown the rows start at 60, leaving 400 - 60 = 340 for them.
    EXPECT_EQ(grid->svLeft()->geometry(), QRect(0, 60, 320, 340));
}

TEST_F(VHTableViewTest, OnlyRowsWhosePriceMovedAreTinted)
{
    make();
    // The tint fades by a clock the test moves, so a slow machine cannot fade it early.
    qint64 now = 1000;
    // The clock counts milliseconds and reads now by reference, so adding 700 below moves the fade
    // on by 0.7 s.
    grid->setTintClock([&now] { return now; });
    QList<StockMaxChangeAmt> first = rankingFixture();
    gridRows.setAllShowData(first);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(grid->isRowTinted(i)) << "nothing to compare with on the first rows";

    QList<StockMaxChangeAmt> second = rankingFixture();
    second[1].zjcj += 0.01f;          // moved
    second[2].rate = 3.0f;            // other fields moved, price did not
    second[3].fdm = QStringLiteral("sz300751"); // a code that was not there
    second.move(4, 0);                // order does not matter, codes do
    gridRows.setAllShowData(second);
    // Moving the last row to the front shifts the others down by one, so the row whose price
    // moved, at 1 before, is now at 2. The row with the new code ends at 4 and stays plain because
    // there is no earlier price to compare with.
    const bool expected[] = {false, false, true, false, false};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(grid->isRowTinted(i), expected[i]) << i;
    qmxtest::screenshot(grid.get(), QStringLiteral("quotation_grid_tinted"));

    // The tint fades out over two seconds.
    const qreal start = grid->rowTintStrength(2);
    EXPECT_GT(start, 0.8);
    // Three steps of 700 bring the clock to 1400 and then 2100 ms after the fill, either side of
    // the two-second limit.
    now += 700;
    qmxtest::wait(50);
    EXPECT_LT(grid->rowTintStrength(2), start);
    EXPECT_GT(grid->rowTintStrength(2), 0);
    now += 700;
    EXPECT_TRUE(grid->isRowTinted(2)) << "still fading 1.4 s in";
    now += 700;
    // Here the clock is already past the end of the fade; the wait allows real time for the grid
    // to notice it.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !grid->isRowTinted(2); }, 3000));

    // After forgetting the rows, the same move leaves no mark.
    gridRows.cellNotChangeBackgroundColor();
    // Against the rows just dropped, 12.05 would count as a move from 12.06 and tint this row.
    gridRows.setAllShowData(first);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(grid->isRowTinted(i)) << i;
}

TEST_F(VHTableViewTest, TheChangeTintFlashesAroundFiguresThatStayReadable)
{
    // The tint is the program's light blue, fading to clear over two seconds.
    EXPECT_EQ(QMXVHTableView::tintColor(), QColor(89, 184, 228));
    EXPECT_EQ(QMXVHTableView::kTintSeconds, 2.0);
    make();
    // The fade stands still at its start while the picture is taken and the strength read, however
    // slow the machine: both see the same moment.
    qint64 now = 1000;
    grid->setTintClock([&now] { return now; });
    gridRows.setAllShowData(rankingFixture());
    QList<StockMaxChangeAmt> moved = rankingFixture();
    moved[0].zjcj += 0.01f; // a rising row
    moved[1].zjcj += 0.01f; // a falling row
    gridRows.setAllShowData(moved);
    QMXVHTableViewColumn *values = grid->tvRight();
    // Only the values column is pictured, so pixel positions below are in its own coordinates, the
    // same ones figureRect() is used with.
    const QPixmap shot = values->grab();
    shot.save(qmxtest::screenshot(nullptr, QStringLiteral("quotation_grid_tint_start")));
    const QImage image = shot.toImage();

    struct Case {
        int row;
        QColor figure;
    } cases[] = {{0, ui::colors::quoteUp}, {1, ui::colors::quoteDown}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        const qreal strength = grid->rowTintStrength(c.row);
        // The colour comparison below needs a strong tint: near the end of the fade it would
        // hardly differ from the black background.
        ASSERT_GT(strength, 0.8) << "the fade has just begun";
        // Between the figures the row shows the tint at the strength the fade has reached.
        const QColor between = image.pixelColor(2, c.row * QMXVHTableView::kRowHeight + 3);
        const QColor tint = QMXVHTableView::tintColor();
        // Over black, a tint of strength s leaves each channel at its own value times s: at 0.9,
        // red 89 becomes about 80. The margin of 16 absorbs rounding and blending.
        EXPECT_NEAR(between.red(), tint.red() * strength, 16);
        EXPECT_NEAR(between.green(), tint.green() * strength, 16);
        EXPECT_NEAR(between.blue(), tint.blue() * strength, 16);
        // Each rise-and-fall figure sits on the grid's black inside the tint, and reads there.
        for (int column : {0, 1, 3}) {
            SCOPED_TRACE(column);
            EXPECT_EQ(grid->rightCell(c.row).labels[size_t(column)].color, c.figure);
            const QRect figure = values->figureRect(c.row, column);
            ASSERT_FALSE(figure.isEmpty());
            // One point in from the box's corner shows the background rather than a stroke of the
            // figure.
            const QColor behind = image.pixelColor(figure.topLeft() + QPoint(1, 1));
            EXPECT_EQ(behind, ui::colors::gridBackground);
            // 4.5 to 1 is the usual WCAG minimum for normal text. It is asked of the label's
            // colour first and then of the painted pixels, since smoothing can leave thin strokes
            // weaker than the colour they were drawn in.
            EXPECT_GE(qmxtest::contrastRatio(c.figure, behind), 4.5);
            EXPECT_GE(qmxtest::strongestPixel(image, figure, behind).contrast, 4.5);
        }
    }
    // A row without a change has no box: its figures lie on the plain black row.
    const QColor plainRow = image.pixelColor(2, 2 * QMXVHTableView::kRowHeight + 3);
    EXPECT_EQ(plainRow, ui::colors::gridBackground);
}

TEST_F(VHTableViewTest, RowTapsReachTheDelegateWhenClickable)
{
    struct Case {
        bool canClick;
        int y;
        QList<quint64> selected;
    };
    // With rows 50 high, y 75 falls in row 1 and y 20 in row 0. The five rows end at 250, so y 380
    // hits the empty part of the body and selects nothing.
    const Case cases[] = {{true, 75, {1}}, {true, 20, {0}}, {false, 75, {}}, {true, 380, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.y);
        make();
        recorder = GridRecorder();
        grid->setItemCanClick(c.canClick);
        gridRows.setAllShowData(rankingFixture());
        qmxtest::wait(20);
        qmxtest::tap(grid->tvLeft(), QPoint(40, c.y));
        qmxtest::wait(20);
        EXPECT_EQ(recorder.selected, c.selected);
    }
}

// One grid goes through the whole cycle, and the steps build on each other: the load at the top
// has to end before the pull at the bottom begins, and the final check relies on toTop still being
// 1 from the first pull.
TEST_F(VHTableViewTest, PagingThroughTheEdges)
{
    make();
    gridRows.setAllShowData(rankingFixture());
    // Pulled down past the threshold and let go: the page request follows the inset animation
    // and 0.1 s more.
    grid->svLeft()->setContentOffset(QPointF(0, -60));
    // The end of the drag is reported by hand, because setting the offset alone is not a finger
    // letting go. The header shows Loading at once, while the delegate hears of it later.
    grid->scrollViewDidEndDragging(grid->svLeft(), false);
    EXPECT_EQ(grid->headerView()->state(), QMXRefreshState::Loading);
    ASSERT_TRUE(qmxtest::waitFor([&] { return recorder.toTop == 1; }, 3000));
    EXPECT_TRUE(grid->isLoadTop());
    gridRows.setAllShowData({});
    EXPECT_TRUE(grid->isLoadTop()) << "an empty reply leaves the load to the screen";
    // A reply with rows ends the load immediately, but the header needs time to return to Normal,
    // hence the wait after it.
    gridRows.setAllShowData(rankingFixture());
    EXPECT_FALSE(grid->isLoadTop());
    ASSERT_TRUE(qmxtest::waitFor([&] { return grid->headerView()->state() == QMXRefreshState::Normal; }, 3000));

    // The 5 rows (250) are shorter than the body (370): a pull of more than 60 asks for more.
    grid->svLeft()->setContentOffset(QPointF(0, 70));
    grid->scrollViewDidEndDragging(grid->svLeft(), false);
    ASSERT_TRUE(qmxtest::waitFor([&] { return recorder.toBottom == 1; }, 3000));
    EXPECT_TRUE(grid->isLoadBottom());
    // Ends the load at the bottom without any new rows arriving; the footer is back to Normal
    // straight away.
    grid->loadLastPage(0);
    EXPECT_FALSE(grid->isLoadBottom());
    EXPECT_EQ(grid->footerView()->state(), QMXRefreshState::Normal);

    // Without edges nothing pages.
    grid->hideHeaderAndFooterView(true);
    grid->svLeft()->setContentOffset(QPointF(0, -60));
    grid->scrollViewDidEndDragging(grid->svLeft(), false);
    // A request that isn't made gives nothing to wait for, so the test lets half a second pass and
    // checks that the count has not grown.
    qmxtest::wait(500);
    EXPECT_EQ(recorder.toTop, 1);
}

TEST_F(VHTableViewTest, AtRestEveryTitleInSightIsWhole)
{
    // A phone's width: the titles the user sees before scrolling end at the grid's edge or lie beyond it.
    make();
    // The visible part of the title strip, mapped to the grid's coordinates so that it can be
    // compared with the buttons, which sit inside scrolled content.
    const QRect sight(grid->svTitle()->mapTo(grid.get(), QPoint(0, 0)), grid->svTitle()->size());
    int whole = 0;
    for (int c = 0; c < QMXVHTableView::kColumnCount; ++c) {
        SCOPED_TRACE(c);
        QPushButton *title = grid->titleButton(c);
        const QRect r(title->mapTo(grid.get(), QPoint(0, 0)), title->size());
        // A title may lie wholly inside the strip or wholly outside it; one that overlaps the edge
        // fails both halves.
        EXPECT_TRUE(sight.contains(r) || !sight.intersects(r)) << "cut at the edge";
        whole += sight.contains(r) ? 1 : 0;
    }
    EXPECT_EQ(whole, 3) << "price, change and speed in sight";
}

TEST_F(VHTableViewTest, ScreenshotOfARankingList)
{
    make(568 - 64);
    QList<StockMaxChangeAmt> rows = rankingFixture();
    gridRows.setAllShowData(rows);
    // Feeding the rows again with 9.87 raised to 9.90 puts a tinted row in the picture.
    rows[0].zjcj = 9.90f;
    gridRows.setAllShowData(rows);
    grid->changeTitleArrowIconWithSortNum(2, 0);
    qmxtest::wait(50);
    const QString path = qmxtest::screenshot(grid.get(), QStringLiteral("quotation_grid_ranking"));
    EXPECT_FALSE(path.isEmpty());
    // This grid runs on its own clock, so the check has to come within the two seconds of the
    // fade.
    EXPECT_TRUE(grid->isRowTinted(0));
}

} // namespace

namespace {

// Twenty rows make 1000 of content in a 400 high grid, enough to scroll vertically. Both body
// columns must pass an upward drag to svLeft, while a sideways drag on the values moves svRight
// and the titles with it.
TEST_F(VHTableViewTest, DragsScrollTheBodyAndTheValuesTogetherWithTheTitles)
{
    make();
    QList<StockMaxChangeAmt> rows;
    for (int i = 0; i < 20; ++i) {
        StockMaxChangeAmt r = rankingFixture().at(i % 5);
        // Numbering the codes from sh600100 to sh600119 keeps the repeated fixture rows distinct.
        r.fdm = QStringLiteral("sh%1").arg(600100 + i);
        rows << r;
    }
    gridRows.setAllShowData(rows);
    qmxtest::wait(20);
    struct Case {
        const char *name;
        // These widgets belong to the grid made above, so make() must not be called again while
        // the cases are in use.
        QWidget *on;
        QPoint from;
        QPoint to;
        bool vertical;
    };
    const Case cases[] = {
        {"up on the names", grid->tvLeft(), QPoint(40, 300), QPoint(40, 100), true},
        {"up on the values", grid->tvRight(), QPoint(100, 300), QPoint(100, 100), true},
        {"sideways on the values", grid->tvRight(), QPoint(200, 100), QPoint(40, 104), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both directions return to zero before a case, so an offset above 50 can only come from
        // its own drag.
        grid->portraitScrollToZero();
        grid->landscapeScrollToZero();
        qmxtest::drag(c.on, c.from, c.to, 10, 200);
        // The content may glide on after the finger lifts; offsets are read only when both views
        // have come to rest.
        ASSERT_TRUE(qmxtest::waitFor([&] { return !grid->svLeft()->isDecelerating() && !grid->svRight()->isDecelerating(); }, 3000));
        if (c.vertical) {
            EXPECT_GT(grid->svLeft()->contentOffset().y(), 50);
        } else {
            EXPECT_GT(grid->svRight()->contentOffset().x(), 50);
            // The sideways drag also drifts 4 points down on its 160 points to the left; that
            // drift must not reach the values' vertical offset.
            EXPECT_EQ(grid->svRight()->contentOffset().y(), 0);
        }
        EXPECT_EQ(grid->svTitle()->contentOffset(), grid->svRight()->contentOffset());
    }
}

} // namespace
