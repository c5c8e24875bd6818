// The budgets of speaking in an issue: one frame of the room's table scrolled through 500 comments
// (voice and text, 4 ms or less) and the pictures grid of 200 pictures laid out (16 ms or less).
#include "core/QMXCache.h"
#include "core/QMXCacheManager.h"
#include "core/QMXDatabase.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "platform/Animation.h"
#include "platform/AudioPlayer.h"
#include "platform/MediaSession.h"
#include "platform/ScrollView.h"
#include "platform/Services.h"
#include "platform/TableView.h"
#include "support/TalkWorld.h"
#include "talk/StockTalkJsonParser.h"
#include "talk/StockTalkPictureIndex.h"
#include "talk/StockTalkPlayVC.h"
#include "talk/StockTalkRoomRequests.h"
#include "talk/TalkResources.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Puts 500 comments straight into the room's list, so no reply has to be parsed, then draws the
// whole room once for each scroll step. The cost therefore covers everything visible in the room,
// not just the table.
void BM_CommentScrollFrame(benchmark::State &state)
{
    benchsupport::TalkWorld world;
    // The issue id must be in the cache before the room is constructed, since the constructor is
    // given nothing.
    QMXCache::shareQMXCache().putValueToParamDictionary(StockTalkDict, QStringLiteral("5001"), QStringLiteral("issueId"));
    auto room = std::make_unique<StockTalkPlayVC>();
    room->resize(320, 568);
    room->loadViewIfNeeded();
    room->show();
    for (int i = 0; i < 500; ++i) {
        auto comment = std::make_shared<StockTalkPlayItem>();
        comment->isComment = true;
        comment->isMine = i % 7 == 0;
        comment->commentId = QString::number(1000 + i);
        comment->userId = QString::number(40001 + i % 60);
        comment->userName = QStringLiteral("听众%1").arg(i % 60 + 1);
        comment->updateTime = QStringLiteral("2026-12-10 10:00:00");
        // Rows 1, 4, 7 and so on up to 499 are spoken, 167 in all; the other 333 are typed. Voice
        // lengths run from 3 to 22.
        if (i % 3 == 1) {
            comment->contentType = StockTalkPlayItem::Voice;
            comment->content = StockTalkJsonParser::talkFileAddress(QStringLiteral("c%1.mp3").arg(i));
            comment->second = 3 + i % 20;
        } else {
            comment->contentType = StockTalkPlayItem::Text;
            comment->content = QStringLiteral("这个观点我同意，但要看成交量[赞] 第%1条").arg(i);
        }
        // The append works on the list the room itself holds. The table learns of the new rows
        // only through reloadData() after the loop.
        room->commentList() << comment;
    }
    room->myTableView()->reloadData();
    QCoreApplication::processEvents();
    ui::TableView *table = room->myTableView()->tableView();
    QImage canvas(320, 568, QImage::Format_ARGB32_Premultiplied);
    double y = 0;
    for (auto _ : state) {
        y += 37;
        // Beyond the last full screen the scroll starts again at the top. With content 1000 high
        // and a table of 500, y = 481 is still drawn, while 518 becomes 0. Content shorter than
        // the table makes the limit negative, so y stays 0.
        if (y > table->contentSize().height() - table->height())
            y = 0;
        table->setContentOffset(QPointF(0, y), false);
        // render() draws the room into the image before returning, so a frame needs no event pass.
        room->render(&canvas);
        benchmark::DoNotOptimize(canvas.constBits());
    }
}

void BM_PictureGrid200(benchmark::State &state)
{
    benchsupport::TalkWorld world;
    QMXCache::shareQMXCache().putValueToParamDictionary(StockTalkDict, QStringLiteral("5001"), QStringLiteral("issueId"));
    // Both entries belong to the same dictionary and have to be there before the screen is created
    // below.
    QMXCache::shareQMXCache().putValueToParamDictionary(StockTalkDict, QStringLiteral("1"), QStringLiteral("isComment"));
    auto screen = std::make_unique<StockTalkPictureIndex>();
    screen->resize(320, 568);
    screen->loadViewIfNeeded();
    screen->show();
    QList<StockTalkAttachItem> pictures;
    for (int i = 0; i < 200; ++i) {
        StockTalkAttachItem item;
        // Ids fall from 5000 to 4801 while floors rise, four pictures to a floor: pictures 0 to 3
        // belong to floor 1 and 196 to 199 to floor 50.
        item.attachId = QString::number(5000 - i);
        item.content = StockTalkJsonParser::talkFileAddress(QStringLiteral("p%1.jpg").arg(i));
        item.floor = QString::number(1 + i / 4);
        item.updateTime = QStringLiteral("2026-12-10 10:00:00");
        pictures << item;
    }
    for (auto _ : state) {
        // The same list is shown every round, so after the first round this measures replacing a
        // full grid. The event pass adds the layout work that was posted.
        screen->showList(pictures);
        QCoreApplication::processEvents();
    }
}

} // namespace

BENCHMARK(BM_CommentScrollFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureGrid200)->Unit(benchmark::kMillisecond);
