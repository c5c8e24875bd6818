// The open platforms' profile replies read into a user record, and the texts of QQ's web sign-in.
#include "account/OpenPlatformReplies.h"
#include "account/TencentOAuthLoginModel.h"
#include "account/WeiBoLoginModel.h"
#include "account/WeiXinLoginModel.h"
#include "support/Json.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using qmxtest::json;

// The record before a fill: what the platform does not give stays.
QMXUser before()
{
    // Sex starts as "1" so that a case expecting empty text proves the fill cleared it. The avatar
    // has an address no reply uses, so a kept value can be told from a new one.
    QMXUser user;
    user.name = QStringLiteral("old name");
    user.headurl = QStringLiteral("http://old/avatar.png");
    user.sex = QStringLiteral("1");
    user.userAccount = QStringLiteral("account");
    user.password = QStringLiteral("secret");
    return user;
}

// For a refused case the last three members are not read, as check() compares with before()
// instead. For a filled case they hold the whole expected result, including values the fill leaves
// alone: a WeChat reply without an avatar expects the old address.
struct ProfileCase {
    const char *name;
    const char *reply; // JSON; nullptr: no reply object
    bool filled;
    QString userName;
    QString headurl;
    QString sex;
};

// Runs one case through a platform's fillUser, passed as a plain function pointer so that the
// three platforms share the same comparisons.
void check(const ProfileCase &c, bool (*fill)(QMXUser &, const QVariant &))
{
    SCOPED_TRACE(c.name);
    QMXUser user = before();
    // A missing reply becomes an invalid QVariant, while the text "null" goes through the JSON
    // reader; the tables list these as separate cases.
    const QVariant reply = c.reply ? json(c.reply) : QVariant();
    EXPECT_EQ(fill(user, reply), c.filled);
    if (!c.filled) {
        // Nothing of a refused reply reaches the record.
        EXPECT_EQ(user.name, QStringLiteral("old name"));
        EXPECT_EQ(user.headurl, QStringLiteral("http://old/avatar.png"));
        EXPECT_EQ(user.sex, QStringLiteral("1"));
        return;
    }
    EXPECT_EQ(user.name, c.userName);
    EXPECT_EQ(user.headurl, c.headurl);
    EXPECT_EQ(user.sex, c.sex);
    // The account and its secret are not the profile's business.
    EXPECT_EQ(user.userAccount, QStringLiteral("account"));
    EXPECT_EQ(user.password, QStringLiteral("secret"));
}

// WeChat gives the sex as 1 or 2, as a number or as text, and the record holds "1" or "0" for
// them: "sex":"2" becomes "0". Other values clear the old sex. An absent, empty or null avatar
// keeps the old address. A non-zero errcode or a missing nickname refuses the reply, while errcode
// 0 beside a nickname is accepted.
TEST(OpenPlatformProfiles, WeChatUserInfo)
{
    const ProfileCase cases[] = {
        {"male", R"({"openid":"o1","nickname":"阿强","sex":1,"headimgurl":"http://wx/h.png"})", true,
         QStringLiteral("阿强"), QStringLiteral("http://wx/h.png"), QStringLiteral("1")},
        {"female", R"({"openid":"o1","nickname":"阿美","sex":2,"headimgurl":"http://wx/f.png"})", true,
         QStringLiteral("阿美"), QStringLiteral("http://wx/f.png"), QStringLiteral("0")},
        {"unknown sex stays empty", R"({"nickname":"n","sex":0,"headimgurl":"http://wx/u.png"})", true,
         QStringLiteral("n"), QStringLiteral("http://wx/u.png"), QString()},
        {"sex as text", R"({"nickname":"n","sex":"2"})", true, QStringLiteral("n"),
         QStringLiteral("http://old/avatar.png"), QStringLiteral("0")},
        {"sex of another kind", R"({"nickname":"n","sex":"female"})", true, QStringLiteral("n"),
         QStringLiteral("http://old/avatar.png"), QString()},
        {"empty avatar keeps the old one", R"({"nickname":"n","sex":1,"headimgurl":""})", true, QStringLiteral("n"),
         QStringLiteral("http://old/avatar.png"), QStringLiteral("1")},
        {"avatar null keeps the old one", R"({"nickname":"n","sex":1,"headimgurl":null})", true, QStringLiteral("n"),
         QStringLiteral("http://old/avatar.png"), QStringLiteral("1")},
        {"errcode", R"({"errcode":40003,"errmsg":"invalid openid"})", false, {}, {}, {}},
        {"errcode as text", R"({"errcode":"40001","errmsg":"invalid credential"})", false, {}, {}, {}},
        {"errcode 0 with a profile", R"({"errcode":0,"nickname":"z","sex":1})", true, QStringLiteral("z"),
         QStringLiteral("http://old/avatar.png"), QStringLiteral("1")},
        {"no nickname", R"({"openid":"o1","sex":1})", false, {}, {}, {}},
        {"no reply", nullptr, false, {}, {}, {}},
        {"an array", R"([{"nickname":"n"}])", false, {}, {}, {}},
        {"null", "null", false, {}, {}, {}},
    };
    for (const ProfileCase &c : cases)
        check(c, &WeiXinLoginModel::fillUser);
}

// Weibo's avatar_large comes first, and profile_image_url takes its place when the large one is
// absent, empty or not text, as with the number 7. With neither, the address is expected to be
// empty, so the old avatar is overwritten, unlike for WeChat. Gender "m" gives "1", "f" gives "0",
// and "n" or no gender clears the sex.
TEST(OpenPlatformProfiles, WeiboUsersShow)
{
    const ProfileCase cases[] = {
        {"male with large avatar",
         R"({"name":"微博君","gender":"m","avatar_large":"http://wb/l.jpg","profile_image_url":"http://wb/s.jpg"})", true,
         QStringLiteral("微博君"), QStringLiteral("http://wb/l.jpg"), QStringLiteral("1")},
        {"female without large avatar", R"({"name":"小花","gender":"f","profile_image_url":"http://wb/s.jpg"})", true,
         QStringLiteral("小花"), QStringLiteral("http://wb/s.jpg"), QStringLiteral("0")},
        {"empty large avatar", R"({"name":"x","gender":"m","avatar_large":"","profile_image_url":"http://wb/s.jpg"})",
         true, QStringLiteral("x"), QStringLiteral("http://wb/s.jpg"), QStringLiteral("1")},
        {"large avatar of another kind", R"({"name":"x","gender":"m","avatar_large":7,"profile_image_url":"http://wb/s.jpg"})",
         true, QStringLiteral("x"), QStringLiteral("http://wb/s.jpg"), QStringLiteral("1")},
        {"gender n stays empty", R"({"name":"x","gender":"n"})", true, QStringLiteral("x"), QString(), QString()},
        {"no gender", R"({"name":"x"})", true, QStringLiteral("x"), QString(), QString()},
        {"error object", R"({"error":"invalid_access_token","error_code":21332,"request":"/2/users/show.json"})", false,
         {}, {}, {}},
        {"no name", R"({"gender":"m"})", false, {}, {}, {}},
        {"no reply", nullptr, false, {}, {}, {}},
        {"null", "null", false, {}, {}, {}},
    };
    for (const ProfileCase &c : cases)
        check(c, &WeiBoLoginModel::fillUser);
}

// QQ's reply counts only when ret is present and reads as zero, so 0 and "0" pass while null,
// "ok", "-1" and a missing ret are refused, even beside a nickname. figureurl_qq_2 is preferred
// and figureurl_qq_1 is used when it is empty or absent; with neither, the old address is replaced
// by empty text. A gender other than the two known words also clears the sex.
TEST(OpenPlatformProfiles, QQGetUserInfo)
{
    const ProfileCase cases[] = {
        {"male", R"({"ret":0,"nickname":"Q友","gender":"男","figureurl_qq_1":"http://q/40","figureurl_qq_2":"http://q/100"})",
         true, QStringLiteral("Q友"), QStringLiteral("http://q/100"), QStringLiteral("1")},
        {"female, small avatar only", R"({"ret":0,"nickname":"Q妹","gender":"女","figureurl_qq_1":"http://q/40"})", true,
         QStringLiteral("Q妹"), QStringLiteral("http://q/40"), QStringLiteral("0")},
        {"no gender stays empty", R"({"ret":0,"nickname":"q","figureurl_qq_2":"","figureurl_qq_1":"http://q/40"})", true,
         QStringLiteral("q"), QStringLiteral("http://q/40"), QString()},
        {"another gender stays empty", R"({"ret":0,"nickname":"q","gender":"保密"})", true, QStringLiteral("q"), QString(),
         QString()},
        {"ret as text 0", R"({"ret":"0","nickname":"q","gender":"男"})", true, QStringLiteral("q"), QString(),
         QStringLiteral("1")},
        {"ret as other text", R"({"ret":"ok","nickname":"q"})", false, {}, {}, {}},
        {"ret non-zero", R"({"ret":100030,"msg":"access token invalid"})", false, {}, {}, {}},
        {"ret non-zero as text", R"({"ret":"-1","msg":"x"})", false, {}, {}, {}},
        {"no ret", R"({"nickname":"q","gender":"男"})", false, {}, {}, {}},
        {"ret null", R"({"ret":null,"nickname":"q"})", false, {}, {}, {}},
        {"no reply", nullptr, false, {}, {}, {}},
    };
    for (const ProfileCase &c : cases)
        check(c, &TencentOAuthLoginModel::fillUser);
}

TEST(OpenPlatformProfiles, NicknamesStayPlainTextAsGiven)
{
    // Quotes, markup and emoji are the person's name: kept as they came, to be shown as plain text.
    const QString names[] = {QStringLiteral("\"老王\" 's"), QStringLiteral("<b>粗体</b><script>x</script>"),
                             QStringLiteral("股神🚀📈"), QStringLiteral("a&amp;b")};
    // The replies are built as maps and not as JSON text, so the quotes in a name need no escaping
    // and each fill gets exactly the characters it is later compared with.
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QVariantMap wx{{QStringLiteral("nickname"), name}, {QStringLiteral("sex"), 1}};
        const QVariantMap wb{{QStringLiteral("name"), name}, {QStringLiteral("gender"), QStringLiteral("m")}};
        // ret has to be given here, because a QQ reply without it is refused and the name would
        // never be read.
        const QVariantMap qq{{QStringLiteral("ret"), 0}, {QStringLiteral("nickname"), name}};
        // The three records start empty, so a matching name can only have come from the fill.
        QMXUser a, b, c;
        ASSERT_TRUE(WeiXinLoginModel::fillUser(a, wx));
        ASSERT_TRUE(WeiBoLoginModel::fillUser(b, wb));
        ASSERT_TRUE(TencentOAuthLoginModel::fillUser(c, qq));
        EXPECT_EQ(a.name, name);
        EXPECT_EQ(b.name, name);
        EXPECT_EQ(c.name, name);
    }
}

// The code must be found before or after the state, and also in a bare query with no address in
// front. For "?state=qmx9&code=ABC" it runs to the end of the text and gives "ABC". A redirect
// with no code, or with nothing after "code=", gives empty text.
TEST(QQWebTexts, CodeOfTheRedirect)
{
    struct Case {
        QString address;
        QString state;
        QString code;
    } cases[] = {
        {QStringLiteral("http://127.0.0.1:5/qmxweb/?code=ABC123&state=qmx"), QStringLiteral("qmx"), QStringLiteral("ABC123")},
        {QStringLiteral("http://h/qmxweb/?state=qmx9&code=ABC"), QStringLiteral("qmx9"), QStringLiteral("ABC")},
        {QStringLiteral("code=X&state=s1&state=s1"), QStringLiteral("s1"), QStringLiteral("X")},
        {QStringLiteral("http://h/qmxweb/?state=qmx"), QStringLiteral("qmx"), QString()},
        {QStringLiteral("http://h/qmxweb/?code="), QStringLiteral("qmx"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        EXPECT_EQ(openplatform::codeFromRedirect(c.address, c.state), c.code);
    }
}

// The token is looked up by its name among the pairs, wherever it stands, and a line break after
// it is not part of it: "access_token=T3\n" gives "T3". The bare name without a value, a
// refresh_token alone and an error callback that merely mentions an access token all give empty
// text.
TEST(QQWebTexts, AccessTokenWhereverItStands)
{
    struct Case {
        QString reply;
        QString token;
    } cases[] = {
        {QStringLiteral("access_token=FE04C&expires_in=7776000&refresh_token=88E4"), QStringLiteral("FE04C")},
        {QStringLiteral("expires_in=7776000&refresh_token=88E4&access_token=TOK2"), QStringLiteral("TOK2")},
        {QStringLiteral("refresh_token=R&access_token=T3\n"), QStringLiteral("T3")},
        {QStringLiteral("access_token"), QString()},
        {QStringLiteral("expires_in=1&refresh_token=R"), QString()},
        {QStringLiteral("callback( {\"error\":100019,\"error_description\":\"code to access token error\"} );"), QString()},
        {QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        EXPECT_EQ(openplatform::accessTokenFromReply(c.reply), c.token);
    }
}

// The reply may be wrapped in "callback( ... );" or be the bare object. The openid has to be text:
// the number 12345 gives empty text and is not converted. An array holding the word "openid", an
// HTML page and an empty reply are also answered with empty text.
TEST(QQWebTexts, OpenIdOfMe)
{
    struct Case {
        QString reply;
        QString openId;
    } cases[] = {
        {QStringLiteral("callback( {\"client_id\":\"457218036\",\"openid\":\"8F3C2A91\"} );\n"), QStringLiteral("8F3C2A91")},
        {QStringLiteral("{\"openid\":\"plain\"}"), QStringLiteral("plain")},
        // An open id is a value: a slash or dots are kept as they are, never read as a path.
        {QStringLiteral("callback( {\"openid\":\"../../etc/x\"} );"), QStringLiteral("../../etc/x")},
        {QStringLiteral("callback( {\"error\":100016,\"error_description\":\"access token check failed\"} );"), QString()},
        {QStringLiteral("callback( {\"openid\":12345} );"), QString()},
        {QStringLiteral("<html>bad gateway</html>"), QString()},
        {QStringLiteral("callback( [\"openid\"] );"), QString()},
        {QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        EXPECT_EQ(openplatform::openIdFromMe(c.reply), c.openId);
    }
}

TEST(QQWebTexts, IntegersOnlyOfTheirKind)
{
    struct Case {
        QVariant value;
        std::optional<qint64> result;
    } cases[] = {
        {QVariant(0), 0},        {QVariant(qint64(-4)), -4},         {QVariant(2.0), 2},
        {QVariant(2.5), {}},     {QVariant(QStringLiteral("-2")), -2}, {QVariant(QStringLiteral(" 7 ")), 7},
        {QVariant(QStringLiteral("0x1")), {}}, {QVariant(QStringLiteral("")), {}}, {QVariant(), {}},
        {QVariant(true), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        // Both sides are optionals, and an empty one equals only another empty one, so a 0
        // returned for unreadable input would fail here.
        EXPECT_EQ(openplatform::integerValue(c.value), c.result);
    }
}

} // namespace
