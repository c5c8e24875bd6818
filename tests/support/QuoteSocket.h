#pragma once

// A quote socket for tests: connected to the stand-in's quote port, or to a port that refuses it
// (one that was free a moment ago), and the count of the stand-in's socket requests by operation.
#include "QuoteSocketServer.h"
#include "StandinServer.h"
#include "net/QMXBaseSocket.h"
#include "support/WidgetHelpers.h"

#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace qmxtest {

inline void connectQuoteSocket(QMXBaseSocket &socket, const StandinServer &standin)
{
    socket.initSocketWithHost("127.0.0.1", standin.quotePort());
    ASSERT_TRUE(waitFor([&] { return socket.isConnected(); }));
}

inline void refuseQuoteSocket(QMXBaseSocket &socket)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    socket.initSocketWithHost("127.0.0.1", port);
    // Until the refusal arrives a request would wait for the connection: wait for it, however busy
    // the machine.
    ASSERT_TRUE(waitFor([&] { return !socket.isConnecting(); }, 30000));
}

inline int quoteSocketRequests(const StandinServer &standin, const QString &operation)
{
    int n = 0;
    for (const QuoteSocketServer::Request &r : standin.quoteServer()->requests())
        n += r.operation == operation;
    return n;
}

} // namespace qmxtest
