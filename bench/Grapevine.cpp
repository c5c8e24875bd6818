// Stock rumours. BM_GrapevineUpdateAll: updateAllGrapevine on a list of 200 rumours (every read
// mark looked up, the list written back in one transaction). Target: 20 ms or less.
// BM_GrapevineRowDraw: a rumour row filled and painted while the user has 1,000 stored votes (the
// vote lookup of the row included). Target: 0.5 ms or less.
// BM_GrapevineListScroll: the market list with 200 rumours at the phone's size; one frame is a
// scroll step (3 points, one row, a flick frame of 300) with the rows laid out again, reused cells
// refilled, and a synchronous repaint. Target: 4 ms a frame or less.
// BM_GrapevineDetailScroll: a rumour's page with 200 comments (faces in some, both sides, vote
// badges) at the phone's size, scrolled the same way. Target: 4 ms a frame or less.
#include "support/TableScroll.h"
#include "support/TemporaryHome.h"

#include "core/QMXDatabase.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "news/GrapevineDetail.h"
#include "news/GrapevineListCell.h"
#include "news/GrapevineListTableView.h"
#include "news/GrapevineSQLModel.h"
#include "platform/TableView.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRows = 200;

QTemporaryDir &home() { return benchsupport::temporaryHome(); }

void signIn()
{
    home();
    QMXDatabase::setDirectory(home().path());
    auto user = std::make_shared<QMXUser>();
    user->userId = QStringLiteral("10001");
    Session::current().signIn(user);
}

GrapevineComponent rumour(int i)
{
    GrapevineComponent g;
    g.gvId = QString::number(300000 + i);
    g.userId = QString::number(20200 + i % 9);
    g.userName = QStringLiteral("股友%1").arg(i % 9);
    g.stock = QStringLiteral("浦发银行");
    g.content = i % 4 == 0 ? QStringLiteral("听说下周有重组消息公布，几个游资已经在悄悄吸筹了，大客户订单据说翻倍，三季报可能超预期，仅供参考[偷笑]")
                           : QStringLiteral("大股东可能减持，先避一避。");
    g.time = QStringLiteral("20260313%1").arg(100000 + i);
    g.isNamed = i % 3 == 0;
    g.trueNum = quint64(i * 7);
    g.falseNum = quint64(i % 13);
    g.tcount = quint64(i % 40);
    return g;
}

QVariantMap twoHundredRumours()
{
    QVariantList list;
    for (int i = 0; i < kRows; ++i) {
        const GrapevineComponent g = rumour(i);
        list.append(QVariantMap{{QStringLiteral("gvId"), g.gvId}, {QStringLiteral("userId"), g.userId},
                                {QStringLiteral("userName"), g.userName}, {QStringLiteral("content"), g.content},
                                {QStringLiteral("stock"), g.stock}, {QStringLiteral("time"), g.time},
                                {QStringLiteral("isNamed"), g.isNamed}, {QStringLiteral("trueNum"), qint64(g.trueNum)},
                                {QStringLiteral("falseNum"), qint64(g.falseNum)}, {QStringLiteral("tcount"), qint64(g.tcount)}});
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("gvList"), list}};
}

void BM_GrapevineUpdateAll(benchmark::State &state)
{
    signIn();
    QList<GrapevineComponent> list;
    for (int i = 0; i < kRows; ++i)
        list.append(rumour(i));
    GrapevineSQLModel::updateAllGrapevine(list);
    for (auto _ : state) {
        QList<GrapevineComponent> copy = list;
        GrapevineSQLModel::updateAllGrapevine(copy);
        benchmark::DoNotOptimize(copy.first().isRead);
    }
}

void BM_GrapevineRowDraw(benchmark::State &state)
{
    signIn();
    for (int i = 0; i < 1000; ++i) {
        GrapevineComponent voted;
        voted.gvId = QString::number(500000 + i);
        GrapevineSQLModel::insertGrapevineHadClickItem(voted);
    }
    GrapevineListCell cell;
    cell.resize(320, 160);
    QPixmap canvas(320, 160);
    const GrapevineComponent g = rumour(4);
    for (auto _ : state) {
        const bool votable = !GrapevineSQLModel::selectGrapevineHadClickRecord(g.gvId);
        cell.fill(g, votable);
        cell.render(&canvas);
        benchmark::DoNotOptimize(votable);
    }
}

void BM_GrapevineListScroll(benchmark::State &state)
{
    signIn();
    GrapevineListTableView list(QRect(0, 64, 320, 568 - 114), true, QStringLiteral("10001"));
    list.applyListReply(1, twoHundredRumours());
    list.show();
    QCoreApplication::processEvents();
    ui::TableView *table = list.tableView();
    if (table->numberOfRowsInSection(0) != kRows + 1) {
        state.SkipWithError("the list did not take the rows");
        return;
    }
    benchsupport::scrollFrames(state, table);
}

QVariantMap twoHundredComments()
{
    QVariantList comments;
    for (int i = 0; i < kRows; ++i) {
        const QString text = i % 5 == 0 ? QStringLiteral("消息靠谱吗[疑问]我看盘口挺弱的，先观望两天再说[微笑]")
                                         : QStringLiteral("收到，谢谢分享。").repeated(1 + i % 4);
        comments.append(QVariantMap{{QStringLiteral("CId"), QString::number(700000 + i)},
                                    {QStringLiteral("userId"), i % 6 == 0 ? QStringLiteral("10001") : QString::number(20200 + i % 9)},
                                    {QStringLiteral("userName"), QStringLiteral("股友%1").arg(i % 9)},
                                    {QStringLiteral("comment"), text}, {QStringLiteral("isTrue"), i % 3},
                                    {QStringLiteral("time"), QStringLiteral("20260313%1").arg(100000 + i)}});
    }
    const QVariantMap top{{QStringLiteral("gvId"), QStringLiteral("300004")}, {QStringLiteral("userId"), QStringLiteral("20204")},
                          {QStringLiteral("userName"), QStringLiteral("股友4")}, {QStringLiteral("stock"), QStringLiteral("浦发银行")},
                          {QStringLiteral("content"), rumour(4).content}, {QStringLiteral("time"), QStringLiteral("20260313100004")},
                          {QStringLiteral("trueNum"), 28}, {QStringLiteral("falseNum"), 4}, {QStringLiteral("isClick"), true},
                          {QStringLiteral("voters"), QStringLiteral("江南价投、短线小鹿等32人参与投票")}};
    return {{QStringLiteral("success"), true}, {QStringLiteral("isNamed"), false}, {QStringLiteral("topInfo"), top},
            {QStringLiteral("gList"), comments}};
}

void BM_GrapevineDetailScroll(benchmark::State &state)
{
    signIn();
    GrapevineDetail screen;
    screen.resize(320, 568);
    // Loaded first (here without an id, so it asks nothing), then the reply fills it.
    screen.loadViewIfNeeded();
    screen.show();
    QCoreApplication::processEvents();
    screen.reqGrapevineDataFinished(twoHundredComments());
    QCoreApplication::processEvents();
    ui::TableView *table = screen.gvTableView()->tableView();
    if (table->numberOfRowsInSection(1) != kRows) {
        state.SkipWithError("the page did not take the comments");
        return;
    }
    benchsupport::scrollFrames(state, table, 1);
}

} // namespace

BENCHMARK(BM_GrapevineUpdateAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrapevineRowDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GrapevineListScroll)->Arg(3)->Arg(80)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GrapevineDetailScroll)->Arg(3)->Arg(80)->Arg(300)->Unit(benchmark::kMicrosecond);
