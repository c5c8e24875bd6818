// The settings screen: the file cache's count and clearing (on a fixture folder), its rows, the
// avatar and name, and the logout with and without a push token and with a failing request.
#include "SettingsFixture.h"

#include "account/LoginSQLModel.h"
#include "core/CommonUtil.h"
#include "core/QMXCache.h"
#include "home/ProgramCache.h"
#include "home/WidgetSuite.h"
#include "platform/AlertView.h"
#include "platform/Keychain.h"
#include "platform/NavigationController.h"
#include "platform/Toast.h"
#include "platform/View.h"
#include "support/mock/FakeQuoteConnection.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using home_test::SettingsFixture;

// Creates or overwrites a file of the given size. The folder must exist already, since opening for
// writing makes the file but no folders. A failed open or a short write gives false, which callers
// turn into a fatal failure with ASSERT_TRUE.
bool writeFile(const QString &path, qint64 bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(QByteArray(bytes, 'x')) == bytes;
}

TEST(ProgramCache, TheLabelRoundsToWholeMegabytes)
{
    // The values sit on both sides of the half: 1.4 goes down to 1 and 1.6 up to 2, while 99.51
    // becomes 100, which cutting off the fraction would give as 99. A folder holding 0.4 MB reads
    // the same as an empty one.
    const std::pair<double, const char *> cases[] = {{0, "0MB"},    {0.4, "0MB"}, {1.4, "1MB"},
                                                     {1.6, "2MB"}, {2.4, "2MB"}, {99.51, "100MB"}};
    for (const auto &[megabytes, label] : cases)
        EXPECT_EQ(programcache::sizeLabel(megabytes), label) << megabytes;
}

TEST(ProgramCache, CountsBelowTheFolderWithoutFollowingLinksNorCreatingIt)
{
    QTemporaryDir root;
    QTemporaryDir outside;
    // This is just a path at first. The folder appears with mkpath() further down, so the first
    // three checks see it missing, which is reported as -1 and not as 0.
    const QString qmx = root.filePath("qmx");
    EXPECT_EQ(programcache::folderSize(qmx), -1);
    EXPECT_EQ(programcache::folderMegabytes(qmx), -1.0);
    EXPECT_FALSE(QFileInfo::exists(qmx)) << "counting creates nothing";

    ASSERT_TRUE(QDir().mkpath(qmx + "/voice"));
    ASSERT_TRUE(writeFile(qmx + "/a.png", 1000));
    ASSERT_TRUE(writeFile(qmx + "/voice/b.amr", 2000));
    // At 3 MB this file is larger than the 1 MB upper bound below, so following the link would be
    // certain to break that check.
    ASSERT_TRUE(writeFile(outside.filePath("big.bin"), 3 * 1048576));
    ASSERT_TRUE(QFile::link(outside.path(), qmx + "/elsewhere"));
    const qint64 total = programcache::folderSize(qmx);
    // The two files make 1000 + 2000 = 3000 bytes. A lower bound is used instead of equality,
    // which leaves room for what the subfolder or the link itself may add.
    EXPECT_GE(total, 3000);
    EXPECT_LT(total, 1048576) << "the linked folder's 3 MB are not counted";
    const QString label = programcache::sizeLabel(programcache::folderMegabytes(qmx));
    EXPECT_EQ(label, "0MB");
    // 1.6 * 1048576 is cut to 1677721 bytes. With the 3000 from before that is about 1.603 MB,
    // which rounds up to 2.
    ASSERT_TRUE(writeFile(qmx + "/c.wav", qint64(1.6 * 1048576)));
    EXPECT_EQ(programcache::sizeLabel(programcache::folderMegabytes(qmx)), "2MB");
}

// Clearing has two parts: the program folder is emptied whatever it holds, while elsewhere below
// the documents folder regular files go by their extension. The links and odd names set up here
// mark the edges of both.
TEST(ProgramCache, ClearingStaysInsideTheProgramsFiles)
{
    QTemporaryDir documents;
    QTemporaryDir outside;
    const QString qmx = documents.filePath("qmx");
    ASSERT_TRUE(QDir().mkpath(qmx + "/pictures"));
    ASSERT_TRUE(writeFile(qmx + "/pictures/p.jpg", 10));
    ASSERT_TRUE(writeFile(outside.filePath("keep.png"), 10));
    // Emptying the program folder has to remove this link itself. Descending through it would
    // delete keep.png in the other folder.
    ASSERT_TRUE(QFile::link(outside.path(), qmx + "/outside"));
    ASSERT_TRUE(QFile::link(outside.filePath("keep.png"), documents.filePath("link.png")));
    // The names probe the extension match: "a.png.txt" has png in the middle only, "b.bmp" merely
    // begins like "bm", and "V.PNG" needs a match that ignores case.
    for (const char *name : {"a.png.txt", "b.bmp", "qmxDb.sqlite3", "chat.sqlite3", "x.png", "y.wav", "z.amr", "u.bm", "V.PNG"})
        ASSERT_TRUE(writeFile(documents.filePath(name), 10)) << name;
    // A folder with a matching name must survive, because the extension rule is for files. The
    // plain folder "sub" stays too, although the file inside it goes.
    ASSERT_TRUE(QDir().mkpath(documents.filePath("c.png")));
    ASSERT_TRUE(QDir().mkpath(documents.filePath("sub")));
    ASSERT_TRUE(writeFile(documents.filePath("sub/deep.png"), 10));

    const QStringList removed = programcache::clear(documents.path(), qmx);
    EXPECT_TRUE(QFileInfo(qmx).isDir()) << "made again";
    EXPECT_TRUE(QDir(qmx).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    for (const char *gone : {"x.png", "y.wav", "z.amr", "u.bm", "V.PNG", "sub/deep.png"})
        EXPECT_FALSE(QFileInfo::exists(documents.filePath(gone))) << gone;
    for (const char *kept : {"a.png.txt", "b.bmp", "qmxDb.sqlite3", "chat.sqlite3", "c.png", "sub"})
        EXPECT_TRUE(QFileInfo::exists(documents.filePath(kept))) << kept;
    EXPECT_TRUE(QFileInfo(documents.filePath("link.png")).isSymLink()) << "a link is no regular file";
    EXPECT_TRUE(QFileInfo::exists(outside.filePath("keep.png"))) << "the outside folder is intact";
    // The six are x.png, y.wav, z.amr, u.bm, V.PNG and sub/deep.png. What was cleared from the
    // program folder itself, p.jpg and the link, is not in the list.
    EXPECT_EQ(removed.size(), 6);
    // A program folder that is itself a link: the link goes, its target stays.
    ASSERT_TRUE(QDir(qmx).removeRecursively());
    // The real folder had to be removed first, as a link cannot be created where something already
    // exists.
    ASSERT_TRUE(QFile::link(outside.path(), qmx));
    programcache::clear(documents.path(), qmx);
    EXPECT_TRUE(QFileInfo::exists(outside.filePath("keep.png")));
    EXPECT_TRUE(QFileInfo(qmx).isDir());
    // After clearing, a real folder stands where the link was, so later files land in the
    // documents folder and not in the link's target.
    EXPECT_FALSE(QFileInfo(qmx).isSymLink());
}

class SettingsScreenTest : public SettingsFixture {
protected:
    // The connection factory and the shared defaults outlive the fixture object, so both are reset
    // here before the base class takes down the rest. Left in place, they would reach into the
    // next test.
    void TearDown() override
    {
        RootController::setQuoteConnectionFactory({});
        platform::SharedDefaults::shared().remove(QLatin1String(widgetsuite::kUserFullcodes));
        SettingsFixture::TearDown();
    }

    // A stored login with its secrets, the watch list in the cache, a widget choice, and a quote
    // socket that records its close.
    void storeSignedInState()
    {
        QMXUser stored = *m_user;
        stored.password = "digest";
        stored.sessionId = m_user->sessionId;
        stored.userAccount = "13800138000";
        // These three assertions make sure that the row and the secret exist before logout.
        // Without them the absence checks in expectSignedOut() could pass although nothing had
        // been removed.
        ASSERT_TRUE(LoginSQLModel::insertLoginInfo(stored));
        ASSERT_TRUE(LoginSQLModel::selectStoredLogin().hasRow);
        ASSERT_TRUE(keychain().get(LoginSQLModel::KeychainService, m_userId + "/secret").ok());
        QMXCache::shareQMXCache().putCacheValue(QVariant::fromValue(QStringList{"sh600000"}), "myStocks");
        platform::SharedDefaults::shared().setString(QLatin1String(widgetsuite::kUserFullcodes), "sh600000");
        m_quoteLog = std::make_shared<qmxtest::QuoteLog>();
        // The lambda takes its own shared pointer instead of capturing this, so the factory and
        // the connections it makes keep the log alive without depending on the fixture.
        auto log = m_quoteLog;
        // The tests call this helper before openOverHome(), so the fake is in place before the
        // home screen comes up.
        RootController::setQuoteConnectionFactory([log] { return std::make_unique<qmxtest::FakeQuoteConnection>(log); });
    }

    // Checks the state after logout and is shared by the three logout tests, so that success,
    // failure and no request at all must end the same way. It needs storeSignedInState() to have
    // run, both for the data to disappear and for the quote log.
    void expectSignedOut()
    {
        // With a push token the logout first goes through a request, so the login screen can come
        // late. The checks below are meaningful once it is on top.
        ASSERT_TRUE(qmxtest::waitFor([&] { return topClass() == "LoginIndexController"; }, 10000));
        EXPECT_FALSE(LoginSQLModel::selectStoredLogin().hasRow) << "no USER row";
        EXPECT_FALSE(keychain().get(LoginSQLModel::KeychainService, m_userId + "/secret").ok()) << "no secret";
        EXPECT_FALSE(keychain().get(LoginSQLModel::KeychainService, m_userId + "/session").ok());
        EXPECT_FALSE(QMXCache::shareQMXCache().getCacheValueForKey("myStocks").isValid());
        EXPECT_FALSE(Session::current().isSignedIn());
        EXPECT_FALSE(platform::SharedDefaults::shared().contains(QLatin1String(widgetsuite::kUserFullcodes)));
        EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary("AppMarketModel", "needUpdate"), QVariant(true));
        EXPECT_TRUE(m_delegate->rootController()->homeRefresh());
        // The pointer is null unless storeSignedInState() got as far as making the log, so it is
        // checked before use.
        ASSERT_TRUE(m_quoteLog);
        EXPECT_GE(m_quoteLog->closes, 1) << "the quote socket closed";
        // The login screen can be on top while the screens beneath it are still being taken away,
        // hence a second wait. Two entries remain, the root and the login, so the settings screen
        // is no longer on the stack.
        ASSERT_TRUE(qmxtest::waitFor([&] { return m_delegate->navigation()->viewControllers().size() == 2; }));
        EXPECT_EQ(topClass(), "LoginIndexController");
        EXPECT_EQ(m_delegate->navigation()->viewControllers().first(), m_delegate->rootController()) << "the root";
    }

    std::shared_ptr<qmxtest::QuoteLog> m_quoteLog;
};

TEST_F(SettingsScreenTest, ShowsTheUserAndOpensEachRowsScreen)
{
    // The markup in the name shows that the label prints the tags as typed: a label left to detect
    // rich text would show bold text without them.
    m_user->name = QStringLiteral("<b>溪石老股民</b>");
    auto *settings = openOverHome<QMXSetUpViewController>("QMXSetUpViewController");
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->nameLabel()->text(), "<b>溪石老股民</b>");
    EXPECT_EQ(settings->nameLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(ui::viewWithTag(settings, QMXSetUpViewController::kScrollTag));
    EXPECT_TRUE(ui::viewWithTag(settings, QMXSetUpViewController::kContentTag));
    EXPECT_FALSE(ui::viewWithTag(settings, QMXSetUpViewController::kWidgetGroupTag)->isHidden());
    // Counting goes on after the screen has appeared, so the picture waits for it to finish.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !settings->isCounting(); }, 10000));
    qmxtest::screenshot(m_delegate->window(), "settings");

    const std::pair<int, const char *> rows[] = {
        {QMXSetUpViewController::AccountsRow, "ManageAccount"},
        {QMXSetUpViewController::PasswordRow, "ModifyPassword"},
        {QMXSetUpViewController::AboutRow, "AboutUsViewController"},
        {QMXSetUpViewController::WidgetRow, "WidgetStockSetUpViewController"},
        {QMXSetUpViewController::FeedbackRow, "FeedbackListController"},
    };
    for (const auto &[tag, screen] : rows) {
        SCOPED_TRACE(screen);
        QWidget *row = settings->row(tag);
        ASSERT_TRUE(row);
        qmxtest::tap(row);
        ASSERT_TRUE(qmxtest::waitFor([&] { return topClass() == screen; }));
        static_cast<QMXBaseViewController *>(m_delegate->navigation()->topViewController())->goBackWithAnimated(false);
        ASSERT_TRUE(qmxtest::waitFor([&] { return m_delegate->navigation()->topViewController() == settings; }));
    }
    // A name changed elsewhere shows on the next appearance.
    m_user->name = QStringLiteral("新名字");
    // Called directly in place of leaving and coming back, since the name is read again at this
    // point.
    settings->viewWillAppear(false);
    EXPECT_EQ(settings->nameLabel()->text(), "新名字");

    // Rating opens the store's web page.
    qmxtest::tap(settings->row(QMXSetUpViewController::RateRow));
    // A count of one also shows that none of the rows tapped earlier opened a web page.
    ASSERT_EQ(m_opener->opened().size(), 1);
    EXPECT_EQ(m_opener->opened().first().scheme(), "https");
    EXPECT_EQ(m_opener->opened().first().toString(), QMXSetUpViewController::storeAddress());
}

TEST_F(SettingsScreenTest, ClearingAsksFirstAndReportsWithoutBlocking)
{
    auto *settings = openOverHome<QMXSetUpViewController>("QMXSetUpViewController");
    ASSERT_TRUE(settings);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !settings->isCounting(); }, 10000));
    // Which way this goes depends on whether the program folder exists where the test runs. A
    // negative size means it does not, and then clearing must not even ask.
    if (settings->cacheSize() < 0) {
        // No program folder in this home: the row does nothing.
        settings->clearCacheAction();
        EXPECT_FALSE(settings->clearAlert());
        QDir().mkpath(CommonUtil::programPath());
        // The folder was made after this screen had counted, so the test goes back and opens a new
        // one that counts it. The settings pointer is replaced below, and the old one must not be
        // used afterwards.
        settings->goBackWithAnimated(false);
        auto *home = qobject_cast<QMXBaseViewController *>(m_delegate->navigation()->topViewController());
        ASSERT_TRUE(home);
        home->pageToViewControllerForName("QMXSetUpViewController", false);
        settings = qobject_cast<QMXSetUpViewController *>(m_delegate->navigation()->topViewController());
        ASSERT_TRUE(settings);
        ASSERT_TRUE(qmxtest::waitFor([&] { return !settings->isCounting(); }, 10000));
    }
    ASSERT_GE(settings->cacheSize(), 0);
    EXPECT_TRUE(settings->cacheLabel()->text().endsWith("MB"));
    // Written after the count has ended, so the screen has not counted it. Clearing must go by
    // what is on disk at that moment.
    ASSERT_TRUE(writeFile(CommonUtil::programPath() + "/cached.png", 100));

    settings->clearCacheAction();
    ui::AlertView *alert = settings->clearAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "清除缓存");
    EXPECT_EQ(alert->message(), QMXSetUpViewController::ClearMessage);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "清除");
    alert->buttonAtIndex(1)->click();
    // Still clearing when click() returns, which shows that the work is not done inside the click.
    EXPECT_TRUE(settings->isClearing());
    ASSERT_TRUE(qmxtest::waitFor([&] { return !settings->isClearing(); }, 10000));
    EXPECT_EQ(settings->cacheLabel()->text(), "0MB");
    // The label would read 0MB for a 100 byte file as well, so the file itself is checked.
    EXPECT_FALSE(QFileInfo::exists(CommonUtil::programPath() + "/cached.png"));
    // The toast is looked up on the navigation controller, not on the settings screen.
    const ui::Toast *toast = ui::Toast::current(m_delegate->navigation());
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->text(), "清除缓存成功");
    EXPECT_GE(settings->cacheSize(), 0) << "clearing may start again at once";
}

// With no token given, openOverHome() passes an empty one. The logout then has nothing to tell the
// server and must finish locally.
TEST_F(SettingsScreenTest, LogoutWithoutAPushTokenNeedsNoNetwork)
{
    storeSignedInState();
    auto *settings = openOverHome<QMXSetUpViewController>("QMXSetUpViewController");
    ASSERT_TRUE(settings);
    settings->logoutButton()->click();
    EXPECT_EQ(standin().requestCount("logout"), 0);
    expectSignedOut();
}

TEST_F(SettingsScreenTest, LogoutWithAPushTokenTellsTheServerFirst)
{
    storeSignedInState();
    auto *settings = openOverHome<QMXSetUpViewController>("QMXSetUpViewController", "0a1b2c3d");
    ASSERT_TRUE(settings);
    // The count is compared with its value before the click, so earlier logout requests would not
    // disturb the result.
    const int before = standin().requestCount("logout");
    settings->logoutButton()->click();
    // Checked straight after the click, while the request is under way: progress shows, and
    // dragging back is blocked so that the user cannot leave halfway through.
    EXPECT_TRUE(settings->isProgressLoging());
    EXPECT_FALSE(settings->canDragBack());
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount("logout") == before + 1; }, 10000));
    const StandinRequest request = standin().lastRequest("logout");
    EXPECT_EQ(request.field("token"), "0a1b2c3d");
    EXPECT_EQ(request.field("userId"), m_userId);
    EXPECT_EQ(request.field("type"), "iphone");
    expectSignedOut();
}

TEST_F(SettingsScreenTest, AFailedLogoutRequestStillLogsOutLocally)
{
    storeSignedInState();
    // Set before the click, so the logout request meets a 503 with a plain text body. The user
    // must still end up signed out, with the stored secrets gone, although the server did not
    // confirm it.
    standin().setReply("logout", StandinReply::raw("down", "text/plain", 503));
    auto *settings = openOverHome<QMXSetUpViewController>("QMXSetUpViewController", "0a1b2c3d");
    ASSERT_TRUE(settings);
    settings->logoutButton()->click();
    expectSignedOut();
}

} // namespace
