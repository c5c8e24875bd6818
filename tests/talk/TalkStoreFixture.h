#pragma once

// A fresh main database in a temporary folder, a signed-in user and a known chat-file base, for the
// talk-show parser and store tests; everything is put back afterwards.
#include "core/QMXCacheManager.h"
#include "core/QMXDatabase.h"
#include "core/Session.h"
#include "core/SqlQuery.h"
#include "support/SignIn.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace talktest {

inline const QString Base = QStringLiteral("http://chat.test/file");

class TalkStoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(m_dir.path());
        ASSERT_TRUE(QMXDatabase::shareDatabase().isOpen());
        QMXCacheManager::setBaseUrlProviders([] { return QStringLiteral("http://api.test/"); }, [] { return Base; });
        qmxtest::signIn(QStringLiteral("10001"));
    }
    void TearDown() override
    {
        Session::current().signOut();
        QMXCacheManager::setBaseUrlProviders({}, {});
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(QString());
    }

    static qint64 count(const QString &table)
    {
        SqlQuery q(QStringLiteral("select count(*) from ") + table);
        return q.exec() && q.next() ? q.integer(0) : -1;
    }

    QTemporaryDir m_dir;
};

} // namespace talktest
