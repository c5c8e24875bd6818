/*
 * Serves sign-up over HTTP: phone codes, account creation, head pictures and the first-login mark.
 * A phone account takes three calls in order: getCode issues a code, codeVerify trades it for a
 * time-limited verification, and registerUser spends that verification. Accounts from the other
 * supported types skip the first two and prove themselves with a secret that the AccountStore
 * checks. The route handlers share one RegistrationDesk, which holds codes, verifications and
 * pictures, while accounts and sessions live in the store.
 */
#include "RegistrationRoutes.h"

#include "core/ChinaTime.h"

#include "AccountStore.h"
#include "StandinRequest.h"
#include "StandinServer.h"

#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

const QString kRegMainBase = QStringLiteral("/qmx/");
const QString kRegServlet = QStringLiteral("user/mbregist");
const QString kRegUserServlet = QStringLiteral("user");
const QString kRegAvatarServlet = QStringLiteral("user/regavatar");
// The account type assumed when a client sends none, and the one under which phone numbers are
// looked up.
const QString kRegPhoneType = QStringLiteral("mb");

// The text goes out under both "message" and "errmsg", so a client that reads either key can show
// it.
StandinReply regRefusal(const QString &message)
{
    return StandinReply::json(QVariantMap{{QStringLiteral("success"), false},
                                          {QStringLiteral("message"), message},
                                          {QStringLiteral("errmsg"), message}});
}

bool regIsPhoneNumber(const QString &text)
{
    // The whole text must match: "1" or "+" and then ten digits, eleven characters in all. A
    // number written with a country code, such as +86 and eleven digits, is refused.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[1+][0-9]{10}")));
    return re.match(text).hasMatch();
}

StandinReply regSendCode(RegistrationDesk &desk, const QString &phone)
{
    // Padded to four digits, so 42 becomes "0042". It has to stay a string, because codeVerify
    // compares text.
    const QString code = QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(10000), 4, 10, QLatin1Char('0'));
    // Replaces any earlier code for this number, so just the newest one is accepted and its time
    // starts again.
    desk.codes.insert(phone, {code, desk.now()});
    return StandinReply::json(QVariantMap{{QStringLiteral("success"), true},
                                          {QStringLiteral("message"), QStringLiteral("验证码已发送（演示验证码：%1）").arg(code)}});
}

} // namespace

// Restores the pictures saved by setAvatar. Entries that are not text or decode to nothing are
// skipped, so the map gains no empty picture here.
RegistrationDesk::RegistrationDesk(const QString &filePath) : m_kept(filePath)
{
    const QJsonObject avatars = m_kept.load().value(QStringLiteral("avatars")).toObject();
    for (auto it = avatars.begin(); it != avatars.end(); ++it) {
        const QByteArray picture = QByteArray::fromBase64(it.value().toString().toLatin1());
        if (!picture.isEmpty())
            m_avatars.insert(it.key(), picture);
    }
}

void RegistrationDesk::setAvatar(const QString &userId, const QByteArray &picture)
{
    m_avatars.insert(userId, picture);
    // Without a backing file the picture lives in memory alone.
    if (!m_kept.isKept())
        return;
    // The object is rebuilt from the whole map on each call, because save gets the complete
    // content, not a change. Base64 is needed as JSON cannot hold raw bytes.
    QJsonObject avatars;
    for (auto it = m_avatars.cbegin(); it != m_avatars.cend(); ++it)
        avatars.insert(it.key(), QString::fromLatin1(it.value().toBase64()));
    m_kept.save(QJsonObject{{QStringLiteral("avatars"), avatars}});
}

// Looks without consuming: the code stays usable for codeVerify. An absent or expired code gives
// an empty string; one exactly CodeValidSeconds old still counts, as in codeVerify.
QString RegistrationDesk::currentCode(const QString &phone) const
{
    const auto it = codes.constFind(phone);
    if (it == codes.constEnd() || it->sent.secsTo(now()) > CodeValidSeconds)
        return {};
    return it->code;
}

std::shared_ptr<RegistrationDesk> installRegistrationRoutes(StandinServer &server, std::shared_ptr<AccountStore> store,
                                                            const QString &filePath)
{
    // The handlers capture this pointer by value, so the desk lives as long as any of them, even
    // if the caller discards the returned one.
    auto desk = std::make_shared<RegistrationDesk>(filePath);

    server.addRoute(kRegMainBase, kRegServlet, QStringLiteral("getCode"), [desk, store](const StandinRequest &r) {
        const QString phone = r.field(QStringLiteral("userAccount"));
        if (!regIsPhoneNumber(phone))
            return regRefusal(QStringLiteral("手机号码格式不正确"));
        if (store->accountByLogin(kRegPhoneType, phone))
            return regRefusal(QStringLiteral("该手机号码已注册，请直接登录"));
        return regSendCode(*desk, phone);
    });

    // The mirror image of getCode: the number must already have an account. Both store into the
    // same codes map, so a later request of either kind replaces the earlier code.
    server.addRoute(kRegMainBase, kRegServlet, QStringLiteral("getPassCode"), [desk, store](const StandinRequest &r) {
        const QString phone = r.field(QStringLiteral("userAccount"));
        if (!regIsPhoneNumber(phone))
            return regRefusal(QStringLiteral("手机号码格式不正确"));
        if (!store->accountByLogin(kRegPhoneType, phone))
            return regRefusal(QStringLiteral("该手机号码尚未注册"));
        return regSendCode(*desk, phone);
    });

    server.addRoute(kRegMainBase, kRegServlet, QStringLiteral("codeVerify"), [desk](const StandinRequest &r) {
        const QString phone = r.field(QStringLiteral("userAccount"));
        const QString code = r.field(QStringLiteral("code"));
        const auto it = desk->codes.constFind(phone);
        // Tested before the age, so a wrong code is reported as wrong even when the stored one has
        // expired.
        if (it == desk->codes.constEnd() || code.isEmpty() || it->code != code)
            return regRefusal(QStringLiteral("验证码错误，请重新输入"));
        if (it->sent.secsTo(desk->now()) > RegistrationDesk::CodeValidSeconds)
            return regRefusal(QStringLiteral("验证码已过期，请重新获取"));
        // A code works once. Removing it invalidates the iterator above, so nothing after this
        // line may read it.
        desk->codes.remove(phone);
        desk->verified.insert(phone, desk->now());
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}});
    });

    // All refusals come before addAccount, so a failed registration leaves no account, picture or
    // session behind and can be retried.
    server.addRoute(kRegMainBase, kRegServlet, QStringLiteral("registerUser"), [desk, store](const StandinRequest &r) {
        const QString type = r.field(QStringLiteral("type")).isEmpty() ? kRegPhoneType : r.field(QStringLiteral("type"));
        const QString account = r.field(QStringLiteral("userAccount"));
        const QString password = r.field(QStringLiteral("password"));
        const QString name = r.field(QStringLiteral("name"));
        if (name.trimmed().isEmpty())
            return regRefusal(QStringLiteral("请输入姓名"));
        StandinAccount created;
        created.type = type;
        created.userAccount = account;
        created.name = name;
        created.sex = r.field(QStringLiteral("sex")) == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
        // Stays 0 until the client calls updateUserFirstLogin, which sets it to 1.
        created.isFirstLogin = 0;
        created.time = ChinaTime::toText(desk->now());
        if (type == kRegPhoneType) {
            const auto verifiedAt = desk->verified.constFind(account);
            if (verifiedAt == desk->verified.constEnd()
                || verifiedAt->secsTo(desk->now()) > RegistrationDesk::VerifiedValidSeconds)
                return regRefusal(QStringLiteral("请先验证手机号码"));
            // Still needed after verification: codeVerify does not consult the store, and a
            // getPassCode code verifies a number that already has an account.
            if (store->accountByLogin(kRegPhoneType, account))
                return regRefusal(QStringLiteral("该手机号码已注册，请直接登录"));
            if (password.isEmpty())
                return regRefusal(QStringLiteral("请输入密码"));
            created.passwordDigest = password;
        } else if (type == QLatin1String("sinawb") || type == QLatin1String("qq") || type == QLatin1String("weixin")) {
            // For these types the password field carries the secret to check, and it is not copied
            // into the account.
            if (!store->acceptsSecret(type, account, password))
                return regRefusal(QStringLiteral("授权已失效，请重新授权"));
            if (!store->identityUser(type, account).isEmpty())
                return regRefusal(QStringLiteral("该账号已注册，请直接登录"));
        } else {
            return regRefusal(QStringLiteral("不支持的账号类型"));
        }
        // The head picture: the part the client names "<file>.bm".
        QByteArray picture;
        if (r.field(QStringLiteral("hasFile")) == QLatin1String("1")) {
            // With several matching parts the last non-empty one wins. A client that announces a
            // file but sends none is refused.
            for (const StandinPart &part : r.parts)
                if (part.name.endsWith(QLatin1String(".bm")) && !part.data.isEmpty())
                    picture = part.data;
            if (picture.isEmpty())
                return regRefusal(QStringLiteral("头像上传失败"));
        }
        const QString userId = store->addAccount(created);
        // The binding is what makes identityUser refuse a second registration. For a phone,
        // removing the verification means that each one pays for a single account.
        if (type != kRegPhoneType)
            store->bindIdentity(type, account, userId);
        else
            desk->verified.remove(account);
        // The picture's path contains the user id, which exists only after addAccount, so the
        // account is read back and completed in a second step.
        std::optional<StandinAccount> stored = store->account(userId);
        if (!picture.isEmpty() && stored) {
            desk->setAvatar(userId, picture);
            // Kept as a path: the address a client gets is made on the port that serves it then.
            stored->headurl = QStringLiteral("%1%2.do?id=%3").arg(kRegMainBase, kRegAvatarServlet, userId);
            stored->headurlLarge = stored->headurl;
            // The optional holds a copy, so the new paths reach the store only through this call.
            store->updateAccount(*stored);
        }
        // Registration also logs the user in: the reply carries a session id at once.
        const QString session = store->openSession(userId);
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true},
                                              {QStringLiteral("user"), stored ? stored->userRecord(r.port) : QVariantMap()},
                                              {QStringLiteral("sessionid"), session}});
    });

    server.addRoute(kRegMainBase, kRegAvatarServlet, [desk](const StandinRequest &r) {
        const QByteArray picture = desk->avatar(r.field(QStringLiteral("id")));
        if (picture.isEmpty())
            return StandinReply::raw("not found", "text/plain", 404);
        // Told apart by the leading PNG signature bytes; any other content is labelled JPEG.
        return StandinReply::raw(picture, picture.startsWith("\x89PNG") ? "image/png" : "image/jpeg");
    });

    server.addRoute(kRegMainBase, kRegUserServlet, QStringLiteral("updateUserFirstLogin"), [store](const StandinRequest &r) {
        // The account comes from the request's session, not from a field, so a client can mark
        // only its own.
        std::optional<StandinAccount> me = store->account(r.sessionUserId);
        if (!me)
            return regRefusal(QStringLiteral("请先登录"));
        me->isFirstLogin = 1;
        store->updateAccount(*me);
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}});
    });
    return desk;
}
