// The guard that keeps the HTTP server from gathering endless request lines and bodies.
#include "server/HttpRequestGuard.h"

#include <gtest/gtest.h>

using Verdict = HttpRequestGuard::Verdict;

namespace {

// The verdict on `bytes` fed whole, and fed in pieces of `piece` bytes.
Verdict judge(const QByteArray &bytes, qsizetype piece = 0)
{
    // A fresh guard for each call, because a guard carries its state, refusals included, from one
    // feed to the next.
    HttpRequestGuard guard;
    if (piece <= 0)
        return guard.feed(bytes);
    Verdict v = Verdict::Fine;
    // Stops at the first refusal, so that verdict is the one returned. qMin shortens the last
    // piece, as sliced() must stay within the bytes: 10 bytes in pieces of 4 go in as 4, 4 and 2.
    for (qsizetype at = 0; at < bytes.size() && v == Verdict::Fine; at += piece)
        v = guard.feed(QByteArrayView(bytes).sliced(at, qMin(piece, bytes.size() - at)));
    return v;
}

// Each line in `headers` must bring its own CRLF: the one added at the end makes the blank line
// that closes the head, and a body is appended after it.
QByteArray head(const QByteArray &headers)
{
    return "POST /qmx/a.do HTTP/1.1\r\nHost: h\r\n" + headers + "\r\n";
}

} // namespace

TEST(HttpRequestGuard, RefusesWhatWouldGrowWithoutLimit)
{
    // The limit leaves out the CRLF: "GET /" and " HTTP/1.1" take 5 + 9 = 14 bytes, so max - 14
    // letters make a line of exactly max bytes.
    const qsizetype max = HttpRequestGuard::kMaxLineBytes;
    QByteArray manyHeaders;
    // head() adds a Host line, so all of these make kMaxHeaderLines + 1 headers; cutting 2 * 8
    // bytes drops two lines and leaves kMaxHeaderLines - 1.
    for (int i = 0; i < HttpRequestGuard::kMaxHeaderLines; ++i)
        manyHeaders += "X-A: 1\r\n";
    // Three times the line limit, so it passes only if Content-Length bytes are skipped and not
    // measured as a line.
    const QByteArray bodyWithoutLineEnds(3 * max, 'b');
    const struct {
        const char *what;
        QByteArray bytes;
        Verdict verdict;
    } cases[] = {
        {"a plain GET", "GET /qmx/a.do?x=1 HTTP/1.1\r\nHost: h\r\n\r\n", Verdict::Fine},
        {"a request line at the limit", "GET /" + QByteArray(max - 14, 'a') + " HTTP/1.1\r\n\r\n", Verdict::Fine},
        {"a request line over it", "GET /" + QByteArray(max - 13, 'a') + " HTTP/1.1\r\n\r\n", Verdict::LineTooLong},
        {"a line without an end", "GET /" + QByteArray(max + 10, 'a'), Verdict::LineTooLong},
        {"a header line over the limit", head("X-Long: " + QByteArray(max, 'a') + "\r\n"), Verdict::LineTooLong},
        {"a long body without line ends",
         head("Content-Length: " + QByteArray::number(bodyWithoutLineEnds.size()) + "\r\n") + bodyWithoutLineEnds
             + "GET / HTTP/1.1\r\n\r\n",
         Verdict::Fine},
        {"a second request after a body, its line too long",
         head("Content-Length: 3\r\n") + "abcGET /" + QByteArray(max + 10, 'a'), Verdict::LineTooLong},
        {"a body over the limit", head("content-length: " + QByteArray::number(HttpRequestGuard::kMaxBodyBytes + 1) + "\r\n"),
         Verdict::BodyTooLarge},
        {"a body at the limit", head("Content-Length: " + QByteArray::number(HttpRequestGuard::kMaxBodyBytes) + "\r\n"),
         Verdict::Fine},
        {"a chunked body", head("Transfer-Encoding: gzip, chunked\r\n"), Verdict::ChunkedBody},
        {"header lines at the limit", head(manyHeaders.left(manyHeaders.size() - 2 * 8)), Verdict::Fine},
        {"too many header lines", head(manyHeaders), Verdict::TooManyHeaderLines},
        {"bare LF line ends", "GET / HTTP/1.1\nHost: h\nContent-Length: 2\n\nxyGET / HTTP/1.1\n\n", Verdict::Fine},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(judge(c.bytes), c.verdict) << c.what;
        // Byte by byte, every CRLF and header name is split between feeds.
        EXPECT_EQ(judge(c.bytes, 1), c.verdict) << c.what << ", byte by byte";
        EXPECT_EQ(judge(c.bytes, 4093), c.verdict) << c.what << ", in pieces";
    }
}

TEST(HttpRequestGuard, StaysRefusing)
{
    HttpRequestGuard guard;
    ASSERT_EQ(guard.feed("GET /" + QByteArray(HttpRequestGuard::kMaxLineBytes + 2, 'a')), Verdict::LineTooLong);
    // A line end and a well-formed request after the refusal do not clear it.
    EXPECT_EQ(guard.feed("\r\n\r\nGET / HTTP/1.1\r\n\r\n"), Verdict::LineTooLong);
    EXPECT_FALSE(HttpRequestGuard::describe(Verdict::LineTooLong).isEmpty());
}
