// The root controller: push routing, the sound player, its request callbacks, the quote socket
// seam and the documents-folder preparation.
#include "bundle/BundleData.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXCustomStatusBar.h"
#include "core/QMXRootNavigationController.h"
#include "core/QMXWindow.h"
#include "core/RootController.h"
#include "platform/Animation.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenRegistry.h"
#include "platform/Sound.h"
#include "platform/UserDefaults.h"

#include "support/TestEnvironment.h"
#include "support/WidgetHelpers.h"
#include "support/mock/FakeQuoteConnection.h"
#include "support/mock/NotificationLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Local to this test, so the root controller cannot know the type itself and has to recognise the
// screen by its class name. Renaming the class would break the routing cases.
class ChatViewController : public QMXBaseViewController {
    Q_OBJECT
public:
    // The topic that a push must carry to count as meant for this open chat.
    QString chatTopicId() const override { return QStringLiteral("t1"); }
    void chatPushUpdate() override { ++updates; }
    int updates = 0;
};

class OtherScreen : public QMXBaseViewController {
    Q_OBJECT
};

// A subclass of the chat screen is another class.
class ChatViewControllerEx : public ChatViewController {
    Q_OBJECT
};

class WelcomeViewController : public QMXBaseViewController {
    Q_OBJECT
};

using qmxtest::FakeQuoteConnection;
using qmxtest::QuoteLog;

// A window with the navigation stack, as the delegate builds it.
class RootFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        qmxInitBundleData();
        // A global switch, so TearDown has to turn it back on for the tests that follow.
        ui::setAnimationsEnabled(false);
        m_window = std::make_unique<QMXWindow>();
        m_root = new RootController;
        m_navigation = new QMXRootNavigationController(m_root);
        m_window->setRootViewController(m_navigation);
        m_window->show();
        // Lets the event loop run, so that pending work from showing the window is done before a
        // test starts.
        qmxtest::wait(5);
    }

    void TearDown() override
    {
        m_window.reset();
        // Just one test registers this screen, but removing it after each keeps a start screen
        // from appearing in the next.
        ui::ScreenRegistry::instance().remove(QStringLiteral("WelcomeViewController"));
        ui::setAnimationsEnabled(true);
    }

    void push(ui::ViewController *screen) { m_navigation->pushViewController(screen, false); }

    bool vibrating() const
    {
        // Looks up the animation by its object name among the window's direct children; a null
        // result means that no vibration is running.
        return m_window->findChild<QVariantAnimation *>(QStringLiteral("qmx_vibration"), Qt::FindDirectChildrenOnly);
    }

    QStringList bannerTexts() const
    {
        QStringList texts;
        for (QMXCustomStatusBar *bar : m_window->findChildren<QMXCustomStatusBar *>())
            texts << bar->text();
        return texts;
    }

    std::unique_ptr<QMXWindow> m_window;
    // Plain pointers into the window's tree, not to be used once TearDown has released the window.
    RootController *m_root = nullptr;
    QMXRootNavigationController *m_navigation = nullptr;
};

TEST_F(RootFixture, InitialFlagsAndPortraitOnly)
{
    EXPECT_TRUE(m_root->isRun());
    EXPECT_TRUE(m_root->homeRefresh());
    EXPECT_FALSE(m_root->repeat());
    EXPECT_FALSE(m_root->isBackgroud());
    EXPECT_FALSE(m_root->isUpDateFriendList());
    EXPECT_FALSE(m_root->homeNotGetNew());
    EXPECT_EQ(m_root->addFriendNum(), 0);
    EXPECT_FALSE(m_root->isRotation());
    EXPECT_EQ(m_root->user(), nullptr);
    EXPECT_EQ(m_root->voiceName(), "");
    EXPECT_FALSE(m_root->shouldAutorotate());
    EXPECT_EQ(m_root->supportedInterfaceOrientations(), int(ui::OrientationMaskPortrait));
    // No start screen registered: nothing is pushed.
    EXPECT_EQ(m_navigation->count(), 1);
    // No quote socket factory: sleeping and waking are harmless.
    EXPECT_EQ(m_root->quotationSocket(), nullptr);
    // Both calls must cope with a missing socket; reaching the end of the test is the check.
    m_root->sleepApplication();
    m_root->wakeUpApplication();
}

// A chat push updates the chat when that screen is on top and the topic matches or is absent or
// empty. Otherwise it shows a banner and vibrates. A friend push of level 2 just sets a flag, and
// in the background none of this happens.
TEST_F(RootFixture, PushRouting)
{
    // Which screen is on top when the push arrives; OtherAboveChat keeps a chat screen alive
    // underneath.
    enum class Top { Chat, OtherAboveChat, Other, ChatSubclass };
    struct Case {
        const char *name;
        Top top;
        // The alert "%1 x" must reach the banner unchanged, so the text may not be treated as a
        // format whose placeholders get filled in.
        QVariantMap payload;
        bool background;
        int chatUpdates;
        const char *banner; // nullptr: no banner, no vibration
        // Level 2 counts both as a number and as the text "2"; level 1 leaves the flag off.
        bool friendListFlag;
    } cases[] = {
        {"same topic", Top::Chat,
         {{"msgType", "ch"}, {"params", QVariantMap{{"chatTopicId", "t1"}}}, {"aps", QVariantMap{{"alert", "hi"}}}},
         false, 1, nullptr, false},
        {"no topic", Top::Chat, {{"msgType", "ch"}, {"aps", QVariantMap{{"alert", "hi"}}}}, false, 1, nullptr, false},
        {"empty topic", Top::Chat, {{"msgType", "ch"}, {"params", QVariantMap{{"chatTopicId", ""}}}}, false, 1,
         nullptr, false},
        {"other topic", Top::Chat,
         {{"msgType", "ch"}, {"params", QVariantMap{{"chatTopicId", "t2"}}}, {"aps", QVariantMap{{"alert", "hi"}}}},
         false, 0, "新消息 - hi", false},
        {"chat below another screen", Top::OtherAboveChat,
         {{"msgType", "ch"}, {"params", QVariantMap{{"chatTopicId", "t1"}}}, {"aps", QVariantMap{{"alert", "hi"}}}},
         false, 0, "新消息 - hi", false},
        {"no chat, no alert", Top::Other, {{"msgType", "ch"}}, false, 0, "新消息 - ", false},
        {"a subclass is no chat screen", Top::ChatSubclass,
         {{"msgType", "ch"}, {"aps", QVariantMap{{"alert", "%1 x"}}}}, false, 0, "新消息 - %1 x", false},
        {"in the background", Top::Chat, {{"msgType", "ch"}}, true, 0, nullptr, false},
        {"friend level 1", Top::Other, {{"msgType", "fr"}, {"msgLevel", 1}}, false, 0, nullptr, false},
        {"friend level 2", Top::Other, {{"msgType", "fr"}, {"msgLevel", 2}}, false, 0, nullptr, true},
        {"friend level as text", Top::Other, {{"msgType", "fr"}, {"msgLevel", "2"}}, false, 0, nullptr, true},
        {"friend in the background", Top::Other, {{"msgType", "fr"}, {"msgLevel", 2}}, true, 0, nullptr, false},
        {"another type", Top::Chat, {{"msgType", "ms"}, {"msgLevel", 2}}, false, 0, nullptr, false},
        {"empty payload", Top::Chat, {}, false, 0, nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh stack and window state for each case.
        m_navigation->popToRootViewController(false);
        // findChildren returns a separate list, so deleting the banners while walking through it
        // does not disturb the loop.
        for (QMXCustomStatusBar *bar : m_window->findChildren<QMXCustomStatusBar *>())
            delete bar;
        // A vibration from the case before would otherwise be taken for one caused by this push.
        qmxtest::waitFor([this] { return !vibrating(); }, 2000);
        // The flag stays set once a push has raised it, so each case starts by lowering it.
        m_root->setIsUpDateFriendList(false);
        m_root->setIsBackgroud(c.background);

        // Both branches end up as a ChatViewController pointer, so the counter can be read in the
        // same way for the subclass.
        auto *chat = c.top == Top::ChatSubclass ? new ChatViewControllerEx : new ChatViewController;
        push(new OtherScreen);
        push(chat);
        if (c.top == Top::OtherAboveChat)
            push(new OtherScreen);
        // Popping the chat leaves the OtherScreen pushed before it on top. The pointer is cleared
        // because the popped screen may no longer exist.
        if (c.top == Top::Other) {
            m_navigation->popViewController(false);
            chat = nullptr;
        }
        qmxtest::wait(5);

        m_root->didReceiveRemoteNotification(c.payload);
        qmxtest::wait(5);
        // Without a chat screen the count is taken as 0, which the table expects for those cases.
        EXPECT_EQ(chat ? chat->updates : 0, c.chatUpdates);
        // Banner and vibration go together: neither may appear without the other.
        EXPECT_EQ(vibrating(), c.banner != nullptr);
        EXPECT_EQ(bannerTexts(), c.banner ? QStringList{QString::fromUtf8(c.banner)} : QStringList());
        EXPECT_EQ(m_root->isUpDateFriendList(), c.friendListFlag);
    }
}

TEST_F(RootFixture, StartScreenIsPushedByName)
{
    // Registered before the new controller exists. The one from SetUp was built without it and
    // therefore stayed alone on its stack.
    ui::ScreenRegistry::instance().add<WelcomeViewController>(QStringLiteral("WelcomeViewController"));
    auto *root = new RootController;
    auto *navigation = new QMXRootNavigationController(root);
    m_window->setRootViewController(navigation);
    qmxtest::wait(5);
    // The root itself and the start screen above it.
    ASSERT_EQ(navigation->count(), 2);
    EXPECT_STREQ(navigation->topViewController()->metaObject()->className(), "WelcomeViewController");
    EXPECT_TRUE(navigation->topViewController()->isAppeared());
}

TEST_F(RootFixture, BackgroundRequestCallbacksPostTheirNotifications)
{
    qmxtest::NotificationLog log({RootBackgroundChatFinished, RootBackgroundChatFailed});
    struct Case {
        bool finished;
        QVariant object;
        // A map is passed on as it is, even when empty. Anything else is wrapped under "data", so
        // the list 1, 2 arrives as data = [1, 2].
        QVariantMap userInfo;
    } cases[] = {
        {true, QVariantMap{{"success", true}, {"msgId", "9"}}, {{"success", true}, {"msgId", "9"}}},
        {true, QVariantMap{}, {}},
        {true, QVariantList{1, 2}, {{"data", QVariantList{1, 2}}}},
        {false, QVariantMap{{"code", 404}}, {{"code", 404}}},
        {false, QString("timed out"), {{"data", "timed out"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.object.toString().toStdString());
        log.posts.clear();
        if (c.finished)
            m_root->reqRootBackgroundFinished(c.object);
        else
            m_root->reqRootBackgroundFailed(c.object);
        // Fatal, because the lines below read the first post.
        ASSERT_EQ(log.posts.size(), 1);
        EXPECT_EQ(log.posts[0].name, c.finished ? RootBackgroundChatFinished : RootBackgroundChatFailed);
        EXPECT_EQ(log.posts[0].object, nullptr);
        EXPECT_EQ(log.posts[0].userInfo, c.userInfo);
    }
}

// The steps run on one player and build on each other, so their order matters: the expected name
// and count at each step depend on those before.
TEST_F(RootFixture, BackgroundSoundIsNotRestartedAndIsReplacedByAnotherName)
{
    platform::Sound &player = m_root->soundPlayer();
    struct Step {
        enum { Play, Stop } action;
        const char *name;
        const char *voiceName; // after the step
        // A running total. Playing the same name twice leaves it at 1, while stopping and
        // replaying the second sound raises it from 2 to 3.
        int starts;            // background sounds started from the beginning so far
    } steps[] = {
        {Step::Play, "", "", 0},
        {Step::Play, "qmxNoSuchSound", "", 0},
        {Step::Play, "qmxLoopA", "qmxLoopA", 1},
        {Step::Play, "qmxLoopA", "qmxLoopA", 1}, // already playing: left alone
        {Step::Stop, "qmxLoopB", "qmxLoopA", 1}, // another name stops nothing
        {Step::Stop, "", "qmxLoopA", 1},
        {Step::Play, "qmxLoopB", "qmxLoopB", 2}, // replaces the first
        {Step::Stop, "qmxLoopB", "", 2},
        {Step::Play, "qmxLoopB", "qmxLoopB", 3},
        {Step::Play, "qmxNoSuchSound", "", 3}, // the current one stops; the new one cannot play
    };
    int i = 0;
    for (const Step &s : steps) {
        SCOPED_TRACE(i++);
        if (s.action == Step::Play)
            m_root->playBGVoiceByName(s.name);
        else
            m_root->stopPlayVoiceByName(s.name);
        EXPECT_EQ(m_root->voiceName(), QString::fromUtf8(s.voiceName));
        // The controller's name and the player's must agree after each step, including an empty
        // name once nothing plays.
        EXPECT_EQ(player.loopingName(), QString::fromUtf8(s.voiceName));
        EXPECT_EQ(player.loopStartCount(), s.starts);
    }
}

TEST_F(RootFixture, OnlyTheQuizSoundsCanBeSwitchedOff)
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    EXPECT_EQ(RootController::getVoiceTypeKey(1), "RuzevodovirVoice");
    enum Set { None, SetNo, SetYes };
    struct Case {
        int type;
        // The text "NO" must read as false, just like a stored boolean.
        QVariant quizStored; // under "RuzevodovirVoice" beforehand; invalid: nothing stored
        // None leaves the setting alone, so those cases test how a stored or absent value is read.
        Set set;             // then setCanPlayVoiceByType(type, ...)
        bool canPlay;
    } cases[] = {
        {1, QVariant(), None, true},
        {1, false, None, false},
        {1, true, None, true},
        {1, "NO", None, false},
        {1, QVariant(), SetNo, false},
        {1, false, SetYes, true},
        {2, false, SetNo, true}, // the quiz's setting and its own: it plays all the same
        {0, QVariant(), SetNo, true},
        {-1, false, None, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(RootController::getVoiceTypeKey(c.type).isEmpty(), c.type != 1);
        // The defaults are shared between cases, so a value from the previous one has to go first.
        defaults.remove("RuzevodovirVoice");
        if (c.quizStored.isValid())
            defaults.setValue("RuzevodovirVoice", c.quizStored);
        if (c.set != None)
            m_root->setCanPlayVoiceByType(c.type, c.set == SetYes);
        EXPECT_EQ(m_root->getCanPlayVoiceByType(c.type), c.canPlay);
        if (c.type != 1) { // no other type writes the quiz's key
            // The key exists exactly when the case stored it, so a call to the setter for another
            // type must not have created it.
            EXPECT_EQ(defaults.contains("RuzevodovirVoice"), c.quizStored.isValid());
            // With the fallback true, an absent key reads as true. The other types in the table
            // store nothing but false, so false here means that the value is untouched.
            EXPECT_EQ(defaults.boolean("RuzevodovirVoice", true), !c.quizStored.isValid());
        }
    }

    // A switched-off type plays no background sound; the others do.
    m_root->setCanPlayVoiceByType(1, false);
    m_root->playBGVoiceByType(1, "qmxLoopA");
    EXPECT_EQ(m_root->voiceName(), "");
    m_root->playBGVoiceByType(2, "qmxLoopA");
    EXPECT_EQ(m_root->voiceName(), "qmxLoopA");
    m_root->setCanPlayVoiceByType(1, true);
    // Once type 1 is allowed again, its sound replaces the one started for type 2.
    m_root->playBGVoiceByType(1, "qmxLoopB");
    EXPECT_EQ(m_root->voiceName(), "qmxLoopB");
}

TEST(RootController, QuoteSocketIsOpenedAtInitAndFollowsSleepAndWake)
{
    // Shared with the connections made by the factory, so the counts stay readable whatever
    // happens to a connection.
    auto log = std::make_shared<QuoteLog>();
    int made = 0;
    // The factory is static and holds a reference to the local counter, so it must be cleared
    // before this test returns.
    RootController::setQuoteConnectionFactory([log, &made] {
        ++made;
        return std::make_unique<FakeQuoteConnection>(log);
    });
    {
        RootController root;
        // The constructor itself asks for the connection, so the factory has to be set before a
        // controller is created.
        EXPECT_EQ(made, 1);
        ASSERT_NE(root.quotationSocket(), nullptr);
        // Running totals. Each sleep closes, even twice in a row (2, then 3), but a wake
        // reconnects only after a sleep: the second of two wakes leaves the count at 1.
        struct Step {
            bool sleep;
            int closes;
            int reconnects;
        } steps[] = {
            {false, 0, 0}, // open: waking does nothing
            {true, 1, 0},  {false, 1, 1}, {false, 1, 1}, {true, 2, 1}, {true, 3, 1}, {false, 3, 2},
        };
        int i = 0;
        for (const Step &s : steps) {
            SCOPED_TRACE(i++);
            if (s.sleep)
                root.sleepApplication();
            else
                root.wakeUpApplication();
            EXPECT_EQ(log->closes, s.closes);
            EXPECT_EQ(log->reconnects, s.reconnects);
        }
    }
    // An empty factory brings back the state without a socket, which the next controller confirms.
    RootController::setQuoteConnectionFactory({});
    RootController plain;
    EXPECT_EQ(plain.quotationSocket(), nullptr);
    EXPECT_EQ(made, 1);
}

TEST(RootController, FolderPreparationFillsInOnlyWhatIsMissing)
{
    // This test does not use the fixture, so it has to make the bundled files available itself.
    qmxInitBundleData();
    struct Case {
        const char *name;
        // Files that exist before the call and must keep their content.
        QStringList present; // written by the user before the start
    } cases[] = {
        {"fresh", {}},
        {"database kept", {"qmxDb.sqlite3"}},
        {"all kept", {"qmxDb.sqlite3", "keyboard.sqlite3", "DatabaseVersion.plist", "addrbook.sqlite3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        for (const QString &name : c.present) {
            QFile f(dir.path() + "/" + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // A marker that differs from the bundled content, so an overwritten file is
            // recognised.
            f.write("mine");
        }
        RootController::createEditableCopyOfDatabaseIfNeeded(dir.path());
        QStringList all = RootController::bundledFileNames();
        // The address book is not among the bundled files; it is created on the spot and so is
        // added to the list by hand.
        all << RootController::AddressBookFileName;
        for (const QString &name : all) {
            SCOPED_TRACE(name.toStdString());
            QFile f(dir.path() + "/" + name);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray content = f.readAll();
            if (c.present.contains(name)) {
                EXPECT_EQ(content, "mine");
            } else if (name == RootController::AddressBookFileName) {
                EXPECT_TRUE(content.isEmpty()); // created by opening it, without tables
            } else {
                // The bundled originals are read from the Qt resource system, where the same file
                // names sit under /bundle.
                QFile original(":/bundle/" + name);
                ASSERT_TRUE(original.open(QIODevice::ReadOnly));
                EXPECT_EQ(content, original.readAll());
            }
            // Qt resource files are read-only and a plain copy can carry that over, so the copies
            // have to end up writable for the databases to be changed.
            EXPECT_TRUE(QFileInfo(f.fileName()).isWritable());
        }
    }
    // A folder the program cannot write to: nothing is created, nothing fails.
    RootController::createEditableCopyOfDatabaseIfNeeded(qmxtest::homePath() + "/no/such/folder");
    EXPECT_FALSE(QFileInfo::exists(qmxtest::homePath() + "/no/such/folder/qmxDb.sqlite3"));
    EXPECT_TRUE(RootController::addSkipBackupAttributeToItemAtURL(qmxtest::homePath()));
    // The return value tells whether the path could be marked; a folder that does not exist gives
    // false.
    EXPECT_FALSE(RootController::addSkipBackupAttributeToItemAtURL(qmxtest::homePath() + "/no/such/folder"));
}

} // namespace

#include "RootControllerTest.moc"
