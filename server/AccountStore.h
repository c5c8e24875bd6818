#pragma once

#include "KeptJson.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class SocialStore;
class StandinServer;
struct StandinRequest;

// One account of the stand-in: a user record with the server's field names, the secret that signs
// it in and its watch list.
struct StandinAccount {
    QString userId;          // decimal digits
    QString userAccount;     // the phone number of an "mb" account
    QString type = QStringLiteral("mb");
    QString passwordDigest;  // what the client sends as "password" (the password digest)
    QString name;
    QString sex;             // "1" male, "0" female
    QString headurl;         // a path for the stand-in's own pictures (see StandinPictures.h)
    QString headurlLarge;
    QString selfDescription;
    QString purview;
    QString birthday;
    QString profession;
    QString address;
    qint64 stockAge = 0;
    QString investmentStyle;
    qint64 isFirstLogin = 0; // 1: the first-login steps are done
    qint64 isVip = 0;
    QString vipDes;
    QString time;
    QStringList watchList;   // full codes, in order

    // The record the client reads ("user" of a reply to a request that came in on `port`): the
    // pictures as addresses on that port, the drawn avatar for a user without a picture.
    QVariantMap userRecord(quint16 port) const;
    // The record as the account file keeps it: pictures by their paths.
    QVariantMap storedRecord() const;
};

// The stand-in's accounts: users, their sessions and the third-party identities bound to them.
// In memory for tests; backed by a JSON file (written on every change, atomically, readable only
// by the user) when the program runs the stand-in inside itself, so accounts survive a restart.
//
// Identity comes from the "sessionid" field of a request: once a store is attached to a server
// (attachAccountStore), every request reaches its route with StandinRequest::sessionUserId set to
// the session's user (empty without a valid session), and a request whose "userId" names another
// user is refused (403, {"success":false,"errmsg":...}) before any route sees it. A route that
// keeps per-user data keys it on request.sessionUserId.
class AccountStore {
public:
    // The demo accounts (password "qmx123456" for both).
    static inline const QString DemoAccount = QStringLiteral("13800138000");     // first login done, VIP
    static inline const QString NewDemoAccount = QStringLiteral("13900139000");  // first-login steps to do
    static inline const QString DemoPassword = QStringLiteral("qmx123456");

    // In memory, empty.
    AccountStore();
    // Backed by `filePath`: its accounts are loaded (a missing or unreadable file starts empty).
    // The friendships are in `socialPath`, or in "social.json" beside `filePath` when none is named.
    explicit AccountStore(const QString &filePath, const QString &socialPath = QString());

    // Adds the two demo accounts unless their phone numbers are taken.
    void addDemoAccounts();

    QList<StandinAccount> accounts() const { return m_accounts; }
    std::optional<StandinAccount> account(const QString &userId) const;
    std::optional<StandinAccount> accountByLogin(const QString &type, const QString &userAccount) const;
    // Adds an account (a fresh user id when it has none) and answers its id.
    QString addAccount(StandinAccount account);
    // Replaces the stored account of the same id; false when there is none.
    bool updateAccount(const StandinAccount &account);

    // A new session of the user; its id.
    QString openSession(const QString &userId);
    // Makes `sessionId` a session of the user (a client that keeps its stored session); false when
    // it is empty or belongs to another user.
    bool keepSession(const QString &sessionId, const QString &userId);
    // The user of a session; empty for none.
    QString sessionUser(const QString &sessionId) const;
    void closeSession(const QString &sessionId);
    // Whether the user has a session open (a client signed in as him).
    bool hasSession(const QString &userId) const;
    // Whether anybody can sign in as the user: a password, or an identity bound to the account.
    // The stand-in's own people (the demo friends, the posters, the secretary) have neither, and
    // only they say things by themselves; a user who signs in says only what he sent.
    bool signsIn(const QString &userId) const;

    // Third-party identities ("sinawb", "qq", "weixin" with the id at that service) and phone
    // numbers bound to an account of another kind ("mb" with the number). `accountName` is the
    // display name at that service, when known.
    void bindIdentity(const QString &type, const QString &accessId, const QString &userId,
                      const QString &accountName = QString());
    QString identityUser(const QString &type, const QString &accessId) const;

    // What an open platform says of a third-party secret ("sinawb" and "qq": the access token,
    // "weixin": the refresh token): true valid, false refused, nothing when it does not know the
    // identity. Without a check, or for an identity it does not know, any secret will do.
    using SecretCheck = std::function<std::optional<bool>(const QString &type, const QString &accessId,
                                                          const QString &secret)>;
    void setSecretCheck(SecretCheck check) { m_secretCheck = std::move(check); }
    // The current secret of a third-party identity as its open platform holds it (the Weibo or QQ
    // access token), for the bound-accounts list of the identity's own user; empty when unknown.
    using SecretLookup = std::function<QString(const QString &type, const QString &accessId)>;
    void setSecretLookup(SecretLookup lookup) { m_secretLookup = std::move(lookup); }
    QString identitySecret(const QString &type, const QString &accessId) const
    {
        return m_secretLookup ? m_secretLookup(type, accessId) : QString();
    }
    // Whether "login" refuses this third-party secret.
    bool refusesSecret(const QString &type, const QString &accessId, const QString &secret) const;
    // Whether a new account may be registered with this third-party secret: its open platform
    // knows the identity and the secret is valid; without a check any non-empty secret will do.
    bool acceptsSecret(const QString &type, const QString &accessId, const QString &secret) const;

    // The user id of the session named by the request's "sessionid" (empty without one).
    QString requestUser(const StandinRequest &request) const;
    // Whether the request names, in "userId", a user other than its session's (the community's
    // lists of a user's posts and favourites, and "getMyUserInfo" of a home page, name the shown
    // user there and are never refused).
    bool refuses(const StandinRequest &request) const;

    QString filePath() const { return m_kept.path(); }

    // Friendships, unconfirmed friend-list changes and friend requests of these accounts: in memory
    // beside an in-memory store, in the file named or "social.json" beside the account file otherwise.
    SocialStore &social() const { return *m_social; }

    // ---- bound accounts ----
    // One identity bound to a user, as the bound-accounts list shows it.
    struct BoundIdentity {
        QString type;
        QString accessId;
        QString userId;
        QString accountName;
        QString bindId;     // decimal, unique, never empty
        QString updateTime; // yyyyMMddHHmmss of the binding
    };
    // The identities bound to a user, oldest binding first.
    QList<BoundIdentity> identitiesOf(const QString &userId) const;
    // The user's identity of a kind, when one is bound.
    std::optional<BoundIdentity> identityOf(const QString &userId, const QString &type) const;
    // Releases the user's identity of a kind; false when none is bound.
    bool unbindIdentity(const QString &userId, const QString &type);
    // The display name of a bound identity; false when it is not bound.
    bool setIdentityName(const QString &type, const QString &accessId, const QString &accountName);
    // The demo's bindings (the first demo account's WeChat and QQ) are laid down once, like the
    // friendships: a binding the user released stays released at the next start.
    bool identitiesSeeded() const { return m_identitiesSeeded; }
    void markIdentitiesSeeded();

    // While a batch is open (a seed adding many accounts), the file is written once, when the
    // last batch closes, rather than after each change.
    class Batch {
    public:
        explicit Batch(AccountStore &store);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        AccountStore &m_store;
    };

private:
    void load();
    void save() const;

    KeptJson m_kept;
    int m_batches = 0;
    mutable bool m_unsaved = false; // changed while a batch was open
    QList<StandinAccount> m_accounts;
    QHash<QString, QString> m_sessions;   // session id -> user id
    QHash<QString, QString> m_identities; // type + "\n" + access id -> user id
    struct IdentityDetails {
        QString accountName;
        qint64 bindId = 0;
        QString updateTime;
    };
    QHash<QString, IdentityDetails> m_identityDetails; // same keys as m_identities
    bool m_identitiesSeeded = false;
    SecretCheck m_secretCheck;
    std::shared_ptr<SocialStore> m_social;
    SecretLookup m_secretLookup;
};

// The account routes: "login" (user/mobilelogin) and "getMyUserInfo" (user: the session user's
// profile, or that of the user named in "userId" without its phone number), and the store
// attached to the server so that every route sees the session's user; and every user's drawn avatar
// (StandinPictures.h).
void installAccountRoutes(StandinServer &server, std::shared_ptr<AccountStore> store);
