// The sign-in model against the in-process stand-in and its accounts: the outcomes, the failure
// table, the session flag, one request at a time, and replies of the wrong shape.
#include "account/LoginBase.h"
#include "account/LoginSQLModel.h"

#include "core/CommonUtil.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXCache.h"
#include "core/QMXRootNavigationController.h"
#include "core/RootController.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/HttpQueue.h"
#include "platform/Analytics.h"
#include "platform/Animation.h"
#include "platform/Services.h"
#include "platform/Toast.h"
#include "server/AccountStore.h"
#include "server/OperationCatalog.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

using qmxtest::waitFor;

// What the model told its delegate, in order.
class RecordingDelegate : public QObject, public LoginBaseDelegate {
public:
    // Each callback adds one short text, so a test can compare the whole order of calls with one
    // list. Calls that bring a user add its id, as in "into:10001".
    void LBRequestStart() override { calls << "start"; }
    void LBRequestFinished() override { calls << "finished"; }
    void LBRequestFaild() override { calls << "failed"; }
    void LBLoginInto(const QMXUser &user) override { calls << "into:" + user.userId; }
    void LBFristLoginHasID(const QMXUser &user) override { calls << "stepsToDo:" + user.userId; }
    // Registration concerns an account that has no user id yet, so the type and account are
    // recorded instead, as in "register:qq/openid-1".
    void LBFristLogin(const QMXUser &user) override { calls << "register:" + user.type + "/" + user.userAccount; }
    void LBLoginOut() override { calls << "out"; }

    // The last call, once the reply has been handled.
    bool ended() const { return calls.contains("finished") || calls.contains("failed"); }
    // Grows until a test or login() clears it.
    QStringList calls;
};

// The model is given this digest and not the password itself; the same text is expected in the
// request and in the stored login.
const QString kDigest = CommonUtil::getMD5(AccountStore::DemoPassword);

class LoginBaseTest : public qmxtest::StandinFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        // New for each test, so bound identities and opened sessions do not carry over to the next
        // one.
        m_accounts = std::make_shared<AccountStore>();
        m_accounts->addDemoAccounts();
        OperationCatalog::install(server); // as the program's stand-in: the account routes replace its entries
        installAccountRoutes(server, m_accounts);
    }

    void SetUp() override
    {
        StandinFixture::SetUp();
        sendWithoutDelay();
        ui::setAnimationsEnabled(false);
        auto analytics = std::make_unique<platform::TestAnalytics>();
        // Taken before the move, after which the services own the recorder; it is usable until
        // they are reset in TearDown.
        m_analytics = analytics.get();
        platform::Services::setAnalytics(std::move(analytics));
        m_app = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_app->didFinishLaunching());
        // Made after the application has launched, because the outcomes reach into its navigation
        // and root controller.
        m_model = std::make_unique<LoginBase>();
        m_model->setLbDelegate(&m_delegate);
    }

    void TearDown() override
    {
        // The model goes before the application it works with, in the reverse order of SetUp.
        m_model.reset();
        m_app.reset();
        // The session, the cache, the queue's time-out and the services are shared by the whole
        // process, so whatever a test changed in them would otherwise reach the next test.
        Session::current().signOut();
        QMXCache::shareQMXCache().setCache({});
        HttpQueue::shared().setTimeout(HttpQueue::kTimeoutMs);
        platform::Services::reset();
        ui::setAnimationsEnabled(true);
        StandinFixture::TearDown();
    }

    // Logs in and waits for the reply to be handled.
    void login(const QString &type, const QString &account, const QString &password, int sessionGet)
    {
        // Without this, ended() would be true at once from the previous login's calls and the wait
        // would be skipped.
        m_delegate.calls.clear();
        m_model->loginByType(type, account, password, sessionGet);
        // A failed assertion leaves only this helper; the calling test goes on to its own checks.
        ASSERT_TRUE(waitFor([this] { return m_delegate.ended(); }, 5000)) << m_delegate.calls.join(",").toStdString();
        qmxtest::wait(1); // the outcome follows the finish notice in the same call
    }

    // A stored login of the first demo account, as a previous sign-in left it.
    QMXUser storeDemoLogin(const QString &sessionId = QStringLiteral("stored-session"))
    {
        QMXUser user;
        user.userId = "10001";
        user.userAccount = AccountStore::DemoAccount;
        user.type = "mb";
        user.password = kDigest;
        // A fixed text by default, so that a test can tell a kept session from one the server
        // issued.
        user.sessionId = sessionId;
        user.isFirstLogin = 1;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return the user.
        EXPECT_TRUE(LoginSQLModel::insertLoginInfo(user));
        return user;
    }

    // Text of the toast now showing. No toast and a toast with an empty text both give an empty
    // string.
    QString toast() const
    {
        const ui::Toast *t = ui::Toast::current(m_app->navigation());
        return t ? t->text() : QString();
    }

    QStringList events() const { return m_analytics->names("event"); }

    std::shared_ptr<AccountStore> m_accounts;
    platform::TestAnalytics *m_analytics = nullptr;
    std::unique_ptr<QMXAppDelegate> m_app;
    std::unique_ptr<LoginBase> m_model;
    RecordingDelegate m_delegate;
};

TEST_F(LoginBaseTest, APhoneLoginSendsTheDigestAndStoresTheSignedInUser)
{
    login("mb", AccountStore::DemoAccount, kDigest, 1);
    // The finish notice comes before the outcome, which is why login() waits a moment longer after
    // it.
    EXPECT_EQ(m_delegate.calls, (QStringList{"start", "finished", "into:10001"}));

    const StandinRequest sent = standin().lastRequest("login");
    EXPECT_EQ(sent.httpMethod, "GET");
    EXPECT_EQ(sent.servlet, "user/mobilelogin");
    EXPECT_EQ(sent.field("userAccount"), AccountStore::DemoAccount);
    EXPECT_EQ(sent.field("password"), kDigest) << "the digest goes as it was given";
    EXPECT_EQ(sent.field("sessionGet"), "1");
    EXPECT_EQ(sent.field("type"), "mb");

    const QMXUser stored = LoginSQLModel::selectLoginInfo();
    EXPECT_EQ(stored.userId, "10001");
    EXPECT_EQ(stored.password, kDigest);
    EXPECT_EQ(stored.userAccount, AccountStore::DemoAccount);
    EXPECT_EQ(stored.name, "溪石老股民");
    // 0 goes with the "into" outcome; the next test has an account that stores 1 and gets
    // "stepsToDo" instead.
    EXPECT_EQ(LoginSQLModel::selectStoredLogin().storedFirstLogin, 0);
    EXPECT_FALSE(stored.sessionId.isEmpty());
    // Asks the server's side whose session this is, so a text made up by the client would fail.
    EXPECT_EQ(m_accounts->sessionUser(stored.sessionId), "10001") << "the server's session was stored";

    EXPECT_EQ(Session::current().userId(), "10001");
    // The session and the root controller have to agree with what was stored.
    EXPECT_EQ(m_app->rootController()->user()->sessionId, stored.sessionId);
    EXPECT_EQ(events(), QStringList{"MTAPhoneVarUser"});
    EXPECT_EQ(m_analytics->calls().last().properties,
              (QVariantMap{{"ClickType", QStringLiteral("(4-2)验证后台用户信息")}}));
    EXPECT_TRUE(m_model->bReqFinished());
}

TEST_F(LoginBaseTest, AnAccountWithFirstLoginStepsToDoGoesToThoseSteps)
{
    // Same call as in the test above, with the account as the only difference, so the outcome is
    // decided by the server's answer.
    login("mb", AccountStore::NewDemoAccount, kDigest, 1);
    EXPECT_EQ(m_delegate.calls, (QStringList{"start", "finished", "stepsToDo:10002"}));
    EXPECT_EQ(LoginSQLModel::selectStoredLogin().storedFirstLogin, 1);
}

TEST_F(LoginBaseTest, AfterLoginRequestsThatSendTheSignedInUsersIdCarryItAndItsSession)
{
    login("mb", AccountStore::DemoAccount, kDigest, 1);
    const QString session = LoginSQLModel::selectLoginInfo().sessionId;

    QObject owner;
    bool answered = false;
    // The name lists the argument slots in order: the five values fill issueId, floor, count,
    // addPlay and info. None of them is a user id, so the userId and sessionid found in the
    // request below were added on the way out.
    ComponentsNetWorkManage::shareSingleNetWork()->send(
        "reqStockTalkGetSpeak:issueId:floor:count:addPlay:info:httpFinish:httpFailed:", {"77", 1, 20, "0", "x"}, &owner,
        [&](const QVariant &) { answered = true; }, [&](const QMXHttpError &) { answered = true; });
    ASSERT_TRUE(waitFor([&] { return answered; }, 5000));
    const StandinRequest sent = standin().lastRequest("getSpeak");
    EXPECT_EQ(sent.field("userId"), "10001");
    EXPECT_EQ(sent.field("sessionid"), session);
    EXPECT_EQ(sent.sessionUserId, "") << "the log keeps the request as it came";
    EXPECT_EQ(m_accounts->requestUser(sent), "10001");
}

// Each row of the failure table: what is toasted and whether the stored login stays.
TEST_F(LoginBaseTest, TheFailureTable)
{
    // One login each: what the server answers, which account and session flag are used, and then
    // the toast, the fate of the stored login and the delegate calls that are expected.
    struct Row {
        const char *what;
        QVariant reply;      // canned reply; invalid: the stand-in's own accounts answer
        QString account;     // the account logged in with
        int sessionGet;
        QString toast;
        // True if the stored login has to survive. In the rows below it is false exactly where the
        // calls end with "out".
        bool kept;
        QStringList calls;
    };
    // Differs from the stored user 10001. With flag 0 the old session would be kept for a user it
    // does not belong to, so that row expects the login to be dropped.
    const QVariantMap strangerUser{{"userId", "20002"}, {"isFirstLogin", 1}};
    const QList<Row> rows = {
        {"refused with a text", QVariantMap{{"success", false}, {"errmsg", "系统维护中"}}, AccountStore::DemoAccount, 1,
         "系统维护中", false, {"start", "finished", "out"}},
        {"refused without a text", QVariantMap{{"success", false}}, AccountStore::DemoAccount, 1, "登录失败", false,
         {"start", "finished", "out"}},
        {"refused with an empty text", QVariantMap{{"success", false}, {"errmsg", ""}}, AccountStore::DemoAccount, 1,
         "登录失败", false, {"start", "finished", "out"}},
        {"wrong password", QVariant(), AccountStore::DemoAccount, 1, "账号或密码错误", false,
         {"start", "finished", "out"}},
        {"success without isRegist", QVariantMap{{"success", true}, {"errmsg", "稍后再试"}}, AccountStore::DemoAccount, 1,
         "稍后再试", true, {"start", "finished"}},
        {"success without isRegist or text", QVariantMap{{"success", true}}, AccountStore::DemoAccount, 1, "登录失败",
         true, {"start", "finished"}},
        {"registered with an empty user id",
         QVariantMap{{"success", true}, {"isRegist", true}, {"user", QVariantMap{{"userId", ""}}}},
         AccountStore::DemoAccount, 1, "不存在该用户", false, {"start", "finished", "out"}},
        {"session kept but another user answered",
         QVariantMap{{"success", true}, {"isRegist", true}, {"user", strangerUser}, {"sessionid", "s"}},
         AccountStore::DemoAccount, 0, "账号或密码错误", false, {"start", "finished", "out"}},
        {"phone number not registered", QVariant(), "13700000000", 1, "账号或密码错误", false,
         {"start", "finished", "out"}},
    };
    for (const Row &row : rows) {
        // Names the row in the message of a failed check.
        SCOPED_TRACE(row.what);
        // Stored again for every row, since the row before may have deleted it.
        storeDemoLogin();
        // This value and the false below are the opposite of what dropping a login leaves behind,
        // so the change can be seen.
        QMXCache::shareQMXCache().putCacheValue(QStringList{"sh600000"}, "myStocks");
        m_app->rootController()->setHomeRefresh(false);
        // A canned reply stays until it is cleared. Rows without one must remove the previous
        // row's, or the accounts would never be asked.
        if (row.reply.isValid())
            standin().setReply("login", row.reply);
        else
            standin().clearReply("login");
        // Just one row needs a digest that does not match; the others fail through their reply or
        // their account.
        const QString password = QString(row.what) == QLatin1String("wrong password") ? QStringLiteral("bad-digest")
                                                                                        : kDigest;
        login("mb", row.account, password, row.sessionGet);
        EXPECT_EQ(m_delegate.calls, row.calls);
        EXPECT_EQ(toast(), row.toast);
        // Reading an absent login gives a user with an empty id, so "not empty" means the login is
        // still stored.
        EXPECT_EQ(!LoginSQLModel::selectLoginInfo().userId.isEmpty(), row.kept);
        // Dropping the login also has to empty the cached stocks, ask for a fresh home page and
        // end the session.
        if (!row.kept) {
            EXPECT_FALSE(QMXCache::shareQMXCache().getCacheValueForKey("myStocks").isValid());
            EXPECT_TRUE(m_app->rootController()->homeRefresh());
            EXPECT_EQ(Session::current().sessionId(), "") << "later requests carry no old session";
        }
    }
}

TEST_F(LoginBaseTest, ATransportFailureKeepsTheStoredLogin)
{
    storeDemoLogin();
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // Read before close(), because a server that is not listening reports port 0.
    const quint16 port = closed.serverPort();
    closed.close(); // nobody listens there any more: the connection is refused
    pointBaseUrlsAt(port);

    login("mb", AccountStore::DemoAccount, kDigest, 0);
    // A transport failure ends in "failed" and brings no "out": the server has not refused the
    // login, so the stored one stays.
    EXPECT_EQ(m_delegate.calls, (QStringList{"start", "failed"}));
    EXPECT_EQ(toast(), "登录失败");
    EXPECT_EQ(LoginSQLModel::selectLoginInfo().userId, "10001");
    // Were this still false, the next login would be turned away as a second one.
    EXPECT_TRUE(m_model->bReqFinished());
}

TEST_F(LoginBaseTest, AReplyHeldPastTheTimeOutIsATransportFailure)
{
    storeDemoLogin();
    // Far below the 3000 ms for which the reply is held, so the time-out always comes first.
    HttpQueue::shared().setTimeout(300);
    // The held reply is a refusal on purpose: had it been handled, the stored login would be gone.
    standin().setReply("login", QVariantMap{{"success", false}}, 200, 3000);
    login("mb", AccountStore::DemoAccount, kDigest, 0);
    EXPECT_EQ(m_delegate.calls, (QStringList{"start", "failed"}));
    EXPECT_EQ(toast(), "登录失败");
    EXPECT_EQ(LoginSQLModel::selectLoginInfo().userId, "10001") << "the late refusal never arrives";

    // The model takes the next login.
    HttpQueue::shared().setTimeout(HttpQueue::kTimeoutMs);
    // Removes the held refusal, so that the accounts answer the next login.
    standin().clearReply("login");
    login("mb", AccountStore::DemoAccount, kDigest, 1);
    EXPECT_EQ(m_delegate.calls.last(), "into:10001");
}

TEST_F(LoginBaseTest, TheStoredSessionIsKeptWithFlagZeroAndReplacedWithFlagOne)
{
    storeDemoLogin("stored-session");
    // The session's user is built from the stored login, which is how its session id gets into the
    // request below.
    Session::current().signIn(std::make_shared<QMXUser>(LoginSQLModel::selectLoginInfo()));

    login("mb", AccountStore::DemoAccount, kDigest, 0);
    EXPECT_EQ(m_delegate.calls.last(), "into:10001");
    EXPECT_EQ(standin().lastRequest("login").field("sessionid"), "stored-session") << "the request carries it";
    // Flag 0: the stored text stays in both places, the stored login and the session.
    EXPECT_EQ(LoginSQLModel::selectLoginInfo().sessionId, "stored-session");
    EXPECT_EQ(Session::current().sessionId(), "stored-session");
    EXPECT_EQ(m_accounts->sessionUser("stored-session"), "10001") << "the server kept it for the user";

    // Flag 0 keeps the stored session even when the reply brings another.
    standin().setReply("login", QVariantMap{{"success", true}, {"isRegist", true},
                                            {"user", m_accounts->account("10001")->userRecord(standin().httpPort())},
                                            {"sessionid", "reply-session"}});
    login("mb", AccountStore::DemoAccount, kDigest, 0);
    EXPECT_EQ(LoginSQLModel::selectLoginInfo().sessionId, "stored-session");

    // The canned reply is still the same one, so the changed result comes from the flag alone.
    login("mb", AccountStore::DemoAccount, kDigest, 1);
    EXPECT_EQ(LoginSQLModel::selectLoginInfo().sessionId, "reply-session");
    EXPECT_EQ(Session::current().sessionId(), "reply-session");
}

TEST_F(LoginBaseTest, ALoginAskedForWhileOneIsOutstandingChangesNothing)
{
    // Success without a registration leads to the "register" outcome. The 300 ms delay keeps the
    // first login outstanding while the second is asked for.
    standin().setReply("login", QVariantMap{{"success", true}, {"isRegist", false}}, 200, 300);
    m_model->loginByType("qq", "openid-1", "token-1", 1);
    // loginByType returns before the reply, and until the reply is handled this is false.
    EXPECT_FALSE(m_model->bReqFinished());
    // Differs from the first call in all four arguments, so any value it overwrote would show in
    // the getters below.
    m_model->loginByType("weixin", "openid-2", "token-2", 0);
    EXPECT_EQ(m_model->currentType(), "qq");
    EXPECT_EQ(m_model->currentAccount(), "openid-1");
    EXPECT_EQ(m_model->currentSessionGet(), 1);
    ASSERT_TRUE(waitFor([this] { return m_delegate.ended(); }, 5000));
    // Time for a wrongly sent second request to reach the server before the requests are counted.
    qmxtest::wait(100);
    EXPECT_EQ(standin().requestCount("login"), 1);
    EXPECT_EQ(m_delegate.calls, (QStringList{"start", "finished", "register:qq/openid-1"}));
    // The two "ReqSuc" events come from the two calls, the "VarUser" event from the one reply that
    // was handled.
    EXPECT_EQ(events(), (QStringList{"MTAQQReqSuc", "MTAWeiXinReqSuc", "MTAQQVarUser"}))
        << "the authorisation events are reported on every call";
}

TEST_F(LoginBaseTest, AnUnknownThirdPartyAccountHandsTheRootUserToRegistration)
{
    // Has a name and nothing else, so the type, account and password found on it later were filled
    // in by the login.
    auto root = std::make_shared<QMXUser>();
    root->name = "微博上的名字";
    Session::current().signIn(root);
    login("sinawb", "wb-uid-9", "wb-token-9", 1);
    EXPECT_EQ(m_delegate.calls, (QStringList{"start", "finished", "register:sinawb/wb-uid-9"}));
    // Compares the pointers: the same object must have been filled in, not replaced by a copy.
    EXPECT_EQ(Session::current().user(), root) << "the root user itself carries the account";
    EXPECT_EQ(root->type, "sinawb");
    EXPECT_EQ(root->userAccount, "wb-uid-9");
    EXPECT_EQ(root->password, "wb-token-9");
    // A third-party login sends its token in the field that carries the digest for a phone login.
    EXPECT_EQ(standin().lastRequest("login").field("password"), "wb-token-9");
    EXPECT_TRUE(LoginSQLModel::selectLoginInfo().userId.isEmpty()) << "nothing is stored";
    EXPECT_EQ(events(), (QStringList{"MTAWeiboReqSuc", "MTAWeiboVarUser"}));
}

TEST_F(LoginBaseTest, ABoundThirdPartyAccountSignsIn)
{
    // This binding is what separates the test from the one above: with it the identity belongs to
    // user 10001 and the login goes "into" instead of to registration.
    m_accounts->bindIdentity("weixin", "wx-openid", "10001");
    login("weixin", "wx-openid", "refresh-token", 1);
    EXPECT_EQ(m_delegate.calls.last(), "into:10001");
    const QMXUser stored = LoginSQLModel::selectLoginInfo();
    // The stored login keeps the way the user came in, with the third-party type, id and token,
    // and not the phone account of user 10001.
    EXPECT_EQ(stored.type, "weixin");
    EXPECT_EQ(stored.userAccount, "wx-openid");
    EXPECT_EQ(stored.password, "refresh-token");
    EXPECT_EQ(events(), (QStringList{"MTAWeiXinReqSuc", "MTAWeiXinVarUser"}));
}

// Replies of the wrong shape: a clear outcome, and the stored login as it was.
TEST_F(LoginBaseTest, BadRepliesLoseNothing)
{
    // A good record, changed below in its id alone, so nothing else in it can be why the reply is
    // turned down.
    const QVariantMap user = m_accounts->account("10001")->userRecord(standin().httpPort());
    QVariantMap slashId = user;
    // The user id is part of the keychain item names, such as "10001/secret", so an id containing
    // a slash must not get that far.
    slashId["userId"] = "10001/../../x";
    QVariantMap dotsId = user;
    dotsId["userId"] = "..";
    // The bodies are raw bytes, since some of them cannot be written as a map.
    struct Bad {
        const char *what;
        QByteArray body;
        QStringList calls;
    };
    auto json = [](const QVariantMap &m) { return QJsonDocument::fromVariant(m).toJson(QJsonDocument::Compact); };
    const QList<Bad> bad = {
        {"user null", R"({"success":true,"isRegist":true,"user":null,"sessionid":"s1"})", {"start", "finished"}},
        {"user a list", R"({"success":true,"isRegist":true,"user":[{"userId":"10001"}],"sessionid":"s1"})",
         {"start", "finished"}},
        {"user missing", R"({"success":true,"isRegist":true,"sessionid":"s1"})", {"start", "finished"}},
        {"user id with a slash", json({{"success", true}, {"isRegist", true}, {"user", slashId}}), {"start", "finished"}},
        {"user id of dots", json({{"success", true}, {"isRegist", true}, {"user", dotsId}}), {"start", "finished"}},
        {"a list", R"([{"success":true}])", {"start", "finished"}},
        {"no JSON", "<html>502 Bad Gateway</html>", {"start", "failed"}},
    };
    // Readable JSON of the wrong shape ends in "finished" without an outcome, a body that is no
    // JSON in "failed". Neither may bring "out", which would delete the stored login.
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.what);
        storeDemoLogin();
        standin().setReply("login", b.body);
        // Flag 1 would replace the stored session, so the "stored-session" found below shows that
        // nothing of the bad reply was taken over.
        login("mb", AccountStore::DemoAccount, kDigest, 1);
        EXPECT_EQ(m_delegate.calls, b.calls);
        EXPECT_EQ(toast(), "登录失败");
        const QMXUser stored = LoginSQLModel::selectLoginInfo();
        EXPECT_EQ(stored.userId, "10001");
        EXPECT_EQ(stored.sessionId, "stored-session");
        EXPECT_TRUE(m_model->bReqFinished());
    }
}

// Values of another kind are read as the base parser reads them.
TEST_F(LoginBaseTest, ATextBooleanAndANumericSessionIdReadAsTheirValues)
{
    // Both flags are the text "true" and the session id is a number; the number has to be stored
    // as the text "4711".
    QVariantMap reply{{"success", "true"}, {"isRegist", "true"},
                      {"user", m_accounts->account("10001")->userRecord(standin().httpPort())}, {"sessionid", 4711}};
    standin().setReply("login", reply);
    login("mb", AccountStore::DemoAccount, kDigest, 1);
    EXPECT_EQ(m_delegate.calls.last(), "into:10001");
    EXPECT_EQ(LoginSQLModel::selectLoginInfo().sessionId, "4711");
}

TEST_F(LoginBaseTest, AFreedModelCancelsItsLoginAndHearsNoReply)
{
    storeDemoLogin();
    // A refusal, since handling it would delete the stored login and so be noticed.
    standin().setReply("login", QVariantMap{{"success", false}}, 200, 300);
    m_model->loginByType("mb", AccountStore::DemoAccount, kDigest, 0);
    // Makes sure the request is really under way; a model freed earlier would have no reply to
    // miss.
    ASSERT_TRUE(waitFor([this] { return standin().requestCount("login") == 1; }, 5000));
    m_model.reset();
    // Twice the 300 ms delay, so the reply would have come by now.
    qmxtest::wait(600);
    // Neither "finished" nor "failed": a cancelled login is not reported as an ended one.
    EXPECT_EQ(m_delegate.calls, QStringList{"start"});
    EXPECT_EQ(LoginSQLModel::selectLoginInfo().userId, "10001") << "the refusal reached nobody";
}

TEST_F(LoginBaseTest, AFreedDelegateIsNotCalled)
{
    // Its own delegate, because the fixture's is a member and cannot be freed during a test.
    auto delegate = std::make_unique<RecordingDelegate>();
    m_model->setLbDelegate(delegate.get());
    standin().setReply("login", QVariantMap{{"success", false}}, 200, 200);
    m_model->loginByType("mb", AccountStore::DemoAccount, kDigest, 1);
    // Freed while the reply is still held back, so the model has to notice that its delegate is
    // gone.
    delegate.reset();
    // login() cannot be used here, as it waits for calls on the fixture's delegate; the model's
    // own flag tells when the reply was handled.
    ASSERT_TRUE(waitFor([this] { return m_model->bReqFinished(); }, 5000));
    // The outcome is still handled without a delegate, down to the toast.
    EXPECT_EQ(toast(), "登录失败");
}

TEST_F(LoginBaseTest, LogoutClearsTheStoredLoginAndTheRootUser)
{
    login("mb", AccountStore::DemoAccount, kDigest, 1);
    QMXCache::shareQMXCache().putCacheValue(QStringList{"sh600000"}, "myStocks");
    m_app->rootController()->setHomeRefresh(false);
    // Drops the login's calls, so that the list below holds those of the logout alone.
    m_delegate.calls.clear();

    m_model->logout();
    // Checked without waiting: the logout is done when the call returns.
    EXPECT_EQ(m_delegate.calls, QStringList{"out"});
    EXPECT_TRUE(LoginSQLModel::selectLoginInfo().userId.isEmpty());
    // Both items kept for the user have to be gone. NotFound is asked for by name, since another
    // keychain error would not prove that.
    for (const char *item : {"10001/secret", "10001/session"})
        EXPECT_EQ(keychain().get(LoginSQLModel::KeychainService, item).error, platform::KeychainError::NotFound) << item;
    EXPECT_FALSE(QMXCache::shareQMXCache().getCacheValueForKey("myStocks").isValid());
    EXPECT_TRUE(m_app->rootController()->homeRefresh());
    EXPECT_EQ(m_app->rootController()->user(), nullptr);
    EXPECT_EQ(Session::current().sessionId(), "");
}

TEST_F(LoginBaseTest, TheRootUserIsMadeWhenAskedForAndAnEmptyToastShowsNothing)
{
    // No user to begin with, so the one returned below was made by the call and put into the
    // session.
    EXPECT_EQ(Session::current().user(), nullptr);
    const std::shared_ptr<QMXUser> root = LoginBase::getRootLoginUser();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Session::current().user(), root);
    // A second call returns the same object instead of making another.
    EXPECT_EQ(LoginBase::getRootLoginUser(), root);
    LoginBase::setRootLoginUser(std::shared_ptr<QMXUser>());
    EXPECT_EQ(Session::current().user(), root) << "null is ignored";

    LoginBase::showToast("");
    // An empty result alone cannot tell an empty toast from none; the next two lines show that a
    // toast with a text is seen.
    EXPECT_EQ(toast(), "");
    LoginBase::showToast("提示");
    EXPECT_EQ(toast(), "提示");
}

// Global because a Qt message handler is a plain function and cannot capture a test's locals.
QStringList g_messages;
void collectMessages(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    // The category goes in front of the text, as in "default: listening", and may be null, hence
    // the check.
    g_messages << QString::fromLatin1(context.category ? context.category : "") + QStringLiteral(": ") + message;
}

TEST_F(LoginBaseTest, TheLoginQueryReachesNoLogAndNoDiskCache)
{
    // Without a cache object the network manager keeps no replies on disk, where the login's
    // address would be stored with them.
    EXPECT_EQ(HttpQueue::shared().networkAccessManager()->cache(), nullptr);
    // Everything the client may say, at every level. The in-process stand-in's HTTP library logs
    // what it receives at debug level: that is the server's side, left out here.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true\nqt.httpserver.debug=false"));
    g_messages.clear();
    // Kept so that the handler can be put back below.
    const QtMessageHandler previous = qInstallMessageHandler(collectMessages);

    storeDemoLogin();
    // Three logins for three paths that might write out the request: a success, a body that cannot
    // be read and a failed connection.
    login("mb", AccountStore::DemoAccount, kDigest, 1); // signed in
    // Read after the success, so that the text searched for below is a session id really in use.
    const QString session = LoginSQLModel::selectLoginInfo().sessionId;
    standin().setReply("login", QByteArray("<html>no</html>"));
    login("mb", AccountStore::DemoAccount, kDigest, 0); // a body that is no JSON
    pointBaseUrlsAt(1);
    login("mb", AccountStore::DemoAccount, kDigest, 0); // refused connection

    // A probe: it has to turn up in the list, or an empty list would pass the loop below without
    // proving anything.
    qWarning("listening");
    // Restored before the first assertion that can leave the test, so a failure does not keep the
    // collecting handler installed.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    // Each line contains an empty text, so an empty session id would make the check below fail for
    // the wrong reason.
    ASSERT_FALSE(session.isEmpty());
    EXPECT_TRUE(g_messages.join('\n').contains(QStringLiteral("listening"))) << "the log was listened to";
    for (const QString &line : g_messages) {
        EXPECT_FALSE(line.contains(kDigest)) << line.toStdString();
        EXPECT_FALSE(line.contains(session)) << line.toStdString();
        // Catches the query by its field name, even where the value is written differently from
        // the digest.
        EXPECT_FALSE(line.contains(QStringLiteral("password="))) << line.toStdString();
    }
}

} // namespace
