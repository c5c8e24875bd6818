// The face picker: its grid metrics, pages, the delete keys, the order by code and its taps.
#include "TextFixtures.h"

#include "platform/PageControl.h"
#include "platform/ScrollView.h"
#include "support/WidgetHelpers.h"
#include "text/QMXFaceView.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Face i gets the code i, so the code found in a slot tells directly which face stands there. A
// count of zero gives an empty table.
FaceTable facesNumbered(int count)
{
    QHash<QString, QString> entries;
    for (int i = 1; i <= count; ++i)
        entries.insert(QStringLiteral("[f%1]").arg(i), QString::number(i));
    return FaceTable::fromHash(entries);
}

// Records what the picker reports, with faces in tap order and delete taps counted apart.
struct Taps : QMXFaceClickDelegate {
    QStringList names;
    int backspaces = 0;
    void faceOnClickWithName(const QString &name) override { names << name; }
    void faceOnClickBackspace() override { ++backspaces; }
};

} // namespace

// A portrait page has 6 by 4 slots, 23 faces and a delete key; a landscape page has 9 by 2 slots
// and 17 faces. On the last page the key follows the last face directly. With 60 faces in
// portrait, 23 and 23 leave 14 for the third page, which starts at slot 48, so face 60 is in slot
// 61 and the key in slot 62.
TEST(FacePicker, PagesEndWithTheDeleteKeyInPortraitAndLandscape)
{
    using O = QMXFaceView::Orientation;
    const int del = QMXFaceView::kDeleteCode;
    struct Case {
        int width;
        O orientation;
        int faces;
        // At least 1: even without faces there is a page that holds the delete key.
        int pages;
        // (slot, code) pairs that must hold; code 0 is an empty slot.
        QList<QPair<int, int>> cells;
    } cases[] = {
        {320, O::Portrait, 23, 1, {{0, 1}, {22, 23}, {23, del}}},
        {320, O::Portrait, 22, 1, {{21, 22}, {22, del}, {23, 0}}},
        {320, O::Portrait, 24, 2, {{22, 23}, {23, del}, {24, 24}, {25, del}, {26, 0}}},
        {320, O::Portrait, 0, 1, {{0, del}, {1, 0}}},
        {320, O::Portrait, 60, 3, {{23, del}, {47, del}, {46, 46}, {48, 47}, {61, 60}, {62, del}, {63, 0}}},
        {480, O::Landscape, 17, 1, {{16, 17}, {17, del}}},
        {480, O::Landscape, 18, 2, {{17, del}, {18, 18}, {19, del}}},
        {480, O::Landscape, 60, 4, {{17, del}, {35, del}, {53, del}, {56, 54}, {62, 60}, {63, del}}},
    };
    for (const Case &c : cases) {
        QMXFaceView picker(QRect(0, 0, c.width, 216), facesNumbered(c.faces), nullptr, c.orientation);
        // Names the case in each failure message, as the loop goes on after a failed check.
        const std::string where = std::to_string(c.width) + "/" + std::to_string(c.faces);
        EXPECT_EQ(picker.pageCount(), c.pages) << where;
        EXPECT_EQ(picker.pageControl()->numberOfPages(), c.pages) << where;
        for (const auto &[slot, code] : c.cells)
            EXPECT_EQ(picker.codeAt(slot), code) << where << " slot " << slot;
        EXPECT_EQ(picker.svFace()->contentSize().width(), double(c.pages * c.width)) << where;
    }
}

// The free width is shared out between the columns and at both edges. Six cells of 36 in 320 leave
// 104 for seven gaps, and nine cells in 480 leave 156 for ten, which is 15.6 each.
TEST(FacePicker, MetricsFollowTheWidthInSinglePrecision)
{
    QMXFaceView portrait(QRect(0, 0, 320, 216), facesNumbered(30), nullptr, QMXFaceView::Orientation::Portrait);
    EXPECT_EQ(portrait.maxRank(), 6);
    EXPECT_EQ(portrait.maxRow(), 4);
    EXPECT_FLOAT_EQ(portrait.horizontalSpacing(), 104.0f / 7.0f);
    EXPECT_EQ(portrait.size(), QSize(320, 216));
    // Kept as float because the frames are cut down to whole pixels afterwards; a sum in another
    // precision could land on the other side of a whole number.
    const float h = portrait.horizontalSpacing();
    const float v = portrait.verticalSpacing();
    EXPECT_FLOAT_EQ(v, (float(portrait.svFace()->height()) - 4 * 34) / 4);
    // Slot 7: row 1, column 1 of the first page; slot 25: row 0, column 1 of the second.
    EXPECT_EQ(portrait.cellFrame(7), QRect(int((36 + h) * 1 + h), int((34 + v) * 1 + v), 36, 34));
    // Slot 25 is the second slot of page two, so its column offset is that of slot 1 plus one page
    // width of 320.
    EXPECT_EQ(portrait.cellFrame(25), QRect(int((36 + h) * 1 + h + 320), int(v), 36, 34));
    EXPECT_EQ(portrait.cellAt(7)->geometry(), portrait.cellFrame(7));

    QMXFaceView landscape(QRect(0, 0, 480, 216), facesNumbered(30), nullptr, QMXFaceView::Orientation::Landscape);
    EXPECT_TRUE(landscape.isLandscape());
    // The height passed in was 216, but a landscape picker sets its own.
    EXPECT_EQ(landscape.size(), QSize(480, 99));
    EXPECT_EQ(landscape.maxRank(), 9);
    EXPECT_EQ(landscape.maxRow(), 2);
    EXPECT_FLOAT_EQ(landscape.horizontalSpacing(), 15.6f);
}

// Sorted as text, "10" would come before "2"; the codes have to be compared as numbers.
TEST(FacePicker, FacesStandInTheOrderOfTheirCodesNotOfTheirTexts)
{
    const FaceTable table = FaceTable::fromHash(
        {{"[a]", "10"}, {"[b]", "2"}, {"[c]", "1"}, {"[d]", "33"}, {"[e]", "3"}});
    QMXFaceView picker(QRect(0, 0, 320, 216), table, nullptr, QMXFaceView::Orientation::Portrait);
    const QList<int> expected{1, 2, 3, 10, 33, QMXFaceView::kDeleteCode};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(picker.codeAt(i), expected[i]) << i;
}

// A face is reported only when its code leads back to exactly one entry of the table; otherwise
// the tap is silent.
TEST(FacePicker, ATapReportsTheOneFaceOfItsCodeOrTheDeleteKey)
{
    const FaceTable table = FaceTable::fromHash({{"[ok]", "1"},
                                                 {"[涨]", "2"},
                                                 {"[same1]", "5"},
                                                 {"[same2]", "5"},
                                                 {"[padded]", "007"}});
    QMXFaceView picker(QRect(0, 0, 320, 216), table, nullptr, QMXFaceView::Orientation::Portrait);
    picker.resize(320, 216);
    Taps taps;
    picker.setDelegate(&taps);
    picker.show();

    // Codes 1, 2, 5, 5, 7: the second 5 takes the first one's button, whose cell stays empty.
    EXPECT_EQ(picker.codeAt(0), 1);
    EXPECT_EQ(picker.codeAt(1), 2);
    // The cell is left empty, but its slot still counts, so the delete key comes after five slots
    // and not after four.
    EXPECT_EQ(picker.codeAt(2), 0);
    EXPECT_EQ(picker.codeAt(3), 5);
    EXPECT_EQ(picker.codeAt(4), 7);
    EXPECT_EQ(picker.codeAt(5), QMXFaceView::kDeleteCode);

    qmxtest::tap(picker.cellAt(1));
    qmxtest::tap(picker.cellAt(0));
    qmxtest::tap(picker.cellAt(3)); // shared by two faces: nothing
    qmxtest::tap(picker.cellAt(4)); // "007" is not how 7 is written: nothing
    qmxtest::tap(picker.cellAt(5));
    // Slot 1 was tapped before slot 0, hence this order; the two silent taps added nothing.
    EXPECT_EQ(taps.names, (QStringList{QString::fromUtf8("[涨]"), "[ok]"}));
    EXPECT_EQ(taps.backspaces, 1);

    // Every page's delete key reports the same, never a face.
    QMXFaceView full(QRect(0, 0, 320, 216), facesNumbered(30), nullptr, QMXFaceView::Orientation::Portrait);
    full.setDelegate(&taps);
    // Calls the handler directly with the code of slot 23, the delete key of the first page. The
    // counters carry on from the taps above.
    full.faceButtonOnClick(full.codeAt(23));
    EXPECT_EQ(taps.backspaces, 2);
    EXPECT_EQ(taps.names.size(), 2);
}

// The picker adapts when its superview grows, without a call from the test, and does not go back
// when the superview shrinks.
TEST(FacePicker, AWiderSuperviewMakesItAFlatPickerAcrossIt)
{
    QWidget superview;
    superview.resize(320, 216);
    superview.show();
    auto *picker = new QMXFaceView(QRect(0, 0, 320, 216), facesNumbered(60), &superview,
                                   QMXFaceView::Orientation::Portrait);
    EXPECT_EQ(picker->pageCount(), 3);
    superview.resize(480, 320);
    EXPECT_EQ(picker->size(), QSize(480, 99));
    EXPECT_EQ(picker->maxRank(), 9);
    // The pages follow the new width, the rows the new height: two rows that do not overlap,
    // the first inside the picker's top.
    EXPECT_EQ(picker->svFace()->contentSize().width(), 480.0 * picker->pageCount());
    EXPECT_EQ(picker->maxRow(), 2);
    EXPECT_GE(picker->cellFrame(0).top(), 0);
    // Slot maxRank() is the first of the second row. The 1 is added because QRect::bottom() is the
    // last row of pixels inside the rectangle.
    EXPECT_GE(picker->cellFrame(picker->maxRank()).top(), picker->cellFrame(0).bottom() + 1);
    EXPECT_LE(picker->cellFrame(picker->maxRank()).bottom(), picker->svFace()->height());
    // A narrower superview changes nothing.
    superview.resize(300, 320);
    EXPECT_EQ(picker->size(), QSize(480, 99));
}

TEST(FacePicker, TheBundledFacesFillThreePortraitPages)
{
    // Must come before the picker is made, since the constructor used here is given no face table.
    texttest::initBundle();
    QMXFaceView picker(QRect(0, 0, 320, 216), nullptr, QMXFaceView::Orientation::Portrait);
    // The page count below rests on this number: 60 faces at 23 a page need three pages.
    ASSERT_EQ(picker.faceDictionary().size(), 60);
    EXPECT_EQ(picker.pageCount(), 3);
    picker.show();
    qmxtest::screenshot(&picker, "face_picker_320");
}
