/*
 * Keeps a SQLite table of stock entries and answers keyboard searches, exact lookups, pick history
 * and bulk updates from it. Construction opens the file and then runs the version step, which
 * swaps in the bundled database when the stored version is too low. Reads go through
 * executionSQL(), which runs a statement cached by its SQL text and returns copied records. The
 * cached statements depend on the connection, so close() drops them before the connection goes,
 * and replacing the file relies on that order.
 */
#include "market/KeyboardDB.h"

#include "platform/ProcessState.h"

#include "core/SqlQuery.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// Creation and release both work on this one holder, which is why it is returned by reference.
std::unique_ptr<KeyboardDB> &sharedStore()
{
    static std::unique_ptr<KeyboardDB> store;
    return store;
}

bool isDigits(const QString &text, qsizetype min, qsizetype max)
{
    if (text.size() < min || text.size() > max)
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Digits where "?" may hold the place of any one digit.
bool isDigitPattern(const QString &text, qsizetype min, qsizetype max)
{
    if (text.size() < min || text.size() > max)
        return false;
    for (const QChar c : text) {
        if ((c < u'0' || c > u'9') && c != u'?')
            return false;
    }
    return true;
}

bool isLetters(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')))
            return false;
    }
    return true;
}

StockInformation readRecord(const SqlQuery &q)
{
    StockInformation info;
    info.stockId = q.text(QStringLiteral("stockId"));
    info.stockPlateId = q.text(QStringLiteral("stockPlateId"));
    info.dm = q.text(QStringLiteral("dm"));
    info.fdm = q.text(QStringLiteral("fdm"));
    info.jc = q.text(QStringLiteral("jc"));
    info.sfdm = q.text(QStringLiteral("sfdm"));
    info.py = q.text(QStringLiteral("py"));
    info.type = q.text(QStringLiteral("type"));
    info.time = q.text(QStringLiteral("time"));
    return info;
}

// Qt identifies connections by name, and adding one under a name in use replaces the earlier
// connection. The counter gives each object a name of its own.
int connectionCounter = 0;

} // namespace

QString KeyboardDB::databaseFileName()
{
    return QStringLiteral("keyboard.sqlite3");
}

QString KeyboardDB::defaultPath()
{
    return QDir(platform::documentsPath()).filePath(databaseFileName());
}

QString KeyboardDB::defaultBundleFile()
{
    return platform::bundleResource(databaseFileName());
}

// The caller gets a borrowed pointer that is valid until releaseShared() runs; a later call then
// builds a new store.
KeyboardDB *KeyboardDB::createDateBase()
{
    std::unique_ptr<KeyboardDB> &store = sharedStore();
    if (!store) {
        store = std::make_unique<KeyboardDB>(defaultPath());
        platform::processstate::add(&KeyboardDB::releaseShared);
    }
    return store.get();
}

void KeyboardDB::releaseShared()
{
    sharedStore().reset();
}

KeyboardDB::KeyboardDB(const QString &path, const QString &bundleFile)
    : m_path(path)
    , m_bundleFile(bundleFile)
    , m_connection(QStringLiteral("keyboard-%1").arg(++connectionCounter))
{
    // SQLite creates a missing file but not its folders, so the path has to exist before open().
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    open();
    createTable();
}

KeyboardDB::~KeyboardDB()
{
    close();
}

bool KeyboardDB::open()
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(m_path);
    return m_db.open();
}

void KeyboardDB::close()
{
    // Every prepared statement holds the connection: they go first.
    m_statements.clear();
    if (m_db.isValid())
        m_db.close();
    // removeDatabase() expects that no QSqlDatabase object still refers to the connection, so the
    // member is emptied first.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

bool KeyboardDB::isOpen() const
{
    return m_db.isValid() && m_db.isOpen();
}

SqlQuery *KeyboardDB::prepared(const QString &sql) const
{
    // The returned statement belongs to the cache and is gone after close(), so callers must not
    // hold on to it. A statement that fails to prepare is not stored, and the next call tries
    // again.
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        auto query = std::make_shared<SqlQuery>(sql, m_db);
        if (!query->isPrepared())
            return nullptr;
        it = m_statements.insert(sql, std::move(query));
    }
    return it->get();
}

// ---- the version step --------------------------------------------------------------------------

int KeyboardDB::getKeyboardDbVersion() const
{
    if (!isOpen())
        return 0;
    // This query is a local object, not a cached one, so it has already released the connection
    // when createTable() goes on to replace the file. A missing table makes exec() fail and counts
    // as version 0.
    SqlQuery q(QStringLiteral("select * from keyboardVersion"), m_db);
    if (!q.exec())
        return 0;
    int version = 0;
    while (q.next()) {
        version = int(q.integer(QStringLiteral("version")));
        // The first positive version wins: rows holding 0 and 4 give 4.
        if (version > 0)
            break;
    }
    return version;
}

bool KeyboardDB::saveKeyboardDbVersion(int version)
{
    if (!isOpen())
        return false;
    return SqlQuery::execute(QStringLiteral("update keyboardVersion set version=?"), {version}, m_db);
}

KeyboardDB::VersionStep KeyboardDB::createTable()
{
    m_error.clear();
    // Version 4 or higher keeps the file. Versions 0 to 3 lead to a replacement, and so does a
    // database that could not be opened, because its version reads as 0.
    if (getKeyboardDbVersion() > 3) {
        m_versionStep = VersionStep::Current;
        return m_versionStep;
    }
    if (!replaceWithBundle()) {
        std::fprintf(stderr, "KeyboardDB: %s\n", qPrintable(m_error));
        m_versionStep = VersionStep::CopyFailed;
        return m_versionStep;
    }
    // The new file is stamped right after the swap, so that the next start finds its version here.
    // The swap replaces the whole file, including the queryHistory values stored in the old one.
    saveKeyboardDbVersion(currentVersion);
    m_versionStep = VersionStep::Replaced;
    return m_versionStep;
}

bool KeyboardDB::replaceWithBundle()
{
    // The copy is made beside the target because a rename is a single step only within one file
    // system.
    const QString partial = m_path + QStringLiteral(".partial");
    // QFile::copy() refuses to overwrite, so a remainder of an interrupted run would block the new
    // copy.
    QFile::remove(partial);
    if (!QFile::exists(m_bundleFile)) {
        m_error = QStringLiteral("the bundle has no %1").arg(m_bundleFile);
        return false;
    }
    QFile source(m_bundleFile);
    if (!source.copy(partial)) {
        m_error = QStringLiteral("cannot copy %1 to %2: %3").arg(m_bundleFile, partial, source.errorString());
        QFile::remove(partial);
        return false;
    }
    // A copy out of the resources arrives read-only.
    QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

    // The connection is closed before the swap; otherwise it would go on using the old file. Up to
    // this point a failure leaves the old database open and usable, and a failed rename opens it
    // again.
    close();
    // rename(2) replaces the old file in one step: there is always a whole file at the path.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(m_path).constData()) != 0) {
        m_error = QStringLiteral("cannot replace %1").arg(m_path);
        QFile::remove(partial);
        open();
        return false;
    }
    if (!open()) {
        m_error = QStringLiteral("cannot open the copied %1").arg(m_path);
        return false;
    }
    return true;
}

// ---- searches ----------------------------------------------------------------------------------

QList<StockInformation> KeyboardDB::executionSQL(const SqlStatement &statement) const
{
    QList<StockInformation> records;
    if (!isOpen())
        return records;
    SqlQuery *q = prepared(statement.sql);
    // A closed database, a bad statement and a search without matches all give an empty list, so
    // callers cannot tell a failure from no result.
    if (!q || !q->exec(statement.values))
        return records;
    while (q->next())
        records.append(readRecord(*q));
    // The statement stays in the cache, so it is reset here; left open, it could keep a read lock
    // and get in the way of later writes.
    q->finish();
    return records;
}

QList<StockInformation> KeyboardDB::search(const QString &text, const QString &field,
                                           const KeyboardSearchOptions &options) const
{
    QList<StockInformation> result;
    KeyboardSearchOptions level = options;
    // The three levels share one limit. With a limit of 10, if level 0 finds 7 rows, level 1 may
    // add 3, and the loop then stops before level 2. A negative limit is passed on unchanged, and
    // 0 returns nothing.
    for (int l = 0; l < 3; ++l) {
        if (level.limit == 0)
            break;
        const QList<StockInformation> rows = executionSQL(StockTable::querySql(text, field, l, level, true));
        result += rows;
        if (level.limit > 0)
            level.limit = std::max<qint64>(0, level.limit - rows.size());
    }
    return result;
}

QList<StockInformation> KeyboardDB::queryStock(const QString &text, int field, const KeyboardSearchOptions &options) const
{
    // Text of up to eight characters is searched; longer text gives an empty result without a
    // query.
    if (text.isEmpty() || text.size() >= 9)
        return {};
    // A "?" is accepted here, so "60?" can be searched as a code when the caller names FieldDM.
    // The overload that picks the field itself takes plain digits only and sends "60?" to FieldJC.
    if (field == StockTable::FieldDM && !isDigitPattern(text, 1, 6))
        return {};
    const QString name = StockTable::fieldName(field);
    if (name.isEmpty())
        return {};
    return search(text, name, options);
}

// Chooses the field from the shape of the text: one to six digits go to FieldDM, letters to
// FieldPY, and the rest, including seven digits, to FieldJC unless it starts with SH or SZ. The
// upper-case copy serves only the prefix tests; the search gets the text as typed.
QList<StockInformation> KeyboardDB::queryStock(const QString &text, const KeyboardSearchOptions &options) const
{
    if (text.isEmpty())
        return {};
    if (isDigits(text, 1, 6))
        return queryStock(text, StockTable::FieldDM, options);
    const QString upper = text.toUpper();
    if (isLetters(text)) {
        // Text starting with ST is looked up in both fields, FieldJC first. Each search receives
        // the full limit, and an entry found by both appears twice.
        if (upper.startsWith(QLatin1String("ST")))
            return queryStock(text, StockTable::FieldJC, options) + queryStock(text, StockTable::FieldPY, options);
        return queryStock(text, StockTable::FieldPY, options);
    }
    // Plain letters have already returned above, so this is for mixed input such as "sh600".
    if (upper.startsWith(QLatin1String("SH")) || upper.startsWith(QLatin1String("SZ")))
        return queryStock(text, StockTable::FieldPY, options);
    return queryStock(text, StockTable::FieldJC, options);
}

std::optional<StockInformation> KeyboardDB::queryStockWithInfo(const QString &text, int mode,
                                                               const KeyboardSearchOptions &options) const
{
    if (text.isEmpty())
        return std::nullopt;
    // The mode is the index into this list. Modes 1 and 2 both read dm and differ only in the
    // exclusion set below.
    static const char *const fields[] = {"fdm", "dm", "dm", "jc", "py"};
    if (mode < 0 || mode > 4)
        return std::nullopt;
    if ((mode == 1 || mode == 2) && !isDigits(text, 1, 6))
        return std::nullopt;
    // Only isQuick and isPlate are taken from the caller; the other options do not affect this
    // lookup.
    KeyboardSearchOptions lookup;
    lookup.limit = 2; // enough to tell a unique match from an ambiguous one
    lookup.isQuick = options.isQuick;
    lookup.isPlate = options.isPlate;
    // With sh000001 left out, "000001" can still give a single match in mode 1 if one other entry
    // has the same dm.
    if (mode == 1)
        lookup.exclude = {QStringLiteral("sh000001")};
    const QList<StockInformation> rows =
        executionSQL(StockTable::querySql(text, QString::fromLatin1(fields[mode]), 0, lookup));
    if (rows.size() != 1)
        return std::nullopt;
    return rows.first();
}

bool KeyboardDB::decideStockInResult(const SqlStatement &statement, const QString &fullcode) const
{
    const QList<StockInformation> rows = executionSQL(statement);
    // The exact comparison also rejects a single row whose fdm differs from the code asked for,
    // even if only in letter case.
    return rows.size() == 1 && rows.first().fdm == fullcode;
}

bool KeyboardDB::decideStockIs(int kind, const QString &fullcode) const
{
    if (fullcode.isEmpty())
        return false;
    KeyboardSearchOptions options;
    // Two rows are enough to show that a match is not unique.
    options.limit = 2;
    switch (kind) {
    case 0:
        options.belong = KeyboardSearchOptions::shareBelong();
        options.exclude = {QStringLiteral("sh000001")};
        break;
    case 1:
        // This kind is answered from a fixed list of codes, so it works even when the database is
        // closed.
        return StockTable::indexCodes().contains(fullcode);
    case 2:
        options.isPlate = true;
        break;
    case 3:
        options.isQuick = true;
        break;
    // Kind 4 adds no filter of its own beyond the limit.
    case 4:
        break;
    default:
        return false;
    }
    return decideStockInResult(StockTable::querySql(fullcode, QStringLiteral("fdm"), 0, options), fullcode);
}

// ---- history and update ------------------------------------------------------------------------

QList<StockInformation> KeyboardDB::queryHistory(const KeyboardSearchOptions &options) const
{
    return queryHistoryWithLength(20, options);
}

QList<StockInformation> KeyboardDB::queryHistoryWithLength(qint64 count, const KeyboardSearchOptions &options) const
{
    return executionSQL(StockTable::queryHistorySql(options, count));
}

bool KeyboardDB::saveQueryToHistory(const StockInformation &record)
{
    if (!isOpen())
        return false;
    // The record's time goes into the queryHistory column, not into time. An fdm that is not in
    // the table changes no row.
    return SqlQuery::execute(QStringLiteral("UPDATE keyboard SET queryHistory = ? WHERE fdm = ?"),
                             {record.time.isNull() ? QStringLiteral("") : record.time, record.fdm}, m_db);
}

QString KeyboardDB::getTime() const
{
    if (!isOpen())
        return QStringLiteral("0");
    SqlQuery q(StockTable::queryTime(), m_db);
    // A closed database, a failed query and an empty result all give "0".
    if (!q.exec() || !q.next())
        return QStringLiteral("0");
    return q.text(QStringLiteral("time"));
}

int KeyboardDB::alignmentResult(const QList<StockInformation> &records)
{
    if (records.isEmpty() || !isOpen())
        return 0;
    // SQLite otherwise commits each row separately, which is slow for long lists; from 20 records
    // on, they share one commit.
    std::optional<SqlTransaction> transaction;
    if (records.size() >= 20)
        transaction.emplace(m_db);
    // An upsert rather than a replace: a known entry keeps the user's pick history.
    SqlQuery *q = prepared(QStringLiteral(
        "INSERT INTO keyboard (stockId,stockPlateId,dm,fdm,jc,sfdm,py,type,time) VALUES(?,?,?,?,?,?,?,?,?) "
        "ON CONFLICT(fdm) DO UPDATE SET stockId=excluded.stockId,stockPlateId=excluded.stockPlateId,"
        "dm=excluded.dm,jc=excluded.jc,sfdm=excluded.sfdm,py=excluded.py,type=excluded.type,time=excluded.time"));
    if (!q)
        return 0;
    // Null strings are stored as empty text, not as SQL NULL.
    const auto text = [](const QString &value) { return value.isNull() ? QStringLiteral("") : value; };
    int written = 0;
    for (const StockInformation &r : records) {
        if (r.fdm.isEmpty())
            continue;
        // A failed row is left out of the count and the loop carries on. If an fdm occurs twice in
        // the list, the later record overwrites the earlier one and both are counted.
        if (q->exec({text(r.stockId), text(r.stockPlateId), text(r.dm), r.fdm, text(r.jc), text(r.sfdm), text(r.py),
                     text(r.type), text(r.time)}))
            ++written;
        q->finish();
    }
    if (transaction)
        transaction->commit();
    return written;
}
