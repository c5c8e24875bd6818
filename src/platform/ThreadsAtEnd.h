#pragma once

#include <QStringList>

// The end of a program: every thread it started is gone before main() returns, and the leak
// checker (in a sanitizer build) runs then, while nothing starts or ends.
//
// Qt's threads are detached: QThread::wait() returns once the thread's function has ended, while
// the system thread is still tearing down its stack and thread-local storage. The thread pools
// and the network managers' HTTP threads end that way when their owners go (the application
// object), and Qt's D-Bus connection thread when Qt's globals go at exit. The leak checker stops
// every thread and reads their stacks and thread-local storage; a thread still ending then crashes
// it ("Tracer caught signal 11"). In a sanitizer build this file also gives the leak checker its
// defaults, which keep it from reading a made-up range of a loaded library's thread-local block
// (ThreadsAtEnd.cpp).
//
//   int main(int argc, char **argv)
//   {
//       const int rc = runProgram(argc, argv); // the application object lives and dies in there
//       platform::endThreads();
//       platform::checkLeaksNow();
//       return rc;
//   }
namespace platform {

// Waits for the global thread pool's work and threads, then until no thread of this process is
// left but the calling one and Qt's D-Bus connection thread (idle, ended by Qt at exit), at most
// `limitMs` in all. Returns the names of the other threads still running when the time ran out
// (empty when none is left).
QStringList endThreads(int limitMs = 5000);

// The names of this process's threads other than the calling one.
QStringList otherThreadNames();

// In a build with the leak checker: runs its check now (once; the check at exit is then left out).
// A leak ends the program there, as the check at exit would. Elsewhere it does nothing.
void checkLeaksNow();

} // namespace platform
