// Favourites and components. BM_FavoritesRecordScroll: the record list with 500 records at the
// phone's size; one frame is a scroll step (3 points, one row, a flick frame of 300) with the rows
// laid out again, reused cells refilled and a synchronous repaint. Target: 4 ms a frame or less.
// BM_ComponentRowDrag: a row of the my-components editor carried by its handle among 30 rows; one
// frame is one mouse move of 4 points (up and down the list) and a synchronous repaint. Target:
// 8 ms a frame or less.
#include "support/TemporaryHome.h"
#include "support/TableScroll.h"
#include "core/QMXDatabase.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "home/AppInfoSQL.h"
#include "home/AppMarketController.h"
#include "home/NPFavoritesViewController.h"
#include "platform/TableView.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Everything the program writes goes to a folder of the run's own.
QTemporaryDir &home() { return benchsupport::temporaryHome(); }

QVariantMap fiveHundredRecords()
{
    QVariantList list;
    for (int i = 0; i < 500; ++i) {
        const QString title = i % 4 == 0 ? QStringLiteral("两市成交额重回万亿，北向资金连续三日净流入，机构看好后市结构性行情（第%1期）").arg(i)
                                         : QStringLiteral("银行股的“低估值”还能持续多久？%1").arg(i);
        list.append(QVariantMap{{QStringLiteral("recordId"), QString::number(90000 - i)},
                                {QStringLiteral("createTime"), QStringLiteral("20260313%1").arg(235959 - i * 3)},
                                {QStringLiteral("ftype"), QStringLiteral("1")},
                                {QStringLiteral("params"), QStringLiteral("{\"title\":\"%1\",\"content\":\"摘自《早盘速递》：作者从资金面、基本面两方面做了分析，值得一读。\"}")
                                                               .arg(title)}});
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("list"), list}};
}

void BM_FavoritesRecordScroll(benchmark::State &state)
{
    home();
    NPFavoritesViewController list;
    list.loadViewIfNeeded(); // nobody signed in: nothing is requested
    list.recordsFinished(fiveHundredRecords(), true);
    list.show();
    QCoreApplication::processEvents();
    ui::TableView *table = list.tableView();
    if (table->numberOfRowsInSection(0) != 500) {
        state.SkipWithError("the list did not take the rows");
        return;
    }
    benchsupport::scrollFrames(state, table);
}

void BM_ComponentRowDrag(benchmark::State &state)
{
    home();
    QMXDatabase::setDirectory(home().path());
    auto user = std::make_shared<QMXUser>();
    user->userId = QStringLiteral("10001");
    Session::current().signIn(user);
    QList<AppMarketComponents> rows;
    for (int i = 0; i < 30; ++i) {
        AppMarketComponents c;
        c.componentId = 3101 + i;
        c.mycomponentsId = 500 + i;
        c.componentName = QStringLiteral("组件%1").arg(i);
        c.sortNum = 30 - i;
        rows << c;
    }
    AppInfoSQL().insertAppSQL(rows);
    {
        AppMarketController editor;
        editor.loadViewIfNeeded();
        editor.show();
        QCoreApplication::processEvents();
        ui::TableView *table = editor.tableView();
        if (table->numberOfRowsInSection(0) != 30) {
            state.SkipWithError("the editor did not list the stored rows");
            Session::current().signOut();
            return;
        }
        QWidget *viewport = table->viewport();
        const int x = viewport->width() - 15;
        int y = int(table->rectForRowAtIndexPath({0, 1}).center().y());
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, y), viewport->mapToGlobal(QPointF(x, y)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &press);
        int dir = 4;
        for (auto _ : state) {
            y += dir;
            if (y > viewport->height() - 20 || y < 20)
                dir = -dir;
            QMouseEvent move(QEvent::MouseMove, QPointF(x, y), viewport->mapToGlobal(QPointF(x, y)), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &move);
            viewport->repaint();
        }
        state.counters["carrying"] = table->movingRow().isValid() ? 1 : 0;
        // Dropped where it is: the sort request finds no server and fails quietly.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, y), viewport->mapToGlobal(QPointF(x, y)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &release);
    }
    Session::current().signOut();
}

} // namespace

BENCHMARK(BM_FavoritesRecordScroll)->Arg(3)->Arg(80)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComponentRowDrag)->Unit(benchmark::kMicrosecond);
