#pragma once

#include "net/QMXBaseSocket.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace platform {
struct Notification;
}

// Where the game socket connects: the K-line game server of the base-URL table (host H and port
// 23180 unless configured otherwise).
QString QMXKLINEARENASOCKETIP();
quint16 QMXKLINEARENASOCKETPORT();

// The notification posted for every event line the game socket reads, and its user-info keys.
inline const QString DidReadDataWithKey = QStringLiteral("didReadDataWithKey");
inline const QString ReadDataKey = QStringLiteral("ReadDataKey");
inline const QString ReadDataValue = QStringLiteral("ReadDataValue");

// The live public arena's connection to the game server.
//
// It keeps the line socket's connection handling, idle tick and heartbeat, and speaks the game
// server's protocol: a request is a whole query line ("/?event=<code>&..."), written in UTF-8
// with CR LF and no message number, and never answered by number; every line the server sends is
// "<code>$<json>", broadcast as the notification DidReadDataWithKey with the socket as its object
// and {ReadDataKey: code, ReadDataValue: the JSON text}. Nobody waits for a particular answer: the
// game room sends events and reacts to whatever arrives.
//
// - Sending while not connected drops the text and reconnects; the empty text is the heartbeat
//   "/?event=0&a=abc". A text holding a CR or LF is not sent at all (one warning): a value from
//   the server (a room id, a stock name) would otherwise start a second request line.
// - Each write holds the idle tick; the next line read lets it run again, so the heartbeat counts
//   idle seconds from the last line received.
// - Lines that are not UTF-8, that split at "$" into other than two parts, whose key is empty or
//   whose key is "0" (the heartbeat's answers) are dropped.
// Main thread only.
class QMXKLineArenaSocket : public QMXBaseSocket {
    Q_OBJECT
public:
    explicit QMXKLineArenaSocket(QObject *parent = nullptr);

    // A game socket on QMXKLINEARENASOCKETIP / QMXKLINEARENASOCKETPORT, connecting at once.
    static std::unique_ptr<QMXKLineArenaSocket> initForKLineArena();

    using QMXBaseSocket::sendMSG;
    void sendMSG(const QString &text) override;

    // Event lines posted since the object was made.
    qint64 eventsPosted() const { return m_eventsPosted; }

    // The parts of a DidReadDataWithKey notification: the event code (empty when the user info
    // holds none), and the value read as a JSON object (none for a text that is no JSON object).
    static QString eventKey(const platform::Notification &n);
    static std::optional<QVariantMap> eventObject(const platform::Notification &n);

protected:
    void didReadLine(const QByteArray &line) override;

private:
    qint64 m_eventsPosted = 0;
};
