// The stand-in's accounts: the login and own-profile routes, identity by session, and the file
// that keeps accounts across a restart.
#include "AccountStore.h"
#include "OperationCatalog.h"
#include "ProfileRoutes.h"
#include "StandinPictures.h"
#include "StandinClient.h"
#include "StandinServer.h"
#include "core/Encryption.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QTcpServer>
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

    // A home page reads another user's profile, without the phone number it signs in with.
    int status = 0;
    const QVariantMap theirs =
        get("user", {{"method", "getMyUserInfo"}, {"userId", "10002"}, {"sessionid", session}}, &status);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(theirs.value("user").toMap().value("userId"), "10002");
    EXPECT_FALSE(theirs.value("user").toMap().contains("userAccount"));
    EXPECT_EQ(get("user", {{"method", "getMyUserInfo"}, {"userId", "10001"}}, &status).value("success"), false)
        << "no session: nobody's data";
    // Other operations still refuse another user's id.
    get("user", {{"method", "updatePassword"}, {"userId", "10002"}, {"sessionid", session}}, &status);
    EXPECT_EQ(status, 403);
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

// Within a batch nothing is written until the last batch closes; then everything is, and a
// change outside a batch is written at once again.
TEST(AccountStoreFile, ABatchWritesOnceWhenItCloses)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("standin/accounts.json");
    const auto accountsOnDisk = [&] { return AccountStore(path).accounts().size(); };
    AccountStore store(path);
    {
        AccountStore::Batch outer(store);
        store.addDemoAccounts();
        {
            AccountStore::Batch inner(store);
            StandinAccount added;
            added.userAccount = "13600000000";
            store.addAccount(added);
        }
        EXPECT_EQ(accountsOnDisk(), 0) << "written while a batch was still open";
    }
    EXPECT_EQ(accountsOnDisk(), 3);
    StandinAccount another;
    another.userAccount = "13600000001";
    store.addAccount(another);
    EXPECT_EQ(accountsOnDisk(), 4);
}

// The user record of a session's user, from a stand-in on `port`.
QVariantMap myUser(quint16 port, const QString &account)
{
    RawHttp http(port);
    EXPECT_TRUE(http.connectToServer());
    const QByteArray login = "/qmx/user/mobilelogin.do?method=login&type=mb&sessionGet=1&userAccount=" + account.toUtf8()
                             + "&password=" + kDigest.toUtf8();
    const QString session =
        QJsonDocument::fromJson(http.get(login).body).toVariant().toMap().value("sessionid").toString();
    const QByteArray mine = "/qmx/user.do?method=getMyUserInfo&sessionid=" + session.toUtf8();
    return QJsonDocument::fromJson(http.get(mine).body).toVariant().toMap().value("user").toMap();
}

// A picture address answers with a picture.
bool answersAPicture(const QString &address, quint16 port)
{
    const QUrl url(address);
    if (url.port() != port || url.host() != "127.0.0.1")
        return false;
    RawHttp http(port);
    if (!http.connectToServer())
        return false;
    const standintest::HttpAnswer answer = http.get(url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority));
    return answer.status == 200 && !QImage::fromData(answer.body).isNull();
}

// Pictures are kept by their paths: after a restart on another port every address the stand-in
// hands out answers there, those an older file kept whole with the old port included.
TEST(StandinPictureAddresses, EveryStoredPictureAnswersAfterARestartOnAnotherPort)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("standin/accounts.json");
    QImage face(60, 60, QImage::Format_RGB32);
    face.fill(Qt::darkCyan);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        face.save(&buffer, "PNG");
    }
    quint16 firstPort = 0;
    {
        auto store = std::make_shared<AccountStore>(path);
        store->addDemoAccounts();
        StandinServer server;
        OperationCatalog::install(server);
        installAccountRoutes(server, store);
        const auto desk = installProfileRoutes(server, store);
        ASSERT_TRUE(server.start());
        firstPort = server.httpPort();
        // An uploaded head picture as an older run stored it: the whole address with its port.
        desk->setAvatar("10001", png);
        StandinAccount demo = *store->account("10001");
        demo.headurl = QStringLiteral("http://127.0.0.1:%1/qmx/user/avatar.do?id=10001&v=7").arg(firstPort);
        demo.headurlLarge = demo.headurl + "&size=large";
        ASSERT_TRUE(store->updateAccount(demo));
        const QVariantMap user = myUser(firstPort, AccountStore::DemoAccount);
        EXPECT_TRUE(answersAPicture(user.value("headurl").toString(), firstPort));
        // A user without a picture has the drawn one.
        const QVariantMap other = myUser(firstPort, AccountStore::NewDemoAccount);
        EXPECT_TRUE(other.value("headurl").toString().contains("/qmx/user/face.do?id="));
        EXPECT_TRUE(answersAPicture(other.value("headurl").toString(), firstPort));
    }
    // The file keeps the path alone.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains(QByteArray("127.0.0.1")));

    QTcpServer blocker; // the old port stays taken: the restart lands elsewhere
    blocker.listen(QHostAddress::LocalHost, firstPort);
    auto store = std::make_shared<AccountStore>(path);
    store->addDemoAccounts();
    StandinServer server;
    OperationCatalog::install(server);
    installAccountRoutes(server, store);
    installProfileRoutes(server, store);
    ASSERT_TRUE(server.start());
    const quint16 port = server.httpPort();
    ASSERT_NE(port, firstPort);
    for (const QString &account : {AccountStore::DemoAccount, AccountStore::NewDemoAccount}) {
        SCOPED_TRACE(account.toStdString());
        const QVariantMap user = myUser(port, account);
        for (const char *key : {"headurl", "headurlLarge"}) {
            const QString address = user.value(key).toString();
            EXPECT_TRUE(answersAPicture(address, port)) << key << " " << address.toStdString();
        }
    }
}

TEST(StandinPictureAddresses, StoredFormsAndAddresses)
{
    using namespace standinpictures;
    EXPECT_EQ(storedForm("http://127.0.0.1:41234/qmx/user/avatar.do?id=1"), "/qmx/user/avatar.do?id=1");
    EXPECT_EQ(storedForm("http://localhost:80/qmx/home/logo.do?name=x"), "/qmx/home/logo.do?name=x");
    EXPECT_EQ(storedForm("https://open.example.com/a.png"), "https://open.example.com/a.png");
    EXPECT_EQ(storedForm("http://127.0.0.1.example.com:80/a.png"), "http://127.0.0.1.example.com:80/a.png");
    EXPECT_EQ(address("/qmx/a.do", 5000), "http://127.0.0.1:5000/qmx/a.do");
    EXPECT_EQ(address("http://127.0.0.1:1/qmx/a.do", 5000), "http://127.0.0.1:5000/qmx/a.do");
    EXPECT_EQ(address("https://open.example.com/a.png", 5000), "https://open.example.com/a.png");
    EXPECT_EQ(avatarAddress(QString(), "10007", 5000), "http://127.0.0.1:5000/qmx/user/face.do?id=10007");
    // The drawn faces are round, antialiased, and differ from user to user.
    const QImage a = QImage::fromData(drawAvatarPng("10001", "溪", 90));
    const QImage b = QImage::fromData(drawAvatarPng("10002", "石", 90));
    ASSERT_EQ(a.size(), QSize(90, 90));
    EXPECT_EQ(a.pixelColor(0, 0).alpha(), 0);
    EXPECT_NE(a.pixelColor(20, 45), b.pixelColor(20, 45));
}

// The stand-in inside the program takes its own ports when they are free and free ones otherwise.
TEST(StandinPictureAddresses, TheEmbeddedStandinFallsBackToFreePorts)
{
    const StandinPorts own = StandinServer::embeddedPorts();
    QTcpServer blocker;
    const bool blocked = blocker.listen(QHostAddress::LocalHost, own.http.first());
    StandinServer server;
    ASSERT_TRUE(server.startEmbedded()) << server.errorString().toStdString();
    if (blocked) {
        EXPECT_NE(server.httpPort(), own.http.first());
    }
    blocker.close();
    server.stop();
    // Other programs (a test of the whole app beside this one) may hold the port now and then: a
    // start that passes it over must find it really taken. When it is free again right after, the
    // other program may just have let it go, so the start is tried again; a stand-in that passes
    // over its free port every time fails.
    bool tookOwnOrFoundItTaken = false;
    for (int attempt = 0; attempt < 5 && !tookOwnOrFoundItTaken; ++attempt) {
        StandinServer again;
        ASSERT_TRUE(again.startEmbedded());
        if (again.httpPort() == own.http.first()) {
            tookOwnOrFoundItTaken = true;
            break;
        }
        QTcpServer probe;
        tookOwnOrFoundItTaken = !probe.listen(QHostAddress::LocalHost, own.http.first());
    }
    EXPECT_TRUE(tookOwnOrFoundItTaken) << "the embedded stand-in passed over its own free port";
}

// A socket port that another program holds (any outgoing connection may take one of the
// embedded ports for a while) moves that port alone: the HTTP port, whose number the stored
// picture addresses carry, stays the one asked for. On ports of the test's own, so that the
// embedded stand-in of a program running beside it changes nothing.
TEST(StandinPictureAddresses, ASocketPortHeldElsewhereMovesThatPortAlone)
{
    const struct {
        const char *label;
        bool quote, game;
    } cases[] = {{"the quote port held", true, false}, {"the game port held", false, true}, {"both held", true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // The ports another program holds.
        QTcpServer quoteHolder, gameHolder;
        ASSERT_TRUE(quoteHolder.listen(QHostAddress::LocalHost, 0));
        ASSERT_TRUE(gameHolder.listen(QHostAddress::LocalHost, 0));
        // A port found free and let go may be taken before the stand-in binds it: then it must be
        // really taken, and the start is tried again on another.
        bool tookItsOwnOrFoundItTaken = false;
        for (int attempt = 0; attempt < 5 && !tookItsOwnOrFoundItTaken; ++attempt) {
            QTcpServer free;
            ASSERT_TRUE(free.listen(QHostAddress::LocalHost, 0));
            StandinPorts asked;
            asked.http = {free.serverPort()};
            asked.quote = c.quote ? quoteHolder.serverPort() : 0;
            asked.game = c.game ? gameHolder.serverPort() : 0;
            free.close();
            StandinServer server;
            ASSERT_TRUE(server.startPreferring(asked)) << server.errorString().toStdString();
            EXPECT_NE(server.quotePort(), 0);
            EXPECT_NE(server.gamePort(), 0);
            EXPECT_NE(server.quotePort(), quoteHolder.serverPort());
            EXPECT_NE(server.gamePort(), gameHolder.serverPort());
            if (server.httpPort() == asked.http.first()) {
                tookItsOwnOrFoundItTaken = true;
                break;
            }
            QTcpServer probe;
            tookItsOwnOrFoundItTaken = !probe.listen(QHostAddress::LocalHost, asked.http.first());
        }
        EXPECT_TRUE(tookItsOwnOrFoundItTaken) << "a held socket port moved the HTTP port";
    }
}

} // namespace
