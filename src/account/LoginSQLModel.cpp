/*
 * Keeps one login in two places: the plain fields as a row of USER, the secrets as keychain items
 * keyed by the row's user id. Writers change the row first and then the keychain, except that
 * removals read the ids from the rows before those are deleted. Reading goes through
 * selectStoredLogin(), which collects the rows, moves secrets still found in columns, and then
 * joins the keychain values to the last row. keepSecret() is the single path for storing and
 * removing, and an empty value means removal in it, so callers check for emptiness where that
 * would be wrong.
 */
#include "account/LoginSQLModel.h"

#include "core/CommonUtil.h"
#include "core/SqlQuery.h"
#include "core/UserInfoSQL.h"
#include "platform/Keychain.h"

#include <QLoggingCategory>
#include <QStringList>

namespace {

Q_LOGGING_CATEGORY(lcLogin, "qmx.account.login")

const QString kSecretItem = QStringLiteral("/secret");
const QString kSessionItem = QStringLiteral("/session");

// Bound as the empty text, not NULL: the secret columns stay empty.
const QString kEmpty = QStringLiteral("");

// For the user id 42 this gives "42/secret", and sessionAccount() gives "42/session"; the part
// after the last slash is what a failure log shows.
QString secretAccount(const QString &userId) { return userId + kSecretItem; }
QString sessionAccount(const QString &userId) { return userId + kSessionItem; }

// Stores (or, for an empty value, removes) one secret; a failure is logged without the value.
bool keepSecret(const QString &account, const QString &value)
{
    platform::Keychain &keychain = platform::Keychain::instance();
    if (value.isEmpty()) {
        const platform::KeychainResult r = keychain.remove(LoginSQLModel::KeychainService, account);
        // An item that was not there counts as removed, so clearing an account that never had a
        // secret still succeeds.
        return r.ok() || r.error == platform::KeychainError::NotFound;
    }
    const platform::KeychainResult r = keychain.set(LoginSQLModel::KeychainService, account, value);
    // section() with -1 takes the text after the last slash, so the log says "secret" or "session"
    // and leaves the user id out.
    if (!r.ok())
        qCWarning(lcLogin).noquote() << QStringLiteral("the keychain did not keep the stored login's %1: %2")
                                            .arg(account.section(QLatin1Char('/'), -1), r.errorMessage);
    return r.ok();
}

// A missing item and a failed read both come back as an empty string; callers cannot tell them
// apart.
QString readSecret(const QString &account)
{
    const platform::KeychainResult r = platform::Keychain::instance().get(LoginSQLModel::KeychainService, account);
    return r.ok() ? r.value : QString();
}

void forgetSecrets(const QString &userId)
{
    // An empty value makes keepSecret() remove the item. The results are dropped, so a failed
    // removal does not stop the deletion of the rows.
    keepSecret(secretAccount(userId), {});
    keepSecret(sessionAccount(userId), {});
}

// The user ids of the stored rows.
QStringList storedUserIds()
{
    QStringList ids;
    SqlQuery q(QStringLiteral("select userId from USER"));
    if (q.exec()) {
        while (q.next())
            ids.append(q.text(QStringLiteral("userId")));
    }
    // A query that fails gives an empty list, the same as a table without rows.
    return ids;
}

// Overwrites freed database pages with zeros, so a secret that a row held once leaves the file.
void secureDelete()
{
    // The setting acts on deletes and updates made after it, so it has to run before the statement
    // that drops the old bytes.
    SqlQuery::execute(QStringLiteral("PRAGMA secure_delete = ON"));
}

void recordInUserCache(const QMXUser &user)
{
    // Only the UserInfo base of the user is handed over, in a braced list of one; whatever QMXUser
    // adds is left out.
    UserInfoSQL::insertOrUpdateUserInfo({static_cast<const UserInfo &>(user)});
}

} // namespace

const QString LoginSQLModel::KeychainService = QStringLiteral("QMXquillmarsh.login");

// Together with serverFirstLoginFor() this is a round trip only for 0 and 1: 1 is stored as 0 and
// read as 1, while 7 is stored as 1 and read as 0.
qint64 LoginSQLModel::storedFirstLoginFor(qint64 serverFirstLogin)
{
    return serverFirstLogin == 1 ? 0 : 1;
}

qint64 LoginSQLModel::serverFirstLoginFor(qint64 storedFirstLogin)
{
    return storedFirstLogin == 0 ? 1 : 0;
}

bool LoginSQLModel::insertLoginInfo(const QMXUser &user)
{
    secureDelete();
    SqlTransaction transaction;
    // The rows are the only list of whose secrets exist, so they are read before the delete below
    // empties the table.
    for (const QString &id : storedUserIds())
        forgetSecrets(id);
    if (!SqlQuery::execute(QStringLiteral("delete from USER")))
        return false;
    recordInUserCache(user);
    // The 18 columns, marks and values match by position alone. A new column needs its name, its
    // mark and its value at the same place in each list; the two kEmpty values belong to userPwd
    // and sessionId.
    const bool inserted = SqlQuery::execute(
        QStringLiteral("insert into USER(userAccount,userName,userPwd,userId,logintype,isFirstLogin,sex,headurl,"
                       "selfDescription,purview,birthday,profession,address,stockAge,investmentStyle,time,vipDes,"
                       "sessionId) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        {user.userAccount, user.name, kEmpty, user.userId, user.type, storedFirstLoginFor(user.isFirstLogin), user.sex,
         user.headurl, user.selfDescription, user.purview, user.birthday, user.profession, user.address, user.stockAge,
         user.investmentStyle, user.time, user.vipDes, kEmpty});
    if (!inserted || !transaction.commit())
        return false;
    // The secrets are written only after the commit, so the keychain gets none for a row that was
    // not stored. Both calls run before the results are joined, so a failed secret does not skip
    // the session; false can therefore also mean that the row is stored but a secret is not.
    const bool secret = keepSecret(secretAccount(user.userId), user.password);
    const bool session = keepSecret(sessionAccount(user.userId), user.sessionId);
    return secret && session;
}

bool LoginSQLModel::updateLoginInfo(const QMXUser &user)
{
    recordInUserCache(user);
    SqlQuery q;
    q.prepare(QStringLiteral("update USER set userName=?,headurl=?,sex=?,selfDescription=?,purview=?,birthday=?,"
                             "profession=?,address=?,stockAge=?,investmentStyle=?,time=?,isFirstLogin=?,vipDes=? "
                             "where userId=? and logintype=?"));
    q.bindAll({user.name, user.headurl, user.sex, user.selfDescription, user.purview, user.birthday, user.profession,
               user.address, user.stockAge, user.investmentStyle, user.time, storedFirstLoginFor(user.isFirstLogin),
               user.vipDes, user.userId, user.type});
    // No matching row ends here, before the session item is touched.
    if (!q.exec() || q.rowsAffected() <= 0)
        return false;
    // An empty session id in the user removes the stored one, as keepSecret() takes it for a
    // removal.
    return keepSecret(sessionAccount(user.userId), user.sessionId);
}

QMXUser LoginSQLModel::selectLoginInfo()
{
    return selectStoredLogin().user;
}

LoginSQLModel::StoredLogin LoginSQLModel::selectStoredLogin()
{
    StoredLogin stored;
    // What a row's columns still hold, set aside while the query runs and worked off after it has
    // finished.
    struct OldSecrets {
        QString userId;
        QString type;
        QString password;
        QString sessionId;
    };
    QList<OldSecrets> migrations;

    SqlQuery q(UserInfoSQL::createSqlWithResult(QStringLiteral("*"), QStringLiteral("userId"), QStringLiteral("USER")));
    if (q.exec()) {
        while (q.next()) {
            QMXUser user;
            user.userAccount = q.text(QStringLiteral("userAccount"));
            user.userId = q.text(QStringLiteral("userId"));
            user.type = q.text(QStringLiteral("logintype"));
            user.sex = q.text(QStringLiteral("sex"));
            user.selfDescription = q.text(QStringLiteral("selfDescription"));
            user.purview = q.text(QStringLiteral("purview"));
            user.birthday = q.text(QStringLiteral("birthday"));
            user.profession = q.text(QStringLiteral("profession"));
            user.address = q.text(QStringLiteral("address"));
            user.investmentStyle = q.text(QStringLiteral("investmentStyle"));
            user.time = q.text(QStringLiteral("time"));
            user.stockAge = q.integer(QStringLiteral("stockAge"));
            // The raw value is kept beside its negation because the two differ: a column of 1
            // gives isFirstLogin 0 and storedFirstLogin 1.
            const qint64 marker = q.integer(QStringLiteral("isFirstLogin"));
            user.isFirstLogin = serverFirstLoginFor(marker);
            user.vipDes = q.text(QStringLiteral("vipDes"));
            user.userLevel = UserInfoSQL::getUserLevelFromUserInfo(q);
            user.name = UserInfoSQL::getUserNameFromUserInfo(q, QStringLiteral("userName"));
            user.headurl = UserInfoSQL::getHeaderUrlFromUserInfo(q, QStringLiteral("headurl"));

            // A row of an older version keeps its secrets in the columns.
            const QString oldPassword = q.text(QStringLiteral("userPwd"));
            const QString oldSession = q.text(QStringLiteral("sessionId"));
            if (!oldPassword.isEmpty() || !oldSession.isEmpty())
                migrations.append({user.userId, user.type, oldPassword, oldSession});

            // Each row overwrites the one before, so the last one wins, while the migrations
            // gather from every row.
            stored.hasRow = true;
            stored.user = user;
            stored.storedFirstLogin = marker;
        }
    }
    // The reading statement is closed before the loop below updates the same table.
    q.finish();

    for (const OldSecrets &old : migrations) {
        // The typed password of a phone account becomes what is sent for it: its digest.
        const QString secret = old.type == QLatin1String("mb") ? CommonUtil::getMD5(old.password) : old.password;
        bool kept = true;
        if (!old.password.isEmpty())
            kept = keepSecret(secretAccount(old.userId), secret) && kept;
        // The call stands before "&& kept", so the session is still stored when the password was
        // refused; the columns are emptied only if both went in.
        if (!old.sessionId.isEmpty())
            kept = keepSecret(sessionAccount(old.userId), old.sessionId) && kept;
        if (!kept)
            continue; // the columns keep them until the keychain takes them
        secureDelete();
        SqlQuery::execute(QStringLiteral("update USER set userPwd=?, sessionId=? where userId=?"),
                          {kEmpty, kEmpty, old.userId});
    }

    // Read after the move, so a row migrated just now gets its secrets as well, a phone password
    // already as its digest. A row with an empty user id still sets hasRow but has no key to look
    // up.
    if (stored.hasRow && !stored.user.userId.isEmpty()) {
        stored.user.password = readSecret(secretAccount(stored.user.userId));
        stored.user.sessionId = readSecret(sessionAccount(stored.user.userId));
    }
    return stored;
}

bool LoginSQLModel::deleteLoginInfo()
{
    // As in insertLoginInfo(), the ids have to be read while the rows still exist.
    for (const QString &id : storedUserIds())
        forgetSecrets(id);
    secureDelete();
    return SqlQuery::execute(QStringLiteral("delete from USER"));
}

bool LoginSQLModel::updateSinaToken(const QString &token)
{
    bool ok = true;
    // Every row is tried even after a failure, because the call comes before "&& ok". An empty
    // token removes the secrets, and with no rows the answer is true.
    for (const QString &id : storedUserIds())
        ok = keepSecret(secretAccount(id), token) && ok;
    return ok;
}

namespace {

// The user ids of the stored phone-account rows whose `column` holds `value`.
QStringList storedPhoneRowIds(const QString &column, const QString &value)
{
    QStringList ids;
    // Without this an empty value would match rows whose column is empty.
    if (value.isEmpty())
        return ids;
    // The column is one of two fixed names, never input.
    SqlQuery q(QStringLiteral("select userId from USER where logintype=? and %1=?").arg(column));
    q.bindAll({QStringLiteral("mb"), value});
    if (q.exec()) {
        while (q.next()) {
            const QString id = q.text(QStringLiteral("userId"));
            // A row without an id has no keychain item of its own; its key would be just
            // "/secret".
            if (!id.isEmpty())
                ids.append(id);
        }
    }
    return ids;
}

bool keepPhoneDigest(const QStringList &ids, const QString &digest)
{
    // An empty digest must be refused here, since keepSecret() would delete the stored secret for
    // it.
    if (ids.isEmpty() || digest.isEmpty())
        return false;
    bool ok = true;
    for (const QString &id : ids)
        ok = keepSecret(secretAccount(id), digest) && ok;
    return ok;
}

} // namespace

bool LoginSQLModel::updatePasswordDigestForUser(const QString &userId, const QString &digest)
{
    return keepPhoneDigest(storedPhoneRowIds(QStringLiteral("userId"), userId), digest);
}

bool LoginSQLModel::updatePasswordDigestForAccount(const QString &phoneNumber, const QString &digest)
{
    // For phone accounts userAccount holds the number, so this finds the row when only the number
    // is known; the secret is still stored under the row's user id.
    return keepPhoneDigest(storedPhoneRowIds(QStringLiteral("userAccount"), phoneNumber), digest);
}
