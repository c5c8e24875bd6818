#pragma once

#include "core/QMXContactDatabase.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

// The table TimeTnterval of the address-book database: per user the time of the last throttled
// address-book scan, as "yyyyMMddHHmmss" text in local time.
class UploadContactSQL
{
public:
    // On the given connection (the shared one by default; a worker passes its own).
    explicit UploadContactSQL(const QSqlDatabase &db = QMXContactDatabase::shareDatabase());

    // The user's stored time: the last row's when there are several, the empty text when there is
    // none (or the table cannot be read).
    QString selectContactTime(const QString &userId) const;
    // Stores `now` for the user: the user's row is updated when one exists, a row is added
    // otherwise. False when the statement failed.
    bool replaceContactTime(const QString &userId, const QDateTime &now = QDateTime::currentDateTime()) const;

    static QString timeFormat(); // "yyyyMMddHHmmss"

private:
    QSqlDatabase m_db;
};
