#pragma once

#include <QStringList>

// The end of a program: every thread it started is gone before main() returns.
//
// Qt's threads are detached: QThread::wait() returns once the thread's function has ended, while
// the system thread is still tearing down its stack and thread-local storage. The thread pools
// and the network managers' HTTP threads end that way when their owners go (the application
// object, Qt's globals at exit), and the leak checker, which stops every thread at exit and reads
// their stacks and thread-local storage, crashes when one of them is still ending then.
//
//   int main(int argc, char **argv)
//   {
//       const int rc = runProgram(argc, argv); // the application object lives and dies in there
//       platform::endThreads();
//       return rc;
//   }
namespace platform {

// Waits for the global thread pool's work and threads, then until this process runs no thread but
// the calling one, at most `limitMs` in all. Returns the names of the threads still running when
// the time ran out (empty when none is left).
QStringList endThreads(int limitMs = 5000);

// The number of threads this process runs now (0 where the system does not tell).
int runningThreadCount();

} // namespace platform
