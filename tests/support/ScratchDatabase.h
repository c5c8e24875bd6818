#pragma once

// A main database of the test's own: while the guard lives, QMXDatabase opens its file in an
// empty temporary folder, so every test starts without rows of another test; the shared
// connection is closed and the default folder put back when it ends. Header-only.
#include "core/QMXDatabase.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qmxtest {

class ScratchDatabase {
public:
    ScratchDatabase()
    {
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(m_dir.path());
    }
    ~ScratchDatabase()
    {
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(QString());
    }
    ScratchDatabase(const ScratchDatabase &) = delete;
    ScratchDatabase &operator=(const ScratchDatabase &) = delete;

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// A test fixture whose every test has its own main database.
class ScratchDatabaseTest : public ::testing::Test {
private:
    ScratchDatabase m_database;
};

} // namespace qmxtest
