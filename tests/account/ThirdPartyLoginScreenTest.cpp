// The login screen's other ways against the stand-in's open platforms: WeChat, Sina Weibo and QQ
// (the app and the web sign-in in the browser), the profile fetch of a new account, and the demo
// run's stand-in apps.
#include "account/LoginSQLModel.h"
#include "account/LoginViewController.h"
#include "account/TencentOAuthController.h"
#include "account/WeiXinLogin.h"
#include "platform/ActionSheet.h"
#include "platform/StandinSocialApp.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

#include "ThirdPartyFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrlQuery>

using namespace signin_test;

namespace {

// Starts the application with nothing above the root controller, so each test opens the login
// screen itself and then plays the app or the browser that answers it.
class ThirdPartyLoginScreenTest : public ThirdPartyFixture {
protected:
    void SetUp() override
    {
        ThirdPartyFixture::SetUp();
        launch();
        // A widget counts as visible only when its window is shown, and several tests ask
        // isVisible() of the sign-in buttons' views.
        m_delegate->window()->show();
    }

    // Each call pushes a new login screen, so the loops that use it pop to the root at the end of
    // a round.
    LoginViewController *openLogin() { return open<LoginViewController>(QStringLiteral("LoginViewController")); }

    void pressWay(LoginViewController *login, QWidget *view)
    {
        Q_UNUSED(login);
        // The button is found inside the given view and clicked directly, not through mouse
        // events. The assertion leaves only this helper, so a missing button does not stop the
        // calling test.
        auto *button = view->findChild<QPushButton *>();
        ASSERT_NE(button, nullptr);
        button->click();
    }

    std::shared_ptr<QMXUser> rootUser() const { return Session::current().user(); }
    QString topName() const { return stackNames().isEmpty() ? QString() : stackNames().last(); }
};

// Without the QQ app the QQ button leads to the web sign-in. The helpers play the browser: they
// load the authorisation page and pick the link a user would click.
class WithoutQQApp : public ThirdPartyLoginScreenTest {
protected:
    bool qqInstalled() const override { return false; }

    // The link of an identity on the authorisation page the browser was given.
    QUrl identityLink(const QUrl &authorize, const QString &nickname)
    {
        const auto [status, body] = httpGet(authorize);
        EXPECT_EQ(status, 200) << body.constData();
        const QString html = QString::fromUtf8(body);
        // The first group is the link's address, the second the nickname shown for it.
        static const QRegularExpression link(QStringLiteral("<a class=\"identity\" href=\"([^\"]+)\">([^<]+)</a>"));
        for (auto it = link.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            // In the page's markup an ampersand is written as an entity, so "a=1&amp;b=2" has to
            // become "a=1&b=2" before it can serve as a URL.
            if (m.captured(2) == nickname)
                return QUrl(m.captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&")));
        }
        ADD_FAILURE() << "no link for the identity in " << html.toStdString();
        return {};
    }

    TencentOAuthController *openWebSignIn(LoginViewController *login)
    {
        pressWay(login, login->qqView());
        settle();
        EXPECT_EQ(topName(), QStringLiteral("TencentOAuthController"));
        // The result is null when another screen is on top, so callers check it before use.
        return dynamic_cast<TencentOAuthController *>(nav()->topViewController());
    }
};

// The base SetUp reads this answer when it installs the WeChat double, before the login screen
// exists.
class WithoutWeChat : public ThirdPartyLoginScreenTest {
protected:
    bool weChatInstalled() const override { return false; }
};

TEST_F(ThirdPartyLoginScreenTest, EachWayReportsItsClickAndAsksItsApp)
{
    LoginViewController *login = openLogin();
    // Ties each button's view to the type the login takes, the event it reports and the double
    // that must be asked.
    struct Case {
        QWidget *view;
        QString type;
        QString event;
        platform::TestSocialApp *app;
    } cases[] = {
        {login->weixinView(), QStringLiteral("weixin"), QStringLiteral("MTAWeiXinOnClick"), m_weChat},
        {login->sinawbView(), QStringLiteral("sinawb"), QStringLiteral("MTAWeiboOnClick"), m_weibo},
        {login->qqView(), QStringLiteral("qq"), QStringLiteral("MTAQQOnClick"), m_qq},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        // Cleared for each round, so the event found below belongs to this press.
        m_analytics->clear();
        // The count is taken before the press and must grow by exactly one, which catches both a
        // missing request and a doubled one.
        const int asked = int(c.app->requests().size());
        pressWay(login, c.view);
        EXPECT_EQ(login->registerType(), c.type);
        EXPECT_TRUE(m_analytics->names(QStringLiteral("event")).contains(c.event));
        ASSERT_EQ(int(c.app->requests().size()), asked + 1);
        EXPECT_EQ(c.app->requests().last().type, platform::SocialRequest::Type::Auth);
    }
    EXPECT_EQ(m_delegate->tencentOAuth() != nullptr, true);
    EXPECT_EQ(m_delegate->sinaweibo() != nullptr, true);
}

TEST_F(ThirdPartyLoginScreenTest, TheAppsRefusalsAndFailuresAreToasted)
{
    LoginViewController *login = openLogin();
    // An empty reply marks the WeChat case, whose URL cannot be written in the table because its
    // state comes from the press.
    struct Case {
        const char *name;
        QWidget *view;
        QString reply;
        QString toast;
    } cases[] = {
        {"weibo cancelled", login->sinawbView(), weiboReply(-1), LoginViewController::CancelledText},
        {"weibo failed", login->sinawbView(), weiboReply(-2), LoginViewController::WeiboFailedText},
        {"weibo token", login->sinawbView(), weiboReply(-3), LoginViewController::WeiboTokenText},
        {"qq cancelled", login->qqView(), qqReply(QStringLiteral("error=cancel")), LoginViewController::CancelledText},
        {"qq network", login->qqView(), qqReply(QStringLiteral("error=network")), LoginViewController::QQNetworkText},
        {"wechat refused", login->weixinView(), QString(), WeiXinLogin::RefusedText},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A toast left from the previous case could pass for this one's, and two cases even expect
        // the same text.
        if (ui::Toast *toast = ui::Toast::current(nav()))
            toast->dismiss(false);
        pressWay(login, c.view);
        const QString reply = c.reply.isEmpty() ? weChatReply(QString(), WeiXinLogin::lastState(), -4) : c.reply;
        ASSERT_TRUE(m_delegate->handleOpenUrl(reply));
        EXPECT_EQ(toastText(), c.toast);
    }
    // Leaves a stray request time to arrive before the count of zero is trusted.
    qmxtest::wait(50);
    EXPECT_EQ(standin().requestCount(QStringLiteral("login")), 0);
}

TEST_F(ThirdPartyLoginScreenTest, AnUnknownWeiboIdentityOpensTheProfileStepPrefilled)
{
    // This identity is not bound to the demo account, so the login finds no user and the road
    // turns to the profile and then to the registration.
    const OpenPlatformIdentity newcomer = identity(QStringLiteral("sinawb"), false);
    LoginViewController *login = openLogin();
    pressWay(login, login->sinawbView());
    ASSERT_TRUE(m_delegate->handleOpenUrl(weiboReply(0, newcomer.id, newcomer.accessToken)));
    // The result is kept instead of asserted at once, so a timeout can report the requests made,
    // the label, the top screen and the toast.
    const bool reached = qmxtest::waitFor([&] { return topName() == QStringLiteral("RAMyInformation"); }, 8000);
    if (!reached) {
        QStringList ops;
        for (const StandinRequest &r : standin().requestLog())
            ops << r.operation + QLatin1Char(' ') + r.path;
        ADD_FAILURE() << ops.join(QStringLiteral(" | ")).toStdString() << " label " << login->indicatorLabel()->text().toStdString()
                      << " top " << topName().toStdString() << " toast " << toastText().toStdString();
        return;
    }
    const StandinRequest loginRequest = standin().lastRequest(QStringLiteral("login"));
    // The identity's id travels as the account name and the type tells the server which platform
    // it belongs to.
    EXPECT_EQ(loginRequest.field(QStringLiteral("type")), QStringLiteral("sinawb"));
    EXPECT_EQ(loginRequest.field(QStringLiteral("userAccount")), newcomer.id);
    const std::shared_ptr<QMXUser> root = rootUser();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name, newcomer.nickname);
    // Only the ending is compared, which leaves the address in front of the picture's path open.
    EXPECT_TRUE(root->headurl.endsWith(newcomer.avatar)) << root->headurl.toStdString();
    EXPECT_EQ(root->sex, QStringLiteral("0"));
    EXPECT_EQ(root->type, QStringLiteral("sinawb"));
    EXPECT_EQ(root->userAccount, newcomer.id);
    // Until the registration the session's user holds the platform's access token in the password
    // field.
    EXPECT_EQ(root->password, newcomer.accessToken);
    // The end of the fetch must clear the label and turn the controls on again, although another
    // screen now covers them.
    EXPECT_TRUE(login->indicatorLabel()->text().isEmpty());
    EXPECT_TRUE(login->loginBtn()->isEnabled());
    // Nothing is stored before the registration.
    EXPECT_TRUE(LoginSQLModel::selectLoginInfo().userId.isEmpty());
}

TEST_F(ThirdPartyLoginScreenTest, FetchingTheProfileTurnsTheControlsOffUntilItEnds)
{
    const OpenPlatformIdentity newcomer = identity(QStringLiteral("qq"), false);
    // The profile takes its time, then fails.
    standin().setReply(QStringLiteral("user/get_user_info"),
                       QVariantMap{{QStringLiteral("ret"), 100030}, {QStringLiteral("msg"), QStringLiteral("x")}}, 200, 1500);
    LoginViewController *login = openLogin();
    pressWay(login, login->qqView());
    ASSERT_TRUE(m_delegate->handleOpenUrl(
        qqReply(QStringLiteral("openid=%1&access_token=%2").arg(newcomer.id, newcomer.accessToken))));
    // The reply above is held back for 1500 ms, and the checks up to the next wait have to fall
    // into that gap. It comes with HTTP status 200, so the failure lies in the body's non-zero
    // ret.
    ASSERT_TRUE(qmxtest::waitFor([&] { return login->isFetchingProfile(); }, 5000));
    EXPECT_EQ(login->indicatorLabel()->text(), LoginViewController::FetchingText);
    EXPECT_TRUE(login->indicator()->isAnimating());
    EXPECT_FALSE(login->loginBtn()->isEnabled());
    EXPECT_FALSE(login->accountTextField()->isEnabled());
    EXPECT_FALSE(login->passwordTextField()->isEnabled());
    // These views are switched off by letting the mouse pass through them. A direct click() as in
    // pressWay does not respect that, so the attribute itself is checked.
    for (QWidget *way : {login->weixinView(), login->qqView(), login->sinawbView()})
        EXPECT_TRUE(way->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(qmxtest::screenshot(m_delegate->window(), QStringLiteral("account_login_fetching_profile")).isEmpty());
    // From here on the failed reply is in: the screen stays, the label tells of the failure and
    // the controls work again.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !login->isFetchingProfile(); }, 8000));
    EXPECT_EQ(login->indicatorLabel()->text(), LoginViewController::FetchFailedText);
    EXPECT_FALSE(login->indicator()->isAnimating());
    EXPECT_TRUE(login->loginBtn()->isEnabled());
    EXPECT_FALSE(login->qqView()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(topName(), QStringLiteral("LoginViewController"));
    // The profile request must name the user by open id and the application by its QQ id, and ask
    // for JSON.
    const StandinRequest profile = standin().lastRequest(QStringLiteral("user/get_user_info"));
    EXPECT_EQ(profile.field(QStringLiteral("openid")), newcomer.id);
    EXPECT_EQ(profile.field(QStringLiteral("oauth_consumer_key")), OpenApiSettings::current().qqAppId);
    EXPECT_EQ(profile.field(QStringLiteral("format")), QStringLiteral("json"));
}

TEST_F(ThirdPartyLoginScreenTest, ABoundWeChatIdentityTakesTheHomeRoadWithItsAccessToken)
{
    // With the flag already "done" the accepted login goes to the home screen. Without it the
    // introduction would come first.
    platform::UserDefaults::standard().setString(FriendImpressionFlag, QStringLiteral("done"));
    const OpenPlatformIdentity demo = identity(QStringLiteral("weixin"), true);
    LoginViewController *login = openLogin();
    pressWay(login, login->weixinView());
    // WeChat hands over a code, not a token, so the application has to exchange it before it can
    // log in.
    ASSERT_TRUE(m_delegate->handleOpenUrl(weChatReply(demo.code, WeiXinLogin::lastState(), 0)));
    ASSERT_TRUE(qmxtest::waitFor([&] { return topName() == QStringLiteral("HomeViewController"); }, 8000));
    const std::shared_ptr<QMXUser> root = rootUser();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->userId, demoUserId());
    // The two tokens part ways: the access token stays with the session's user, while the stored
    // login below keeps the refresh token.
    EXPECT_EQ(root->weiXinAccessToken, m_platforms->accessToken(demo.id));
    EXPECT_FALSE(root->weiXinAccessToken.isEmpty());
    EXPECT_EQ(login->weiXinAccessToken(), root->weiXinAccessToken);
    const QMXUser stored = LoginSQLModel::selectLoginInfo();
    EXPECT_EQ(stored.type, QStringLiteral("weixin"));
    EXPECT_EQ(stored.userAccount, demo.id);
    // The refresh token takes the field in which a phone login keeps its password digest.
    EXPECT_EQ(stored.password, m_platforms->refreshToken(demo.id));
    EXPECT_TRUE(root->isFirstLogin == 1);
}

TEST_F(ThirdPartyLoginScreenTest, ABadTokenIsRefused)
{
    const OpenPlatformIdentity demo = identity(QStringLiteral("sinawb"), true);
    LoginViewController *login = openLogin();
    pressWay(login, login->sinawbView());
    // The id is that of the bound demo identity and just the token is wrong, so the refusal must
    // come from the token check.
    ASSERT_TRUE(m_delegate->handleOpenUrl(weiboReply(0, demo.id, QStringLiteral("stolen-token"))));
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(QStringLiteral("login")) == 1; }, 5000));
    ASSERT_TRUE(qmxtest::waitFor([&] { return !toastText().isEmpty(); }, 5000));
    // Gives a wrong step forward time to show before the screen is checked.
    qmxtest::wait(100);
    EXPECT_EQ(topName(), QStringLiteral("LoginViewController"));
    EXPECT_TRUE(LoginSQLModel::selectLoginInfo().userId.isEmpty());
    // A refused token must not be mistaken for an unknown identity, which would start the profile
    // fetch.
    EXPECT_FALSE(login->isFetchingProfile());
}

TEST_F(ThirdPartyLoginScreenTest, AQQWebResultWaitingAtAppearance)
{
    platform::UserDefaults::standard().setString(FriendImpressionFlag, QStringLiteral("done"));
    const OpenPlatformIdentity demo = identity(QStringLiteral("qq"), true);
    // An invalid QVariant means the key is not stored at all, while a null QString makes a valid
    // variant and is stored as an empty value. The complete pair comes last because it signs in
    // and leaves a stored login.
    struct Case {
        const char *name;
        QVariant token;
        QVariant openId;
        bool signsIn;
    } cases[] = {
        {"empty open id", demo.accessToken, QString(), false},
        {"empty token", QString(), demo.id, false},
        {"token alone", demo.accessToken, QVariant(), false},
        {"both", demo.accessToken, demo.id, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QMXCache &cache = QMXCache::shareQMXCache();
        if (c.token.isValid())
            cache.putValueToParamDictionary(WebTencentOauthDict, c.token, QStringLiteral("access_token"));
        if (c.openId.isValid())
            cache.putValueToParamDictionary(WebTencentOauthDict, c.openId, QStringLiteral("openid"));
        standin().clearRequestLog();
        // Nothing is pressed here: the screen looks for a waiting web result when it appears.
        openLogin();
        if (c.signsIn) {
            ASSERT_TRUE(qmxtest::waitFor([&] { return topName() == QStringLiteral("HomeViewController"); }, 8000));
            const StandinRequest request = standin().lastRequest(QStringLiteral("login"));
            EXPECT_EQ(request.field(QStringLiteral("type")), QStringLiteral("qq"));
            EXPECT_EQ(request.field(QStringLiteral("userAccount")), demo.id);
            EXPECT_EQ(request.field(QStringLiteral("password")), demo.accessToken);
        } else {
            // Nothing signals that a login was not sent, so the test waits a little before it
            // counts.
            qmxtest::wait(150);
            EXPECT_EQ(standin().requestCount(QStringLiteral("login")), 0);
            EXPECT_EQ(topName(), QStringLiteral("LoginViewController"));
        }
        // The result is taken out of the cache in every case, complete or not. If the open id of
        // "empty token" stayed behind, "token alone" would find a full pair and sign in.
        EXPECT_FALSE(cache.getValueFromModelDictionary(WebTencentOauthDict, QStringLiteral("access_token")).isValid());
        EXPECT_FALSE(cache.getValueFromModelDictionary(WebTencentOauthDict, QStringLiteral("openid")).isValid());
        // The next round needs a fresh login screen, since it is the appearance that reads the
        // cache.
        nav()->popToRootViewController(false);
        settle();
    }
}

TEST_F(ThirdPartyLoginScreenTest, WeChatIsHeardOnlyWhileTheScreenShows)
{
    LoginViewController *login = openLogin();
    EXPECT_TRUE(login->wxLogin()->isObservingWeixin());
    // Covering the login screen with another one must end its observation of WeChat, although the
    // screen itself stays on the stack.
    open<RAPhoneRegister>(QStringLiteral("RAPhoneRegister"));
    EXPECT_FALSE(login->wxLogin()->isObservingWeixin());
    nav()->popViewController(false);
    settle();
    // The observation starts again at each appearance, not once when the screen is made.
    EXPECT_TRUE(login->wxLogin()->isObservingWeixin());
}

TEST_F(ThirdPartyLoginScreenTest, TheLoginScreenWithWeChat)
{
    LoginViewController *login = openLogin();
    // Counterpart of the WithoutWeChat test below, with the app installed.
    EXPECT_TRUE(login->weixinView()->isVisible());
    EXPECT_FALSE(qmxtest::screenshot(m_delegate->window(), QStringLiteral("account_login_with_wechat")).isEmpty());
}

TEST_F(WithoutWeChat, TheLoginScreenWithoutWeChat)
{
    LoginViewController *login = openLogin();
    // The view still exists and is merely hidden, so it can be asked without a null check.
    EXPECT_FALSE(login->weixinView()->isVisible());
    EXPECT_FALSE(qmxtest::screenshot(m_delegate->window(), QStringLiteral("account_login_without_wechat")).isEmpty());
}

TEST_F(WithoutQQApp, TheWebSignInEndToEnd)
{
    // The impression flag is set so that the road ends at the home screen, where the last wait
    // expects it.
    platform::UserDefaults::standard().setString(FriendImpressionFlag, QStringLiteral("done"));
    const OpenPlatformIdentity demo = identity(QStringLiteral("qq"), true);
    LoginViewController *login = openLogin();
    TencentOAuthController *web = openWebSignIn(login);
    ASSERT_NE(web, nullptr);
    // The screen must already listen when the browser opens, because the redirect comes back to a
    // port on this machine.
    EXPECT_TRUE(web->isListening());
    EXPECT_TRUE(web->isBusy());
    ASSERT_EQ(m_browser->opened().size(), 1);
    const QUrl authorize = m_browser->opened().first();
    const QUrlQuery query(authorize);
    EXPECT_TRUE(authorize.path().endsWith(QStringLiteral("/oauth2.0/authorize")));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("client_id")), OpenApiSettings::current().qqAppId);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("response_type")), QStringLiteral("code"));
    // The state in the address is the one the screen remembers, by which it knows its own redirect
    // later.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("state")), web->state());
    // The redirect address is escaped inside the query, so it is decoded fully before the
    // comparison.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded), web->redirectUri());
    // The redirect address travels with lower-case escapes.
    EXPECT_TRUE(web->oauthUrl().contains(QStringLiteral("redirect_uri=http%3a%2f%2f127.0.0.1%3a"))) << web->oauthUrl().toStdString();
    EXPECT_FALSE(qmxtest::screenshot(m_delegate->window(), QStringLiteral("account_qq_web_waiting")).isEmpty());

    const QUrl link = identityLink(authorize, demo.nickname);
    EXPECT_EQ(link.port(), web->listenerPort());
    // Following the link plays the browser's redirect. The answer is the page the user is left
    // with, and the sign-in goes on in the application.
    const auto [status, page] = httpGet(link);
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(QString::fromUtf8(page).contains(TencentOAuthController::DoneText));
    ASSERT_TRUE(qmxtest::waitFor([&] { return topName() == QStringLiteral("HomeViewController"); }, 10000));
    // The screen turns the code into a token, asks oauth2.0/me for the open id, and the login
    // follows with that id as the account.
    const StandinRequest token = standin().lastRequest(QStringLiteral("oauth2.0/token"));
    EXPECT_EQ(token.field(QStringLiteral("client_secret")), OpenApiSettings::current().qqClientSecret);
    EXPECT_EQ(token.field(QStringLiteral("code")), demo.code);
    EXPECT_EQ(token.field(QStringLiteral("grant_type")), QStringLiteral("authorization_code"));
    EXPECT_EQ(standin().requestCount(QStringLiteral("oauth2.0/me")), 1);
    const StandinRequest request = standin().lastRequest(QStringLiteral("login"));
    EXPECT_EQ(request.field(QStringLiteral("type")), QStringLiteral("qq"));
    EXPECT_EQ(request.field(QStringLiteral("userAccount")), demo.id);
    EXPECT_EQ(rootUser()->userId, demoUserId());
    // The login screen has consumed the web result, so a later visit does not sign in again with
    // it.
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(WebTencentOauthDict, QStringLiteral("openid")).isValid());
}

TEST_F(WithoutQQApp, OnlyARedirectCarryingTheStateIsTaken)
{
    LoginViewController *login = openLogin();
    TencentOAuthController *web = openWebSignIn(login);
    ASSERT_NE(web, nullptr);
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(web->listenerPort());
    // The first two cases have the right path but a wrong or missing state and get 400. The third
    // has the right state on another path and gets 404, so each check is seen on its own.
    struct Case {
        QString path;
        int status;
    } cases[] = {
        {QStringLiteral("/qmxweb/?code=qqcode-demo-3d7b&state=qmxforged"), 400},
        {QStringLiteral("/qmxweb/?code=qqcode-demo-3d7b"), 400},
        {QStringLiteral("/other/?code=x&state=") + web->state(), 404},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(httpGet(QUrl(base + c.path)).first, c.status);
    }
    // Time for a token request to show up, had one of the redirects been taken.
    qmxtest::wait(100);
    EXPECT_EQ(topName(), QStringLiteral("TencentOAuthController"));
    EXPECT_EQ(standin().requestCount(QStringLiteral("oauth2.0/token")), 0);
    // A rejected redirect does not end the wait, so the right one can still arrive.
    EXPECT_TRUE(web->isListening());
    // The listener goes with the screen.
    const quint16 port = web->listenerPort();
    // The port was copied first because the pop may free the screen and its listener.
    nav()->popViewController(false);
    settle();
    ASSERT_TRUE(qmxtest::waitFor([&] { return topName() == QStringLiteral("LoginViewController"); }));
    qmxtest::wait(50);
    // A closed port gives status 0 or a timeout, depending on the system, so the check is just
    // that no page is served. The limit is two seconds instead of the default fifteen.
    EXPECT_NE(httpGet(QUrl(QStringLiteral("http://127.0.0.1:%1/qmxweb/").arg(port)), 2000).first, 200);
}

TEST_F(WithoutQQApp, FailedFetchesLeaveNothingAndGoBack)
{
    const OpenPlatformIdentity demo = identity(QStringLiteral("qq"), true);
    // Each case carries the action that breaks one step after the redirect, not before it.
    struct Case {
        const char *name;
        std::function<void()> breakIt;
    } cases[] = {
        {"me is no JSON", [this] { standin().setReply(QStringLiteral("oauth2.0/me"), StandinReply::raw("<html>busy</html>", "text/html")); }},
        {"token without access_token", [this] {
             // The reply is well formed but lacks access_token, so the fetch has to notice the
             // missing field itself.
             standin().setReply(QStringLiteral("oauth2.0/token"), StandinReply::raw("expires_in=1&refresh_token=R", "text/plain"));
         }},
        {"connection refused", [] {
             // Nothing is expected to listen on port 1, so the token request fails at the
             // connection.
             OpenApiSettings openApi = OpenApiSettings::current();
             openApi.qqBase = QStringLiteral("http://127.0.0.1:1/qqopen/");
             OpenApiSettings::setCurrent(openApi);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LoginViewController *login = openLogin();
        TencentOAuthController *web = openWebSignIn(login);
        ASSERT_NE(web, nullptr);
        const QUrl link = identityLink(m_browser->opened().last(), demo.nickname);
        c.breakIt();
        standin().clearRequestLog();
        // The listener answers the browser with 200 although the fetch behind it fails, because
        // the redirect itself was good.
        EXPECT_EQ(httpGet(link).first, 200);
        ASSERT_TRUE(qmxtest::waitFor([&] { return topName() == QStringLiteral("LoginViewController"); }, 12000));
        qmxtest::wait(100);
        // The screen goes back without a result in the cache, so the login screen finds nothing to
        // send when it reappears.
        EXPECT_EQ(standin().requestCount(QStringLiteral("login")), 0);
        EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(WebTencentOauthDict, QStringLiteral("openid")).isValid());
        // Undoes whichever break the round made, the replies and the base alike, before the next
        // one opens.
        standin().clearReplies();
        OpenApiSettings openApi = OpenApiSettings::current();
        openApi.qqBase = QStringLiteral("http://127.0.0.1:%1").arg(standin().httpPort()) + StandinServer::QQBase;
        OpenApiSettings::setCurrent(openApi);
        nav()->popToRootViewController(false);
        settle();
    }
}

TEST_F(WithoutQQApp, ATokenReplyHeldPastTenSecondsEndsWithNothing)
{
    const OpenPlatformIdentity demo = identity(QStringLiteral("qq"), true);
    LoginViewController *login = openLogin();
    TencentOAuthController *web = openWebSignIn(login);
    ASSERT_NE(web, nullptr);
    StandinReply held = StandinReply::raw("access_token=LATE&expires_in=1", "text/plain");
    // The delay lies beyond the ten seconds the screen is willing to wait but within the 16
    // seconds of the wait below.
    held.delayMs = 13000;
    standin().setReply(QStringLiteral("oauth2.0/token"), held);
    const QUrl link = identityLink(m_browser->opened().last(), demo.nickname);
    QElapsedTimer clock;
    // Started before the redirect, so the measured time covers the whole token request.
    clock.start();
    EXPECT_EQ(httpGet(link).first, 200);
    qmxtest::wait(200);
    // Still busy after the browser has its page, which shows that the screen is waiting for the
    // token.
    EXPECT_TRUE(web->isBusy());
    ASSERT_TRUE(qmxtest::waitFor([&] { return topName() == QStringLiteral("LoginViewController"); }, 16000));
    // The lower bound leaves half a second of slack under ten seconds and rules out an early
    // failure for another reason.
    EXPECT_GE(clock.elapsed(), 9500);
    // Had the late reply been used, the open id would have been asked for next.
    EXPECT_EQ(standin().requestCount(QStringLiteral("oauth2.0/me")), 0);
    EXPECT_EQ(standin().requestCount(QStringLiteral("login")), 0);
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(WebTencentOauthDict, QStringLiteral("access_token")).isValid());
}

TEST_F(ThirdPartyLoginScreenTest, TheStandinAppsSheetSignsTheDemoIdentityIn)
{
    platform::UserDefaults::standard().setString(FriendImpressionFlag, QStringLiteral("done"));
    // The index picks the button's view from a list made anew in each round, because every round
    // has its own login screen.
    struct Case {
        platform::SocialAppKind kind;
        QString type;
        int wayIndex; // 0 WeChat, 1 QQ, 2 Weibo
    } cases[] = {
        {platform::SocialAppKind::WeChat, QStringLiteral("weixin"), 0},
        {platform::SocialAppKind::Weibo, QStringLiteral("sinawb"), 2},
        {platform::SocialAppKind::QQ, QStringLiteral("qq"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        QList<platform::StandinSocialApp::Identity> identities;
        // Turns the platforms' choices into the identities the app offers, with the fields that go
        // into its reply URL.
        for (const OpenPlatformStandin::AppChoice &choice : m_platforms->appChoices(c.type))
            identities.append({choice.title, choice.fields});
        QMXAppDelegate *delegate = m_delegate.get();
        // Unlike the test doubles this app answers by itself: a choice on its sheet becomes a URL
        // that goes straight to the delegate's handler.
        auto app = std::make_unique<platform::StandinSocialApp>(c.kind, identities,
                                                                [delegate](const QString &url) { delegate->handleOpenUrl(url); });
        // The pointer is taken before the app moves into the services, which own it from then on.
        platform::StandinSocialApp *standinApp = app.get();
        if (c.kind == platform::SocialAppKind::WeChat)
            platform::Services::setWeChat(std::move(app));
        else if (c.kind == platform::SocialAppKind::Weibo)
            platform::Services::setWeibo(std::move(app));
        else
            platform::Services::setQQ(std::move(app));
        LoginViewController *login = openLogin();
        QWidget *way = QList<QWidget *>{login->weixinView(), login->qqView(), login->sinawbView()}.at(c.wayIndex);
        ASSERT_TRUE(way->isVisible());
        pressWay(login, way);
        ASSERT_TRUE(qmxtest::waitFor([&] { return standinApp->sheet() != nullptr; }));
        ui::ActionSheet *sheet = standinApp->sheet();
        EXPECT_EQ(sheet->title(), platform::StandinSocialApp::SheetTitle);
        EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->destructiveButtonIndex()), platform::StandinSocialApp::RefuseTitle);
        EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), platform::StandinSocialApp::CancelTitle);
        // Refusing and cancelling take two of the four buttons, which leaves two for the
        // identities.
        ASSERT_EQ(sheet->numberOfButtons(), 4);
        if (c.kind == platform::SocialAppKind::WeChat) {
            // The sheet is photographed after its animation, not halfway through it.
            qmxtest::waitForAnimations(sheet);
            EXPECT_FALSE(qmxtest::screenshot(m_delegate->window(), QStringLiteral("account_standin_app_sheet")).isEmpty());
        }
        // The bound identity comes first.
        ASSERT_TRUE(identities.first().title.contains(QStringLiteral("已绑定")));
        // The first button besides refuse and cancel is the first identity, the bound one, so the
        // login leads to the demo user.
        sheet->buttonAtIndex(sheet->firstOtherButtonIndex())->click();
        ASSERT_TRUE(qmxtest::waitFor([&] { return topName() == QStringLiteral("HomeViewController"); }, 10000));
        EXPECT_EQ(rootUser()->userId, demoUserId());
        EXPECT_EQ(LoginSQLModel::selectLoginInfo().type, c.type);
        // Stored login and session are cleared so that the next way has to sign in by itself and
        // cannot pass on this one's result.
        LoginSQLModel::deleteLoginInfo();
        Session::current().signOut();
        nav()->popToRootViewController(false);
        settle();
    }
}

TEST_F(ThirdPartyLoginScreenTest, TheStandinAppsReplyUrls)
{
    // A fixed state lets the expected URLs be written out in full.
    platform::SocialRequest request;
    request.type = platform::SocialRequest::Type::Auth;
    request.state = QStringLiteral("QMXWeiXinState42");
    // The choice is the index of an identity, or one of the constants for refusing and cancelling.
    // WeChat reports these as -4 and -2, and QQ's refusal reads error=cancel. Values are escaped:
    // the token "2.00a/b" travels as "2.00a%2Fb".
    struct Case {
        platform::SocialAppKind kind;
        QString id;
        QVariantMap fields;
        int choice;
        QString url;
    } cases[] = {
        {platform::SocialAppKind::WeChat, QStringLiteral("wx71fc06e5c39f2b1e"), {{"code", "c-1"}}, 0,
         QStringLiteral("wx71fc06e5c39f2b1e://oauth?code=c-1&state=QMXWeiXinState42&errCode=0")},
        {platform::SocialAppKind::WeChat, QStringLiteral("wx71fc06e5c39f2b1e"), {{"code", "c-1"}},
         platform::StandinSocialApp::Refused, QStringLiteral("wx71fc06e5c39f2b1e://oauth?state=QMXWeiXinState42&errCode=-4")},
        {platform::SocialAppKind::WeChat, QStringLiteral("wx71fc06e5c39f2b1e"), {{"code", "c-1"}},
         platform::StandinSocialApp::Cancelled, QStringLiteral("wx71fc06e5c39f2b1e://oauth?state=QMXWeiXinState42&errCode=-2")},
        {platform::SocialAppKind::Weibo, QStringLiteral("3912846571"), {{"uid", "57"}, {"access_token", "2.00a/b"}}, 0,
         QStringLiteral("wb3912846571://response?statusCode=0&uid=57&access_token=2.00a%2Fb")},
        {platform::SocialAppKind::Weibo, QStringLiteral("3912846571"), {}, platform::StandinSocialApp::Cancelled,
         QStringLiteral("wb3912846571://response?statusCode=-1")},
        {platform::SocialAppKind::QQ, QStringLiteral("457218036"), {{"openid", "8F"}, {"access_token", "T"}}, 0,
         QStringLiteral("tencent457218036://qzapp?openid=8F&access_token=T")},
        {platform::SocialAppKind::QQ, QStringLiteral("457218036"), {}, platform::StandinSocialApp::Refused,
         QStringLiteral("tencent457218036://qzapp?error=cancel")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        // No handler is needed, since the test asks for the URL directly and never sends it.
        platform::StandinSocialApp app(c.kind, {{QStringLiteral("someone"), c.fields}}, nullptr);
        // The id must be registered first because the URL's scheme is built from it: 457218036
        // gives "tencent457218036".
        app.registerApp(c.id);
        EXPECT_EQ(app.replyUrl(request, c.choice), c.url);
        // The program's URL handler recognises what the app answers.
        EXPECT_TRUE(app.isReplyUrl(c.url));
    }
}

} // namespace

// A browser that never comes back (or never started: the desktop's opener says yes either way)
// ends the wait with a failure the user can leave with the back key; a late redirect is not taken.
TEST_F(WithoutQQApp, ABrowserThatNeverComesBackEndsInAFailure)
{
    // Shortened to 300 ms before the screen opens, so that the wait for the browser ends within
    // the test.
    TencentOAuthController::setAuthorisationTimeout(300);
    LoginViewController *login = openLogin();
    TencentOAuthController *web = openWebSignIn(login);
    ASSERT_NE(web, nullptr);
    EXPECT_TRUE(web->isBusy());
    EXPECT_TRUE(web->isWaitingForBrowser());
    // Nobody loads the authorisation page in this test, so the timeout alone can end the busy
    // state.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !web->isBusy(); }, 5000));
    EXPECT_EQ(web->messageLabel()->text(), TencentOAuthController::TimedOutText);
    EXPECT_FALSE(web->isListening()) << "a late redirect finds nobody";
    // Unlike a failed fetch, the timeout leaves the screen up with its message, and the user goes
    // back by hand.
    EXPECT_EQ(topName(), QStringLiteral("TencentOAuthController"));
    EXPECT_FALSE(qmxtest::screenshot(m_delegate->window(), QStringLiteral("account_qq_web_timed_out")).isEmpty());
    auto *back = web->findChild<QPushButton *>(QStringLiteral("backButton"));
    ASSERT_NE(back, nullptr);
    back->click();
    settle();
    EXPECT_EQ(topName(), QStringLiteral("LoginViewController"));
    // The timeout is static and would carry over into later tests. Setting 0 brings back the
    // default, as the next line confirms.
    TencentOAuthController::setAuthorisationTimeout(0);
    EXPECT_EQ(TencentOAuthController::authorisationTimeout(), TencentOAuthController::AuthorisationTimeoutMs);
}
