#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Follows the requests of one HTTP connection through the bytes as they arrive, to refuse what the
// HTTP server would otherwise gather in memory without limit: a request line or header line longer
// than kMaxLineBytes (the limit the client puts on the lines it reads), more than kMaxHeaderLines
// header lines, a body longer than kMaxBodyBytes, or a chunked body (no client of these servers
// sends one). Work is linear in the bytes fed.
class HttpRequestGuard {
public:
    static constexpr qsizetype kMaxLineBytes = 1024 * 1024;
    static constexpr int kMaxHeaderLines = 1000;
    static constexpr qint64 kMaxBodyBytes = 64 * 1024 * 1024;

    enum class Verdict { Fine, LineTooLong, TooManyHeaderLines, BodyTooLarge, ChunkedBody };

    // The next bytes of the connection; once it answers other than Fine the connection must go.
    Verdict feed(QByteArrayView bytes);

    // "more than 1048576 bytes without a line end", for the log.
    static QString describe(Verdict verdict);

private:
    void endOfLine();

    bool m_inBody = false;
    qint64 m_bodyLeft = 0;
    qsizetype m_lineBytes = 0; // of the line being read, its end not counted
    QByteArray m_lineStart;    // its first bytes, enough to recognise the headers that size the body
    char m_lastByte = 0;       // its last byte so far (a CR before the LF is not part of it)
    int m_headerLines = 0;     // of the request being read, its request line included
    qint64 m_contentLength = 0;
    bool m_chunked = false;
    Verdict m_verdict = Verdict::Fine;
};
