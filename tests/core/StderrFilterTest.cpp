/*
 * Checks that writes beginning with "AssertMacros:" are dropped and others get through. One test
 * hands single writes to the filter function with a recording writer behind it; the other installs
 * the filter and reads back through a pipe what really reaches stderr.
 */
#include "core/StderrFilter.h"

#include <QByteArray>
#include <gtest/gtest.h>

TEST(StderrFilter, SwallowsOnlyWritesThatBeginWithThePrefix)
{
    struct Case {
        QByteArray write;
        bool passed;
    } cases[] = {
        {"AssertMacros: x == 0, file: a.c", false},
        {"AssertMacros:", false},
        {" AssertMacros: x", true},   // a blank before the word
        {"AssertMacro", true},         // shorter than the prefix
        {"assertmacros: lower case", true},
        {"", true},
        {"ordinary message\n", true},
    };
    for (const Case &c : cases) {
        QByteArray out;
        int calls = 0;
        // Returning one less than the size shows whose result comes back: 16 for the 17 bytes of
        // "ordinary message\n", but the full 13 for a swallowed "AssertMacros:".
        const stderrfilter::Writer previous = [&](const char *buf, size_t size) {
            ++calls;
            out.append(buf, qsizetype(size));
            return ssize_t(size) - 1; // the previous writer's own result is handed back
        };
        const ssize_t n = stderrfilter::pyStderrWrite(previous, c.write.constData(), size_t(c.write.size()));
        if (c.passed) {
            EXPECT_EQ(calls, 1) << c.write.constData();
            EXPECT_EQ(out, c.write);
            EXPECT_EQ(n, ssize_t(c.write.size()) - 1);
        } else {
            EXPECT_EQ(calls, 0) << c.write.constData();
            EXPECT_EQ(n, ssize_t(c.write.size())) << "a swallowed write reports its full length";
        }
    }
}

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

TEST(StderrFilter, InstalledFilterDropsNoiseFromTheStream)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Keeps the real stderr, which the next call replaces with the pipe.
    const int saved = dup(STDERR_FILENO);
    dup2(fds[1], STDERR_FILENO);
    ASSERT_TRUE(stderrfilter::install());
    std::fprintf(stderr, "AssertMacros: noise %d\n", 1);
    std::fprintf(stderr, "kept %d\n", 2);
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(fds[1]);
    char buf[256] = {};
    const ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    // A failed read returns -1, and QByteArray would take a negative length as a request to
    // measure the string itself.
    EXPECT_EQ(QByteArray(buf, int(qMax<ssize_t>(n, 0))), QByteArray("kept 2\n"));
}
