#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace platform {

// The third-party apps the program signs in with and shares to.
enum class SocialAppKind { WeChat, QQ, Weibo };

// What a send answers at once. The app's own answer (accepted, cancelled, denied) comes later
// through the URL scheme as a reply.
enum class SocialSendResult { Sent, NotInstalled, NotSupported, NotRegistered, InvalidRequest };

struct SocialRequest {
    enum class Type { Auth, Text, WebPage, Image };
    Type type = Type::Auth;
    // Authorisation: WeChat's scope ("snsapi_userinfo") and state, QQ's permissions, Weibo's
    // scope ("all") and redirect address.
    QStringList scopes;
    QString state;
    QString redirectUri;
    // Messages.
    QString title;
    QString description;
    QString text;
    QString url;
    QImage image; // the picture of a picture message, the thumbnail of a web page
    int scene = 0; // WeChat: 0 a chat, 1 the timeline
};

// A reply that reached the program through the URL scheme.
struct SocialReply {
    SocialAppKind app = SocialAppKind::WeChat;
    QString url;        // as received
    QString action;     // what comes between "scheme://" and "?": "oauth", "platformId=wechat", ...
    QVariantMap fields; // the query's items, percent-decoded; a repeated name keeps its last value
};

// One third-party app. The registration and the reply-URL handling are common; whether the app
// is there and what a send does belong to the implementation.
class SocialApp : public QObject {
    Q_OBJECT
public:
    explicit SocialApp(SocialAppKind kind, QObject *parent = nullptr);

    SocialAppKind kind() const { return m_kind; }
    static QString kindName(SocialAppKind kind); // "WeChat", "QQ", "Weibo"

    // Registers the application's id (WeChat, QQ) or key (Weibo) with the app's library.
    void registerApp(const QString &appId);
    bool isRegistered() const { return m_registrations > 0; }
    QString appId() const { return m_appId; }
    int registrationCount() const { return m_registrations; }

    virtual bool isInstalled() const = 0;
    // The installed app is recent enough for the program's requests.
    virtual bool isApiSupported() const = 0;
    virtual SocialSendResult send(const SocialRequest &request) = 0;

    SocialSendResult sendAuthRequest(const QStringList &scopes, const QString &state = {},
                                     const QString &redirectUri = {});
    SocialSendResult sendWebPage(const QString &title, const QString &description, const QImage &thumbnail,
                                 const QString &url, int scene);
    SocialSendResult sendText(const QString &text, int scene = 0);

    // Whether `url` is a reply of this app: WeChat "wx<id>:", QQ "tencent...:", Weibo
    // "wb<key>:". Before registration any id of the app's form is accepted.
    bool isReplyUrl(const QString &url) const;
    // A reply of this app is parsed and emitted as replyReceived(); answers whether it was one.
    bool handleOpenUrl(const QString &url);

    static SocialReply parseReply(SocialAppKind kind, const QString &url);

signals:
    void replyReceived(const platform::SocialReply &reply);

private:
    SocialAppKind m_kind;
    QString m_appId;
    int m_registrations = 0;
};

// The desktop has none of these apps: not installed, every send answers NotInstalled. Replies
// that come in through the URL scheme are still recognised and handed on.
class DesktopSocialApp : public SocialApp {
    Q_OBJECT
public:
    using SocialApp::SocialApp;
    bool isInstalled() const override { return false; }
    bool isApiSupported() const override { return false; }
    SocialSendResult send(const SocialRequest &request) override;
};

// Scripted for tests: installed and supported as set, records every request, answers the
// scripted send result (when installed and supported).
class TestSocialApp : public SocialApp {
    Q_OBJECT
public:
    using SocialApp::SocialApp;
    bool isInstalled() const override { return m_installed; }
    bool isApiSupported() const override { return m_supported; }
    SocialSendResult send(const SocialRequest &request) override;

    void setInstalled(bool installed) { m_installed = installed; }
    void setApiSupported(bool supported) { m_supported = supported; }
    void setSendResult(SocialSendResult result) { m_result = result; }
    QList<SocialRequest> requests() const { return m_requests; }
    // Plays the app's answer.
    void reply(const SocialReply &reply) { emit replyReceived(reply); }

private:
    bool m_installed = true;
    bool m_supported = true;
    SocialSendResult m_result = SocialSendResult::Sent;
    QList<SocialRequest> m_requests;
};

} // namespace platform
