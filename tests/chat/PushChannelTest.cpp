// Chat pushes end to end: the stand-in's push line server, the device's push connection
// (SocketRemoteNotifications) with its registration, bad lines and reconnection, the binding of a
// token through "user/push", and a message of another account reaching the open chat (fetched,
// then a vibration) or, for another topic, the banner.
#include "ConversationFixture.h"

#include "ChatAutoReplies.h"
#include "PushStandin.h"
#include "chat/ChatSQLModel.h"
#include "text/HPGrowingTextView.h"
#include "core/QMXCustomStatusBar.h"
#include "platform/RemoteNotifications.h"
#include "platform/SocketRemoteNotifications.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QSignalSpy>

#include <algorithm>

#include <gtest/gtest.h>

using namespace chattest;

namespace {

class PushChannel : public ConversationFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        ConversationFixture::prepareStandin(server);
        push = std::make_shared<PushStandin>();
        ASSERT_TRUE(push->listen(0));
        installPushStandin(server, push, accounts, chats);
        // The two demo accounts' chat, opened by the first as its user would: the seeds hold none.
        chats->createTopic({First, Second}, false);
    }

    void beforeLaunch() override
    {
        auto device = std::make_unique<platform::SocketRemoteNotifications>(QStringLiteral("127.0.0.1"), push->port());
        device->setRetryScale(0.05);
        this->device = device.get();
        platform::Services::setRemoteNotifications(std::move(device));
    }

    // Registers the device and binds its token to `userId` as the home screen's upload does.
    void registerAndBind(const QString &userId)
    {
        bool registered = false;
        device->registerForRemoteNotifications(nullptr, [&](const platform::RemoteRegistration &r) { registered = r.ok(); });
        ASSERT_TRUE(qmxtest::waitFor([&] { return registered; }, 5000));
        signIn(userId);
        bool bound = false;
        QObject owner;
        NetWorkManage::shareSingleNetWork()->reqPushToken(
            &owner, QStringLiteral("loginAndReg"), userId,
            platform::RemoteRegistration::describeToken(platform::SocketRemoteNotifications::deviceToken()),
            [&](const QVariant &reply) { bound = reply.toMap().value(QStringLiteral("success")).toBool(); }, nullptr);
        ASSERT_TRUE(qmxtest::waitFor([&] { return bound; }, 5000));
        ASSERT_TRUE(qmxtest::waitFor([this] { return push->registeredCount() == 1; }, 5000));
    }

    // The first account's conversation in `topic`, opened on its bound device.
    ChatViewController *openChatOnBoundDevice(const QString &topic)
    {
        registerAndBind(First);
        if (HasFatalFailure())
            return nullptr;
        window()->show();
        return openChat(topic);
    }

    // Sends a text as another account does, with that account's session.
    void sendAs(const QString &userId, const QString &topic, const QString &text)
    {
        const QString previous = Session::current().userId();
        signIn(userId);
        bool done = false;
        QObject owner;
        NetWorkManage::shareSingleNetWork()->sendChatTextMessage(&owner, userId, topic, text, QString(),
                                                                 [&](const QVariant &) { done = true; }, nullptr);
        ASSERT_TRUE(qmxtest::waitFor([&] { return done; }, 5000));
        signIn(previous);
    }

    static QString bannerText()
    {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *bar = qobject_cast<QMXCustomStatusBar *>(w); bar && bar->isVisible())
                return bar->text();
        return {};
    }

    std::shared_ptr<PushStandin> push;
    platform::SocketRemoteNotifications *device = nullptr;
};

} // namespace

TEST_F(PushChannel, AMessageOfTheSecondAccountReachesTheFirstsDevice)
{
    registerAndBind(First);
    const QString boundBy = Session::current().sessionId();
    EXPECT_EQ(push->userOfToken(platform::SocketRemoteNotifications::deviceToken().toHex()), First);
    const QString topic = chats->pairTopic(First, Second);
    ASSERT_FALSE(topic.isEmpty());
    QSignalSpy received(device, &platform::RemoteNotifications::notificationReceived);
    sendAs(Second, topic, QStringLiteral("晚上一起复盘？"));
    ASSERT_TRUE(qmxtest::waitFor([&] { return received.count() >= 1; }, 5000));
    const QVariantMap payload = received.first().first().toMap();
    EXPECT_EQ(payload.value(QStringLiteral("msgType")).toString(), QStringLiteral("ch"));
    EXPECT_EQ(payload.value(QStringLiteral("params")).toMap().value(QStringLiteral("chatTopicId")).toString(), topic);
    const QString alert = payload.value(QStringLiteral("aps")).toMap().value(QStringLiteral("alert")).toString();
    EXPECT_TRUE(alert.endsWith(QStringLiteral(": 晚上一起复盘？"))) << alert.toStdString();

    // The device a line was sent from (bound by the sending session) hears nothing of it; a long
    // text is cut to 40 characters; pictures and voices are named.
    received.clear();
    chats->addMessage(topic, First, QStringLiteral("我自己发的"), boundBy);
    chats->addMessage(topic, Second, QString(100, QChar(0x80A1)));
    chats->addMessage(topic, Second, QStringLiteral("[qmx_img]=") + ChatStandin::PictureWide);
    ASSERT_TRUE(qmxtest::waitFor([&] { return received.count() >= 2; }, 5000));
    qmxtest::wait(100);
    ASSERT_EQ(received.count(), 2);
    const QString longAlert = received.at(0).first().toMap().value(QStringLiteral("aps")).toMap().value(QStringLiteral("alert")).toString();
    EXPECT_TRUE(longAlert.endsWith(QString(40, QChar(0x80A1))));
    EXPECT_FALSE(longAlert.endsWith(QString(41, QChar(0x80A1))));
    EXPECT_TRUE(received.at(1).first().toMap().value(QStringLiteral("aps")).toMap().value(QStringLiteral("alert"))
                    .toString()
                    .endsWith(QStringLiteral(": [图片]")));

    // Unbound ("logout"): nothing more arrives.
    bool done = false;
    QObject owner;
    NetWorkManage::shareSingleNetWork()->reqPushToken(
        &owner, QStringLiteral("logout"), First,
        platform::RemoteRegistration::describeToken(platform::SocketRemoteNotifications::deviceToken()),
        [&](const QVariant &) { done = true; }, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([&] { return done; }, 5000));
    received.clear();
    chats->addMessage(topic, Second, QStringLiteral("还在吗"));
    qmxtest::wait(200);
    EXPECT_EQ(received.count(), 0);
}

TEST_F(PushChannel, BadLinesAreDroppedAndTheChannelComesBack)
{
    registerAndBind(First);
    QSignalSpy received(device, &platform::RemoteNotifications::notificationReceived);
    push->sendRaw("garbage\n[1,2,3]\n\"text\"\n");
    push->sendRaw(R"({"msgType":"ch","params":[1,2]})" "\n");
    ASSERT_TRUE(qmxtest::waitFor([&] { return received.count() >= 1; }, 5000));
    qmxtest::wait(100);
    EXPECT_EQ(received.count(), 1);

    // The server hangs up: the device connects and registers again.
    const int connects = device->connectCount();
    push->dropConnections();
    ASSERT_TRUE(qmxtest::waitFor([&] { return device->connectCount() > connects && device->isRegistered(); }, 10000));
    ASSERT_TRUE(qmxtest::waitFor([this] { return push->registeredCount() == 1; }, 5000));

    // A line of 1 MiB without its end closes the connection, which comes back.
    const int before = device->connectCount();
    push->sendRaw(QByteArray(1024 * 1024, 'x'));
    ASSERT_TRUE(qmxtest::waitFor([&] { return device->connectCount() > before && device->isRegistered(); }, 10000));
    received.clear();
    chats->addMessage(chats->pairTopic(First, Jiangnan), Jiangnan, QStringLiteral("又连上了"));
    ASSERT_TRUE(qmxtest::waitFor([&] { return received.count() == 1; }, 5000));
}

TEST_F(PushChannel, TheOpenChatFetchesThePushedMessageAndAnotherTopicShowsTheBanner)
{
    const QString topic = chats->pairTopic(First, Second);
    ChatViewController *chat = openChatOnBoundDevice(topic);
    ASSERT_NE(chat, nullptr);
    // Written by the second account on its own device.
    ASSERT_TRUE(chats->addMessage(topic, Second, QStringLiteral("看到推送了吗")).has_value());
    ASSERT_TRUE(qmxtest::waitFor([chat] {
        return !chat->chatTableView()->chatDetailList().isEmpty()
               && chat->chatTableView()->chatDetailList().last().content == QStringLiteral("看到推送了吗");
    }, 10000));
    EXPECT_FALSE(chat->isPushMsg());

    // Another topic: no fetch here, the banner instead.
    const int fetches = standin().requestCount(QStringLiteral("viewchat"));
    chats->addMessage(chats->pairTopic(First, Jiangnan), Jiangnan, QStringLiteral("另一个话题"));
    ASSERT_TRUE(qmxtest::waitFor([] { return bannerText().contains(QStringLiteral("另一个话题")); }, 5000));
    EXPECT_EQ(standin().requestCount(QStringLiteral("viewchat")), fetches);
}

TEST_F(PushChannel, TheAccountsLineFromAnotherProgramShowsHereAndItsOwnLineShowsOnce)
{
    const QString topic = chats->pairTopic(First, Second);
    ChatViewController *chat = openChatOnBoundDevice(topic);
    ASSERT_NE(chat, nullptr);
    const QList<ChatDetailItem> &list = chat->chatTableView()->chatDetailList();
    const auto shown = [&list](const QString &text) {
        return std::count_if(list.cbegin(), list.cend(), [&](const ChatDetailItem &m) {
            return m.content == text && !m.recordId.isEmpty();
        });
    };
    QSignalSpy received(device, &platform::RemoteNotifications::notificationReceived);

    // The same account signed in in another program (a session of its own) writes: the open
    // conversation here fetches the line by push.
    const QString elsewhere = accounts->openSession(First);
    ASSERT_TRUE(chats->addMessage(topic, First, QStringLiteral("另一台手机上说的"), elsewhere).has_value());
    ASSERT_TRUE(qmxtest::waitFor([&] { return shown(QStringLiteral("另一台手机上说的")) == 1; }, 10000))
        << "the line of the account's other program did not come";
    EXPECT_GE(received.count(), 1);

    // The stand-in no longer knows which session bound this device (as after its restart): a line
    // sent here comes back to it by push, and still shows once.
    push->bind(QString::fromLatin1(platform::SocketRemoteNotifications::deviceToken().toHex()), First);
    received.clear();
    chat->textView()->setText(QStringLiteral("这台手机上说的"));
    chat->sendBtnPressed();
    ASSERT_TRUE(qmxtest::waitFor([&] { return received.count() >= 1 && shown(QStringLiteral("这台手机上说的")) >= 1; }, 10000));
    ASSERT_TRUE(qmxtest::waitFor([chat] { return !chat->chatTableView()->isLoading(); }, 10000));
    EXPECT_EQ(shown(QStringLiteral("这台手机上说的")), 1);
    EXPECT_EQ(std::count_if(list.cbegin(), list.cend(), [](const ChatDetailItem &m) { return m.content == QStringLiteral("这台手机上说的"); }),
              1);
}

TEST(PushToken, TextsReduceToHexadecimal)
{
    EXPECT_EQ(PushStandin::normalizedToken(QStringLiteral("<0A1B2C3D 4e5f6071>")), QStringLiteral("0a1b2c3d4e5f6071"));
    EXPECT_EQ(PushStandin::normalizedToken(QStringLiteral("0a1b")), QStringLiteral("0a1b"));
    EXPECT_TRUE(PushStandin::normalizedToken(QStringLiteral("zz")).isEmpty());
    EXPECT_TRUE(PushStandin::normalizedToken(QStringLiteral("")).isEmpty());
    EXPECT_TRUE(PushStandin::normalizedToken(QStringLiteral("0a;drop")).isEmpty());
}

namespace {

// The demo friends answer the first account a moment later.
class FriendAnswer : public PushChannel {
protected:
    void prepareStandin(StandinServer &server) override
    {
        PushChannel::prepareStandin(server);
        replies = installChatAutoReplies(chats, *accounts, &server);
        replies->setDelayMs(150);
    }
    ChatAutoReplies *replies = nullptr;
};

} // namespace

TEST_F(FriendAnswer, AFriendsAnswerArrivesByPushAndShows)
{
    registerAndBind(First);
    storeTopics();
    ChatViewController *chat = openChat(pairTopic());
    ASSERT_NE(chat, nullptr);
    QSignalSpy received(device, &platform::RemoteNotifications::notificationReceived);
    chat->textView()->setText(QStringLiteral("今天怎么看？"));
    chat->sendBtnPressed();
    const QList<ChatDetailItem> &list = chat->chatTableView()->chatDetailList();
    ASSERT_TRUE(qmxtest::waitFor([&] { return !list.isEmpty() && list.last().userId == Jiangnan; }, 8000));
    EXPECT_GE(received.count(), 1);
    EXPECT_TRUE(ChatAutoReplies::phrases().contains(list.last().content)) << list.last().content.toStdString();
    EXPECT_EQ(list.at(list.size() - 2).content, QStringLiteral("今天怎么看？"));
    EXPECT_FALSE(list.at(list.size() - 2).recordId.isEmpty());
}

TEST_F(FriendAnswer, OnlyTheFirstAccountsFriendsAnswerAndOnlyTexts)
{
    const QString second = chats->pairTopic(First, Second);
    const QString secretary = chats->pairTopic(First, ChatStandin::SecretaryId);
    for (const QString &topic : {second, secretary}) {
        if (topic.isEmpty())
            continue;
        const qsizetype before = chats->messagesAfter(topic, QString()).size();
        chats->addMessage(topic, First, QStringLiteral("有人吗"));
        qmxtest::wait(400);
        EXPECT_EQ(chats->messagesAfter(topic, QString()).size(), before + 1);
    }
    // The friend's own messages, pictures and other writers get no answer.
    const qsizetype before = chats->messagesAfter(pairTopic(), QString()).size();
    chats->addMessage(pairTopic(), Jiangnan, QStringLiteral("我先说"));
    chats->addMessage(pairTopic(), First, QStringLiteral("[qmx_img]=") + ChatStandin::PictureWide);
    qmxtest::wait(400);
    EXPECT_EQ(chats->messagesAfter(pairTopic(), QString()).size(), before + 2);
    // A group: one member answers.
    const QString group = chats->createTopic({First, Jiangnan, QStringLiteral("10004")}, true);
    chats->addMessage(group, First, QStringLiteral("大家好"));
    ASSERT_TRUE(qmxtest::waitFor([&] { return chats->messagesAfter(group, QString()).size() == 2; }, 3000));
    qmxtest::wait(300);
    EXPECT_EQ(chats->messagesAfter(group, QString()).size(), 2);
    EXPECT_EQ(chats->messagesAfter(group, QString()).last().userId, Jiangnan);
}
