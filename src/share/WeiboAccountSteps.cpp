/*
 * Wraps the network, login and parsing calls of the Weibo checks as free functions that keep no
 * state of their own. What they change lives elsewhere: in the user record passed in, the stored
 * login and the shared login object. Requests answer through the callbacks given, and the caller
 * decides which step follows.
 */
#include "share/WeiboAccountSteps.h"

#include "account/LoginSQLModel.h"
#include "account/SinaWeiboLogin.h"
#include "core/QMXBaseParserJson.h"
#include "core/Session.h"
#include "core/UserParser.h"
#include "net/NetWorkManage.h"

namespace weiboaccount {

// Callers get the session's own record, not a copy, so a field set through this pointer changes
// the signed-in user.
std::shared_ptr<QMXUser> user() { return Session::current().user(); }

QString userType()
{
    const std::shared_ptr<QMXUser> u = user();
    return u ? u->type : QString();
}

QPointer<QMXHttpRequest> requestBindings(QObject *owner, const QString &userId, Finish finish, Fail fail)
{
    return NetWorkManage::shareSingleNetWork()->reqGetBindAccounts(owner, userId, std::move(finish), std::move(fail));
}

// Empty both when the reply cannot be parsed and when it lists no Weibo binding; the caller cannot
// tell the two apart.
std::optional<AccountItem> firstWeiboBinding(const QVariant &reply)
{
    const std::optional<QList<AccountItem>> items = UserParser::parserAccountArray(reply);
    if (!items)
        return std::nullopt;
    for (const AccountItem &item : *items)
        if (item.type == SinaType)
            return item;
    return std::nullopt;
}

QPointer<QMXHttpRequest> checkToken(QObject *owner, const QString &uid, const QString &token, Finish finish, Fail fail)
{
    return NetWorkManage::shareSingleNetWork()->reqSinaGetMethod(owner, QStringLiteral("users/show"), uid, token,
                                                                 std::move(finish), std::move(fail));
}

QString replyError(const QVariant &reply) { return QMXBaseParserJson::stringParser(reply, QStringLiteral("error")); }

void startLogin(SinaWeiboLoginDelegate *delegate)
{
    SinaWeiboLogin *login = SinaWeiboLogin::shared();
    if (!login)
        return;
    // The shared login has one delegate, so this takes the place of an earlier one. It is set
    // before the login starts so that the answer reaches the new listener.
    login->setDelegate(delegate);
    // A record of the login's own: the signed-in user changes only where a check says so.
    login->loginWithUserInfo(nullptr);
}

bool requestBinding(QObject *owner, const QMXUser &user, Finish finish, Fail fail)
{
    // On false neither callback runs, so a caller that waits for one must look at the result.
    // wbUid and wbToken must be filled in beforehand, as they are what gets bound.
    if (user.type.isEmpty() || user.type == SinaType)
        return false;
    // A phone account's password is held as its digest already: it goes as it is.
    NetWorkManage::shareSingleNetWork()->reqBindAccountLogin(owner, user.type, user.userAccount, user.password,
                                                             SinaType, user.wbUid, user.wbToken, QString(),
                                                             std::move(finish), std::move(fail));
    return true;
}

void updateBinding(QObject *owner, const QMXUser &user, const QString &uid, const QString &token, const QString &name,
                   Finish finish, Fail fail)
{
    NetWorkManage::shareSingleNetWork()->updateAccountForWeiboToken(owner, user.userId, SinaType, uid, name, token,
                                                                    std::move(finish), std::move(fail));
}

void keepRenewedToken(QMXUser &user, const QString &uid, const QString &token)
{
    // A Weibo user's userAccount is the uid and its password the token. A login with another uid
    // must not overwrite them: for account "42", a token for "77" is ignored here.
    if (user.type != SinaType || user.userAccount != uid)
        return;
    // The stored login and the record in memory change together, so that they hold the same token.
    LoginSQLModel::updateSinaToken(token);
    user.password = token;
}

bool bindingAccepted(const QVariant &reply) { return QMXBaseParserJson::boolParser(reply, QStringLiteral("success")); }

} // namespace weiboaccount
