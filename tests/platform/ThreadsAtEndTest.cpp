#include "platform/ThreadsAtEnd.h"

#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>

// A thread whose owner has waited for it may still be unwinding; a pool thread idles until it
// expires. When endThreads() returns, neither is there any more.
TEST(ThreadsAtEnd, EndedAndPooledThreadsAreGoneWhenItReturns)
{
    std::atomic<int> ran{0};
    for (int i = 0; i < 4; ++i)
        QThreadPool::globalInstance()->start([&ran] { ran.fetch_add(1); });
    QThread *ending = QThread::create([] { QThread::msleep(20); });
    ending->setObjectName(QStringLiteral("qmx-ending"));
    ending->start();
    ASSERT_TRUE(ending->wait(5000));
    delete ending;

    const QStringList left = platform::endThreads(5000);
    EXPECT_EQ(ran.load(), 4);
    const QStringList now = platform::otherThreadNames();
    EXPECT_FALSE(now.contains(QStringLiteral("qmx-ending"))) << qPrintable(now.join(u','));
    EXPECT_FALSE(now.contains(QStringLiteral("Thread (pooled)"))) << qPrintable(now.join(u','));
    EXPECT_FALSE(left.contains(QStringLiteral("qmx-ending")));
}
