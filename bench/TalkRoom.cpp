// The issue room's budgets: one progress tick while a floor plays (0.5 ms or less), one move of the
// floor window to the next stored floor with its carousel and selector (2 ms or less), and the
// room's first frame from stored floors, from its creation to its drawn window (50 ms or less).
#include "VoiceFileStore.h"
#include "core/QMXCache.h"
#include "core/QMXCacheManager.h"
#include "core/QMXDatabase.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "platform/Animation.h"
#include "platform/AudioPlayer.h"
#include "platform/MediaSession.h"
#include "platform/Services.h"
#include "support/TalkWorld.h"
#include "talk/StockTalkJsonParser.h"
#include "talk/StockTalkPlayVC.h"
#include "talk/StockTalkRoomRequests.h"
#include "talk/StockTalkSQLManager.h"
#include "talk/TalkResources.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Seeds issue 5001 with 200 stored floors before a room exists, so open() can build the room from
// the store alone. open() is static, yet it needs a living RoomWorld around it; each benchmark
// declares the world first, so the room is destroyed before it.
struct RoomWorld : benchsupport::TalkWorld {
    RoomWorld()
    {
        for (int n = 1; n <= 200; ++n) {
            StockTalkPlayItem item;
            item.issueId = QStringLiteral("5001");
            item.floor = n;
            item.speakId = QString::number(100000 + n);
            item.content = StockTalkJsonParser::talkFileAddress(QStringLiteral("v%1.mp3").arg(n));
            item.second = 8;
            item.userId = QStringLiteral("30001");
            item.userName = QStringLiteral("老周说盘");
            StockTalkSQLManager::insertPlayItem(item);
        }
        StockTalkSQLManager::updatePlayCountByIssueId(QStringLiteral("5001"), 200);
        // The recorded play floor, 100, lies halfway through the 200 floors inserted above.
        StockTalkSQLManager::updatePlayFloorByIssueId(QStringLiteral("5001"), 100);
    }
    static std::unique_ptr<StockTalkPlayVC> open()
    {
        // The room takes no argument, so the issue id has to be in the shared cache before the
        // room is constructed and its view loaded.
        QMXCache::shareQMXCache().putValueToParamDictionary(StockTalkDict, QStringLiteral("5001"), QStringLiteral("issueId"));
        auto room = std::make_unique<StockTalkPlayVC>();
        room->resize(320, 568);
        room->loadViewIfNeeded();
        return room;
    }
};

void BM_ProgressTick(benchmark::State &state)
{
    RoomWorld world;
    auto room = RoomWorld::open();
    room->show();
    QCoreApplication::processEvents();
    // This is a copy of the second floor in the window. With fewer than two floors value() gives a
    // default item, and the check for a playing voice has to catch that.
    const StockTalkPlayItem floor = room->speakList().value(1);
    // The sound is stored under the floor's own address before playback is requested. Its length,
    // 8, matches the seconds given to every seeded floor.
    QMXCacheManager::storeDataForURL(VoiceFileStore::makeMp3(8), floor.content);
    room->playAudio(std::make_shared<StockTalkPlayItem>(floor));
    if (!room->voicePlayer() || !room->voicePlayer()->isPlaying())
        state.SkipWithError("the floor does not play");
    for (auto _ : state) {
        room->changePlayProgressBar();
        // The event pass is inside the timed loop, so work the tick has posted counts towards the
        // tick.
        QCoreApplication::processEvents();
    }
}

void BM_WindowMove(benchmark::State &state)
{
    RoomWorld world;
    auto room = RoomWorld::open();
    room->show();
    QCoreApplication::processEvents();
    qint64 floor = 2;
    for (auto _ : state) {
        // Choosing the last floor of the current window is what pushes the window forward. On an
        // empty list the index is -1, for which value() returns a default item.
        room->StockTalkPlayScrolViewDidSelectItem(room->speakList().value(room->speakList().size() - 1));
        floor = room->speakList().isEmpty() ? 2 : room->speakList().last().floor;
        // The issue ends at floor 200, so from 199 on the room is sent back to floor 2 with the
        // clock stopped. The stored play floor is changed first and the room told second, so both
        // agree when the moves resume.
        if (floor >= 199) {
            state.PauseTiming();
            StockTalkSQLManager::updatePlayFloorByIssueId(QStringLiteral("5001"), 2);
            room->StockTalkPlaySelectViewDidSelectedFloor(2);
            state.ResumeTiming();
        }
        QCoreApplication::processEvents();
    }
}

void BM_FirstFrameFromStoredFloors(benchmark::State &state)
{
    RoomWorld world;
    // One canvas of the room's size serves all rounds, which keeps its allocation out of the frame
    // time.
    QImage canvas(320, 568, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        auto room = RoomWorld::open();
        room->show();
        QCoreApplication::processEvents();
        room->render(&canvas);
        benchmark::DoNotOptimize(canvas.constBits());
        // Only creation and drawing are measured; destroying the room and handling the events it
        // leaves behind happen off the clock.
        state.PauseTiming();
        room.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_ProgressTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstFrameFromStoredFloors)->Unit(benchmark::kMillisecond);
