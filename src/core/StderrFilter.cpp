#include "core/StderrFilter.h"

#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace stderrfilter {

namespace {

constexpr char Prefix[] = "AssertMacros:";
constexpr size_t PrefixLength = sizeof(Prefix) - 1; // 13

ssize_t writeToDescriptor(const char *buf, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(STDERR_FILENO, buf + done, size - done);
        if (n <= 0)
            return done > 0 ? ssize_t(done) : n;
        done += size_t(n);
    }
    return ssize_t(done);
}

ssize_t cookieWrite(void *, const char *buf, size_t size)
{
    static const Writer previous = writeToDescriptor;
    return pyStderrWrite(previous, buf, size);
}

} // namespace

ssize_t pyStderrWrite(const Writer &previous, const char *buf, size_t size)
{
    // Only the bytes of this write are compared: a shorter write cannot carry the prefix.
    if (buf && size >= PrefixLength && std::memcmp(buf, Prefix, PrefixLength) == 0)
        return ssize_t(size);
    return previous ? previous(buf, size) : ssize_t(size);
}

bool install()
{
#if defined(__GLIBC__)
    cookie_io_functions_t io{};
    io.write = cookieWrite;
    FILE *filtered = fopencookie(nullptr, "w", io);
    if (!filtered)
        return false;
    // Unbuffered like the original, so each formatted write reaches the filter whole and at once.
    setvbuf(filtered, nullptr, _IONBF, 0);
    fflush(stderr);
    stderr = filtered;
    return true;
#else
    return false;
#endif
}

} // namespace stderrfilter
