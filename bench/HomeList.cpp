// The home screen's list: rebuilding it from the stores (35 stored messages of four rows each and
// two headline cards) and scrolling it at the screen's size (320 x 504 under the title bar), one
// frame being a scroll step and a synchronous repaint. Targets: 3 ms a rebuild, 4 ms a frame.
#include "chat/MainMessageSQL.h"
#include "core/QMXDatabase.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "home/HomeViewController.h"
#include "platform/TableView.h"
#include "platform/UserDefaults.h"
#include "support/TableScroll.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Compact JSON text is the form both stores are given. A headline card passes through here twice:
// its row list becomes a string in "content", and the array holding that string is encoded again.
QString jsonText(const QVariant &value)
{
    return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
}

// Builds four rows whose times run from 09:10 to 09:40 in ten-minute steps. The article id is card
// * 10 + r, so card 2 gives 20 to 23; ids stay distinct between cards while a card has at most ten
// rows.
QVariantList rows(int card)
{
    QVariantList list;
    for (int r = 0; r < 4; ++r) {
        list.append(QVariantMap{{QStringLiteral("title"), QStringLiteral("第%1张卡片的第%2行：沪深两市成交放大").arg(card).arg(r)},
                                {QStringLiteral("content"), QStringLiteral("市场人士认为，成交放大表明增量资金正在入场<br/>短期内结构性行情有望延续。")},
                                {QStringLiteral("msgTime"), QStringLiteral("2026031309%1").arg(r * 10 + 10, 2, 10, QLatin1Char('0')) + QStringLiteral("00")},
                                {QStringLiteral("pview"), QStringLiteral("HotspotArticleVC")},
                                {QStringLiteral("params"), QStringLiteral("{\"articleId\":\"%1\"}").arg(card * 10 + r)}});
    }
    return list;
}

// The stores filled for user "1", inside a temporary documents folder.
struct HomeData {
    QTemporaryDir dir;
    bool ok = false;

    HomeData()
    {
        // The shared database is dropped before the folder is changed, so the open check below
        // concerns one in the temporary folder.
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(dir.path());
        // Leaving here keeps ok false, which both benchmarks test before they time anything. The
        // destructor still runs.
        if (!QMXDatabase::shareDatabase().isOpen())
            return;
        auto user = std::make_shared<QMXUser>();
        user->userId = QStringLiteral("1");
        Session::current().signIn(user);
        for (int i = 0; i < 35; ++i) {
            Msg msg;
            msg.userId = user->userId;
            msg.msgType = QStringLiteral("ms");
            // The day wraps after 28 to stay valid in any month, so cards 28 to 34 repeat days 01
            // to 07.
            msg.msgTime = QStringLiteral("202603%1093000").arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
            msg.title = QStringLiteral("卡片%1").arg(i);
            msg.content = jsonText(QVariantMap{{QStringLiteral("list"), rows(i)}});
            MainMessageSQL::insertMessageToDB(msg);
        }
        QVariantList headlines;
        // Cards 100 and 101 give article ids 1000 to 1013, clear of the stored cards' 0 to 343.
        for (int c = 0; c < 2; ++c)
            headlines.append(QVariantMap{{QStringLiteral("title"), QStringLiteral("今日头条")},
                                         {QStringLiteral("content"), jsonText(QVariantMap{{QStringLiteral("list"), rows(100 + c)}})}});
        platform::UserDefaults::standard().setString(HomeViewController::HeadlinesKey, jsonText(headlines));
        ok = true;
    }
    // Undoes the shared state for the next benchmark. The folder is a member, so it is deleted
    // only after this body has reset the database.
    ~HomeData()
    {
        platform::UserDefaults::standard().remove(HomeViewController::HeadlinesKey);
        Session::current().signOut();
        QMXDatabase::resetShared();
    }
};

void BM_HomeRebuildFromStore(benchmark::State &state)
{
    HomeData data;
    if (!data.ok) {
        state.SkipWithError("cannot open the database");
        return;
    }
    // Declared after data, so it is destroyed first, while the stores still exist.
    HomeViewController home;
    home.resize(320, 568);
    for (auto _ : state)
        home.loadMessageForSQL();
    state.counters["cards"] = double(home.msgArray().size());
}

void BM_HomeListScroll(benchmark::State &state)
{
    HomeData data;
    if (!data.ok) {
        state.SkipWithError("cannot open the database");
        return;
    }
    HomeViewController home;
    home.resize(320, 568);
    home.loadViewIfNeeded();
    home.loadMessageForSQL();
    home.show();
    // Handles the events queued by show() before timing starts.
    QCoreApplication::processEvents();
    ui::TableView *table = home.tvMsg()->tableView();
    table->reloadData();
    // The strip's section, the two headline cards and the 35 stored cards.
    if (table->numberOfSections() != 38) {
        // A different count would time another list, so the run ends with the number found.
        const std::string why = "the list took " + std::to_string(table->numberOfSections()) + " sections, not 38";
        state.SkipWithError(why.c_str());
        return;
    }
    // The timing loop runs inside this helper; everything above is untimed setup.
    benchscroll::scrollFrames(state, table);
}

} // namespace

BENCHMARK(BM_HomeRebuildFromStore)->Unit(benchmark::kMillisecond);
// Each Arg is a separate run. In microseconds, the 4 ms target reads as 4000.
BENCHMARK(BM_HomeListScroll)->Arg(3)->Arg(96)->Arg(300)->Unit(benchmark::kMicrosecond);
