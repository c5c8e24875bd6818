// The budgets of making shows: a scroll frame through the column settings with 200 issues in edit
// mode (4 ms or less) and the 300 x 300 logo file a new column uploads (50 ms or less).
#include "support/TableScroll.h"
#include "support/TalkWorld.h"
#include "core/QMXCache.h"
#include "core/UIImageSize.h"
#include "platform/AlertView.h"
#include "talk/StockTalkMyInfoSetting.h"
#include "talk/StockTalkRoomRequests.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// Answers every page of the column at once, 20 issues a page, 10 pages.
class ColumnPages : public StockTalkRoomRequests {
public:
    // The finish callback runs inside this call, before it returns, so a caller has its page
    // without waiting for the event loop. Other selectors are accepted but never answered.
    bool send(QObject *, const QString &selector, const QVariantList &args, Finish finish, Fail) override
    {
        if (selector != GetTalkIssue || !finish)
            return true;
        const int page = args.value(0).toInt();
        QVariantList issues;
        // Page 3 gives n from 40 to 59, so ids 6041 to 6060. From page 11 on the list is empty
        // while the reply still reports success.
        for (int i = 0; i < 20 && page <= 10; ++i) {
            const int n = (page - 1) * 20 + i;
            issues << QVariantMap{{"issueId", QString::number(6001 + n)},
                                  {"talkId", "314"},
                                  {"issueTitle", QStringLiteral("第%1期 下周市场怎么走").arg(n + 1)},
                                  {"issueTime", "20261201100000"},
                                  {"lastUpdateTime", QStringLiteral("2026120%1%2").arg(1 + n / 100).arg(100000 + 9999 - n)}};
        }
        finish(QVariantMap{{"success", true},
                           {"talk", QVariantMap{{"talkId", "314"}, {"talkName", QStringLiteral("溪石聊股")},
                                                {"talkDesc", QStringLiteral("每周聊聊行情")}}},
                           {"issueList", issues}});
        return true;
    }
};

void BM_SettingsListScroll(benchmark::State &state)
{
    benchsupport::TalkWorld world;
    // setShared hands back the previous requests object, which is kept here so that it can be put
    // back at the end.
    std::unique_ptr<StockTalkRoomRequests> quiet = StockTalkRoomRequests::setShared(std::make_unique<ColumnPages>());
    // The column's id has to be in place before the screen loads; it is the same id the canned
    // replies carry.
    QMXCache::shareQMXCache().putValueToParamDictionary(StockTalkDict, QStringLiteral("314"), QStringLiteral("talkId"));
    auto screen = std::make_unique<StockTalkMyInfoSetting>();
    screen->resize(320, 568);
    screen->loadViewIfNeeded();
    // Nine pulls of the footer bring 180 issues; the other 20 of the expected 200 come from
    // loading the screen.
    for (int page = 1; page < 10; ++page)
        screen->refreshTableFooterDidTriggerRefresh(screen->refreshTableView()->footerView());
    // There is no return here, so the clean-up at the end still runs; a state skipped before its
    // loop gives no iterations.
    if (screen->tableData().size() != 200)
        state.SkipWithError("the settings did not list 200 issues");
    screen->show();
    QElapsedTimer wait;
    wait.start();
    // Edit mode does not have to be on right after showing, so events are processed until it is,
    // for two seconds at most.
    while (!screen->refreshTableView()->tableView()->isEditing() && wait.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    benchsupport::scrollFrames(state, screen->refreshTableView()->tableView(), 1);
    // The screen goes first, while the requests object it was loaded with still exists; the next
    // line replaces and destroys that object.
    screen.reset();
    StockTalkRoomRequests::setShared(std::move(quiet));
}

// A camera-sized picture turned into the logo file.
void BM_LogoFile(benchmark::State &state)
{
    benchsupport::TalkWorld world;
    QImage photo(1600, 1200, QImage::Format_RGB32);
    QPainter p(&photo);
    QLinearGradient sky(0, 0, 1600, 1200);
    sky.setColorAt(0, QColor(40, 110, 190));
    sky.setColorAt(1, QColor(230, 170, 80));
    // A new QImage has undefined pixels, so the gradient covers the whole picture before the
    // patches are drawn. Their offsets stay below 1500 and 1100, which keeps each 80 x 60 patch
    // inside the picture: patch 20 lands at 440, 1060.
    p.fillRect(photo.rect(), sky);
    for (int i = 0; i < 60; ++i)
        p.fillRect(QRect((i * 97) % 1500, (i * 53) % 1100, 80, 60), QColor::fromHsv((i * 37) % 360, 180, 220));
    // Painting ends before the clock starts, so the loop only reads the finished picture.
    p.end();
    for (auto _ : state) {
        const QString name = UIImageSize::createThumbImage(photo, QStringLiteral("10001"), QSizeF(300, 300), false);
        if (name.isEmpty())
            state.SkipWithError("no logo file");
        benchmark::DoNotOptimize(name);
    }
}

} // namespace

BENCHMARK(BM_SettingsListScroll)->Arg(3)->Arg(80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogoFile)->Unit(benchmark::kMillisecond);
