#include "core/RootController.h"
#include "net/NetworkSetup.h"
#include "net/QMXBaseSocket.h"
#include "net/QuoteSocketConnection.h"

#include "QuoteSocketServer.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"

#include <gtest/gtest.h>

#include <memory>

using NetworkSetup = qmxtest::StandinFixture;

// Started against the stand-in, the root controller opens its quote socket at once, keeps it alive,
// closes it in the background and opens it again when active.
TEST_F(NetworkSetup, RootControllerConnectsItsQuoteSocket)
{
    QuoteSocketServer &server = *standin().quoteServer();
    networksetup::install();
    auto root = std::make_unique<RootController>();
    QMXBaseSocket *socket = QuoteSocketConnection::socketOf(root->quotationSocket());
    ASSERT_NE(socket, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([&] { return socket->isConnected(); }, 10000));
    ASSERT_TRUE(qmxtest::waitFor([&] { return server.heartbeatCount() > 0; }, 10000));

    root->sleepApplication();
    EXPECT_TRUE(root->quotationSocket()->isClosed());
    root->wakeUpApplication();
    EXPECT_TRUE(qmxtest::waitFor([&] { return socket->isConnected(); }, 10000));
    EXPECT_EQ(server.acceptedCount(), 2);
    RootController::setQuoteConnectionFactory({});
}
