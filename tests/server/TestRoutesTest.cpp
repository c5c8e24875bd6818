// The routes under /test/ answer only when a test turns them on, and then within their caps.
#include "StandinClient.h"

#include "server/StandinServer.h"

#include <gtest/gtest.h>

using namespace standintest;

namespace {

// The order matters: the first test reads the answer of /test/html500.do by its index, 2. A target
// added at the end is checked in all three rounds without further edits.
const char *const kTestTargets[] = {
    "/test/large.do?bytes=100", "/test/stream.do?bytes=100", "/test/html500.do", "/test/json500.do",
    "/test/array.do",           "/test/scalar.do?value=5",   "/test/slow.do?ms=1", "/test/upload.do",
    "/test/echo.do?a=1",
};

} // namespace

TEST(StandinTestRoutes, AnswerNotFoundUnlessTurnedOn)
{
    StandinServer server;
    ASSERT_FALSE(server.testRoutes()); // as the program's own stand-in runs
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();

    // Each target gets a connection of its own, and the statuses come back in the order of
    // kTestTargets.
    const auto statuses = [&] {
        QList<int> out;
        for (const char *target : kTestTargets) {
            RawHttp http(server.httpPort());
            EXPECT_TRUE(http.connectToServer()) << target;
            out << http.get(target).status;
        }
        return out;
    };
    for (const int status : statuses())
        EXPECT_EQ(status, 404);

    // The switch is flipped while the server runs, so the routes must open, and later close again,
    // without a restart.
    server.setTestRoutes(true);
    const QList<int> on = statuses();
    ASSERT_EQ(on.size(), int(std::size(kTestTargets)));
    for (int i = 0; i < on.size(); ++i) {
        EXPECT_NE(on[i], 0) << kTestTargets[i] << ": no answer";
        EXPECT_NE(on[i], 404) << kTestTargets[i];
    }
    EXPECT_EQ(on[2], 500); // html500 answers what it is named for

    server.setTestRoutes(false);
    for (const int status : statuses())
        EXPECT_EQ(status, 404);
}

TEST(StandinTestRoutes, BodiesAreCapped)
{
    StandinServer server;
    server.setTestRoutes(true);
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    // The count covers the whole body, not just the padding. The wrapper {"success":true,"pad":""}
    // alone is 25 characters, so 100 leaves 75 for padding and -5 leaves the bare wrapper.
    // 99999999999999 does not fit in 32 bits and must still end at the cap.
    const struct {
        const char *bytes;
        qsizetype expected;
    } cases[] = {
        {"100", 100},
        {"2000000000", StandinServer::kTestBodyLimit},
        {"99999999999999", StandinServer::kTestBodyLimit},
        {"-5", 25}, // the shortest padded body
    };
    for (const auto &c : cases) {
        // Taken before the inner block, whose end destroys the connection and the received body,
        // so neither counts in the later reading.
        const qint64 before = heapInUse();
        {
            RawHttp http(server.httpPort());
            ASSERT_TRUE(http.connectToServer());
            const HttpAnswer answer = http.get(QByteArray("/test/large.do?bytes=") + c.bytes, 30000);
            EXPECT_EQ(answer.status, 200) << c.bytes;
            EXPECT_EQ(answer.body.size(), c.expected) << c.bytes;
            EXPECT_TRUE(answer.body.startsWith(R"({"success":true,"pad":")")) << c.bytes;
        }
        // Nothing of the answer stays behind once the connection is gone.
        spinUntil([] { return false; }, 300);
        EXPECT_LT(heapInUse() - before, 2 * 1024 * 1024) << c.bytes;
    }
}
