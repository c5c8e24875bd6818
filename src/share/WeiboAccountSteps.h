#pragma once

#include "core/AccountItem.h"
#include "core/QMXUser.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QMXHttpRequest;
class QMXHttpError;
class SinaWeiboLoginDelegate;

// What the two Sina Weibo checks before a share have in common (the share key's and the friend
// helper's): the signed-in user, the bindings lookup, the token check, the Weibo login, the
// binding request and the renewed token. Each check keeps its own order, codes and alerts.
namespace weiboaccount {

inline const QString SinaType = QStringLiteral("sinawb");
inline const QString PhoneType = QStringLiteral("mb");
inline const QString AlreadyBoundText = QStringLiteral("该微博已被绑定或已被注册");
inline const QString BindQuestionText = QStringLiteral("您的账号还未绑定新浪微博，是否绑定该微博？");

using Finish = std::function<void(const QVariant &reply)>;
using Fail = std::function<void(const QMXHttpError &error)>;

// The signed-in user the session shares (null when nobody is signed in).
std::shared_ptr<QMXUser> user();
// The user's type, "" when nobody is signed in.
QString userType();

// The accounts bound to the user (user/otherAccount getAllaccounts).
QPointer<QMXHttpRequest> requestBindings(QObject *owner, const QString &userId, Finish finish, Fail fail);
// The first binding of type "sinawb" in a bindings reply.
std::optional<AccountItem> firstWeiboBinding(const QVariant &reply);
// Weibo's "users/show" with a uid and token.
QPointer<QMXHttpRequest> checkToken(QObject *owner, const QString &uid, const QString &token, Finish finish, Fail fail);
// A non-empty "error" text of a Weibo reply (a reply that is no object reads as none).
QString replyError(const QVariant &reply);
// The Weibo login with a user record of its own; `delegate` hears its answer.
void startLogin(SinaWeiboLoginDelegate *delegate);
// Binds the user's wbUid / wbToken to the account: false (nothing sent) for a user whose type
// cannot bind (nobody signed in, or a Weibo account itself).
bool requestBinding(QObject *owner, const QMXUser &user, Finish finish, Fail fail);
// The server's record of the bound Weibo identity: its token and name.
void updateBinding(QObject *owner, const QMXUser &user, const QString &uid, const QString &token, const QString &name,
                   Finish finish, Fail fail);
// A "sinawb" user whose own account is `uid` keeps the renewed token, in the stored login too.
void keepRenewedToken(QMXUser &user, const QString &uid, const QString &token);
// Whether a binding reply says "success" true.
bool bindingAccepted(const QVariant &reply);

} // namespace weiboaccount
