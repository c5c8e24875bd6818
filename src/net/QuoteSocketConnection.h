#pragma once

#include "core/QuoteConnection.h"

#include <memory>

class QMXBaseSocket;

// The quote socket behind the root controller's quote connection: opened on the configured quote
// endpoint when the root controller is created, closed in the background, reopened when active.
class QuoteSocketConnection : public QuoteConnection {
public:
    QuoteSocketConnection();
    ~QuoteSocketConnection() override;

    bool isClosed() const override;
    void reconnect() override;
    void close() override;

    QMXBaseSocket *socket() const { return m_socket.get(); }

    // The quote socket of a connection made here (null for another kind or none).
    static QMXBaseSocket *socketOf(QuoteConnection *connection);
    // Makes the root controller open its quote socket through this class.
    static void install();

private:
    std::unique_ptr<QMXBaseSocket> m_socket;
};
