/*
 * Drives a table view through its public calls and simulated mouse input, then compares offsets,
 * rectangles, cells and delegate callbacks with numbers worked out by hand. One model object
 * serves as data source and delegate: the table asks it for counts, texts, heights and
 * permissions, and it records what the table reports. A test fills the model first and then builds
 * the table, which reads it; later changes to the data have to be followed by the matching table
 * call. Many tests run a list of cases, resetting the model and building a new table for each one.
 * Most expected numbers rest on a 320 x 568 table, rows of 44 and plain headers of 22.
 */
#include "platform/TableView.h"
#include "platform/Palette.h"
#include "platform/TableViewCell.h"
#include "support/SteppedAnimations.h"
#include "support/WidgetHelpers.h"

#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using ui::IndexPath;
using ui::TableView;
using ui::TableViewCell;

namespace {

// A data source and delegate over a list of sections of row texts, recording what the table
// tells it.
class Model : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // One list of row texts per section. The methods below index it directly, so they rely on the
    // table asking only for sections and rows that the two count methods have announced.
    std::vector<QStringList> sections;
    // Titles are read with value(), so a list that is too short or empty gives an empty title,
    // which stands for a section without a header or footer.
    QStringList headerTitles;
    QStringList footerTitles;
    QStringList indexTitles;
    // When this is not set, an index entry leads to the section with the same position as the
    // entry.
    std::function<int(const QString &, int)> sectionForIndex;
    // When this is not set, the delegate's own default height applies.
    std::function<qreal(const IndexPath &)> rowHeight;
    // The key of the reuse pool. A cell is asked for under this name and a new one is created with
    // it, so both must come from the same function.
    std::function<QString(const IndexPath &)> identifier = [](const IndexPath &) { return QStringLiteral("cell"); };
    // Editing and moving are refused by default, so a test that swipes or carries rows has to
    // allow it first.
    std::function<bool(const IndexPath &)> editable = [](const IndexPath &) { return false; };
    std::function<bool(const IndexPath &)> movable = [](const IndexPath &) { return false; };
    QList<QPair<IndexPath, IndexPath>> moved;
    bool refuseMoves = false; // moveRowAtIndexPath records the move and keeps the data
    QString deleteTitle;
    bool highlightRows = true;
    bool refuseSelection = false;
    // Called from scrollViewDidEndDragging (a refresh header would start loading here).
    std::function<void(ui::ScrollView *, bool)> onEndDragging;

    // Each request for a cell raises exactly one of the first two counters, so their sum is the
    // number of cells the table asked for.
    int cellsCreated = 0;
    int cellsDequeued = 0;
    int wrongIdentifier = 0;
    QList<IndexPath> selected;
    QList<IndexPath> deselected;
    QList<IndexPath> committed;
    QList<qreal> offsets;
    // Grows in step with offsets: entry i tells whether the finger was down when offset i was
    // reported. A test that reads the two side by side has to clear both together.
    QList<bool> draggingWhileScrolling;
    int beganDragging = 0;
    QList<bool> endedDragging;
    int endedDecelerating = 0;
    int endedAnimation = 0;

    int numberOfSections(TableView *) override { return int(sections.size()); }
    int numberOfRowsInSection(TableView *, int section) override { return int(sections[size_t(section)].size()); }
    // Prefers a pooled cell and creates one only when the pool has none for this identifier. The
    // text is set on both paths, since a pooled cell may have served another row before.
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &ip) override
    {
        const QString id = identifier(ip);
        TableViewCell *cell = table->dequeueReusableCell(id);
        if (cell) {
            ++cellsDequeued;
            if (cell->reuseIdentifier() != id)
                ++wrongIdentifier;
        } else {
            ++cellsCreated;
            cell = new TableViewCell(TableViewCell::Style::Default, id);
        }
        cell->textLabel()->setText(sections[size_t(ip.section)].at(ip.row));
        return cell;
    }
    QString titleForHeaderInSection(TableView *, int section) override { return headerTitles.value(section); }
    QString titleForFooterInSection(TableView *, int section) override { return footerTitles.value(section); }
    bool canEditRowAtIndexPath(TableView *, const IndexPath &ip) override { return editable(ip); }
    // The row leaves the data before the table is told. deleteRows() compares its own count with
    // the data source, and a data source that still had the old count would turn the change into a
    // reload.
    void commitEditingStyle(TableView *table, ui::TableViewEditingStyle style, const IndexPath &ip) override
    {
        if (style != ui::TableViewEditingStyle::Delete)
            return;
        committed << ip;
        sections[size_t(ip.section)].removeAt(ip.row);
        table->deleteRows({ip});
    }
    bool canMoveRowAtIndexPath(TableView *, const IndexPath &ip) override { return movable(ip); }
    // The target index counts the rows as they are after the move: taking row 0 of six to index 2
    // gives 1, 2, 0, 3, 4, 5. A refused move is recorded as well, so a test can tell a refusal
    // from a move that was never asked for.
    void moveRowAtIndexPath(TableView *, const IndexPath &from, const IndexPath &to) override
    {
        moved << qMakePair(from, to);
        if (refuseMoves)
            return;
        if (from.section == to.section) {
            sections[size_t(from.section)].move(from.row, to.row);
            return;
        }
        // The two sections are separate lists, so taking the row out does not shift to.row. That
        // index may equal the length of the target list, which appends: index 2 in a section of
        // two rows puts the row last.
        const QString text = sections[size_t(from.section)].takeAt(from.row);
        sections[size_t(to.section)].insert(to.row, text);
    }
    QStringList sectionIndexTitles(TableView *) override { return indexTitles; }
    int sectionForSectionIndexTitle(TableView *, const QString &title, int index) override
    {
        return sectionForIndex ? sectionForIndex(title, index) : index;
    }

    qreal heightForRowAtIndexPath(TableView *table, const IndexPath &ip) override
    {
        return rowHeight ? rowHeight(ip) : ui::TableViewDelegate::heightForRowAtIndexPath(table, ip);
    }
    bool shouldHighlightRowAtIndexPath(TableView *, const IndexPath &) override { return highlightRows; }
    IndexPath willSelectRowAtIndexPath(TableView *, const IndexPath &ip) override
    {
        // An invalid path is how the delegate turns a selection down; returning the path unchanged
        // accepts it.
        return refuseSelection ? IndexPath() : ip;
    }
    void didSelectRowAtIndexPath(TableView *, const IndexPath &ip) override { selected << ip; }
    void didDeselectRowAtIndexPath(TableView *, const IndexPath &ip) override { deselected << ip; }
    QString titleForDeleteConfirmationButtonForRowAtIndexPath(TableView *, const IndexPath &) override
    {
        return deleteTitle;
    }

    void scrollViewDidScroll(ui::ScrollView *sv) override
    {
        offsets << sv->contentOffset().y();
        draggingWhileScrolling << sv->isDragging();
    }
    void scrollViewWillBeginDragging(ui::ScrollView *) override { ++beganDragging; }
    void scrollViewDidEndDragging(ui::ScrollView *sv, bool willDecelerate) override
    {
        // Recorded before the hook runs, so the flag is kept whatever the hook then does to the
        // scroll view.
        endedDragging << willDecelerate;
        if (onEndDragging)
            onEndDragging(sv, willDecelerate);
    }
    void scrollViewDidEndDecelerating(ui::ScrollView *) override { ++endedDecelerating; }
    void scrollViewDidEndScrollingAnimation(ui::ScrollView *) override { ++endedAnimation; }

    // Numbers the texts from 0, so after rows were inserted, removed or moved a text still tells
    // where its row came from.
    static QStringList rows(int count, const QString &prefix = QStringLiteral("row"))
    {
        QStringList out;
        for (int i = 0; i < count; ++i)
            out << QStringLiteral("%1 %2").arg(prefix).arg(i);
        return out;
    }
};

// Gives each test a fresh model and a place for its table. The table is not built in a SetUp,
// because the model has to be filled first and some tests need another style.
class TableViewTest : public ::testing::Test {
protected:
    // Replaces the table of an earlier case, if there is one. Showing the window and waiting until
    // it is exposed comes last, so the tests start with cells that are laid out and visible.
    void makeTable(TableView::Style style = TableView::Style::Plain)
    {
        table = std::make_unique<TableView>(style);
        table->resize(320, 568);
        table->setDelegate(&model);
        table->setDataSource(&model);
        table->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
    }
    void TearDown() override { table.reset(); }

    // Counts the cells anywhere below the table, shown or not, so pooled cells that are still its
    // children are included. That is why the tests compare it with the visible count plus a small
    // allowance.
    int aliveCells() const { return int(table->findChildren<TableViewCell *>().size()); }
    QString textOf(const IndexPath &ip) const
    {
        TableViewCell *cell = table->cellForRowAtIndexPath(ip);
        return cell ? cell->textLabel()->text() : QString();
    }
    // The centre of a row in viewport coordinates.
    QPoint rowCenter(const IndexPath &ip) const
    {
        // Content position minus offset gives the place in the viewport. In an untitled list at
        // offset 0, row 2 spans 88 to 132, so its centre is at y 110.
        return table->rectForRowAtIndexPath(ip).center().toPoint() - table->contentOffset().toPoint();
    }
    // Every visible row shows its model text and sits where the geometry says.
    void expectCellsMatchModel()
    {
        // An empty list of visible rows fails here, since otherwise the loop would pass without
        // having compared anything.
        const QList<IndexPath> rows = table->indexPathsForVisibleRows();
        ASSERT_FALSE(rows.isEmpty());
        for (const IndexPath &ip : rows) {
            TableViewCell *cell = table->cellForRowAtIndexPath(ip);
            ASSERT_TRUE(cell);
            EXPECT_TRUE(cell->isVisible());
            EXPECT_EQ(cell->textLabel()->text(), model.sections[size_t(ip.section)].at(ip.row)) << ip.section << ip.row;
            const QRectF r = table->rectForRowAtIndexPath(ip);
            // Row top and offset are rounded separately: a row at 176 with the offset at 157.5
            // belongs at 176 - 158 = 18. The height is the difference of the rounded edges, so
            // neighbouring cells meet without a gap or an overlap even when heights are fractions.
            EXPECT_EQ(cell->y(), std::lround(r.top()) - std::lround(table->contentOffset().y())) << ip.row;
            EXPECT_EQ(cell->height(), std::lround(r.bottom()) - std::lround(r.top()));
        }
    }

    // Declared before the table and therefore destroyed after it; the table was given this
    // object's address as both data source and delegate.
    Model model;
    std::unique_ptr<TableView> table;
};

// ---- reuse -------------------------------------------------------------------------------------

TEST_F(TableViewTest, LongTableKeepsOnlyVisibleCellsAliveAndReusesByIdentifier)
{
    // The second case splits the rows over two pools, every third row in one and the rest in the
    // other, so a table that ignored the identifier would hand out a cell of the wrong kind.
    struct Case {
        const char *name;
        std::function<QString(const IndexPath &)> identifier;
    };
    const Case cases[] = {
        {"one identifier", [](const IndexPath &) { return QStringLiteral("cell"); }},
        {"two identifiers", [](const IndexPath &ip) { return ip.row % 3 == 0 ? QStringLiteral("a") : QStringLiteral("b"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning into the same object resets the records but keeps its address, which the table
        // of the previous case still holds until makeTable() replaces it.
        model = Model();
        model.sections = {Model::rows(10000)};
        model.identifier = c.identifier;
        makeTable();
        const int visibleAtTop = int(table->visibleCells().size());
        EXPECT_EQ(visibleAtTop, 13); // 568 / 44, the last one partly shown

        int maxAlive = 0;
        // A step of 157.5 is about three and a half rows, less than the viewport, so no row is
        // jumped over. About 2790 steps cover the list, and every other offset falls on half a
        // pixel.
        for (qreal y = 0; y < 10000 * 44 - 568; y += 157.5) {
            table->setContentOffset(QPointF(0, y));
            const int visible = int(table->visibleCells().size());
            maxAlive = qMax(maxAlive, aliveCells());
            // Checked at each step rather than at the end, so cells that pile up on the way and
            // are cleared later would still be noticed. The two extra cells are the allowance for
            // the pool.
            ASSERT_LE(aliveCells(), visible + 2) << "at offset " << y;
        }
        // The loop stops just short of the end; this is the largest offset, 440000 - 568, where
        // the last row touches the bottom edge.
        table->setContentOffset(QPointF(0, 440000 - 568));
        expectCellsMatchModel();
        EXPECT_EQ(table->indexPathsForVisibleRows().last(), IndexPath(0, 9999));
        EXPECT_EQ(model.wrongIdentifier, 0);
        // With 10000 rows passing by and only a handful of cells alive, nearly all requests must
        // be served from the pool. More cells created than were ever alive at once would mean that
        // some were thrown away instead of reused.
        EXPECT_GT(model.cellsDequeued, 9000);
        EXPECT_LE(model.cellsCreated, maxAlive);
    }
}

TEST_F(TableViewTest, DequeuedCellIsPreparedForReuse)
{
    model.sections = {Model::rows(100)};
    makeTable();
    // The selection and the highlight set below are the two states that must not travel with the
    // cell to its next row.
    table->selectRowAtIndexPath(IndexPath(0, 0), false, TableView::ScrollPosition::None);
    TableViewCell *first = table->cellForRowAtIndexPath(IndexPath(0, 0));
    ASSERT_TRUE(first && first->isSelected());
    first->setHighlighted(true);
    // Scrolled away, the cell goes to the pool; the next new row gets it back, cleaned.
    table->setContentOffset(QPointF(0, 44));
    // At offset 44 row 0 (0 to 44) has just left and row 13 (572 to 616) has entered above the
    // lower edge at 612. One cell is given up and one is needed, so it has to be the same object.
    TableViewCell *reused = table->cellForRowAtIndexPath(IndexPath(0, 13));
    EXPECT_EQ(reused, first);
    EXPECT_FALSE(reused->isSelected());
    EXPECT_FALSE(reused->isHighlighted());
    EXPECT_EQ(reused->textLabel()->text(), QStringLiteral("row 13"));
    // Back at the top the selected row shows selected again, whichever cell it gets.
    table->setContentOffset(QPointF(0, 0));
    // Which rows are selected is the table's knowledge, not the cell's: the cell was cleaned for
    // row 13 and the selection of row 0 survived that.
    EXPECT_TRUE(table->cellForRowAtIndexPath(IndexPath(0, 0))->isSelected());
    EXPECT_FALSE(table->cellForRowAtIndexPath(IndexPath(0, 1))->isSelected());
}

// ---- geometry ----------------------------------------------------------------------------------

TEST_F(TableViewTest, SectionGeometryAndHitTesting)
{
    // The empty, untitled section in the middle must take no space and must not shift the
    // numbering of the section after it.
    model.sections = {Model::rows(3, "a"), Model::rows(0, "b"), Model::rows(2, "c")};
    model.headerTitles = {"A", "", "C"};
    model.footerTitles = {"", "", "end"};
    // Rows of different heights make sure that positions are summed row by row and not computed as
    // index times a fixed height.
    model.rowHeight = [](const IndexPath &ip) { return ip.section == 2 ? 60.0 : 44.0; };
    makeTable();
    auto *header = new QWidget;
    header->resize(320, 100);
    table->setTableHeaderView(header);
    auto *footer = new QWidget;
    footer->resize(320, 30);
    table->setTableFooterView(footer);

    // table header 100 | A 22 | 3 x 44 | (section b: nothing) | C 22 | 2 x 60 | footer "end" 22
    struct Rect {
        IndexPath ip;
        qreal top, height;
    };
    // Row 2 of the first section starts at 100 + 22 + 2 * 44 = 210 and ends at 254. The header C
    // follows at once, since the empty section adds nothing, so the first row of the last section
    // is at 276.
    const Rect rows[] = {{{0, 0}, 122, 44}, {{0, 2}, 210, 44}, {{2, 0}, 276, 60}, {{2, 1}, 336, 60}};
    for (const Rect &r : rows) {
        EXPECT_EQ(table->rectForRowAtIndexPath(r.ip), QRectF(0, r.top, 320, r.height)) << r.ip.section << r.ip.row;
    }
    EXPECT_EQ(table->rectForHeaderInSection(0), QRectF(0, 100, 320, 22));
    EXPECT_EQ(table->rectForSection(1).height(), 0);
    EXPECT_EQ(table->rectForFooterInSection(2), QRectF(0, 396, 320, 22));
    EXPECT_EQ(table->contentSize(), QSizeF(320, 418 + 30));
    EXPECT_EQ(footer->geometry(), QRect(0, 418, 320, 30));
    EXPECT_EQ(header->geometry(), QRect(0, 0, 320, 100));
    // A row past the end of its section gives an empty rectangle, not the place where the next row
    // would be.
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath(0, 3)), QRectF());

    struct Hit {
        qreal y;
        IndexPath expected;
    };
    // A row owns its top edge but not its bottom edge: 165.9 is still row 0 and 166 is row 1.
    // Points on headers, footers or below the content give an invalid path.
    const Hit hits[] = {
        {50, IndexPath()},       // table header
        {110, IndexPath()},      // section header
        {122, IndexPath(0, 0)},  // first pixel of the first row
        {165.9, IndexPath(0, 0)},
        {166, IndexPath(0, 1)},
        {253.9, IndexPath(0, 2)},
        {254, IndexPath()},      // header C
        {300, IndexPath(2, 0)},
        {395, IndexPath(2, 1)},
        {400, IndexPath()},      // footer
        {1000, IndexPath()},
    };
    for (const Hit &h : hits)
        EXPECT_EQ(table->indexPathForRowAtPoint(QPointF(10, h.y)), h.expected) << "y " << h.y;

    // The title views show the titles; the untitled section has none.
    EXPECT_TRUE(qmxtest::findByText(table.get(), "A"));
    EXPECT_TRUE(qmxtest::findByText(table.get(), "end"));
    EXPECT_EQ(table->headerViewForSection(1), nullptr);
}

// A plain header sits at the top of the viewport while its section passes, unless the next header
// is nearer than its own height. At offset 450, B is at 462 - 450 = 12, which leaves A at 12 - 22
// = -10.
TEST_F(TableViewTest, PlainHeadersStickWhileTheirSectionScrollsGroupedDoNot)
{
    struct Case {
        TableView::Style style;
        qreal offset;
        int headerAY; // header of section 0 in viewport coordinates
        int headerBY;
    };
    // Two sections of 10 rows: A at 0, rows 22..462, B at 462.
    const Case cases[] = {
        {TableView::Style::Plain, 0, 0, 462},
        {TableView::Style::Plain, 100, 0, 362},
        {TableView::Style::Plain, 450, -10, 12}, // B pushes A up
        {TableView::Style::Plain, -30, 30, 492}, // pulled down: headers follow the content
        {TableView::Style::Grouped, 100, -100, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " grouped " << (c.style == TableView::Style::Grouped));
        model = Model();
        model.sections = {Model::rows(10), Model::rows(10)};
        model.headerTitles = {"A", "B"};
        makeTable(c.style);
        if (c.style == TableView::Style::Grouped) {
            // Grouped: spacing 10 + title 28 above, spacing 10 below each section.
            EXPECT_EQ(table->rectForHeaderInSection(1).top(), 38 + 440 + 10);
            // The first header starts at content position 0, so at offset 100 it must be at -100:
            // it scrolls away with its rows. The case's value for the second header is not used in
            // this style.
            table->setContentOffset(QPointF(0, c.offset));
            EXPECT_EQ(table->headerViewForSection(0)->y(), -100);
            continue;
        }
        table->setContentOffset(QPointF(0, c.offset));
        QWidget *a = table->headerViewForSection(0);
        QWidget *b = table->headerViewForSection(1);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->y(), c.headerAY);
        EXPECT_EQ(b->y(), c.headerBY);
        // Headers lie above the cells they cover.
        TableViewCell *under = table->cellForRowAtIndexPath(table->indexPathForRowAtPoint(QPointF(5, c.offset + 23)));
        // Qt lists sibling widgets from the bottom of the stack to the top, so a higher index is
        // drawn over a lower one. At offset 100 the probe at 123 hits row 2 (110 to 154), whose
        // first 12 pixels lie under the header; at 450 it hits header B, so there is no cell to
        // compare.
        if (under && c.offset > 0) {
            EXPECT_GT(table->viewport()->children().indexOf(a), table->viewport()->children().indexOf(under));
        }
    }
}

TEST_F(TableViewTest, DefaultSectionHeaderHeightsDependOnTitles)
{
    model.sections = {Model::rows(1), Model::rows(1), Model::rows(1)};
    model.headerTitles = {"", "B", ""};
    makeTable();
    EXPECT_EQ(table->rectForHeaderInSection(0).height(), 0);
    EXPECT_EQ(table->rectForHeaderInSection(1).height(), 22);
    EXPECT_EQ(table->rectForHeaderInSection(2).height(), 0);
    // Changing the defaults measures again at once, keeping the cells and the selection.
    table->selectRowAtIndexPath(IndexPath(2, 0), false, TableView::ScrollPosition::None);
    // Kept to compare the pointer later: measuring again must move this cell, not replace it.
    TableViewCell *cell = table->cellForRowAtIndexPath(IndexPath(2, 0));
    table->setSectionHeaderHeight(30);
    table->setRowHeight(50);
    EXPECT_EQ(table->rectForHeaderInSection(1).height(), 30);
    // Only the titled section gets the new header height; the untitled ones stay at 0.
    EXPECT_EQ(table->contentSize().height(), 3 * 50 + 30);
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath(2, 0)), cell);
    // Above this cell lie the row of section 0 (50), header B (30) and the row of section 1 (50),
    // which makes 130.
    EXPECT_EQ(cell->geometry(), QRect(0, 130, 320, 50));
    EXPECT_TRUE(cell->isSelected());
}

// ---- row changes -------------------------------------------------------------------------------

TEST_F(TableViewTest, InsertAndDeleteRowsKeepCellsSelectionAndGeometryInStep)
{
    // Each change edits the model first and then tells the table. The selection has to follow the
    // row it was made on, so selectedAfter is the new index of the old row 5, or invalid when that
    // row is gone.
    struct Case {
        const char *name;
        std::function<void(Model &, TableView &)> change;
        IndexPath selectedAfter; // row 5 was selected before
        int rowsAfter;
        qreal extraHeight = 0;
    };
    const Case cases[] = {
        {"insert at the top",
         [](Model &m, TableView &t) {
             m.sections[0].insert(0, "new 0");
             t.insertRows({IndexPath(0, 0)});
         },
         IndexPath(0, 6), 31},
        {"insert two around the selection",
         [](Model &m, TableView &t) {
             m.sections[0].insert(5, "new 5");
             m.sections[0].insert(7, "new 7");
             // Inserted paths name places in the finished list and may come in any order. The old
             // row 5 is pushed to 6 by the row at 5, and the one at 7 lands behind it.
             t.insertRows({IndexPath(0, 7), IndexPath(0, 5)});
         },
         IndexPath(0, 6), 32},
        {"insert at the end",
         [](Model &m, TableView &t) {
             m.sections[0].append("new end");
             // The index equals the old row count: the last row was 29, so a row added at the end
             // becomes 30.
             t.insertRows({IndexPath(0, 30)});
         },
         IndexPath(0, 5), 31},
        {"delete above the selection",
         [](Model &m, TableView &t) {
             // The model removes the higher index first, so that the lower one still fits. The
             // table is told both as they were before the change; two rows fewer above the
             // selection take it from 5 to 3.
             m.sections[0].removeAt(2);
             m.sections[0].removeAt(0);
             t.deleteRows({IndexPath(0, 0), IndexPath(0, 2)});
         },
         IndexPath(0, 3), 28},
        {"delete the selected row",
         [](Model &m, TableView &t) {
             m.sections[0].removeAt(5);
             t.deleteRows({IndexPath(0, 5)});
         },
         IndexPath(), 29},
        {"reload a row",
         [](Model &m, TableView &t) {
             m.sections[0][3] = "changed";
             // Reloading also has to measure again: the row grows from 44 to 80, which is the
             // extra height of 36 in this case.
             m.rowHeight = [](const IndexPath &ip) { return ip.row == 3 ? 80.0 : 44.0; };
             t.reloadRows({IndexPath(0, 3)});
         },
         IndexPath(0, 5), 30, 36},
        {"delete below the selection",
         [](Model &m, TableView &t) {
             m.sections[0].removeAt(6);
             t.deleteRows({IndexPath(0, 6)});
         },
         IndexPath(0, 5), 29},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model = Model();
        model.sections = {Model::rows(30)};
        makeTable();
        table->selectRowAtIndexPath(IndexPath(0, 5), false, TableView::ScrollPosition::None);
        c.change(model, *table);
        EXPECT_EQ(table->numberOfRowsInSection(0), c.rowsAfter);
        EXPECT_EQ(table->contentSize().height(), c.rowsAfter * 44 + c.extraHeight);
        EXPECT_EQ(table->indexPathForSelectedRow(), c.selectedAfter);
        expectCellsMatchModel();
        // When the selected row was deleted, selectedAfter is invalid and equals no visible row's
        // path, so the loop then demands that no cell shows as selected.
        for (TableViewCell *cell : table->visibleCells()) {
            const IndexPath ip = table->indexPathForCell(cell);
            EXPECT_EQ(cell->isSelected(), ip == c.selectedAfter) << ip.row;
        }
        EXPECT_LE(aliveCells(), int(table->visibleCells().size()) + 2);
    }
}

TEST_F(TableViewTest, RowChangeThatDisagreesWithTheDataSourceReloads)
{
    model.sections = {Model::rows(10)};
    makeTable();
    // The model gained two rows but the table is told of one: it reloads instead of guessing.
    model.sections[0].insert(0, "x");
    model.sections[0].insert(0, "y");
    // The table knew 10 rows and is told of one more, which would make 11, but the data source
    // answers 12.
    table->insertRows({IndexPath(0, 0)});
    EXPECT_EQ(table->numberOfRowsInSection(0), 12);
    expectCellsMatchModel();
    // Deleting a row that does not exist reloads as well.
    table->deleteRows({IndexPath(0, 40)});
    EXPECT_EQ(table->numberOfRowsInSection(0), 12);
    expectCellsMatchModel();
}

TEST_F(TableViewTest, EndUpdatesMeasuresRowsAgainKeepingCells)
{
    model.sections = {Model::rows(10)};
    qreal height = 44;
    // Reads the local variable each time it is called, so changing the variable changes what the
    // table measures next.
    model.rowHeight = [&height](const IndexPath &) { return height; };
    makeTable();
    TableViewCell *cell = table->cellForRowAtIndexPath(IndexPath(0, 3));
    table->selectRowAtIndexPath(IndexPath(0, 3), false, TableView::ScrollPosition::None);
    height = 50;
    // Nothing is inserted or deleted between the two calls. The empty pair alone asks for the
    // heights again, which gives 10 * 50 = 500 and puts row 3 at 150.
    table->beginUpdates();
    table->endUpdates();
    EXPECT_EQ(table->contentSize().height(), 500);
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath(0, 3)), cell);
    EXPECT_EQ(cell->geometry(), QRect(0, 150, 320, 50));
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath(0, 3));
}

// ---- selection ---------------------------------------------------------------------------------

TEST_F(TableViewTest, TapSelectsRowAndPressHighlightsIt)
{
    model.sections = {Model::rows(20)};
    makeTable();
    // rowCenter() answers in viewport coordinates, so the mouse events have to go to the viewport
    // and not to the table itself.
    QWidget *vp = table->viewport();

    // Pressing highlights the row; releasing selects it and tells the delegate.
    const QPoint p2 = rowCenter(IndexPath(0, 2));
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, p2);
    EXPECT_TRUE(table->cellForRowAtIndexPath(IndexPath(0, 2))->isHighlighted());
    // A press alone must not select, because it may still turn into a drag or be released
    // elsewhere.
    EXPECT_TRUE(model.selected.isEmpty());
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, p2);
    EXPECT_FALSE(table->cellForRowAtIndexPath(IndexPath(0, 2))->isHighlighted());
    EXPECT_EQ(model.selected, QList<IndexPath>{IndexPath(0, 2)});
    EXPECT_TRUE(table->cellForRowAtIndexPath(IndexPath(0, 2))->isSelected());

    // Another row: the first is deselected first.
    qmxtest::tap(vp, rowCenter(IndexPath(0, 7)));
    EXPECT_EQ(model.deselected, QList<IndexPath>{IndexPath(0, 2)});
    EXPECT_EQ(model.selected.last(), IndexPath(0, 7));
    EXPECT_EQ(table->indexPathsForSelectedRows(), QList<IndexPath>{IndexPath(0, 7)});
    EXPECT_FALSE(table->cellForRowAtIndexPath(IndexPath(0, 2))->isSelected());

    // Released over another row: no selection.
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, rowCenter(IndexPath(0, 4)));
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, rowCenter(IndexPath(0, 9)));
    // The count still comes from the two taps before; neither the pressed nor the released row was
    // added.
    EXPECT_EQ(model.selected.size(), 2);
}

TEST_F(TableViewTest, SelectionCanBeRefused)
{
    // Highlight and selection are decided separately. A delegate that refuses the selection does
    // not prevent the highlight on the press, a row without highlight can still be selected, and
    // switching selection off prevents both.
    struct Case {
        const char *name;
        std::function<void(Model &, TableView &)> setup;
        bool highlights;
        bool selects;
    };
    const Case cases[] = {
        {"plain", [](Model &, TableView &) {}, true, true},
        {"no highlight", [](Model &m, TableView &) { m.highlightRows = false; }, false, true},
        {"refused by the delegate", [](Model &m, TableView &) { m.refuseSelection = true; }, true, false},
        {"selection off", [](Model &, TableView &t) { t.setAllowsSelection(false); }, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model = Model();
        model.sections = {Model::rows(5)};
        makeTable();
        // Runs after makeTable() because one of the cases changes the table and not the model. The
        // delegate's answers are read when the press comes, so setting them late is enough.
        c.setup(model, *table);
        const QPoint p = rowCenter(IndexPath(0, 1));
        QTest::mousePress(table->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath(0, 1))->isHighlighted(), c.highlights);
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        EXPECT_EQ(model.selected.size(), c.selects ? 1 : 0);
        EXPECT_EQ(table->indexPathForSelectedRow().isValid(), c.selects);
    }
}

TEST_F(TableViewTest, MultipleSelectionTogglesRows)
{
    model.sections = {Model::rows(5)};
    makeTable();
    table->setAllowsMultipleSelection(true);
    qmxtest::tap(table->viewport(), rowCenter(IndexPath(0, 1)));
    qmxtest::tap(table->viewport(), rowCenter(IndexPath(0, 3)));
    EXPECT_EQ(table->indexPathsForSelectedRows(), (QList<IndexPath>{IndexPath(0, 1), IndexPath(0, 3)}));
    // In this mode a tap on a selected row takes it out again and reports a deselection, while the
    // other selected row stays as it is.
    qmxtest::tap(table->viewport(), rowCenter(IndexPath(0, 1)));
    EXPECT_EQ(table->indexPathsForSelectedRows(), QList<IndexPath>{IndexPath(0, 3)});
    EXPECT_EQ(model.deselected, QList<IndexPath>{IndexPath(0, 1)});
}

// ---- dragging, offsets and insets --------------------------------------------------------------

TEST_F(TableViewTest, DragPastAnEdgeReportsOverscrollThenBouncesBack)
{
    // start is an offset at one end of the range and rest is where the list must come to lie. With
    // an inset of 60 the top of the range is -60. Twenty rows give 880 - 568 = 312 as the bottom,
    // and three rows are shorter than the viewport, so both ends are 0.
    struct Case {
        const char *name;
        int rows;
        qreal insetTop;
        qreal start;
        QPoint from, to;
        int overscrollSign; // -1: past the top, +1: past the bottom
        qreal rest;
    };
    const Case cases[] = {
        {"past the top", 50, 0, 0, {160, 100}, {160, 300}, -1, 0},
        {"past the top with an inset", 50, 60, -60, {160, 100}, {160, 300}, -1, -60},
        {"short list past the top", 3, 0, 0, {160, 100}, {160, 300}, -1, 0},
        {"past the bottom", 20, 0, 880 - 568, {160, 400}, {160, 200}, +1, 880 - 568},
        {"short list past the bottom", 3, 0, 0, {160, 400}, {160, 200}, +1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model = Model();
        model.sections = {Model::rows(c.rows)};
        makeTable();
        // The inset goes first: it widens the range, so that a start of -60 is the top edge and
        // not already an overscroll.
        table->setContentInset(ui::EdgeInsets(c.insetTop, 0, 0, 0));
        table->setContentOffset(QPointF(0, c.start));
        // The setup itself may report offsets; dropping them leaves only what the drag and the
        // bounce cause.
        model.offsets.clear();
        model.draggingWhileScrolling.clear();

        qmxtest::drag(table->viewport(), c.from, c.to, 10, 200);
        ASSERT_FALSE(model.offsets.isEmpty());
        EXPECT_EQ(model.beganDragging, 1);
        EXPECT_EQ(model.endedDragging, QList<bool>{true}); // it bounces back: it decelerates
        // Overscroll while the finger was down, reported as such.
        qreal extreme = c.start;
        // The bounce is reported through the same callback as the drag, so only offsets taken with
        // the finger down count here. The finger travels 200 pixels and the content must pass the
        // edge by more than 100, which leaves room for it to follow at less than full length.
        for (int i = 0; i < model.offsets.size(); ++i) {
            if (model.draggingWhileScrolling.at(i))
                extreme = c.overscrollSign < 0 ? qMin(extreme, model.offsets.at(i)) : qMax(extreme, model.offsets.at(i));
        }
        if (c.overscrollSign < 0)
            EXPECT_LT(extreme, c.rest - 100);
        else
            EXPECT_GT(extreme, c.rest + 100);
        EXPECT_FALSE(table->isDragging());

        // The way back needs the event loop. The list must end exactly on the edge, report that
        // position last and announce the end once.
        ASSERT_TRUE(qmxtest::waitFor([&] { return !table->isDecelerating(); }, 3000));
        EXPECT_EQ(table->contentOffset().y(), c.rest);
        EXPECT_EQ(model.endedDecelerating, 1);
        EXPECT_EQ(model.offsets.last(), c.rest);
        expectCellsMatchModel();
    }
}

TEST_F(TableViewTest, FlickKeepsScrollingAfterRelease)
{
    model.sections = {Model::rows(200)};
    makeTable();
    // The finger goes up, so the offset grows. 200 rows leave a range of 8800 - 568 = 8232, far
    // more than this drag of 300 pixels, so the movement after the release is momentum and not a
    // bounce at an edge.
    qmxtest::drag(table->viewport(), QPoint(160, 450), QPoint(160, 150), 6, 60);
    ASSERT_EQ(model.endedDragging, QList<bool>{true});
    // Read right after the release, before the event loop runs again, as the mark that the list
    // has to pass by more than 20.
    const qreal atRelease = table->contentOffset().y();
    EXPECT_TRUE(table->isDecelerating());
    ASSERT_TRUE(qmxtest::waitFor([&] { return !table->isDecelerating(); }, 5000));
    EXPECT_GT(table->contentOffset().y(), atRelease + 20);
    EXPECT_EQ(model.endedDecelerating, 1);
    expectCellsMatchModel();
}

TEST_F(TableViewTest, DragCancelsTheTapAndTheHighlight)
{
    model.sections = {Model::rows(50)};
    makeTable();
    const QPoint start = rowCenter(IndexPath(0, 5));
    // The content moves along with the finger, so the release may well happen over the row that
    // was pressed. Only the drag itself can tell the table that this was no tap.
    qmxtest::drag(table->viewport(), start, start - QPoint(0, 120), 8, 160);
    EXPECT_TRUE(model.selected.isEmpty());
    for (TableViewCell *cell : table->visibleCells())
        EXPECT_FALSE(cell->isHighlighted());
}

// What a pull-to-refresh header does: on a release past 45 points it animates a top inset of 60 so
// the spinner stays visible, and later animates it back to 0.
TEST_F(TableViewTest, InsetSetOnReleaseHoldsThePulledContent)
{
    struct Case {
        const char *name;
        int pull;
        bool triggers;
    };
    // The short pull must not trigger although 50 is more than 45: while pulled past its edge the
    // content moves less far than the finger.
    const Case cases[] = {{"long pull", 200, true}, {"short pull", 50, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model = Model();
        model.sections = {Model::rows(30)};
        QList<bool> completions;
        // Runs inside the end-of-drag callback, while the content is still pulled down and the
        // offset is negative. The inset set here changes where the list comes to rest.
        model.onEndDragging = [&completions](ui::ScrollView *sv, bool) {
            if (sv->contentOffset().y() <= -45)
                sv->setContentInset(ui::EdgeInsets(60, 0, 0, 0), 0.3, [&completions](bool done) { completions << done; });
        };
        makeTable();
        qmxtest::drag(table->viewport(), QPoint(160, 100), QPoint(160, 100 + c.pull), 10, 200);
        // With a trigger two things run, the list coming to rest and the inset animation, and both
        // must be over. Without one there is no completion to wait for.
        ASSERT_TRUE(qmxtest::waitFor([&] { return !table->isDecelerating() && (!c.triggers || !completions.isEmpty()); }, 3000));
        qmxtest::wait(50);
        // An inset of 60 makes -60 the top of the range, so the list stops there and not at 0. The
        // short pull returns all the way.
        EXPECT_EQ(table->contentOffset().y(), c.triggers ? -60 : 0);
        EXPECT_EQ(table->contentInset().top, c.triggers ? 60 : 0);
        EXPECT_EQ(completions, c.triggers ? QList<bool>{true} : QList<bool>{});
        if (!c.triggers)
            continue;

        // Loading finished: the inset goes back and the content follows it up.
        model.offsets.clear();
        table->setContentInset(ui::EdgeInsets(), 0.3, [&completions](bool done) { completions << done; });
        EXPECT_EQ(table->contentOffset().y(), -60); // animated, not at once
        ASSERT_TRUE(qmxtest::waitFor([&] { return completions.size() == 2; }, 3000));
        EXPECT_EQ(completions.last(), true);
        EXPECT_EQ(table->contentOffset().y(), 0);
        // More than two reports show that the content travelled back in steps and did not jump at
        // the end.
        EXPECT_GT(model.offsets.size(), 2); // reported along the way
        EXPECT_EQ(model.offsets.last(), 0);
    }
}

TEST_F(TableViewTest, InsetAnimationReplacedByANewOneEndsUnfinished)
{
    model.sections = {Model::rows(30)};
    makeTable();
    QList<bool> first, second;
    table->setContentInset(ui::EdgeInsets(60, 0, 0, 0), 0.3, [&first](bool done) { first << done; });
    table->setContentInset(ui::EdgeInsets(20, 0, 0, 0), 0.05, [&second](bool done) { second << done; });
    // Checked without waiting: starting the second animation must end the first one on the spot,
    // and its completion gets false.
    EXPECT_EQ(first, QList<bool>{false});
    ASSERT_TRUE(qmxtest::waitFor([&] { return !second.isEmpty(); }, 2000));
    EXPECT_EQ(second, QList<bool>{true});
    EXPECT_EQ(table->contentInset().top, 20);
    // An inset that leaves the offset in range does not move the content.
    EXPECT_EQ(table->contentOffset().y(), 0);
    // Without a duration it applies at once, and an offset outside the new range comes back.
    table->setContentOffset(QPointF(0, -66));
    // The range now starts at -60, so -66 is pulled back to it. This also shows that
    // setContentOffset() took -66 as it was: had it stopped at -20, the edge under the inset of
    // 20, that offset would lie in the new range and stay.
    table->setContentInset(ui::EdgeInsets(60, 0, 0, 0));
    EXPECT_EQ(table->contentOffset().y(), -60);
    EXPECT_EQ(table->minimumContentOffset().y(), -60);
}

TEST_F(TableViewTest, ContentShrinkingBelowTheOffsetBringsItBack)
{
    model.sections = {Model::rows(100)};
    makeTable();
    table->setContentOffset(QPointF(0, 3000));
    model.sections[0] = Model::rows(20);
    table->reloadData();
    // Twenty rows make 880 pixels, so the old offset of 3000 lies far below the end and the last
    // full screen starts at 312.
    EXPECT_EQ(table->contentOffset().y(), 880 - 568);
    expectCellsMatchModel();
    // A bottom inset extends the range.
    table->setContentInset(ui::EdgeInsets(0, 0, 60, 0));
    EXPECT_EQ(table->maximumContentOffset().y(), 880 - 568 + 60);
}

// ---- swipe-to-delete ---------------------------------------------------------------------------

TEST_F(TableViewTest, SwipeRevealsDeleteButtonOnlyOnEditableRows)
{
    struct Case {
        const char *name;
        int row;
        QString delegateTitle;
        QString expectedTitle; // empty: no button
    };
    const Case cases[] = {
        {"editable row, default title", 2, QString(), QStringLiteral("删除")},
        {"editable row, own title", 2, QStringLiteral("移除"), QStringLiteral("移除")},
        {"row the data source refuses", 3, QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model = Model();
        model.sections = {Model::rows(10)};
        // Even rows may be edited, odd ones not, so row 2 shows the button and row 3 does not.
        model.editable = [](const IndexPath &ip) { return ip.row % 2 == 0; };
        model.deleteTitle = c.delegateTitle;
        makeTable();
        const QPoint centre = rowCenter(IndexPath(0, c.row));
        // A swipe of 160 pixels to the left at a constant height, starting well to the right of
        // the row's centre.
        qmxtest::drag(table->viewport(), centre + QPoint(100, 0), centre + QPoint(-60, 0), 8, 120);
        EXPECT_EQ(table->contentOffset(), QPointF(0, 0)); // a sideways swipe does not scroll
        EXPECT_TRUE(model.selected.isEmpty());
        TableViewCell *cell = table->cellForRowAtIndexPath(IndexPath(0, c.row));
        ASSERT_TRUE(cell);
        if (c.expectedTitle.isEmpty()) {
            EXPECT_FALSE(cell->isShowingDeleteConfirmation());
            EXPECT_FALSE(table->indexPathShowingDeleteConfirmation().isValid());
            continue;
        }
        EXPECT_EQ(table->indexPathShowingDeleteConfirmation(), IndexPath(0, c.row));
        QPushButton *button = cell->deleteConfirmationButton();
        ASSERT_TRUE(button);
        EXPECT_EQ(button->text(), c.expectedTitle);
        // The button slides in, so its final place has to be awaited. QRect::right() is the last
        // column inside the rectangle, hence the width minus 1.
        ASSERT_TRUE(qmxtest::waitFor([&] { return button->geometry().right() == cell->width() - 1; }, 2000));
        EXPECT_EQ(cell->contentView()->x(), -button->width()); // the row slid aside

        qmxtest::tap(button);
        // The tap goes through the model's commitEditingStyle(), which removes the text and calls
        // deleteRows(). That is why the row count is already 9 here.
        EXPECT_EQ(model.committed, QList<IndexPath>{IndexPath(0, c.row)});
        EXPECT_EQ(table->numberOfRowsInSection(0), 9);
        EXPECT_FALSE(table->indexPathShowingDeleteConfirmation().isValid());
        expectCellsMatchModel();
        // The cell that carried the button may now serve another row and must not bring the button
        // along.
        for (TableViewCell *visible : table->visibleCells())
            EXPECT_FALSE(visible->isShowingDeleteConfirmation());
    }
}

TEST_F(TableViewTest, TouchElsewhereHidesDeleteButtonWithoutSelecting)
{
    model.sections = {Model::rows(10)};
    model.editable = [](const IndexPath &) { return true; };
    makeTable();
    table->showDeleteConfirmationForRow(IndexPath(0, 1), false);
    TableViewCell *cell = table->cellForRowAtIndexPath(IndexPath(0, 1));
    ASSERT_TRUE(cell->isShowingDeleteConfirmation());
    // This touch is used up by closing the button: it neither selects the row under it nor deletes
    // the open one.
    qmxtest::tap(table->viewport(), rowCenter(IndexPath(0, 4)));
    EXPECT_FALSE(cell->isShowingDeleteConfirmation());
    EXPECT_FALSE(table->indexPathShowingDeleteConfirmation().isValid());
    EXPECT_TRUE(model.selected.isEmpty());
    EXPECT_TRUE(model.committed.isEmpty());
    // The next tap selects again.
    qmxtest::tap(table->viewport(), rowCenter(IndexPath(0, 4)));
    EXPECT_EQ(model.selected, QList<IndexPath>{IndexPath(0, 4)});
}

// ---- moving rows by their handle ---------------------------------------------------------------

TEST_F(TableViewTest, EditingRowsMoveByTheirHandle)
{
    // The drag starts xFromRight pixels from the right edge: 20 lies in the handle's strip, 80
    // beside it. The rows are numbered, so the order afterwards shows both what was moved and
    // where it went.
    struct Case {
        const char *name;
        bool editing;
        int from;
        int to;
        int xFromRight; // where the drag starts, from the right edge
        QStringList order; // the rows afterwards
    };
    const QStringList start = Model::rows(6);
    const Case cases[] = {
        {"down by its handle", true, 0, 2, 20, {"row 1", "row 2", "row 0", "row 3", "row 4", "row 5"}},
        {"up by its handle", true, 4, 1, 20, {"row 0", "row 4", "row 1", "row 2", "row 3", "row 5"}},
        {"past the last row", true, 1, 40, 20, {"row 0", "row 2", "row 3", "row 4", "row 5", "row 1"}},
        {"onto its own place", true, 3, 3, 20, start},
        {"outside the handle", true, 0, 2, 80, start},
        {"a row that may not move", true, 5, 0, 20, start},
        {"not editing", false, 0, 2, 20, start},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model = Model();
        model.sections = {start};
        model.movable = [](const IndexPath &ip) { return ip.row != 5; };
        makeTable();
        table->setEditing(c.editing);
        const int x = table->viewport()->width() - c.xFromRight;
        const QPoint from(x, rowCenter(IndexPath(0, c.from)).y());
        // Six rows end at 264, so 560 is below the last of them and still inside the viewport of
        // 568. Dropping there puts the row last.
        const QPoint to(x, c.to < 6 ? rowCenter(IndexPath(0, c.to)).y() : 560);
        qmxtest::drag(table->viewport(), from, to, 8, 120);
        EXPECT_EQ(model.sections[0], c.order);
        // Without a carried row the same drag is an ordinary scroll, and then the offset is not
        // required to stay at 0.
        const bool carried = c.editing && c.xFromRight < TableView::moveHandleWidth && c.from != 5;
        if (carried) {
            EXPECT_EQ(table->contentOffset(), QPointF(0, 0)) << "a carried row does not scroll the list";
        }
        EXPECT_FALSE(table->movingRow().isValid());
        const bool moves = c.order != start;
        // A row put back in its own place counts as no move: the data source is not asked at all.
        EXPECT_EQ(model.moved.size(), moves ? 1 : 0);
        if (moves) {
            // Only the source is compared. The target of a case may lie past the end, such as 40
            // where the row really lands at 5, so the place is checked through the order above.
            EXPECT_EQ(model.moved.first().first, IndexPath(0, c.from));
        }
        EXPECT_TRUE(model.selected.isEmpty());
        expectCellsMatchModel();
    }
}

TEST_F(TableViewTest, WhileEditingTheRowsThatMayMoveShowTheirHandle)
{
    model.sections = {Model::rows(6)};
    model.movable = [](const IndexPath &ip) { return ip.row != 5; };
    makeTable();
    // Finds the grip by its object name and treats a hidden one like a missing one, so the test
    // does not depend on whether it is created early and shown later.
    const auto handleOf = [this](int row) -> QWidget * {
        TableViewCell *cell = table->cellForRowAtIndexPath(IndexPath(0, row));
        QWidget *handle = cell ? cell->findChild<QWidget *>(QStringLiteral("moveHandle")) : nullptr;
        return handle && handle->isVisible() ? handle : nullptr;
    };
    const auto shown = [&] {
        QList<int> rows;
        for (int r = 0; r < 6; ++r)
            if (handleOf(r))
                rows << r;
        return rows;
    };
    EXPECT_TRUE(shown().isEmpty());
    table->setEditing(true);
    EXPECT_EQ(shown(), QList<int>({0, 1, 2, 3, 4}));
    // The grip covers the strip a move starts in, over the whole row, and is drawn.
    QWidget *handle = handleOf(2);
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->width(), int(TableView::moveHandleWidth));
    // The point at x = width is one past the grip's last column, so a grip that touches the right
    // edge maps it exactly to the viewport's width.
    EXPECT_EQ(handle->mapTo(table->viewport(), QPoint(handle->width(), 0)).x(), table->viewport()->width());
    EXPECT_EQ(handle->height(), table->cellForRowAtIndexPath(IndexPath(0, 2))->height());
    const QImage grip = handle->grab().toImage();
    const QRgb corner = grip.pixel(0, 0);
    bool drawn = false;
    // Compares the middle column with the corner pixel, taken as background. One differing pixel
    // is enough, so the search stops at the first.
    for (int y = 0; y < grip.height() && !drawn; ++y)
        drawn = grip.pixel(grip.width() / 2, y) != corner;
    EXPECT_TRUE(drawn);
    table->setEditing(false);
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(TableViewTest, EditingRowsMoveIntoOtherSections)
{
    // Two titled sections; where the finger lets go decides the section and the place in it.
    enum class Drop { Row, Header, BelowAll };
    // A dropped row takes the index of the row under the finger and pushes that one down. A header
    // stands for the first place in its section, and the space below the content for the place
    // after the last row.
    struct Case {
        const char *name;
        std::vector<QStringList> start;
        IndexPath from;
        Drop drop;
        IndexPath onto; // the row (or, for Header, the section) under the finger
        bool refuse;
        IndexPath to;   // what the data source is told
        std::vector<QStringList> after;
    };
    const QStringList a{"a0", "a1", "a2"};
    const QStringList b{"b0", "b1"};
    const Case cases[] = {
        {"onto a row of the next section", {a, b}, {0, 0}, Drop::Row, {1, 1}, false, {1, 1},
         {{"a1", "a2"}, {"b0", "a0", "b1"}}},
        {"onto the header of the first section", {a, b}, {1, 1}, Drop::Header, {0, 0}, false, {0, 0},
         {{"b1", "a0", "a1", "a2"}, {"b0"}}},
        {"below everything: after the last row", {a, b}, {0, 2}, Drop::BelowAll, {}, false, {1, 2},
         {{"a0", "a1"}, {"b0", "b1", "a2"}}},
        {"into an empty section by its header", {a, {}}, {0, 1}, Drop::Header, {1, 0}, false, {1, 0},
         {{"a0", "a2"}, {"a1"}}},
        {"refused: the rows stay", {a, b}, {1, 0}, Drop::Row, {0, 1}, true, {0, 1}, {a, b}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model = Model();
        model.sections = c.start;
        // Both sections need a title: an empty section has no rows to aim at, so its header is the
        // only place to drop onto.
        model.headerTitles = {QStringLiteral("shown"), QStringLiteral("hidden")};
        model.movable = [](const IndexPath &) { return true; };
        // In the refused case the table still asks for the move, but the data stays, so the cells
        // have to return to the old order.
        model.refuseMoves = c.refuse;
        makeTable();
        table->setEditing(true);
        const int x = table->viewport()->width() - 20;
        const QPoint from(x, rowCenter(c.from).y());
        // The default serves the drop below all rows: the longest content here is 22 + 132 + 22 +
        // 88 = 264, well above 560.
        int y = 560;
        if (c.drop == Drop::Row)
            y = rowCenter(c.onto).y();
        else if (c.drop == Drop::Header)
            y = int(table->rectForHeaderInSection(c.onto.section).center().y() - table->contentOffset().y());
        qmxtest::drag(table->viewport(), from, QPoint(x, y), 8, 120);
        // Has to stop the test when it fails, because the next lines read the first entry of the
        // list.
        ASSERT_EQ(model.moved.size(), 1);
        EXPECT_EQ(model.moved.first().first, c.from);
        EXPECT_EQ(model.moved.first().second, c.to);
        EXPECT_EQ(model.sections, c.after);
        EXPECT_FALSE(table->movingRow().isValid());
        expectCellsMatchModel();
    }
}

// ---- section index -----------------------------------------------------------------------------

TEST_F(TableViewTest, SectionIndexJumpsToTheTouchedSection)
{
    // As a friend list: section 0 is a header-only section, the letters follow, the magnifier
    // jumps nowhere.
    model.sections = {QStringList()};
    model.headerTitles = {QString()};
    model.indexTitles = {TableView::indexSearchTitle()};
    for (const char *letter : {"A", "B", "C", "D", "E"}) {
        model.sections.push_back(Model::rows(8, letter));
        model.headerTitles << QString::fromLatin1(letter);
        model.indexTitles << QString::fromLatin1(letter);
    }
    // A result of -1 means that no section belongs to the entry and the list stays where it is.
    // The letters need no correction, because the search entry at position 0 lines up with the
    // empty section 0.
    model.sectionForIndex = [](const QString &title, int index) {
        return title == TableView::indexSearchTitle() ? -1 : index;
    };
    makeTable();
    QWidget *strip = table->sectionIndexView();
    ASSERT_TRUE(strip && strip->isVisible());
    EXPECT_EQ(strip->geometry().right(), table->width() - 1);
    // Cells leave the strip's width free.
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath(1, 0))->contentView()->width(), 320 - TableView::sectionIndexWidth);

    struct Touch {
        int index;
        qreal expectedOffset;
    };
    // Each letter section: header 22 + 8 x 44 = 374; section s starts at (s - 1) * 374.
    const qreal maxOffset = 5 * 374 - 568;
    // The order matters: the search entry is touched while the list is at 0, so staying means 0.
    // Index 5 would lead to 4 * 374 = 1496, but the last full screen starts at 1870 - 568 = 1302.
    const Touch touches[] = {{3, 2 * 374}, {1, 0}, {0, 0} /* magnifier: stays */, {5, maxOffset}};
    auto pointFor = [strip](int index, int count) {
        const qreal line = qMin<qreal>(16, (strip->height() - 8.0) / count);
        const qreal top = (strip->height() - line * count) / 2;
        return QPoint(strip->width() / 2, int(top + (index + 0.5) * line));
    };
    for (const Touch &t : touches) {
        qmxtest::tap(strip, pointFor(t.index, 6));
        EXPECT_EQ(table->contentOffset().y(), t.expectedOffset) << "index " << t.index;
    }
    const QPoint lineC = pointFor(3, 6);
    qmxtest::tap(strip, lineC);
    EXPECT_EQ(table->headerViewForSection(3)->y(), 0); // C's header at the top
    EXPECT_TRUE(qmxtest::findByText(table.get(), "C 0"));

    // Dragging along the strip follows the finger.
    qmxtest::drag(strip, pointFor(1, 6), pointFor(4, 6), 6, 60, false);
    // Read before the release that is sent below, so the list has to follow while the finger is
    // still down. Section 4 starts at 3 * 374 = 1122, which is within the range.
    EXPECT_EQ(table->contentOffset().y(), 3 * 374);
    QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, pointFor(4, 6));
}

// ---- scrolling to rows -------------------------------------------------------------------------

TEST_F(TableViewTest, ScrollToRowPlacesTheRow)
{
    // With an inset the visible part starts below it. For the middle position that leaves 568 - 60
    // = 508 pixels, whose centre is 60 + 254 = 314 below the viewport's top, and row 50 has its
    // centre at 2222, so the offset is 1908.
    struct Case {
        IndexPath row;
        TableView::ScrollPosition position;
        qreal start;
        qreal insetTop;
        qreal expected;
    };
    using P = TableView::ScrollPosition;
    // 100 rows of 44: row r spans r * 44 .. r * 44 + 44; content 4400, viewport 568.
    const Case cases[] = {
        {{0, 50}, P::Top, 0, 0, 2200},
        {{0, 50}, P::Bottom, 0, 0, 2244 - 568},
        {{0, 50}, P::Middle, 0, 0, 2222 - 284},
        {{0, 50}, P::Top, 0, 60, 2200 - 60},
        {{0, 50}, P::Middle, 0, 60, 2222 - 60 - (568 - 60) / 2.0},
        {{0, 99}, P::Top, 0, 0, 4400 - 568},    // clamped to the end
        {{0, 0}, P::Bottom, 1000, 0, 0},        // clamped to the start
        {{0, 0}, P::Top, 1000, 60, -60},        // the inset's start
        {{0, 5}, P::None, 0, 0, 0},             // already visible: stays
        {{0, 50}, P::None, 0, 0, 2244 - 568},   // below: brought up to the bottom edge
        {{0, 10}, P::None, 2000, 0, 440},       // above: brought down to the top edge
    };
    model.sections = {Model::rows(100)};
    makeTable();
    for (const Case &c : cases) {
        // One table serves all cases, so inset and offset are set afresh each time. The inset
        // comes first, since applying it can move an offset that falls outside the new range.
        table->setContentInset(ui::EdgeInsets(c.insetTop, 0, 0, 0));
        table->setContentOffset(QPointF(0, c.start));
        table->scrollToRowAtIndexPath(c.row, c.position, false);
        EXPECT_EQ(table->contentOffset().y(), c.expected) << "row " << c.row.row << " position " << int(c.position)
                                                          << " inset " << c.insetTop;
    }
    expectCellsMatchModel();
}

// In the plain style the section's header stays pinned at the top while its rows scroll under it:
// a row brought to the top lands just below that header, never hidden under it.
TEST_F(TableViewTest, ScrollToRowAllowsForThePinnedHeader)
{
    // Row 10 of B starts at 1364 + 440 = 1804; to lie just under the 22-pixel header the offset
    // has to be 1782. From 890, row 20 of A at 902 has its first 10 pixels under the header, which
    // reaches to 912, so it counts as not fully visible and is moved.
    struct Case {
        IndexPath row;
        TableView::ScrollPosition position;
        qreal start;
        qreal expected;
    };
    using P = TableView::ScrollPosition;
    // Headers of 22: A at 0, its 30 rows 22 .. 1342; B at 1342, its rows from 1364.
    const Case cases[] = {
        {{1, 10}, P::Top, 0, 1364 + 440 - 22},
        {{0, 20}, P::Top, 0, 22 + 880 - 22},
        {{1, 10}, P::None, 3000, 1364 + 440 - 22}, // above: brought down to just below the header
        {{0, 20}, P::None, 890, 22 + 880 - 22},    // partly under the pinned header: moved out from under it
        {{0, 20}, P::None, 800, 800},              // fully visible below the header: stays
    };
    model.sections = {Model::rows(30, "a"), Model::rows(30, "b")};
    model.headerTitles = {"A", "B"};
    makeTable();
    // The expected offsets are built on this position, 22 + 30 * 44 = 1342, so the test stops if
    // the geometry differs.
    ASSERT_EQ(table->rectForHeaderInSection(1), QRectF(0, 1342, 320, 22));
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row.section << "," << c.row.row << " position "
                                        << int(c.position) << " from " << c.start);
        table->setContentOffset(QPointF(0, c.start));
        table->scrollToRowAtIndexPath(c.row, c.position, false);
        EXPECT_EQ(table->contentOffset().y(), c.expected);
        // What the user sees: the pinned header's bottom is the row's top, or above it.
        QWidget *header = table->headerViewForSection(c.row.section);
        TableViewCell *cell = table->cellForRowAtIndexPath(c.row);
        ASSERT_TRUE(header && cell);
        EXPECT_EQ(header->y(), 0);
        // QRect::bottom() is the last row of pixels inside: 21 for a header of 22 at the top. The
        // cell may therefore start at 22 at the earliest.
        EXPECT_LE(header->geometry().bottom(), cell->geometry().top() - 1);
    }
}

TEST_F(TableViewTest, AnimatedScrollEndsOnTargetAndTellsTheDelegate)
{
    // The frames of the animation are counted: they come one per turn of the event loop, not by the
    // clock, which a busy machine may move past the whole animation at once.
    qmxtest::SteppedAnimations frames;
    model.sections = {Model::rows(100)};
    makeTable();
    table->scrollToRowAtIndexPath(IndexPath(0, 40), TableView::ScrollPosition::Top, true);
    // Starting the animation must not move the content yet; the first step comes with the event
    // loop.
    EXPECT_EQ(table->contentOffset().y(), 0);
    EXPECT_TRUE(table->isScrollAnimating());
    ASSERT_TRUE(qmxtest::waitFor([&] { return model.endedAnimation == 1; }, 3000));
    EXPECT_EQ(table->contentOffset().y(), 40 * 44);
    EXPECT_FALSE(table->isScrollAnimating());
    // At least three reports mean that there were positions between start and target.
    EXPECT_GT(model.offsets.size(), 2);
    expectCellsMatchModel();
    // The rows that passed by on the way must have gone back to the pool and not stayed alive.
    EXPECT_LE(aliveCells(), int(table->visibleCells().size()) + 2);
}

// ---- looks -------------------------------------------------------------------------------------

TEST_F(TableViewTest, SectionedTableScreenshot)
{
    model.sections = {Model::rows(3, QStringLiteral("自选股")), Model::rows(4, QStringLiteral("好友")),
                      Model::rows(6, QStringLiteral("消息"))};
    model.headerTitles = {"A", "B", "C"};
    model.indexTitles = {TableView::indexSearchTitle(), "A", "B", "C"};
    // Here the first section is a real one, so the search entry shifts the letters by one: A at
    // position 1 leads to section 0, and the search entry itself gives -1.
    model.sectionForIndex = [](const QString &, int index) { return index - 1; };
    model.editable = [](const IndexPath &ip) { return ip == IndexPath(1, 1); };
    makeTable();
    table->cellForRowAtIndexPath(IndexPath(0, 1))->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    table->cellForRowAtIndexPath(IndexPath(0, 2))->setAccessoryType(TableViewCell::AccessoryType::Checkmark);
    table->selectRowAtIndexPath(IndexPath(0, 0), false, TableView::ScrollPosition::None);
    table->showDeleteConfirmationForRow(IndexPath(1, 1), false);
    // Scrolled by more than the header's 22 pixels, so that header A shows in the picture only
    // because it is pinned.
    table->setContentOffset(QPointF(0, 30));
    const QString path = qmxtest::screenshot(table.get(), QStringLiteral("table_sections"));
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size() / image.devicePixelRatio(), QSize(320, 568));
    // The pinned header's grey, the selected row's grey and the red delete button are all there.
    const auto colourAt = [&image](int x, int y) { return image.pixelColor(x * image.width() / 320, y * image.height() / 568); };
    EXPECT_EQ(colourAt(200, 5), QColor(247, 247, 247));
    // Row (1, 1) starts at 22 + 132 + 22 + 44 = 220, which is 190 in the viewport at offset 30.
    // The probe 20 pixels lower and near the right edge falls on the delete button.
    EXPECT_EQ(colourAt(300, table->cellForRowAtIndexPath(IndexPath(1, 1))->y() + 20), ui::colors::destructive);
}

} // namespace

namespace {

// A page with a fading overlay over it (an opacity effect, as a progress display fades out) and a
// list on a tab that is still hidden, given its height while hidden.
TEST(TableViewInAPicture, RowsLaidOutWhileThePageIsPicturedPaintOnceShown)
{
    Model model;
    model.sections = {{QStringLiteral("江南价投基金"), QStringLiteral("短线小鹿基金"), QStringLiteral("老周看盘基金")}};
    QWidget page;
    page.resize(320, 400);
    page.setAutoFillBackground(true);
    auto *tab = new QWidget(&page);
    tab->setGeometry(0, 0, 320, 400);
    tab->hide();
    auto *table = new TableView(TableView::Style::Plain, tab);
    // Without any height the list has no room to show a row yet, so the rows are laid out only
    // after the resize below.
    table->setGeometry(0, 0, 320, 0);
    table->setScrollEnabled(false);
    table->setDataSource(&model);
    table->setDelegate(&model);
    auto *overlay = new QWidget(&page);
    overlay->setGeometry(100, 150, 120, 100);
    auto *fade = new QGraphicsOpacityEffect(overlay);
    // Half transparent on purpose: at 1 the effect would paint the overlay plainly and at 0
    // nothing at all.
    fade->setOpacity(0.5);
    overlay->setGraphicsEffect(fade);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    // The reply comes: the list takes its rows' height while its tab is hidden, then a picture of
    // the page is taken (the overlay's fade paints it) before the tab shows.
    table->resize(320, 132);
    table->reloadData();
    // The order is the point of the test: rows laid out in a hidden tab, then a picture of the
    // page, then the tab shown. Showing the tab first would lay the rows out in a visible list and
    // miss the case.
    page.grab();
    tab->show();
    qmxtest::wait(50);

    ASSERT_NE(table->cellForRowAtIndexPath(IndexPath(0, 0)), nullptr);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        TableViewCell *cell = table->cellForRowAtIndexPath(IndexPath(0, row));
        ASSERT_NE(cell, nullptr);
        // A widget whose updates are switched off does not repaint itself, so both the row and its
        // label must have them on once the tab is visible.
        EXPECT_TRUE(cell->updatesEnabled());
        EXPECT_TRUE(cell->textLabel()->updatesEnabled());
        // The row's name is painted: dark pixels in its label.
        const QImage picture = cell->window()->grab().toImage();
        // The page is the top-level window that was pictured, so the label's place in the page is
        // also its place in the picture. The overlay starts at y 150, below the three rows, which
        // end at 132, and so cannot add dark pixels.
        const QRect place(cell->textLabel()->mapTo(&page, QPoint(0, 0)), cell->textLabel()->size());
        int ink = 0;
        for (int y = place.top(); y <= place.bottom(); ++y)
            for (int x = place.left(); x <= place.right(); ++x)
                ink += qGray(picture.pixel(x, y)) < 128 ? 1 : 0;
        // Text in a label leaves far more than 20 dark pixels, while a label that was never
        // painted leaves only its background.
        EXPECT_GT(ink, 20);
    }
}

} // namespace
