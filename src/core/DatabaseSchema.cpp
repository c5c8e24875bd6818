/*
 * Brings a database up to a wanted schema version by running numbered lists of statements, one
 * transaction per step. The SQL comes from TableDefinitions; steps() wraps it once with names and
 * rules, and upgrade() picks the steps between two versions and hands them to runStep(). The
 * version reached is reported through the result and the callback, so storing it is left to the
 * caller. The stock database has a separate path that creates its tables and writes its version in
 * one transaction.
 */
#include "core/DatabaseSchema.h"

#include "core/SqlQuery.h"
#include "core/TableDefinitions.h"

#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>

#include <limits>

Q_LOGGING_CATEGORY(lcSchema, "qmx.schema")

namespace {

QList<SchemaStep> buildSteps()
{
    QList<SchemaStep> steps;
    // Versions run from 1 without gaps and in rising order, which upgrade() relies on as it walks
    // the list. Raising latestVersion makes this loop ask TableDefinitions for the new step.
    for (int version = 1; version <= DatabaseSchema::latestVersion; ++version) {
        SchemaStep step;
        step.version = version;
        step.name = version == 1 ? QStringLiteral("createTables")
                                 : QStringLiteral("alterTablesWithVersion%1").arg(version);
        step.statements = TableDefinitions::mainDatabaseStep(version);
        step.onlyLastMustSucceed = version == 5;
        steps.append(step);
    }
    return steps;
}

} // namespace

const QList<SchemaStep> &DatabaseSchema::steps()
{
    static const QList<SchemaStep> s = buildSteps();
    return s;
}

// The type decides how the value is read: a double of 3.9 is cut to 3, and an invalid or unlisted
// type gives 0, from which upgrade() starts at the first step.
int DatabaseSchema::versionFromValue(const QVariant &value)
{
    qint64 v = 0;
    switch (value.typeId()) {
    case QMetaType::QString:
        v = SqlQuery::leadingInteger(value.toString());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        v = static_cast<qint64>(value.toDouble());
        break;
    case QMetaType::Bool:
        v = value.toBool() ? 1 : 0;
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        v = value.toLongLong();
        break;
    default:
        v = 0;
        break;
    }
    if (v < 0)
        return 0;
    // Clamping keeps a huge number from wrapping when narrowed: 3000000000 becomes 2147483647,
    // which lies above every step, so no step runs.
    return v > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(v);
}

bool DatabaseSchema::runStep(const QSqlDatabase &db, const SchemaStep &step,
                             QString *failedStatement, QString *error)
{
    auto report = [&](const QString &statement, const QString &why) {
        if (failedStatement)
            *failedStatement = statement;
        if (error)
            *error = why;
        return false;
    };

    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return report(QString(), QStringLiteral("cannot begin a transaction"));

    QSqlQuery q(db);
    for (qsizetype i = 0; i < step.statements.size(); ++i) {
        const QString &statement = step.statements.at(i);
        const bool ok = q.exec(statement);
        // Releases the statement before the next one and before the commit. A failed exec leaves
        // the query inactive, so finish() keeps its error for the report below.
        q.finish();
        // With onlyLastMustSucceed and three statements, failures at index 0 and 1 are passed over
        // and index 2 decides; otherwise the first failure ends the step.
        const bool mustSucceed = !step.onlyLastMustSucceed || i == step.statements.size() - 1;
        if (!ok && mustSucceed)
            return report(statement, q.lastError().text()); // the guard rolls back
    }
    if (!transaction.commit())
        return report(QString(), QStringLiteral("commit failed"));
    return true;
}

SchemaUpgrade DatabaseSchema::upgrade(const QSqlDatabase &db, int fromVersion, int toVersion,
                                      const std::function<void(int)> &stepDone)
{
    SchemaUpgrade result;
    result.fromVersion = fromVersion;
    result.reachedVersion = fromVersion;
    for (const SchemaStep &step : steps()) {
        // From 3 to 6 this runs steps 4, 5 and 6. If 5 fails, reachedVersion is 4 and failedStep
        // is 5. With nothing to run, ok stays true and reachedVersion equals fromVersion.
        if (step.version <= fromVersion || step.version > toVersion)
            continue;
        QString statement;
        QString error;
        if (!runStep(db, step, &statement, &error)) {
            result.ok = false;
            result.failedStep = step.version;
            result.failedStatement = statement;
            result.error = error;
            qCWarning(lcSchema).noquote()
                << "schema step" << step.name << "failed; the database stays at version"
                << result.reachedVersion << "-" << error << "in:" << statement;
            return result;
        }
        result.reachedVersion = step.version;
        if (stepDone)
            stepDone(step.version);
    }
    return result;
}

bool DatabaseSchema::createKeyboardDatabase(const QSqlDatabase &db, QString *error)
{
    SqlTransaction transaction(db);
    if (!transaction.isActive()) {
        if (error)
            *error = QStringLiteral("cannot begin a transaction");
        return false;
    }
    for (const QString &statement : TableDefinitions::keyboardDatabaseStatements()) {
        SqlQuery q(statement, db);
        if (!q.exec()) {
            if (error)
                *error = q.lastError();
            return false;
        }
    }
    // The version row shares the transaction with the tables, so neither is stored without the
    // other; an early return leaves the commit undone.
    SqlQuery insert(TableDefinitions::keyboardVersionInsert(), db);
    insert.bind(TableDefinitions::keyboardDatabaseVersion);
    if (!insert.exec()) {
        if (error)
            *error = insert.lastError();
        return false;
    }
    return transaction.commit();
}
