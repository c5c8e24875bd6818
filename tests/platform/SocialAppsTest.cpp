/*
 * Checks how the social app objects send requests and recognise the replies that come back as
 * URLs. handleOpenUrl() decides from the URL scheme whether a reply belongs to its app, and if so
 * emits replyReceived with the parsed action and query fields. The desktop app refuses requests as
 * not installed but still handles reply URLs, while the test app records requests and gives back
 * results according to its flags.
 */
#include "platform/SocialApps.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using platform::DesktopSocialApp;
using platform::SocialAppKind;
using platform::SocialReply;
using platform::SocialRequest;
using platform::SocialSendResult;
using platform::TestSocialApp;

TEST(SocialApps, DesktopAppsAreNotInstalled)
{
    for (SocialAppKind kind : {SocialAppKind::WeChat, SocialAppKind::QQ, SocialAppKind::Weibo}) {
        SCOPED_TRACE(platform::SocialApp::kindName(kind).toStdString());
        DesktopSocialApp app(kind);
        // Registering an id does not make the app count as installed; the calls below still fail.
        app.registerApp("0123456789");
        EXPECT_FALSE(app.isInstalled());
        EXPECT_FALSE(app.isApiSupported());
        EXPECT_EQ(app.sendAuthRequest({"snsapi_userinfo"}, "QMXWeiXinState42"), SocialSendResult::NotInstalled);
        EXPECT_EQ(app.sendWebPage("t", "d", QImage(), "http://x", 1), SocialSendResult::NotInstalled);
        EXPECT_EQ(app.sendText("hi"), SocialSendResult::NotInstalled);
    }
}

TEST(SocialApps, RecognisesReplySchemes)
{
    // Without a registered id the scheme is judged by its form: wx and 16 hexadecimal digits,
    // tencent followed by digits, or wb and ten digits, with letter case respected. With an id,
    // the scheme must also carry that very id, so wb0987654321 is refused by an app registered as
    // 1234567890.
    struct Case {
        SocialAppKind kind;
        QString appId; // empty: not registered
        QString url;
        bool handled;
    } cases[] = {
        {SocialAppKind::WeChat, "", "wx0123456789abcdef://oauth?code=1", true},
        {SocialAppKind::WeChat, "", "wx0123456789abcdeg://oauth", false}, // not hexadecimal
        {SocialAppKind::WeChat, "", "wx0123456789abcde://oauth", false},  // 15 digits
        {SocialAppKind::WeChat, "wx0123456789abcdef", "wx0123456789abcdef://platformId=wechat", true},
        {SocialAppKind::WeChat, "0123456789abcdef", "wx0123456789abcdef://oauth", true}, // id without prefix
        {SocialAppKind::WeChat, "wx0123456789abcdef", "wxfedcba9876543210://oauth", false},
        {SocialAppKind::WeChat, "", "QMXquillmarsh://WidgetPageToType=2", false},
        {SocialAppKind::QQ, "", "tencent100371282://qzapp/mqzone/0?generalpastboard=1", true},
        {SocialAppKind::QQ, "", "tencent", false},
        {SocialAppKind::QQ, "", "Tencent100://x", false},
        {SocialAppKind::Weibo, "", "wb1234567890://response?id=1", true},
        {SocialAppKind::Weibo, "", "wb123456789://response", false},
        {SocialAppKind::Weibo, "1234567890", "wb1234567890://response", true},
        {SocialAppKind::Weibo, "1234567890", "wb0987654321://response", false},
        {SocialAppKind::Weibo, "", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        DesktopSocialApp app(c.kind);
        if (!c.appId.isEmpty())
            app.registerApp(c.appId);
        QSignalSpy spy(&app, &platform::SocialApp::replyReceived);
        EXPECT_EQ(app.handleOpenUrl(c.url), c.handled);
        // A refused URL must stay silent too, or listeners would act on a reply meant for another
        // app.
        EXPECT_EQ(spy.count(), c.handled ? 1 : 0);
    }
}

TEST(SocialApps, ReplyCarriesTheParsedQuery)
{
    DesktopSocialApp app(SocialAppKind::WeChat);
    QSignalSpy spy(&app, &platform::SocialApp::replyReceived);
    // The host part of the URL becomes the action, and the query values are percent-decoded:
    // 0a1B%2Fc arrives as 0a1B/c. The three pairs code, state and lang give the field count
    // checked below.
    ASSERT_TRUE(app.handleOpenUrl("wx0123456789abcdef://oauth?code=0a1B%2Fc&state=QMXWeiXinState77&lang=zh_CN"));
    ASSERT_EQ(spy.count(), 1);
    const auto reply = spy.at(0).at(0).value<SocialReply>();
    EXPECT_EQ(reply.app, SocialAppKind::WeChat);
    EXPECT_EQ(reply.action, "oauth");
    EXPECT_EQ(reply.fields.value("code").toString(), "0a1B/c");
    EXPECT_EQ(reply.fields.value("state").toString(), "QMXWeiXinState77");
    EXPECT_EQ(reply.fields.size(), 3);

    const SocialReply plain = platform::SocialApp::parseReply(SocialAppKind::Weibo, "wb1234567890://response");
    EXPECT_EQ(plain.action, "response");
    EXPECT_TRUE(plain.fields.isEmpty());
}

TEST(SocialApps, TestAppRecordsRequestsAndAnswersAsScripted)
{
    TestSocialApp app(SocialAppKind::WeChat);
    // Not being installed is reported even when the API flag is set, and an installed app without
    // API support gives NotSupported.
    struct Case {
        bool installed, supported;
        SocialSendResult expected;
    } cases[] = {
        {true, true, SocialSendResult::Sent},
        {true, false, SocialSendResult::NotSupported},
        {false, true, SocialSendResult::NotInstalled},
    };
    for (const Case &c : cases) {
        app.setInstalled(c.installed);
        app.setApiSupported(c.supported);
        EXPECT_EQ(app.sendWebPage("快来玩", "描述", QImage(), "http://example.invalid/p", 0), c.expected);
    }
    // The two refused requests are recorded as well as the sent one, hence three entries.
    const QList<SocialRequest> requests = app.requests();
    ASSERT_EQ(requests.size(), 3);
    const SocialRequest &r = requests[0];
    EXPECT_EQ(r.type, SocialRequest::Type::WebPage);
    EXPECT_EQ(r.title, "快来玩");
    EXPECT_EQ(r.scene, 0);

    QSignalSpy spy(&app, &platform::SocialApp::replyReceived);
    // The signal is emitted within reply() itself, so the spy can be read without running the
    // event loop.
    app.reply({SocialAppKind::WeChat, "", "oauth", {{"errCode", -2}}});
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<SocialReply>().fields.value("errCode").toInt(), -2);
}
