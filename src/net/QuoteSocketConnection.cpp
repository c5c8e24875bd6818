/*
 * Puts a QMXBaseSocket behind the QuoteConnection interface: construction hands it the current
 * quotation endpoint, and the interface's calls pass straight through to it.
 */
#include "net/QuoteSocketConnection.h"

#include "core/RootController.h"
#include "net/BaseUrls.h"
#include "net/QMXBaseSocket.h"

QuoteSocketConnection::QuoteSocketConnection() : m_socket(std::make_unique<QMXBaseSocket>())
{
    const BaseUrls::Endpoint endpoint = BaseUrls::current().quotationSocket();
    m_socket->initSocketWithHost(endpoint.host, endpoint.port);
}

// Defaulted here rather than in the header: unique_ptr's deleter needs QMXBaseSocket complete, and
// the header only forward-declares it.
QuoteSocketConnection::~QuoteSocketConnection() = default;

bool QuoteSocketConnection::isClosed() const { return m_socket->isClosed(); }

void QuoteSocketConnection::reconnect() { m_socket->reconnect(); }

void QuoteSocketConnection::close() { m_socket->close(); }

QMXBaseSocket *QuoteSocketConnection::socketOf(QuoteConnection *connection)
{
    auto *quote = dynamic_cast<QuoteSocketConnection *>(connection);
    return quote ? quote->socket() : nullptr;
}

void QuoteSocketConnection::install()
{
    // Registering opens nothing: each call of the factory makes a new connection.
    RootController::setQuoteConnectionFactory([] { return std::make_unique<QuoteSocketConnection>(); });
}
