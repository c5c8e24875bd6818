#pragma once

// QQ sign-in without the QQ app: the QQ open platform's OAuth 2.0 authorisation in the desktop's
// browser. The desktop has no web view inside the program, so the authorisation page opens in the
// browser (platform::Services::urlOpener()) and the redirect comes back to a small listener of this
// screen at http://127.0.0.1:<free port>/qmxweb/, which answers the browser with a short page
// ("授权完成，请返回溪石港").
//
// - Each screen sends a fresh random state and takes the code only from a redirect that carries it
//   back; any other request to the listener is answered and ignored.
// - The listener takes loopback connections only, and only while the screen lives.
// - The code becomes a token ("oauth2.0/token": the access_token piece wherever it stands), the
//   token an open id ("oauth2.0/me", "callback(" and ");" removed). The two fetches are texts, run
//   one after the other, asynchronously, 10 s each, under the busy view.
// - Both values go under "access_token" and "openid" into the parameter-cache model
//   "WebTencentOauth" only when both were had; whatever the outcome the screen then goes back to
//   the login screen, which signs in with them.
// - A browser that cannot be started, or a user who never comes back from it, ends the wait after
//   AuthorisationTimeoutMs: the screen says the sign-in failed, stops listening and waits for the
//   back button.
// Codes and tokens are never logged.
#include "core/QMXBaseViewController.h"

#include <QPointer>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QTcpServer;
class QTcpSocket;
class QTimer;
class QMXActivityIndicator;

inline const QString WebTencentOauthDict = QStringLiteral("WebTencentOauth");

class TencentOAuthController : public QMXBaseViewController {
    Q_OBJECT
public:
    static constexpr int FetchTimeoutMs = 10000;
    // How long the browser has to come back with the redirect.
    static constexpr int AuthorisationTimeoutMs = 180000;
    static inline const QString TimedOutText = QStringLiteral("QQ登录失败\n没有等到浏览器中的授权\n请返回后重试");
    static inline const QString RedirectPath = QStringLiteral("/qmxweb/");
    static inline const QString DoneText = QStringLiteral("授权完成，请返回溪石港");

    explicit TencentOAuthController(QWidget *parent = nullptr);
    ~TencentOAuthController() override;

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    void leftButtonClicked();

    // Opens the authorisation page in the browser.
    void loadOAuthUrl();
    // The address of the authorisation page.
    QString oauthUrl() const;

    // The redirect address (empty when the listener could not listen) and the state of this screen.
    QString redirectUri() const;
    QString state() const { return m_state; }
    quint16 listenerPort() const;
    bool isListening() const;
    bool isBusy() const;
    QLabel *messageLabel() const { return m_messageLabel; }
    // The wait for the browser (tests shorten it); 0 or less puts back the default.
    static void setAuthorisationTimeout(int ms);
    static int authorisationTimeout();
    bool isWaitingForBrowser() const;

    // A redirect that reached the listener (path and query as received).
    void handleRedirect(const QString &target);

private:
    void buildViews();
    void acceptConnection();
    void readRequest(QTcpSocket *socket);
    void fetchToken(const QString &code);
    void fetchOpenId(const QString &accessToken);
    QNetworkReply *fetchText(const QString &address);
    void finishFlow(const QString &accessToken, const QString &openId);
    void setBusy(bool busy, const QString &text);
    void authorisationTimedOut();

    QString m_state;
    QString m_redirectUri;
    QTcpServer *m_listener = nullptr;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QLabel *m_messageLabel = nullptr;
    QMXActivityIndicator *m_indicatorView = nullptr;
    QTimer *m_authorisationTimer = nullptr;
    bool m_redirected = false;
};
