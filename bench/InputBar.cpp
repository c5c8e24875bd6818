// The input bar at phone size, one keystroke at a time.
//
//   BM_ChangeHandlingLongText  what the field does at a keystroke in a text of 2,000 characters:
//                            the count, the measurement and the height, the label    <= 1 ms
//   BM_KeystrokeInLongText   the same keystroke typed in full (no target): the editor lays the
//                            whole paragraph out again, which is the text engine's work
//   BM_MatchingKeystroke     a code digit typed while matching stocks: the search of the bundled
//                            stock list and the match table placed and reloaded      <= 2 ms
//   BM_LayoutSixtyFaces      the face picker laying out the 60 bundled faces          <= 3 ms
//
// The bar reads the bundle's stock database and keeps its files in a temporary folder.
#include "bundle/BundleData.h"
#include "market/KeyboardDB.h"
#include "platform/Animation.h"
#include "text/FaceTable.h"
#include "text/HPGrowingTextView.h"
#include "text/HPTextViewInternal.h"
#include "text/QMXFaceView.h"
#include "text/SendMsgAndFaceView.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Home {
    Home()
    {
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
        qmxInitBundleData();
        ui::setAnimationsEnabled(false);
    }
    QTemporaryDir dir;
};

void key(QWidget *w, Qt::Key k, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
}

void BM_KeystrokeInLongText(benchmark::State &state)
{
    Home home;
    QWidget screen;
    screen.resize(320, 568);
    auto *view = new HPGrowingTextView(QRect(10, 400, 260, 35), &screen);
    view->setAnimateHeightChange(false);
    screen.show();
    QString text;
    for (int i = 0; i < 2000; ++i)
        text += (i % 3 == 0) ? QChar(0x4E2D) : QChar('a' + i % 26);
    view->setText(text);
    HPTextViewInternal *inner = view->internalTextView();
    bool typed = false;
    for (auto _ : state) {
        if (typed)
            key(inner, Qt::Key_Backspace);
        else
            key(inner, Qt::Key_X, QStringLiteral("x"));
        typed = !typed;
        benchmark::DoNotOptimize(view->count());
    }
    if (view->count() < 1300)
        state.SkipWithError("the text was not counted");
}
BENCHMARK(BM_KeystrokeInLongText)->Unit(benchmark::kMicrosecond);

void BM_ChangeHandlingLongText(benchmark::State &state)
{
    Home home;
    QWidget screen;
    screen.resize(320, 568);
    auto *view = new HPGrowingTextView(QRect(10, 400, 260, 35), &screen);
    view->setAnimateHeightChange(false);
    screen.show();
    QString text;
    for (int i = 0; i < 2000; ++i)
        text += (i % 3 == 0) ? QChar(0x4E2D) : QChar('a' + i % 26);
    view->setText(text);
    for (auto _ : state)
        view->textViewDidChange();
    if (view->count() < 1300 || view->height() != view->maxHeight())
        state.SkipWithError("the text was not handled");
}
BENCHMARK(BM_ChangeHandlingLongText)->Unit(benchmark::kMicrosecond);

void BM_MatchingKeystroke(benchmark::State &state)
{
    Home home;
    KeyboardDB::releaseShared();
    if (!KeyboardDB::createDateBase()->isOpen()) {
        state.SkipWithError("no stock database");
        return;
    }
    QWidget screen;
    screen.resize(320, 568);
    auto *bar = new SendMsgAndFaceView(QRect(0, 520, 320, 48), &screen);
    bar->setMonitorInputStock(true);
    screen.show();
    bar->showOrHideFaceView(false);
    HPTextViewInternal *inner = bar->textView()->internalTextView();
    key(inner, Qt::Key_6, QStringLiteral("6"));
    bool typed = false;
    for (auto _ : state) {
        if (typed)
            key(inner, Qt::Key_Backspace);
        else
            key(inner, Qt::Key_0, QStringLiteral("0")); // "60": a prefix with many codes
        typed = !typed;
    }
    if (bar->queryResult().isEmpty())
        state.SkipWithError("nothing was matched");
    bar->hideFaceViewAndKeyboard();
}
BENCHMARK(BM_MatchingKeystroke)->Unit(benchmark::kMicrosecond);

void BM_LayoutSixtyFaces(benchmark::State &state)
{
    Home home;
    if (FaceTable::shared().size() < 60) {
        state.SkipWithError("no face table");
        return;
    }
    QMXFaceView picker(QRect(0, 0, 320, 216), nullptr, QMXFaceView::Orientation::Portrait);
    for (auto _ : state)
        picker.creactFaceView();
    if (picker.pageCount() != 3)
        state.SkipWithError("the faces were not laid out");
}
BENCHMARK(BM_LayoutSixtyFaces)->Unit(benchmark::kMicrosecond);

} // namespace
