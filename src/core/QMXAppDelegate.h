#pragma once

#include "core/QMXWindow.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class QMXNavigationController;
class QMXRootNavigationController;
class RootController;

namespace platform {
struct SocialReply;
}

// The widget's links: "QMXquillmarsh://WidgetPageToType=1&fdm=sh600000" (a stock row) or
// "QMXquillmarsh://WidgetPageToType=2" (the empty list).
inline const QString WidgetPageToHeader = QStringLiteral("QMXquillmarsh://");
inline const QString WidgetPageToTypeString = QStringLiteral("WidgetPageToType");
// Posted with {"data": error code} for a WeChat send response, {"Resp": the reply's fields} for a
// WeChat sign-in response.
inline const QString WeixinResp = QStringLiteral("WeixinResp");
// Posted (no object, no user info) each time the application becomes active again.
inline const QString ApplicationDidBecomeActiveNotification = QStringLiteral("UIApplicationDidBecomeActiveNotification");

// The application itself: it builds the window, the root controller and the main navigation
// stack at launch, follows the application's lifecycle, takes push tokens and push payloads, and
// answers the program's URL scheme (the widget's links) and the replies of WeChat, QQ and
// Sina Weibo. One instance per process; every subsystem reaches it through instance().
class QMXAppDelegate : public QObject {
    Q_OBJECT
public:
    explicit QMXAppDelegate(QObject *parent = nullptr);
    ~QMXAppDelegate() override;

    // The process's delegate (the last one created that still exists); null before.
    static QMXAppDelegate *instance();

    // Launch: the window with the main screen's bounds, the root controller (which opens the
    // quote socket), the main navigation controller with the root controller at the bottom and
    // its bar hidden, the window shown in portrait, usage reports started. Answers true.
    bool didFinishLaunching();

    // Lifecycle, as the application's state changes.
    void applicationDidEnterBackground();
    void applicationDidBecomeActive();
    // Maps the desktop's application states onto the two above: Active becomes active; Hidden and
    // Suspended (and Inactive with the window minimized) enter the background. A state that
    // repeats the current one does nothing.
    void handleApplicationState(Qt::ApplicationState state);

    // The push token, as the platform describes it ("<0a1b2c3d 4e5f6071>"): stored without the
    // angle brackets; the first home screen of the stack then uploads it.
    void didRegisterForRemoteNotifications(const QString &tokenDescription);
    void didRegisterForRemoteNotifications(const QByteArray &deviceToken);
    // A push payload: posts "ReceiveRemoteNotification", sets the badge number to -1, then hands
    // the payload to the root controller.
    void didReceiveRemoteNotification(const QVariantMap &payload);

    // The URL handler: the widget's links and the WeChat, QQ and Sina Weibo replies. Answers
    // whether the URL was handled.
    bool handleOpenUrl(const QString &url);
    // The dictionary of a widget link's key=value pairs (keys and values percent-decoded).
    static QVariantMap widgetLinkParameters(const QString &url);
    // WeChat's answers (connected to the WeChat service's replies).
    void onResp(const platform::SocialReply &reply);

    QMXWindow *window() const { return m_window.get(); }
    RootController *rootController() const;
    QMXRootNavigationController *navigation() const;
    // The landscape navigation controller; null until the first landscape screen makes one (and
    // again once it was dismissed and freed).
    QMXNavigationController *navLandscape() const;
    void setNavLandscape(QMXNavigationController *navigation);

    // The device token as text; empty until registration succeeded.
    QString pushToken() const { return m_pushToken; }
    void setPushToken(const QString &token) { m_pushToken = token; }

    // The Sina Weibo and QQ sign-in objects in use, held here so that the replies find them
    // (they listen to the services' replies themselves).
    QObject *sinaweibo() const { return m_sinaweibo; }
    void setSinaweibo(QObject *login) { m_sinaweibo = login; }
    QObject *tencentOAuth() const { return m_tencentOAuth; }
    void setTencentOAuth(QObject *login) { m_tencentOAuth = login; }

    // The application's badge number (kept here: the desktop shows none).
    int badgeNumber() const { return m_badgeNumber; }
    void setBadgeNumber(int number) { m_badgeNumber = number; }

    // Configuration: WeChat's application id ("wx" + 16 hexadecimal digits) and Sina Weibo's
    // application key (10 digits), whose reply schemes the URL handler recognises. The WeChat id
    // is the one the request builders send (the server-access layer installs its source at start,
    // networksetup::install()); without a source, or after setWeChatAppId(), the id given last.
    // Empty until then: no WeChat reply is taken.
    static QString weChatAppId();
    static void setWeChatAppId(const QString &appId);
    static void setWeChatAppIdSource(std::function<QString()> source);
    static QString weiboAppKey();
    static void setWeiboAppKey(const QString &appKey);

private:
    void handleWidgetLink(const QString &url);

    std::unique_ptr<QMXWindow> m_window;
    QPointer<RootController> m_rootController;
    QPointer<QMXRootNavigationController> m_navigation;
    QPointer<QMXNavigationController> m_navLandscape;
    QString m_pushToken;
    QPointer<QObject> m_sinaweibo;
    QPointer<QObject> m_tencentOAuth;
    int m_badgeNumber = 0;
    enum class State { Launching, Active, Inactive, Background };
    State m_state = State::Launching;
};
