#pragma once

#include "core/QMXAppInfo.h"
#include "core/QMXPlacard.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <optional>

#include "platform/AlertView.h"

class QMXBaseViewController;

// The home screen's start-up housekeeping: it asks the server once per screen life for update
// information and the newest announcement, shows the update alert (optional, or forced without
// "取消") and the announcement alert (which "不再提示" stores for good), and registers the device's
// push token for the signed-in user. Requests are owned by the home screen, so they end with it.
//
// The alerts show the server's texts as plain text. "升级" opens only http and https links; any
// other link does nothing but close the alert. The push token is never logged.
class HomeClientInfo : public QObject {
    Q_OBJECT
public:
    static constexpr int UpdateAlertTag = 767;
    static constexpr int PlacardAlertTag = 768;
    static inline const QString Pkg = QStringLiteral("QMXQuillmarsh");
    static inline const QString Version = QStringLiteral("21");

    explicit HomeClientInfo(QMXBaseViewController *screen);

    // Sends the client-information request (and marks it sent for this screen life).
    void getQMXAppInfo();
    void QMXAppInfoFinish(const QVariant &reply);
    void showUpdateAlert();
    // Did-appear's step: the request once, or the update alert not shown yet.
    void appeared();

    // Registers the application delegate's push token for the signed-in user; nothing without
    // either.
    void uploadPushToken();

    const QMXAppInfo *appInfo() const { return m_appInfo ? &*m_appInfo : nullptr; }
    const QMXPlacard *placard() const { return m_placard ? &*m_placard : nullptr; }
    bool isNotFirst() const { return m_isNotFirst; }
    bool isJailbroken() const { return m_isJailbroken; }
    // The alert on screen, null when none.
    ui::AlertView *currentAlert() const { return m_alert; }

    // Whether a download link may be handed to the system: an http or https URL with a host.
    static bool isOpenableLink(const QString &link);

private:
    void showPlacardAlert();
    ui::AlertView *makeAlert(const QString &title, const QString &message, const QString &cancel,
                             const QStringList &others, int tag);
    void alertClicked(int tag, const QString &button);

    QMXBaseViewController *m_screen;
    std::optional<QMXAppInfo> m_appInfo;
    std::optional<QMXPlacard> m_placard;
    QPointer<ui::AlertView> m_alert;
    bool m_isNotFirst = false;
    bool m_isJailbroken = false;
};
