// The picture editor's layer: speech bubbles and their layout, moving, gliding, turning, pinching
// and resetting the pieces, and the bubble text editor.
#include "PaintFixture.h"

#include "platform/Bundle.h"
#include "platform/EditMenu.h"
#include "platform/Toast.h"
#include "platform/ViewController.h"
#include "text/ChatEditPopView.h"
#include "text/DragPhotoView.h"
#include "text/LayerItem.h"
#include "text/EditableController.h"
#include "text/HPGrowingTextView.h"

#include <QAction>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenu>

#include <cmath>

using namespace painttest;

namespace {

// Checks what lies on the picture: how a bubble sizes itself to its text, how gestures move, turn
// and scale a piece, and how the text editor accepts or refuses a new text. Gestures come either
// as simulated pointer input or as direct calls to the layer's handlers, and the piece's centre,
// scale and border are read back. A pinch or turn needs its "began" call first, which sets the
// anchor and the starting value; the end call takes the border away. The bubble's text travels
// from a double tap to the editor and back through its delegate.
TEST_F(PaintFixture, BubbleWidensWithItsTextAndFollowsItsHeight)
{
    ChatEditPopView bubble(QStringLiteral("say_dialog1_b.png"), host.get());
    const QSizeF picture = platform::Bundle::image(QStringLiteral("say_dialog1_b.png")).deviceIndependentSize();
    // An empty bubble is as wide as its picture and 10 taller; the other sizes below are worked
    // out from these two.
    const double W = picture.width(), H = picture.height() + 10;
    EXPECT_EQ(bubble.bubbleSize(), QSizeF(W, H));
    struct Case {
        const char *name;
        QString text;
        double width;
    };
    // The width goes by the number of UTF-16 units: up to two keep W, three to five take 1.5 W cut
    // to a whole number, six or more take 2 W. With W = 81 that is 81, 121 and 162. Latin letters
    // count like Chinese characters, and "<b>涨</b>" counts as eight because the tags are shown.
    const Case cases[] = {
        {"empty", QString(), W},
        {"two units keep the picture's width", QStringLiteral("你好"), W},
        {"three are one and a half", QStringLiteral("你好吗"), std::trunc(1.5 * W)},
        {"five still", QStringLiteral("abcde"), std::trunc(1.5 * W)},
        {"five characters", QStringLiteral("今天涨停了"), std::trunc(1.5 * W)},
        {"six characters", QStringLiteral("今天大盘涨停"), 2 * W},
        {"a long text wraps at twice", QString(200, QChar(0x80A1)), 2 * W},
        {"markup stays text", QStringLiteral("<b>涨</b>"), 2 * W},
    };
    // One bubble goes through all the rows, so each size must come from the new text alone and not
    // from the size before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bubble.setText(c.text);
        EXPECT_EQ(bubble.contentLabel()->text(), c.text);
        EXPECT_DOUBLE_EQ(bubble.labelFrame().width(), c.width);
        double height = H;
        if (!c.text.isEmpty()) {
            const QFontMetricsF metrics(bubble.contentLabel()->font());
            // The wrapped text's height is rounded up and half the empty height is added as room:
            // 37.2 with H = 60 gives 38 + 30 = 68. Wrapping anywhere matters for Chinese text and
            // long words, which have no spaces to break at.
            height = std::ceil(metrics.boundingRect(QRectF(0, 0, c.width, 20000), Qt::TextWrapAnywhere | Qt::AlignHCenter, c.text)
                                   .height())
                     + H / 2;
        }
        EXPECT_DOUBLE_EQ(bubble.labelFrame().height(), height);
        // The picture is 10 wider than the text, as tall; the text 2 above its middle; the bubble 5
        // larger than the picture.
        EXPECT_DOUBLE_EQ(bubble.pictureFrame().width(), c.width + 10);
        EXPECT_DOUBLE_EQ(bubble.pictureFrame().height(), height);
        EXPECT_EQ(bubble.labelFrame().center(), bubble.pictureFrame().center() - QPointF(0, 2));
        EXPECT_EQ(bubble.boundsSize(), bubble.pictureFrame().size() + QSizeF(5, 5));
    }
    bubble.setText(QString());
    // The bubble shrinks back after a long text.
    EXPECT_DOUBLE_EQ(bubble.pictureFrame().height(), H) << "an empty bubble is as tall as its picture plus 10";
}

TEST_F(PaintFixture, BubbleTextOfTenThousandCharactersStaysBounded)
{
    ChatEditPopView bubble(QStringLiteral("say_dialog2_b.png"), host.get());
    bubble.setText(QString(10000, QChar(0x6DA8)) + QStringLiteral("😀<script>"));
    // The text is measured in a box 20000 high, and that plus half the empty height is the most a
    // bubble may reach. The lower bound below shows that the text was wrapped and not left on one
    // line.
    EXPECT_LE(bubble.labelFrame().height(), 20000 + bubble.bubbleSize().height() / 2);
    EXPECT_GT(bubble.labelFrame().height(), 1000);
}

TEST_F(PaintFixture, DoubleTapOnABubbleAsksForItsText)
{
    // The canvas inside the editor's screen, which presents the text editor.
    ui::ViewController screen;
    screen.resize(320, 568);
    // The fixture's host is a plain widget and cannot present a screen, so this test builds its
    // own canvas inside a view controller.
    auto *inScreen = new QMXPaintView(QRect(0, 64, 320, 460), &screen);
    screen.show();
    inScreen->bubbleClicked(100);
    auto *bubble = qobject_cast<ChatEditPopView *>(inScreen->history().at(0).layer.data());
    ASSERT_NE(bubble, nullptr);
    bubble->setText(QStringLiteral("旧的"));
    const QPoint middle = bubble->rect().center();
    // Two taps on the same point, so that they count as one double tap.
    qmxtest::taps(bubble, {middle, middle});
    ASSERT_TRUE(qmxtest::waitFor([&] { return inScreen->editableController() != nullptr; }));
    EditableController *editor = inScreen->editableController();
    // The first bubble has number 1; the canvas remembers it so that the confirmed text goes to
    // the right bubble.
    EXPECT_EQ(inScreen->selectedBubbleTag(), 1);
    // The editor opens with the bubble's present text, not empty.
    EXPECT_EQ(editor->growingTextView()->text(), QStringLiteral("旧的"));
    EXPECT_EQ(screen.presentedViewController(), editor);
    editor->growingTextView()->setText(QStringLiteral("新的文字"));
    editor->rightButtonClicked();
    EXPECT_EQ(bubble->text(), QStringLiteral("新的文字"));
    EXPECT_EQ(screen.presentedViewController(), nullptr);
    // The screen is a local object, so the closing transition is finished before it is destroyed.
    screen.finishTransitions();
}

TEST(EditableConfirm, RefusesEmptyPlaceholderAndOverLongTexts)
{
    // Stands in for the canvas and keeps each text handed over, so a refusal shows as an empty
    // list.
    struct Recorder : EditableDelegate {
        QStringList texts;
        void editableControllerSetText(const QString &text) override { texts << text; }
    };
    struct Case {
        const char *name;
        QString text;
        QString toast; // empty: accepted
    };
    // A Chinese character counts 1 and a Latin letter a half, rounded up: 120 letters make 60 and
    // pass, 121 make 60.5 and count as 61. The limit of 60 itself is allowed.
    const Case cases[] = {
        {"empty", QString(), EditableController::EmptyToast},
        {"the placeholder", EditableController::PlaceHolder, EditableController::EmptyToast},
        {"61 Chinese characters", QString(61, QChar(0x80A1)), EditableController::TooLongToast},
        {"60 Chinese characters", QString(60, QChar(0x80A1)), QString()},
        {"120 Latin letters count 60", QString(120, QLatin1Char('a')), QString()},
        {"121 Latin letters count 61", QString(121, QLatin1Char('a')), EditableController::TooLongToast},
        {"ten thousand with emoji", QString(5000, QLatin1Char('x')) + QStringLiteral("😀😀"), EditableController::TooLongToast},
        {"markup is plain text", QStringLiteral("<b>涨停</b>"), QString()},
    };
    // This test has no fixture to switch animations off, so it does so itself and must switch them
    // on again at the end for the tests that follow.
    ui::setAnimationsEnabled(false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui::ViewController presenter;
        presenter.resize(320, 568);
        presenter.show();
        auto *editor = new EditableController;
        Recorder recorder;
        editor->setDelegate(&recorder);
        presenter.presentViewController(editor, false);
        QPointer<EditableController> guard(editor);
        EXPECT_EQ(editor->growingTextView()->placeHolder(), QStringLiteral("输入内容..."));
        EXPECT_EQ(editor->growingTextView()->maxTextLimitCount(), 60);
        // An over-long text is kept as given; the limit takes effect when the text is confirmed.
        editor->growingTextView()->setText(c.text);
        // The count stands under the box, clear of its border, and inside the screen.
        {
            const QRect box = editor->growingTextView()->geometry();
            const QRect count = editor->countHintLbl()->geometry();
            // QRect::bottom() is the last row inside the box. For a box at 10 that is 30 high it
            // is 39, so the count has to start at 41 or lower, leaving at least one free row.
            EXPECT_GT(count.top(), box.bottom() + 1);
            EXPECT_EQ(count.right(), box.right());
            EXPECT_LE(count.bottom(), editor->height());
            // The count must fit its label, or its digits would be cut off for the longest texts.
            EXPECT_LE(editor->countHintLbl()->fontMetrics().horizontalAdvance(editor->countHintLbl()->text()), count.width());
        }
        editor->rightButtonClicked();
        if (c.toast.isEmpty()) {
            EXPECT_EQ(recorder.texts, QStringList{c.text});
            EXPECT_EQ(presenter.presentedViewController(), nullptr) << "closed";
        } else {
            EXPECT_TRUE(recorder.texts.isEmpty());
            ui::Toast *toast = ui::Toast::current(editor);
            ASSERT_NE(toast, nullptr);
            EXPECT_TRUE(qmxtest::findByText(toast, c.toast) != nullptr);
            // A refused text leaves the editor open, so that the user can shorten it and does not
            // lose it.
            EXPECT_EQ(presenter.presentedViewController(), editor) << "stays open";
            // Cancel closes without handing the text over, also when the text view loses the focus.
            editor->leftButtonClicked();
            EXPECT_TRUE(recorder.texts.isEmpty());
        }
        // Ends the closing transition before the presenter of this row goes out of scope.
        presenter.finishTransitions();
    }
    ui::setAnimationsEnabled(true);
}

TEST(PaintGlide, SlidesOnByTheReleaseSpeedAndStopsAtTheEdges)
{
    const QSizeF layer(320, 460);
    struct Case {
        const char *name;
        QPointF center;
        QPointF velocity;
        // For (300, -400) the speed is 500, so f = 0.25: the piece goes 75 right and 100 up in 0.5
        // seconds.
        QPointF to;
        // The edge limits the way but not the time. A flick at 4000 would go 8000 further and
        // stops at 320, yet it still lasts the full 4 seconds.
        double seconds;
    };
    // f = |v| / 200 * 0.1; the piece goes v * f further, in 2f seconds.
    const Case cases[] = {
        {"no speed", {100, 100}, {0, 0}, {100, 100}, 0},
        {"slow, to the right", {100, 100}, {200, 0}, {120, 100}, 0.2},
        {"moderate, diagonal", {160, 230}, {300, -400}, {160 + 300 * 0.25, 230 - 400 * 0.25}, 0.5},
        {"a fast flick to the right stops on the edge", {100, 100}, {4000, 0}, {320, 100}, 4},
        {"a fast flick up and left stops in the corner", {100, 100}, {-3000, -3000}, {0, 0}, 2 * std::hypot(3000.0f, 3000.0f) / 200 * 0.1},
        {"down past the bottom", {10, 400}, {0, 900}, {10, 460}, 0.9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DragPhotoView::Glide g = DragPhotoView::glideFor(c.center, c.velocity, layer);
        EXPECT_NEAR(g.to.x(), c.to.x(), 1e-3);
        EXPECT_NEAR(g.to.y(), c.to.y(), 1e-3);
        EXPECT_NEAR(g.seconds, c.seconds, 1e-3);
    }
}

TEST_F(PaintFixture, DraggedStampMovesReportsAndGlidesWithinTheLayer)
{
    struct Delegate : DragPhotoViewDelegate {
        QList<int> touched;
        int background = 0;
        void dragViewSubTouched(int tag) override { touched << tag; }
        void dragViewBackgroundTouched() override { ++background; }
    } delegate;
    canvas->stampClicked(101);
    DragPhotoView *layer = canvas->dragView();
    // Takes the canvas's place as the layer's delegate, so the reports are counted here and the
    // canvas does not react to them.
    layer->setDelegate(&delegate);
    auto *stamp = qobject_cast<LayerImageItem *>(canvas->history().at(0).layer.data());
    ASSERT_NE(stamp, nullptr);
    const QPointF start = stamp->center();
    // A slow drag (no glide to speak of) moves it by the finger's way, with the border on the way.
    const QPoint grip = stamp->rect().center();
    qmxtest::drag(stamp, grip, grip + QPoint(60, 30), 12, 600);
    ASSERT_FALSE(delegate.touched.isEmpty());
    EXPECT_EQ(delegate.touched.first(), 0);
    // The release may start a short glide, and the centre is final only when that has ended.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !stamp->isAnimating(); }));
    // A lower bound, because the glide can carry the stamp past the finger's way; one point is
    // left for rounding.
    EXPECT_GE(stamp->center().x(), start.x() + 59);
    EXPECT_GE(stamp->center().y(), start.y() + 29);
    EXPECT_DOUBLE_EQ(stamp->borderWidth(), 0) << "the border goes when the drag ends";
    // A flick towards the edge ends with the centre on the edge.
    layer->piecePanEnded(stamp, QPointF(6000, 0));
    // At 6000 the way would be 18000, so the centre is held at the layer's right edge. Half of the
    // stamp then sticks out, since the limit applies to the centre and not to the outline.
    EXPECT_DOUBLE_EQ(stamp->center().x(), layer->width());
    EXPECT_EQ(delegate.background, 0);
    // A tap beside it is the layer's own.
    qmxtest::tap(layer, QPoint(5, 5));
    qmxtest::wait(20);
    EXPECT_EQ(delegate.background, 1);
}

TEST_F(PaintFixture, PinchIsHeldBetweenPointEightAndTwiceTheFirstSize)
{
    canvas->stampClicked(103);
    DragPhotoView *layer = canvas->dragView();
    auto *stamp = qobject_cast<LayerItem *>(canvas->history().at(0).layer.data());
    layer->piecePinchBegan(stamp, stamp->center(), 1.0);
    struct Step {
        double gesture;
        double scale;
    };
    // A step multiplies the scale by 1 plus the change of the gesture, then holds it between 0.8
    // and 2. From 1.5 to 3.0 that is 1.5 x 2.5 = 3.75, held at 2. The gesture value is remembered
    // even when the scale is held, so 8.0 to 7.5 gives 2 x 0.5 = 1 at once. The last step is 0.8 x
    // (1 + 0.5 - 0.01). The steps depend on their order.
    const Step steps[] = {
        {1.5, 1.5}, {3.0, 2.0}, {8.0, 2.0}, // beyond the top: held at 2
        {7.5, 1.0},                         // back by half: from 2 to 1
        {0.1, 0.8}, {0.01, 0.8},            // beyond the bottom: held at 0.8
        {0.5, 0.8 * 1.49},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.gesture);
        layer->piecePinched(stamp, s.gesture);
        EXPECT_NEAR(stamp->overallScale(), s.scale, 0.01);
        EXPECT_DOUBLE_EQ(stamp->borderWidth(), DragPhotoView::BorderWidth);
    }
    layer->pieceGestureEnded(stamp);
    EXPECT_DOUBLE_EQ(stamp->borderWidth(), 0);
}

TEST_F(PaintFixture, ResetTurnsAndScalesBackButKeepsThePosition)
{
    canvas->stampClicked(104);
    DragPhotoView *layer = canvas->dragView();
    auto *stamp = qobject_cast<LayerItem *>(canvas->history().at(0).layer.data());
    // Turned and pinched around a point away from its middle, then moved.
    const QPointF grip = stamp->mapToLayer(QPointF(5, 5));
    layer->pieceRotationBegan(stamp, grip);
    // Turning happens around the anchor, so the anchor is moved under the fingers first. The
    // position has to be corrected along with it, or the piece would jump when the gesture begins.
    EXPECT_EQ(stamp->mapToLayer(QPointF(5, 5)), grip) << "anchoring does not move it";
    layer->pieceRotated(stamp, 0.7);
    layer->piecePinchBegan(stamp, grip, 1.0);
    layer->piecePinched(stamp, 1.6);
    layer->piecePanned(stamp, QPointF(-20, 35));
    EXPECT_NEAR(stamp->rotationAngle(), 0.7, 1e-9);
    EXPECT_NEAR(stamp->overallScale(), 1.6, 1e-9);
    // Taken before the reset, while the anchor is still at the grip and center() does not give the
    // middle of the piece.
    const QPointF middle = stamp->mapToLayer(QPointF(stamp->boundsSize().width() / 2, stamp->boundsSize().height() / 2));

    // A long press offers "重置" at the press.
    layer->pieceLongPressed(stamp, QPointF(100, 100));
    QMenu *menu = ui::EditMenu::current();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("重置"));
    // The layer remembers which piece the menu was opened for, because the menu's action is
    // triggered later and does not name one.
    EXPECT_EQ(layer->resetPiece(), stamp);
    menu->actions().first()->trigger();
    EXPECT_TRUE(stamp->pieceTransform().isIdentity());
    EXPECT_EQ(stamp->anchorPoint(), QPointF(0.5, 0.5));
    // The anchor goes back to the middle, and the centre is set to where that middle was, so the
    // piece straightens in place and the move by (-20, 35) is kept.
    EXPECT_NEAR(stamp->center().x(), middle.x(), 1e-6);
    EXPECT_NEAR(stamp->center().y(), middle.y(), 1e-6);
    // The current menu is shared by the whole program, so it is closed here and not left for the
    // next test.
    ui::EditMenu::hide();
}

TEST_F(PaintFixture, TurnedPieceTakesPressesOnlyOnItsShape)
{
    canvas->stampClicked(100); // the long line
    auto *stamp = qobject_cast<LayerItem *>(canvas->history().at(0).layer.data());
    QTransform quarter;
    quarter.rotate(45);
    stamp->setPieceTransform(quarter);
    const QPointF c = stamp->center();
    // The middle is the piece; a corner of its box, beside the turned line, is the layer.
    EXPECT_EQ(canvas->dragView()->childAt(c.toPoint()), stamp);
    // geometry() is the upright box around the turned piece, much larger than the line in it. Two
    // points in from its corner is therefore inside the widget's box but off the piece, and a
    // press there must go to what lies below.
    const QRect box = stamp->geometry();
    EXPECT_NE(canvas->dragView()->childAt(box.topRight() + QPoint(-2, 2)), stamp);
}

} // namespace
