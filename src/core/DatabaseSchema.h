#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// One numbered step of the main database's schema.
struct SchemaStep
{
    int version = 0;         // the version the database has reached once the step is done
    QString name;            // for the log
    QStringList statements;  // run in this order
    // Only the last statement's outcome decides. The step that widens the stored login adds
    // columns some older files already have; those statements may fail, the last must not.
    bool onlyLastMustSucceed = false;
};

// What an upgrade did: the caller learns whether the database reached the version it wanted.
struct SchemaUpgrade
{
    bool ok = true;
    int fromVersion = 0;
    int reachedVersion = 0;
    int failedStep = 0;       // the version of the step that failed, 0 when none did
    QString failedStatement;
    QString error;
};

// Runs the schema steps of the main database. Each step runs in a transaction of its own and every
// statement is checked; a failing step is rolled back completely, so the database stays at the
// version before it and the same step can be tried again later.
class DatabaseSchema
{
public:
    static constexpr int latestVersion = 19;

    // The steps, step k bringing the database to version k.
    static const QList<SchemaStep> &steps();

    // Reads a stored version the way the version file has always been read: a number, or a text
    // that starts with one. Anything unreadable or negative counts as 0.
    static int versionFromValue(const QVariant &value);

    // Runs the steps after fromVersion up to toVersion on db, in order, stopping at the first
    // step that fails. stepDone is called with each version reached, right after its step was
    // committed, so the caller can record the progress.
    static SchemaUpgrade upgrade(const QSqlDatabase &db, int fromVersion,
                                 int toVersion = latestVersion,
                                 const std::function<void(int)> &stepDone = {});

    // Runs one step inside a transaction; false (with the statement and error) when it failed and
    // was rolled back.
    static bool runStep(const QSqlDatabase &db, const SchemaStep &step,
                        QString *failedStatement = nullptr, QString *error = nullptr);

    // Creates the tables of an empty stock database and stores its version.
    static bool createKeyboardDatabase(const QSqlDatabase &db, QString *error = nullptr);
};
