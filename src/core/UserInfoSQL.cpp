/*
 * Caches user records in the user_info table. Writes go through one prepared upsert, and lookups
 * return a hash keyed by user id. The forms taking a list in place cut it at the first empty id
 * and pass the rest to the array forms, which handle only ids that isValidUserId accepts. For
 * other tables there is a join builder, whose rows the three FromUserInfo readers decode, and a
 * lookup that takes its ids from a subquery.
 */
#include "core/UserInfoSQL.h"

#include "core/QMXDatabase.h"
#include "core/SqlQuery.h"

#include <QLoggingCategory>

#include <optional>

Q_LOGGING_CATEGORY(lcUserInfo, "qmx.userinfo")

namespace {

QString str(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

// SQLite accepts a limited number of bound values per statement; long id lists go in slices.
constexpr qsizetype maxIdsPerStatement = 500;

// Insert, or on an existing id update the level and every field that is not empty. NULLIF turns
// an empty text into NULL so that COALESCE keeps the stored value.
const QString &upsertStatement()
{
    // If the stored name is "Ann" and a record brings an empty name and level 3, the name stays
    // "Ann" and the level becomes 3. The level has no such guard: a record left at the default 0
    // overwrites the stored level with 0.
    static const QString sql = QStringLiteral(
        "INSERT INTO user_info(info_user_id,info_user_level,info_user_name,info_header_url,"
        "info_max_header_url) VALUES(?,?,NULLIF(?,''),NULLIF(?,''),NULLIF(?,'')) "
        "ON CONFLICT(info_user_id) DO UPDATE SET info_user_level=excluded.info_user_level,"
        "info_user_name=COALESCE(excluded.info_user_name,info_user_name),"
        "info_header_url=COALESCE(excluded.info_header_url,info_header_url),"
        "info_max_header_url=COALESCE(excluded.info_max_header_url,info_max_header_url)");
    return sql;
}

bool runUpsert(SqlQuery &q, const UserInfo &info)
{
    // The values are bound by position, so their order must match the column list of
    // upsertStatement().
    if (!q.exec({info.userId, info.userLevel, info.name, info.headurl, info.maxHeadUrl})) {
        qCWarning(lcUserInfo) << "cannot store user" << info.userId << q.lastError();
        return false;
    }
    return true;
}

// Drops malformed ids without reporting them and keeps the first of each duplicate, so that
// repeats take up no placeholders in a slice.
QStringList validIds(const QStringList &ids)
{
    QStringList valid;
    for (const QString &id : ids) {
        if (UserInfoSQL::isValidUserId(id))
            valid.append(id);
    }
    valid.removeDuplicates();
    return valid;
}

// The ids of a list given in place, up to the first empty one.
QStringList idsUntilEmpty(std::initializer_list<QString> ids)
{
    // For example, "12", "", "34" gives only "12".
    QStringList list;
    for (const QString &id : ids) {
        if (id.isEmpty())
            break;
        list.append(id);
    }
    return list;
}

QString placeholders(qsizetype count)
{
    // A count of 3 gives "?,?,?": five characters, within the six reserved.
    QString text;
    text.reserve(count * 2);
    for (qsizetype i = 0; i < count; ++i)
        text += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    return text;
}

} // namespace

bool UserInfoSQL::isValidUserId(const QString &userId)
{
    if (userId.isEmpty() || userId.size() > 50)
        return false;
    for (QChar c : userId) {
        // Compares with the ASCII digits only, so signs, blanks and full-width digits are refused;
        // QChar::isDigit() would let other scripts' digits through.
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Table and column names cannot be bound as values, so the ones spliced into a statement must pass
// this check first.
bool UserInfoSQL::isPlainIdentifier(const QString &name)
{
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        // A digit may not come first: "t1" passes, "1t" does not.
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

QString UserInfoSQL::createSqlWithResult(const QString &result, const QString &userIdName,
                                         const QString &tableName, const QString &condition)
{
    // An empty return means no statement was built, so callers must check for it before running
    // the text.
    if (result.trimmed().isEmpty() || !isPlainIdentifier(userIdName) || !isPlainIdentifier(tableName))
        return QString();
    // result and condition are inserted as written and can use the aliases s (the given table) and
    // u (the user table). The left join keeps rows of s whose user is not cached; their u columns
    // are NULL, which is when the readers below fall back. The multi-argument arg() replaces in
    // one pass, so a "%2" inside result stays as it is.
    QString sql = QStringLiteral(" select %1 from %2 s Left Join %3 u on s.%4 = u.%5")
                      .arg(result, tableName, str(UserInfoSQL::tableName), userIdName, str(idColumn));
    if (!condition.isEmpty())
        sql += QStringLiteral(" where ") + condition;
    return sql;
}

// oldUserName is the name of a column in the same row, not a user's name; it is read only when the
// cached name is empty.
QString UserInfoSQL::getUserNameFromUserInfo(const SqlQuery &row, const QString &oldUserName)
{
    const QString cached = row.text(str(nameColumn));
    if (!cached.isEmpty())
        return cached;
    if (!oldUserName.isEmpty())
        return row.text(oldUserName);
    return QString();
}

QString UserInfoSQL::getHeaderUrlFromUserInfo(const SqlQuery &row, const QString &oldHeaderUrl)
{
    const QString cached = row.text(str(headerUrlColumn));
    if (!cached.isEmpty())
        return cached;
    if (!oldHeaderUrl.isEmpty())
        return row.text(oldHeaderUrl);
    return QString();
}

// Unlike the name and the avatar, the level has no fallback column.
qint64 UserInfoSQL::getUserLevelFromUserInfo(const SqlQuery &row)
{
    return row.integer(str(levelColumn));
}

bool UserInfoSQL::insertOrUpdateUserInfo(std::initializer_list<UserInfo> records)
{
    QList<UserInfo> list;
    for (const UserInfo &info : records) {
        // An empty id ends the list: records after it are not stored, and the result does not show
        // it.
        if (info.userId.isEmpty())
            break;
        list.append(info);
    }
    return insertOrUpdateUserInfoWithUserInfoArray(list);
}

bool UserInfoSQL::insertOrUpdateUserInfoWithUserId(const QString &userId, const QString &userName,
                                                   qint64 userLevel, const QString &headerUrl)
{
    if (userId.isEmpty())
        return false;
    // create() leaves maxHeadUrl empty, so the upsert keeps a large avatar already stored.
    return insertOrUpdateUserInfoWithUserInfoArray(
        {UserInfo::create(userId, userName, userLevel, headerUrl)});
}

// False means that at least one record was not stored; the others may have been. An empty list
// counts as success.
bool UserInfoSQL::insertOrUpdateUserInfoWithUserInfoArray(const QList<UserInfo> &records)
{
    if (records.isEmpty())
        return true;
    const QSqlDatabase db = QMXDatabase::shareDatabase();
    // A long list is one transaction: one write to disk instead of one per record.
    std::optional<SqlTransaction> transaction;
    if (records.size() >= transactionThreshold)
        transaction.emplace(db);

    SqlQuery q(upsertStatement(), db);
    // The statement is prepared once and run again for each record.
    bool allStored = q.isPrepared();
    if (!allStored)
        qCWarning(lcUserInfo) << "cannot store users:" << q.lastError();
    for (const UserInfo &info : records) {
        if (!q.isPrepared())
            break;
        // An invalid id is skipped and turns the result false, but the loop goes on.
        if (!isValidUserId(info.userId)) {
            allStored = false;
            continue;
        }
        // runUpsert() stands on the left so that it still runs after an earlier failure; the other
        // way round, && would skip it.
        allStored = runUpsert(q, info) && allStored;
    }
    // A record that failed left its row as it was; the others are kept.
    if (transaction && !transaction->commit())
        allStored = false;
    return allStored;
}

bool UserInfoSQL::isHasUserInfoWithUserId(const QString &userId)
{
    if (!isValidUserId(userId))
        return false;
    SqlQuery q(QStringLiteral("select info_user_id from user_info where info_user_id=?"));
    q.bind(userId);
    if (!q.exec())
        return false;
    while (q.next()) {
        // Compares the ids again as text, so a row that SQL matched by numeric value, such as 7
        // for "007", would not count.
        const QString stored = q.text(str(idColumn));
        if (!stored.isEmpty() && stored == userId)
            return true;
    }
    return false;
}

// Consumes the rows from the current position on. The query must select all five user columns; if
// an id comes twice, the later row wins.
QHash<QString, UserInfo> UserInfoSQL::convertToUserInfo(SqlQuery &rows)
{
    QHash<QString, UserInfo> result;
    while (rows.next()) {
        UserInfo info;
        info.userId = rows.text(str(idColumn));
        info.name = rows.text(str(nameColumn));
        info.userLevel = rows.integer(str(levelColumn));
        info.headurl = rows.text(str(headerUrlColumn));
        info.maxHeadUrl = rows.text(str(maxHeaderUrlColumn));
        result.insert(info.userId, info);
    }
    rows.finish();
    return result;
}

QHash<QString, UserInfo> UserInfoSQL::queryUserInfoWithUserId(std::initializer_list<QString> ids)
{
    return queryUserInfoWithUserIdArray(idsUntilEmpty(ids));
}

QHash<QString, UserInfo> UserInfoSQL::queryUserInfoWithUserIdArray(const QStringList &ids)
{
    QHash<QString, UserInfo> result;
    const QStringList valid = validIds(ids);
    // 1200 valid ids run as slices of 500, 500 and 200. With no valid id the loop does not run and
    // the hash stays empty.
    for (qsizetype from = 0; from < valid.size(); from += maxIdsPerStatement) {
        const QStringList slice = valid.mid(from, maxIdsPerStatement);
        SqlQuery q(QStringLiteral("select * from user_info where info_user_id in (%1)")
                       .arg(placeholders(slice.size())));
        for (const QString &id : slice)
            q.bind(id);
        // A slice that fails is left out, so a missing id can mean either no stored row or a
        // failed query.
        if (q.exec())
            result.insert(convertToUserInfo(q));
    }
    return result;
}

QHash<QString, UserInfo> UserInfoSQL::queryUserInfoWithUserIdName(const QString &userIdName,
                                                                  const QString &tableName,
                                                                  const QString &condition,
                                                                  const QVariantList &conditionValues)
{
    if (!isPlainIdentifier(userIdName) || !isPlainIdentifier(tableName))
        return {};
    // The parenthesis opened here is closed after the condition, which therefore filters the inner
    // table and not user_info.
    QString sql = QStringLiteral("select * from user_info where info_user_id in "
                                 "(select distinct %1 from %2")
                      .arg(userIdName, tableName);
    if (!condition.isEmpty())
        sql += QStringLiteral(" where ") + condition;
    sql += QLatin1Char(')');
    SqlQuery q(sql);
    // The values fill the placeholders of condition in order, so the two must agree in number.
    q.bindAll(conditionValues);
    if (!q.exec())
        return {};
    return convertToUserInfo(q);
}

bool UserInfoSQL::deleteUserInfoWithUserId(std::initializer_list<QString> ids)
{
    return deleteUserInfoWithUserIdArray(idsUntilEmpty(ids));
}

// The slices do not share a transaction: after a false result some of the users may already be
// gone.
bool UserInfoSQL::deleteUserInfoWithUserIdArray(const QStringList &ids)
{
    const QStringList valid = validIds(ids);
    bool ok = true;
    for (qsizetype from = 0; from < valid.size(); from += maxIdsPerStatement) {
        const QStringList slice = valid.mid(from, maxIdsPerStatement);
        SqlQuery q(QStringLiteral("delete from user_info where info_user_id in (%1)")
                       .arg(placeholders(slice.size())));
        for (const QString &id : slice)
            q.bind(id);
        // exec() comes first so that a failed slice does not stop the later ones from being
        // deleted.
        ok = q.exec() && ok;
    }
    return ok;
}
