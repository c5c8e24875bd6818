// The stand-ins of the WeChat, Sina Weibo and QQ open platforms: paths that are no ".do" operation
// routed by path, the platforms' checks and reply shapes, and "login" of their identities.
#include "AccountStore.h"
#include "OpenPlatformStandin.h"
#include "OperationCatalog.h"
#include "StandinClient.h"
#include "StandinServer.h"

#include <QJsonDocument>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

using standintest::RawHttp;

// The app keys the platforms are installed with. The tests send these same values, so a refusal
// comes from the one field a test changes on purpose, such as "wx99" for the app ID. The values
// are positional and have to stay in the order of the Keys fields.
const OpenPlatformStandin::Keys kKeys{QStringLiteral("wx00112233445566aa"), QStringLiteral("0123456789abcdef0123456789abcdef"),
                                     QStringLiteral("100200300"), QStringLiteral("fedcba9876543210fedcba9876543210")};

// Sends real HTTP requests over loopback to a server that plays the platforms, and compares each
// reply with what the OpenPlatformStandin object itself says of its identities. Googletest builds
// a new fixture for each test, so tokens expired or revoked in one test are valid again in the
// next.
class OpenPlatformStandinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The account routes and the platforms share this one store. The login test depends on
        // that: an identity the platforms call bound has to lead the account routes to user 10001.
        m_store = std::make_shared<AccountStore>();
        m_store->addDemoAccounts();
        OperationCatalog::install(m_server);
        installAccountRoutes(m_server, m_store);
        m_platforms = OpenPlatformStandin::install(m_server, m_store, kKeys);
        // The port is asked for only after the start. A failed ASSERT in SetUp() also keeps the
        // test body from running, so no test talks to a server that is not there.
        ASSERT_TRUE(m_server.start()) << m_server.errorString().toStdString();
        m_http = std::make_unique<RawHttp>(m_server.httpPort());
        ASSERT_TRUE(m_http->connectToServer());
    }

    standintest::HttpAnswer get(const QString &path, const QList<QPair<QString, QString>> &fields)
    {
        QUrlQuery query;
        // Values are percent-encoded before they go in, because QUrlQuery expects encoded text and
        // would leave a "+" or a "%" in a raw value open to another reading. Names are added as
        // they are, so they have to be plain ASCII.
        for (const auto &[name, value] : fields)
            query.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
        // The "?" is added even when there are no fields; a request with {} just ends in it.
        return m_http->get((path + QLatin1Char('?') + query.query(QUrl::FullyEncoded)).toUtf8());
    }
    // A body that is no JSON object gives an empty map and no failure here. It shows up in the
    // callers' checks as missing values.
    QVariantMap json(const standintest::HttpAnswer &answer) { return QJsonDocument::fromJson(answer.body).toVariant().toMap(); }

    // Picks the first identity of the platform that is, or is not, bound to the demo account.
    // Without a match the answer is a default identity, which the comparisons that follow have to
    // catch.
    OpenPlatformIdentity identity(const QString &type, bool bound) const
    {
        for (const OpenPlatformIdentity &i : m_platforms->identities(type))
            if (i.boundToDemo == bound)
                return i;
        return {};
    }

    std::shared_ptr<AccountStore> m_store;
    StandinServer m_server;
    std::shared_ptr<OpenPlatformStandin> m_platforms;
    std::unique_ptr<RawHttp> m_http;
};

// Each refused row spoils one field and keeps the others right, so the error code can be traced to
// that field. An empty code is expected to give the same 40029 as an unknown one. The good row
// runs first, and the next two send its code again but expect the app ID and secret errors, not
// 40029.
TEST_F(OpenPlatformStandinTest, TheWeChatCodeExchangeChecksAppIdSecretAndCode)
{
    const OpenPlatformIdentity demo = identity(QStringLiteral("weixin"), true);
    struct Case {
        const char *name;
        QString appId, secret, code;
        int errcode; // 0: tokens
    } cases[] = {
        {"good", kKeys.wechatAppId, kKeys.wechatSecret, demo.code, 0},
        {"another app", QStringLiteral("wx99"), kKeys.wechatSecret, demo.code, 40013},
        {"wrong secret", kKeys.wechatAppId, QStringLiteral("nope"), demo.code, 40125},
        {"unknown code", kKeys.wechatAppId, kKeys.wechatSecret, QStringLiteral("made-up"), 40029},
        {"no code", kKeys.wechatAppId, kKeys.wechatSecret, QString(), 40029},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap reply = json(get(StandinServer::WeChatBase + "sns/oauth2/access_token",
                                           {{"appid", c.appId}, {"secret", c.secret}, {"code", c.code},
                                            {"grant_type", "authorization_code"}}));
        if (c.errcode == 0) {
            // Success is told by the key being absent. Reading it with toInt() would not do, since
            // a missing key and a 0 look the same there.
            EXPECT_FALSE(reply.contains("errcode"));
            EXPECT_EQ(reply.value("openid").toString(), demo.id);
            EXPECT_EQ(reply.value("access_token").toString(), m_platforms->accessToken(demo.id));
            EXPECT_EQ(reply.value("refresh_token").toString(), m_platforms->refreshToken(demo.id));
        } else {
            EXPECT_EQ(reply.value("errcode").toInt(), c.errcode);
        }
    }
    // One request for each row of the table, refused ones included; a new row changes this number.
    // The key is the path behind the platform's base.
    EXPECT_EQ(m_server.requestCount(QStringLiteral("sns/oauth2/access_token")), 5);
}

// The steps build on each other: the access token works, it is expired, the refresh token brings a
// new one, and then the refresh token is revoked too. Expiring access tokens has to leave refresh
// tokens usable, or the middle step fails.
TEST_F(OpenPlatformStandinTest, WeChatChecksRefreshesAndProfiles)
{
    const OpenPlatformIdentity newcomer = identity(QStringLiteral("weixin"), false);
    const QString access = m_platforms->accessToken(newcomer.id);
    const QString refresh = m_platforms->refreshToken(newcomer.id);
    EXPECT_EQ(json(get(StandinServer::WeChatBase + "sns/auth", {{"openid", newcomer.id}, {"access_token", access}}))
                  .value("errcode").toInt(), 0);
    const QVariantMap profile =
        json(get(StandinServer::WeChatBase + "sns/userinfo", {{"openid", newcomer.id}, {"access_token", access}}));
    EXPECT_EQ(profile.value("nickname").toString(), newcomer.nickname);
    EXPECT_EQ(profile.value("sex").toInt(), 0); // the one identity whose sex is unknown
    EXPECT_TRUE(profile.value("headimgurl").toString().startsWith("http://127.0.0.1:"));
    m_platforms->expireWeChatAccessTokens();
    // The same openid and token were accepted above, so 42001 can only come from the expiry.
    EXPECT_EQ(json(get(StandinServer::WeChatBase + "sns/auth", {{"openid", newcomer.id}, {"access_token", access}}))
                  .value("errcode").toInt(), 42001);
    const QVariantMap refreshed = json(get(StandinServer::WeChatBase + "sns/oauth2/refresh_token",
                                           {{"appid", kKeys.wechatAppId}, {"refresh_token", refresh},
                                            {"grant_type", "refresh_token"}}));
    // This check gives the next one its weight: an error reply has no access_token, and the empty
    // string read from it would differ from the old token as well.
    EXPECT_EQ(refreshed.value("openid").toString(), newcomer.id);
    EXPECT_NE(refreshed.value("access_token").toString(), access);
    m_platforms->revokeWeChatRefreshTokens();
    // Word for word the request that just succeeded, so the 40030 is due to the revocation alone.
    EXPECT_EQ(json(get(StandinServer::WeChatBase + "sns/oauth2/refresh_token",
                       {{"appid", kKeys.wechatAppId}, {"refresh_token", refresh}, {"grant_type", "refresh_token"}}))
                  .value("errcode").toInt(), 40030);
}

// Weibo's refusal is checked twice, in the HTTP status 400 and in the error object of the body.
// Only the token differs between the two requests.
TEST_F(OpenPlatformStandinTest, WeiboAnswersItsErrorObjectForABadToken)
{
    const OpenPlatformIdentity demo = identity(QStringLiteral("sinawb"), true);
    const standintest::HttpAnswer good =
        get(StandinServer::WeiboBase + "users/show.json", {{"uid", demo.id}, {"access_token", demo.accessToken}});
    EXPECT_EQ(good.status, 200);
    EXPECT_EQ(json(good).value("name").toString(), demo.nickname);
    EXPECT_EQ(json(good).value("gender").toString(), "m");
    const standintest::HttpAnswer bad =
        get(StandinServer::WeiboBase + "users/show.json", {{"uid", demo.id}, {"access_token", "bad"}});
    EXPECT_EQ(bad.status, 400);
    EXPECT_EQ(json(bad).value("error_code").toInt(), 21332);
    EXPECT_EQ(json(bad).value("request").toString(), "/2/users/show.json");
    // An open platform's unknown path is no operation of ours.
    EXPECT_EQ(get(StandinServer::WeiboBase + "statuses/nothing.json", {}).status, 404);
}

// Walks through the web login in its order: the authorize page hands out a code, the code buys a
// token, and the token opens "me" and the user's profile. The replies come in different shapes,
// namely HTML, "name=value" text, a callback( ... ) wrapper and JSON, so only some of them go
// through json().
TEST_F(OpenPlatformStandinTest, QQWebPagesAndTexts)
{
    const OpenPlatformIdentity demo = identity(QStringLiteral("qq"), true);
    const standintest::HttpAnswer page =
        get(StandinServer::QQBase + "oauth2.0/authorize",
            {{"response_type", "code"}, {"client_id", kKeys.qqAppId}, {"redirect_uri", "http://127.0.0.1:9/qmxweb/"},
             {"state", "s<1>"}, {"display", "mobile"}});
    EXPECT_EQ(page.status, 200);
    const QString html = QString::fromUtf8(page.body);
    // The state "s<1>" has to come back percent-encoded as s%3C1%3E, and the "&" before it as
    // &amp; because the address stands in HTML. arg() fills only the lowest place marker, %1, so
    // the %3 in %3C and %3E stays as it is; a second arg() would overwrite it.
    EXPECT_TRUE(html.contains(QStringLiteral("http://127.0.0.1:9/qmxweb/?code=%1&amp;state=s%3C1%3E").arg(demo.code)))
        << html.toStdString();
    EXPECT_FALSE(html.contains("s<1>"));
    EXPECT_EQ(get(StandinServer::QQBase + "oauth2.0/authorize", {{"response_type", "code"}, {"client_id", "1"},
                                                                 {"redirect_uri", "http://127.0.0.1:9/qmxweb/"}})
                  .status,
              400);

    const QString token = QString::fromUtf8(get(StandinServer::QQBase + "oauth2.0/token",
                                                {{"grant_type", "authorization_code"}, {"client_id", kKeys.qqAppId},
                                                 {"client_secret", kKeys.qqClientSecret}, {"code", demo.code}})
                                                .body);
    // Fatal, because the token is cut out of this text and the later requests need it.
    ASSERT_TRUE(token.startsWith("access_token=")) << token.toStdString();
    // From "access_token=AB&x=1" the first section() keeps "access_token=AB" and the second
    // everything behind the first "=", so "AB". A token that has a "=" of its own stays whole.
    const QString accessToken = token.section('&', 0, 0).section('=', 1);
    EXPECT_TRUE(get(StandinServer::QQBase + "oauth2.0/token",
                    {{"client_id", kKeys.qqAppId}, {"client_secret", "wrong"}, {"code", demo.code}})
                    .body.startsWith("callback("));
    const QByteArray me = get(StandinServer::QQBase + "oauth2.0/me", {{"access_token", accessToken}}).body;
    EXPECT_TRUE(me.startsWith("callback( {")) << me.constData();
    // The callback wrapper is not JSON, so the ID is looked for in the raw bytes.
    EXPECT_TRUE(me.contains(demo.id.toUtf8()));
    const QVariantMap info = json(get(StandinServer::QQBase + "user/get_user_info",
                                      {{"openid", demo.id}, {"access_token", accessToken},
                                       {"oauth_consumer_key", kKeys.qqAppId}, {"format", "json"}}));
    EXPECT_EQ(info.value("ret").toInt(), 0);
    EXPECT_EQ(info.value("nickname").toString(), demo.nickname);
    EXPECT_EQ(info.value("gender").toString(), QStringLiteral("男"));
    // A reply without "ret" would read as 0 and fail here, so this asks for a real error number.
    EXPECT_NE(json(get(StandinServer::QQBase + "user/get_user_info",
                       {{"openid", demo.id}, {"access_token", "bad"}, {"oauth_consumer_key", kKeys.qqAppId}}))
                  .value("ret").toInt(), 0);
}

// The three platforms share one login route, told apart by "type". A valid secret of an identity
// without an account still succeeds, but with isRegist false; a forged secret is refused whether
// or not the identity is bound.
TEST_F(OpenPlatformStandinTest, LoginTakesValidSecretsOnly)
{
    auto login = [this](const QString &type, const QString &account, const QString &secret) {
        return json(get("/qmx/user/mobilelogin.do", {{"method", "login"}, {"userAccount", account}, {"password", secret},
                                                      {"sessionGet", "1"}, {"type", type}}));
    };
    struct Case {
        QString type;
        bool bound;
        bool goodSecret;
        QVariant isRegist; // invalid: refused
    } cases[] = {
        {"weixin", true, true, true},   {"weixin", false, true, false},  {"weixin", true, false, QVariant()},
        {"sinawb", true, true, true},   {"sinawb", false, true, false},  {"sinawb", false, false, QVariant()},
        {"qq", true, true, true},       {"qq", false, true, false},      {"qq", true, false, QVariant()},
    };
    for (const Case &c : cases) {
        const OpenPlatformIdentity who = identity(c.type, c.bound);
        SCOPED_TRACE((c.type + (c.bound ? " bound" : " unknown") + (c.goodSecret ? " good" : " bad")).toStdString());
        // For WeChat the password is the refresh token, for the other two the identity's access
        // token.
        const QString secret = !c.goodSecret ? QStringLiteral("forged")
                               : c.type == "weixin" ? m_platforms->refreshToken(who.id)
                                                    : who.accessToken;
        const QVariantMap reply = login(c.type, who.id, secret);
        // isRegist has three states: true, false, and an invalid QVariant for a refusal. The last
        // has to be sorted out first, since toBool() would turn it into false.
        if (!c.isRegist.isValid()) {
            EXPECT_EQ(reply.value("success"), false);
            continue;
        }
        EXPECT_EQ(reply.value("success"), true);
        EXPECT_EQ(reply.value("isRegist"), c.isRegist);
        if (c.isRegist.toBool()) {
            EXPECT_EQ(reply.value("user").toMap().value("userId"), "10001");
        }
    }
}

TEST_F(OpenPlatformStandinTest, AvatarsArePictures)
{
    const OpenPlatformIdentity demo = identity(QStringLiteral("qq"), true);
    const standintest::HttpAnswer picture = m_http->get(demo.avatar.toUtf8());
    EXPECT_EQ(picture.status, 200);
    // The first four bytes of the PNG signature. The hex escape ends before the "P", which is no
    // hex digit.
    EXPECT_TRUE(picture.body.startsWith("\x89PNG"));
    EXPECT_TRUE(picture.headers.contains("image/png"));
}

} // namespace
