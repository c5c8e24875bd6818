// The friend list: ordering and cutting 2,000 friends into letter sections (sort keys, the stable
// sort, the sections and the index; target 5 ms), and scrolling a list of 500 friends at the
// screen's size (320 x 504): one frame is a scroll step, the rows laid out again, reused cells
// refilled and a synchronous repaint. Steps: a slow drag (3 points), about one row (69) and a
// flick frame (300). Target: 4 ms a frame or less.
#include "friends/MyFriendTableView.h"
#include "platform/TableViewCell.h"
#include "toolkit/NameSections.h"

#include <QCoreApplication>
#include <QVariantMap>

#include <benchmark/benchmark.h>

namespace {

// Names of two to four ideographs and some Latin ones, spread over the letters.
QString nameOf(int i)
{
    static const QString syllables = QStringLiteral("江南价投短线小鹿老周看盘量化阿杰新手白王李张赵钱孙吴郑冯陈");
    if (i % 7 == 0)
        return QStringLiteral("trader%1").arg(i);
    QString name;
    for (int k = 0; k < 2 + i % 3; ++k)
        name += syllables.at((i * 7 + k * 13) % syllables.size());
    return name;
}

QList<FriendBaseItem> friends(int n)
{
    QList<FriendBaseItem> list;
    for (int i = 0; i < n; ++i) {
        FriendBaseItem f;
        f.userId = QString::number(20000 + i);
        f.name = nameOf(i);
        f.selfDescription = QStringLiteral("价值投资，长期持有。");
        list << f;
    }
    return list;
}

void BM_OrderAndSection2000(benchmark::State &state)
{
    const QList<FriendBaseItem> source = friends(2000);
    for (auto _ : state) {
        QList<FriendBaseItem> list = source;
        for (FriendBaseItem &f : list)
            f.pinYin = NameSections::sortKey(f.userId, f.name);
        NameSections::sort(list, [](const FriendBaseItem &f) { return f.pinYin; });
        const auto sections = NameSections::split(list, [](const FriendBaseItem &f) { return f.pinYin; });
        benchmark::DoNotOptimize(NameSections::indexTitles(NameSections::sizes(sections)));
    }
}

void BM_FriendListScroll(benchmark::State &state)
{
    MyFriendTableView view;
    view.resize(320, 504);
    view.show();
    QVariantList list;
    for (const FriendBaseItem &f : friends(500))
        list.append(QVariantMap{{QStringLiteral("userId"), f.userId},
                                {QStringLiteral("name"), f.name},
                                {QStringLiteral("selfDescription"), f.selfDescription}});
    // No user: the list is shown without being stored.
    view.getMyFriendsFinished(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("fList"), list}});
    QCoreApplication::processEvents();
    if (view.friendList().size() != 500) {
        state.SkipWithError("the list did not fill");
        return;
    }
    const qreal step = qreal(state.range(0));
    const qreal end = view.maximumContentOffset().y();
    qreal y = 0;
    for (auto _ : state) {
        y += step;
        if (y > end)
            y = 0;
        view.setContentOffset(QPointF(0, y));
        QCoreApplication::processEvents();
        view.viewport()->repaint();
    }
    state.counters["cells_alive"] = double(view.findChildren<ui::TableViewCell *>().size());
}

} // namespace

BENCHMARK(BM_OrderAndSection2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FriendListScroll)->Arg(3)->Arg(69)->Arg(300)->Unit(benchmark::kMicrosecond);
