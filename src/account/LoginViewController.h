#pragma once

// The login screen, phone road: a phone number and a password, login, registration, the
// forgotten password and back to the login index page. The typed password becomes its password
// digest the moment the login is asked for and leaves the field; only the digest travels on (the
// sign-in model sends it and keeps it in the keychain). The account field is prefilled with a
// stored phone account; no password is ever filled in.
//
// The fields sit on a panel that moves up while one of them is being edited, so that both stay
// above the keyboard; the keyboard's bar ("上一项", "下一项", "完成") shows along the bottom meanwhile,
// and the buttons of the other sign-in ways take no touches.
//
// The other sign-in ways: WeChat, Sina Weibo and QQ (the QQ app, or QQ's web authorisation in the
// browser when the app is missing). Without WeChat on this computer its button is hidden and the
// QQ and Weibo buttons close the gap. Each way hands back a record of its own with the account and
// secret, which the sign-in model sends; an account the server does not know has its profile
// fetched ("正在获取信息..", the controls off meanwhile) and goes on to the registration's profile
// step with the root user prefilled. A WeChat sign-in leaves its access token on the root user.
#include "account/LoginBase.h"
#include "account/SinaWeiboLogin.h"
#include "account/TencentQQLogin.h"
#include "account/ThirdGetUserInfoBase.h"
#include "account/WeiXinLogin.h"
#include "core/QMXBaseViewController.h"
#include "toolkit/TextFieldToolBar.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class QMXActivityIndicator;
class WeiBoLoginModel;
class TencentOAuthLoginModel;
class WeiXinLoginModel;

class LoginViewController : public QMXBaseViewController,
                            public LoginBaseDelegate,
                            public TextFieldToolBarDelegate,
                            public WeiXinLoginDelegate,
                            public SinaWeiboLoginDelegate,
                            public TencentQQLoginDelegate,
                            public ThirdGetUserInfoDelegate {
    Q_OBJECT
public:
    static inline const QString CancelledText = QStringLiteral("取消登录");
    static inline const QString WeiboFailedText = QStringLiteral("连接新浪微博失败");
    static inline const QString WeiboTokenText = QStringLiteral("微博账号Token失效");
    static inline const QString QQNetworkText = QStringLiteral("连接到腾讯服务器失败");
    static inline const QString FetchingText = QStringLiteral("正在获取信息..");
    static inline const QString FetchFailedText = QStringLiteral("获取信息失败");

    static constexpr int AccountTag = 1;
    static constexpr int PasswordTag = 2;
    // The top of the heading ("溪石港") in the form on the standard phone, and the least room it
    // keeps below the status bar.
    static constexpr int HeadingTop = 92;
    static constexpr int HeadingMargin = 4;
    // Where the form and the other sign-in ways stand on a screen of a height. On the standard
    // phone and taller ones the form hangs from the title bar and the other ways from the bottom;
    // on a shorter one the room between them shrinks in proportion, so that no text lies over a key.
    struct FormLayout {
        int heading = 0;   // "溪石港", 40 high
        int slogan = 0;    // 20 high
        int account = 0;   // the fields and the login key, 44 high each
        int password = 0;
        int login = 0;
        int links = 0;     // "注册新账号" and "忘记密码？", 32 high
        int indicator = 0; // the profile-fetch text, 18 high
        int otherWays = 0; // "其他方式登录", 20 high
        int ways = 0;      // the three ways' marks and names, 74 high
    };
    static FormLayout formLayout(int screenHeight);
    static constexpr double RaiseSeconds = 0.3;
    static constexpr double LowerSeconds = 0.25;
    // How far the panel moves up for a field (system version 7 and later: from a top of 0).
    static int raisedTop(int tag, int screenHeight);

    static inline const QString AccountEmptyText = QStringLiteral("请输入手机号码！");
    static inline const QString PasswordEmptyText = QStringLiteral("请输入密码！");

    explicit LoginViewController(QWidget *parent = nullptr);
    ~LoginViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // ---- actions ----
    void leftButtonClicked();
    void loginBtnPressed();
    void registerButtonPressed();
    void forgotPasswordPressed();
    void backgroundViewTouch();
    void weixinLoginPressed();
    void sinaLoginPressed();
    void tencentQQLoginPressed();

    // ---- the keyboard ----
    bool isKeyboardShown() const { return m_keyboardShown; }
    void keyboardWillShow();
    void keyboardWillHide();
    // Both fields give up the keyboard and the panel goes back down.
    void dismissKeyboard();

    // ---- TextFieldToolBarDelegate ----
    void TFAnimateView(quint64 tag) override;
    void TFDonePressed() override;

    // ---- LoginBaseDelegate ----
    void LBRequestStart() override;
    void LBRequestFinished() override;
    void LBRequestFaild() override;
    void LBLoginInto(const QMXUser &user) override;
    void LBFristLoginHasID(const QMXUser &user) override;
    void LBFristLogin(const QMXUser &user) override;
    void LBLoginOut() override;

    // ---- WeiXinLoginDelegate ----
    void weiXinLoginStart(const QMXUser *user) override;
    void weiXinLoginFinish(const std::shared_ptr<QMXUser> &user) override;
    // ---- SinaWeiboLoginDelegate ----
    void sinaWeiboLoginFinish(const std::shared_ptr<QMXUser> &user) override;
    void sinaweiboLogInDidCancel() override;
    void sinaweiboLogInDidFailWithError() override;
    void sinaweiboAccessTokenInvalidOrExpired() override;
    // ---- TencentQQLoginDelegate (the QQ app) ----
    void tencentDidLogin() override;
    void tencentDidNotLogin(bool cancelled) override;
    void tencentDidNotNetWork() override;
    void tencentDidLogout() override;
    // The QQ web result: signs in with the open id and token.
    void tencentDidLogin(const QString &openId, const QString &accessToken);
    // ---- ThirdGetUserInfoDelegate ----
    void registerBaseHttpFinished(const std::shared_ptr<QMXUser> &user) override;
    void registerBaseHttpFailed() override;

    // ---- views ----
    QWidget *panel() const { return m_panel; }
    QLineEdit *accountTextField() const { return m_accountTextField; }
    QLineEdit *passwordTextField() const { return m_passwordTextField; }
    QPushButton *loginBtn() const { return m_loginBtn; }
    QWidget *weixinView() const { return m_weixinView; }
    QWidget *qqView() const { return m_qqView; }
    QWidget *sinawbView() const { return m_sinawbView; }
    TextFieldToolBar *toolBar() const { return m_toolBar; }
    LoginBase *loginBase() const { return m_loginBase; }
    QString registerType() const { return m_registerType; }
    WeiXinLogin *wxLogin() const { return m_wxLogin; }
    QLabel *indicatorLabel() const { return m_indicatorLabel; }
    QMXActivityIndicator *indicator() const { return m_indicator; }
    bool isFetchingProfile() const { return m_fetchingProfile; }
    QString weiXinAccessToken() const { return m_weiXinAccessToken; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void buildViews();
    QWidget *makeSignInWay(const QString &objectName, const QString &title, const QColor &color, const QString &mark,
                           int x, int y, void (LoginViewController::*pressed)());
    void fetchProfile();
    void setControlsEnabled(bool enabled);
    void keepWeiXinAccessToken();
    void textFieldDidBeginEditing(QLineEdit *field);
    void moveViewForTag(int tag);
    void setOtherWaysTouchable(bool touchable);
    int screenHeight() const;

    QWidget *m_panel = nullptr;
    QLineEdit *m_accountTextField = nullptr;
    QLineEdit *m_passwordTextField = nullptr;
    QPushButton *m_loginBtn = nullptr;
    QPushButton *m_registerBtn = nullptr;
    QPushButton *m_forgotBtn = nullptr;
    QWidget *m_weixinView = nullptr;
    QWidget *m_qqView = nullptr;
    QWidget *m_sinawbView = nullptr;
    QLabel *m_indicatorLabel = nullptr;
    QMXActivityIndicator *m_indicator = nullptr;
    QPointer<WeiXinLogin> m_wxLogin;
    QPointer<WeiBoLoginModel> m_wbModel;
    QPointer<TencentOAuthLoginModel> m_toModel;
    QPointer<WeiXinLoginModel> m_wxModel;
    QPointer<TencentQQLogin> m_qqLogin;
    QString m_weiXinAccessToken;
    QString m_webQQAccessToken;
    QString m_webQQOpenId;
    bool m_fetchingProfile = false;
    TextFieldToolBar *m_toolBar = nullptr;
    QPointer<LoginBase> m_loginBase;
    QString m_registerType;
    bool m_keyboardShown = false;
};
