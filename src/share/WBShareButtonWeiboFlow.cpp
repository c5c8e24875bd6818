/*
 * Takes a tap on the Weibo row to an opened share by way of a chain of asynchronous replies. A
 * Weibo account has its own token checked; another account has its binding fetched first, and a
 * missing or refused identity leads to the Weibo login. These paths meet in loginSinaSuccess(),
 * which stores the identity on the user and either opens the share or first asks whether to bind.
 * The key's bIsBinded decides between the two: true means the question is still to be asked.
 * Replies can come after the key or the user is gone, so the handlers look both up again.
 */
#include "share/WBShareButtonWeiboFlow.h"

#include "core/QMXAppDelegate.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXRootNavigationController.h"
#include "core/UIImageSize.h"
#include "platform/AlertView.h"
#include "share/ShareToWeiboOrWeixin.h"
#include "share/WeiboAccountSteps.h"
#include "toolkit/WBShareButton.h"

#include <QTimer>

using namespace weiboaccount;

WBShareButtonWeiboFlow *WBShareButtonWeiboFlow::of(WBShareButton *button)
{
    if (!button)
        return nullptr;
    // The key's direct children serve as the register of flows, so a second tap finds the first
    // tap's flow and no separate map has to be kept in step with the keys.
    if (auto *flow = button->findChild<WBShareButtonWeiboFlow *>(QString(), Qt::FindDirectChildrenOnly))
        return flow;
    return new WBShareButtonWeiboFlow(button);
}

WBShareButtonWeiboFlow::WBShareButtonWeiboFlow(WBShareButton *button) : QObject(button), m_button(button) {}

WBShareButtonWeiboFlow::~WBShareButtonWeiboFlow()
{
    // The login object is shared and holds this flow as its delegate. It is cleared so that no
    // login answer reaches a destroyed flow, but just while it is still this one: another key's
    // flow may have taken over since.
    if (SinaWeiboLogin *login = SinaWeiboLogin::shared(); login && login->delegate() == this)
        login->setDelegate(nullptr);
}

void WBShareButtonWeiboFlow::showHud()
{
    if (m_button && m_button->wbsbDelegate())
        m_button->wbsbDelegate()->WBShareBtnShowHud();
}

void WBShareButtonWeiboFlow::hideHud()
{
    if (m_button && m_button->wbsbDelegate())
        m_button->wbsbDelegate()->WBShareBtnHideHud();
}

void WBShareButtonWeiboFlow::sinaLoginPressed()
{
    const std::shared_ptr<QMXUser> me = user();
    // An empty account type means it cannot be told which of the two paths applies, so the tap
    // ends before progress is shown.
    if (!m_button || !me || me->type.isEmpty())
        return;
    showHud();
    if (me->type == SinaType) {
        // The account is itself a Weibo identity, so there is nothing to bind: false makes
        // loginSinaSuccess() open the share without the question.
        m_button->setBIsBinded(false);
        checkToken(this, me->userAccount, me->password, [this](const QVariant &r) { reqSinaUserInfoFinished(r); },
                   [this](const QMXHttpError &) { reqSinaUserInfoFailed(); });
        return;
    }
    requestBindings(this, me->userId, [this](const QVariant &r) { getBindingAccountFinished(r); },
                    [this](const QMXHttpError &) {
                        // Nothing else would take the progress display away.
                        hideHud();
                        if (m_button && m_button->wbsbDelegate())
                            m_button->wbsbDelegate()->WBShareBtnShowToast(NetworkToast);
                    });
}

void WBShareButtonWeiboFlow::getBindingAccountFinished(const QVariant &reply)
{
    if (!m_button)
        return;
    // The binding's account and password fields serve as Weibo uid and token. They are kept on the
    // key, where sinaWeiboLoginFinish() later compares the uid with that of a new login.
    if (const std::optional<AccountItem> binding = firstWeiboBinding(reply)) {
        m_button->setBIsBinded(false);
        m_button->setSinaUid(binding->account);
        m_button->setSinaToken(binding->password);
        showHud();
        checkToken(this, m_button->sinaUid(), m_button->sinaToken(),
                   [this](const QVariant &r) { reqSinaUserInfoFinished(r); },
                   [this](const QMXHttpError &) { reqSinaUserInfoFailed(); });
        return;
    }
    hideHud();
    // No binding was found, so an identity won by the login is a new one and the bind question is
    // due.
    m_button->setBIsBinded(true);
    QTimer::singleShot(LoginDelayMs, this, &WBShareButtonWeiboFlow::showSinaLoginView);
}

void WBShareButtonWeiboFlow::reqSinaUserInfoFinished(const QVariant &reply)
{
    hideHud();
    const std::shared_ptr<QMXUser> me = user();
    if (!m_button || !me)
        return;
    // An error in the reply means Weibo did not take the token, though the request itself went
    // through; a new login replaces it, as after a failed request.
    if (!replyError(reply).isEmpty()) {
        showSinaLoginView();
        return;
    }
    const QString name = reply.toMap().value(QStringLiteral("name")).toString();
    if (me->type == SinaType) {
        me->wbUid = me->userAccount;
        me->wbToken = me->password;
    } else {
        me->wbUid = m_button->sinaUid();
        me->wbToken = m_button->sinaToken();
    }
    // Copies, because loginSinaSuccess() takes references and writes the same user fields they
    // would otherwise refer to; the update after it needs the same pair.
    const QString uid = me->wbUid;
    const QString token = me->wbToken;
    loginSinaSuccess(uid, token);
    updateTokenAndNickName(uid, token, name);
}

void WBShareButtonWeiboFlow::reqSinaUserInfoFailed()
{
    hideHud();
    showSinaLoginView();
}

void WBShareButtonWeiboFlow::showSinaLoginView() { startLogin(this); }

void WBShareButtonWeiboFlow::sinaWeiboLoginFinish(const std::shared_ptr<QMXUser> &result)
{
    const std::shared_ptr<QMXUser> me = user();
    if (!m_button || !me || me->type.isEmpty() || !result)
        return;
    // The key knows no bound uid, so the login brings an identity not yet tied to this account: it
    // is stored and the user is asked about binding.
    if (me->type != SinaType && m_button->sinaUid().isEmpty()) {
        m_button->setBIsBinded(true);
        me->wbToken = result->wbToken;
        me->wbUid = result->wbUid;
        loginSinaSuccess(me->wbUid, me->wbToken);
        return;
    }
    m_button->setBIsBinded(false);
    // The account is bound to one Weibo identity and the login came back with another. Both fields
    // are emptied so that the foreign identity is not used for sharing.
    if (me->type != SinaType && m_button->sinaUid() != result->wbUid) {
        me->wbToken.clear();
        me->wbUid.clear();
        // Without a usable identity the share cannot go on: the alert ends the flow.
        alert(AlreadyBoundText, false, QStringLiteral("weiboAlreadyBound"));
        return;
    }
    // The share goes ahead before the check below answers; that check serves to fetch the current
    // name for the server's record, and its failure just ends the progress display.
    loginSinaSuccess(result->wbUid, result->wbToken);
    checkToken(this, me->wbUid, me->wbToken, [this](const QVariant &r) { reqSinaUserInfoAndUpdate(r); },
               [this](const QMXHttpError &) { hideHud(); });
}

void WBShareButtonWeiboFlow::reqSinaUserInfoAndUpdate(const QVariant &reply)
{
    hideHud();
    const std::shared_ptr<QMXUser> me = user();
    if (!me || !replyError(reply).isEmpty())
        return;
    const QString name = reply.toMap().value(QStringLiteral("name")).toString();
    if (me->type == SinaType)
        updateTokenAndNickName(me->userAccount, me->password, name);
    else
        updateTokenAndNickName(me->wbUid, me->wbToken, name);
}

void WBShareButtonWeiboFlow::loginSinaSuccess(const QString &uid, const QString &token)
{
    const std::shared_ptr<QMXUser> me = user();
    // Type 4 stops here: the identity is not stored on the user and no share is opened.
    if (!m_button || !me || m_button->type() == 4)
        return;
    // Runs before the assignments below, while the user still holds the former uid and token.
    keepRenewedToken(*me, uid, token);
    me->wbUid = uid;
    me->wbToken = token;
    if (!m_button->bIsBinded()) {
        pageToAccordingArgument();
        return;
    }
    auto *question = new ui::AlertView(QString(), BindQuestionText, QStringLiteral("取消"), {QStringLiteral("绑定")});
    question->setObjectName(QStringLiteral("weiboBindQuestion"));
    // The alert is not a child of this flow, so its callback has to find out whether the flow
    // still exists.
    QPointer<WBShareButtonWeiboFlow> self(this);
    question->setClickedCallback([self](ui::AlertView &, int index) {
        if (self)
            self->bindAnswer(index);
    });
    question->show();
}

void WBShareButtonWeiboFlow::bindAnswer(int buttonIndex)
{
    // Index 0 is the cancel button: declining the binding still shares, with the identity just
    // stored.
    if (buttonIndex == 0) {
        pageToAccordingArgument();
        return;
    }
    showHud();
    const std::shared_ptr<QMXUser> me = user();
    if (!me)
        return;
    // A false result goes straight to hideHud(), since progress was shown above. A failed request
    // is handled like a failed token check and opens the login again.
    if (!requestBinding(this, *me, [this](const QVariant &r) { reqSinaBindingAccountAndLoginFinished(r); },
                        [this](const QMXHttpError &) { reqSinaUserInfoFailed(); }))
        hideHud();
}

void WBShareButtonWeiboFlow::reqSinaBindingAccountAndLoginFinished(const QVariant &reply)
{
    hideHud();
    // A refused binding does not stop the share; it opens once the alert is answered.
    if (bindingAccepted(reply))
        pageToAccordingArgument();
    else
        alert(RefusedText, true, QStringLiteral("weiboBindRefused"));
}

void WBShareButtonWeiboFlow::updateTokenAndNickName(const QString &uid, const QString &token, const QString &name)
{
    const std::shared_ptr<QMXUser> me = user();
    if (!me)
        return;
    // Success and failure do the same, because the share does not depend on this update.
    updateBinding(this, *me, uid, token, name, [this](const QVariant &) { hideHud(); },
                  [this](const QMXHttpError &) { hideHud(); });
}

void WBShareButtonWeiboFlow::alert(const QString &message, bool thenShare, const QString &name)
{
    auto *box = new ui::AlertView(QString(), message, QStringLiteral("确定"));
    box->setObjectName(name);
    // Without thenShare the alert gets no callback, so the flow ends with it.
    if (thenShare) {
        QPointer<WBShareButtonWeiboFlow> self(this);
        box->setClickedCallback([self](ui::AlertView &, int) {
            if (self)
                self->pageToAccordingArgument();
        });
    }
    box->show();
}

QMXBaseViewController *WBShareButtonWeiboFlow::getTopViewController() const
{
    // Prefers the screen on top of the navigation stack. The key's host screen steps in when the
    // app, its navigation or a top screen of the right class is missing.
    if (QMXAppDelegate *app = QMXAppDelegate::instance())
        if (QMXRootNavigationController *navigation = app->navigation())
            if (auto *top = qobject_cast<QMXBaseViewController *>(navigation->topViewController()))
                return top;
    return m_button ? m_button->hostScreen() : nullptr;
}

void WBShareButtonWeiboFlow::pageTo(const QString &className)
{
    if (QMXBaseViewController *top = getTopViewController())
        top->pageToViewControllerForName(className);
}

void WBShareButtonWeiboFlow::pageToAccordingArgument()
{
    if (!m_button)
        return;
    QMXBaseViewController *top = getTopViewController();
    if (!top)
        return;
    const int type = m_button->type();
    top->putValueToParamDictionary(ShareToWeiboOrWeixin::SinaShareDict, m_button->descText(), QStringLiteral("DescText"));
    top->putValueToParamDictionary(ShareToWeiboOrWeixin::SinaShareDict, type, QStringLiteral("btnType"));
    // Turns the type into one bit to test against the masks: type 5 gives 0x20, which is in
    // 0xFEA4, so the picture step opens. Type 4 gives 0x10, in neither mask, and opens nothing.
    // The range test keeps the shift defined for types outside 0 to 31.
    const quint32 bit = type >= 0 && type < 32 ? (1u << type) : 0;
    if (bit & PictureStepMask) {
        hideHud();
        QMXBaseViewController *host = m_button->hostScreen();
        if (!host)
            return;
        // The picture is taken of the screen holding the key, while the values go through the top
        // screen; the two can differ.
        top->putValueToParamDictionary(ShareToWeiboOrWeixin::SinaShareDict, UIImageSize::screenShotByView(host),
                                       QStringLiteral("ScreenImage"));
        top->putValueToParamDictionary(ShareToWeiboOrWeixin::SinaShareDict, QStringLiteral("1"),
                                       QStringLiteral("isScreenShot"));
        pageTo(ShareToWeiboOrWeixin::EditImageScreen);
    } else if (bit & ComposerMask) {
        pageTo(ShareToWeiboOrWeixin::ComposerScreen);
    }
}
