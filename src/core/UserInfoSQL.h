#pragma once

#include "core/UserInfo.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <concepts>
#include <initializer_list>

class SqlQuery;

// The user cache table user_info of the main database: the freshest name, avatar and level of
// every user the program has seen, by user id. The stored lists of other features (messages,
// chat, the friends' feed, community posts) join it to show current names and avatars.
//
// Upserts never let an empty field overwrite a stored one; the level is always written. Every
// value is bound; user ids in id lists must be decimal numbers, anything else is left out.
class UserInfoSQL
{
public:
    static constexpr const char *tableName = "user_info";
    static constexpr const char *idColumn = "info_user_id";
    static constexpr const char *nameColumn = "info_user_name";
    static constexpr const char *levelColumn = "info_user_level";
    static constexpr const char *headerUrlColumn = "info_header_url";
    static constexpr const char *maxHeaderUrlColumn = "info_max_header_url";

    // From this many records on, a list is written in one transaction.
    static constexpr int transactionThreshold = 20;

    // The join by which a feature's table picks up names, avatars and levels:
    // " select <result> from <table> s Left Join user_info u on s.<userIdName> = u.info_user_id"
    // followed by " where <condition>" when a condition is given. The condition may hold '?'
    // placeholders; the caller prepares the text and binds their values. Empty when a name is not
    // a plain SQL identifier.
    static QString createSqlWithResult(const QString &result, const QString &userIdName,
                                       const QString &tableName, const QString &condition = {});

    // Readers of a row of that join: the cached value when it is not empty, else the row's own
    // column (when one is named), else a null text.
    static QString getUserNameFromUserInfo(const SqlQuery &row, const QString &oldUserName = {});
    static QString getHeaderUrlFromUserInfo(const SqlQuery &row, const QString &oldHeaderUrl = {});
    static qint64 getUserLevelFromUserInfo(const SqlQuery &row);

    // Upserts the records in order, stopping at the first one without an id.
    static bool insertOrUpdateUserInfo(std::initializer_list<UserInfo> records);
    // Upserts one record made of these values; nothing for an empty id.
    static bool insertOrUpdateUserInfoWithUserId(const QString &userId, const QString &userName,
                                                 qint64 userLevel, const QString &headerUrl);
    // Upserts every record that has an id; a list of transactionThreshold records or more is
    // written inside one transaction. True when every upsert succeeded.
    static bool insertOrUpdateUserInfoWithUserInfoArray(const QList<UserInfo> &records);
    template <typename Record>
        requires(std::derived_from<Record, UserInfo> && !std::same_as<Record, UserInfo>)
    static bool insertOrUpdateUserInfoWithUserInfoArray(const QList<Record> &records)
    {
        return insertOrUpdateUserInfoWithUserInfoArray(QList<UserInfo>(records.begin(), records.end()));
    }

    static bool isHasUserInfoWithUserId(const QString &userId);

    // user id -> cached record, for the ids asked for. The list form stops at the first empty id.
    static QHash<QString, UserInfo> queryUserInfoWithUserId(std::initializer_list<QString> ids);
    static QHash<QString, UserInfo> queryUserInfoWithUserIdArray(const QStringList &ids);
    // The cached records of every user named in a column of another table, optionally limited by
    // a condition with '?' placeholders bound to conditionValues.
    static QHash<QString, UserInfo> queryUserInfoWithUserIdName(const QString &userIdName,
                                                                const QString &tableName,
                                                                const QString &condition = {},
                                                                const QVariantList &conditionValues = {});

    static bool deleteUserInfoWithUserId(std::initializer_list<QString> ids);
    static bool deleteUserInfoWithUserIdArray(const QStringList &ids);

    // Reads every remaining row of a user_info query into records by id (a later row replaces an
    // earlier one with the same id) and finishes the query.
    static QHash<QString, UserInfo> convertToUserInfo(SqlQuery &rows);

    // A user id as the table stores it: decimal digits only.
    static bool isValidUserId(const QString &userId);
    // Whether name can stand in a statement as a table or column name.
    static bool isPlainIdentifier(const QString &name);
};
