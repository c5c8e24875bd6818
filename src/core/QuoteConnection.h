#pragma once

// The quote socket as the application core sees it. The socket itself (a line protocol with
// heartbeat and reconnection) lives in the server-access library above the core; the root
// controller only opens it at start and closes / reopens it as the application goes to the
// background and comes back. See RootController::setQuoteConnectionFactory.
class QuoteConnection {
public:
    virtual ~QuoteConnection() = default;

    virtual bool isClosed() const = 0;
    virtual void reconnect() = 0;
    virtual void close() = 0;
};
