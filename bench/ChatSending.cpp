// The budgets of writing and sending, and of the chat list, against the in-process stand-in's
// chat service (the seeded chat with 江南价投 grown to 500 messages):
//
// BM_SendTapToLocalRow: a tap on the send key with a text in the input, timed until the table
// shows the new sending row (appended, the table reloaded and scrolled, repainted). The reply is
// waited for outside the time. Target: 16 ms or less.
// BM_MergeSendReply: a send's reply handed to the open conversation as the root controller posts
// it, timed until the local row has become the stored message (the reply parsed, stored, the row
// filled and redrawn). Target: 5 ms or less.
// BM_ScrollChatList200: a chat list of 200 stored topics (pairs and groups, every row with its
// avatars cached); one frame is a scroll step with reused rows refilled and a synchronous
// repaint. Target: 4 ms a frame or less.
#include "support/ChatConversation.h"
#include "support/TableScroll.h"

#include "chat/ChatBaseCell.h"
#include "chat/ChatSQLModel.h"
#include "chat/ChatSender.h"
#include "chat/GroupChatTableView.h"
#include "text/HPGrowingTextView.h"

#include <QElapsedTimer>
#include <QPushButton>

#include <benchmark/benchmark.h>

namespace {

using benchsupport::Conversation;
using benchsupport::kMe;
using benchsupport::openAndSettle;
using benchsupport::settle;
using benchsupport::waitFor;

bool lastSent(ChatViewController *chat)
{
    const QList<ChatDetailItem> &list = chat->chatTableView()->chatDetailList();
    return !list.isEmpty() && !list.last().recordId.isEmpty();
}

void BM_SendTapToLocalRow(benchmark::State &state)
{
    Conversation c;
    if (!c.ok) {
        state.SkipWithError("the stand-in or the database did not start");
        return;
    }
    std::unique_ptr<ChatViewController> chat = openAndSettle(c);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        chat->textView()->setText(QStringLiteral("第%1句：今天$万科A(SZ000002)$怎么看？[微笑]").arg(++n));
        state.ResumeTiming();
        chat->sendBtn()->click();
        chat->chatTableView()->viewport()->repaint();
        state.PauseTiming();
        if (!waitFor([&chat] { return lastSent(chat.get()); })) {
            state.SkipWithError("the send was not answered");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["rows"] = double(chat->chatTableView()->chatDetailList().size());
}

void BM_MergeSendReply(benchmark::State &state)
{
    Conversation c;
    if (!c.ok) {
        state.SkipWithError("the stand-in or the database did not start");
        return;
    }
    std::unique_ptr<ChatViewController> chat = openAndSettle(c);
    ChatTableView *table = chat->chatTableView();
    QObject owner;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A local row and the server's answer to its text, fetched outside the time.
        ChatDetailItem local;
        local.contentType = ChatDetailItem::Text;
        local.content = QStringLiteral("合并第%1条").arg(++n);
        local.isMine = true;
        local.isUploading = true;
        local.localId = QStringLiteral("bench-%1").arg(n);
        const QString cursor = table->chatDetailList().last().time;
        table->chatDetailList().append(local);
        table->reloadData();
        QVariantMap reply;
        NetWorkManage::shareSingleNetWork()->sendChatTextMessage(
            &owner, kMe, c.topic, local.content, cursor, [&reply](const QVariant &r) { reply = r.toMap(); }, nullptr);
        if (!waitFor([&reply] { return !reply.isEmpty(); })) {
            state.SkipWithError("the send was not answered");
            break;
        }
        reply.insert(ChatSender::LocalIdKey, local.localId);
        reply.insert(ChatSender::TopicIdKey, c.topic);
        state.ResumeTiming();
        chat->chatSendOutcome(reply, false);
        table->viewport()->repaint();
        state.PauseTiming();
        if (table->chatDetailList().last().recordId.isEmpty() && !lastSent(chat.get())) {
            state.SkipWithError("the reply was not merged");
            break;
        }
        settle(5);
        state.ResumeTiming();
    }
    state.counters["rows"] = double(table->chatDetailList().size());
}

void BM_ScrollChatList200(benchmark::State &state)
{
    Conversation c;
    if (!c.ok) {
        state.SkipWithError("the stand-in or the database did not start");
        return;
    }
    QList<ChatTopicItem> topics;
    const QString avatar = QStringLiteral("http://127.0.0.1:%1/qmx/user/face.do?id=10007").arg(c.server.httpPort());
    for (int i = 0; i < 200; ++i) {
        ChatTopicItem t;
        t.chatTopicId = QString::number(5000 + i);
        t.createTime = QDateTime::currentDateTime().addSecs(-600LL * i).toString(QStringLiteral("yyyyMMddHHmmss"));
        const bool group = i % 3 == 0;
        t.name = group ? QStringLiteral("江南价投,短线小鹿,老周看盘,量化阿杰,新手小白") : QStringLiteral("江南价投");
        t.headurl = group ? QStringList(4, avatar).join(QLatin1Char(',')) : avatar;
        t.count = group ? 6 : 2;
        t.chatContent = QStringLiteral("第%1个聊天的最后一条消息[微笑]").arg(i);
        topics << t;
    }
    GroupChatTableView list(QRect(0, 0, 320, 504));
    list.show();
    // All 200 shown: a reply of twenty pages' worth, stored and read back without the server.
    QVariantList reply;
    for (const ChatTopicItem &t : topics)
        reply << QVariantMap{{QStringLiteral("chatTopicId"), t.chatTopicId}, {QStringLiteral("name"), t.name},
                             {QStringLiteral("headurl"), t.headurl}, {QStringLiteral("count"), t.count},
                             {QStringLiteral("chatContent"), t.chatContent}, {QStringLiteral("createTime"), t.createTime}};
    list.setPageCount(20);
    list.selectSqlChatListThenReqNewChatListByUserId(kMe);
    waitFor([&list] { return !list.isRequesting(); });
    list.setPageCount(20);
    list.getAllChatListFinished(QVariantMap{{QStringLiteral("allChatList"), reply}});
    if (list.allChatList().size() < 200) {
        state.SkipWithError("the topics were not stored");
        return;
    }
    QCoreApplication::processEvents();
    for (qreal y = 0; y <= list.tableView()->maximumContentOffset().y(); y += 300) {
        list.tableView()->setContentOffset(QPointF(0, y));
        settle(20);
    }
    settle(300);
    benchsupport::scrollFrames(state, list.tableView());
}

} // namespace

BENCHMARK(BM_SendTapToLocalRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeSendReply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollChatList200)->Arg(3)->Arg(70)->Arg(300)->Unit(benchmark::kMicrosecond);
