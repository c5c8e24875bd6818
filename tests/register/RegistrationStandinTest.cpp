// The stand-in's registration rules: codes per number that expire, verification tied to the
// registration, third-party identities only with a secret their platform takes.
#include "server/AccountStore.h"
#include "server/RegistrationRoutes.h"
#include "server/StandinRequest.h"
#include "server/StandinServer.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QTimeZone>

namespace {

// Feeds registration requests straight into the server's dispatch and checks the JSON replies
// together with what the account store and the registration desk hold afterwards. One store is
// shared by the account routes and the registration routes, so an account created through one is
// visible to the other. A phone number has to ask for a code, verify it and then register, in that
// order, while a third-party identity registers with its secret alone. Code and verification ages
// are measured on m_now, which the tests push forward instead of waiting.
class RegistrationStandinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_accounts = std::make_shared<AccountStore>();
        // The demo accounts supply a number that is already registered, which getCode has to
        // refuse and getPassCode has to accept.
        m_accounts->addDemoAccounts();
        installAccountRoutes(m_server, m_accounts);
        m_desk = installRegistrationRoutes(m_server, m_accounts);
        // The lambda reads m_now each time the desk asks for the time, so assigning m_now is
        // enough to age everything the desk has noted.
        m_desk->setClock([this] { return m_now; });
    }

    QVariantMap call(const QString &servlet, const QString &method, const QList<QPair<QString, QString>> &fields,
                     const QList<StandinPart> &parts = {})
    {
        StandinRequest r;
        r.basePath = QStringLiteral("/qmx/");
        r.servlet = servlet;
        r.operation = method;
        // Base path and port come back in the picture address of a new account, so
        // TheHeadPictureIsKeptAndServedBack has to change along with them.
        r.port = 8080;
        r.formFields = fields;
        // The method travels twice, as the operation and as the first form field, ahead of the
        // fields the test gives.
        r.formFields.prepend({QStringLiteral("method"), method});
        r.parts = parts;
        const StandinReply reply = m_server.dispatch(r);
        // A body that is not a JSON object becomes an empty map, which ok() reads as a failure.
        return QJsonDocument::fromJson(reply.body).toVariant().toMap();
    }
    QVariantMap mbregist(const QString &method, const QList<QPair<QString, QString>> &fields,
                         const QList<StandinPart> &parts = {})
    {
        return call(QStringLiteral("user/mbregist"), method, fields, parts);
    }
    static bool ok(const QVariantMap &reply) { return reply.value(QStringLiteral("success")).toBool(); }

    StandinServer m_server;
    std::shared_ptr<AccountStore> m_accounts;
    std::shared_ptr<RegistrationDesk> m_desk;
    QDateTime m_now = QDateTime(QDate(2026, 3, 2), QTime(9, 30), Qt::UTC);
};

const QString kPhone = QStringLiteral("13712345678");

TEST_F(RegistrationStandinTest, CodesAreGivenToNewNumbersAndExpireAfterFiveMinutes)
{
    const QVariantMap sent = mbregist(QStringLiteral("getCode"), {{QStringLiteral("userAccount"), kPhone}});
    ASSERT_TRUE(ok(sent));
    const QString code = m_desk->currentCode(kPhone);
    ASSERT_EQ(code.size(), 4);
    // The demo sends no message to a phone, so the reply text itself has to carry the code the
    // desk holds.
    EXPECT_EQ(sent.value(QStringLiteral("message")).toString(), QStringLiteral("验证码已发送（演示验证码：%1）").arg(code));

    // The two code requests are opposites: getCode serves numbers without an account and
    // getPassCode numbers with one. The number 123 is refused although it is not registered,
    // because of its form.
    EXPECT_FALSE(ok(mbregist(QStringLiteral("getCode"), {{QStringLiteral("userAccount"), AccountStore::DemoAccount}})));
    EXPECT_FALSE(ok(mbregist(QStringLiteral("getCode"), {{QStringLiteral("userAccount"), QStringLiteral("123")}})));
    EXPECT_FALSE(ok(mbregist(QStringLiteral("getPassCode"), {{QStringLiteral("userAccount"), kPhone}})));
    EXPECT_TRUE(ok(mbregist(QStringLiteral("getPassCode"), {{QStringLiteral("userAccount"), AccountStore::DemoAccount}})));

    // 301 seconds, one past the limit of 300. The desk then reports no current code, which is why
    // the test took its copy beforehand.
    m_now = m_now.addSecs(5 * 60 + 1);
    EXPECT_TRUE(m_desk->currentCode(kPhone).isEmpty());
    // The code sent here is the right one, so its age is the only ground for refusal, and the
    // message has to say expired.
    const QVariantMap late = mbregist(QStringLiteral("codeVerify"), {{QStringLiteral("code"), code}, {QStringLiteral("userAccount"), kPhone}});
    EXPECT_FALSE(ok(late));
    EXPECT_EQ(late.value(QStringLiteral("message")).toString(), QStringLiteral("验证码已过期，请重新获取"));
}

TEST_F(RegistrationStandinTest, OnlyAVerifiedNumberRegistersAndOnlyOnce)
{
    const QList<QPair<QString, QString>> form = {{QStringLiteral("userAccount"), kPhone},
                                                 {QStringLiteral("sex"), QStringLiteral("1")},
                                                 {QStringLiteral("name"), QStringLiteral("溪石港")},
                                                 {QStringLiteral("accountName"), QString()},
                                                 {QStringLiteral("password"), QStringLiteral("e9a5b934db6905019371cfe0d9a9ede8")},
                                                 {QStringLiteral("hasFile"), QStringLiteral("0")},
                                                 {QStringLiteral("type"), QStringLiteral("mb")}};
    EXPECT_FALSE(ok(mbregist(QStringLiteral("registerUser"), form))) << "no code verified";

    mbregist(QStringLiteral("getCode"), {{QStringLiteral("userAccount"), kPhone}});
    const QString code = m_desk->currentCode(kPhone);
    // Gives a code sure to be wrong whichever one was drawn: for 0000 it sends 1111, for 4821 it
    // sends 0000.
    const QString wrong = code == QLatin1String("0000") ? QStringLiteral("1111") : QStringLiteral("0000");
    EXPECT_FALSE(ok(mbregist(QStringLiteral("codeVerify"), {{QStringLiteral("code"), wrong}, {QStringLiteral("userAccount"), kPhone}})));
    // The wrong attempt just before must not use up the code, as the right one still has to
    // verify.
    ASSERT_TRUE(ok(mbregist(QStringLiteral("codeVerify"), {{QStringLiteral("code"), code}, {QStringLiteral("userAccount"), kPhone}})));

    // 601 seconds after the verification, one past its ten minutes. The form is the same one that
    // succeeds further down, so only the age counts against it.
    m_now = m_now.addSecs(10 * 60 + 1);
    EXPECT_FALSE(ok(mbregist(QStringLiteral("registerUser"), form))) << "the verification is ten minutes old";

    // By now the first code has run out as well, so the number goes through both steps again.
    // getCode still serves it because the refused registrations created no account.
    mbregist(QStringLiteral("getCode"), {{QStringLiteral("userAccount"), kPhone}});
    ASSERT_TRUE(ok(mbregist(QStringLiteral("codeVerify"), {{QStringLiteral("code"), m_desk->currentCode(kPhone)},
                                                           {QStringLiteral("userAccount"), kPhone}})));
    const QVariantMap created = mbregist(QStringLiteral("registerUser"), form);
    ASSERT_TRUE(ok(created));
    const QVariantMap user = created.value(QStringLiteral("user")).toMap();
    EXPECT_EQ(user.value(QStringLiteral("isFirstLogin")).toLongLong(), 0);
    EXPECT_EQ(user.value(QStringLiteral("name")).toString(), QStringLiteral("溪石港"));
    const QString session = created.value(QStringLiteral("sessionid")).toString();
    // Registering also signs the user in: the session in the reply already belongs to the new
    // account.
    EXPECT_EQ(m_accounts->sessionUser(session), user.value(QStringLiteral("userId")).toString());
    EXPECT_FALSE(ok(mbregist(QStringLiteral("registerUser"), form))) << "the verification is used up";

    // Its first-login steps end only for the signed-in user.
    EXPECT_FALSE(ok(call(QStringLiteral("user"), QStringLiteral("updateUserFirstLogin"), {})));
    EXPECT_TRUE(ok(call(QStringLiteral("user"), QStringLiteral("updateUserFirstLogin"),
                        {{QStringLiteral("userId"), user.value(QStringLiteral("userId")).toString()},
                         {QStringLiteral("sessionid"), session}})));
    // The flag runs from 0 in the registration reply to 1 here, so 1 means that the first-login
    // steps are over.
    EXPECT_EQ(m_accounts->account(user.value(QStringLiteral("userId")).toString())->isFirstLogin, 1);
}

TEST_F(RegistrationStandinTest, ThirdPartyAccountsNeedASecretTheirPlatformTakesAndAreBound)
{
    // The check has three answers: no value for an identity the platform does not know, false for
    // a wrong secret, true for the right one. So qq-1 with bad gives false, qq-2 with good gives
    // no value, and only qq-1 with good gives true.
    m_accounts->setSecretCheck([](const QString &, const QString &id, const QString &secret) -> std::optional<bool> {
        if (id != QLatin1String("qq-1"))
            return std::nullopt;
        return secret == QLatin1String("good");
    });
    // For this type the password field carries the platform's secret, and no code is requested or
    // verified beforehand.
    auto form = [](const QString &id, const QString &secret) {
        return QList<QPair<QString, QString>>{{QStringLiteral("userAccount"), id},
                                              {QStringLiteral("sex"), QStringLiteral("0")},
                                              {QStringLiteral("name"), QStringLiteral("企鹅")},
                                              {QStringLiteral("password"), secret},
                                              {QStringLiteral("hasFile"), QStringLiteral("0")},
                                              {QStringLiteral("type"), QStringLiteral("qq")}};
    };
    EXPECT_FALSE(ok(mbregist(QStringLiteral("registerUser"), form(QStringLiteral("qq-1"), QStringLiteral("bad")))));
    EXPECT_FALSE(ok(mbregist(QStringLiteral("registerUser"), form(QStringLiteral("qq-2"), QStringLiteral("good")))))
        << "an identity its platform does not know";
    ASSERT_TRUE(ok(mbregist(QStringLiteral("registerUser"), form(QStringLiteral("qq-1"), QStringLiteral("good")))));
    EXPECT_FALSE(m_accounts->identityUser(QStringLiteral("qq"), QStringLiteral("qq-1")).isEmpty());
    EXPECT_FALSE(ok(mbregist(QStringLiteral("registerUser"), form(QStringLiteral("qq-1"), QStringLiteral("good")))))
        << "bound already";
}

TEST_F(RegistrationStandinTest, TheHeadPictureIsKeptAndServedBack)
{
    // Writes the verification into the desk directly, skipping getCode and codeVerify. It is dated
    // m_now and the clock does not move in this test, so it stays valid throughout.
    m_desk->verified.insert(kPhone, m_now);
    const QList<QPair<QString, QString>> form = {{QStringLiteral("userAccount"), kPhone},
                                                 {QStringLiteral("name"), QStringLiteral("溪石港")},
                                                 {QStringLiteral("password"), QStringLiteral("digest")},
                                                 {QStringLiteral("hasFile"), QStringLiteral("1")},
                                                 {QStringLiteral("type"), QStringLiteral("mb")}};
    // This refusal must leave the verification in place, since the registration with the picture
    // below relies on the same one.
    EXPECT_FALSE(ok(mbregist(QStringLiteral("registerUser"), form))) << "a file announced but missing";
    // The 13 bytes are four escaped ones, the eight of " picture" and the literal's closing zero.
    // The picture thus contains a zero byte, and storing or serving it as a C string would cut it
    // short.
    const QByteArray jpeg("\xff\xd8\xff\xe0 picture", 13);
    const QVariantMap created =
        mbregist(QStringLiteral("registerUser"), form, {{QStringLiteral("1700000000_reg.jpg.bm"), QStringLiteral("a.jpg"), "image/jpeg", jpeg}});
    ASSERT_TRUE(ok(created));
    const QVariantMap user = created.value(QStringLiteral("user")).toMap();
    const QString id = user.value(QStringLiteral("userId")).toString();
    EXPECT_EQ(user.value(QStringLiteral("headurl")).toString(),
              QStringLiteral("http://127.0.0.1:8080/qmx/user/regavatar.do?id=%1").arg(id));
    EXPECT_EQ(m_desk->avatar(id), jpeg);

    // Built by hand because call() would parse the reply as JSON, while this one is the raw
    // picture, and because the id goes in the query and not in the form.
    StandinRequest get;
    get.basePath = QStringLiteral("/qmx/");
    get.servlet = QStringLiteral("user/regavatar");
    get.operation = get.servlet;
    get.queryFields = {{QStringLiteral("id"), id}};
    EXPECT_EQ(m_server.dispatch(get).body, jpeg);
    // An id written as a relative path names no user and has to end in 404.
    get.queryFields = {{QStringLiteral("id"), QStringLiteral("../10001")}};
    EXPECT_EQ(m_server.dispatch(get).status, 404);
}

} // namespace
