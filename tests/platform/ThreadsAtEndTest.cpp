#include "platform/ThreadsAtEnd.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QProcess>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define THREADS_AT_END_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define THREADS_AT_END_LEAK_CHECKER 1
#endif
#endif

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

namespace {

constexpr char kProbeChild[] = "QMX_TLS_PROBE_CHILD";
constexpr char kNoBlockFound[] = "no thread-local block at a page start";

// A sanitizer's option text ("a=1:b=2") without the options the child decides itself, with `add`.
QString childOptions(const QString &options, const QStringList &add)
{
    QStringList kept;
    for (const QString &option : options.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (!option.startsWith(QLatin1String("detect_leaks=")) && !option.startsWith(QLatin1String("intercept_tls_get_addr=")))
            kept << option;
    return (kept + add).join(QLatin1Char(':'));
}

} // namespace

// A library loaded at run time gets a thread-local block per thread from the allocator, which
// sometimes starts 16 bytes into a page (libjpeg's, loaded by Qt's picture plugins, did). The leak
// check must read the threads of such a program and pass it, not crash in its tracer. The check
// ends the program it runs in when it fails, so it runs in a process of its own: the case below.
TEST(ThreadsAtEnd, TheLeakCheckPassesAThreadWithALoadedLibrarysBlockAtAPageStart)
{
#ifndef THREADS_AT_END_LEAK_CHECKER
    GTEST_SKIP() << "built without the leak checker";
#else
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    env.insert(QString::fromLatin1(kProbeChild), QStringLiteral("1"));
    // The child checks for leaks whatever this run asked for (a run with detect_leaks=0 would
    // otherwise never reach the tracer), with the program's own default for the thread-local
    // blocks (an option of this run's would override it) and the suite's suppressions.
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               childOptions(env.value(QStringLiteral("ASAN_OPTIONS")), {QStringLiteral("detect_leaks=1")}));
    QStringList lsan;
    if (!env.value(QStringLiteral("LSAN_OPTIONS")).contains(QLatin1String("suppressions=")))
        lsan << QStringLiteral("suppressions=") + QCoreApplication::applicationDirPath() + QStringLiteral("/lsan.supp");
    env.insert(QStringLiteral("LSAN_OPTIONS"), childOptions(env.value(QStringLiteral("LSAN_OPTIONS")), lsan));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ThreadsAtEndChild.*")});
    ASSERT_TRUE(child.waitForStarted(10000)) << qPrintable(child.errorString());
    ASSERT_TRUE(child.waitForFinished(120000)) << "the child did not end";
    const QString out = QString::fromUtf8(child.readAll());
    if (out.contains(QLatin1String(kNoBlockFound)))
        GTEST_SKIP() << "no thread got its block at a page start";
    EXPECT_FALSE(out.contains(QLatin1String("Tracer caught"))) << qPrintable(out.right(2000));
    EXPECT_TRUE(out.contains(QLatin1String("leak check done"))) << qPrintable(out.right(2000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << qPrintable(out.right(2000));
#endif
}

// Run by the case above: threads ask for the loaded library's variable until one gets a block
// that starts 16 bytes into a page; that thread waits while the leak check runs.
TEST(ThreadsAtEndChild, LeakCheckWhileAThreadHoldsABlockAtAPageStart)
{
    if (qgetenv(kProbeChild) != "1")
        GTEST_SKIP() << "run in a process of its own by ThreadsAtEnd.TheLeakCheckPasses...";
    QLibrary probe(QCoreApplication::applicationDirPath() + QStringLiteral("/libqmx_tls_probe.so"));
    ASSERT_TRUE(probe.load()) << qPrintable(probe.errorString());
    const auto address = reinterpret_cast<int *(*)()>(probe.resolve("qmxTlsProbeAddress"));
    ASSERT_NE(address, nullptr);

    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::thread kept;
    std::uintptr_t block = 0;
    for (int tries = 0; tries < 4000 && !kept.joinable(); ++tries) {
        std::atomic<std::uintptr_t> seen{0};
        std::thread t([&] {
            const auto at = reinterpret_cast<std::uintptr_t>(address());
            const bool atPageStart = at % 4096 == 16;
            seen = at;
            if (atPageStart) {
                std::unique_lock lock(mutex);
                released.wait(lock, [&] { return release; });
            }
        });
        while (seen == 0)
            std::this_thread::yield();
        if (seen % 4096 == 16) {
            block = seen;
            kept = std::move(t);
        } else {
            t.join();
        }
    }
    if (!kept.joinable()) {
        std::printf("%s\n", kNoBlockFound);
        return;
    }
    platform::checkLeaksNow();
    std::printf("leak check done with a thread's block at %#llx\n", static_cast<unsigned long long>(block));
    std::fflush(stdout);
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    kept.join();
}
