// The stand-in's account settings over loopback HTTP: the acting user comes from the session, the
// bound-accounts list keeps no secret, binds and releases keep to their rules, the password
// operations store the new digest, and the accounts file keeps the bindings.
#include "AccountSettingsRoutes.h"
#include "AccountStore.h"
#include "SocialStore.h"
#include "RegistrationRoutes.h"
#include "StandinClient.h"
#include "StandinServer.h"
#include "core/Encryption.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

using standintest::RawHttp;

// Each test gets a fresh fixture: a store built without a file path, a running server, one client
// connection and a session for each of two accounts. A password or binding changed in one test
// therefore cannot show in the next.
class AccountSettingsRoutesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_store = std::make_shared<AccountStore>();
        m_store->addDemoAccounts();
        // The order matters: the settings routes take the desk that the registration routes
        // return. All of them work on m_store, so a test can check there what a request really
        // changed.
        installAccountRoutes(m_server, m_store);
        m_desk = installRegistrationRoutes(m_server, m_store);
        installAccountSettingsRoutes(m_server, m_store, m_desk);
        // A fatal failure in SetUp keeps the test body from running, so no test meets a server
        // that is not listening. The port is read only after the start.
        ASSERT_TRUE(m_server.start()) << m_server.errorString().toStdString();
        m_http = std::make_unique<RawHttp>(m_server.httpPort());
        ASSERT_TRUE(m_http->connectToServer());
        m_demoSession = m_store->openSession(demo());
        m_freshSession = m_store->openSession(fresh());
    }

    // The lookup result is dereferenced unchecked, so demo() and fresh() hold only once
    // addDemoAccounts has run.
    QString demo() const { return m_store->accountByLogin("mb", AccountStore::DemoAccount)->userId; }
    QString fresh() const { return m_store->accountByLogin("mb", AccountStore::NewDemoAccount)->userId; }

    // Sends the fields as a form body, in order. Names and values are percent-encoded, so a quote,
    // an ampersand or Chinese text arrives whole. The servlet "user/otherAccount" goes to
    // /qmx/user/otherAccount.do, and a body that is no JSON object comes back as an empty map.
    QVariantMap post(const QString &servlet, const QList<QPair<QString, QString>> &fields, int *status = nullptr)
    {
        QByteArray body;
        for (const auto &[name, value] : fields)
            body += (body.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
        const standintest::HttpAnswer answer = m_http->request("POST", "/qmx/" + servlet.toUtf8() + ".do", body);
        if (status)
            *status = answer.status;
        return QJsonDocument::fromJson(answer.body).toVariant().toMap();
    }
    QVariantMap otherAccount(const QString &session, const QString &method, QList<QPair<QString, QString>> more,
                             int *status = nullptr)
    {
        // The list is taken by value, so the caller's fields stay as they were. An empty session
        // is still sent, as a sessionid field without a value.
        more.prepend({"method", method});
        more.append({"sessionid", session});
        return post("user/otherAccount", more, status);
    }
    // Asks the route, not the store, and keeps the order of the reply, so comparing the result
    // checks the order too.
    QStringList accountTypes(const QString &session)
    {
        QStringList types;
        for (const QVariant &v : otherAccount(session, "getAllaccounts", {}).value("accounts").toList())
            types << v.toMap().value("type").toString();
        return types;
    }

    std::shared_ptr<AccountStore> m_store;
    // Friend requests recorded as sent.
    qsizetype sentRequests() const
    {
        // Counts over the records of all users, so zero means that no request was stored under
        // anyone's name.
        qsizetype n = 0;
        for (const SocialStore::Record &r : m_store->social().records())
            n += r.status == 1 ? 1 : 0;
        return n;
    }
    // The same desk the routes use: a test reads the current code of a number from it.
    std::shared_ptr<RegistrationDesk> m_desk;
    StandinServer m_server;
    // Made only after the start, when the port is known. Declared after the server, it is
    // destroyed before it.
    std::unique_ptr<RawHttp> m_http;
    QString m_demoSession;
    QString m_freshSession;
};

TEST_F(AccountSettingsRoutesTest, TheActingUserIsTheSessions)
{
    // Both accounts start with this digest, so it is the right old password for either, and the
    // refusals just below cannot come from a wrong one.
    const QString digest = Encryption::toMd5Str(AccountStore::DemoPassword);
    const QString next = Encryption::toMd5Str("another1");
    // Another user's id in "userId" is refused before any route; without a session nobody acts.
    int status = 0;
    post("user", {{"method", "updatePassword"}, {"userId", demo()}, {"oldPwd", digest}, {"newPwd", next},
                  {"sessionid", m_freshSession}}, &status);
    EXPECT_EQ(status, 403);
    const QVariantMap anonymous = post("user", {{"method", "updatePassword"}, {"oldPwd", digest}, {"newPwd", next}});
    // The tags in this test: 0 for a change made, -1 for a wrong old password, 1 for other
    // refusals, here the lack of a session and at the end a new password that is no digest.
    EXPECT_EQ(anonymous.value("tag").toInt(), 1);
    EXPECT_EQ(m_store->account(demo())->passwordDigest, digest);
    EXPECT_EQ(otherAccount({}, "getAllaccounts", {}).value("success"), false);
    EXPECT_EQ(post("user/addfriend", {{"ufId", demo()}, {"content", "hi"}}).value("success"), false);
    EXPECT_EQ(sentRequests(), 0);

    // The session's own: the fresh account changes its own password.
    const QVariantMap wrong = post("user", {{"method", "updatePassword"}, {"oldPwd", next}, {"newPwd", next},
                                            {"sessionid", m_freshSession}});
    EXPECT_EQ(wrong.value("tag").toInt(), -1);
    const QVariantMap done = post("user", {{"method", "updatePassword"}, {"oldPwd", digest}, {"newPwd", next},
                                           {"sessionid", m_freshSession}});
    EXPECT_EQ(done.value("tag").toInt(), 0);
    // The store is asked because a reply without a tag would read as 0 too. From here on "next" is
    // the right old password, so the last request can fail only on its new one.
    EXPECT_EQ(m_store->account(fresh())->passwordDigest, next);
    EXPECT_EQ(m_store->account(demo())->passwordDigest, digest);
    // A typed password is no digest: refused.
    EXPECT_EQ(post("user", {{"method", "updatePassword"}, {"oldPwd", next}, {"newPwd", "plain123"},
                            {"sessionid", m_freshSession}}).value("tag").toInt(), 1);
}

TEST_F(AccountSettingsRoutesTest, AResetNeedsTheCodeThatNumberWasSent)
{
    const QString next = Encryption::toMd5Str("reset1234");
    const QString phone = AccountStore::DemoAccount;
    // No code has been asked for yet, so any code must fail. These requests carry no session: the
    // code alone vouches for the user.
    EXPECT_EQ(post("user/mbregist", {{"method", "updateChangPass"}, {"userAccount", phone}, {"code", "1234"},
                                     {"password", next}}).value("success"), false);
    const QString message = post("user/mbregist", {{"method", "getPassCode"}, {"userAccount", phone}}).value("message").toString();
    const QString code = m_desk->currentCode(phone);
    // Must stop the test on an empty code, because every string contains the empty one and the
    // next check would then pass for nothing.
    ASSERT_EQ(code.size(), 4);
    EXPECT_TRUE(message.contains(code));
    // Another number's code does not reset this one.
    post("user/mbregist", {{"method", "getPassCode"}, {"userAccount", AccountStore::NewDemoAccount}});
    const QString otherCode = m_desk->currentCode(AccountStore::NewDemoAccount);
    // The two codes may be equal by chance. The request would then be a valid reset and spend the
    // code that the next step needs.
    if (otherCode != code) {
        EXPECT_EQ(post("user/mbregist", {{"method", "updateChangPass"}, {"userAccount", phone}, {"code", otherCode},
                                         {"password", next}}).value("success"), false);
    }
    const QVariantMap reset = post("user/mbregist", {{"method", "updateChangPass"}, {"userAccount", phone},
                                                     {"code", code}, {"password", next}});
    EXPECT_EQ(reset.value("success"), true);
    EXPECT_EQ(reset.value("message"), QStringLiteral("密码已重置"));
    EXPECT_EQ(m_store->account(demo())->passwordDigest, next);
    // A code resets once.
    EXPECT_EQ(post("user/mbregist", {{"method", "updateChangPass"}, {"userAccount", phone}, {"code", code},
                                     {"password", Encryption::toMd5Str("again1234")}}).value("success"), false);
    // The second attempt carried a different password, so an unchanged digest shows that it was
    // not stored.
    EXPECT_EQ(m_store->account(demo())->passwordDigest, next);
}

TEST_F(AccountSettingsRoutesTest, BindingsFollowTheirRulesAndListNoSecret)
{
    // A Weibo identity of the demo account; the fresh account tries it.
    m_store->bindIdentity("sinawb", "wb-1", demo(), "演示微博");
    // The rows run in order on one account and build on each other: qq-10 is refused only because
    // qq-9 was bound just before. The codes are 0 for bound, -3 for an identity that another
    // account holds and -1 for the other refusals. Nobody requested a code for the two phone rows,
    // yet they do not answer -2, the reply to a wrong code in the last test.
    const struct {
        QList<QPair<QString, QString>> fields;
        int retCode;
    } binds[] = {
        {{{"type", "sinawb"}, {"accessId", "wb-1"}, {"accessToken", "t"}}, -3},
        {{{"type", "mb"}, {"accessId", AccountStore::DemoAccount}, {"accessToken", Encryption::toMd5Str("x12345")},
          {"param", "1234"}}, -3},
        {{{"type", "mb"}, {"accessId", "13712345678"}, {"accessToken", Encryption::toMd5Str("x12345")},
          {"param", "1234"}}, -1}, // the fresh account has its own phone already
        {{{"type", "facebook"}, {"accessId", "f"}, {"accessToken", "t"}}, -1},
        {{{"type", "qq"}, {"accessId", ""}, {"accessToken", "t"}}, -1},
        {{{"type", "qq"}, {"accessId", "qq-9"}, {"accessToken", "t"}}, 0},
        {{{"type", "qq"}, {"accessId", "qq-10"}, {"accessToken", "t"}}, -1}, // one QQ per account
    };
    for (const auto &b : binds) {
        const QVariantMap reply = otherAccount(m_freshSession, "bindAccount", b.fields);
        EXPECT_EQ(reply.value("retCode").toInt(), b.retCode) << b.fields.first().second.toStdString();
        // Needed beside the code: an empty reply would read as retCode 0, but not as a success.
        EXPECT_EQ(reply.value("success").toBool(), b.retCode == 0);
    }
    EXPECT_EQ(m_store->identityUser("qq", "qq-9"), fresh());
    EXPECT_EQ(m_store->identityUser("sinawb", "wb-1"), demo());

    // The name goes only to one's own identity.
    EXPECT_EQ(otherAccount(m_freshSession, "updateAccount", {{"type", "sinawb"}, {"accessId", "wb-1"},
                                                             {"accountName", "偷名"}, {"accessToken", "t"}}).value("success"), false);
    // The quote and the tag in the name must come back unchanged in the list below, neither
    // escaped nor cut.
    EXPECT_EQ(otherAccount(m_freshSession, "updateAccount", {{"type", "qq"}, {"accessId", "qq-9"},
                                                             {"accountName", "Q名\"<i>"}, {"accessToken", "t"}}).value("success"), true);
    const QVariantList list = otherAccount(m_freshSession, "getAllaccounts", {}).value("accounts").toList();
    // The phone and qq-9 alone: the refused binds left no entry. The assertion also guards the two
    // at() calls that follow.
    ASSERT_EQ(list.size(), 2);
    const QVariantMap phone = list.at(0).toMap();
    const QVariantMap qq = list.at(1).toMap();
    EXPECT_EQ(phone.value("type"), "mb");
    EXPECT_EQ(phone.value("account"), AccountStore::NewDemoAccount);
    EXPECT_EQ(qq.value("type"), "qq");
    EXPECT_EQ(qq.value("accountName"), QStringLiteral("Q名\"<i>"));
    for (const QVariant &v : list) {
        EXPECT_FALSE(v.toMap().value("bindId").toString().isEmpty());
        EXPECT_FALSE(v.toMap().contains("password"));
        // Searches the whole entry as text, so the digest is found under whatever key it might
        // appear.
        EXPECT_FALSE(QJsonDocument::fromVariant(v).toJson().contains(m_store->account(fresh())->passwordDigest.toUtf8()));
    }

    // Releasing: not the kind the account signs in with, not a kind it lacks.
    EXPECT_EQ(otherAccount(m_freshSession, "relAccount", {{"type", "mb"}}).value("success"), false);
    EXPECT_EQ(otherAccount(m_freshSession, "relAccount", {{"type", "weixin"}}).value("success"), false);
    EXPECT_EQ(otherAccount(m_freshSession, "relAccount", {{"type", "qq"}}).value("success"), true);
    EXPECT_EQ(accountTypes(m_freshSession), QStringList{"mb"});
    // The other account's Weibo binding outlives both the attempt to take it and the releases made
    // in the fresh session.
    EXPECT_EQ(accountTypes(m_demoSession), (QStringList{"mb", "sinawb"}));
}

TEST_F(AccountSettingsRoutesTest, ABoundPhoneSignsItsAccountInAndTheFileKeepsIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("accounts.json");
    // A store and server of its own, since the fixture's store was given no file to reopen.
    auto store = std::make_shared<AccountStore>(path);
    StandinAccount weibo;
    weibo.type = "sinawb";
    weibo.userAccount = "wb-77";
    weibo.name = "微博用户";
    const QString id = store->addAccount(weibo);
    // The binding has a name of its own, different from the account's, so the check after
    // reopening can tell which of the two was kept.
    store->bindIdentity("sinawb", "wb-77", id, "微博名");
    StandinServer server;
    installAccountRoutes(server, store);
    auto desk = installRegistrationRoutes(server, store);
    installAccountSettingsRoutes(server, store, desk);
    ASSERT_TRUE(server.start());
    RawHttp http(server.httpPort());
    ASSERT_TRUE(http.connectToServer());
    const QString session = store->openSession(id);
    // Does what post() does, but against this test's server.
    auto send = [&](const QString &servlet, const QList<QPair<QString, QString>> &fields) {
        QByteArray body;
        for (const auto &[name, value] : fields)
            body += (body.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
        return QJsonDocument::fromJson(http.request("POST", "/qmx/" + servlet.toUtf8() + ".do", body).body).toVariant().toMap();
    };
    const QString phone = "13712340000";
    send("user/mbregist", {{"method", "getCode"}, {"userAccount", phone}});
    const QString code = desk->currentCode(phone);
    ASSERT_EQ(code.size(), 4);
    // Differs from the real code whatever that is: 0000 gives 1111, anything else gives 0000.
    const QString wrong = code == "0000" ? "1111" : "0000";
    const QString digest = Encryption::toMd5Str("bound123");
    // The userId sent here is the session's own, so it is let through. The code is left out and
    // added for each attempt.
    const QList<QPair<QString, QString>> bind{{"method", "bindAccount"}, {"type", "mb"}, {"accessId", phone},
                                              {"accessToken", digest}, {"userId", id}, {"sessionid", session}};
    // The wrong code goes first: the next line then also shows that a failed attempt does not use
    // up the real one.
    EXPECT_EQ(send("user/otherAccount", bind + QList<QPair<QString, QString>>{{"param", wrong}}).value("retCode").toInt(), -2);
    EXPECT_EQ(send("user/otherAccount", bind + QList<QPair<QString, QString>>{{"param", code}}).value("retCode").toInt(), 0);
    const QVariantMap login = send("user/mobilelogin", {{"method", "login"}, {"type", "mb"}, {"userAccount", phone},
                                                        {"password", digest}, {"sessionGet", "1"}});
    // The phone leads to the existing Weibo account, not a new one, and the accessToken of the
    // bind now serves as its password.
    EXPECT_EQ(login.value("user").toMap().value("userId"), id);
    // The number is taken now: registering it is refused.
    EXPECT_EQ(send("user/mbregist", {{"method", "getCode"}, {"userAccount", phone}}).value("success"), false);
    server.stop();

    // The first store is still alive here, so what this one reads was written while the requests
    // ran, not by a destructor.
    AccountStore again(path);
    EXPECT_EQ(again.accountByLogin("mb", phone)->userId, id);
    const QList<AccountStore::BoundIdentity> bound = again.identitiesOf(id);
    // One entry for each identity, in the order they were bound: the Weibo identity is not listed
    // twice although it is also the account's own login.
    ASSERT_EQ(bound.size(), 2);
    EXPECT_EQ(bound.at(0).type, "sinawb");
    EXPECT_EQ(bound.at(0).accountName, "微博名");
    EXPECT_EQ(bound.at(1).type, "mb");
    EXPECT_EQ(bound.at(1).accessId, phone);
    EXPECT_NE(bound.at(0).bindId, bound.at(1).bindId);
}

} // namespace
