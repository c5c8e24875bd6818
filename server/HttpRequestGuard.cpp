/*
 * Walks the bytes of a connection in whatever pieces they arrive and stops at the first request
 * that breaks a limit. feed() switches between two states: skipping a body by count, and gathering
 * a line up to its LF, when endOfLine() classifies it and, at the blank line that ends a head,
 * decides whether a body follows. All progress lives in the members, so a line or a body may be
 * split across calls. The bytes must come in order, and a refusal sticks for later calls.
 */
#include "HttpRequestGuard.h"

#include <cstring>

namespace {

// Enough of a line to read "Content-Length: <digits>" or "Transfer-Encoding: ... chunked".
constexpr qsizetype kLineStartBytes = 256;

} // namespace

HttpRequestGuard::Verdict HttpRequestGuard::feed(QByteArrayView bytes)
{
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype at = 0;
    while (at < size && m_verdict == Verdict::Fine) {
        if (m_inBody) {
            // With 10 body bytes to come and 4 at hand, this takes 4 and leaves 6 for the next
            // call; bytes beyond the body are read as the next request's lines.
            const qsizetype take = qsizetype(qMin<qint64>(m_bodyLeft, size - at));
            m_bodyLeft -= take;
            at += take;
            m_inBody = m_bodyLeft > 0;
            continue;
        }
        const auto *newline = static_cast<const char *>(std::memchr(data + at, '\n', size_t(size - at)));
        const qsizetype end = newline ? newline - data : size;
        if (m_lineStart.size() < kLineStartBytes)
            m_lineStart.append(data + at, qMin(end - at, kLineStartBytes - m_lineStart.size()));
        m_lineBytes += end - at;
        if (end > at)
            m_lastByte = data[end - 1];
        at = end;
        // One byte of slack: a CR at the very end may belong to the line end.
        if (m_lineBytes > kMaxLineBytes + 1) {
            m_verdict = Verdict::LineTooLong;
            break;
        }
        if (!newline)
            break;
        ++at;
        endOfLine();
    }
    return m_verdict;
}

void HttpRequestGuard::endOfLine()
{
    // A line of more than kLineStartBytes is parsed as an empty one, so a cut-off start is not
    // mistaken for a whole header; it still counts as a header line below.
    const bool whole = m_lineBytes <= kLineStartBytes;
    const qsizetype length = m_lineBytes - (m_lastByte == '\r' ? 1 : 0);
    QByteArray line = whole ? m_lineStart : QByteArray();
    if (line.endsWith('\r'))
        line.chop(1);
    m_lineStart.clear();
    m_lineBytes = 0;
    m_lastByte = 0;
    if (length > kMaxLineBytes) {
        m_verdict = Verdict::LineTooLong;
        return;
    }
    if (length == 0) {
        if (m_headerLines == 0)
            return; // blank lines before a request
        // The end of the head: the body follows, if it has one.
        if (m_chunked)
            m_verdict = Verdict::ChunkedBody;
        else if (m_contentLength > kMaxBodyBytes)
            m_verdict = Verdict::BodyTooLarge;
        m_bodyLeft = m_contentLength;
        m_inBody = m_bodyLeft > 0;
        // The counts start afresh here, since another request may follow on the same connection.
        m_headerLines = 0;
        m_contentLength = 0;
        m_chunked = false;
        return;
    }
    if (++m_headerLines > kMaxHeaderLines) {
        m_verdict = Verdict::TooManyHeaderLines;
        return;
    }
    // The headers that size the body are short; a long line is none of them.
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0)
        return;
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed().toLower();
    // Text that is no number converts to 0 and a negative length is raised to 0, so m_bodyLeft
    // does not start below zero.
    if (name == "content-length")
        m_contentLength = qMax<qint64>(0, value.toLongLong());
    else if (name == "transfer-encoding" && value.contains("chunked"))
        m_chunked = true;
}

QString HttpRequestGuard::describe(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Fine:
        break;
    case Verdict::LineTooLong:
        return QStringLiteral("more than %1 bytes without a line end").arg(kMaxLineBytes);
    case Verdict::TooManyHeaderLines:
        return QStringLiteral("more than %1 header lines").arg(kMaxHeaderLines);
    case Verdict::BodyTooLarge:
        return QStringLiteral("a body of more than %1 bytes").arg(kMaxBodyBytes);
    case Verdict::ChunkedBody:
        return QStringLiteral("a chunked body");
    }
    return QString();
}
