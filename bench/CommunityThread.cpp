// The post thread's budgets at the phone's size: the heights of a thread of 200 floors with two
// comments each measured once in 40 ms or less, and that thread scrolled at 4 ms a frame or less;
// one frame of the pop-out menu's slide (the menu moved by a fifteenth of its 75 points and the
// screen repainted) in 4 ms or less; a follow's comment thread of 500 comments (texts with faces,
// stock mentions and replies, every fifth a voice) scrolled at 4 ms a frame or less (steps of 3,
// 60 and 300 points); one frame of the pictures' zoom (the zoom picture moved by its animation
// between a thumbnail and the whole window, and the window repainted) in 8 ms or less.
#include "support/TableScroll.h"
#include "bundle/BundleData.h"
#include "community/ZizidoZiduraPlazaDetailCells.h"
#include "community/ZizidoZiduraPlazaDetailViewController.h"
#include "community/ZizidoZiduraPlazaFollowCommentViewController.h"
#include "community/ZizidoZiduraPopOutMenu.h"
#include "community/ZizidoZiduraPlazaRecordParser.h"
#include "core/QMXCacheManager.h"
#include "text/MLEmojiLabel.h"
#include "toolkit/QMXPhotoBrowser.h"
#include "toolkit/ZizidoZiduraShowAllPicture.h"
#include "platform/Animation.h"
#include "platform/TableView.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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

const QStringList &sayings()
{
    static const QStringList list = {
        QStringLiteral("这个位置我也在加仓[微笑]"),
        QStringLiteral("$浦发银行(SH600000)$ 今天放量了，#每日复盘# 里说过的"),
        QStringLiteral("仓位控制好就行，别追高[大笑][大笑]，慢慢来，长期看好这家公司的基本面和分红"),
    };
    return list;
}

QVariantMap user(int i)
{
    return {{QStringLiteral("userId"), 10003 + i % 7},
            {QStringLiteral("userName"), QStringLiteral("股友%1").arg(i % 7)},
            {QStringLiteral("headurl"), QString()}};
}

QVariantMap follow(int floor, int comments)
{
    QVariantMap f = user(floor);
    f.insert(QStringLiteral("squareFollowId"), QString::number(90000 + floor));
    f.insert(QStringLiteral("squareId"), 5000000001LL);
    f.insert(QStringLiteral("floor"), floor);
    f.insert(QStringLiteral("say"), sayings().at(floor % sayings().size()));
    f.insert(QStringLiteral("createTime"), QStringLiteral("20260311%1").arg(90000 + floor, 6, 10, QLatin1Char('0')));
    f.insert(QStringLiteral("commentNum"), comments);
    return f;
}

QVariantMap comment(int i)
{
    QVariantMap c = user(i);
    c.insert(QStringLiteral("squareCommentId"), QString::number(200000 + i));
    c.insert(QStringLiteral("squareFollowId"), QStringLiteral("90002"));
    c.insert(QStringLiteral("createTime"), QStringLiteral("20260312%1").arg(100000 + i, 6, 10, QLatin1Char('0')));
    if (i % 3 == 1) {
        c.insert(QStringLiteral("replyId"), QString::number(10003 + (i + 1) % 7));
        c.insert(QStringLiteral("replyName"), QStringLiteral("股友%1").arg((i + 1) % 7));
    }
    if (i % 5 == 4)
        c.insert(QStringLiteral("fUrl"), QStringLiteral("[qmx_voice]=http://127.0.0.1:1/?getVoice=bench.amr,%1").arg(3 + i % 40));
    else
        c.insert(QStringLiteral("say"), sayings().at(i % sayings().size()));
    return c;
}

// A first page of `floors` follows, each with its two first comments, and the post.
QVariantMap threadPage(int floors)
{
    QVariantList follows;
    for (int floor = 2; floor < floors + 2; ++floor) {
        QVariantMap f = follow(floor, 2);
        f.insert(QStringLiteral("commentList"), QVariantList{comment(floor * 2), comment(floor * 2 + 1)});
        follows << f;
    }
    QVariantMap square = user(0);
    square.insert(QStringLiteral("squareId"), 5000000001LL);
    square.insert(QStringLiteral("type"), QStringLiteral("text"));
    square.insert(QStringLiteral("say"), sayings().at(2));
    square.insert(QStringLiteral("createTime"), QStringLiteral("20260311090000"));
    return {{QStringLiteral("success"), true}, {QStringLiteral("followList"), follows}, {QStringLiteral("square"), square}};
}

void threadHeightsOfTwoHundredFloors(benchmark::State &state)
{
    static Home home;
    MLEmojiLabel label;
    ZizidoZiduraPlazaRecordParser parser;
    QList<ZizidoZiduraPlazaRecord> parsed;
    for (const QVariant &f : threadPage(200).value(QStringLiteral("followList")).toList())
        parsed << parser.parserPlazaFollow(f);
    for (auto _ : state) {
        state.PauseTiming();
        QList<ZizidoZiduraPlazaRecord> floors = parsed; // not measured yet
        state.ResumeTiming();
        float total = 0;
        for (ZizidoZiduraPlazaRecord &r : floors)
            total += detailrows::followHeight(r, false, &label);
        benchmark::DoNotOptimize(total);
    }
}

void threadScroll(benchmark::State &state)
{
    static Home home;
    ZizidoZiduraPlazaDetailViewController thread;
    thread.resize(320, 568);
    thread.loadViewIfNeeded();
    thread.headerTalkieFinish(threadPage(200));
    thread.show();
    QCoreApplication::processEvents();
    ui::TableView *table = thread.tvPlaza()->tableView();
    if (table->numberOfRowsInSection(0) != 201) {
        state.SkipWithError("the thread did not take the floors");
        return;
    }
    benchsupport::scrollFrames(state, table);
}

void pictureZoomFrame(benchmark::State &state)
{
    static Home home;
    QWidget window;
    window.resize(320, 568);
    auto *tile = new QWidget(&window);
    tile->setGeometry(10, 260, 95, 130);
    QImage picture(720, 540, QImage::Format_RGB32);
    picture.fill(QColor(90, 140, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const QString url = QStringLiteral("http://127.0.0.1:1/bench_zoom.png");
    QMXCacheManager::storeDataForURL(png, url);
    window.show();
    ZizidoZiduraShowAllPicture viewer(&window);
    ui::setAnimationsEnabled(true);
    // Frames of the real zooms, in and out over and over: each iteration lets the animation move
    // the zoom picture and repaints the window; a finished zoom-in is closed at once, an idle
    // viewer opens again.
    for (auto _ : state) {
        if (!viewer.isShowPicture())
            viewer.showPicViewWithUrlArray({url}, 0, tile);
        else if (viewer.browser() && viewer.browser()->isVisible())
            viewer.browser()->dismiss();
        QCoreApplication::processEvents();
        window.repaint();
    }
    state.counters["zooming"] = viewer.bgImageView() ? 1 : 0;
    ui::setAnimationsEnabled(false);
}

void menuSlideFrame(benchmark::State &state)
{
    static Home home;
    ZizidoZiduraPlazaDetailViewController thread;
    thread.resize(320, 568);
    thread.loadViewIfNeeded();
    thread.headerTalkieFinish(threadPage(20));
    thread.show();
    QCoreApplication::processEvents();
    ZizidoZiduraPopOutMenu *menu = thread.menu();
    if (!menu || !menu->isVisible()) {
        state.SkipWithError("the thread shows no menu");
        return;
    }
    // Fifteen frames out, fifteen back: what the 0.35 s slide draws.
    constexpr int kFrames = 15;
    const int step = ZizidoZiduraPlazaDetailViewController::MenuSlide / kFrames;
    int frame = 0;
    for (auto _ : state) {
        menu->moveVertically(frame < kFrames ? step : -step);
        frame = (frame + 1) % (2 * kFrames);
        QCoreApplication::processEvents();
        thread.repaint();
    }
}

void commentThreadScroll(benchmark::State &state)
{
    static Home home;
    ZizidoZiduraPlazaFollowCommentViewController screen;
    screen.resize(320, 568);
    screen.loadViewIfNeeded();
    QVariantList comments;
    for (int i = 0; i < 500; ++i)
        comments << comment(i);
    screen.headerTalkieFinish(QVariantMap{{QStringLiteral("success"), true},
                                          {QStringLiteral("follow"), follow(2, 500)},
                                          {QStringLiteral("commentList"), comments}});
    screen.show();
    QCoreApplication::processEvents();
    ui::TableView *table = screen.tvPlaza()->tableView();
    if (table->numberOfRowsInSection(0) != 501) {
        state.SkipWithError("the screen did not take the comments");
        return;
    }
    benchsupport::scrollFrames(state, table);
}

} // namespace

BENCHMARK(threadHeightsOfTwoHundredFloors)->Unit(benchmark::kMillisecond);
BENCHMARK(threadScroll)->Arg(3)->Arg(60)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(pictureZoomFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(menuSlideFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(commentThreadScroll)->Arg(3)->Arg(60)->Arg(300)->Unit(benchmark::kMicrosecond);
