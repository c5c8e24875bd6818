#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include "KeptJson.h"

#include <memory>
#include <optional>

class AccountStore;
class StandinServer;
class VoiceFileStore;

// One person at an open platform, as the stand-in knows them.
struct OpenPlatformIdentity {
    QString type;         // the account type of the login: "weixin", "sinawb" or "qq"
    QString id;           // the WeChat or QQ open id, the Weibo uid
    QString nickname;
    QString avatar;       // the large picture
    QString smallAvatar;  // the small one (Weibo "profile_image_url", QQ "figureurl_qq_1")
    QString sex;          // as the platform writes it: WeChat 1/2/0, Weibo "m"/"f"/"n", QQ "男"/"女"/""
    QString code;         // WeChat and QQ web: the authorisation code the platform hands out
    QString accessToken;  // Weibo and QQ: the token the app hands back
    bool boundToDemo = false; // bound to the demo account (signs in); otherwise unknown to the server
};

// The stand-ins of the Sina Weibo, QQ and WeChat open platforms, served under the stand-in's open
// platform bases (StandinServer::WeiboBase, QQBase, WeChatBase), in the platforms' own reply shapes:
//   WeChat  "sns/oauth2/access_token" (checks appid, secret and code), "sns/oauth2/refresh_token",
//           "sns/auth", "sns/userinfo": JSON, failures as {"errcode":..,"errmsg":..}
//   Weibo   "users/show.json", "friendships/friends/bilateral.json", "friendships/friends.json"
//           (about sixty follows, the mutual friends among them), "search/suggestions/at_users.json"
//           (followed names containing "q", at most ten), "statuses/update.json" and
//           "statuses/upload_url_text.json" (the status kept per identity; the picture must be in
//           the file store): JSON, a bad token gives {"error":..,"error_code":..,"request":..}
//   QQ      "oauth2.0/authorize" (an HTML page listing the identities, each a link to redirect_uri
//           with a code and the state), "oauth2.0/token" ("access_token=..&expires_in=..&
//           refresh_token=.."), "oauth2.0/me" ("callback( {..} );"), "user/get_user_info" (JSON
//           with "ret").
// Each platform has two identities: one bound to the demo account and one the server does not know,
// so both roads of a sign-in can be walked. The account store asks this object about third-party
// secrets, so "login" takes a valid token and refuses a bad one.
//
// With a file named, what the platforms handed out and were sent is kept in it: the tokens (the
// program signs in again with them, as with the accounts' kept sessions), the statuses posted and
// the short links made. Without one everything is in memory and the tokens are new at every start.
class OpenPlatformStandin {
public:
    // The program's registration at the platforms, which the platforms check.
    struct Keys {
        QString wechatAppId;
        QString wechatSecret;
        QString qqAppId;
        QString qqClientSecret;
    };

    explicit OpenPlatformStandin(const Keys &keys, const QString &filePath = QString());

    Keys keys() const { return m_keys; }
    QList<OpenPlatformIdentity> identities() const { return m_identities; }
    QList<OpenPlatformIdentity> identities(const QString &type) const;
    std::optional<OpenPlatformIdentity> identity(const QString &type, const QString &id) const;

    // WeChat's tokens: issued by a code exchange, a refresh keeps the refresh token and issues a
    // new access token, which replaces the identity's last. Each identity starts with a valid pair.
    QString accessToken(const QString &openId) const;
    QString refreshToken(const QString &openId) const;
    // Every WeChat access token expires (a check then fails and a refresh mends it).
    void expireWeChatAccessTokens();
    // Every WeChat refresh token is revoked (a refresh then fails and a new authorisation follows).
    void revokeWeChatRefreshTokens();

    // What the platform's app offers to choose from when the program asks it for an authorisation
    // (the demo run's stand-in apps): a title per identity and the fields of the app's answer
    // (WeChat "code"; Weibo "uid" and "access_token"; QQ "openid" and "access_token").
    struct AppChoice {
        QString title;
        QVariantMap fields;
    };
    QList<AppChoice> appChoices(const QString &type) const;

    // "sinawb" and "qq": the access token; "weixin": the refresh token. Nothing for an identity
    // this stand-in does not have.
    std::optional<bool> checkSecret(const QString &type, const QString &id, const QString &secret) const;

    // Where the statuses with a picture find it ("?getVoteFile=<name>"); without a store every
    // picture is missing.
    void setFileStore(std::shared_ptr<VoiceFileStore> files) { m_files = std::move(files); }
    // The statuses each Weibo identity posted here, oldest first: "id", "text", "created_at" and
    // "pic" (the picture's file name, or empty).
    QList<QVariantMap> statuses(const QString &uid) const { return m_statuses.value(uid); }
    // The long link behind a short link's code made by "short_url/shorten.json" (empty when none);
    // "<weibo base>s/<code>" redirects to it.
    QString longLink(const QString &code) const { return m_shortLinks.value(code); }

    // The routes on `server`; the bound identities joined to the demo account of `accounts` once
    // (the account store remembers it: a binding released later stays released), and its secret
    // check pointed at this object.
    // `filePath`: where the platforms' tokens, statuses and short links are kept (none: in memory).
    static std::shared_ptr<OpenPlatformStandin> install(StandinServer &server, const std::shared_ptr<AccountStore> &accounts,
                                                        const Keys &keys, const QString &filePath = QString());

private:
    QString issueWeChatAccessToken(const QString &openId);
    // Reads the kept tokens, statuses and links; false when there are none yet.
    bool load();
    void save() const;

    Keys m_keys;
    KeptJson m_kept;
    QList<OpenPlatformIdentity> m_identities;
    QHash<QString, QString> m_wxAccess;  // access token -> open id
    QHash<QString, QString> m_wxRefresh; // refresh token -> open id
    QHash<QString, QString> m_qqTokens;  // web access token -> open id
    std::shared_ptr<VoiceFileStore> m_files;
    QHash<QString, QList<QVariantMap>> m_statuses; // Weibo uid -> its statuses
    QHash<QString, QString> m_shortLinks;          // short link code -> long link
    qint64 m_nextStatus = 4830000000000001;
    int m_issued = 0;
};
