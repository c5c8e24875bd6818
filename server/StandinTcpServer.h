#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>

class QSocketNotifier;
class QTimer;

// The listening socket every stand-in server uses (HTTP, quote, game). Beyond QTcpServer:
// - when accepting fails (no file descriptor left), it says so once and tries again every
//   kRetryMs until it can, never spinning meanwhile. (It accepts by itself: a QTcpServer keeps the
//   first error its socket ever had, so that after running out once it either stops accepting for
//   good or spins without a word, depending on which error came first.)
// - a connection that neither sends nor receives anything for the idle time-out is closed;
// - with guardHttpRequests(), a connection whose requests would have the HTTP server gather
//   without limit (see HttpRequestGuard) is closed, with one warning;
// - a connection whose reader gave up on it (every signal disconnected while it is still open, as
//   the HTTP server does with a request it cannot parse) is closed at once instead of lingering.
class StandinTcpServer : public QTcpServer {
    Q_OBJECT
public:
    static constexpr int kDefaultIdleTimeoutMs = 60000;
    static constexpr int kRetryMs = 200;

    // `name` names the server in its messages ("HTTP", "quote socket").
    explicit StandinTcpServer(const QString &name, QObject *parent = nullptr);
    ~StandinTcpServer() override;

    QString name() const { return m_name; }

    // Use these rather than listen() and close().
    bool start(const QHostAddress &address, quint16 port);
    void stop();

    // Applies to connections accepted from now on; 0 or less: never.
    void setIdleTimeout(int ms) { m_idleTimeoutMs = ms; }
    int idleTimeout() const { return m_idleTimeoutMs; }
    // Applies to connections accepted from now on.
    void guardHttpRequests() { m_guardHttp = true; }

    // While held, new connections wait in the listening socket's queue, unaccepted: their clients
    // are connected and their requests wait until the server is let go (a program that fills its
    // stand-in after showing its window holds it meanwhile).
    void setHeld(bool held);
    bool isHeld() const { return m_held; }

    // Times accepting failed and was tried again.
    int acceptFailures() const { return m_acceptFailures; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void acceptPending();
    void acceptFailed(const QString &reason);
    void setAccepting(bool on);

    QString m_name;
    int m_idleTimeoutMs = kDefaultIdleTimeoutMs;
    int m_acceptFailures = 0;
    bool m_guardHttp = false;
    bool m_held = false;
    QElapsedTimer m_lastFailure;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_retry = nullptr;
};
