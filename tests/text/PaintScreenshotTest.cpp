// How the picture editor and its text editor look at 320 x 568 (the PNGs land in the screenshots
// folder).
#include "PaintFixture.h"

#include "platform/DrawingView.h"
#include "platform/Toast.h"
#include "platform/ViewController.h"
#include "platform/Window.h"
#include "support/Contrast.h"
#include "text/ChatEditPopView.h"
#include "text/EditableController.h"
#include "text/HPGrowingTextView.h"
#include "text/QMXPaintController.h"

#include <QLabel>
#include <QPainter>

#include <cmath>

using namespace painttest;

namespace {

// A chart-like picture: a light ground with a rising line of candles.
QImage chartPicture()
{
    QImage image(600, 900, QImage::Format_RGB32);
    image.fill(QColor(245, 245, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 200, 200), 2));
    for (int y = 100; y < 900; y += 100)
        p.drawLine(0, y, 600, y);
    // The 28 candles run from x = 20 to x = 573.5, inside the 600 pixel width. Each step takes 18
    // off mid, so the line climbs (y grows downwards) from about 700 to about 214, while the sine
    // adds a swing of at most 40 either way.
    for (int i = 0; i < 28; ++i) {
        const double x = 20 + i * 20.5;
        const double mid = 700 - i * 18 + 40 * std::sin(i * 0.9);
        const bool up = i % 3 != 1;
        p.setPen(QPen(up ? QColor(255, 86, 40) : QColor(46, 213, 93), 2));
        p.drawLine(QPointF(x, mid - 50), QPointF(x, mid + 50));
        p.fillRect(QRectF(x - 6, mid - 25, 12, 50), up ? QColor(255, 86, 40) : QColor(46, 213, 93));
    }
    return image;
}

// Counts the pixels whose red, green and blue each lie within the tolerance, ends included. With
// 12, a channel value of 200 matches 188 to 212. Alpha is left out of the comparison.
int pixelsNear(const QImage &image, const QColor &colour, int tolerance = 12)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance
                && std::abs(c.blue() - colour.blue()) <= tolerance)
                ++n;
        }
    return n;
}

TEST(PaintScreenshots, EditorWithStrokesStampsAndBubbles)
{
    texttest::initBundle();
    ui::setAnimationsEnabled(false);
    ui::ViewController presenter;
    presenter.resize(320, 568);
    presenter.show();
    auto *editor = new QMXPaintController;
    presenter.presentViewController(editor, false);
    editor->setImageContentMode(PaintImageView::ContentMode::AspectFit);
    editor->setFinalImage(chartPicture());
    QMXPaintView *canvas = editor->paintView();
    ASSERT_TRUE(qmxtest::waitFor([&] { return canvas->drawingView() != nullptr; }, 3000)); // the brush is chosen

    // Strokes in three colours.
    const int colours[] = {101, 103, 105};
    // The strokes lie at y = 60, 100 and 140 and swing by at most 15, so with a width of 4 there
    // are still 6 clear pixels between neighbours (77 to 83) and no stroke covers another.
    for (int i = 0; i < 3; ++i) {
        canvas->brushColourClicked(colours[i]);
        ui::DrawingView *drawing = canvas->drawingView();
        drawing->setLineWidth(4); // thicker than the default, so the colours count clearly
        drawing->beginStroke(QPointF(30, 60 + i * 40));
        for (int x = 40; x <= 290; x += 10)
            drawing->moveStroke(QPointF(x, 60 + i * 40 + 15 * std::sin(x / 30.0)));
        drawing->endStroke(QPointF(290, 60 + i * 40));
    }
    // Two stamps, one turned and scaled.
    canvas->stampClicked(103);
    // A click on a stamp or bubble appends its layer to the history, so last() must be read before
    // the next click; later it would name another item.
    auto *ring = qobject_cast<LayerItem *>(canvas->history().last().layer.data());
    ring->setCenter(QPointF(90, 250));
    canvas->stampClicked(102);
    auto *arrow = qobject_cast<LayerItem *>(canvas->history().last().layer.data());
    QTransform turned;
    turned.rotate(-30);
    turned.scale(1.4, 1.4);
    arrow->setPieceTransform(turned);
    arrow->setCenter(QPointF(220, 330));
    // Two bubbles in two text colours.
    canvas->bubbleClicked(100);
    auto *first = qobject_cast<ChatEditPopView *>(canvas->history().last().layer.data());
    first->setText(QStringLiteral("这里放量突破"));
    first->setCenter(QPointF(110, 170));
    canvas->bubbleClicked(101);
    auto *second = qobject_cast<ChatEditPopView *>(canvas->history().last().layer.data());
    second->setText(QStringLiteral("止损位"));
    second->setCenter(QPointF(230, 400));
    // The number picks the bubble, 1 for the first and 2 for the second, and the text colour then
    // goes to the bubble picked last. The two textColor checks below hold this pairing.
    canvas->dragViewSubTouched(1);
    canvas->textColourClicked(106);
    canvas->dragViewSubTouched(2);
    canvas->textColourClicked(102);
    canvas->toolBarButtonClicked(QMXPaintView::ToolBrush); // the brush colours back on show
    canvas->toolBarButtonClicked(QMXPaintView::ToolBrush);
    qmxtest::wait(30);

    const QImage shot = presenter.grab().toImage();
    qmxtest::screenshot(&presenter, QStringLiteral("paint_editor"));
    const qreal r = shot.devicePixelRatio();
    // The grabbed image is in device pixels, so areas grow with r * r. A stroke at least 260 long
    // and 4 wide covers some 1040 logical pixels; asking for 300 leaves room for softened edges
    // and for parts hidden under stamps and bubbles.
    for (int tag : colours)
        EXPECT_GT(pixelsNear(shot, QMXPaintView::brushColour(tag), 8), 300 * r * r) << tag;
    EXPECT_EQ(first->textColor(), QMXPaintView::textColour(106));
    EXPECT_EQ(second->textColor(), QMXPaintView::textColour(102));
    EXPECT_GT(pixelsNear(shot, QColor(235, 50, 45), 20), 500 * r * r) << "the red stamps";
    // The grey canvas around the fitted picture, the tool bar and the brush colours at the bottom.
    EXPECT_EQ(shot.pixelColor(QPoint(4, 300) * r), QColor(67, 67, 67));
    EXPECT_TRUE(canvas->brushColourPanel()->isVisible());
    // QRect::bottom() is top + height - 1, so 567 is the last row of the 568 high screen.
    EXPECT_EQ(canvas->toolBar()->geometry().bottom(), 567);
    delete editor; // before its presenter goes
    ui::setAnimationsEnabled(true);
}

TEST(PaintScreenshots, TextEditorWithAnOverLongText)
{
    texttest::initBundle();
    ui::setAnimationsEnabled(false);
    ui::ViewController presenter;
    presenter.resize(320, 568);
    presenter.show();
    auto *editor = new EditableController;
    presenter.presentViewController(editor, false);
    // The three parts make 14 + 19 + 40 = 73 characters, which is over the editor's limit: the
    // right button then leads to the hint and the toast checked below.
    editor->growingTextView()->setText(QString(14, QChar(0x6DA8)) + QStringLiteral("停板之后放量继续看多，明天高开就加仓，")
                                       + QString(40, QChar(0x4E70)));
    editor->rightButtonClicked();
    qmxtest::wait(30);
    qmxtest::screenshot(&presenter, QStringLiteral("paint_text_editor"));
    EXPECT_EQ(editor->countHintLbl()->text(), HPGrowingTextView::OverLimitText);
    ASSERT_NE(ui::Toast::current(editor), nullptr);
    EXPECT_NE(qmxtest::findByText(ui::Toast::current(editor), EditableController::TooLongToast), nullptr);
    delete editor; // before its presenter goes
    ui::setAnimationsEnabled(true);
}

// Over the editor's dark title bar the clock is light enough to read.
TEST(PaintScreenshots, TheClockOverTheTextEditorsBarIsLight)
{
    texttest::initBundle();
    ui::setAnimationsEnabled(false);
    ui::Window window(QSize(320, 568));
    auto *presenter = new ui::ViewController;
    window.setRootViewController(presenter);
    window.show();
    // A screen with the dark clock under it first, as the program's light screens have.
    window.statusBar()->setStyle(ui::StatusBarStyle::Default);
    auto *editor = new EditableController;
    presenter->presentViewController(editor, false);
    qmxtest::wait(30);
    // The style was set to Default just before the editor was presented, so finding LightContent
    // here shows that presenting it made the change.
    EXPECT_EQ(window.statusBar()->style(), ui::StatusBarStyle::LightContent);
    const QImage shot = window.grab().toImage();
    const qreal dpr = shot.devicePixelRatio();
    const QRect clock(QPoint(110, 2) * dpr, QSize(100, 16) * dpr);
    const QColor bar = shot.pixelColor(QPoint(20, 10) * dpr);
    // The bar colour comes from the same height as the clock but left of its area, which spans x =
    // 110 to 210. Only the strongest pixel is judged, since the softened edges of thin digits have
    // less contrast than their cores; 4.5 is the usual minimum ratio for readable text.
    EXPECT_GE(qmxtest::strongestPixel(shot, clock, bar).contrast, 4.5) << bar.name().toStdString();
    qmxtest::screenshot(&window, QStringLiteral("paint_text_editor_clock"));
    delete editor;
    ui::setAnimationsEnabled(true);
}

} // namespace
