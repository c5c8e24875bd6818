#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// Shared set-up of the fuzz programs.
namespace fuzz {

// Once per process, from LLVMFuzzerInitialize: the tests' environment (tests/support/
// TestEnvironment.h: a temporary home removed at exit, the offscreen platform), a QApplication,
// and Qt's messages silenced (warnings about damaged input are expected by the thousand; fatal
// messages still abort).
void initApplication(int *argc, char ***argv);

// The temporary home folder of this process.
QString homePath();

// The input as bytes (deep copy: the fuzzer's buffer must not outlive the call).
inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input as text, read as UTF-8 the way the program reads what it receives.
inline QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Keeps a result alive, so that the compiler cannot drop the work that made it.
template <class T>
inline void keep(const T &value)
{
    asm volatile("" : : "g"(&value) : "memory");
}

} // namespace fuzz
