/*
 * Finds a usable Weibo identity for the signed-in user and reports each step to a delegate by
 * number. A Weibo user's token is checked directly; for other users the bindings are looked up
 * first, and a missing binding or a bad token leads to the Weibo login. Accepted identities pass
 * through loginSuccess(), which stores them on the session's user and then either finishes or asks
 * about binding, depending on m_bIsPhoneAndNoBind. Loading the friend list uses the uid and token
 * stored there. Collecting the address book's numbers is independent of all this.
 */
#include "share/WeiboFriend.h"

#include "core/UploadContact.h"
#include "net/NetWorkManage.h"
#include "platform/AddressBook.h"
#include "platform/AlertView.h"
#include "platform/Services.h"
#include "share/WeiboAccountSteps.h"

#include <QTimer>

using namespace weiboaccount;

WeiboFriend::WeiboFriend(WeiboFriendDelegate *delegate, QObject *parent) : QObject(parent)
{
    m_delegate.set(delegate);
}

WeiboFriend::~WeiboFriend()
{
    // The shared login must not call back into a freed helper.
    if (SinaWeiboLogin *login = SinaWeiboLogin::shared(); login && login->delegate() == this)
        login->setDelegate(nullptr);
}

// This and the three methods below look the delegate up on each call and drop the report when
// there is none.
void WeiboFriend::start(int code)
{
    if (WeiboFriendDelegate *d = m_delegate.get())
        d->weiboFriendStartLoad(code);
}

void WeiboFriend::stop(int code)
{
    if (WeiboFriendDelegate *d = m_delegate.get())
        d->weiboFriendStopLoad(code);
}

void WeiboFriend::error(int code)
{
    if (WeiboFriendDelegate *d = m_delegate.get())
        d->weiboFriendError(code);
}

void WeiboFriend::finish()
{
    if (WeiboFriendDelegate *d = m_delegate.get())
        d->weiboFriendLoginFinish();
}

void WeiboFriend::sinaLoginPressed()
{
    const std::shared_ptr<QMXUser> me = user();
    if (!me || me->type.isEmpty())
        return;
    if (me->type == SinaType) {
        // A Weibo account is its own identity, so no binding question may follow, even if an
        // earlier run left the flag set.
        m_bIsPhoneAndNoBind = false;
        tokenCheck(me->password, me->userAccount);
        return;
    }
    start(0);
    requestBindings(this, me->userId, [this](const QVariant &reply) { bindingsFinished(reply); },
                    [this](const QMXHttpError &) { error(6); });
}

void WeiboFriend::bindingsFinished(const QVariant &reply)
{
    const std::shared_ptr<QMXUser> me = user();
    // Without a reply or a user the attempt ends here; the login is not opened.
    if (!reply.isValid() || reply.isNull() || !me) {
        stop(6);
        return;
    }
    stop(0);
    const QVariantList accounts = reply.toMap().value(QStringLiteral("accounts")).toList();
    for (const QVariant &element : accounts) {
        const QVariantMap account = element.toMap();
        if (account.value(QStringLiteral("type")).toString() != SinaType)
            continue;
        const QString uid = account.value(QStringLiteral("account")).toString();
        // A binding without an account is reported and passed over. With the uids "" and "42"
        // listed, error 3 is sent and then "42" is checked; with "" alone the loop runs out and
        // the user counts as unbound.
        if (uid.isEmpty()) {
            error(3);
            continue;
        }
        m_bIsPhoneAndNoBind = false;
        // The binding's password field carries the Weibo token. Both values go onto the session's
        // user because tokenCheckFinished() reads them from there once the check answers.
        me->wbToken = account.value(QStringLiteral("password")).toString();
        me->wbUid = uid;
        tokenCheck(me->wbToken, me->wbUid);
        return;
    }
    // No usable binding was found: the flag makes loginSuccess() ask about binding after the
    // login.
    m_bIsPhoneAndNoBind = true;
    // With this object as the timer's context, the call is dropped if the helper is destroyed
    // during the delay.
    QTimer::singleShot(LoginDelayMs, this, &WeiboFriend::showLogin);
}

// A request that fails is treated like a refused token: both are reported and lead to the login.
void WeiboFriend::tokenCheck(const QString &token, const QString &uid)
{
    start(1);
    checkToken(this, uid, token, [this](const QVariant &reply) { tokenCheckFinished(reply); },
               [this](const QMXHttpError &) {
                   error(6);
                   showLogin();
               });
}

void WeiboFriend::tokenCheckFinished(const QVariant &reply)
{
    stop(1);
    const std::shared_ptr<QMXUser> me = user();
    if (!me)
        return;
    if (!replyError(reply).isEmpty()) {
        error(2);
        showLogin();
        return;
    }
    // The identity is taken from the same fields the check was started with: the account itself
    // for a Weibo user, the binding for others.
    if (me->type == SinaType)
        loginSuccess(me->userAccount, me->password);
    else
        loginSuccess(me->wbUid, me->wbToken);
}

void WeiboFriend::showLogin()
{
    startLogin(this);
    start(7);
}

// A Weibo user and an unbound user may come back with any identity. A bound user must log in as
// the bound one: with "42" bound, "42" is accepted with its new token, while "77" gives error 4
// and the alert.
void WeiboFriend::sinaWeiboLoginFinish(const std::shared_ptr<QMXUser> &result)
{
    stop(0);
    const std::shared_ptr<QMXUser> me = user();
    if (!me || me->type.isEmpty() || !result)
        return;
    if (me->type == SinaType) {
        loginSuccess(result->wbUid, result->wbToken);
        return;
    }
    if (m_bIsPhoneAndNoBind) {
        m_sinaToken = result->wbToken;
        m_sinaUid = result->wbUid;
        loginSuccess(m_sinaUid, m_sinaToken);
        return;
    }
    if (!me->wbUid.isEmpty()) {
        m_bIsPhoneAndNoBind = false;
        if (me->wbUid == result->wbUid) {
            loginSuccess(result->wbUid, result->wbToken);
        } else {
            error(4);
            // The user holds no usable identity then: the alert ends the check.
            showAlreadyBound(false);
        }
    }
}

void WeiboFriend::sinaweiboLogInDidCancel() { stop(100); }

void WeiboFriend::loginSuccess(const QString &uid, const QString &token)
{
    const std::shared_ptr<QMXUser> me = user();
    if (!me)
        return;
    keepRenewedToken(*me, uid, token);
    // Must be set before the binding question, since requestBinding() sends the uid and token from
    // this record.
    me->wbUid = uid;
    me->wbToken = token;
    // The server keeps the newest token of the binding; nobody waits for its answer.
    updateBinding(nullptr, *me, uid, token, QString(), nullptr, nullptr);
    if (m_bIsPhoneAndNoBind)
        askBinding();
    else
        finish();
}

void WeiboFriend::askBinding()
{
    auto *alert = new ui::AlertView(QString(), BindQuestionText, QStringLiteral("取消"), {QStringLiteral("绑定")});
    alert->setObjectName(QStringLiteral("weiboBindQuestion"));
    // The alert can outlive the helper; the guarded pointer turns a late answer into nothing.
    QPointer<WeiboFriend> self(this);
    alert->setClickedCallback([self](ui::AlertView &, int index) {
        if (self)
            self->bindingAnswer(index);
    });
    alert->show();
}

// With thenFinish the check still ends as finished once the alert is answered; without it, only
// the stop is reported.
void WeiboFriend::showAlreadyBound(bool thenFinish)
{
    auto *alert = new ui::AlertView(QString(), AlreadyBoundText, QStringLiteral("确定"));
    alert->setObjectName(QStringLiteral("weiboAlreadyBound"));
    QPointer<WeiboFriend> self(this);
    alert->setClickedCallback([self, thenFinish](ui::AlertView &, int) {
        if (!self)
            return;
        self->stop(100);
        if (thenFinish)
            self->finish();
    });
    alert->show();
}

// Refusing to bind does not undo the login: loginSuccess() has already put the identity on the
// user, so the check finishes with it.
void WeiboFriend::declined()
{
    stop(100);
    finish();
}

void WeiboFriend::bindingAnswer(int buttonIndex)
{
    // Button 0 is the cancel key.
    if (buttonIndex == 0) {
        declined();
        return;
    }
    start(0);
    const std::shared_ptr<QMXUser> me = user();
    if (!me)
        return;
    requestBinding(this, *me, [this](const QVariant &reply) { bindingFinished(reply); },
                   [this](const QMXHttpError &) {
                       error(6);
                       // The flag is still set, so a successful new login brings the binding
                       // question up again.
                       showLogin();
                   });
}

void WeiboFriend::bindingFinished(const QVariant &reply)
{
    stop(0);
    if (bindingAccepted(reply)) {
        finish();
        return;
    }
    error(5);
    // The new identity still shares.
    showAlreadyBound(true);
}

void WeiboFriend::loadWeiboFriendHttp()
{
    // Lets one friend request run at a time: the flag is cleared just before sending and set again
    // by either callback. Clearing it after the user check matters, because a return without a
    // request would otherwise block later loads.
    if (!m_isLoadFriendFinish)
        return;
    const std::shared_ptr<QMXUser> me = user();
    if (!me)
        return;
    m_isLoadFriendFinish = false;
    start(0);
    NetWorkManage::shareSingleNetWork()->reqWeiboBilateralFriends(
        this, me->wbUid, QStringLiteral("100"), me->wbToken,
        [this](const QVariant &reply) {
            // Only this error opens the login; a reply with another error text goes to the
            // delegate like a friend list. The list is not requested again here after the login.
            if (replyError(reply) == QLatin1String("invalid_access_token")) {
                showLogin();
            } else if (WeiboFriendDelegate *d = m_delegate.get()) {
                d->weiboFriendLoadFriendFinish(reply);
            }
            stop(0);
            // Set last, so a load started from within the delegate's handler returns at once.
            m_isLoadFriendFinish = true;
        },
        [this](const QMXHttpError &) {
            m_isLoadFriendFinish = true;
            error(6);
        });
}

// No value means access is not authorised, while an empty hash means that no dialable number was
// found.
std::optional<QHash<QString, QString>> WeiboFriend::allPhoneNumber() const
{
    platform::AddressBook &book = platform::Services::addressBook();
    if (book.authorizationStatus() != platform::AuthorizationStatus::Authorized)
        return std::nullopt;
    QHash<QString, QString> numbers;
    for (const platform::Contact &person : book.contacts()) {
        QString name = person.compositeName();
        // These texts stand for a missing name; the number is kept, with an empty name.
        if (name == QLatin1String("null") || name == QLatin1String("(null)"))
            name.clear();
        for (const QString &value : person.phoneNumbers) {
            // The rule every picker and the address-book upload keep numbers by.
            const QString number = UploadContact::dialableNumber(value);
            if (!number.isEmpty())
                numbers.insert(number, name);
        }
    }
    return numbers;
}
