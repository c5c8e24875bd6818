#pragma once

// A test on a main database of its own, in a temporary folder: opened fresh for each test and
// closed (with nobody signed in) after it. Header-only; the tests that include it link the core.
#include "core/QMXDatabase.h"
#include "core/Session.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qmxtest {

class DatabaseFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(m_dir.path());
        ASSERT_TRUE(QMXDatabase::shareDatabase().isOpen());
    }
    void TearDown() override
    {
        Session::current().signOut();
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(QString());
    }

    QTemporaryDir m_dir;
};

} // namespace qmxtest
