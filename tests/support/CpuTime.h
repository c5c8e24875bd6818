// The processor time this thread has used, for tests that bound how much work something does: a
// busy machine stretches the wall clock, not this.
#pragma once

#include <QtGlobal>

#include <time.h>

namespace qmxtest {

inline qint64 threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

} // namespace qmxtest
