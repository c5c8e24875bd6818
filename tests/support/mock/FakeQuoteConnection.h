#pragma once

// The quote socket as the core drives it, recording what it was told. The log outlives the
// connection, so a test reads it after the root controller that owned the connection is gone.
#include "core/QuoteConnection.h"

#include <memory>

namespace qmxtest {

struct QuoteLog {
    int created = 0;
    int closes = 0;
    int reconnects = 0;
    bool closed = false;
};

class FakeQuoteConnection : public QuoteConnection {
public:
    explicit FakeQuoteConnection(std::shared_ptr<QuoteLog> log) : m_log(std::move(log)) { ++m_log->created; }
    bool isClosed() const override { return m_log->closed; }
    void reconnect() override
    {
        ++m_log->reconnects;
        m_log->closed = false;
    }
    void close() override
    {
        ++m_log->closes;
        m_log->closed = true;
    }

private:
    std::shared_ptr<QuoteLog> m_log;
};

} // namespace qmxtest
