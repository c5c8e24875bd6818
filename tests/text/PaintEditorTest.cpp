// The picture editor's canvas: the export rectangle, the tools and their panels, the history with
// undo and clear, stamps, bubbles and their colours.
#include "PaintFixture.h"

#include "platform/Bundle.h"
#include "platform/DrawingView.h"
#include "text/ChatEditPopView.h"
#include "text/DragPhotoView.h"
#include "text/LayerItem.h"

#include <QPointer>

using namespace painttest;

namespace {

using Mode = QMXPaintView::ContentMode;

// Drives the canvas through its own click handlers and reads back panel positions, the history,
// the pieces on the drag layer and the strokes on the drawing view. A stamp, a bubble or a
// finished stroke adds one step to the history; undo takes the newest one back, while clear and
// cleanPaint empty it and delete the layer and the drawing view, which a later stamp or brush
// press builds again. Tests that look at panels must call openPanels first, since the panels are
// built there. The export rectangle and the colour tables are static and need no canvas.
TEST(PaintExportRect, FitsThePictureAndRoundsHalvesAwayFromZero)
{
    struct Case {
        const char *name;
        QSizeF picture;
        QSizeF bounds;
        Mode mode;
        QRect expected;
    };
    // The scale is the smaller of the two side ratios and the rest is split evenly. For 640 x 200
    // in 320 x 400 that is min(0.5, 2) = 0.5, giving 320 x 100 with (400 - 100) / 2 = 150 above. A
    // picture without a size has no ratio and takes the whole canvas.
    const Case cases[] = {
        // s = 0.8333: 266.67 wide at x 26.67, both rounded up.
        {"tall picture in a shorter canvas", {320, 480}, {320, 400}, Mode::AspectFit, {27, 0, 267, 400}},
        {"picture that fills the canvas", {640, 800}, {320, 400}, Mode::AspectFit, {0, 0, 320, 400}},
        {"wide picture: bands above and below", {640, 200}, {320, 400}, Mode::AspectFit, {0, 150, 320, 100}},
        // s = 4: 4 x 4 at x 0.5, which rounds away from zero to 1.
        {"a half rounds away from zero", {1, 1}, {5, 4}, Mode::AspectFit, {1, 0, 4, 4}},
        {"huge picture", {8000, 8000}, {320, 400}, Mode::AspectFit, {0, 40, 320, 320}},
        {"canvas that is not aspect-fit", {320, 480}, {320, 400}, Mode::ScaleToFill, {0, 0, 320, 400}},
        {"aspect-fill is the whole canvas too", {320, 480}, {320, 400}, Mode::AspectFill, {0, 0, 320, 400}},
        {"no picture: the whole canvas", {0, 0}, {320, 400}, Mode::AspectFit, {0, 0, 320, 400}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same size goes in as second and fourth argument, so these rows do not show what sets
        // the two apart.
        EXPECT_EQ(QMXPaintView::exportRect(c.picture, c.bounds, c.mode, c.bounds), c.expected);
    }
}

TEST_F(PaintFixture, ExportCutsThePictureAreaAsDrawn)
{
    // With the fixture's 320 x 480 picture this repeats the first row of the table above, now
    // through the widget. The image view is resized as well, so that both have the same bounds.
    canvas->resize(320, 400);
    canvas->imageView()->resize(320, 400);
    EXPECT_EQ(canvas->exportRect(), QRect(27, 0, 267, 400));
    // A red stroke across the middle shows in the export.
    canvas->toolBarButtonClicked(QMXPaintView::ToolBrush);
    // Six past the first tag is tag 106, whose colour is looked for in the export below.
    canvas->brushColourClicked(QMXPaintView::FirstButtonTag + 6);
    canvas->drawingView()->beginStroke(QPointF(0, 200));
    canvas->drawingView()->endStroke(QPointF(320, 200));
    const QImage out = canvas->getPaintViewImage();
    // The image may hold more pixels than points on a dense screen. Dividing by the ratio gives
    // the size in points, and the sample points below are multiplied by it for the same reason.
    ASSERT_EQ(out.size() / out.devicePixelRatio(), QSize(267, 400));
    const qreal r = out.devicePixelRatio();
    // Export coordinates start at the picture's left edge, so x 20 is x 47 on the canvas. Row 100
    // is far from the stroke at 200, which leaves the plain picture colour.
    EXPECT_EQ(out.pixelColor(QPoint(20, 100) * r), QColor(30, 90, 160)) << "the picture, no grey around it";
    EXPECT_EQ(out.pixelColor(QPoint(100, 200) * r).rgb(), QMXPaintView::brushColour(106).rgb());
    // The picture view keeps the canvas's size and stands one point lower.
    EXPECT_EQ(canvas->imageView()->geometry(), QRect(0, 1, 320, 400));
}

TEST_F(PaintFixture, ColourTablesAndPictures)
{
    struct Case {
        int tag;
        QColor brush;
        QColor text;
    };
    // The two tables differ at tag 100 alone: a white brush, but black text. Tags on either side
    // of the range, 99 and 107, give an invalid colour.
    const Case cases[] = {
        {100, QColor(255, 255, 255), QColor(0, 0, 0)},     {101, QColor(255, 255, 0), QColor(255, 255, 0)},
        {102, QColor(243, 152, 0), QColor(243, 152, 0)},   {103, QColor(232, 121, 171), QColor(232, 121, 171)},
        {104, QColor(143, 195, 31), QColor(143, 195, 31)}, {105, QColor(89, 189, 228), QColor(89, 189, 228)},
        {106, QColor(137, 87, 161), QColor(137, 87, 161)}, {107, QColor(), QColor()},
        {99, QColor(), QColor()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(QMXPaintView::brushColour(c.tag), c.brush);
        EXPECT_EQ(QMXPaintView::textColour(c.tag), c.text);
    }
    // Every stamp, bubble and icon is a drawn picture, not the placeholder.
    QStringList names = QMXPaintView::stampNames() + QMXPaintView::bubbleNames() + QMXPaintView::toolBarImageNames();
    // The selection mark is in none of the three lists, so it is added by hand to be checked too.
    names << QMXPaintView::SelectedColourImage;
    for (const QString &name : names)
        EXPECT_TRUE(platform::Bundle::hasImage(name)) << name.toStdString();
}

TEST_F(PaintFixture, PanelsSitWhereEachToolPutsThem)
{
    openPanels();
    // B is the top of the 44-point tool bar, 524. A panel 60 high would stand at 464 when shown,
    // its lower edge on the bar, and at 628 when hidden, wholly below the host.
    const int H = 568, B = H - 44;
    EXPECT_EQ(canvas->screenHeight(), H);
    EXPECT_EQ(canvas->toolBarLine(), B);
    EXPECT_EQ(ui::frame(canvas->toolBar()).top(), H - 44) << "the tool bar has arrived";
    // The editor opens with the brush chosen: its colours shown above the tool bar.
    EXPECT_TRUE(button(canvas->toolBar(), 100)->isChecked());
    EXPECT_NE(canvas->drawingView(), nullptr);
    EXPECT_EQ(ui::frame(canvas->brushColourPanel()).top(), B - canvas->brushColourPanel()->height());

    struct Case {
        const char *name;
        int tool;
        QWidget *shown; // the one panel above the tool bar afterwards, or none
    };
    // The rows run on one canvas and each starts from the state the last one left. The first hides
    // the colours because the editor opened with them shown, so rows cannot be reordered freely.
    const Case cases[] = {
        {"brush again hides its colours", QMXPaintView::ToolBrush, nullptr},
        {"brush once more shows them", QMXPaintView::ToolBrush, canvas->brushColourPanel()},
        {"stamps", QMXPaintView::ToolStamp, canvas->stampPanel()},
        {"stamps again", QMXPaintView::ToolStamp, nullptr},
        {"text", QMXPaintView::ToolText, canvas->textChoicePanel()},
        {"stamps after text", QMXPaintView::ToolStamp, canvas->stampPanel()},
        {"undo hides them all", QMXPaintView::ToolUndo, nullptr},
        {"text", QMXPaintView::ToolText, canvas->textChoicePanel()},
        {"clear hides them all", QMXPaintView::ToolClear, nullptr},
    };
    QWidget *panels[] = {canvas->brushColourPanel(), canvas->stampPanel(), canvas->textChoicePanel()};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        canvas->toolBarButtonClicked(c.tool);
        // A panel is hidden in a deferred completion even with animations off, so its visibility
        // is right only after the event loop has run.
        settle();
        for (QWidget *panel : panels) {
            if (panel == c.shown) {
                EXPECT_TRUE(panel->isVisible());
                EXPECT_EQ(ui::frame(panel).top(), B - panel->height());
            } else {
                EXPECT_FALSE(panel->isVisible()) << panel->objectName().toStdString();
                // A hidden panel must also be back below the host, where its next entrance starts.
                EXPECT_EQ(ui::frame(panel).top(), H + panel->height());
            }
        }
        // The tool bar stays on its line, in front of the panels.
        EXPECT_EQ(ui::frame(canvas->toolBar()).top(), H - 44);
        // This relies on undo and clear having higher values than ToolText: they act once and do
        // not stay checked. The brush stays checked even when a second press hides its colours.
        const bool selects = c.tool <= QMXPaintView::ToolText;
        EXPECT_EQ(button(canvas->toolBar(), c.tool)->isChecked(), selects);
    }
}

TEST_F(PaintFixture, TextChoiceSwapsTheToolBarForBubblesOrColours)
{
    openPanels();
    const int H = 568;
    canvas->toolBarButtonClicked(QMXPaintView::ToolText);
    struct Case {
        int choice;
        QWidget *in;
        QWidget *out;
    };
    // The second row starts with the bubbles in place, so it checks that they really leave when
    // the colours come in.
    const Case cases[] = {
        {100, canvas->bubblePanel(), canvas->textColourPanel()},
        {101, canvas->textColourPanel(), canvas->bubblePanel()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.choice);
        canvas->textChoiceClicked(c.choice);
        settle();
        // These two panels take the tool bar's place at the bottom edge of the host, unlike the
        // panels that stand above it.
        EXPECT_EQ(ui::frame(c.in).top(), H - c.in->height());
        EXPECT_EQ(ui::frame(c.out).top(), H + c.out->height());
        EXPECT_EQ(ui::frame(canvas->toolBar()).top(), H + 44) << "the tool bar slid out";
        auto *pressed = button(canvas->textChoicePanel(), c.choice);
        // The two choices exclude each other, so the button not pressed must lose its check.
        auto *other = button(canvas->textChoicePanel(), c.choice == 100 ? 101 : 100);
        EXPECT_TRUE(pressed->isChecked());
        EXPECT_FALSE(other->isChecked());
    }
    // A tap beside the pieces brings the tool bar back.
    canvas->dragViewBackgroundTouched();
    settle();
    EXPECT_EQ(ui::frame(canvas->toolBar()).top(), H - 44);
    EXPECT_EQ(ui::frame(canvas->bubblePanel()).top(), H + canvas->bubblePanel()->height());
}

// Counts direct children, so a widget inside a piece is not taken for another piece. Before the
// first stamp or bubble, and after a clear, there is no drag view and the count is 0.
int pieces(const QMXPaintView *canvas)
{
    return canvas->dragView() ? int(canvas->dragView()->findChildren<LayerItem *>(Qt::FindDirectChildrenOnly).size())
                              : 0;
}

// The drawing view is missing until the brush is chosen and again after a clear; both count as no
// strokes.
int strokes(const QMXPaintView *canvas) { return canvas->drawingView() ? canvas->drawingView()->strokeCount() : 0; }

// Presses the brush first, because after a clear there is no drawing view until that is done. One
// begin, move and end together make one stroke and one step in the history.
void drawStroke(QMXPaintView *canvas, int y)
{
    canvas->toolBarButtonClicked(QMXPaintView::ToolBrush);
    canvas->drawingView()->beginStroke(QPointF(20, y));
    canvas->drawingView()->moveStroke(QPointF(120, y + 10));
    canvas->drawingView()->endStroke(QPointF(220, y));
}

TEST_F(PaintFixture, UndoTakesBackTheNewestStep)
{
    struct Case {
        const char *name;
        std::function<void(QMXPaintView *)> before;
        int piecesAfter;
        int strokesAfter;
    };
    // In "after a stroke" the history is stamp, stroke, stroke; undo drops the last and leaves one
    // piece and one stroke. In "after a stamp" the older stroke stays, so undo goes by age and not
    // by kind.
    const Case cases[] = {
        {"empty history", [](QMXPaintView *) {}, 0, 0},
        {"after a stamp", [](QMXPaintView *c) { drawStroke(c, 50); c->stampClicked(101); }, 0, 1},
        {"after a stroke", [](QMXPaintView *c) { c->stampClicked(101); drawStroke(c, 50); drawStroke(c, 90); }, 1, 1},
        {"after a bubble", [](QMXPaintView *c) { c->stampClicked(100); c->bubbleClicked(102); }, 1, 0},
        {"after clear", [](QMXPaintView *c) { c->stampClicked(101); drawStroke(c, 50); c->toolBarButtonClicked(QMXPaintView::ToolClear); }, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share a canvas, and leftovers from the last one would spoil the counts.
        canvas->cleanPaint();
        c.before(canvas);
        const qsizetype steps = canvas->history().size();
        canvas->toolBarButtonClicked(QMXPaintView::ToolUndo);
        EXPECT_EQ(pieces(canvas), c.piecesAfter);
        EXPECT_EQ(strokes(canvas), c.strokesAfter);
        // An undo on an empty history changes nothing, so the expected size stops at 0. The
        // template argument is needed because std::max does not mix int with qsizetype.
        EXPECT_EQ(canvas->history().size(), std::max<qsizetype>(0, steps - 1));
    }
}

TEST_F(PaintFixture, ClearAndCancelEmptyTheHistoryAndFreeWhatTheyRemove)
{
    // The second pass uses the canvas the first one emptied, which also shows that it can be
    // filled again.
    for (bool viaCancel : {false, true}) {
        SCOPED_TRACE(viaCancel ? "cleanPaint" : "clear");
        canvas->stampClicked(100);
        canvas->bubbleClicked(100);
        drawStroke(canvas, 60);
        ASSERT_EQ(canvas->history().size(), 3);
        // A QPointer turns null when its widget is deleted. It is checked right after the call,
        // with no event loop in between, so the removal has to delete at once; deleteLater would
        // fail here.
        QPointer<QWidget> stamp = canvas->history().at(0).layer;
        QPointer<QWidget> bubble = canvas->history().at(1).layer;
        QPointer<ui::DrawingView> drawing = canvas->drawingView();
        if (viaCancel)
            canvas->cleanPaint();
        else
            canvas->toolBarButtonClicked(QMXPaintView::ToolClear);
        EXPECT_TRUE(canvas->history().isEmpty());
        EXPECT_TRUE(stamp.isNull());
        EXPECT_TRUE(bubble.isNull());
        EXPECT_TRUE(drawing.isNull());
        canvas->toolBarButtonClicked(QMXPaintView::ToolUndo); // nothing left to undo
        EXPECT_TRUE(canvas->history().isEmpty());
        // The layer itself goes too, not just its pieces, so code that uses dragView after a clear
        // must expect null.
        EXPECT_EQ(canvas->dragView(), nullptr);
    }
}

TEST_F(PaintFixture, ClearPutsTheSelectionOnWhiteAndTheNextStrokesAreWhite)
{
    openPanels();
    canvas->brushColourClicked(104);
    EXPECT_EQ(button(canvas->brushColourPanel(), 104)->property("selectionImage").toString(), QStringLiteral("color_selected"));
    // A button without the mark reads as an empty string, whether the property is empty or was
    // never set.
    EXPECT_EQ(button(canvas->brushColourPanel(), 100)->property("selectionImage").toString(), QString());
    // A new colour reaches the drawing view that is already there, without another press on the
    // brush.
    EXPECT_EQ(canvas->drawingView()->lineColor(), QColor(143, 195, 31));
    canvas->toolBarButtonClicked(QMXPaintView::ToolClear);
    // Goes through all seven buttons, so that a mark left on 104 beside the new one on 100 would
    // be caught.
    for (int tag = 100; tag <= 106; ++tag)
        EXPECT_EQ(button(canvas->brushColourPanel(), tag)->property("selectionImage").toString(),
                  tag == 100 ? QStringLiteral("color_selected") : QString())
            << tag;
    drawStroke(canvas, 80);
    ASSERT_EQ(strokes(canvas), 1);
    // The clear deleted the drawing view that held the green, so this stroke is on a new one,
    // which must follow the selection shown in the panel.
    EXPECT_EQ(canvas->drawingView()->stroke(0)->lineColor, QColor(Qt::white));
    EXPECT_DOUBLE_EQ(canvas->drawingView()->stroke(0)->lineWidth, 2.0);
}

TEST_F(PaintFixture, StampsAndBubblesJoinTheLayerCentredAndNumbered)
{
    canvas->stampClicked(100);
    canvas->stampClicked(104);
    canvas->bubbleClicked(100);
    canvas->bubbleClicked(103);
    ASSERT_EQ(canvas->history().size(), 4);
    auto *line = qobject_cast<LayerImageItem *>(canvas->history().at(0).layer.data());
    ASSERT_NE(line, nullptr);
    // At picture scale 1.8 plus 30 points, in the layer's middle.
    const QSizeF picture = QSizeF(platform::Bundle::image(QStringLiteral("line.png")).size()) / 1.8;
    // At ratio 1 the pixel size is the size in points, which the division by 1.8 above takes for
    // granted. A picture 180 wide would become 180 / 1.8 + 30 = 130.
    EXPECT_EQ(platform::Bundle::image(QStringLiteral("line.png")).devicePixelRatio(), 1.0);
    EXPECT_NEAR(line->boundsSize().width(), picture.width() + 30, 0.01);
    EXPECT_NEAR(line->boundsSize().height(), picture.height() + 30, 0.01);
    // Half of the 320 x 460 canvas.
    EXPECT_EQ(line->center(), QPointF(160, 230));
    // The second stamp, although two bubbles were added after it: bubbles do not become the piece
    // view.
    EXPECT_EQ(canvas->dragView()->pieceView(), canvas->history().at(1).layer.data());
    auto *first = qobject_cast<ChatEditPopView *>(canvas->history().at(2).layer.data());
    auto *second = qobject_cast<ChatEditPopView *>(canvas->history().at(3).layer.data());
    ASSERT_TRUE(first && second);
    // Bubbles are numbered from 1 in the order they are added, whatever picture was clicked (100
    // and 103 here). Stamps share tag 0, so a touch reported with 0 means no bubble.
    EXPECT_EQ(first->bubbleTag(), 1);
    EXPECT_EQ(second->bubbleTag(), 2);
    EXPECT_EQ(canvas->lastBubbleTag(), 2);
    EXPECT_EQ(ui::tag(line), 0) << "stamps carry tag 0";
    // The layer sits above the picture, the drawing above the layer.
    drawStroke(canvas, 40);
    // Qt draws siblings in the order of this list, later ones on top, so a higher index means
    // nearer to the viewer.
    const QObjectList &order = canvas->children();
    EXPECT_LT(order.indexOf(canvas->imageView()), order.indexOf(canvas->dragView()));
    EXPECT_LT(order.indexOf(canvas->dragView()), order.indexOf(canvas->drawingView()));
}

TEST_F(PaintFixture, TextColourReachesOnlyTheSelectedBubble)
{
    struct Case {
        const char *name;
        std::function<void(QMXPaintView *, int bubbleTag)> select;
        bool changes;
    };
    // A touch selects the bubble whose tag it reports. In the second row the stamp's tag 0 comes
    // last and takes the selection away, so the colour has no bubble to go to.
    const Case cases[] = {
        {"no bubble selected", [](QMXPaintView *, int) {}, false},
        {"a stamp was moved last", [](QMXPaintView *c, int tag) { c->dragViewSubTouched(tag); c->dragViewSubTouched(0); }, false},
        {"the bubble was moved", [](QMXPaintView *c, int tag) { c->dragViewSubTouched(tag); }, true},
        {"the bubble was double-tapped", [](QMXPaintView *c, int tag) { c->backgroundDoubleClick(tag); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        canvas->cleanPaint();
        // Added before the stamp so that it is step 0 of the history, where the lookup below
        // expects it.
        canvas->bubbleClicked(100);
        canvas->stampClicked(100);
        auto *bubble = qobject_cast<ChatEditPopView *>(canvas->history().at(0).layer.data());
        ASSERT_NE(bubble, nullptr);
        bubble->setText(QStringLiteral("看这里"));
        c.select(canvas, bubble->bubbleTag());
        canvas->textColourClicked(105);
        EXPECT_EQ(bubble->textColor(), c.changes ? QColor(89, 189, 228) : QColor(0, 0, 0));
        // The double tap opens the text editor. It is closed again here so that the next row does
        // not start with a screen still presented.
        if (canvas->editableController() && canvas->editableController()->presentingViewController())
            canvas->editableController()->dismissViewController(false);
    }
}

TEST_F(PaintFixture, HundredsOfStrokesAndLayersUndoOneByOne)
{
    canvas->toolBarButtonClicked(QMXPaintView::ToolBrush);
    for (int i = 0; i < 300; ++i) {
        // Multiples of 3 below 300 give 100 stamps, and the other 200 turns draw a stroke. The
        // tags cycle through 100 to 104, and the strokes stay between 20 and 329, inside the
        // canvas.
        if (i % 3 == 0)
            canvas->stampClicked(100 + i % 5);
        else
            drawStroke(canvas, 20 + i % 400);
    }
    EXPECT_EQ(canvas->history().size(), 300);
    EXPECT_EQ(pieces(canvas), 100);
    EXPECT_EQ(strokes(canvas), 200);
    // Ten presses more than there are steps, so the last ones meet an empty history.
    for (int i = 0; i < 310; ++i)
        canvas->toolBarButtonClicked(QMXPaintView::ToolUndo);
    EXPECT_EQ(pieces(canvas), 0);
    EXPECT_EQ(strokes(canvas), 0);
    EXPECT_TRUE(canvas->history().isEmpty());
}

TEST_F(PaintFixture, EmptyAndHugePicturesExport)
{
    canvas->setImage(QImage());
    EXPECT_EQ(canvas->exportRect(), QRect(0, 0, 320, 460));
    EXPECT_FALSE(canvas->getPaintViewImage().isNull());
    canvas->setImage(solidPicture(QSize(8000, 8000), Qt::darkGreen));
    // min(320 / 8000, 460 / 8000) = 0.04 gives 320 x 320, with (460 - 320) / 2 = 70 above.
    EXPECT_EQ(canvas->exportRect(), QRect(0, 70, 320, 320));
    const QImage out = canvas->getPaintViewImage();
    EXPECT_EQ(out.size() / out.devicePixelRatio(), QSize(320, 320));
    EXPECT_EQ(out.pixelColor(QPoint(160, 160) * out.devicePixelRatio()), QColor(Qt::darkGreen));
}

} // namespace
