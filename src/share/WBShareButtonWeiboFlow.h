#pragma once

#include "account/SinaWeiboLogin.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class QMXBaseViewController;
class WBShareButton;

// The share key's Sina Weibo row: makes sure a usable Weibo identity is at hand for the signed-in
// user (a Weibo account's own token, or the account's Weibo binding checked with Weibo, or a new
// Weibo login, with the question whether to bind it), keeps the server's record of the bound
// identity current, then writes "DescText" and "btnType" into the share dictionary and opens the
// picture step or the share composer by the key's share type.
//
// One flow per key, a child of the key, created on the first tap; its state (bIsBinded, sinaUid,
// sinaToken) lives on the key between taps. Progress is shown and hidden through the key's
// delegate. Requests and alerts end with the key.
class WBShareButtonWeiboFlow : public QObject, public SinaWeiboLoginDelegate {
    Q_OBJECT
public:
    static constexpr int LoginDelayMs = 500;
    static inline const QString NetworkToast = QStringLiteral("网速不给力，请检查网络！");
    static inline const QString RefusedText = QStringLiteral("该微博已被绑定或已被注册,但仍可以用该账号分享");
    // Share types whose share starts on the picture step with a screenshot of the host (2, 5, 7,
    // 9 to 15), and those that start on the composer (1, 6, 8, 20, 21).
    static constexpr quint32 PictureStepMask = 0xFEA4;
    static constexpr quint32 ComposerMask = 0x300142;

    // The key's flow, made on first use.
    static WBShareButtonWeiboFlow *of(WBShareButton *button);

    explicit WBShareButtonWeiboFlow(WBShareButton *button);
    ~WBShareButtonWeiboFlow() override;

    // The Weibo row (after it told the screen 3).
    void sinaLoginPressed();
    // Opens the share by the key's type.
    void pageToAccordingArgument();

    void sinaWeiboLoginFinish(const std::shared_ptr<QMXUser> &user) override;

private:
    void getBindingAccountFinished(const QVariant &reply);
    void reqSinaUserInfoFinished(const QVariant &reply);
    void reqSinaUserInfoFailed();
    void showSinaLoginView();
    void loginSinaSuccess(const QString &uid, const QString &token);
    void bindAnswer(int buttonIndex);
    void reqSinaBindingAccountAndLoginFinished(const QVariant &reply);
    void reqSinaUserInfoAndUpdate(const QVariant &reply);
    void updateTokenAndNickName(const QString &uid, const QString &token, const QString &name);
    void alert(const QString &message, bool thenShare, const QString &name);
    QMXBaseViewController *getTopViewController() const;
    void pageTo(const QString &className);

    void showHud();
    void hideHud();

    QPointer<WBShareButton> m_button;
};
