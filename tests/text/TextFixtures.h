#pragma once

// Shared set-ups of the rich-text tests: the bundle, a stock database made for a test, and the
// user texts of server/fixtures.
#include "bundle/BundleData.h"
#include "core/DatabaseSchema.h"
#include "market/KeyboardDB.h"
#include "support/TestEnvironment.h"
#include "text/FaceTable.h"
#include "text/QMXNewFaceString.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>

#include <gtest/gtest.h>

#include <memory>

namespace texttest {

inline QString tempFile(const QString &name)
{
    return QDir(qmxtest::homePath()).filePath(name);
}

// A stock of a test's database; the pinyin initials only where a test matches on them.
struct StockRow {
    QString dm, fdm, jc;
    QString py = QString();
};

// A stock database in the test's home folder holding exactly `stocks`.
inline std::unique_ptr<KeyboardDB> makeStockDatabase(const QList<StockRow> &stocks, const QString &file)
{
    const QString path = tempFile(file);
    QFile::remove(path);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), file);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        EXPECT_TRUE(DatabaseSchema::createKeyboardDatabase(db));
        db.close();
    }
    QSqlDatabase::removeDatabase(file);
    auto store = std::make_unique<KeyboardDB>(path, QStringLiteral("/nonexistent/keyboard.sqlite3"));
    QList<StockInformation> rows;
    for (const StockRow &r : stocks) {
        StockInformation s;
        s.dm = r.dm;
        s.fdm = r.fdm;
        s.jc = r.jc;
        s.py = r.py;
        s.sfdm = r.fdm;
        s.type = QStringLiteral("gp");
        s.time = QStringLiteral("20240628150000");
        rows << s;
    }
    EXPECT_EQ(store->alignmentResult(rows), rows.size());
    return store;
}

// A stock database holding exactly `stocks`, used for bare codes while it lives.
class StockFixture {
public:
    using Row = StockRow;
    explicit StockFixture(const QList<Row> &stocks, const QString &file = QStringLiteral("stocks.sqlite3"))
        : store(makeStockDatabase(stocks, file))
    {
        previous = QMXNewFaceString::setKeyboardDB(store.get());
    }
    ~StockFixture() { QMXNewFaceString::setKeyboardDB(previous); }

    std::unique_ptr<KeyboardDB> store;
    KeyboardDB *previous = nullptr;
};

// The usual stocks of the tests.
inline QList<StockFixture::Row> commonStocks()
{
    return {{"600000", "sh600000", "浦发银行"}, {"000001", "sh000001", "上证指数"},
            {"000001", "sz000001", "平安银行"}, {"000002", "sz000002", "万科A"},
            {"600519", "sh600519", "贵州茅台"}};
}

// Replaces the face table while it lives.
class FaceTableOverride {
public:
    explicit FaceTableOverride(FaceTable table) : m_previous(FaceTable::setShared(std::move(table))) {}
    ~FaceTableOverride() { FaceTable::setShared(m_previous); }

private:
    FaceTable m_previous;
};

inline void initBundle()
{
    qmxInitBundleData();
}

} // namespace texttest
