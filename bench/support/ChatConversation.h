#pragma once

// The chat benchmarks' set-up: the in-process stand-in with the demo accounts, their friends, the
// chat file store and the chat service; a fresh main database; the first demo account signed in.
// The seeded chat with 江南价投 holds every kind of message; it is grown to 500 by repeating its
// lines from both sides, with a time stamp every few rows.
#include "TemporaryHome.h"

#include "bundle/BundleData.h"
#include "chat/ChatTableView.h"
#include "chat/ChatViewController.h"
#include "core/QMXCache.h"
#include "core/QMXBaseViewController.h"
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

#include <atomic>
#include <functional>
#include <memory>

namespace benchsupport {

inline const QString kMe = QStringLiteral("10001");
inline const QString kJiangnan = QStringLiteral("10003");
constexpr int kMessages = 500;

inline bool waitFor(const std::function<bool()> &done, int ms = 10000)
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

inline void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The stand-in's clock: each look at it moves on 9 minutes, every fourth one 39, so that a time
// stamp shows every few rows; it ends about now.
inline ChatStandin::Clock steppingClock()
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

// The screen as the navigation shows it: the topic put in its parameters, loaded and appearing.
inline std::unique_ptr<ChatViewController> openChat(const QString &topic)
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
inline std::unique_ptr<ChatViewController> openAndSettle(Conversation &c)
{
    std::unique_ptr<ChatViewController> chat = openChat(c.topic);
    waitFor([&chat] { return !chat->chatTableView()->isLoading(); });
    settle(300);
    return chat;
}

} // namespace benchsupport
