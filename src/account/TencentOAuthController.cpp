/*
 * Signs in to QQ through the system's browser and a listener on this computer that takes the
 * redirect. viewDidLoad() makes the state, starts the listener and then opens the authorisation
 * page, whose address carries both the state and the listener's port. The redirect runs through
 * acceptConnection(), readRequest() and handleRedirect(); fetchToken() trades its code for a token
 * and fetchOpenId() the token for an openid. finishFlow() stores the pair, or nothing after a
 * failure, and returns to the login screen. m_redirected lets one redirect through per screen.
 */
#include "account/TencentOAuthController.h"

#include "account/OpenPlatformReplies.h"
#include "core/QMXCache.h"
#include "net/NetWorkManage.h"
#include "net/OpenApiSettings.h"
#include "platform/Palette.h"
#include "platform/Services.h"
#include "platform/UrlOpener.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

#include <QHostAddress>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace {

const QString LoginScreen = QStringLiteral("LoginViewController");
// In bytes, for all that one connection has sent so far: 8192 are still read, 8193 are answered
// with 431.
constexpr int MaxRequestHead = 8192;

// A value in a query, its reserved characters escaped in lower case (":" as "%3a", "/" as "%2f").
QString encoded(const QString &value)
{
    QString text = QString::fromLatin1(QUrl::toPercentEncoding(value));
    QString lower;
    lower.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Only the escapes are lowered, the value's own letters keep their case: "A:B" becomes
        // "A%3AB" and then "A%3aB". A "%" in the value is already "%25" here, so each "%" starts
        // an escape of three characters; the loop's own step adds to the 2.
        if (text.at(i) == QLatin1Char('%') && i + 2 < text.size()) {
            lower += text.mid(i, 3).toLower();
            i += 2;
        } else {
            lower += text.at(i);
        }
    }
    return lower;
}

// Gives "qmx" and four random numbers of eight hex digits, 35 characters in all. The padding keeps
// the length fixed: 1f is written as "0000001f". The redirect has to bring the same text back.
QString newState()
{
    QString state = QStringLiteral("qmx");
    for (int i = 0; i < 4; ++i)
        state += QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, QLatin1Char('0'));
    return state;
}

QByteArray httpAnswer(int status, const QByteArray &reason, const QString &text)
{
    // Converted to UTF-8 before the head is written, because Content-Length counts bytes: a
    // Chinese character takes three.
    const QByteArray body = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>溪石港</title></head>"
                                           "<body style=\"font-family:sans-serif;text-align:center;margin-top:80px\">"
                                           "<h2>%1</h2></body></html>")
                                .arg(text.toHtmlEscaped())
                                .toUtf8();
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    out += "Content-Type: text/html; charset=utf-8\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += "Cache-Control: no-store\r\nConnection: close\r\n\r\n";
    return out + body;
}

QString qqBase()
{
    return OpenApiSettings::current().qqBase;
}

// One value for the whole program, read when a wait starts. Changing it does not touch a timer
// that is already running.
int g_authorisationTimeoutMs = TencentOAuthController::AuthorisationTimeoutMs;

} // namespace

TencentOAuthController::TencentOAuthController(QWidget *parent) : QMXBaseViewController(parent) {}

TencentOAuthController::~TencentOAuthController()
{
    if (m_reply)
        m_reply->abort();
}

void TencentOAuthController::viewDidLoad()
{
    // Comes before the listener is started, since a failure there is told through the message
    // label.
    buildViews();
    QMXBaseViewController::viewDidLoad();
    setCanDragBack(false);
    m_state = newState();
    m_network = new QNetworkAccessManager(this);
    m_listener = new QTcpServer(this);
    connect(m_listener, &QTcpServer::newConnection, this, &TencentOAuthController::acceptConnection);
    // Port 0 lets the system pick a free one, and the local address keeps the listener off the
    // network. When it fails, no browser is opened and the screen stays with the message.
    if (!m_listener->listen(QHostAddress::LocalHost, 0)) {
        setBusy(false, QStringLiteral("连接到腾讯服务器失败"));
        return;
    }
    // The port is known only after listen(). fetchToken() sends this same string again, as OAuth
    // wants the redirect address repeated when the code is exchanged.
    m_redirectUri = QStringLiteral("http://127.0.0.1:%1%2").arg(m_listener->serverPort()).arg(RedirectPath);
    loadOAuthUrl();
}

void TencentOAuthController::setAuthorisationTimeout(int ms)
{
    g_authorisationTimeoutMs = ms > 0 ? ms : AuthorisationTimeoutMs;
}

int TencentOAuthController::authorisationTimeout()
{
    return g_authorisationTimeoutMs;
}

bool TencentOAuthController::isWaitingForBrowser() const
{
    // The timer is made only once a browser has been opened, so before that the answer is no.
    return m_authorisationTimer && m_authorisationTimer->isActive();
}

void TencentOAuthController::authorisationTimedOut()
{
    // Once the redirect is in, this limit no longer applies: the requests that follow have their
    // own transfer timeout.
    if (m_redirected)
        return;
    // A redirect arriving after this would sign in behind the user's back: nobody listens now.
    if (m_listener)
        m_listener->close();
    setBusy(false, TimedOutText);
}

void TencentOAuthController::viewDidDisappear(bool animated)
{
    QMXBaseViewController::viewDidDisappear(animated);
    // Gone from view is gone from the flow: nothing listens for a redirect any more.
    if (m_listener)
        m_listener->close();
}

void TencentOAuthController::buildViews()
{
    const int w = ui::metrics::screenWidth;
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::white);
    setPalette(pal);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("titleBar"));
    bar->setAutoFillBackground(true);
    QPalette barPalette = bar->palette();
    // A deeper shade of the QQ blue, for the bar's white texts.
    barPalette.setColor(QPalette::Window, QColor(10, 115, 175));
    bar->setPalette(barPalette);
    bar->setGeometry(0, 0, w, ui::metrics::statusBarHeight + ui::metrics::navigationBarHeight);
    auto *back = new QPushButton(QStringLiteral("‹ 返回"), bar);
    back->setObjectName(QStringLiteral("backButton"));
    back->setGeometry(4, ui::metrics::statusBarHeight, 72, ui::metrics::navigationBarHeight);
    back->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; font-size: 16px; }")
                            .arg(ui::colors::css(ui::colors::white)));
    connect(back, &QPushButton::clicked, this, &TencentOAuthController::leftButtonClicked);
    auto *title = new QLabel(QStringLiteral("QQ登录"), bar);
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(80, ui::metrics::statusBarHeight, w - 160, ui::metrics::navigationBarHeight);
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: bold;").arg(ui::colors::css(ui::colors::white)));

    m_indicatorView = new QMXActivityIndicator(this);
    m_indicatorView->setObjectName(QStringLiteral("indicatorView"));
    m_indicatorView->setColor(ui::colors::qqBlue);
    m_indicatorView->setGeometry((w - 40) / 2, 180, 40, 40);

    m_messageLabel = new QLabel(this);
    m_messageLabel->setObjectName(QStringLiteral("messageLabel"));
    m_messageLabel->setTextFormat(Qt::PlainText);
    m_messageLabel->setAlignment(Qt::AlignCenter);
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setGeometry(30, 236, w - 60, 60);
    m_messageLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(ui::colors::css(ui::colors::textSecondary)));
    // The screen starts out busy, before the browser is opened; later steps change the words or
    // stop the indicator.
    setBusy(true, QStringLiteral("已在浏览器中打开QQ授权页面\n请在浏览器中完成授权"));
}

void TencentOAuthController::leftButtonClicked()
{
    goBackWithAnimated(true);
}

QString TencentOAuthController::redirectUri() const
{
    return m_redirectUri;
}

quint16 TencentOAuthController::listenerPort() const
{
    // 0 stands for a closed listener as well as for one not made yet.
    return isListening() ? m_listener->serverPort() : 0;
}

bool TencentOAuthController::isListening() const
{
    return m_listener && m_listener->isListening();
}

bool TencentOAuthController::isBusy() const
{
    // The indicator itself holds the busy state, so there is no second flag to keep in step with
    // it.
    return m_indicatorView && m_indicatorView->isAnimating();
}

QString TencentOAuthController::oauthUrl() const
{
    // All values go into one arg() call on purpose. It fills the places in a single pass, whereas
    // chained calls would take the "%3a" of an encoded value for the place %3.
    return qqBase() + QStringLiteral("oauth2.0/authorize?response_type=code&client_id=%1&redirect_uri=%2&state=%3&display=mobile")
                          .arg(encoded(NetWorkManage::tencentQQAppId()), encoded(redirectUri()), encoded(m_state));
}

void TencentOAuthController::loadOAuthUrl()
{
    if (!platform::Services::urlOpener().openUrl(QUrl(oauthUrl()))) {
        setBusy(false, QStringLiteral("无法打开浏览器"));
        return;
    }
    // A desktop opener that starts nothing still says yes: only the redirect tells.
    if (!m_authorisationTimer) {
        m_authorisationTimer = new QTimer(this);
        m_authorisationTimer->setSingleShot(true);
        connect(m_authorisationTimer, &QTimer::timeout, this, &TencentOAuthController::authorisationTimedOut);
    }
    // Starting a timer that already runs begins the full wait again.
    m_authorisationTimer->start(g_authorisationTimeoutMs);
}

void TencentOAuthController::acceptConnection()
{
    // One newConnection signal may stand for several waiting connections, so the queue is emptied
    // each time.
    while (QTcpSocket *socket = m_listener->nextPendingConnection()) {
        // Only this computer's browser may answer.
        if (!socket->peerAddress().isLoopback()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
    }
}

void TencentOAuthController::readRequest(QTcpSocket *socket)
{
    // A request may arrive in pieces. What has come so far is kept in the socket's "head" property
    // and joined with the new bytes until the blank line that ends the head is there.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    if (head.size() > MaxRequestHead) {
        socket->write(httpAnswer(431, "Request Header Fields Too Large", QStringLiteral("请求过长")));
        socket->disconnectFromHost();
        return;
    }
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        socket->setProperty("head", head);
        return;
    }
    // "GET /x?code=1 HTTP/1.1" splits into three parts, the second being the target. A line
    // without a space leaves the target empty and ends in the 404 below.
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    const QString target = requestLine.size() >= 2 ? QString::fromLatin1(requestLine.at(1)) : QString();
    const QString path = target.section(QLatin1Char('?'), 0, 0);
    // Browsers also ask for other things, such as an icon for the page. Those requests get a 404
    // and do not use up the redirect.
    if (requestLine.value(0) != "GET" || path != RedirectPath) {
        socket->write(httpAnswer(404, "Not Found", QStringLiteral("没有这个页面")));
        socket->disconnectFromHost();
        return;
    }
    const QUrlQuery query(target.section(QLatin1Char('?'), 1));
    // The state ties the answer to the request this screen made. Another state, or a second
    // redirect, gets a 400 and changes nothing.
    if (m_redirected || query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != m_state) {
        socket->write(httpAnswer(400, "Bad Request", QStringLiteral("授权无效，请返回溪石港重试")));
        socket->disconnectFromHost();
        return;
    }
    socket->write(httpAnswer(200, "OK", DoneText));
    // Bytes still waiting are sent before the connection closes, so the page reaches the browser
    // while the sign-in goes on.
    socket->disconnectFromHost();
    handleRedirect(target);
}

void TencentOAuthController::handleRedirect(const QString &target)
{
    const QString query = target.section(QLatin1Char('?'), 1);
    // Repeats the test of readRequest(), so that the rule of one redirect with the right state
    // holds for a direct call too.
    if (m_redirected || QUrlQuery(query).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != m_state)
        return;
    // Set before anything else happens, so that neither a late timeout nor another redirect can
    // interfere with the requests to come.
    m_redirected = true;
    if (m_authorisationTimer)
        m_authorisationTimer->stop();
    // One redirect per screen: the listener has done its work.
    if (m_listener)
        m_listener->close();
    // The query is still in its encoded form, so the state is passed encoded as well. The code is
    // decoded once here because fetchToken() encodes it again: a "%2f" left as it is would go out
    // as "%252f".
    const QString code =
        QUrl::fromPercentEncoding(openplatform::codeFromRedirect(query, encoded(m_state)).toUtf8());
    // A redirect can come without a code, for instance when the user declines. The flow then ends
    // with nothing stored.
    if (code.isEmpty()) {
        finishFlow({}, {});
        return;
    }
    fetchToken(code);
}

QNetworkReply *TencentOAuthController::fetchText(const QString &address)
{
    QNetworkRequest request{QUrl(address)};
    request.setTransferTimeout(FetchTimeoutMs);
    // The addresses and answers carry the code and the token: they are fetched fresh each time and
    // not kept in a cache.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    QNetworkReply *reply = m_network->get(request);
    // Remembers the running request so that the destructor can abort it. Deleting the reply is
    // left to the caller's finished handler.
    m_reply = reply;
    return reply;
}

void TencentOAuthController::fetchToken(const QString &code)
{
    setBusy(true, QStringLiteral("正在登录..."));
    const OpenApiSettings settings = OpenApiSettings::current();
    const QString address =
        qqBase()
        + QStringLiteral("oauth2.0/token?grant_type=authorization_code&client_id=%1&client_secret=%2&state=%3&redirect_uri=%4&code=%5")
              .arg(encoded(NetWorkManage::tencentQQAppId()), encoded(settings.qqClientSecret), encoded(m_state),
                   encoded(m_redirectUri), encoded(code));
    QNetworkReply *reply = fetchText(address);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // The reply is still sending its signal, so it cannot be deleted on the spot. Deletion
        // waits for the event loop, which leaves readAll() below usable.
        reply->deleteLater();
        // A network error and an answer without a token both give an empty text, and so end the
        // same way.
        const QString token = reply->error() == QNetworkReply::NoError
                                  ? openplatform::accessTokenFromReply(QString::fromUtf8(reply->readAll()))
                                  : QString();
        if (token.isEmpty()) {
            finishFlow({}, {});
            return;
        }
        fetchOpenId(token);
    });
}

void TencentOAuthController::fetchOpenId(const QString &accessToken)
{
    QNetworkReply *reply = fetchText(qqBase() + QStringLiteral("oauth2.0/me?access_token=%1").arg(encoded(accessToken)));
    // The token is captured by value, since the parameter is only a reference and the answer comes
    // after this method has returned.
    connect(reply, &QNetworkReply::finished, this, [this, reply, accessToken] {
        reply->deleteLater();
        const QString openId = reply->error() == QNetworkReply::NoError
                                   ? openplatform::openIdFromMe(QString::fromUtf8(reply->readAll()))
                                   : QString();
        finishFlow(accessToken, openId);
    });
}

void TencentOAuthController::finishFlow(const QString &accessToken, const QString &openId)
{
    setBusy(false, QString());
    // The two values are of use only together. If one is missing, neither is written, and what the
    // cache held before stays.
    if (!accessToken.isEmpty() && !openId.isEmpty()) {
        QMXCache &cache = QMXCache::shareQMXCache();
        cache.putValueToParamDictionary(WebTencentOauthDict, accessToken, QStringLiteral("access_token"));
        cache.putValueToParamDictionary(WebTencentOauthDict, openId, QStringLiteral("openid"));
    }
    // Reached after success and failure alike; the values are stored first, so they are in place
    // when the login screen shows.
    pageToOrBackWithName(LoginScreen);
}

void TencentOAuthController::setBusy(bool busy, const QString &text)
{
    // The null tests allow a call before buildViews() has made the views. The text is replaced in
    // either state, so an empty one clears the message.
    if (m_indicatorView) {
        if (busy)
            m_indicatorView->startAnimating();
        else
            m_indicatorView->stopAnimating();
    }
    if (m_messageLabel)
        m_messageLabel->setText(text);
}
