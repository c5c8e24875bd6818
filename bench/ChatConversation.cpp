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

const QString kMe = QStringLiteral("10001");
const QString kJiangnan = QStringLiteral("10003");
constexpr int kMessages = 500;

bool waitFor(const std::function<bool()> &done, int ms = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The stand-in's clock: each look at it moves on 9 minutes, every fourth one 39, so that a time
// stamp shows every few rows; it ends about now.
ChatStandin::Clock steppingClock()
{
    auto calls = std::make_shared<std::atomic<int>>(0);
    const QDateTime start = QDateTime::currentDateTime().addDays(-7);
    return [calls, start] {
        const int n = (*calls)++;
        return start.addSecs(60LL * (n * 9 + (n / 4) * 30));
    };
}

// The stand-in with the demo accounts, their friends, the chat file store and the chat service;
// a fresh main database; the first demo account signed in. The seeded chat with 江南价投 holds
// every kind of message; it is grown to 500 by repeating its lines from both sides.
struct Conversation {
    std::unique_ptr<platform::Keychain> previousKeychain;
    BaseUrls previousUrls;
    int previousSendDelay = 0;
    StandinServer server;
    std::shared_ptr<AccountStore> accounts;
    std::shared_ptr<VoiceFileStore> files;
    std::shared_ptr<ChatStandin> chats;
    QTemporaryDir dbDir;
    QString topic;
    QStringList lines; // the seeded chat's contents, every kind
    bool ok = false;

    Conversation()
    {
        benchsupport::temporaryHome();
        qmxInitBundleData();
        previousUrls = BaseUrls::current();
        previousKeychain = platform::Keychain::setInstance(std::make_unique<platform::MemoryKeychain>());
        accounts = std::make_shared<AccountStore>();
        accounts->addDemoAccounts();
        installAccountRoutes(server, accounts);
        friend_index::addDemoFriends(*accounts);
        files = std::make_shared<VoiceFileStore>();
        installVoiceFileStore(server, files);
        chats = std::make_shared<ChatStandin>(accounts, files, QString(), steppingClock());
        chats->seedDemoChats();
        installChatStandin(server, chats);
        if (!server.start())
            return;
        BaseUrls::setCurrent(BaseUrls::singleServer(QStringLiteral("127.0.0.1"), server.httpPort(), server.quotePort(),
                                                    server.gamePort()));
        previousSendDelay = HttpQueue::shared().sendDelay();
        HttpQueue::shared().setSendDelay(0);
        NetWorkManage::netWorkRelease();
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(dbDir.path());
        networksetup::install();
        voice::installServices();
        auto user = std::make_shared<QMXUser>();
        user->userId = kMe;
        user->sessionId = accounts->openSession(kMe);
        Session::current().signIn(user);

        topic = chats->pairTopic(kMe, kJiangnan);
        const std::optional<ChatStandin::Topic> seeded = chats->topic(topic);
        if (!seeded || seeded->messages.isEmpty())
            return;
        for (const ChatStandin::Message &m : seeded->messages)
            lines << m.content;
        for (qsizetype i = seeded->messages.size(); i < kMessages; ++i)
            addLine(int(i));
        ok = QMXDatabase::shareDatabase().isOpen() && chats->topic(topic)->messages.size() == kMessages;
    }

    ~Conversation()
    {
        Session::current().signOut();
        RootController::setQuoteConnectionFactory({});
        QMXCacheManager::setBaseUrlProviders({}, {});
        UploadContact::setUploader({});
        QMXBaseViewController::setSaveQueryStockUploader({});
        NetWorkManage::netWorkRelease();
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(QString());
        platform::Services::reset();
        HttpQueue::shared().setSendDelay(previousSendDelay);
        BaseUrls::setCurrent(previousUrls);
        server.stop();
        platform::Keychain::setInstance(std::move(previousKeychain));
    }

    // The i-th line of the grown chat: the seeded lines in turn, from alternating writers.
    void addLine(int i) { chats->addMessage(topic, i % 2 ? kMe : kJiangnan, lines.at(i % lines.size())); }
};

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

// The screen as the navigation shows it: the topic put in its parameters, loaded and appearing.
std::unique_ptr<ChatViewController> openChat(const QString &topic)
{
    QMXCache::shareQMXCache().putValueToParamDictionary(ChatDict, topic, QStringLiteral("chatTopicId"));
    auto chat = std::make_unique<ChatViewController>();
    chat->loadViewIfNeeded();
    chat->viewWillAppear(false);
    chat->show();
    QCoreApplication::processEvents();
    chat->repaint();
    return chat;
}

// Opens the topic once, waits for its fetch and for the files of the shown rows.
std::unique_ptr<ChatViewController> openAndSettle(Conversation &c)
{
    std::unique_ptr<ChatViewController> chat = openChat(c.topic);
    waitFor([&chat] { return !chat->chatTableView()->isLoading(); });
    settle(300);
    return chat;
}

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
