#pragma once

#include "LineSocketServer.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <functional>

// The stand-in's quote socket server (port 8220 in production set-ups).
//
// Wire format, as the application's quote socket speaks it:
//   request   /?name=value&...&msgId=<n>    values percent-encoded
//   heartbeat /?msgId=0                     answered with 0${}
//   answer    <n>$<json>                    every line ended by CR LF
// The operation of a request is its "method" field, or, for requests without one, the name of its
// first field (getHotSpot, get5MinPlate, getMinuteDataHis, getMaResultHis, getCapital).
//
// Unless a test installs a canned answer, a responder or a drop for the operation, every request is
// answered with simulatedAnswer().
class QuoteSocketServer : public LineSocketServer {
    Q_OBJECT
public:
    struct Request {
        QByteArray line;                          // as received, without CR LF
        QString operation;                        // empty for the heartbeat
        qint64 msgId = -1;                        // -1 when the line carries none
        QList<QPair<QString, QString>> fields;    // in order, values decoded, msgId left out
        QString field(const QString &name) const; // the first value of `name`, or ""
    };
    // Answers the complete bytes to write (line ends included); empty bytes: no answer at all.
    using Responder = std::function<QByteArray(const Request &)>;

    explicit QuoteSocketServer(QObject *parent = nullptr);

    // The recent requests received (heartbeats left out, at most kLogEntries), oldest first.
    QList<Request> requests() const { return m_requests.toList(); }
    int heartbeatCount() const { return m_heartbeats; }
    void clearLog() override
    {
        LineSocketServer::clearLog();
        m_requests.clear();
        m_heartbeats = 0;
    }

    // Canned answers by operation: <msgId>$<json>.
    void setAnswer(const QString &operation, const QByteArray &json);
    void setAnswer(const QString &operation, const QVariantMap &json);
    // Full control over what a request of `operation` gets back.
    void setResponder(const QString &operation, Responder responder);
    // Requests of `operation` get no answer.
    void setSilent(const QString &operation);
    // A request of `operation` makes the server hang up on that client instead of answering.
    void setDropOnRequest(const QString &operation, bool drop = true);
    // Whether heartbeats are answered (default yes).
    void setAnswerHeartbeats(bool on) { m_answerHeartbeats = on; }
    // Puts one heartbeat answer in front of every answer, on the same line (default no).
    void setGlueHeartbeatAnswer(bool on) { m_glueHeartbeat = on; }
    // Back to the simulated answers for everything.
    void clearAnswers();

    // Splits a request line into its parts (also used by the HTTP side for the quote GETs).
    static Request parseRequest(const QByteArray &line);
    // A plausible answer of the quote server for `operation`: quotes keyed by the requested codes,
    // minute and K-line texts, ranking rows, and "isRun".
    static QVariantMap simulatedAnswer(const Request &request);
    static QByteArray answerLine(qint64 msgId, const QByteArray &json);

protected:
    void handleLine(QTcpSocket *client, const QByteArray &line) override;

private:
    QHash<QString, Responder> m_responders;
    QSet<QString> m_dropOn;
    RecentLog<Request> m_requests{kLogEntries, kLogBytes};
    int m_heartbeats = 0;
    bool m_answerHeartbeats = true;
    bool m_glueHeartbeat = false;
};
