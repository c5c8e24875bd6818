// The chat's picture screens against the in-process stand-in (the seeded demo chats, the chat
// file store and, for the charts, the simulated market):
//
// BM_OpenBrowser100: the photo browser opened on a topic of 100 stored pictures, all in the file
// cache, at the 50th: the pages made from the store, the browser shown over the conversation and
// painted with the tapped picture and its neighbours loaded. The other pages load when the user
// comes near them. Target: 50 ms or less.
// BM_CaptureAndCut: the stock-picture screen with a K-line of the simulated market drawn, the
// screen drawn at scale 1 and the chart area cut out of it. Target: 30 ms or less.
// BM_Grid100: the members screen's grid built for a reply of 100 members (avatars, names in
// their fitted sizes, separators, the leave key). Target: 20 ms or less.
#include "support/ChatConversation.h"

#include "chat/ChatBaseCell.h"
#include "chat/ChatDetailItem.h"
#include "chat/ChatParticipantViewController.h"
#include "chat/ChatPictureView.h"
#include "chat/ChatSQLModel.h"
#include "chat/ChatStockController.h"
#include "platform/ProgressHud.h"
#include "server/MarketRoutes.h"
#include "server/SimulatedMarket.h"
#include "stock/KLinePage.h"
#include "toolkit/MWPhoto.h"
#include "toolkit/QMXPhotoBrowser.h"

#include <QBuffer>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

using benchsupport::Conversation;
using benchsupport::kJiangnan;
using benchsupport::kMe;
using benchsupport::openAndSettle;
using benchsupport::settle;
using benchsupport::waitFor;

QByteArray jpeg(int i)
{
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(i * 37 % 360, 160, 220));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return data;
}

void BM_OpenBrowser100(benchmark::State &state)
{
    Conversation c;
    if (!c.ok) {
        state.SkipWithError("the stand-in or the database did not start");
        return;
    }
    std::unique_ptr<ChatViewController> chat = openAndSettle(c);
    ChatSQLModel::deleteChatDetailList(kMe, c.topic);
    for (int i = 0; i < 100; ++i) {
        ChatDetailItem item;
        item.recordId = QString::number(80000 + i);
        item.chatTopicId = c.topic;
        item.time = QDateTime::currentDateTime().addSecs(i * 60 - 6000).toString(QStringLiteral("yyyyMMddHHmmss"));
        item.userId = i % 2 ? kMe : kJiangnan;
        item.contentType = ChatDetailItem::Picture;
        item.content = QStringLiteral("bench_album_%1.jpg").arg(i);
        ChatSQLModel::insertChatDetailItemByMyUserId(kMe, item);
        QMXCacheManager::storeDataForChat(jpeg(i), item.content);
    }
    const QString tapped = QMXCacheManager::chatFileURL(QStringLiteral("bench_album_50.jpg"));
    int pages = 0;
    for (auto _ : state) {
        auto view = std::make_unique<ChatPictureView>(chat.get());
        view->showPicView(tapped, QString(), c.topic);
        QMXPhotoBrowser *browser = view->browser();
        if (!browser || !waitFor([browser] {
                for (int i = 49; i <= 51; ++i)
                    if (browser->photoAtIndex(i)->underlyingImage().isNull() ||
                        browser->photoAtIndex(i)->isLoadingInProgress())
                        return false;
                return true;
            })) {
            state.SkipWithError("the pictures did not load");
            break;
        }
        browser->repaint();
        state.PauseTiming();
        pages = browser->numberOfPhotos();
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
}

void BM_CaptureAndCut(benchmark::State &state)
{
    Conversation c;
    if (!c.ok) {
        state.SkipWithError("the stand-in or the database did not start");
        return;
    }
    SimulatedMarket::Options options;
    options.seed = 3;
    options.alwaysOpen = true;
    installSimulatedMarket(c.server, std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options));
    QMXCache::shareQMXCache().putValueToParamDictionary(ChatDict, c.topic, QStringLiteral("chatTopicId"));
    QMXCache::shareQMXCache().putValueToParamDictionary(ChatDict, QStringLiteral("1002"),
                                                        QStringLiteral("StockPictureType"));
    auto screen = std::make_unique<ChatStockController>();
    screen->loadViewIfNeeded();
    screen->show();
    if (!screen->kLinePage() || !waitFor([&screen] { return !screen->getProgressHUD() || !screen->getProgressHUD()->isShowing(); })) {
        state.SkipWithError("the chart did not load");
        return;
    }
    settle(100);
    QSize cut;
    for (auto _ : state) {
        const QImage picture = screen->captureChart();
        cut = picture.size();
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.counters["width"] = cut.width();
    state.counters["height"] = cut.height();
}

void BM_Grid100(benchmark::State &state)
{
    Conversation c;
    if (!c.ok) {
        state.SkipWithError("the stand-in or the database did not start");
        return;
    }
    QVariantList members;
    for (int i = 0; i < 100; ++i)
        members << QVariantMap{{QStringLiteral("userId"), QString::number(30000 + i)},
                               {QStringLiteral("name"), i % 3 ? QStringLiteral("价投%1").arg(i)
                                                              : QStringLiteral("长长的投资者名字%1号").arg(i)},
                               {QStringLiteral("headurl"), QString()}};
    const QVariant reply = QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("uList"), members}};
    ChatParticipantViewController screen;
    screen.loadViewIfNeeded();
    screen.show();
    for (auto _ : state) {
        screen.participantsFinished(reply);
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["members"] = 100;
}

} // namespace

BENCHMARK(BM_OpenBrowser100)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_CaptureAndCut)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Grid100)->Unit(benchmark::kMillisecond)->Iterations(20);
