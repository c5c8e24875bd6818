#include "platform/ThreadsAtEnd.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QThreadPool>

#if defined(__SANITIZE_ADDRESS__)
#define QMX_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define QMX_LEAK_CHECKER 1
#endif
#endif
#ifdef QMX_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

#ifdef QMX_LEAK_CHECKER
// The leak checker's defaults for every program (each one's main() calls endThreads(), which
// brings this file in). It is asked before main() and before the C library's environment may be
// read, so the answer is a constant; LSAN_OPTIONS still overrides it.
//
// intercept_tls_get_addr=0: the sanitizer records the thread-local block of each loaded library
// (Qt's plugins load libjpeg, whose block is 8 bytes) and, where the block starts 16 bytes into a
// page, takes the 16 bytes before it for a header of an old C library's and reads a start and a
// size from them. Our allocator's block header lies there instead, so the checker later scans a
// range such as 0x6b168-0x80006c26a and its tracer dies of the fault ("Tracer caught signal 11"),
// failing a program whose every case passed, about once in a hundred runs. Every other block is
// recorded with no size and so never scanned: without the recording the check reads the same
// memory, and never a made-up range.
extern "C" __attribute__((visibility("default"), used)) const char *__lsan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif

namespace {

const QString kTasks = QStringLiteral("/proc/self/task");

// Qt's D-Bus connection manager is a global of Qt's that runs its thread until exit; it waits idle.
bool staysUntilExit(const QString &name)
{
    return name == QLatin1String("QDBusConnection");
}

} // namespace

namespace platform {

QStringList otherThreadNames()
{
    QStringList names;
    const QString self = QString::number(QCoreApplication::applicationPid());
    for (const QString &id : QDir(kTasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (id == self)
            continue;
        QFile comm(kTasks + QLatin1Char('/') + id + QStringLiteral("/comm"));
        const QString name = comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : QString();
        names << (name.isEmpty() ? id : name);
    }
    return names;
}

QStringList endThreads(int limitMs)
{
    const QDeadlineTimer deadline(limitMs);
    // The pool's threads end once no work is left; waitForDone() also takes them out of the pool.
    // (Once the application object is gone, it has done so and the pool is gone with it.)
    if (QThreadPool *pool = QThreadPool::globalInstance())
        pool->waitForDone(int(qMax<qint64>(0, deadline.remainingTime())));
    if (!QDir(kTasks).exists())
        return {};
    // Then the system threads themselves: those just ended still unwind for a moment.
    QStringList left;
    for (;;) {
        left = otherThreadNames();
        left.removeIf(staysUntilExit);
        if (left.isEmpty() || deadline.hasExpired())
            return left;
        QThread::msleep(2);
    }
}

void checkLeaksNow()
{
#ifdef QMX_LEAK_CHECKER
    __lsan_do_leak_check();
#endif
}

} // namespace platform
