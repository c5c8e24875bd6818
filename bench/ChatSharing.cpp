// Chats started from other screens, against the in-process stand-in (the seeded demo chats):
//
// BM_MarkUp20: a stock-query row of 20 names with their codes marked up (each name looked up in
// the stock database, the known ones linked). Target: 1 ms or less.
// BM_OpenPicker20: the chat picker made and shown with 20 stored chats (the newest ten read and
// laid out, the server's list asked for; its answer is not waited for). Target: 16 ms or less.
// BM_ScrollHistory200: a friend's stock-query history of 200 rows; one frame is a scroll step
// with the reused rows refilled and a synchronous repaint. Target: 4 ms a frame or less.
#include "support/ChatConversation.h"
#include "support/TableScroll.h"

#include "chat/ChatBaseCell.h"
#include "chat/ChatSQLModel.h"
#include "chat/MsgStockOppViewController.h"
#include "chat/NPChatSelector.h"
#include "market/KeyboardDB.h"

#include <benchmark/benchmark.h>

namespace {

using benchsupport::Conversation;
using benchsupport::kMe;

const QStringList kNames = {QStringLiteral("浦发银行(SH600000)"), QStringLiteral("万科A(SZ000002)"),
                            QStringLiteral("平安银行(SZ000001)"), QStringLiteral("中国平安(SH601318)"),
                            QStringLiteral("贵州茅台(SH600519)")};

QString twentyNames()
{
    QStringList names;
    for (int i = 0; i < 20; ++i)
        names << kNames.at(i % kNames.size());
    return names.join(QLatin1Char(','));
}

void BM_MarkUp20(benchmark::State &state)
{
    Conversation c;
    if (!c.ok) {
        state.SkipWithError("the stand-in or the database did not start");
        return;
    }
    const QString content = twentyNames();
    KeyboardDB::createDateBase();
    for (auto _ : state)
        benchmark::DoNotOptimize(MsgStockOppViewController::filterStockNameWithContent(content));
}

void BM_OpenPicker20(benchmark::State &state)
{
    Conversation c;
    if (!c.ok) {
        state.SkipWithError("the stand-in or the database did not start");
        return;
    }
    QList<ChatTopicItem> topics;
    for (int i = 0; i < 20; ++i) {
        ChatTopicItem t;
        t.chatTopicId = QString::number(900 + i);
        t.name = i % 3 ? QStringLiteral("江南价投") : QStringLiteral("短线小鹿,老周看盘,新股民");
        t.count = i % 3 ? 2 : 4;
        t.chatContent = QStringLiteral("今天大盘怎么看？");
        t.createTime = QDateTime::currentDateTime().addSecs(-600LL * i).toString(QStringLiteral("yyyyMMddHHmmss"));
        topics << t;
    }
    ChatSQLModel::updateAllChatTopicListByMyUserId(kMe, topics);
    for (auto _ : state) {
        auto picker = std::make_unique<NPChatSelector>();
        picker->loadViewIfNeeded();
        picker->show();
        picker->repaint();
        state.PauseTiming();
        picker.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void BM_ScrollHistory200(benchmark::State &state)
{
    Conversation c;
    if (!c.ok) {
        state.SkipWithError("the stand-in or the database did not start");
        return;
    }
    QVariantList records;
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < 200; ++i) {
        QStringList names;
        for (int k = 0; k <= i % 4; ++k)
            names << kNames.at((i + k) % kNames.size());
        records << QVariantMap{{QStringLiteral("msgId"), QString::number(i)},
                               {QStringLiteral("msgType"), QStringLiteral("ss")},
                               {QStringLiteral("msgTime"), now.addSecs(-3600LL * i).toString(QStringLiteral("yyyyMMddHHmmss"))},
                               {QStringLiteral("userId"), QStringLiteral("10003")},
                               {QStringLiteral("content"), names.join(QLatin1Char(','))}};
    }
    MsgStockOppViewController screen;
    screen.loadViewIfNeeded();
    screen.show();
    screen.reqGetQueryStockDataFinished(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("msgDyList"), records}});
    QCoreApplication::processEvents();
    benchsupport::scrollFrames(state, screen.refreshTableView()->tableView());
}

} // namespace

BENCHMARK(BM_MarkUp20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenPicker20)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ScrollHistory200)->Arg(3)->Arg(80)->Unit(benchmark::kMicrosecond);
