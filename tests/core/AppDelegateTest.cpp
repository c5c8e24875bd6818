// The application as a whole: launch, the documents folder, the lifecycle, push tokens and
// payloads, and the URL handler.
#include "bundle/BundleData.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXCache.h"
#include "core/QMXRootNavigationController.h"
#include "core/QMXWindow.h"
#include "core/RootController.h"
#include "platform/Analytics.h"
#include "platform/Animation.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "platform/RemoteNotifications.h"
#include "platform/ScreenRegistry.h"
#include "platform/Services.h"

#include "support/WidgetHelpers.h"
#include "support/mock/FakeQuoteConnection.h"
#include "support/mock/NotificationLog.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>

#include <gtest/gtest.h>

#include <memory>

namespace {

using qmxtest::FakeQuoteConnection;
using qmxtest::QuoteLog;

// The start screen of these tests. SetUp registers it under this name, and Q_OBJECT is what makes
// metaObject()->className() report the class itself, which the launch test compares as text.
class WelcomeViewController : public QMXBaseViewController {
    Q_OBJECT
};

// Counts the upload requests and sends nothing. The token test puts two of these on one stack to
// show which of them is asked.
class HomeViewController : public QMXBaseViewController {
    Q_OBJECT
public:
    void uploadPushToken() override { ++uploads; }
    int uploads = 0;
};

class StockViewController : public QMXBaseViewController {
    Q_OBJECT
public:
    void getSelfFullcodeWithParmer(bool reload) override
    {
        // A call with false leaves the counter alone, so a count of 1 also proves that the caller
        // asked for a reload and did not just hand over a code.
        if (reload)
            ++reloads;
    }
    int reloads = 0;
};

// Derives from ui::ViewController directly, so searches for a base screen have to pass over it.
// The tests use it both between two base screens and as the top of the stack.
class PlainScreen : public ui::ViewController {
    Q_OBJECT
};

using qmxtest::NotificationLog;

// A Qt message handler is a plain function pointer and cannot capture anything, so the collected
// texts have to live outside the test. Clear the list before installing the handler.
QStringList g_warnings;
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Debug and info messages are dropped; warnings and worse are kept and make the launch test
    // fail.
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings << message;
}

// Each test runs a real QMXAppDelegate against recording services. SetUp installs them, launch()
// then builds the delegate, and the tests read the records through the member pointers. The order
// matters: the launch itself already reports to the analytics and opens the quote connection.
class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qmxInitBundleData();
        ui::setAnimationsEnabled(false);
        auto analytics = std::make_unique<platform::TestAnalytics>();
        // The raw pointer has to be taken before the move, after which the unique_ptr is empty.
        // The services own the object from then on, so the pointer is good until TearDown resets
        // them. The push service below works the same way.
        m_analytics = analytics.get();
        platform::Services::setAnalytics(std::move(analytics));
        auto push = std::make_unique<platform::TestRemoteNotifications>();
        m_push = push.get();
        platform::Services::setRemoteNotifications(std::move(push));
        // The lambda holds its own reference to the log, so the counts can still be read after a
        // connection made by the factory is gone.
        RootController::setQuoteConnectionFactory(
            [log = m_quotes] { return std::make_unique<FakeQuoteConnection>(log); });
        ui::ScreenRegistry::instance().add<WelcomeViewController>(QStringLiteral("WelcomeViewController"));
        m_keyboardUpdates = std::make_shared<QList<QMXBaseViewController *>>();
        // Replaces the background keyboard work with a record of the screen that asked for it; the
        // lifecycle test checks both the number of entries and the first owner.
        QMXBaseViewController::setKeyboardUpdater(
            [updates = m_keyboardUpdates](QMXBaseViewController *owner) { updates->append(owner); });
    }

    void TearDown() override
    {
        // The delegate goes first, while the services, the connection factory and the keyboard
        // updater it was launched with are still in place. The lines after it undo static state,
        // which would otherwise carry over into the next test of the process.
        m_delegate.reset();
        QMXBaseViewController::setKeyboardUpdater({});
        RootController::setQuoteConnectionFactory({});
        ui::ScreenRegistry::instance().remove(QStringLiteral("WelcomeViewController"));
        ui::ScreenRegistry::instance().remove(QStringLiteral("StockViewController"));
        QMXCache::shareQMXCache().setCache({});
        platform::Services::reset();
        ui::setAnimationsEnabled(true);
    }

    // Builds the delegate and returns it with the start screen on the stack. The check is an
    // EXPECT because GoogleTest's ASSERT macros need a function returning void. The short wait
    // lets the root controller appear and push the start screen, which does not happen inside
    // didFinishLaunching() as far as the tests rely on it.
    QMXAppDelegate &launch()
    {
        m_delegate = std::make_unique<QMXAppDelegate>();
        EXPECT_TRUE(m_delegate->didFinishLaunching());
        qmxtest::wait(20);
        return *m_delegate;
    }

    // Needs a preceding launch(), since m_delegate is null until then.
    ui::ViewController *top() const { return m_delegate->navigation()->topViewController(); }

    // Pushes without animation and then waits briefly, so the next line of a test can treat the
    // screen as the current top. The tests do not delete what they pass in.
    void push(ui::ViewController *screen)
    {
        m_delegate->navigation()->pushViewController(screen, false);
        qmxtest::wait(5);
    }

    std::shared_ptr<QuoteLog> m_quotes = std::make_shared<QuoteLog>();
    std::shared_ptr<QList<QMXBaseViewController *>> m_keyboardUpdates;
    platform::TestAnalytics *m_analytics = nullptr;
    platform::TestRemoteNotifications *m_push = nullptr;
    std::unique_ptr<QMXAppDelegate> m_delegate;
};

TEST_F(AppDelegateTest, LaunchBuildsTheWindowStackAndDocumentsFolder)
{
    g_warnings.clear();
    // The handler is process-wide. It is put back right after the launch, so that the list holds
    // messages from the launch alone and later failures print as usual.
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    QMXAppDelegate &delegate = launch();
    qInstallMessageHandler(previous);
    EXPECT_EQ(g_warnings, QStringList());

    EXPECT_EQ(QMXAppDelegate::instance(), &delegate);
    ASSERT_NE(delegate.window(), nullptr);
    EXPECT_TRUE(delegate.window()->isVisible());
    EXPECT_FALSE(delegate.window()->isLandscape());
    EXPECT_EQ(delegate.window()->size(), QSize(320, 568));
    ASSERT_NE(delegate.navigation(), nullptr);
    EXPECT_TRUE(delegate.navigation()->isNavigationBarHidden());
    EXPECT_EQ(delegate.window()->rootViewController(), delegate.navigation());
    EXPECT_EQ(delegate.navLandscape(), nullptr);
    EXPECT_TRUE(delegate.pushToken().isEmpty());

    // The root controller at the bottom, the start screen above it, pushed when the root appeared.
    const QList<ui::ViewController *> stack = delegate.navigation()->viewControllers();
    // An ASSERT, because the next lines index the list and would run past its end if the start
    // screen were missing.
    ASSERT_EQ(stack.size(), 2);
    EXPECT_EQ(stack[0], delegate.rootController());
    EXPECT_STREQ(stack[1]->metaObject()->className(), "WelcomeViewController");

    // The quote socket was opened once, by the root controller.
    EXPECT_EQ(m_quotes->created, 1);
    EXPECT_EQ(delegate.rootController()->quotationSocket() != nullptr, true);

    // Usage reports: debug output off, then started with the key.
    const QList<platform::TestAnalytics::Call> calls = m_analytics->calls();
    // At least two, not exactly two: the start screen's page view is recorded as well. Checking
    // positions 0 and 1 pins the order, so debug output is off before reporting starts.
    ASSERT_GE(calls.size(), 2);
    EXPECT_EQ(calls[0].kind, "debug");
    EXPECT_EQ(calls[0].name, "off");
    EXPECT_EQ(calls[1].kind, "start");
    EXPECT_FALSE(calls[1].name.isEmpty());
    // ... before the start screen's page view.
    EXPECT_EQ(m_analytics->names("begin"), QStringList{"WelcomeViewController"});

    // The documents folder: the three bundled files, writable, and an empty address book.
    const QString documents = platform::documentsPath();
    for (const QString &name : RootController::bundledFileNames()) {
        SCOPED_TRACE(name.toStdString());
        const QString path = documents + "/" + name;
        ASSERT_TRUE(QFileInfo::exists(path));
        QFile copy(path), original(":/bundle/" + name);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), original.readAll());
        EXPECT_TRUE(QFileInfo(path).isWritable());
        copy.close();
        // A plain QFile::copy out of a Qt resource leaves a read-only file. Reopening the copy for
        // writing proves the access itself and not just the permission flag checked above.
        EXPECT_TRUE(copy.open(QIODevice::ReadWrite));
    }
    const QString addressBook = documents + "/addrbook.sqlite3";
    ASSERT_TRUE(QFileInfo::exists(addressBook));
    EXPECT_TRUE(QFileInfo(addressBook).isWritable());
    {
        // The inner scope destroys the handle before removeDatabase() is called; Qt warns about a
        // connection still in use otherwise. SQLite creates a missing file on open, which is why
        // the file's existence is checked before this block.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "addrbook_check");
        db.setDatabaseName(addressBook);
        ASSERT_TRUE(db.open());
        EXPECT_TRUE(db.tables().isEmpty());
        db.close();
    }
    QSqlDatabase::removeDatabase("addrbook_check");
    // The temporary connection of the preparation is gone.
    for (const QString &name : QSqlDatabase::connectionNames())
        EXPECT_FALSE(name.startsWith("qmx_addrbook_create")) << name.toStdString();
}

TEST_F(AppDelegateTest, LifecycleFollowsTheApplicationState)
{
    QMXAppDelegate &delegate = launch();
    RootController *root = delegate.rootController();
    // Both flags start out false, so finding them true after the steps proves that going to the
    // background set them.
    root->setRepeat(false);
    root->setHomeRefresh(false);
    NotificationLog log({ReceiveRemoteNotification, ApplicationDidBecomeActiveNotification});

    // The counters are running totals, not changes per step, so a step that must do nothing
    // repeats the row before. Hidden raises closes from 0 to 1, Suspended right after it keeps 1,
    // and the next Active raises reconnects from 0 to 1 and becameActive from 1 to 2. A second
    // Active in a row changes nothing.
    struct Step {
        Qt::ApplicationState state;
        bool background;
        int closes;
        int reconnects;
        int keyboardUpdates; // the first base screen's background work
        int becameActive;    // "became active" notifications so far
    } steps[] = {
        {Qt::ApplicationActive, false, 0, 0, 0, 1},   // launch: the new socket is open, nothing to do
        {Qt::ApplicationInactive, false, 0, 0, 0, 1}, // another window has the focus: still in front
        {Qt::ApplicationHidden, true, 1, 0, 1, 1},
        {Qt::ApplicationSuspended, true, 1, 0, 1, 1}, // already in the background
        {Qt::ApplicationActive, false, 1, 1, 1, 2},   // the closed socket reconnects
        {Qt::ApplicationActive, false, 1, 1, 1, 2},
        {Qt::ApplicationSuspended, true, 2, 1, 2, 2},
        {Qt::ApplicationActive, false, 2, 2, 2, 3},
    };
    int i = 0;
    for (const Step &s : steps) {
        SCOPED_TRACE(i++);
        delegate.handleApplicationState(s.state);
        EXPECT_EQ(root->isBackgroud(), s.background);
        EXPECT_EQ(m_quotes->closes, s.closes);
        EXPECT_EQ(m_quotes->reconnects, s.reconnects);
        EXPECT_EQ(m_keyboardUpdates->size(), s.keyboardUpdates);
        EXPECT_EQ(log.count(ApplicationDidBecomeActiveNotification), s.becameActive);
    }
    // The background set the refresh flags and the badge; the first base screen (the start screen,
    // above the root controller) did the background work.
    EXPECT_TRUE(root->repeat());
    EXPECT_TRUE(root->homeRefresh());
    EXPECT_EQ(delegate.badgeNumber(), 0);
    ASSERT_FALSE(m_keyboardUpdates->isEmpty());
    EXPECT_EQ(m_keyboardUpdates->first(), delegate.navigation()->viewControllers().at(1));

    // A payload in the background is announced but not routed; in front it is routed.
    const QVariantMap friends{{"msgType", "fr"}, {"msgLevel", 2}};
    // The application's state and the state delivered with the payload are changed together here.
    // The notification count is a running total, so it reads 1 after this delivery and 2 after the
    // one in front, while the friend list flag changes with the second alone.
    delegate.handleApplicationState(Qt::ApplicationHidden);
    m_push->deliver(friends, platform::AppState::Background);
    EXPECT_EQ(log.count(ReceiveRemoteNotification), 1);
    EXPECT_EQ(delegate.badgeNumber(), -1);
    EXPECT_FALSE(root->isUpDateFriendList());
    delegate.handleApplicationState(Qt::ApplicationActive);
    m_push->deliver(friends, platform::AppState::Active);
    EXPECT_EQ(log.count(ReceiveRemoteNotification), 2);
    EXPECT_TRUE(root->isUpDateFriendList());
}

TEST_F(AppDelegateTest, PushTokenIsStoredWithoutBracketsAndUploadedByTheFirstHomeScreen)
{
    QMXAppDelegate &delegate = launch();
    // From the bottom the stack is root, start screen, home, plain screen, second. The upload must
    // go to the lower home screen although the other one is on top.
    auto *home = new HomeViewController;
    auto *second = new HomeViewController;
    push(home);
    push(new PlainScreen);
    push(second);

    // Uploads are totals again: the first four tokens add one each, and the two empty results
    // leave the count at 4. Brackets are stripped repeatedly, so "<<ab>>" becomes "ab", but a
    // leading space stops the stripping and the token stays as it came.
    struct Case {
        const char *description;
        const char *token;
        int uploads; // by the first home screen, counted from the start
    } cases[] = {
        {"<0a1b2c3d 4e5f6071 8293a4b5>", "0a1b2c3d 4e5f6071 8293a4b5", 1},
        {"<<ab>>", "ab", 2},
        {"0a1b", "0a1b", 3},
        {" <0a1b> ", " <0a1b> ", 4}, // only brackets at the very ends go
        {"<>", "", 4},               // nothing to upload
        {"", "", 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.description);
        delegate.didRegisterForRemoteNotifications(QString::fromUtf8(c.description));
        EXPECT_EQ(delegate.pushToken(), QString::fromUtf8(c.token));
        EXPECT_EQ(home->uploads, c.uploads);
        EXPECT_EQ(second->uploads, 0);
    }
    // The token's bytes, as the platform describes them.
    delegate.didRegisterForRemoteNotifications(QByteArray::fromHex("0a1b2c3d4e5f6071"));
    // Eight bytes become lower-case hex in groups of four bytes with a space between, the same
    // form the text variant leaves. The upload count moves from 4 to 5.
    EXPECT_EQ(delegate.pushToken(), "0a1b2c3d 4e5f6071");
    EXPECT_EQ(home->uploads, 5);
}

// The function is static and needs no launched application. Everything after "://" is read as
// pairs joined by "&", with no "?" in front of them.
TEST_F(AppDelegateTest, WidgetLinkParameters)
{
    struct Case {
        const char *url;
        QVariantMap expected;
    } cases[] = {
        {"QMXquillmarsh://WidgetPageToType=1&fdm=sh600000", {{"WidgetPageToType", "1"}, {"fdm", "sh600000"}}},
        {"QMXquillmarsh://WidgetPageToType=2", {{"WidgetPageToType", "2"}}},
        // A piece with two "=" keeps its second part; one without "=" is skipped.
        {"QMXquillmarsh://a=b=c&lonely&d=e", {{"a", "b"}, {"d", "e"}}},
        // A later key replaces an earlier one.
        {"QMXquillmarsh://k=1&k=2", {{"k", "2"}}},
        // Keys and values are percent-decoded.
        {"QMXquillmarsh://fdm=sh%36%30%30000&na%6De=%E4%B8%AD%E5%9B%BD", {{"fdm", "sh600000"}, {"name", "中国"}}},
        {"QMXquillmarsh://", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        // In the decoding case %36, %30 and %30 give "600", and the literal "000" completes
        // sh600000. An encoded letter in a key works too: na%6De is stored as "name".
        EXPECT_EQ(QMXAppDelegate::widgetLinkParameters(c.url), c.expected);
    }
}

TEST_F(AppDelegateTest, WidgetLinkReachesTheTopBaseScreenUnlessLandscape)
{
    QMXAppDelegate &delegate = launch();
    auto *stock = new StockViewController;
    push(stock);

    // The handled column says whether the URL was recognised, not whether it had an effect: a
    // dropped code still answers true. The accepted codes here are lower-case sh or sz with six
    // digits. Reloads count for one row, since the loop resets them.
    struct Case {
        const char *url;
        bool rotation;
        bool handled;
        int reloads; // the stock screen on top reloads for the link's code
        const char *fullcode;
    } cases[] = {
        {"QMXquillmarsh://WidgetPageToType=1&fdm=sh600000", false, true, 1, "sh600000"},
        {"QMXquillmarsh://WidgetPageToType=1&fdm=sz000001", true, true, 0, ""}, // landscape: dropped
        {"QMXquillmarsh://WidgetPageToType=1&fdm=sz000001", false, true, 1, "sz000001"},
        {"QMXquillmarsh://WidgetPageToType=1&fdm=sz%30%30%30002", false, true, 1, "sz000002"},
        // Not a stock's full code: dropped, still answered.
        {"QMXquillmarsh://WidgetPageToType=1&fdm=sh60000", false, true, 0, ""},
        {"QMXquillmarsh://WidgetPageToType=1&fdm=SH600000", false, true, 0, ""},
        {"QMXquillmarsh://WidgetPageToType=1&fdm=bj600000", false, true, 0, ""},
        {"QMXquillmarsh://WidgetPageToType=1&fdm=sh6000001", false, true, 0, ""},
        {"QMXquillmarsh://WidgetPageToType=1", false, true, 0, ""},
        {"QMXquillmarsh://WidgetPageToType=1&fdm=sh600000%27;--", false, true, 0, ""},
        // The empty list's link only brings the application forward.
        {"QMXquillmarsh://WidgetPageToType=2", false, true, 0, ""},
        // Another letter case is no widget link, and nothing else.
        {"qmxquillmarsh://WidgetPageToType=1&fdm=sh600000", false, false, 0, ""},
        {"QMXQUILLMARSH://WidgetPageToType=1&fdm=sh600000", false, false, 0, ""},
        {"", false, false, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        // Without this a code accepted by an earlier row would still be cached, and a link that
        // was dropped would look as if it had been taken.
        QMXCache::shareQMXCache().setCache({});
        stock->reloads = 0;
        delegate.rootController()->setIsRotation(c.rotation);
        EXPECT_EQ(delegate.handleOpenUrl(c.url), c.handled);
        EXPECT_EQ(stock->reloads, c.reloads);
        // A missing entry gives an invalid QVariant, whose toString() is empty, so the rows with
        // "" check that nothing was stored.
        EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(QuotationStock, "fullcode").toString(),
                  QString::fromUtf8(c.fullcode));
        // A base screen on top takes the link directly, so nothing may be left waiting in the
        // cache slot that the next test covers.
        EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(WidgetPageToParam, WidgetPageToParam).isValid());
        EXPECT_EQ(top(), stock);
    }
}

TEST_F(AppDelegateTest, WidgetLinkWaitsInTheCacheWhenTheTopIsNoBaseScreen)
{
    QMXAppDelegate &delegate = launch();
    push(new PlainScreen);

    // An empty map means that nothing may be stored. The last row is still answered with true,
    // which shows that the code is checked before the link is put into the cache.
    struct Case {
        const char *url;
        bool rotation;
        QVariantMap stored;
    } cases[] = {
        {"QMXquillmarsh://WidgetPageToType=1&fdm=sh600000", false, {{"WidgetPageToType", "1"}, {"fdm", "sh600000"}}},
        // The landscape rule is for base screens only.
        {"QMXquillmarsh://WidgetPageToType=1&fdm=sh600000", true, {{"WidgetPageToType", "1"}, {"fdm", "sh600000"}}},
        {"QMXquillmarsh://WidgetPageToType=2", false, {{"WidgetPageToType", "2"}}},
        {"QMXquillmarsh://WidgetPageToType=1&fdm=sh6", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        QMXCache::shareQMXCache().setCache({});
        delegate.rootController()->setIsRotation(c.rotation);
        EXPECT_TRUE(delegate.handleOpenUrl(c.url));
        const QVariant stored =
            QMXCache::shareQMXCache().getValueFromModelDictionary(WidgetPageToParam, WidgetPageToParam);
        EXPECT_EQ(stored.toMap(), c.stored);
        // toMap() gives an empty map for a missing entry as well as for a stored empty one.
        // Checking validity separately tells the two apart.
        EXPECT_EQ(stored.isValid(), !c.stored.isEmpty());
    }
}

TEST_F(AppDelegateTest, ThirdPartyRepliesAndUnknownUrls)
{
    QMXAppDelegate &delegate = launch();
    NotificationLog log({WeixinResp});
    // The id is static and outlives the delegate, so the end of the test clears its source again.
    // The URLs below are built from the configured ids, so they match whatever those are.
    QMXAppDelegate::setWeChatAppId(QStringLiteral("wx1a2b3c4d5e6f7a8b"));
    const QString weChat = QMXAppDelegate::weChatAppId();
    const QString weibo = "wb" + QMXAppDelegate::weiboAppKey();

    // Two reply forms are posted under different keys: an oauth reply as a "Resp" map of its
    // parameters, a platformId reply as the integer "data". An errCode of -2 gives -2, and a
    // missing errCode gives 0.
    struct Case {
        QString url;
        bool handled;
        QVariantMap weixinResp; // empty: nothing posted
    } cases[] = {
        {weChat + "://oauth?code=0a1b&state=qmx", true, {{"Resp", QVariantMap{{"code", "0a1b"}, {"state", "qmx"}}}}},
        {weChat + "://platformId=wechat?errCode=-2", true, {{"data", -2}}},
        {weChat + "://platformId=wechat", true, {{"data", 0}}},
        {weChat + "://pay?ret=0", true, {}},                      // another kind of reply: ignored
        {"wx0000000000000000://oauth?code=1", false, {}},          // another application's id
        {"tencent100424468://qzapp/mqzone/0?generalpastboard=1", true, {}},
        {"tencent", false, {}},                                   // not longer than 7 characters
        {weibo + "://response?id=1", true, {}},
        {"wb0000000000://response?id=1", false, {}},
        {"http://www.example.com/", false, {}},
        {"mailto:someone@example.com", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        // Starts each row with an empty log, so a count of 1 and first() refer to this URL and not
        // to an earlier reply.
        log.posts.clear();
        EXPECT_EQ(delegate.handleOpenUrl(c.url), c.handled);
        if (c.weixinResp.isEmpty()) {
            EXPECT_EQ(log.count(WeixinResp), 0);
        } else {
            ASSERT_EQ(log.count(WeixinResp), 1);
            EXPECT_EQ(log.posts.first().userInfo, c.weixinResp);
        }
    }
    QMXAppDelegate::setWeChatAppIdSource({});
}

} // namespace

#include "AppDelegateTest.moc"
