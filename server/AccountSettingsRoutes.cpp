/*
 * Registers the account settings handlers on the server: password reset and change, friend
 * requests, and the binding, listing and release of other sign-in identities. A handler reads the
 * request's fields, refuses at the first check that fails, and changes the AccountStore only once
 * its checks have passed. Accounts come out of the store as copies, so a change to one counts only
 * after updateAccount, while bindings live apart from the account record and are changed through
 * the store's own calls. SMS codes come from the shared RegistrationDesk and are used up on
 * success. The phone reset is the one handler that works without a session.
 */
#include "AccountSettingsRoutes.h"

#include "AccountStore.h"
#include "SocialStore.h"
#include "RegistrationRoutes.h"
#include "StandinRequest.h"
#include "StandinServer.h"

#include <QRegularExpression>

namespace {

const QString kSettingsMainBase = QStringLiteral("/qmx/");
const QString kSettingsRegServlet = QStringLiteral("user/mbregist");
const QString kSettingsUserServlet = QStringLiteral("user");
const QString kSettingsAddFriendServlet = QStringLiteral("user/addfriend");
const QString kSettingsOtherAccountServlet = QStringLiteral("user/otherAccount");
// The account kind for phone numbers. It has to be the same text the store uses for its phone
// kind, because accounts and bindings are looked up by it.
const QString kSettingsPhone = QStringLiteral("mb");

// Builds the reply from the extra fields in "more", then writes "success" over them, so an entry
// of that name in "more" would be lost. An empty message is left out altogether.
StandinReply settingsReply(bool success, const QString &message, QVariantMap more = {})
{
    more.insert(QStringLiteral("success"), success);
    if (!message.isEmpty())
        more.insert(QStringLiteral("message"), message);
    // A refusal carries its text twice, under "message" and "errmsg", so a client reading either
    // name finds it. A success has no "errmsg".
    if (!success && !message.isEmpty())
        more.insert(QStringLiteral("errmsg"), message);
    return StandinReply::json(more);
}

// Accepts exactly eleven characters: a 1 or a plus sign, then ten digits. The anchored pattern
// makes the whole text count, so a space, a dash or a twelfth digit fails.
bool settingsIsPhoneNumber(const QString &text)
{
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[1+][0-9]{10}")));
    return re.match(text).hasMatch();
}

// What the client sends for a password: its digest, 32 lower-case hexadecimal characters.
bool settingsIsDigest(const QString &text)
{
    // Upper-case hexadecimal fails on purpose of the comparison later on: digests are compared as
    // plain strings, so "AB..." and "ab..." would count as two different passwords.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{32}")));
    return re.match(text).hasMatch();
}

// The kinds whose secret is a token judged by the store's secret check rather than a password
// digest. Phone accounts and unknown kinds give false, so handlers use this to turn away anything
// they cannot bind.
bool settingsIsThirdParty(const QString &type)
{
    return type == QLatin1String("sinawb") || type == QLatin1String("qq") || type == QLatin1String("weixin");
}

// The user a phone number belongs to: its own phone account or the account it is bound to.
QString settingsPhoneOwner(const AccountStore &store, const QString &phone)
{
    // accountByLogin looks at phone accounts first and at bound numbers second, so one call covers
    // both. An empty result means the number is free to bind.
    const std::optional<StandinAccount> owner = store.accountByLogin(kSettingsPhone, phone);
    return owner ? owner->userId : QString();
}

// The reply of "bindAccount", whose client reads "retCode". Success is derived from the code, so
// the two cannot disagree: 0 gives true, while -1, -2 and -3 give false.
StandinReply settingsBindReply(int retCode, const QString &message)
{
    return settingsReply(retCode == 0, message, {{QStringLiteral("retCode"), retCode}});
}

// One row of the account list, with the fields that every kind shares. The caller adds the number,
// the name or the token, depending on the kind. "expiresIn" is sent as an empty text.
QVariantMap settingsAccountEntry(const QString &type, const QString &userId, const QString &bindId,
                                 const QString &updateTime)
{
    return {{QStringLiteral("type"), type},
            {QStringLiteral("bindId"), bindId},
            {QStringLiteral("userId"), userId},
            {QStringLiteral("updateTime"), updateTime},
            {QStringLiteral("expiresIn"), QString()}};
}

} // namespace

// The handlers keep their own shared pointers to the store and the desk, so both live as long as
// the routes do. The desk may be null: no code then matches, and the steps that need one are
// refused. The store is used unchecked and must be there.
void installAccountSettingsRoutes(StandinServer &server, std::shared_ptr<AccountStore> store,
                                                                std::shared_ptr<RegistrationDesk> desk)
{

    // ---- passwords ----

    server.addRoute(kSettingsMainBase, kSettingsRegServlet, QStringLiteral("updateChangPass"),
                    [store, desk](const StandinRequest &r) {
        const QString phone = r.field(QStringLiteral("userAccount"));
        const QString code = r.field(QStringLiteral("code"));
        const QString digest = r.field(QStringLiteral("password"));
        if (!settingsIsPhoneNumber(phone))
            return settingsReply(false, QStringLiteral("手机号码格式不正确"));
        // Works for a number bound to an account of another kind too: the digest set below belongs
        // to the account that owns the number.
        std::optional<StandinAccount> owner = store->accountByLogin(kSettingsPhone, phone);
        if (!owner)
            return settingsReply(false, QStringLiteral("该手机号码尚未注册"));
        // An empty code means that none is waiting, or that there is no desk. It is tested by
        // itself because a request without "code" would otherwise equal it and pass. Past this
        // check the desk is known to be there, which the removal below relies on.
        const QString sent = desk ? desk->currentCode(phone) : QString();
        if (sent.isEmpty() || code != sent)
            return settingsReply(false, QStringLiteral("验证码错误，请重新获取"));
        if (!settingsIsDigest(digest))
            return settingsReply(false, QStringLiteral("密码格式不正确"));
        owner->passwordDigest = digest;
        // "owner" is a copy, so the new digest takes effect only here. The code is removed
        // afterwards, which leaves it usable when the digest was malformed and the request was
        // refused.
        store->updateAccount(*owner);
        desk->codes.remove(phone); // a code resets once
        return settingsReply(true, QStringLiteral("密码已重置"));
    });

    server.addRoute(kSettingsMainBase, kSettingsUserServlet, QStringLiteral("updatePassword"), [store](const StandinRequest &r) {
        std::optional<StandinAccount> me = store->account(r.sessionUserId);
        if (!me)
            return settingsReply(false, QStringLiteral("请先登录"), {{QStringLiteral("tag"), 1}});
        // An account that signs in through a third party has no digest until a phone is bound.
        // Without this check a request with no "oldPwd" would equal the empty digest and set a
        // password.
        if (me->passwordDigest.isEmpty())
            return settingsReply(false, QStringLiteral("请先绑定手机号码"), {{QStringLiteral("tag"), 1}});
        // Both sides are digests, so the plain password is never needed here. The tag -1 lets the
        // client tell a wrong old password from the other refusals, which carry 1.
        if (r.field(QStringLiteral("oldPwd")) != me->passwordDigest)
            return settingsReply(false, QStringLiteral("原密码错误"), {{QStringLiteral("tag"), -1}});
        const QString digest = r.field(QStringLiteral("newPwd"));
        if (!settingsIsDigest(digest))
            return settingsReply(false, QStringLiteral("密码格式不正确"), {{QStringLiteral("tag"), 1}});
        me->passwordDigest = digest;
        store->updateAccount(*me);
        return settingsReply(true, QStringLiteral("密码修改成功"), {{QStringLiteral("tag"), 0}});
    });

    // ---- friend requests ----

    server.addRoute(kSettingsMainBase, kSettingsAddFriendServlet, [store](const StandinRequest &r) {
        const QString me = r.sessionUserId;
        // The session may name a user that the store does not hold, so the account itself is
        // looked up as well.
        if (me.isEmpty() || !store->account(me))
            return settingsReply(false, QStringLiteral("请先登录"));
        const QString target = r.field(QStringLiteral("ufId"));
        if (target.isEmpty() || !store->account(target))
            return settingsReply(false, QStringLiteral("该用户不存在"));
        if (target == me)
            return settingsReply(false, QStringLiteral("不能添加自己为好友"));
        SocialStore &social = store->social();
        // Friendship is tested before a pending request, so that people who are friends already
        // are told so whatever requests were recorded earlier.
        if (social.areFriends(me, target))
            return settingsReply(false, QStringLiteral("你们已经是好友了"));
        // Asking again succeeds without recording anything, so a repeated tap leaves one request
        // and the first one's text and time stay as they were.
        if (social.isPending(me, target))
            return settingsReply(true, QStringLiteral("已发送过好友请求，请等待对方验证"));
        social.recordRequest(me, target, r.field(QStringLiteral("content")), SocialStore::chinaTime());
        return settingsReply(true, QStringLiteral("好友请求已发送"));
    });

    // ---- bound accounts ----

    server.addRoute(kSettingsMainBase, kSettingsOtherAccountServlet, QStringLiteral("getAllaccounts"),
                    [store](const StandinRequest &r) {
        const std::optional<StandinAccount> me = store->account(r.sessionUserId);
        if (!me)
            return settingsReply(false, QStringLiteral("请先登录"));
        QVariantList accounts;
        // The kind the account was made with comes first.
        // A third-party identity is listed with its id and current token: the list goes to the
        // identity's own user only, whose client shares with it.
        const auto withSecret = [&store](QVariantMap &entry, const QString &type, const QString &accessId) {
            // Leaves the entry alone for a phone, so a password digest is not listed, and for an
            // identity without an id.
            if (!settingsIsThirdParty(type) || accessId.isEmpty())
                return;
            entry.insert(QStringLiteral("account"), accessId);
            if (const QString secret = store->identitySecret(type, accessId); !secret.isEmpty())
                entry.insert(QStringLiteral("password"), secret);
        };
        // The own account has no binding number to show for itself, so its user id stands in as
        // "bindId" and the account's own time as "updateTime".
        QVariantMap own = settingsAccountEntry(me->type, me->userId, me->userId, me->time);
        if (me->type == kSettingsPhone) {
            // A phone account keeps its number in the account record. Another kind keeps its id
            // and name in a binding of the same kind, so these are fetched from there; without
            // such a binding the entry is listed bare.
            own.insert(QStringLiteral("account"), me->userAccount);
        } else if (const std::optional<AccountStore::BoundIdentity> identity = store->identityOf(me->userId, me->type)) {
            own.insert(QStringLiteral("accountName"), identity->accountName);
            withSecret(own, me->type, identity->accessId);
        }
        accounts.append(own);
        for (const AccountStore::BoundIdentity &identity : store->identitiesOf(me->userId)) {
            // The own kind was added before the loop, so it is skipped here. For a "weixin"
            // account with "weixin" and "mb" bound, the list is "weixin" once, then "mb".
            if (identity.type == me->type)
                continue;
            QVariantMap entry = settingsAccountEntry(identity.type, me->userId, identity.bindId, identity.updateTime);
            // A bound phone shows its number, any other identity its display name; the field's
            // name and its value are chosen by the same test and must stay paired.
            entry.insert(identity.type == kSettingsPhone ? QStringLiteral("account") : QStringLiteral("accountName"),
                         identity.type == kSettingsPhone ? identity.accessId : identity.accountName);
            withSecret(entry, identity.type, identity.accessId);
            accounts.append(entry);
        }
        return settingsReply(true, QString(), {{QStringLiteral("accounts"), accounts}});
    });

    server.addRoute(kSettingsMainBase, kSettingsOtherAccountServlet, QStringLiteral("bindAccount"),
                    [store, desk](const StandinRequest &r) {
        std::optional<StandinAccount> me = store->account(r.sessionUserId);
        if (!me)
            return settingsBindReply(-1, QStringLiteral("请先登录"));
        const QString type = r.field(QStringLiteral("type"));
        const QString accessId = r.field(QStringLiteral("accessId"));
        const QString token = r.field(QStringLiteral("accessToken"));
        if (type == kSettingsPhone) {
            if (!settingsIsPhoneNumber(accessId))
                return settingsBindReply(-1, QStringLiteral("手机号码格式不正确"));
            // The order of the checks decides the code sent back: a number of another user gives
            // -3 even when the SMS code is wrong too.
            const QString owner = settingsPhoneOwner(*store, accessId);
            if (!owner.isEmpty() && owner != me->userId)
                return settingsBindReply(-3, QStringLiteral("该手机号码已被绑定或注册"));
            // Also catches the case where the number is already this user's own. After it the
            // number is free and the account has no phone, so the binding below replaces nothing.
            if (me->type == kSettingsPhone || store->identityOf(me->userId, kSettingsPhone))
                return settingsBindReply(-1, QStringLiteral("已绑定手机号码"));
            const QString sent = desk ? desk->currentCode(accessId) : QString();
            if (sent.isEmpty() || r.field(QStringLiteral("param")) != sent)
                return settingsBindReply(-2, QStringLiteral("验证码不正确"));
            if (!settingsIsDigest(token))
                return settingsBindReply(-1, QStringLiteral("密码格式不正确"));
            // The code is spent only after the last check, so a malformed digest does not cost the
            // user a new SMS.
            desk->codes.remove(accessId);
            store->bindIdentity(kSettingsPhone, accessId, me->userId);
            // The number signs this account in with the password given here.
            me->passwordDigest = token;
            // "me" was read before the binding was made, yet writing it back loses nothing, since
            // bindings are not part of the account record.
            store->updateAccount(*me);
            return settingsBindReply(0, QStringLiteral("绑定成功"));
        }
        if (!settingsIsThirdParty(type) || accessId.isEmpty())
            return settingsBindReply(-1, QStringLiteral("不支持的账号类型"));
        const QString owner = store->identityUser(type, accessId);
        if (!owner.isEmpty() && owner != me->userId)
            return settingsBindReply(-3, QStringLiteral("该账号已被绑定或注册"));
        // One identity of a kind per account. The test is skipped when this very identity is
        // already the user's, so binding it again goes on to the token check and answers 0.
        if (owner.isEmpty() && store->identityOf(me->userId, type))
            return settingsBindReply(-1, QStringLiteral("已绑定同类账号，请先解除绑定"));
        if (!store->acceptsSecret(type, accessId, token))
            return settingsBindReply(-1, QStringLiteral("授权已失效，请重新授权"));
        // An identity already bound to this user is left as it is. Binding it anew would give it a
        // new binding number and move it to the end of the account list.
        if (owner.isEmpty())
            store->bindIdentity(type, accessId, me->userId);
        return settingsBindReply(0, QStringLiteral("绑定成功"));
    });

    // Binds a third-party identity to the account named by a login of it (a phone and its password
    // digest, or a third-party identity and its token), which must be the session's own.
    server.addRoute(kSettingsMainBase, kSettingsOtherAccountServlet, QStringLiteral("bindAccountLogin"),
                    [store](const StandinRequest &r) {
        std::optional<StandinAccount> me = store->account(r.sessionUserId);
        if (!me)
            return settingsReply(false, QStringLiteral("请先登录"));
        const QString srcType = r.field(QStringLiteral("srcType"));
        const QString accessId = r.field(QStringLiteral("accessId"));
        const QString accessToken = r.field(QStringLiteral("accessToken"));
        // Stays empty unless the login proves good, so one test after both branches covers an
        // unknown login, a wrong secret and an unsupported kind.
        QString owner;
        if (srcType == kSettingsPhone) {
            owner = settingsPhoneOwner(*store, accessId);
            const std::optional<StandinAccount> holder = store->account(owner);
            // An account without a password has an empty digest, which an empty token would match;
            // it is ruled out first.
            if (!holder || holder->passwordDigest.isEmpty() || holder->passwordDigest != accessToken)
                owner.clear();
        } else if (settingsIsThirdParty(srcType) && store->acceptsSecret(srcType, accessId, accessToken)) {
            owner = store->identityUser(srcType, accessId);
        }
        // A valid login of another user's account is refused as well: the login only confirms the
        // session's own user and cannot redirect the binding.
        if (owner.isEmpty() || owner != me->userId)
            return settingsReply(false, QStringLiteral("账号验证失败"));
        const QString type = r.field(QStringLiteral("type"));
        const QString account = r.field(QStringLiteral("account"));
        if (!settingsIsThirdParty(type) || account.isEmpty())
            return settingsReply(false, QStringLiteral("不支持的账号类型"));
        // From here on the rules are those of "bindAccount" for third-party kinds: not another
        // user's identity, one per kind, a token that is accepted, and no second binding of the
        // same identity.
        const QString bound = store->identityUser(type, account);
        if (!bound.isEmpty() && bound != me->userId)
            return settingsReply(false, QStringLiteral("该账号已被绑定或注册"));
        if (bound.isEmpty() && store->identityOf(me->userId, type))
            return settingsReply(false, QStringLiteral("已绑定同类账号，请先解除绑定"));
        if (!store->acceptsSecret(type, account, r.field(QStringLiteral("password"))))
            return settingsReply(false, QStringLiteral("授权已失效，请重新授权"));
        if (bound.isEmpty())
            store->bindIdentity(type, account, me->userId);
        return settingsReply(true, QStringLiteral("绑定成功"));
    });

    // Whether a third-party identity is bound, and to whom.
    server.addRoute(kSettingsMainBase, kSettingsOtherAccountServlet, QStringLiteral("getBindUser"),
                    [store](const StandinRequest &r) {
        if (!store->account(r.sessionUserId))
            return settingsReply(false, QStringLiteral("请先登录"));
        const QString type = r.field(QStringLiteral("type"));
        // A request without a type asks about "sinawb".
        const QString owner = store->identityUser(type.isEmpty() ? QStringLiteral("sinawb") : type,
                                                  r.field(QStringLiteral("accessId")));
        // The session user is known to be non-empty here, so an unbound identity, whose owner is
        // empty, gives false for both fields.
        return settingsReply(true, QString(), {{QStringLiteral("isBind"), !owner.isEmpty()},
                                               {QStringLiteral("isMine"), owner == r.sessionUserId}});
    });

    server.addRoute(kSettingsMainBase, kSettingsOtherAccountServlet, QStringLiteral("relAccount"),
                    [store](const StandinRequest &r) {
        std::optional<StandinAccount> me = store->account(r.sessionUserId);
        if (!me)
            return settingsReply(false, QStringLiteral("请先登录"));
        const QString type = r.field(QStringLiteral("type"));
        // Releasing the kind the account was made with would take away its main way of signing in,
        // so it is refused before the store is touched.
        if (type == me->type)
            return settingsReply(false, QStringLiteral("不能解除登录所用的账号"));
        if (!store->unbindIdentity(me->userId, type))
            return settingsReply(false, QStringLiteral("尚未绑定该账号"));
        if (type == kSettingsPhone) {
            // The password belonged to the number.
            me->passwordDigest.clear();
            // With the digest gone, "updatePassword" asks for a phone again, and the next number
            // bound brings its own password.
            store->updateAccount(*me);
        }
        return settingsReply(true, QStringLiteral("解除绑定成功"));
    });

    server.addRoute(kSettingsMainBase, kSettingsOtherAccountServlet, QStringLiteral("updateAccount"),
                    [store](const StandinRequest &r) {
        const QString me = r.sessionUserId;
        const QString type = r.field(QStringLiteral("type"));
        const QString accessId = r.field(QStringLiteral("accessId"));
        // The empty session user is tested first because an unbound identity also has an empty
        // owner, and the two would compare as equal.
        if (me.isEmpty() || !settingsIsThirdParty(type) || store->identityUser(type, accessId) != me)
            return settingsReply(false, QStringLiteral("尚未绑定该账号"));
        if (!store->acceptsSecret(type, accessId, r.field(QStringLiteral("accessToken"))))
            return settingsReply(false, QStringLiteral("授权已失效，请重新授权"));
        // Only the display name changes; the binding number and its time stay. The token is
        // checked but not stored by this handler.
        store->setIdentityName(type, accessId, r.field(QStringLiteral("accountName")));
        return settingsReply(true, QString());
    });
}
