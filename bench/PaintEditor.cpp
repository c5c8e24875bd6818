// The picture editor at phone size.
//
//   BM_StrokeSegmentRepaint  one more piece of a stroke, repainted, on a canvas with 100 strokes
//                            and 20 stamps and bubbles                                 <= 4 ms
//   BM_DragStampFrame        one frame of dragging a stamp over that canvas            <= 4 ms
//   BM_ExportJpeg            the edited picture cut out and encoded as JPEG            <= 60 ms
#include "bundle/BundleData.h"
#include "core/UIImageSize.h"
#include "platform/Animation.h"
#include "platform/DrawingView.h"
#include "text/DragPhotoView.h"
#include "text/LayerItem.h"
#include "text/QMXPaintView.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// Points the data home at a temporary directory. Each benchmark declares it before its BusyCanvas,
// so it is set up first and, as locals die in reverse order, the directory is removed after the
// canvas is gone.
struct PaintHome {
    PaintHome()
    {
        // Set before qmxInitBundleData, so that a data path looked up from there on falls inside
        // the temporary directory.
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        qmxInitBundleData();
        ui::setAnimationsEnabled(false);
    }
    QTemporaryDir dir;
};

// A shown editor canvas with a picture, 100 strokes and 20 stamps and bubbles.
struct BusyCanvas {
    BusyCanvas()
    {
        screen.resize(320, 568);
        canvas = new QMXPaintView(QRect(0, 64, 320, 460), &screen);
        QImage picture(640, 960, QImage::Format_RGB32);
        picture.fill(QColor(240, 240, 235));
        QPainter p(&picture);
        for (int i = 0; i < 60; ++i)
            p.fillRect(QRect(i * 10, 900 - i * 12, 8, 60), i % 2 ? QColor(255, 86, 40) : QColor(46, 213, 93));
        // Ends painting before the picture is handed over; otherwise p would stay active on it
        // until the constructor returns.
        p.end();
        canvas->setImage(picture);
        screen.show();
        canvas->toolBarButtonClicked(QMXPaintView::ToolBrush);
        // Stroke s runs along y = 5 + 4.5 s, so the last one lies at 450.5, inside the canvas
        // height of 460. Each takes 25 moves, x = 20 to 308, between its begin and its end.
        for (int s = 0; s < 100; ++s) {
            canvas->brushColourClicked(100 + s % 7);
            ui::DrawingView *d = canvas->drawingView();
            d->beginStroke(QPointF(10, 5 + s * 4.5));
            for (int x = 20; x < 310; x += 12)
                d->moveStroke(QPointF(x, 5 + s * 4.5 + 6 * std::sin(x / 20.0)));
            d->endStroke(QPointF(310, 5 + s * 4.5));
        }
        for (int i = 0; i < 20; ++i) {
            if (i % 2)
                canvas->stampClicked(100 + i % 5);
            else
                canvas->bubbleClicked(100 + i % 5);
            // The piece just added is taken from the end of the history, so this must directly
            // follow the click.
            auto *piece = qobject_cast<LayerItem *>(canvas->history().last().layer.data());
            // Five columns and four rows: i = 7 is column 2, row 1, centred at (150, 140).
            piece->setCenter(QPointF(30 + (i % 5) * 60, 40 + (i / 5) * 100));
        }
        canvas->toolBarButtonClicked(QMXPaintView::ToolBrush);
        QCoreApplication::processEvents();
        // One full synchronous paint here keeps the first paint of the whole screen out of the
        // measured frames.
        screen.repaint();
    }
    QWidget screen;
    QMXPaintView *canvas = nullptr;
};

// The stroke stays open for the whole run, so a frame pays for one move and its repaint, not for
// beginning or ending a stroke.
void BM_StrokeSegmentRepaint(benchmark::State &state)
{
    PaintHome home;
    BusyCanvas busy;
    ui::DrawingView *d = busy.canvas->drawingView();
    d->beginStroke(QPointF(160, 230));
    double t = 0;
    for (auto _ : state) {
        t += 0.05;
        // A circle of radius 120 round the starting point: 0.05 radians more gives a piece about 6
        // points long, and x stays within 40 to 280.
        d->moveStroke(QPointF(160 + 120 * std::cos(t), 230 + 120 * std::sin(t)));
        busy.screen.repaint(); // only the area the new piece touches is dirty
    }
    d->endStroke(QPointF(160, 230));
}
BENCHMARK(BM_StrokeSegmentRepaint)->Unit(benchmark::kMillisecond);

void BM_DragStampFrame(benchmark::State &state)
{
    PaintHome home;
    BusyCanvas busy;
    busy.canvas->stampClicked(103);
    DragPhotoView *layer = busy.canvas->dragView();
    layer->raise();
    auto *stamp = qobject_cast<LayerItem *>(busy.canvas->history().last().layer.data());
    int step = 0;
    for (auto _ : state) {
        // Forty frames one way, forty back: steps 0 to 39 add (3, 1.5), steps 40 to 79 add (-3,
        // -1.5). The offsets cancel after 80 frames, so a long run does not push the stamp ever
        // further away.
        const double dx = (step++ / 40) % 2 ? -3 : 3;
        layer->piecePanned(stamp, QPointF(dx, 1.5 * (dx > 0 ? 1 : -1)));
        busy.screen.repaint();
    }
}
BENCHMARK(BM_DragStampFrame)->Unit(benchmark::kMillisecond);

void BM_ExportJpeg(benchmark::State &state)
{
    PaintHome home;
    BusyCanvas busy;
    // The canvas is left alone between passes, so each one exports the same picture.
    for (auto _ : state) {
        const QByteArray jpeg = UIImageSize::jpegData(busy.canvas->getPaintViewImage(), 100);
        benchmark::DoNotOptimize(jpeg.size());
    }
}
BENCHMARK(BM_ExportJpeg)->Unit(benchmark::kMillisecond);

} // namespace
