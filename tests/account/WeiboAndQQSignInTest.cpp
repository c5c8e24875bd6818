// Sina Weibo's answers by status code, the QQ app's four reports, what happens when the service
// cannot send, and the URL handler taking WeChat's answers on the configured id only.
#include "account/SinaWeiboLogin.h"
#include "account/TencentQQLogin.h"
#include "core/QMXAppDelegate.h"
#include "net/NetworkSetup.h"

#include "ThirdPartyFixture.h"
#include "support/SignIn.h"
#include "support/mock/NotificationLog.h"

using namespace signin_test;

namespace {

// Each callback appends one word, so comparing the whole list checks which report came and that it
// came once.
class WeiboOwner : public QObject, public SinaWeiboLoginDelegate {
public:
    void sinaWeiboLoginFinish(const std::shared_ptr<QMXUser> &user) override { events << "finish"; last = user; }
    void sinaweiboLogInDidCancel() override { events << "cancel"; }
    void sinaweiboLogInDidFailWithError() override { events << "fail"; }
    void sinaweiboAccessTokenInvalidOrExpired() override { events << "invalid"; }
    QStringList events;
    std::shared_ptr<QMXUser> last;
};

class QQOwner : public QObject, public TencentQQLoginDelegate {
public:
    void tencentDidLogin() override { events << "login"; }
    // One callback serves two outcomes; the flag is recorded as separate words so that a cancel
    // and a plain failure can be told apart.
    void tencentDidNotLogin(bool cancelled) override { events << (cancelled ? "cancel" : "not"); }
    void tencentDidNotNetWork() override { events << "network"; }
    void tencentDidLogout() override { events << "logout"; }
    QStringList events;
};

class WeiboAndQQSignInTest : public ThirdPartyFixture {
protected:
    void SetUp() override
    {
        ThirdPartyFixture::SetUp();
        launch();
    }
};

// Sends one answer per status code through the URL handler and checks the report it turns into.
// Several codes share a report: -1 and -4 are both a cancel, and -2, -8 and -99 are all failures.
// The unlisted 7 is taken but reported to nobody.
TEST_F(WeiboAndQQSignInTest, WeiboStatusCodes)
{
    SinaWeiboLogin *weibo = SinaWeiboLogin::shared();
    ASSERT_NE(weibo, nullptr);
    EXPECT_EQ(SinaWeiboLogin::shared(), weibo); // one per process, kept by the delegate
    EXPECT_EQ(m_delegate->sinaweibo(), weibo);
    EXPECT_EQ(m_weibo->appId(), QMXAppDelegate::weiboAppKey());
    WeiboOwner owner;
    weibo->setDelegate(&owner);
    struct Case {
        int status;
        QString event;
    } cases[] = {
        {0, QStringLiteral("finish")}, {-1, QStringLiteral("cancel")}, {-4, QStringLiteral("cancel")},
        {-2, QStringLiteral("fail")},  {-8, QStringLiteral("fail")},   {-99, QStringLiteral("fail")},
        {-3, QStringLiteral("invalid")}, {7, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        owner.events.clear();
        // A new request goes out before each answer, so every case starts from a sign-in that is
        // under way.
        weibo->loginWithUserInfo(nullptr);
        ASSERT_TRUE(m_delegate->handleOpenUrl(weiboReply(c.status, QStringLiteral("5718203946"), QStringLiteral("tok/en"))));
        // An empty event stands for no callback at all and must become an empty list, because a
        // list holding one empty string would not equal it.
        EXPECT_EQ(owner.events, c.event.isEmpty() ? QStringList() : QStringList{c.event});
        if (c.status == 0) {
            // The id is stored in both userAccount and wbUid, and the token in both password and
            // wbToken. The slash in the token shows that it comes through the reply URL unaltered.
            EXPECT_EQ(owner.last->userAccount, QStringLiteral("5718203946"));
            EXPECT_EQ(owner.last->wbUid, QStringLiteral("5718203946"));
            EXPECT_EQ(owner.last->password, QStringLiteral("tok/en"));
            EXPECT_EQ(owner.last->wbToken, QStringLiteral("tok/en"));
            EXPECT_EQ(owner.last->type, QStringLiteral("sinawb"));
            EXPECT_EQ(weibo->sinaWeiboOpenId(), QStringLiteral("5718203946"));
        }
    }
    const platform::SocialRequest asked = m_weibo->requests().last();
    EXPECT_EQ(asked.scopes, QStringList{QStringLiteral("all")});
    EXPECT_EQ(asked.redirectUri, SinaWeiboLogin::RedirectUri);
}

TEST_F(WeiboAndQQSignInTest, AWeiboSignInFillsACopyNotTheSignedInUser)
{
    // Gives the signed-in user an account, password and type that the Weibo answer would visibly
    // overwrite if the sign-in wrote into the record it was given.
    const std::shared_ptr<QMXUser> signedIn = qmxtest::signIn(QStringLiteral("10001"));
    signedIn->type = QStringLiteral("mb");
    signedIn->userAccount = DemoAccount;
    signedIn->password = QStringLiteral("digest");
    SinaWeiboLogin *weibo = SinaWeiboLogin::shared();
    WeiboOwner owner;
    weibo->setDelegate(&owner);
    weibo->loginWithUserInfo(signedIn.get());
    ASSERT_TRUE(m_delegate->handleOpenUrl(weiboReply(0, QStringLiteral("u1"), QStringLiteral("t1"))));
    ASSERT_NE(owner.last, nullptr);
    // Compares the pointers: the reported user has to be another object, not the signed-in one
    // with changed fields.
    EXPECT_NE(owner.last, signedIn);
    EXPECT_EQ(owner.last->userAccount, QStringLiteral("u1"));
    EXPECT_EQ(owner.last->type, QStringLiteral("mb")); // a record passed in keeps its type
    EXPECT_EQ(signedIn->userAccount, DemoAccount);
    EXPECT_EQ(signedIn->password, QStringLiteral("digest"));
}

TEST_F(WeiboAndQQSignInTest, ASuccessWithoutTheTokenSignsNobodyIn)
{
    SinaWeiboLogin *weibo = SinaWeiboLogin::shared();
    WeiboOwner owner;
    weibo->setDelegate(&owner);
    weibo->loginWithUserInfo(nullptr);
    // Status 0 with an id but no token argument. The status alone is not enough, and the owner
    // hears a failure instead of a finish.
    ASSERT_TRUE(m_delegate->handleOpenUrl(weiboReply(0, QStringLiteral("u1"))));
    EXPECT_EQ(owner.events, QStringList{QStringLiteral("fail")});
}

TEST_F(WeiboAndQQSignInTest, QQReports)
{
    TencentQQLogin *qq = TencentQQLogin::shared(OpenApiSettings::current().qqAppId);
    ASSERT_NE(qq, nullptr);
    EXPECT_EQ(m_delegate->tencentOAuth(), qq);
    QQOwner owner;
    qq->setSessionDelegate(&owner);
    // A login needs both the openid and the access token; the openid alone gives the plain "not
    // logged in" report. Cancel and network errors are told apart by the error field.
    struct Case {
        QString query;
        QString event;
    } cases[] = {
        {QStringLiteral("openid=8F3C&access_token=T0K"), QStringLiteral("login")},
        {QStringLiteral("error=cancel"), QStringLiteral("cancel")},
        {QStringLiteral("error=network"), QStringLiteral("network")},
        {QStringLiteral("openid=8F3C"), QStringLiteral("not")},
        {QStringLiteral("logout=1"), QStringLiteral("logout")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        owner.events.clear();
        // Asked anew for each case, since an answer is reported just while an authorisation is
        // waiting and the previous answer has used that up.
        qq->authorize(TencentQQLogin::permissions());
        ASSERT_TRUE(m_delegate->handleOpenUrl(qqReply(c.query)));
        EXPECT_EQ(owner.events, QStringList{c.event});
    }
    EXPECT_EQ(m_qq->requests().first().scopes, TencentQQLogin::permissions());
    EXPECT_EQ(TencentQQLogin::permissions().size(), 22);
    EXPECT_EQ(TencentQQLogin::permissions().first(), QStringLiteral("get_user_info"));
    EXPECT_EQ(TencentQQLogin::permissions().last(), QStringLiteral("match_nick_tips_weibo"));
    // A QQ reply with no authorisation waiting (a share's answer) is not a sign-in report.
    owner.events.clear();
    // The URL is still accepted as handled, although the owner hears nothing. The same query gave
    // a cancel above, when an authorisation was waiting.
    ASSERT_TRUE(m_delegate->handleOpenUrl(qqReply(QStringLiteral("error=cancel"))));
    EXPECT_TRUE(owner.events.isEmpty());
}

TEST_F(WeiboAndQQSignInTest, ASendTheServiceRefusesEndsInTheFailureReport)
{
    struct Case {
        platform::SocialSendResult result;
    } cases[] = {{platform::SocialSendResult::NotInstalled}, {platform::SocialSendResult::NotSupported}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.result));
        // The case decides the installed flag alone; API support is off in both. So the first case
        // has no app at all, and the second has an app that is too old.
        m_weibo->setInstalled(c.result != platform::SocialSendResult::NotInstalled);
        m_weibo->setApiSupported(false);
        m_qq->setInstalled(c.result != platform::SocialSendResult::NotInstalled);
        m_qq->setApiSupported(false);
        WeiboOwner weiboOwner;
        SinaWeiboLogin::shared()->setDelegate(&weiboOwner);
        SinaWeiboLogin::shared()->loginWithUserInfo(nullptr);
        // The report is there as soon as the login call returns, with no URL coming back. The same
        // refusal reads as a failure from Weibo but as a network report from QQ.
        EXPECT_EQ(weiboOwner.events, QStringList{QStringLiteral("fail")});
        QQOwner qqOwner;
        TencentQQLogin *qq = TencentQQLogin::shared(OpenApiSettings::current().qqAppId);
        qq->setSessionDelegate(&qqOwner);
        qq->authorize(TencentQQLogin::permissions());
        EXPECT_EQ(qqOwner.events, QStringList{QStringLiteral("network")});
        // An unsent request must not stay pending, or a later QQ reply, such as a share's answer,
        // would be taken for a sign-in report.
        EXPECT_FALSE(qq->isAuthorizing());
    }
}

TEST_F(WeiboAndQQSignInTest, WeChatAnswersAreTakenOnTheConfiguredIdOnly)
{
    // The id comes from the same setting the request builders use.
    QMXAppDelegate::setWeChatAppIdSource({});
    networksetup::install();
    // The id is changed after install(), so the first case passes only if the handler follows
    // later changes of the setting.
    OpenApiSettings openApi = OpenApiSettings::current();
    openApi.wechatAppId = QStringLiteral("wx00aa11bb22cc33dd");
    OpenApiSettings::setCurrent(openApi);
    // Collects the WeixinResp posts, which show whether an accepted URL was also passed on. An
    // accepted URL must post once, and a declined one not at all.
    qmxtest::NotificationLog log({WeixinResp});
    struct Case {
        QString url;
        bool handled;
    } cases[] = {
        {QStringLiteral("wx00aa11bb22cc33dd://oauth?code=c&state=s&errCode=0"), true},
        {QStringLiteral("wx71fc06e5c39f2b1e://oauth?code=c&state=s&errCode=0"), false},
        {QStringLiteral("wx51a3c0e8d6b2f947://oauth?code=c&state=s&errCode=0"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        log.posts.clear();
        EXPECT_EQ(m_delegate->handleOpenUrl(c.url), c.handled);
        EXPECT_EQ(log.count(WeixinResp), c.handled ? 1 : 0);
    }
}

} // namespace
