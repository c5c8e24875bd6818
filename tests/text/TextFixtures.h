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

// A stock database holding exactly `stocks` (dm, fdm, jc), used for bare codes while it lives.
class StockFixture {
public:
    struct Row {
        QString dm, fdm, jc;
    };
    explicit StockFixture(const QList<Row> &stocks, const QString &file = QStringLiteral("stocks.sqlite3"))
    {
        const QString path = tempFile(file);
        QFile::remove(path);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
            db.setDatabaseName(path);
            EXPECT_TRUE(db.open());
            EXPECT_TRUE(DatabaseSchema::createKeyboardDatabase(db));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
        store = std::make_unique<KeyboardDB>(path, QStringLiteral("/nonexistent/keyboard.sqlite3"));
        QList<StockInformation> rows;
        for (const Row &r : stocks) {
            StockInformation s;
            s.dm = r.dm;
            s.fdm = r.fdm;
            s.jc = r.jc;
            s.sfdm = r.fdm;
            s.type = QStringLiteral("gp");
            s.time = QStringLiteral("20240628150000");
            rows << s;
        }
        EXPECT_EQ(store->alignmentResult(rows), rows.size());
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
