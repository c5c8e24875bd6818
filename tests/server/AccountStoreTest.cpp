// The stand-in's accounts: the login and own-profile routes, identity by session, and the file
// that keeps accounts across a restart.
#include "AccountStore.h"
#include "OperationCatalog.h"
#include "StandinClient.h"
#include "StandinServer.h"
#include "core/Encryption.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

using standintest::RawHttp;

const QString kDigest = Encryption::toMd5Str(AccountStore::DemoPassword);

class AccountRoutesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_store = std::make_shared<AccountStore>();
        m_store->addDemoAccounts();
        OperationCatalog::install(m_server);
        installAccountRoutes(m_server, m_store);
        ASSERT_TRUE(m_server.start()) << m_server.errorString().toStdString();
        m_http = std::make_unique<RawHttp>(m_server.httpPort());
        ASSERT_TRUE(m_http->connectToServer());
    }

    // GET of a path under /qmx/ with the fields in order; the JSON answer.
    QVariantMap get(const QString &servlet, const QList<QPair<QString, QString>> &fields, int *status = nullptr)
    {
        QUrlQuery query;
        for (const auto &[name, value] : fields)
            query.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
        const QByteArray target = "/qmx/" + servlet.toUtf8() + ".do?" + query.query(QUrl::FullyEncoded).toUtf8();
        const standintest::HttpAnswer answer = m_http->get(target);
        if (status)
            *status = answer.status;
        return QJsonDocument::fromJson(answer.body).toVariant().toMap();
    }

    QVariantMap login(const QString &account, const QString &password, const QString &sessionGet = "1",
                      const QString &session = {}, const QString &type = "mb")
    {
        QList<QPair<QString, QString>> fields{{"method", "login"}, {"userAccount", account}, {"password", password},
                                              {"sessionGet", sessionGet}, {"type", type}};
        if (!session.isEmpty())
            fields.append({"sessionid", session});
        return get("user/mobilelogin", fields);
    }

    std::shared_ptr<AccountStore> m_store;
    StandinServer m_server;
    std::unique_ptr<RawHttp> m_http;
};

TEST_F(AccountRoutesTest, TheLoginAnswersByAccountAndPassword)
{
    EXPECT_EQ(login("13700000000", kDigest), (QVariantMap{{"success", true}, {"isRegist", false}}));
    EXPECT_EQ(login(AccountStore::DemoAccount, Encryption::toMd5Str("wrong")),
              (QVariantMap{{"success", false}, {"errmsg", QStringLiteral("账号或密码错误")}}));
    EXPECT_EQ(login(AccountStore::DemoAccount, AccountStore::DemoPassword).value("success"), false)
        << "the typed password itself is not what signs in";

    const QVariantMap done = login(AccountStore::DemoAccount, kDigest);
    EXPECT_EQ(done.value("success"), true);
    EXPECT_EQ(done.value("isRegist"), true);
    const QVariantMap user = done.value("user").toMap();
    EXPECT_EQ(user.value("userId"), "10001");
    EXPECT_EQ(user.value("isFirstLogin"), 1);
    EXPECT_EQ(user.value("isVip"), 1);
    EXPECT_FALSE(user.value("name").toString().isEmpty());
    EXPECT_FALSE(user.contains("passwordDigest")) << "the secret never leaves the store";
    EXPECT_EQ(m_store->sessionUser(done.value("sessionid").toString()), "10001");
    EXPECT_GE(m_store->account("10001")->watchList.size(), 3);

    const QVariantMap fresh = login(AccountStore::NewDemoAccount, kDigest);
    EXPECT_EQ(fresh.value("user").toMap().value("isFirstLogin"), 0) << "the first-login steps are to do";
}

TEST_F(AccountRoutesTest, SessionGetZeroKeepsTheRequestsSessionForThatUser)
{
    const QString first = login(AccountStore::DemoAccount, kDigest).value("sessionid").toString();
    EXPECT_EQ(login(AccountStore::DemoAccount, kDigest, "0", first).value("sessionid"), first);
    EXPECT_EQ(login(AccountStore::DemoAccount, kDigest, "0", "kept-from-the-phone").value("sessionid"),
              "kept-from-the-phone");
    EXPECT_EQ(m_store->sessionUser("kept-from-the-phone"), "10001");

    const QString renewed = login(AccountStore::DemoAccount, kDigest, "1", first).value("sessionid").toString();
    EXPECT_NE(renewed, first);
    // Another user's session is not handed over.
    const QString other = login(AccountStore::NewDemoAccount, kDigest, "0", first).value("sessionid").toString();
    EXPECT_NE(other, first);
    EXPECT_EQ(m_store->sessionUser(first), "10001");
}

TEST_F(AccountRoutesTest, RoutesKnowTheSessionsUserAndRefuseRequestsForAnother)
{
    const QString session = login(AccountStore::DemoAccount, kDigest).value("sessionid").toString();
    const QVariantMap mine = get("user", {{"method", "getMyUserInfo"}, {"userId", "10001"}, {"sessionid", session}});
    EXPECT_EQ(mine.value("success"), true);
    EXPECT_EQ(mine.value("user").toMap().value("userAccount"), AccountStore::DemoAccount);

    int status = 0;
    const QVariantMap theirs =
        get("user", {{"method", "getMyUserInfo"}, {"userId", "10002"}, {"sessionid", session}}, &status);
    EXPECT_EQ(status, 403);
    EXPECT_EQ(theirs.value("success"), false);
    get("user", {{"method", "getMyUserInfo"}, {"userId", "10001"}}, &status);
    EXPECT_EQ(status, 403) << "no session: nobody's data";
    EXPECT_EQ(get("user", {{"method", "getMyUserInfo"}}).value("success"), false);

    // A route of a later feature keys its data on the session's user.
    m_server.addRoute("perUserProbe", [](const StandinRequest &r) {
        return StandinReply::json(QVariantMap{{"success", true}, {"who", r.sessionUserId}});
    });
    EXPECT_EQ(get("user", {{"method", "perUserProbe"}, {"sessionid", session}}).value("who"), "10001");
    EXPECT_EQ(get("user", {{"method", "perUserProbe"}, {"sessionid", "made-up"}}).value("who"), "");
}

TEST_F(AccountRoutesTest, AThirdPartyIdentitySignsInOnceBound)
{
    EXPECT_EQ(login("wx-openid", "token", "1", {}, "weixin").value("isRegist"), false);
    m_store->bindIdentity("weixin", "wx-openid", "10002");
    const QVariantMap bound = login("wx-openid", "token", "1", {}, "weixin");
    EXPECT_EQ(bound.value("isRegist"), true);
    EXPECT_EQ(bound.value("user").toMap().value("userId"), "10002");
    EXPECT_EQ(m_server.demoAccount(), "13800138000 / qmx123456");
}

TEST(AccountStoreFile, AccountsAndSessionsSurviveARestart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("standin/accounts.json");
    QString session;
    {
        AccountStore store(path);
        store.addDemoAccounts();
        session = store.openSession("10001");
        StandinAccount added;
        added.userAccount = "13600000000";
        added.passwordDigest = "d";
        added.name = "新注册";
        EXPECT_EQ(store.addAccount(added), "10003");
        store.bindIdentity("qq", "qq-openid", "10003");
    }
    EXPECT_EQ(QFile(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    AccountStore again(path);
    again.addDemoAccounts(); // finds them there already
    EXPECT_EQ(again.accounts().size(), 3);
    EXPECT_EQ(again.sessionUser(session), "10001");
    EXPECT_EQ(again.accountByLogin("mb", "13600000000")->name, "新注册");
    EXPECT_EQ(again.identityUser("qq", "qq-openid"), "10003");
    AccountStore fresh;
    fresh.addDemoAccounts();
    EXPECT_EQ(again.account("10001")->watchList, fresh.account("10001")->watchList);
    EXPECT_FALSE(again.account("10001")->watchList.isEmpty());
}

} // namespace
