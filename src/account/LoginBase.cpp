/*
 * Runs one sign-in at a time, from the login request to the stored login and the session's user.
 * loginByType keeps the account, password, type and session flag in members, and
 * requestLoginFinished reads them back to fill the user record, so they have to survive until the
 * reply is handled. A reply can sign the user in, send a third-party account on to registration,
 * or end in logout, which wipes the stored login; unreadable replies and transport failures leave
 * that login alone. The user goes to the root controller when there is one, otherwise straight to
 * the session.
 */
#include "account/LoginBase.h"

#include "account/LoginSQLModel.h"
#include "core/MTADataStatistics.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/QMXRootNavigationController.h"
#include "core/RootController.h"
#include "core/Session.h"
#include "core/UserInfoSQL.h"
#include "core/UserParser.h"
#include "net/NetWorkManage.h"
#include "platform/Toast.h"

namespace {

const QString kMyStocks = QStringLiteral("myStocks");
const QString kPhone = QStringLiteral("mb");

void track(const QString &event, const QString &clickType)
{
    MTADataStatistics::trackCustomKeyValueEvent(event, QVariantMap{{QStringLiteral("ClickType"), clickType}});
}

// The authorisation event of a third-party login, sent when it starts.
void trackAuthorised(const QString &type)
{
    // A phone login matches none of these branches and so reports nothing at this point; its first
    // event comes from trackVerified.
    if (type == QLatin1String("sinawb"))
        track(QStringLiteral("MTAWeiboReqSuc"), QStringLiteral("(3-2)Weibo授权成功"));
    else if (type == QLatin1String("qq"))
        track(QStringLiteral("MTAQQReqSuc"), QStringLiteral("(2-2)QQ授权成功"));
    else if (type == QLatin1String("weixin"))
        track(QStringLiteral("MTAWeiXinReqSuc"), QStringLiteral("(1-2)微信授权成功"));
}

// The verification event of a successful reply.
void trackVerified(const QString &type)
{
    if (type == kPhone)
        track(QStringLiteral("MTAPhoneVarUser"), QStringLiteral("(4-2)验证后台用户信息"));
    else if (type == QLatin1String("sinawb"))
        track(QStringLiteral("MTAWeiboVarUser"), QStringLiteral("(3-3)验证后台用户信息"));
    else if (type == QLatin1String("qq"))
        track(QStringLiteral("MTAQQVarUser"), QStringLiteral("(2-3)验证后台用户信息"));
    else if (type == QLatin1String("weixin"))
        track(QStringLiteral("MTAWeiXinVarUser"), QStringLiteral("(1-3)验证后台用户信息"));
}

// The reply's "errmsg" as text, or the general failure text.
QString failureText(const QVariantMap &reply)
{
    const QString message = QMXBaseParserJson::stringParser(reply, QStringLiteral("errmsg"));
    return message.isEmpty() ? LoginBase::LoginFailedText : message;
}

// Null when there is no application delegate or it has no root controller; setRootLoginUser and
// logout then work on the session directly.
RootController *rootController()
{
    QMXAppDelegate *delegate = QMXAppDelegate::instance();
    return delegate ? delegate->rootController() : nullptr;
}

} // namespace

LoginBase::LoginBase(QObject *parent) : QMXBaseObj(parent)
{
}

LoginBase::~LoginBase() = default; // QMXRequestOwner cancels an outstanding login

LoginBaseDelegate *LoginBase::lbDelegate() const
{
    return delegate();
}

// The cast goes sideways from the interface to QObject, which works because LoginBaseDelegate is
// polymorphic. The flag is kept beside the QPointer because a null pointer alone cannot tell a
// destroyed QObject from a delegate that never was one. A delegate that is no QObject must be
// reset by its owner before it dies.
void LoginBase::setLbDelegate(LoginBaseDelegate *delegate)
{
    m_lbDelegate = delegate;
    QObject *object = dynamic_cast<QObject *>(delegate);
    m_delegateObject = object;
    m_delegateIsObject = object != nullptr;
}

LoginBaseDelegate *LoginBase::delegate() const
{
    // A delegate that is a QObject is dropped once it is destroyed.
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_lbDelegate;
}

void LoginBase::loginByType(const QString &type, const QString &account, const QString &password, int sessionGet)
{
    // Stands before the check for an outstanding request, so the event is sent even when the call
    // is then ignored.
    trackAuthorised(type);
    if (!m_bReqFinished)
        return; // one login at a time: this call changes nothing

    m_currentAccount = account;
    m_currentPassword = password;
    m_currentType = type;
    m_currentSessionGet = sessionGet;
    if (LoginBaseDelegate *d = delegate())
        d->LBRequestStart();

    // The password goes as given: a phone account's is its digest already, a third-party one's
    // its token.
    m_bReqFinished = false;
    // The result is kept in a QPointer, so it turns null by itself when the request object is
    // destroyed.
    m_request = NetWorkManage::shareSingleNetWork()->reqLogin(this, account, password, type,
                                                              QString::number(sessionGet),
                                                              &LoginBase::requestLoginFinished,
                                                              &LoginBase::requestLoginFailed);
    // The second condition covers a callback that already ran inside reqLogin: it has set the
    // flag, and without the test the failure would be reported twice.
    if (!m_request && !m_bReqFinished) {
        // Nothing could be sent (no base URL): the same as a failed load.
        requestLoginFailed(QMXHttpError{});
    }
}

// The model counts as idle before the delegate is told, so bReqFinished already answers true
// inside LBRequestFinished.
void LoginBase::notifyRequestFinished()
{
    m_bReqFinished = true;
    m_request.clear();
    if (LoginBaseDelegate *d = delegate())
        d->LBRequestFinished();
}

void LoginBase::finishWithBadReply()
{
    // The server answered something this version cannot read: nothing stored changes.
    showToast(LoginFailedText);
}

void LoginBase::requestLoginFinished(const QVariant &replyValue)
{
    // LBRequestFinished may delete this model. The guard is a local, so it can still be read
    // afterwards, while touching a member then would be use of freed memory.
    const QPointer<LoginBase> self(this);
    notifyRequestFinished();
    if (!self)
        return; // the delegate let the model go
    if (replyValue.metaType().id() != QMetaType::QVariantMap) {
        finishWithBadReply();
        return;
    }
    const QVariantMap reply = replyValue.toMap();
    // A refused status also removes the stored login, unlike the reply of the wrong shape above.
    if (!QMXBaseParserJson::parseBaseIsOk(reply)) {
        showToast(failureText(reply));
        logout();
        return;
    }
    trackVerified(m_currentType);
    // An accepted reply without this key decides nothing: the message is shown, the stored login
    // stays and no further delegate call follows.
    if (!reply.contains(QStringLiteral("isRegist"))) {
        showToast(failureText(reply));
        return;
    }

    if (QMXBaseParserJson::boolParser(reply, QStringLiteral("isRegist"))) {
        const QVariant userValue = reply.value(QStringLiteral("user"));
        if (userValue.metaType().id() != QMetaType::QVariantMap) {
            finishWithBadReply();
            return;
        }
        auto user = std::make_shared<QMXUser>();
        UserParser::parserMyInfoJson(userValue.toMap(), *user);
        user->sessionId = QMXBaseParserJson::stringParser(reply, QStringLiteral("sessionid"));
        // An empty id is tested before the format check because the two end differently: empty
        // means no such user and logs out, a malformed one is an unreadable reply and changes
        // nothing.
        if (user->userId.isEmpty()) {
            showToast(NoSuchUserText);
            logout();
            return;
        }
        // The id names rows, keychain items and cached files: only a plain number is taken.
        if (!UserInfoSQL::isValidUserId(user->userId)) {
            finishWithBadReply();
            return;
        }
        user->type = m_currentType;
        user->userAccount = m_currentAccount;
        user->password = m_currentPassword;
        // With a new session the row is inserted. With 0 the reply must belong to the user already
        // stored; when no login is stored its id is empty, cannot match, and the sign-in is
        // refused.
        if (m_currentSessionGet != 0) {
            LoginSQLModel::insertLoginInfo(*user);
        } else {
            const QMXUser stored = LoginSQLModel::selectLoginInfo();
            if (stored.userId != user->userId) {
                showToast(WrongPasswordText);
                logout();
                return;
            }
            user->sessionId = stored.sessionId; // the stored session goes on
            LoginSQLModel::updateLoginInfo(*user);
        }
        // The session gets the same shared record that the delegate is handed below, so both see
        // one user.
        setRootLoginUser(user);
        if (LoginBaseDelegate *d = delegate()) {
            // The value 1 leads to the callback for a user whose first-login steps are done; every
            // other value leads to the steps still to do.
            if (user->isFirstLogin == 1)
                d->LBLoginInto(*user);
            else
                d->LBFristLoginHasID(*user);
        }
        return;
    }

    // Phone accounts are not led to registration from here: an unknown one is answered like a
    // wrong password.
    if (m_currentType == kPhone) {
        showToast(WrongPasswordText);
        logout();
        return;
    }
    // A third-party account the server does not know: registration follows; nothing is stored.
    const std::shared_ptr<QMXUser> root = getRootLoginUser();
    // This is the shared record itself, so the registration that follows finds the account and
    // secret in the session's user.
    root->type = m_currentType;
    root->userAccount = m_currentAccount;
    root->password = m_currentPassword;
    if (LoginBaseDelegate *d = delegate())
        d->LBFristLogin(*root);
}

// Also called directly by loginByType when nothing could be sent. The stored login is kept, so a
// lost connection does not sign anyone out.
void LoginBase::requestLoginFailed(const QMXHttpError &error)
{
    Q_UNUSED(error);
    m_bReqFinished = true;
    m_request.clear();
    showToast(LoginFailedText);
    if (LoginBaseDelegate *d = delegate())
        d->LBRequestFaild();
}

// Only the local row is read; no request is sent to check that the stored login still holds.
bool LoginBase::getUserLoginInfoFromSQL()
{
    const QMXUser stored = LoginSQLModel::selectLoginInfo();
    if (stored.userId.isEmpty())
        return false;
    setRootLoginUser(stored);
    return true;
}

void LoginBase::setRootLoginUser(std::shared_ptr<QMXUser> user)
{
    if (!user)
        return;
    if (RootController *root = rootController())
        root->setUser(std::move(user));
    else
        Session::current().signIn(std::move(user));
}

// Copies the record, so later changes to the caller's object do not reach the session.
void LoginBase::setRootLoginUser(const QMXUser &user)
{
    setRootLoginUser(std::make_shared<QMXUser>(user));
}

std::shared_ptr<QMXUser> LoginBase::getRootLoginUser()
{
    std::shared_ptr<QMXUser> user = Session::current().user();
    if (!user) {
        user = std::make_shared<QMXUser>();
        setRootLoginUser(user);
    }
    return user;
}

// The delegate is told last, when the stored row is gone and the user is signed out, so whatever
// it reads then is already the signed-out state.
void LoginBase::logout()
{
    QMXCache::shareQMXCache().removeCacheValueForKey(kMyStocks);
    LoginSQLModel::deleteLoginInfo();
    if (RootController *root = rootController()) {
        root->setHomeRefresh(true);
        root->setUser(nullptr);
    } else {
        Session::current().signOut();
    }
    if (LoginBaseDelegate *d = delegate())
        d->LBLoginOut();
}

// Without a navigation controller there is no view to show the text on, and it is dropped
// silently.
void LoginBase::showToast(const QString &text)
{
    if (text.isEmpty())
        return;
    QMXAppDelegate *delegate = QMXAppDelegate::instance();
    QWidget *view = delegate && delegate->navigation() ? static_cast<QWidget *>(delegate->navigation()) : nullptr;
    if (view)
        ui::Toast::show(view, text, ui::Toast::Position::Bottom, ui::Toast::DefaultDurationMs);
}
