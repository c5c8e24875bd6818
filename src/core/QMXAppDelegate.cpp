/*
 * Owns the main window and routes events from outside to the screens: window state, push tokens
 * and payloads, and opened links. didFinishLaunching() builds the window, navigation stack and
 * root controller; the other methods test those pointers before use, since they may run without
 * them. State changes pass through handleApplicationState(), which drops repeats. Links enter at
 * handleOpenUrl(), which chooses the widget route or a social app, whose replies arrive by signal
 * while the URL is being handled.
 */
#include "core/QMXAppDelegate.h"

#include "core/MTADataStatistics.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXCache.h"
#include "core/QMXNavigationController.h"
#include "core/QMXRootNavigationController.h"
#include "core/QMXWindow.h"
#include "core/RootController.h"
#include "platform/NotificationCenter.h"
#include "platform/RemoteNotifications.h"
#include "platform/Services.h"
#include "platform/SocialApps.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QUrl>

namespace {

// The most recently constructed delegate; this pointer does not own it.
QMXAppDelegate *g_instance = nullptr;

// The source has static storage, so it outlives a delegate, and the setters assign through the
// returned reference.
std::function<QString()> &weChatAppIdSource()
{
    static std::function<QString()> source;
    return source;
}

QString &weiboAppKeyValue()
{
    static QString key = QStringLiteral("3912846571");
    return key;
}

// Gives the class name of the object's actual type as its meta-object reports it, and an empty
// string for null.
QString classNameOf(const QObject *object)
{
    return object ? QString::fromLatin1(object->metaObject()->className()) : QString();
}

// A stock's full code: the market prefix and the six digits of the code.
bool isFullCode(const QString &code)
{
    // Lower case only: sh600000 matches, while SH600000 and sh60000 do not.
    static const QRegularExpression pattern(QStringLiteral("^(sh|sz)[0-9]{6}$"));
    return pattern.match(code).hasMatch();
}

} // namespace

QMXAppDelegate::QMXAppDelegate(QObject *parent) : QObject(parent)
{
    g_instance = this;
}

QMXAppDelegate::~QMXAppDelegate()
{
    // Destroying an older delegate after a newer one was made must leave the newer one registered.
    if (g_instance == this)
        g_instance = nullptr;
    // The window takes the navigation stack and the root controller with it.
    m_window.reset();
}

QMXAppDelegate *QMXAppDelegate::instance() { return g_instance; }

RootController *QMXAppDelegate::rootController() const { return m_rootController; }

QMXRootNavigationController *QMXAppDelegate::navigation() const { return m_navigation; }

QMXNavigationController *QMXAppDelegate::navLandscape() const { return m_navLandscape; }

void QMXAppDelegate::setNavLandscape(QMXNavigationController *navigation) { m_navLandscape = navigation; }

QString QMXAppDelegate::weChatAppId()
{
    const std::function<QString()> &source = weChatAppIdSource();
    // The source is asked on each call, so a changed id takes effect at once. Without a source the
    // id is empty, and handleOpenUrl() then matches no WeChat link.
    return source ? source() : QString();
}
void QMXAppDelegate::setWeChatAppId(const QString &appId)
{
    weChatAppIdSource() = [appId] { return appId; };
}
void QMXAppDelegate::setWeChatAppIdSource(std::function<QString()> source)
{
    weChatAppIdSource() = std::move(source);
}
QString QMXAppDelegate::weiboAppKey() { return weiboAppKeyValue(); }
void QMXAppDelegate::setWeiboAppKey(const QString &appKey) { weiboAppKeyValue() = appKey; }

bool QMXAppDelegate::didFinishLaunching()
{
    // A second call must not build another window or connect the signals twice.
    if (m_window)
        return true;
    m_window = std::make_unique<QMXWindow>(QMXWindow::defaultScreenSize());
    // Both pointers are stored before the window gets its root, so code that runs while the first
    // screen appears can already reach them through instance().
    auto *root = new RootController;
    m_rootController = root;
    auto *navigation = new QMXRootNavigationController(root);
    navigation->setNavigationBarHidden(true);
    m_navigation = navigation;
    // The reports start before the first screen appears, so that its page view is counted.
    MTADataStatistics::startMtaDataStatistics();
    m_window->setRootViewController(navigation);
    m_window->show();
    m_window->setLandscape(false);

    // Payloads are taken whenever they come; registering for a token is the home screen's.
    connect(&platform::Services::remoteNotifications(), &platform::RemoteNotifications::notificationReceived, this,
            [this](const QVariantMap &payload, platform::AppState) { didReceiveRemoteNotification(payload); });
    // A minimized window counts as hidden and a restored one as active, so both go through the
    // same repeat check as other state reports.
    connect(m_window.get(), &QMXWindow::minimizedChanged, this, [this](bool minimized) {
        handleApplicationState(minimized ? Qt::ApplicationHidden : Qt::ApplicationActive);
    });
    return true;
}

void QMXAppDelegate::applicationDidEnterBackground()
{
    if (m_navigation) {
        const QList<ui::ViewController *> stack = m_navigation->viewControllers();
        for (ui::ViewController *vc : stack) {
            // The loop stops at the first screen of this type in the stack's list; later ones are
            // not called.
            if (auto *base = dynamic_cast<QMXBaseViewController *>(vc)) {
                base->didEnterBackgroundForAllView();
                break;
            }
        }
    }
    if (RootController *root = m_rootController) {
        // The flags are set before sleepApplication(), so whatever it runs already sees the
        // background state.
        root->setRepeat(true);
        root->setHomeRefresh(true);
        root->setIsBackgroud(true);
        root->sleepApplication();
    }
    m_badgeNumber = 0;
    // Local notifications and remote-control events have no desktop counterpart.
}

void QMXAppDelegate::applicationDidBecomeActive()
{
    if (RootController *root = m_rootController) {
        root->setIsBackgroud(false);
        root->wakeUpApplication();
    }
    platform::NotificationCenter::defaultCenter().post(ApplicationDidBecomeActiveNotification);
}

void QMXAppDelegate::handleApplicationState(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        // Repeated reports of one state stop here. Inactive differs from Active, so regaining the
        // focus runs the activation steps even though the background steps never ran.
        if (m_state == State::Active)
            return;
        m_state = State::Active;
        applicationDidBecomeActive();
        return;
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        if (m_state == State::Background)
            return;
        m_state = State::Background;
        applicationDidEnterBackground();
        return;
    case Qt::ApplicationInactive:
        // Another window took the focus: the application stays in the foreground unless its
        // window was minimized.
        if (m_window && m_window->isMinimized()) {
            // Re-entering with the hidden state runs the background steps, unless they have
            // already run for this spell.
            handleApplicationState(Qt::ApplicationHidden);
            return;
        }
        // A Background state is left alone, so the next activation still counts as a return from
        // the background.
        if (m_state == State::Active)
            m_state = State::Inactive;
        return;
    }
}

void QMXAppDelegate::didRegisterForRemoteNotifications(const QByteArray &deviceToken)
{
    didRegisterForRemoteNotifications(platform::RemoteRegistration::describeToken(deviceToken));
}

void QMXAppDelegate::didRegisterForRemoteNotifications(const QString &tokenDescription)
{
    // The description wraps the hexadecimal groups in angle brackets; the blanks between the
    // groups belong to the token as the push server knows it.
    const auto isBracket = [](QChar c) { return c == QLatin1Char('<') || c == QLatin1Char('>'); };
    // For "<0a1b 2c3d>", begin stops at 1 and end at 10, which leaves the nine characters "0a1b
    // 2c3d". A text of brackets alone leaves an empty token.
    qsizetype begin = 0, end = tokenDescription.size();
    while (begin < end && isBracket(tokenDescription.at(begin)))
        ++begin;
    while (end > begin && isBracket(tokenDescription.at(end - 1)))
        --end;
    m_pushToken = tokenDescription.mid(begin, end - begin);

    // The token is already stored by now, so it is kept even when there is no stack to search.
    if (!m_navigation)
        return;
    const QList<ui::ViewController *> stack = m_navigation->viewControllers();
    for (ui::ViewController *vc : stack) {
        // The comparison is by exact class name, so a subclass with its own meta-object would be
        // passed over.
        if (classNameOf(vc) != QLatin1String("HomeViewController"))
            continue;
        if (auto *home = dynamic_cast<QMXBaseViewController *>(vc); home && !m_pushToken.isEmpty())
            home->uploadPushToken();
        break;
    }
}

void QMXAppDelegate::didReceiveRemoteNotification(const QVariantMap &payload)
{
    // Observers are told first and without the payload; the payload goes to the root controller
    // only.
    platform::NotificationCenter::defaultCenter().post(ReceiveRemoteNotification);
    m_badgeNumber = -1;
    if (RootController *root = m_rootController)
        root->didReceiveRemoteNotification(payload);
}

QVariantMap QMXAppDelegate::widgetLinkParameters(const QString &url)
{
    QVariantMap params;
    const QString rest = url.startsWith(WidgetPageToHeader) ? url.mid(WidgetPageToHeader.size()) : url;
    // Splitting comes before percent-decoding, so an encoded separator stays inside its value:
    // "a=x%26y" gives a = "x&y". With "a=1&a=2&b" the result is a = "2" alone.
    const QStringList pieces = rest.split(QLatin1Char('&'));
    for (const QString &piece : pieces) {
        const QStringList parts = piece.split(QLatin1Char('='));
        if (parts.size() < 2)
            continue; // no "=": not a pair
        // Parts after the second are ignored; a later key replaces an earlier one.
        params.insert(QUrl::fromPercentEncoding(parts.at(0).toUtf8()), QUrl::fromPercentEncoding(parts.at(1).toUtf8()));
    }
    return params;
}

void QMXAppDelegate::handleWidgetLink(const QString &url)
{
    const QVariantMap params = widgetLinkParameters(url);
    // A stock row's link names the stock by its full code; anything else cannot be opened.
    if (params.value(WidgetPageToTypeString).toString() == QLatin1String("1")
        && !isFullCode(params.value(QStringLiteral("fdm")).toString()))
        return;

    // No stack, an empty stack and a top screen of another type all end in a null cast, and the
    // link is then cached.
    ui::ViewController *top = m_navigation ? m_navigation->topViewController() : nullptr;
    if (auto *screen = dynamic_cast<QMXBaseViewController *>(top)) {
        RootController *root = m_rootController;
        if (root && root->isRotation())
            return; // a landscape game is on: the link is dropped
        screen->widgetPageToWithParam(params);
        return;
    }
    // The home screen takes it when it is next shown.
    QMXCache::shareQMXCache().putValueToParamDictionary(WidgetPageToParam, params, WidgetPageToParam);
}

bool QMXAppDelegate::handleOpenUrl(const QString &url)
{
    if (url.isEmpty())
        return false;
    if (url.startsWith(WidgetPageToHeader)) {
        // The link counts as handled even when handleWidgetLink() drops it.
        handleWidgetLink(url);
        return true;
    }

    const qsizetype colon = url.indexOf(QLatin1Char(':'));
    const QString scheme = colon >= 0 ? url.left(colon) : QString();
    // Without the test for an empty scheme, a URL with no colon would match an app id that is not
    // set.
    if (!scheme.isEmpty() && scheme == weChatAppId()) {
        platform::SocialApp &weChat = platform::Services::weChat();
        // This delegate answers the replies that this URL carries.
        const QMetaObject::Connection c = connect(&weChat, &platform::SocialApp::replyReceived, this,
                                                  [this](const platform::SocialReply &reply) { onResp(reply); });
        // The connection lives just for this call. Left in place, it would make the next link's
        // reply arrive twice.
        const bool handled = weChat.handleOpenUrl(url);
        disconnect(c);
        return handled;
    }
    // This is a prefix test, and the length test asks for at least one character after the seven
    // letters.
    if (url.size() > 7 && url.startsWith(QLatin1String("tencent")))
        return platform::Services::qq().handleOpenUrl(url);
    // The scheme is "wb" directly followed by the app key.
    if (!scheme.isEmpty() && scheme == QStringLiteral("wb") + weiboAppKey()) {
        platform::SocialApp &weibo = platform::Services::weibo();
        // The Sina Weibo sign-in object in use takes the reply, when it can.
        QPointer<QObject> receiver = m_sinaweibo;
        const QMetaObject::Connection c =
            connect(&weibo, &platform::SocialApp::replyReceived, this, [receiver](const platform::SocialReply &reply) {
                // The guarded pointer turns null if the sign-in object is destroyed. The method is
                // looked up by signature first, so an object without it is passed over quietly.
                if (!receiver
                    || receiver->metaObject()->indexOfMethod("didReceiveWeiboResponse(QVariantMap)") < 0)
                    return;
                const QVariantMap response{{QStringLiteral("url"), reply.url},
                                           {QStringLiteral("action"), reply.action},
                                           {QStringLiteral("fields"), reply.fields}};
                // The call goes by name, so the receiver can be any QObject that declares this
                // method as invokable.
                QMetaObject::invokeMethod(receiver, "didReceiveWeiboResponse", Q_ARG(QVariantMap, response));
            });
        const bool handled = weibo.handleOpenUrl(url);
        disconnect(c);
        return handled;
    }
    return false;
}

void QMXAppDelegate::onResp(const platform::SocialReply &reply)
{
    if (reply.app != platform::SocialAppKind::WeChat)
        return;
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    // Both branches post the same notification, and observers tell them apart by key: "Resp"
    // carries all the fields, "data" just a number.
    if (reply.action == QLatin1String("oauth")) {
        center.post(WeixinResp, nullptr, {{QStringLiteral("Resp"), reply.fields}});
        return;
    }
    if (reply.action == QLatin1String("platformId=wechat") || reply.fields.contains(QStringLiteral("errCode"))) {
        // A missing or non-numeric errCode reads as 0.
        const int code = reply.fields.value(QStringLiteral("errCode")).toInt();
        center.post(WeixinResp, nullptr, {{QStringLiteral("data"), code}});
    }
}
