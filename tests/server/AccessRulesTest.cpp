// The stand-in's access rules, one table per family of routes: a request without a session, with
// another user's id, with an empty secret, a second registration of a number, and ids that are no
// digits or climb out of their folder. Each is refused with the route's own error, and the accounts
// (with their secrets, bindings, watch lists and pictures) are exactly as they were.
#include "AccountSettingsRoutes.h"
#include "AccountStore.h"
#include "HomePollRoutes.h"
#include "HomeRoutes.h"
#include "SocialStore.h"
#include "ProfileRoutes.h"
#include "RegistrationRoutes.h"
#include "SimulatedMarket.h"
#include "StandinClient.h"
#include "StandinServer.h"
#include "StockForumStandin.h"
#include "WatchListRoutes.h"
#include "core/Encryption.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace access_rules {

using standintest::RawHttp;
using Fields = QList<QPair<QString, QString>>;

// The login and registration rows send this digest in the password field, not the typed password.
// SigningIn has a row that sends the typed password itself and expects it to be refused.
const QString kDigest = Encryption::toMd5Str(AccountStore::DemoPassword);
// The hex escape ends at the P, which is no hex digit, so the bytes are 0x89 followed by plain
// text. The text is distinctive enough to be searched for in an answer's body.
const QByteArray kOutsidePicture = "\x89PNG picture outside the avatars folder";

// Who sends a request.
enum class Who { Nobody, MadeUp, Demo };

// One row of a refusal table: the request to send and the answer it must get. A row should break a
// single rule and be right in all else, or the answer doesn't show which rule refused it.
struct Refusal {
    const char *what;
    QString servlet;  // under /qmx/
    Fields fields;
    Who who;
    int status;       // HTTP status of the answer
    // Routes name their error field differently: errmsg, message, msg, tag or retCode. A field
    // absent from the answer yields an invalid QVariant, which matches none of the expected
    // values. QVariant compares numbers by value, so an int such as -3 here equals the number
    // parsed from JSON.
    QString key;      // the field of the answer that carries the route's error
    QVariant value;   // its value
};

// googletest builds a new fixture for each TEST_F, so every test has its own folder, store, server
// and demo session, and may change accounts without touching the next test. Rows within one test
// do share that state and run in order.
class AccessRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT here ends SetUp(), and googletest then skips the test body, so no test
        // runs on a half-built fixture.
        ASSERT_TRUE(m_dir.isValid());
        // PicturesAreNamedByDigitsAlone builds its paths on this standin folder and the avatars
        // folder in it; if the location changes here, it must change there as well.
        m_store = std::make_shared<AccountStore>(m_dir.filePath(QStringLiteral("standin/accounts.json")));
        // This has to come before any use of demo() or fresh(), which look these accounts up and
        // dereference the result unchecked. The binding just below already needs fresh().
        m_store->addDemoAccounts();
        // A bound QQ identity of the fresh account, and a phone account without a password digest
        // (as a release of its number leaves one).
        m_store->bindIdentity(QStringLiteral("qq"), QStringLiteral("qq-bound"), fresh(), QStringLiteral("Q友"));
        // The digest is left unset, so a login with an empty password would match it if the route
        // merely compared the two. SigningIn has a row for exactly that.
        StandinAccount bare;
        bare.userAccount = QStringLiteral("13711112222");
        bare.name = QStringLiteral("无密码");
        m_store->addAccount(bare);
        installAccountRoutes(m_server, m_store);
        // The desk returned here is handed to the account settings routes two lines on, so this
        // order matters. The Registration test also writes to its table of verified numbers.
        m_registration = installRegistrationRoutes(m_server, m_store);
        m_profile = installProfileRoutes(m_server, m_store);
        installAccountSettingsRoutes(m_server, m_store, m_registration);
        // The watch list, poll, home and forum routes get this one market, so they all work from
        // the same listing of stocks.
        const auto market = std::make_shared<SimulatedMarket>();
        installWatchListRoutes(m_server, m_store, market);
        installHomePollRoutes(m_server, m_store, market);
        installHomeRoutes(m_server, market);
        m_forum = installStockForumStandin(m_server, market->listing(), m_store);
        // Every route is installed before the server starts, and the port is read only after that
        // for the client. One client connection then serves all requests of the test.
        ASSERT_TRUE(m_server.start()) << m_server.errorString().toStdString();
        m_http = std::make_unique<RawHttp>(m_server.httpPort());
        ASSERT_TRUE(m_http->connectToServer());
        // This is the session send() adds for Who::Demo. The avatar set next gives snapshot() and
        // the picture test a stored picture to compare.
        m_demoSession = m_store->openSession(demo());
        m_profile->setAvatar(demo(), QByteArray("demo's picture"));
    }

    // Looked up by login on each call, so tests need not know the ids the store gave out. Valid
    // only once SetUp() has added the demo accounts.
    QString demo() const { return m_store->accountByLogin("mb", AccountStore::DemoAccount)->userId; }
    QString fresh() const { return m_store->accountByLogin("mb", AccountStore::NewDemoAccount)->userId; }

    // Everything a refused request must leave alone, as text.
    QString snapshot() const
    {
        // The result is compared as text. QVariantMap keeps its keys sorted, so equal data gives
        // equal JSON and a failed comparison prints both states. Friend requests are not in it;
        // sentRequests() counts those.
        QVariantList accounts;
        for (const StandinAccount &a : m_store->accounts()) {
            QVariantMap m = a.userRecord(0);
            m.insert("digest", a.passwordDigest);
            m.insert("watchList", a.watchList);
            QStringList bound;
            for (const AccountStore::BoundIdentity &b : m_store->identitiesOf(a.userId))
                bound << b.type + ":" + b.accessId + ":" + b.accountName;
            m.insert("bound", bound);
            m.insert("picture", QString::fromLatin1(m_profile->avatar(a.userId).toHex()));
            accounts.append(m);
        }
        // Only the first page of sh600000 and the number of notices are taken. A refusal row that
        // aims at another stock would need that stock added here, or a wrongly stored theme or
        // comment would go unseen.
        if (m_forum) {
            accounts.append(m_forum->stockBarInfo(QStringLiteral("sh600000"), QStringLiteral("1")));
            accounts.append(m_forum->getRecordList(QStringLiteral("sh600000"), QStringLiteral("1")));
            accounts.append(QVariant::fromValue(m_forum->notices().size()));
        }
        return QString::fromUtf8(QJsonDocument::fromVariant(accounts).toJson(QJsonDocument::Compact));
    }

    // The fields are taken by value because the session is added to them as one more form field,
    // sessionid, at the end. Nobody sends no such field at all, while MadeUp sends one that
    // openSession() never gave out.
    standintest::HttpAnswer send(const QString &servlet, Fields fields, Who who)
    {
        if (who == Who::Demo)
            fields.append(qMakePair(QStringLiteral("sessionid"), m_demoSession));
        else if (who == Who::MadeUp)
            fields.append(qMakePair(QStringLiteral("sessionid"), QStringLiteral("made-up-session")));
        // Names and values are percent-encoded, so a slash or an ampersand in a value can't break
        // the form: method getMyUserInfo with userId ../10001 becomes
        // method=getMyUserInfo&userId=..%2F10001. The server decodes it and the route sees the id
        // as the row wrote it.
        QByteArray body;
        for (const auto &[name, value] : fields)
            body += (body.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
        return m_http->request("POST", "/qmx/" + servlet.toUtf8() + ".do", body);
    }

    // Sends each row and checks the answer, then the stored state. The checks are EXPECTs, so a
    // failing row doesn't stop the later ones, and the snapshot is taken afresh per row, so a
    // change is blamed on the row that made it.
    void expectRefused(const QList<Refusal> &rows)
    {
        for (const Refusal &r : rows) {
            SCOPED_TRACE(r.what);
            const QString before = snapshot();
            const standintest::HttpAnswer answer = send(r.servlet, r.fields, r.who);
            EXPECT_EQ(answer.status, r.status);
            // A body that is not JSON gives an empty map here, and the check of the row's field
            // then fails with the body printed. The body has to be read because most refusals come
            // with status 200.
            const QVariantMap reply = QJsonDocument::fromJson(answer.body).toVariant().toMap();
            EXPECT_EQ(reply.value("success"), false) << answer.body.toStdString();
            EXPECT_EQ(reply.value(r.key), r.value) << answer.body.toStdString();
            EXPECT_FALSE(reply.contains("sessionid")) << "no session is handed out";
            EXPECT_FALSE(reply.contains("user")) << "no account is shown";
            EXPECT_EQ(snapshot(), before);
        }
    }

    // Members are destroyed in reverse order of declaration: the client goes first, then the
    // server, then the desks and the store, and the temporary folder last. Keep the folder first
    // and the client after the server when adding members.
    QTemporaryDir m_dir;
    std::shared_ptr<AccountStore> m_store;
    // Friend requests recorded as sent.
    qsizetype sentRequests() const
    {
        // Counts the records with status 1 over all users. AccountSettings checks it separately,
        // since snapshot() wouldn't show a friend request that got through.
        qsizetype n = 0;
        for (const SocialStore::Record &r : m_store->social().records())
            n += r.status == 1 ? 1 : 0;
        return n;
    }
    std::shared_ptr<RegistrationDesk> m_registration;
    std::shared_ptr<ProfileDesk> m_profile;
    std::shared_ptr<StockForumStandin> m_forum;
    StandinServer m_server;
    std::unique_ptr<RawHttp> m_http;
    QString m_demoSession;
};

// In these tables this text always comes with status 403 and under errmsg, whatever field the
// route uses for its other errors.
const QString kForeign = QStringLiteral("无权访问其他用户的数据");
// In contrast to the foreign-id refusal, this one comes with status 200, and its field depends on
// the route: errmsg, message or msg.
const QString kSignIn = QStringLiteral("请先登录");

TEST_F(AccessRulesTest, SigningIn)
{
    // An empty token, an empty password, an account without a digest and a password sent
    // undigested all get this same text, so the answer doesn't tell the caller which part was
    // wrong.
    const QString wrong = QStringLiteral("账号或密码错误");
    // The + in the rows makes a new list each time, so these shared fields stay as they are and
    // each row adds only what it is about.
    const Fields login{{"method", "login"}, {"sessionGet", "1"}};
    expectRefused({
        {"own data without a session", "user", {{"method", "getMyUserInfo"}}, Who::Nobody, 200, "errmsg", kSignIn},
        {"own data with a made-up session", "user", {{"method", "getMyUserInfo"}}, Who::MadeUp, 200, "errmsg", kSignIn},
        {"another user's profile without a session", "user", {{"method", "getMyUserInfo"}, {"userId", fresh()}},
         Who::Nobody, 200, "errmsg", kSignIn},
        {"a profile of nobody", "user", {{"method", "getMyUserInfo"}, {"userId", "../10001"}}, Who::Demo, 200, "errmsg",
         QStringLiteral("该用户不存在")},
        {"a bound QQ identity with an empty token", "user/mobilelogin",
         login + Fields{{"type", "qq"}, {"userAccount", "qq-bound"}, {"password", ""}}, Who::Nobody, 200, "errmsg", wrong},
        {"a phone with an empty password", "user/mobilelogin",
         login + Fields{{"type", "mb"}, {"userAccount", AccountStore::DemoAccount}, {"password", ""}}, Who::Nobody, 200,
         "errmsg", wrong},
        {"a phone account without a digest and an empty password", "user/mobilelogin",
         login + Fields{{"type", "mb"}, {"userAccount", "13711112222"}, {"password", ""}}, Who::Nobody, 200, "errmsg",
         wrong},
        {"a phone with the typed password", "user/mobilelogin",
         login + Fields{{"type", "mb"}, {"userAccount", AccountStore::DemoAccount}, {"password", AccountStore::DemoPassword}},
         Who::Nobody, 200, "errmsg", wrong},
    });
    // The same identity with its token signs in: the rows above were refused for their secret.
    const standintest::HttpAnswer bound =
        send("user/mobilelogin", login + Fields{{"type", "qq"}, {"userAccount", "qq-bound"}, {"password", "token"}}, Who::Nobody);
    // If the login were refused, the answer would hold no user and this would compare an empty
    // string with the id. SetUp() bound qq-bound to the fresh account, so that is the account
    // which must come back.
    EXPECT_EQ(QJsonDocument::fromJson(bound.body)["user"]["userId"].toString(), fresh());
}

TEST_F(AccessRulesTest, TheProfile)
{
    // The rows sit on both sides of the limits: one and six characters are refused, and five pass
    // at the end. The name with a blank is five long with the blank counted, and the Latin one has
    // four letters, so neither can fail for its length.
    const QString nameRule = QStringLiteral("请使用2-5个中文字符且不能带空格作为姓名");
    // No name is set here, so each row brings its own. 价值老王 has four characters and keeps the
    // rule, which leaves the session or the user id as the only ground for refusing the rows that
    // use it.
    const Fields info{{"method", "updateUserInfo"}, {"sex", "0"}, {"selfDescription", "改了"}};
    expectRefused({
        {"no session", "user", info + Fields{{"name", "价值老王"}}, Who::Nobody, 200, "message", kSignIn},
        {"a made-up session", "user", info + Fields{{"name", "价值老王"}}, Who::MadeUp, 200, "message", kSignIn},
        {"another user's id", "user", info + Fields{{"name", "价值老王"}, {"userId", fresh()}}, Who::Demo, 403, "errmsg",
         kForeign},
        {"a six-character name", "user", info + Fields{{"name", "六个中文字符"}}, Who::Demo, 200, "message", nameRule},
        {"a one-character name", "user", info + Fields{{"name", "王"}}, Who::Demo, 200, "message", nameRule},
        {"a name with a blank", "user", info + Fields{{"name", "价值 老王"}}, Who::Demo, 200, "message", nameRule},
        {"a name in Latin letters", "user", info + Fields{{"name", "Wang"}}, Who::Demo, 200, "message", nameRule},
        {"a picture upload without a session", "user", {{"method", "update"}, {"name", "价值老王"}}, Who::Nobody, 200,
         "message", kSignIn},
        {"a picture upload without a picture", "user", {{"method", "update"}, {"name", "价值老王"}}, Who::Demo, 200,
         "message", QStringLiteral("头像上传失败")},
    });
    // Five characters are a name.
    const standintest::HttpAnswer five = send("user", info + Fields{{"name", "五个字名字"}}, Who::Demo);
    // The answer alone isn't enough: the next check reads the name back from the store, which
    // shows that the accepted change was really kept.
    EXPECT_EQ(QJsonDocument::fromJson(five.body)["success"].toBool(), true);
    EXPECT_EQ(m_store->account(demo())->name, QStringLiteral("五个字名字"));
}

TEST_F(AccessRulesTest, PicturesAreNamedByDigitsAlone)
{
    // A picture file beside the avatars folder, and a folder inside it that a path could climb
    // through: no id may reach the picture.
    const QString avatars = m_dir.filePath(QStringLiteral("standin/avatars"));
    // The folder named by the demo id has to exist for that id followed by /../../secret to lead
    // anywhere: from avatars/<id>, one step up is avatars and two steps up is standin, where the
    // file lies.
    ASSERT_TRUE(QDir().mkpath(avatars + "/" + demo()));
    QFile outside(m_dir.filePath(QStringLiteral("standin/secret.picture")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write(kOutsidePicture);
    outside.close();
    // Proves that the file can be reached by climbing out of the avatars folder. Without this, the
    // refusals below could pass merely because the path was wrong.
    ASSERT_TRUE(QFile::exists(avatars + "/../secret.picture"));
    // The ids cover relative climbs, a slash already encoded, an absolute path, the bare parent
    // folder, digits with a trailing blank, 1e3, which a floating-point parser would take for a
    // number, and an empty id. They leave out the .picture ending of the file.
    for (const QString &id : {QStringLiteral("../secret"), QStringLiteral("./../secret"), demo() + "/../../secret",
                              QStringLiteral("..%2Fsecret"), QStringLiteral("/") + m_dir.filePath("standin/secret"),
                              QStringLiteral(".."), QStringLiteral("10001 "), QStringLiteral("1e3"), QString()}) {
        SCOPED_TRACE(id.toStdString());
        // The desk is asked directly and then through the route. Encoding for the URL turns
        // ..%2Fsecret into ..%252Fsecret, so one decoding gives the id back as written, and only a
        // second decoding would produce a slash.
        EXPECT_TRUE(m_profile->avatar(id).isEmpty());
        const standintest::HttpAnswer answer =
            m_http->get("/qmx/user/avatar.do?id=" + QUrl::toPercentEncoding(id));
        EXPECT_EQ(answer.status, 404);
        EXPECT_FALSE(answer.body.contains(kOutsidePicture));
    }
    // A stored picture under its digits is served.
    const standintest::HttpAnswer own = m_http->get("/qmx/user/avatar.do?id=" + demo().toUtf8());
    // Digits are still served after all the refusals, so the 404s above came from the ids and not
    // from a route that finds no pictures. The folder of the same name made above must not get in
    // the way either.
    EXPECT_EQ(own.status, 200);
    EXPECT_EQ(own.body, "demo's picture");
}

TEST_F(AccessRulesTest, Registration)
{
    const QString newNumber = QStringLiteral("13766667777");
    // Both numbers verified a moment ago, as codeVerify leaves them: the route's own checks decide.
    m_registration->verified.insert(AccountStore::DemoAccount, m_registration->now());
    // This number is first refused for its empty password and then registered at the end of the
    // test, so a refused attempt must not use up its verification.
    m_registration->verified.insert(newNumber, m_registration->now());
    const Fields reg{{"method", "registerUser"}, {"name", "新用户"}, {"sex", "1"}};
    expectRefused({
        {"a registered number, asked directly", "user/mbregist",
         reg + Fields{{"type", "mb"}, {"userAccount", AccountStore::DemoAccount}, {"password", kDigest}}, Who::Nobody, 200,
         "message", QStringLiteral("该手机号码已注册，请直接登录")},
        {"a number not verified", "user/mbregist",
         reg + Fields{{"type", "mb"}, {"userAccount", "13755556666"}, {"password", kDigest}}, Who::Nobody, 200, "message",
         QStringLiteral("请先验证手机号码")},
        {"a verified number without a password", "user/mbregist",
         reg + Fields{{"type", "mb"}, {"userAccount", newNumber}, {"password", ""}}, Who::Nobody, 200, "message",
         QStringLiteral("请输入密码")},
        {"a QQ identity with an empty token", "user/mbregist",
         reg + Fields{{"type", "qq"}, {"userAccount", "qq-new"}, {"password", ""}}, Who::Nobody, 200, "message",
         QStringLiteral("授权已失效，请重新授权")},
        {"a QQ identity registered already", "user/mbregist",
         reg + Fields{{"type", "qq"}, {"userAccount", "qq-bound"}, {"password", "token"}}, Who::Nobody, 200, "message",
         QStringLiteral("该账号已注册，请直接登录")},
        {"a code for a registered number", "user/mbregist", {{"method", "getCode"}, {"userAccount", AccountStore::DemoAccount}},
         Who::Nobody, 200, "message", QStringLiteral("该手机号码已注册，请直接登录")},
        {"first-login steps without a session", "user", {{"method", "updateUserFirstLogin"}}, Who::Nobody, 200, "message",
         kSignIn},
        {"first-login steps of another user", "user", {{"method", "updateUserFirstLogin"}, {"userId", fresh()}}, Who::Demo,
         403, "errmsg", kForeign},
    });
    // Two demo accounts and the one without a digest, all from SetUp(). Adding an account there
    // changes this count and the one at the end of the test.
    EXPECT_EQ(m_store->accounts().size(), 3);
    // The verified new number registers with its password: the refusals above were the rules'.
    const standintest::HttpAnswer made =
        send("user/mbregist", reg + Fields{{"type", "mb"}, {"userAccount", newNumber}, {"password", kDigest}}, Who::Nobody);
    EXPECT_EQ(QJsonDocument::fromJson(made.body)["success"].toBool(), true);
    EXPECT_EQ(m_store->accounts().size(), 4);
}

TEST_F(AccessRulesTest, AccountSettings)
{
    // Digested like kDigest, since the route is sent digests for both the old and the new
    // password. The first two rows give the demo account's correct old digest, so they can't be
    // refused for a wrong password.
    const QString next = Encryption::toMd5Str("another1");
    const QString expired = QStringLiteral("授权已失效，请重新授权");
    // Two bindings are tried with identities in different states: qq-9 is bound to nobody, so its
    // rows fail for the session or the token alone, while qq-bound belongs to the fresh account
    // and gives retCode -3 even with a session and a token.
    expectRefused({
        {"a password change without a session", "user", {{"method", "updatePassword"}, {"oldPwd", kDigest}, {"newPwd", next}},
         Who::Nobody, 200, "tag", 1},
        {"a password change of another user", "user",
         {{"method", "updatePassword"}, {"oldPwd", kDigest}, {"newPwd", next}, {"userId", fresh()}}, Who::Demo, 403, "errmsg",
         kForeign},
        {"a password change with an empty old password", "user",
         {{"method", "updatePassword"}, {"oldPwd", ""}, {"newPwd", next}}, Who::Demo, 200, "tag", -1},
        {"the bound accounts without a session", "user/otherAccount", {{"method", "getAllaccounts"}}, Who::Nobody, 200,
         "message", kSignIn},
        {"a binding without a session", "user/otherAccount",
         {{"method", "bindAccount"}, {"type", "qq"}, {"accessId", "qq-9"}, {"accessToken", "t"}}, Who::Nobody, 200,
         "retCode", -1},
        {"a binding with an empty token", "user/otherAccount",
         {{"method", "bindAccount"}, {"type", "qq"}, {"accessId", "qq-9"}, {"accessToken", ""}}, Who::Demo, 200, "message",
         expired},
        {"a binding of another user's identity", "user/otherAccount",
         {{"method", "bindAccount"}, {"type", "qq"}, {"accessId", "qq-bound"}, {"accessToken", "t"}}, Who::Demo, 200,
         "retCode", -3},
        {"a release without a session", "user/otherAccount", {{"method", "relAccount"}, {"type", "sinawb"}}, Who::Nobody,
         200, "message", kSignIn},
        {"a release for another user", "user/otherAccount", {{"method", "relAccount"}, {"type", "qq"}, {"userId", fresh()}},
         Who::Demo, 403, "errmsg", kForeign},
        {"another user's identity renamed", "user/otherAccount",
         {{"method", "updateAccount"}, {"type", "qq"}, {"accessId", "qq-bound"}, {"accountName", "偷名"}, {"accessToken", "t"}},
         Who::Demo, 200, "message", QStringLiteral("尚未绑定该账号")},
        {"a friend request without a session", "user/addfriend", {{"ufId", "10002"}, {"content", "hi"}}, Who::Nobody, 200,
         "message", kSignIn},
        {"a friend request to an id with ..", "user/addfriend", {{"ufId", "../10002"}}, Who::Demo, 200, "message",
         QStringLiteral("该用户不存在")},
        {"a friend request to an id with /", "user/addfriend", {{"ufId", "10002/"}}, Who::Demo, 200, "message",
         QStringLiteral("该用户不存在")},
        {"a friend request to an id of letters", "user/addfriend", {{"ufId", "abc"}}, Who::Demo, 200, "message",
         QStringLiteral("该用户不存在")},
    });
    // Covers the four friend request rows above, whose effect snapshot() can't show.
    EXPECT_EQ(sentRequests(), 0);
}

TEST_F(AccessRulesTest, TheWatchList)
{
    // The error repeats the code as it was sent, so ../sh600519 must come back whole, neither
    // shortened nor cleaned into the valid sh600519.
    const QString wrongCode = QStringLiteral("股票代码%1不存在");
    // Reading and changing another user's list are refused differently: viewing gives status 200
    // and a text saying only friends' lists can be seen, while adding and deleting give 403.
    expectRefused({
        {"the list without a session", "stock/mystock", {{"method", "view"}}, Who::Nobody, 200, "errmsg", kSignIn},
        {"the list of a user who is no friend", "stock/mystock", {{"method", "view"}, {"userId", fresh()}}, Who::Demo, 200,
         "errmsg", QStringLiteral("只能查看好友的自选股")},
        {"an addition without a session", "stock/mystock", {{"method", "add"}, {"fullcode", "sh600519"}}, Who::Nobody, 200,
         "errmsg", kSignIn},
        {"an addition to another user's list", "stock/mystock",
         {{"method", "add"}, {"fullcode", "sh600519"}, {"userId", fresh()}}, Who::Demo, 403, "errmsg", kForeign},
        {"an addition of a code with ..", "stock/mystock", {{"method", "add"}, {"fullcode", "../sh600519"}}, Who::Demo, 200,
         "errmsg", wrongCode.arg("../sh600519")},
        {"an addition of a code with /", "stock/mystock", {{"method", "add"}, {"fullcode", "sh600519/x"}}, Who::Demo, 200,
         "errmsg", wrongCode.arg("sh600519/x")},
        {"a deletion without a session", "stock/mystock", {{"method", "deleteByFdms"}, {"fdms", "sh600000"}}, Who::Nobody,
         200, "errmsg", kSignIn},
        {"a deletion from another user's list", "stock/mystock",
         {{"method", "deleteByFdms"}, {"fdms", "sh600000"}, {"userId", fresh()}}, Who::Demo, 403, "errmsg", kForeign},
        {"a new order without a session", "stock/mystock", {{"method", "updateSort"}, {"sortNums", "sz000001:9"}},
         Who::Nobody, 200, "errmsg", kSignIn},
        {"a new order with a code holding /", "stock/mystock", {{"method", "updateSort"}, {"sortNums", "sz/000001:9"}},
         Who::Demo, 200, "errmsg", QStringLiteral("排序格式错误")},
    });
}

TEST_F(AccessRulesTest, TheHomeCountsAndFriends)
{
    const QString signIn = QStringLiteral("请先登录");
    // Here a foreign userId is refused before the missing session is noticed: the request without
    // a session that names the demo user gets 403, not the sign-in text. The id ../1 also gets 403
    // instead of an error about its form, because it isn't the caller's own.
    expectRefused({
        {"the counts without a session", "user/msg", {{"method", "getMsgIsNew"}}, Who::Nobody, 200, "msg", signIn},
        {"the counts with a made-up session", "user/msg", {{"method", "getMsgIsNew"}}, Who::MadeUp, 200, "msg", signIn},
        {"another user's counts without a session", "user/msg", {{"method", "getMsgIsNew"}, {"userId", demo()}},
         Who::Nobody, 403, "errmsg", kForeign},
        {"another user's counts", "user/msg", {{"method", "getMsgIsNew"}, {"userId", fresh()}}, Who::Demo, 403, "errmsg",
         kForeign},
        {"the friends without a session", "user/friend", {{"method", "viewFriendsWithCache"}}, Who::Nobody, 200, "msg",
         signIn},
        {"another user's friends", "user/friend", {{"method", "viewFriendsWithCache"}, {"userId", fresh()}}, Who::Demo,
         403, "errmsg", kForeign},
        {"the friends of an id with ..", "user/friend", {{"method", "viewFriendsWithCache"}, {"userId", "../1"}},
         Who::Demo, 403, "errmsg", kForeign},
    });
}

TEST_F(AccessRulesTest, TheHomeCards)
{
    // The push route gives the same missing-parameter text for a missing session as for an empty
    // token, so those two rows can't be told apart by the answer. Only a foreign userId gets its
    // own refusal there.
    expectRefused({
        {"the cards without a session", "user/msg", {{"method", "getHomeNewList"}, {"msgTime", "0"}}, Who::Nobody, 200,
         "msg", kSignIn},
        {"the cards with a made-up session", "user/msg", {{"method", "getHomeNewList"}, {"msgTime", "0"}}, Who::MadeUp,
         200, "msg", kSignIn},
        {"another user's cards", "user/msg", {{"method", "getHomeNewList"}, {"userId", fresh()}}, Who::Demo, 403,
         "errmsg", kForeign},
        {"older cards without a session", "user/msg", {{"method", "getMoreHisHomeList"}, {"msgTime", "0"}}, Who::Nobody,
         200, "msg", kSignIn},
        {"another user's older cards", "user/msg", {{"method", "getMoreHisHomeList"}, {"userId", fresh()}}, Who::Demo,
         403, "errmsg", kForeign},
        {"a push token without a session", "user/push", {{"method", "add"}, {"token", "t1"}}, Who::Nobody, 200, "msg",
         QStringLiteral("缺少参数")},
        {"an empty push token", "user/push", {{"method", "add"}, {"token", ""}}, Who::Demo, 200, "msg",
         QStringLiteral("缺少参数")},
        {"a push token for another user", "user/push", {{"method", "add"}, {"token", "t1"}, {"userId", fresh()}},
         Who::Demo, 403, "errmsg", kForeign},
    });
}

TEST_F(AccessRulesTest, TheStockForum)
{
    // A comment of the fresh account that the demo account must not delete.
    const QString freshSession = m_store->openSession(fresh());
    // Added through the desk and not over HTTP, so the comment belongs to the fresh account
    // without a request in its name. It is made before the table runs and is therefore part of
    // every snapshot the rows compare.
    ASSERT_EQ(m_forum->addComment(fresh(), "sh600000", QStringLiteral("回调就是机会"), QString()).value("success"), true);
    QString theirs;
    // Looks for the comment's id page by page, up to page 20, and stops after the first page that
    // has one. If a page holds several comments of the fresh account, the last one is taken; any
    // of them will do for the deletion row.
    for (int page = 1; page <= 20 && theirs.isEmpty(); ++page)
        for (const QVariant &row : m_forum->stockBarInfo("sh600000", QString::number(page)).value("clist").toList())
            if (row.toMap().value("userId").toString() == fresh())
                theirs = row.toMap().value("cmmtId").toString();
    // With an empty id the deletion rows would no longer test ownership, so the test stops here.
    ASSERT_FALSE(theirs.isEmpty());
    const QString servlet = QStringLiteral("component/stockbar");
    const Fields theme{{"method", "addOrUpdateStockBar"}, {"fullCode", "sh600000"}, {"content", QStringLiteral("题材")}};
    const Fields comment{{"method", "addComment"}, {"fullCode", "sh600000"}, {"content", QStringLiteral("评论")}};
    const Fields removal{{"method", "deleteComment"}, {"cmmtId", theirs}};
    // Works on its own copy of the list, so theme and comment stay without a userId for the rows
    // that use them as they are.
    const auto with = [](Fields f, const QString &name, const QString &value) {
        f.append({name, value});
        return f;
    };
    // Deleting another user's comment gives status 200 with its own text, not the 403 of a foreign
    // userId: the request names only a comment, so the route has to find out whose it is. The last
    // row goes to another servlet, and the notice count in snapshot() shows whether it stored
    // anything.
    expectRefused({
        {"a theme without a session", servlet, theme, Who::Nobody, 200, "errmsg", kSignIn},
        {"a theme with a made-up session", servlet, theme, Who::MadeUp, 200, "errmsg", kSignIn},
        {"a theme in another user's name", servlet, with(theme, "userId", fresh()), Who::Demo, 403, "errmsg", kForeign},
        {"a theme of a code with ..", servlet,
         {{"method", "addOrUpdateStockBar"}, {"fullCode", "../sh600000"}, {"content", "x"}}, Who::Demo, 200, "errmsg",
         QStringLiteral("参数错误")},
        {"a comment without a session", servlet, comment, Who::Nobody, 200, "errmsg", kSignIn},
        {"a comment in another user's name", servlet, with(comment, "userId", fresh()), Who::Demo, 403, "errmsg",
         kForeign},
        {"a comment on a code with /", servlet, {{"method", "addComment"}, {"fullCode", "sh/600000"}, {"content", "x"}},
         Who::Demo, 200, "errmsg", QStringLiteral("参数错误")},
        {"a deletion without a session", servlet, removal, Who::Nobody, 200, "errmsg", kSignIn},
        {"a deletion of another user's comment", servlet, removal, Who::Demo, 200, "errmsg",
         QStringLiteral("只能删除自己的评论")},
        {"a deletion of an id that is no number", servlet, {{"method", "deleteComment"}, {"cmmtId", "1/../2"}}, Who::Demo,
         200, "errmsg", QStringLiteral("参数错误")},
        {"a notice without a session", "user/msgOpp", {{"method", "sendMsgInfoFr"}, {"msg", "x"}}, Who::Nobody, 200,
         "errmsg", kSignIn},
    });
    EXPECT_FALSE(freshSession.isEmpty());
}

} // namespace access_rules
