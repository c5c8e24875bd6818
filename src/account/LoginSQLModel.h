#pragma once

#include "core/QMXUser.h"

#include <QString>

// The one stored login: the row of the table USER in the main database, and its secrets in the
// keychain (platform::Keychain). This class is the only way to it.
//
// One row at most: insertLoginInfo() replaces whatever is stored, selectLoginInfo() keeps the last
// row it reads, updateLoginInfo() touches only the row of the user's id and account type.
//
// Secrets: the secret that signs the account in again (a phone account's password digest, a
// third-party token) and the server session id never reach the database file; the columns userPwd
// and sessionId stay empty and the values live in the keychain under the service KeychainService,
// keyed by the user id. A row written by an older version that still holds them in its columns has
// them moved to the keychain the first time it is read (a phone account's plain password is turned
// into its digest first), and the columns are emptied with SQLite's secure delete, so the old bytes
// leave the file.
//
// First-login marker: in memory a QMXUser carries the server's meaning (1 = the first-login steps
// are done); the column isFirstLogin stores its negation (1 = steps still to do). The negation
// happens here, both ways, so a user read from the row and written back keeps its marker. The raw
// column, which the start screen routes on, is StoredLogin::storedFirstLogin.
//
// Every value is bound. Failures are logged (without any secret) and answered as false.
class LoginSQLModel {
public:
    // The keychain service holding the stored login's secrets; items "<userId>/secret" and
    // "<userId>/session".
    static const QString KeychainService;

    // The stored login as it is on the phone.
    struct StoredLogin {
        bool hasRow = false;        // the table holds a row (even one with an empty user id)
        QMXUser user;               // the last row, its secrets and the user cache joined in
        qint64 storedFirstLogin = 0; // the raw column isFirstLogin of that row (1 = steps to do)
    };

    // Deletes every row (and its secrets), records the user in the user cache (UserInfoSQL), and
    // stores one row of the user: every column from its fields, isFirstLogin negated, the user's
    // password and session id in the keychain.
    static bool insertLoginInfo(const QMXUser &user);
    // Records the user in the user cache, then updates in the rows of the user's id and account
    // type the columns userName, headurl, sex, selfDescription, purview, birthday, profession,
    // address, stockAge, investmentStyle, time, isFirstLogin (negated) and vipDes, and the stored
    // session id. The account and the stored secret are left as they are. False (and nothing
    // changed but the user cache) when no such row exists.
    static bool updateLoginInfo(const QMXUser &user);
    // The stored user (empty, with an empty userId, when there is none): the row joined with the
    // user cache by user id (a non-empty cached name and avatar win over the row's), `password` and
    // `sessionId` from the keychain, `userLevel` from the cache, isFirstLogin in the server's
    // meaning.
    static QMXUser selectLoginInfo();
    // The same, with the raw marker and whether there is a row at all.
    static StoredLogin selectStoredLogin();
    // Deletes every row and the secrets of their users.
    static bool deleteLoginInfo();
    // A new Sina Weibo access token of the stored account: it becomes the stored secret of every
    // stored row. Nothing when no row is stored.
    static bool updateSinaToken(const QString &token);
    // A phone account's new password digest (after a password change or reset): it becomes the
    // stored secret of the stored phone-account row of that user id, or of that phone number, so
    // the next automatic login sends it. Rows of other account types keep theirs. False when no
    // such row is stored (or the digest is empty).
    static bool updatePasswordDigestForUser(const QString &userId, const QString &digest);
    static bool updatePasswordDigestForAccount(const QString &phoneNumber, const QString &digest);

    // The stored marker for a user's server field, and back: 1 (done) <-> 0; anything else is
    // "steps to do" (stored 1, read back 0).
    static qint64 storedFirstLoginFor(qint64 serverFirstLogin);
    static qint64 serverFirstLoginFor(qint64 storedFirstLogin);
};
