#include "platform/ThreadsAtEnd.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QThreadPool>

namespace {

const QString kTasks = QStringLiteral("/proc/self/task");

QStringList taskIds()
{
    return QDir(kTasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace

namespace platform {

int runningThreadCount()
{
    return int(taskIds().size());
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
    while (runningThreadCount() > 1 && !deadline.hasExpired())
        QThread::msleep(2);
    QStringList left;
    const QString self = QString::number(QCoreApplication::applicationPid());
    for (const QString &id : taskIds()) {
        if (id == self)
            continue;
        QFile comm(kTasks + QLatin1Char('/') + id + QStringLiteral("/comm"));
        QString name = comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : QString();
        left << (name.isEmpty() ? id : name);
    }
    return left;
}

} // namespace platform
