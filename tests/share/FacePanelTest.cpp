// The share composers' face panels: where the faces go on the fixed and the adaptive grid, the
// pages, the picture names, the face list, the magnifier and handing a face's text on.
#include "bundle/BundleData.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/PageControl.h"
#include "platform/View.h"
#include "share/SinaFaceList.h"
#include "share/WBFaceAutoAdaptView.h"
#include "share/WBFaceView.h"
#include "share/WBToolView.h"
#include "support/WidgetHelpers.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Makes faces 1 to `count` with texts like "[脸1]". The map sorts its keys as strings, "10" before
// "2", so a face has to be found by its number and not by its place in the map.
SinaFaceList numbered(int count)
{
    QVariantMap faces;
    for (int i = 1; i <= count; ++i)
        faces.insert(QString::number(i), QStringLiteral("[脸%1]").arg(i));
    return SinaFaceList(faces);
}

struct Faces : WBFaceViewDelegate, WBFaceAutoAdaptViewDelegate {
    QStringList texts;
    void WBFVAddFaceToTextField(const QString &text) override { texts << text; }
    void WBFaceAutoAdaptAddFaceForText(const QString &text) override { texts << text; }
};

class FacePanelTest : public ::testing::Test {
protected:
    // Animations are switched off for the whole process, so TearDown has to switch them back on
    // for the tests that follow.
    void SetUp() override
    {
        qmxInitBundleData();
        platform::Bundle::clearCache();
        ui::setAnimationsEnabled(false);
    }
    void TearDown() override { ui::setAnimationsEnabled(true); }
};

// A page has 4 rows of 7 faces, each 43 right of or below the last. Face 28 is at 15 + 6 * 43 =
// 273 and 14 + 3 * 43 = 143; face 29 opens the second page at 320 + 15 = 335. Pages are rounded
// up, so 29 faces need 2, and no faces need 0.
TEST_F(FacePanelTest, TheFixedGridPutsTwentyEightFacesOnA320PointPage)
{
    const struct {
        int count;
        int pages;
    } counts[] = {{0, 0}, {1, 1}, {28, 1}, {29, 2}, {52, 2}, {57, 3}};
    for (const auto &c : counts) {
        const WBFaceGridView::Layout layout = WBFaceView::layoutFaces(c.count);
        EXPECT_EQ(layout.pages, c.pages) << c.count;
        EXPECT_EQ(layout.frames.size(), c.count);
        EXPECT_EQ(layout.contentSize, QSize(c.pages * 320, 146));
    }
    const WBFaceGridView::Layout layout = WBFaceView::layoutFaces(57);
    const struct {
        int face; // from 1
        QRect frame;
    } places[] = {{1, {15, 14, 35, 35}},  {7, {273, 14, 35, 35}},  {8, {15, 57, 35, 35}},
                  {28, {273, 143, 35, 35}}, {29, {335, 14, 35, 35}}, {57, {655, 14, 35, 35}}};
    for (const auto &p : places)
        EXPECT_EQ(layout.frames.at(p.face - 1), p.frame) << p.face;
}

TEST_F(FacePanelTest, TheAdaptiveGridFitsItsOwnSize)
{
    // A face takes 35 plus a distance of at least 20. Once the number is settled, the space left
    // is shared over one gap more than there are faces: 300 wide gives (300 - 5 * 35) / 6 = 20,
    // and 138 high gives (138 - 2 * 35) / 3 = 22. If the width has room for none, the rows are 0
    // too, even at a height of 200.
    const struct {
        int width, height;
        int perRow, rows, hDistance, vDistance;
    } cases[] = {
        {300, 138, 5, 2, 20, 22},   // 300 / 55 = 5; 25 left is not below 20
        {568, 138, 9, 2, 25, 22},   // 10 fit, but 18 left is below 20: one fewer
        {320, 146, 5, 2, 24, 25},   // 320 - 275 = 45
        {55, 55, 0, 0, 20, 20},     // nothing fits beside the distance: no faces
        {40, 200, 0, 0, 20, 20},    // narrower than one face
        {1000, 300, 17, 5, 22, 20}, // 18 fit with 10 left, below 20: 17, (1000 - 595) / 18 = 22
    };
    for (const auto &c : cases) {
        const WBFaceAutoAdaptView::Fit fit = WBFaceAutoAdaptView::fit(c.width, c.height);
        EXPECT_EQ(fit.facesPerRow, c.perRow) << c.width << "x" << c.height;
        EXPECT_EQ(fit.rows, c.rows) << c.width << "x" << c.height;
        if (c.perRow > 0) {
            EXPECT_EQ(fit.horizontalDistance, c.hDistance) << c.width;
            EXPECT_EQ(fit.verticalDistance, c.vDistance) << c.height;
        }
    }
    // Pages and places: 52 faces at 9 x 2 on a 568 panel.
    const WBFaceAutoAdaptView::Fit arena = WBFaceAutoAdaptView::fit(568, 138);
    // Each page takes 9 * 2 = 18 faces, so 52 need 3 pages. Steps are 25 + 35 = 60 across and 22 +
    // 35 = 57 down. Index 51 is 51 - 36 = 15 on the third page: second row, seventh column.
    const WBFaceGridView::Layout layout = WBFaceAutoAdaptView::layoutFaces(52, arena, 568);
    EXPECT_EQ(layout.pages, 3);
    EXPECT_EQ(layout.contentSize.width(), 3 * 568);
    EXPECT_EQ(layout.frames.at(0), QRect(25, 22, 35, 35));
    EXPECT_EQ(layout.frames.at(8), QRect(25 + 60 * 8, 22, 35, 35));
    EXPECT_EQ(layout.frames.at(9), QRect(25, 22 + 57, 35, 35));
    EXPECT_EQ(layout.frames.at(18), QRect(568 + 25, 22, 35, 35));
    EXPECT_EQ(layout.frames.at(51), QRect(2 * 568 + 25 + 60 * 6, 22 + 57, 35, 35));
    EXPECT_TRUE(WBFaceAutoAdaptView::layoutFaces(52, WBFaceAutoAdaptView::fit(40, 40), 40).frames.isEmpty());
}

TEST_F(FacePanelTest, PictureNamesHaveAtLeastThreeDigits)
{
    const struct {
        int number;
        const char *name;
    } names[] = {{1, "001.png"}, {9, "009.png"}, {10, "010.png"}, {99, "099.png"}, {100, "100.png"}, {1234, "1234.png"}};
    // The number is padded to three digits but never cut, so 1234 keeps its four.
    for (const auto &n : names)
        EXPECT_EQ(SinaFaceList::pictureName(n.number), QString::fromLatin1(n.name));
}

TEST_F(FacePanelTest, TheBundledListRunsWithoutGapsAndEveryFaceIsDrawn)
{
    const SinaFaceList faces = SinaFaceList::bundled();
    ASSERT_GE(faces.count(), 40);
    // Faces count from 1. A gap in the numbers would give an empty text, which fails the bracket
    // check.
    for (int i = 1; i <= faces.count(); ++i) {
        EXPECT_TRUE(faces.text(i).startsWith(QLatin1Char('[')) && faces.text(i).endsWith(QLatin1Char(']'))) << i;
        EXPECT_TRUE(platform::Bundle::hasImage(SinaFaceList::pictureName(i))) << i;
    }
    EXPECT_TRUE(faces.dictionary().values().contains(QStringLiteral("[哈哈]")));
    EXPECT_TRUE(platform::Bundle::hasImage(QStringLiteral("sina_face_glass.png")));
    // Drawn, not the grey placeholder.
    EXPECT_NE(platform::Bundle::image(QStringLiteral("sina_face_glass.png"), QSize(55, 80)).toImage(),
              platform::Bundle::placeholder(QSize(55, 80)).toImage());
}

TEST_F(FacePanelTest, AMissingListHasNoFacesAndAGapLeavesABlankButton)
{
    Faces delegate;
    WBFaceView none(SinaFaceList(), nullptr);
    none.initialization();
    EXPECT_EQ(none.pageCount(), 0);
    EXPECT_EQ(none.faceButton(1), nullptr);
    EXPECT_EQ(none.facePageControl()->numberOfPages(), 0);

    // The count is the number of entries, 3, so the panel covers faces 1 to 3: face 3 gets a
    // button without picture or text, and "[d]" under 4 is out of reach.
    QVariantMap gap{{"1", "[a]"}, {"2", "[b]"}, {"4", "[d]"}}; // three faces, "3" missing
    WBFaceView panel{SinaFaceList(gap), nullptr};
    panel.setWbfvDelegate(&delegate);
    panel.initialization();
    panel.initialization(); // once
    ASSERT_EQ(panel.faceCount(), 3);
    EXPECT_EQ(panel.faceScrollView()->contentView()->findChildren<QPushButton *>().size(), 3);
    EXPECT_TRUE(panel.faceButton(3)->icon().isNull());
    // Of these three calls only face 2 has a text to hand on; the blank face and the one past the
    // count do not reach the delegate.
    panel.faceSelected(3);
    panel.faceSelected(2);
    panel.faceSelected(4); // past the count: not on the panel
    EXPECT_EQ(delegate.texts, QStringList{QStringLiteral("[b]")});
    // A value that is not a text is no face.
    EXPECT_EQ(SinaFaceList(QVariantMap{{"1", 5}}).text(1), QString());
}

TEST_F(FacePanelTest, PagesFollowTheOffsetAndThePageControlScrolls)
{
    WBFaceView panel{numbered(80), nullptr};
    panel.initialization();
    ASSERT_EQ(panel.pageCount(), 3);
    // The page is the offset divided by 320 and rounded down, so 319 is still page 0 and the
    // change comes at 320, not halfway.
    const struct {
        double x;
        int page;
    } offsets[] = {{0, 0}, {300, 0}, {319, 0}, {320, 1}, {639, 1}, {640, 2}};
    for (const auto &o : offsets) {
        panel.faceScrollView()->setContentOffset(QPointF(o.x, 0));
        EXPECT_EQ(panel.facePageControl()->currentPage(), o.page) << o.x;
    }
    panel.pageChanged(1);
    EXPECT_TRUE(qmxtest::waitFor([&] { return panel.faceScrollView()->contentOffset().x() == 320; }));

    // This panel is used without a call to initialization(). With 18 faces to a page, 52 make 3
    // pages, so index 2 is the last one.
    WBFaceAutoAdaptView adaptive(QRect(0, 0, 568, 158), nullptr, numbered(52), nullptr);
    adaptive.pageChanged(2);
    EXPECT_TRUE(qmxtest::waitFor([&] { return adaptive.faceScrollView()->contentOffset().x() == 2 * 568; }));
    EXPECT_EQ(adaptive.facePageControl()->currentPage(), 2);
}

TEST_F(FacePanelTest, TheMagnifierFollowsTheFingerAndATapHandsTheTextOn)
{
    QWidget composer;
    composer.resize(320, 568);
    Faces delegate;
    auto *panel = new WBFaceView(SinaFaceList::bundled(), &composer);
    panel->move(0, 568 - panel->height());
    panel->setWbfvDelegate(&delegate);
    panel->initialization();
    auto *bar = new WBToolView(&composer);
    bar->move(0, panel->y() - WBToolView::Height);
    composer.show();
    QPushButton *face = panel->faceButton(3);
    ASSERT_NE(face, nullptr);

    // sendEvent delivers the event before it returns, so the glass can be checked right after the
    // press.
    auto send = [face](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, face->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(face, &event);
    };
    const QPointF middle(face->rect().center());
    send(QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
    QWidget *glass = panel->magnifier();
    ASSERT_NE(glass, nullptr);
    // The glass belongs to the composer, not the panel: a child widget is clipped to its parent,
    // and over the top row the glass reaches above the panel.
    EXPECT_EQ(glass->parentWidget(), &composer);
    EXPECT_EQ(ui::tag(glass), WBFaceGridView::MagnifierTag);
    EXPECT_EQ(glass->size(), QSize(55, 80));
    const QPoint centre = face->mapTo(&composer, face->rect().center());
    // The glass is 55 by 80, so half its width is 27 in whole numbers, and its bottom edge meets
    // the middle of the face.
    EXPECT_EQ(glass->pos(), QPoint(centre.x() - 27, centre.y() - 80));
    EXPECT_TRUE(glass->isVisible());
    auto *inner = qobject_cast<QLabel *>(ui::viewWithTag(glass, WBFaceGridView::MagnifierFaceTag));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->geometry(), QRect(10, 10, 35, 35));
    EXPECT_FALSE(inner->pixmap().isNull());
    qmxtest::screenshot(&composer, QStringLiteral("share_face_magnifier"));

    // Out of the button and back in, then lifted.
    panel->faceTouchInside(face, false);
    EXPECT_FALSE(glass->isVisible());
    panel->faceTouchInside(face, true);
    EXPECT_TRUE(glass->isVisible());
    // Ending the touch this way hides the glass without choosing a face; the texts checked below
    // hold just the one from the tap.
    panel->faceTouchEnd();
    EXPECT_FALSE(glass->isVisible());
    // A tap selects and leaves the glass hidden.
    qmxtest::tap(face);
    EXPECT_FALSE(glass->isVisible());
    EXPECT_EQ(delegate.texts, QStringList{SinaFaceList::bundled().text(3)});
    // The glass is made once.
    qmxtest::tap(panel->faceButton(10));
    EXPECT_EQ(panel->magnifier(), glass);
    // Two faces have been tapped by now, yet just one label in the composer may carry this tag.
    const QList<QLabel *> labels = composer.findChildren<QLabel *>();
    EXPECT_EQ(std::count_if(labels.begin(), labels.end(), [](QLabel *l) { return ui::tag(l) == 99999; }), 1);
    EXPECT_EQ(delegate.texts.size(), 2);
    qmxtest::screenshot(&composer, QStringLiteral("share_toolbar_face_panel"));
}

} // namespace
