// The conversation screen's budgets, against the in-process stand-in's chat service (its seeded
// chat of every kind, grown to 500 messages by repeating its lines, a time stamp every few rows):
//
// BM_TextHeight500: the row height of a 500-character text with faces, web addresses, stock
// mentions, codes and @names, from a message that has not been laid out yet (the extraction with
// the chat's link switches and the fitted label height at 205). Target: 1 ms or less.
// BM_OpenChat: the screen made and opened on a topic of 500 stored messages: the window of the
// newest ten read, their heights, the cells built and filled (pictures, voices and avatars from
// the file cache), the table scrolled to the bottom and painted, the fetch sent. The fetch's
// answer is not waited for inside the time. Target: 30 ms or less.
// BM_ScrollMessages500: all 500 messages in the window (ten pulls' worth each), files cached;
// one frame is a scroll step (3 points, about one row of 80, a flick frame of 300) with the rows
// laid out again, reused cells refilled, and a synchronous repaint. Target: 4 ms a frame or less.
// BM_MergeFetch50: a fetch that brings 50 new messages of every kind into an open conversation,
// timed from the reply's arrival at the table to the repainted table: parsed, stored, the window
// read again, its rows measured, rebuilt and scrolled to the bottom. Target: 10 ms or less.
#include "support/ChatConversation.h"
#include "support/TableScroll.h"
#include "support/TemporaryHome.h"

#include "bundle/BundleData.h"
#include "chat/ChatBaseCell.h"
#include "chat/ChatSQLModel.h"
#include "chat/ChatTableView.h"
#include "chat/ChatViewController.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXCache.h"
#include "core/QMXCacheManager.h"
#include "core/QMXDatabase.h"
#include "core/QMXUser.h"
#include "core/RootController.h"
#include "core/Session.h"
#include "core/UploadContact.h"
#include "net/BaseUrls.h"
#include "net/HttpQueue.h"
#include "net/NetWorkManage.h"
#include "net/NetworkSetup.h"
#include "platform/Keychain.h"
#include "platform/Services.h"
#include "server/AccountStore.h"
#include "server/ChatStandin.h"
#include "server/FriendIndexRoutes.h"
#include "server/StandinServer.h"
#include "server/VoiceFileStore.h"
#include "voice/VoiceServices.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <functional>
#include <memory>

namespace {

using benchsupport::Conversation;
using benchsupport::kJiangnan;
using benchsupport::kMe;
using benchsupport::kMessages;
using benchsupport::openAndSettle;
using benchsupport::openChat;
using benchsupport::settle;
using benchsupport::waitFor;

// ---- the height of a long text ----

QString fiveHundredCharacters()
{
    static const QStringList faces = {QStringLiteral("[微笑]"), QStringLiteral("[大笑]"), QStringLiteral("[牛]"),
                                      QStringLiteral("[good]"), QStringLiteral("[思考]")};
    static const QStringList links = {QStringLiteral(" http://www.example.com/research/2024-bank.html "),
                                      QStringLiteral("$浦发银行(SH600000)$"), QStringLiteral("，关注600519，"),
                                      QStringLiteral(" @江南价投 "), QStringLiteral(" www.example.com/a ")};
    QString s;
    for (int i = 0; s.size() < 500; ++i) {
        s += QStringLiteral("今天大盘震荡上行，券商板块午后拉升");
        s += faces.at(i % faces.size());
        s += links.at(i % links.size());
    }
    return s.left(500);
}

void BM_TextHeight500(benchmark::State &state)
{
    benchsupport::temporaryHome();
    qmxInitBundleData();
    ChatDetailItem message;
    message.recordId = QStringLiteral("1");
    message.chatTopicId = QStringLiteral("1");
    message.contentType = ChatDetailItem::Text;
    message.content = fiveHundredCharacters();
    float height = 0;
    for (auto _ : state) {
        // A message as it comes from the store: nothing laid out yet.
        ChatDetailItem item = message;
        height = ChatBaseCell::getHeightOfCellByChatDetailItem(item);
        benchmark::DoNotOptimize(height);
    }
    state.counters["chars"] = double(message.content.size());
    state.counters["height"] = height;
}

// ---- opening a chat ----

void BM_OpenChat(benchmark::State &state)
{
    Conversation c;
    if (!c.ok) {
        state.SkipWithError("the stand-in or the database did not start");
        return;
    }
    // The first opening stores the 500 messages and caches the shown rows' files.
    openAndSettle(c).reset();
    settle(50);
    int rows = 0;
    for (auto _ : state) {
        std::unique_ptr<ChatViewController> chat = openChat(c.topic);
        state.PauseTiming();
        rows = int(chat->chatTableView()->chatDetailList().size());
        if (!waitFor([&chat] { return !chat->chatTableView()->isLoading(); }))
            state.SkipWithError("the fetch did not end");
        chat.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["stored"] = double(ChatSQLModel::selectCountChatDetailListByMyUserId(kMe, c.topic));
}

// ---- scrolling 500 messages ----

void BM_ScrollMessages500(benchmark::State &state)
{
    Conversation c;
    if (!c.ok) {
        state.SkipWithError("the stand-in or the database did not start");
        return;
    }
    std::unique_ptr<ChatViewController> chat = openAndSettle(c);
    ChatTableView *table = chat->chatTableView();
    while (!table->isNoSQLData() && table->chatDetailList().size() < kMessages)
        table->pullForOlder();
    if (table->chatDetailList().size() != kMessages) {
        const std::string why = "the window took " + std::to_string(table->chatDetailList().size()) + " rows";
        state.SkipWithError(why.c_str());
        return;
    }
    // Once down the whole conversation so that every picture, voice and avatar is in the cache.
    for (qreal y = 0; y <= table->maximumContentOffset().y() + 300; y += 300) {
        table->setContentOffset(QPointF(0, std::min(y, table->maximumContentOffset().y())));
        settle(30);
    }
    settle(300);
    benchsupport::scrollFrames(state, table);
}

// ---- merging a fetch of 50 ----

void BM_MergeFetch50(benchmark::State &state)
{
    Conversation c;
    if (!c.ok) {
        state.SkipWithError("the stand-in or the database did not start");
        return;
    }
    std::unique_ptr<ChatViewController> chat = openAndSettle(c);
    ChatTableView *table = chat->chatTableView();
    // The table's owner hears of the reply first (hideHud) and the table is done with it when
    // the event loop comes round again: the clock runs in between, plus the repaint.
    QObject owner;
    QElapsedTimer clock;
    double seconds = -1;
    ChatTableViewDelegate d;
    d.hideHud = [&] {
        clock.start();
        QTimer::singleShot(0, &owner, [&] {
            table->viewport()->repaint();
            seconds = clock.nsecsElapsed() / 1e9;
        });
    };
    table->setCtDelegate(&owner, std::move(d));
    int next = kMessages;
    qsizetype before = 0, after = 0;
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i)
            c.addLine(next++);
        before = ChatSQLModel::selectCountChatDetailListByMyUserId(kMe, c.topic);
        seconds = -1;
        QString cursor;
        const QList<ChatDetailItem> &list = table->chatDetailList();
        if (!list.isEmpty())
            cursor = list.last().time;
        table->getChatDetailList(cursor);
        if (!waitFor([&] { return seconds >= 0; })) {
            state.SkipWithError("the fetch did not end");
            break;
        }
        state.SetIterationTime(seconds);
        after = ChatSQLModel::selectCountChatDetailListByMyUserId(kMe, c.topic);
        if (after - before != 50) {
            state.SkipWithError("the fetch did not store 50 new messages");
            break;
        }
    }
    table->clearCtDelegate();
    state.counters["rows"] = double(table->chatDetailList().size());
}

} // namespace

BENCHMARK(BM_TextHeight500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenChat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollMessages500)->Arg(3)->Arg(80)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MergeFetch50)->UseManualTime()->Unit(benchmark::kMillisecond);
