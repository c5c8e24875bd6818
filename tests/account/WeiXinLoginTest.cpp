// WeChat sign-in: the application id registered once, the alert when WeChat cannot, the answers
// of WeChat, and the check -> refresh -> new authorisation chain against the stand-in's WeChat.
#include "account/WeiXinLogin.h"
#include "platform/AlertView.h"

#include "ThirdPartyFixture.h"

#include <QPointer>
#include <QRegularExpression>
#include <QSet>

using namespace signin_test;

namespace {

// Records what the sign-in tells its owner.
class Owner : public QObject, public WeiXinLoginDelegate {
public:
    // Counts starts so a test can compare them with the requests sent: CheckRefreshOrAskAnew
    // expects one start for each token check and one for each refresh, so an expired token that
    // gets refreshed gives 1 + 1 = 2.
    void weiXinLoginStart(const QMXUser *) override { ++starts; }
    // Keeps a shared reference to the user, so the test can still inspect the record after the
    // call has returned.
    void weiXinLoginFinish(const std::shared_ptr<QMXUser> &user) override { finished.append(user); }
    int starts = 0;
    QList<std::shared_ptr<QMXUser>> finished;
};

// Each test gets its own sign-in object, wired to m_owner and already listening for WeChat's
// answers. Tests drive it through m_weChat, which records what was asked, and through
// handleOpenUrl, which plays the answer coming back.
class WeiXinLoginTest : public ThirdPartyFixture {
protected:
    void SetUp() override
    {
        ThirdPartyFixture::SetUp();
        launch();
        m_login = new WeiXinLogin(m_delegate.get());
        m_login->setDelegate(&m_owner);
        // Without this call the answers fed to handleOpenUrl would not reach m_login, as
        // AnswersAreHeardOnlyWhileObserved shows by undoing it.
        m_login->addWeixinNotification();
    }
    void TearDown() override
    {
        // Runs before the base tears down, as m_login was built on m_delegate. A test may have
        // deleted the object already; the QPointer is then null and this delete does nothing.
        delete m_login;
        ThirdPartyFixture::TearDown();
    }

    // The open platform's own record of a bound identity with valid tokens.
    QMXUser storedRecord() const
    {
        const OpenPlatformIdentity demo = identity(QStringLiteral("weixin"), true);
        // The refresh token travels in password and the access token in weiXinAccessToken. The
        // name is a marker for checking that unrelated fields survive the chain, and type stays
        // empty so that a write to the caller's record would show.
        QMXUser user;
        user.userAccount = demo.id;
        user.password = m_platforms->refreshToken(demo.id);
        user.weiXinAccessToken = m_platforms->accessToken(demo.id);
        user.name = QStringLiteral("unchanged");
        return user;
    }

    // Counts the requests of type Auth and skips others in the log. The log grows during a test,
    // so a test with several cases compares with an earlier count.
    int authorisations() const
    {
        int n = 0;
        for (const platform::SocialRequest &r : m_weChat->requests())
            n += r.type == platform::SocialRequest::Type::Auth ? 1 : 0;
        return n;
    }

    Owner m_owner;
    QPointer<WeiXinLogin> m_login;
};

TEST_F(WeiXinLoginTest, TheIdIsRegisteredOnceForManyChecks)
{
    // Ten checks and two sign-ins follow each other here, and the registration count must still be
    // 1.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(WeiXinLogin::checkWXAppInstalled());
        EXPECT_TRUE(WeiXinLogin::checkWXCanShare());
    }
    m_login->weixinLogin();
    m_login->weixinLogin();
    EXPECT_EQ(m_weChat->registrationCount(), 1);
    EXPECT_EQ(m_weChat->appId(), OpenApiSettings::current().wechatAppId);
}

TEST_F(WeiXinLoginTest, AnAuthorisationAsksForTheUserInfoScopeWithAFreshState)
{
    m_login->loginWithUserInfo(nullptr);
    ASSERT_EQ(authorisations(), 1);
    // Taken as a copy, so the first state stays available while further requests are added below.
    const platform::SocialRequest first = m_weChat->requests().last();
    EXPECT_EQ(first.scopes, QStringList{QStringLiteral("snsapi_userinfo")});
    // One to seven digits after the prefix, so numbers run from 0 to 9999999 without a need for
    // leading zeros.
    const QRegularExpression form(QStringLiteral("^QMXWeiXinState([0-9]{1,7})$"));
    ASSERT_TRUE(form.match(first.state).hasMatch()) << first.state.toStdString();
    EXPECT_EQ(first.state, WeiXinLogin::lastState());
    EXPECT_EQ(m_login->userInfo()->type, QStringLiteral("weixin"));
    // Many authorisations draw many numbers (two equal ones in a row would be a one in ten
    // million chance).
    QSet<QString> states{first.state};
    // Four more draws join the first, giving five states. The set drops duplicates, so demanding
    // at least 4 tolerates a single repeat.
    for (int i = 0; i < 4; ++i) {
        m_login->weixinLogin();
        states.insert(m_weChat->requests().last().state);
    }
    EXPECT_GE(states.size(), 4);
}

TEST_F(WeiXinLoginTest, WeChatMissingOrTooOldShowsTheAlertAndSendsNothing)
{
    // In the first row both flags are false and the text is the one for a missing app, so
    // installation is judged before the API version.
    struct Case {
        bool installed;
        bool supported;
        QString message;
    } cases[] = {
        {false, false, WeiXinLogin::NotInstalledText},
        {true, false, WeiXinLogin::TooOldText},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        m_weChat->setInstalled(c.installed);
        m_weChat->setApiSupported(c.supported);
        const int before = int(m_weChat->requests().size());
        m_login->weixinLogin();
        EXPECT_EQ(int(m_weChat->requests().size()), before);
        auto *alert = qobject_cast<ui::AlertView *>(qmxtest::findByObjectName(m_delegate->window(), QStringLiteral("weChatAlert")));
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), WeiXinLogin::AlertTitle);
        EXPECT_EQ(alert->message(), c.message);
        ASSERT_EQ(alert->numberOfButtons(), 1);
        EXPECT_EQ(alert->buttonTitleAtIndex(0), QStringLiteral("OK"));
        // The alert must be gone before the next case looks one up by the same object name, or it
        // could find the old one with the old message.
        alert->dismissWithClickedButtonIndex(0, false);
        qmxtest::waitFor([&] { return !qmxtest::findByObjectName(m_delegate->window(), QStringLiteral("weChatAlert")); });
    }
}

TEST_F(WeiXinLoginTest, WeChatsAnswers)
{
    const OpenPlatformIdentity demo = identity(QStringLiteral("weixin"), true);
    struct Case {
        const char *name;
        // Code 0 leads to an exchange only if the state also matches. Codes -4 and -2 each have
        // their own toast, while the unlisted code 3 ends without toast or request.
        int errCode;
        bool keptState;
        QString toast;
        bool exchanged;
    } cases[] = {
        {"refused", -4, true, WeiXinLogin::RefusedText, false},
        {"cancelled", -2, true, WeiXinLogin::CancelledText, false},
        {"granted with the kept state", 0, true, QString(), true},
        {"granted with another state", 0, false, WeiXinLogin::IllegalText, false},
        {"another code", 3, true, QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Results of the case before must not leak into this one: the user finished by the granted
        // case would break the next case's check for none, and a toast still showing would be read
        // as the new answer's.
        m_owner.finished.clear();
        if (ui::Toast *toast = ui::Toast::current(nav()))
            toast->dismiss(false);
        standin().clearRequestLog();
        m_login->loginWithUserInfo(nullptr);
        // Read after the login call, because each authorisation draws a new number. The prefix is
        // 14 characters long, so mid(14) leaves the digits: 41 becomes 42, and 9999999 wraps to 0,
        // which keeps a wrong state in the valid form.
        const QString kept = WeiXinLogin::lastState();
        // An answer to an older request carries an older number.
        const QString state = c.keptState ? kept : QStringLiteral("QMXWeiXinState") + QString::number((kept.mid(14).toInt() + 1) % 10000000);
        // The URL counts as handled in all five cases, refusals and a wrong state included; the
        // return value says nothing about whether the sign-in succeeded.
        ASSERT_TRUE(m_delegate->handleOpenUrl(weChatReply(demo.code, state, c.errCode)));
        if (c.exchanged) {
            ASSERT_TRUE(qmxtest::waitFor([&] { return !m_owner.finished.isEmpty(); }, 5000));
            const std::shared_ptr<QMXUser> user = m_owner.finished.last();
            EXPECT_EQ(user->userAccount, demo.id);
            EXPECT_EQ(user->password, m_platforms->refreshToken(demo.id));
            EXPECT_EQ(user->weiXinAccessToken, m_platforms->accessToken(demo.id));
            EXPECT_EQ(user->type, QStringLiteral("weixin"));
            EXPECT_EQ(m_login->weixinCode(), demo.code);
            const StandinRequest exchange = standin().lastRequest(QStringLiteral("sns/oauth2/access_token"));
            EXPECT_EQ(exchange.field(QStringLiteral("code")), demo.code);
            EXPECT_EQ(exchange.field(QStringLiteral("grant_type")), QStringLiteral("authorization_code"));
            // The open API's query carries no field of the program's own.
            EXPECT_FALSE(exchange.hasField(QStringLiteral("sessionid")));
        } else {
            // That nothing happens gives no event to wait for, so a fixed pause lets a wrongly
            // sent request show up first.
            qmxtest::wait(100);
            EXPECT_TRUE(m_owner.finished.isEmpty());
            EXPECT_EQ(standin().requestCount(QStringLiteral("sns/oauth2/access_token")), 0);
            EXPECT_EQ(toastText(), c.toast);
        }
    }
}

TEST_F(WeiXinLoginTest, AnswersAreHeardOnlyWhileObserved)
{
    m_login->loginWithUserInfo(nullptr);
    // The answer below has a good code, the kept state and errCode 0, so the missing observer is
    // what stops the exchange.
    m_login->removeWeixinNotification();
    m_delegate->handleOpenUrl(weChatReply(identity(QStringLiteral("weixin"), true).code, WeiXinLogin::lastState(), 0));
    qmxtest::wait(100);
    EXPECT_EQ(standin().requestCount(QStringLiteral("sns/oauth2/access_token")), 0);
    EXPECT_TRUE(m_owner.finished.isEmpty());
}

TEST_F(WeiXinLoginTest, CheckRefreshOrAskAnew)
{
    struct Case {
        const char *name;
        std::function<void()> prepare;
        int checks;
        int refreshes;
        bool finished; // false: a new authorisation is asked
    } cases[] = {
        {"valid token: the check alone", [] {}, 1, 0, true},
        {"expired token: refreshed", [this] { m_platforms->expireWeChatAccessTokens(); }, 1, 1, true},
        {"refresh refused: asks anew", [this] {
             m_platforms->expireWeChatAccessTokens();
             m_platforms->revokeWeChatRefreshTokens();
         }, 1, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_owner.finished.clear();
        m_owner.starts = 0;
        const QMXUser record = storedRecord();
        // Runs after the record is taken, so the record holds the very token that is now expired
        // or revoked. The log is cleared next, and the counts below cover just this case.
        c.prepare();
        standin().clearRequestLog();
        const int asked = authorisations();
        m_login->loginWithUserInfo(&record);
        if (c.finished) {
            ASSERT_TRUE(qmxtest::waitFor([&] { return !m_owner.finished.isEmpty(); }, 5000));
            const std::shared_ptr<QMXUser> user = m_owner.finished.last();
            EXPECT_EQ(user->userAccount, record.userAccount);
            // A refresh replaces the access token but leaves the refresh token in password as it
            // was.
            EXPECT_EQ(user->password, record.password);
            EXPECT_EQ(user->name, QStringLiteral("unchanged"));
            if (c.refreshes == 0)
                EXPECT_EQ(user->weiXinAccessToken, record.weiXinAccessToken);
            else
                EXPECT_EQ(user->weiXinAccessToken, m_platforms->accessToken(record.userAccount));
            EXPECT_EQ(authorisations(), asked);
        } else {
            // With the refresh refused, the chain ends in a request to WeChat. No user is
            // reported, since that request has not been answered yet.
            ASSERT_TRUE(qmxtest::waitFor([&] { return authorisations() == asked + 1; }, 5000));
            EXPECT_TRUE(m_owner.finished.isEmpty());
        }
        EXPECT_EQ(standin().requestCount(QStringLiteral("sns/auth")), c.checks);
        EXPECT_EQ(standin().requestCount(QStringLiteral("sns/oauth2/refresh_token")), c.refreshes);
        EXPECT_EQ(m_owner.starts, c.checks + c.refreshes);
        // The record handed in is the caller's and stays as it was.
        EXPECT_EQ(record.type, QString());
    }
}

TEST_F(WeiXinLoginTest, ARecordWithoutAccessTokenAsksAnewAtOnce)
{
    QMXUser record = storedRecord();
    record.weiXinAccessToken.clear();
    m_login->loginWithUserInfo(&record);
    // Checked without waiting: with no token to check, the authorisation is asked within the call
    // itself. The pause after it would expose a stray check.
    EXPECT_EQ(authorisations(), 1);
    qmxtest::wait(50);
    EXPECT_EQ(standin().requestCount(QStringLiteral("sns/auth")), 0);
}

TEST_F(WeiXinLoginTest, ATokenRequestFailingInTransportSaysSo)
{
    // Nothing listens where the open platform should be.
    OpenApiSettings openApi = OpenApiSettings::current();
    openApi.wechatBase = QStringLiteral("http://127.0.0.1:1/wechat/");
    OpenApiSettings::setCurrent(openApi);
    NetWorkManage::netWorkRelease();
    m_login->loginWithUserInfo(nullptr);
    // The state has to match, or the toast would be the one for an illegal answer. The code can be
    // anything, as the exchange never reaches a server.
    ASSERT_TRUE(m_delegate->handleOpenUrl(weChatReply(QStringLiteral("c"), WeiXinLogin::lastState(), 0)));
    ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == WeiXinLogin::FailedText; }, 5000));
    EXPECT_TRUE(m_owner.finished.isEmpty());
    NetWorkManage::netWorkRelease();
}

TEST_F(WeiXinLoginTest, NoReplyReachesAFreedOwner)
{
    auto owner = std::make_unique<Owner>();
    m_login->setDelegate(owner.get());
    const QMXUser record = storedRecord();
    m_login->loginWithUserInfo(&record);
    // The owner goes while the token check is still under way. The wait below lets that reply
    // arrive before m_owner takes over, so it cannot be mistaken for a reply to the second login.
    owner.reset();
    EXPECT_EQ(m_login->delegate(), nullptr);
    qmxtest::wait(300);
    // A freed sign-in object takes its requests with it: nothing reaches the owner after that.
    m_login->setDelegate(&m_owner);
    m_login->loginWithUserInfo(&record);
    delete m_login;
    qmxtest::wait(300);
    EXPECT_TRUE(m_owner.finished.isEmpty());
}

} // namespace
