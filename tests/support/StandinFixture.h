#pragma once

// The in-process stand-in for a test: started on free ports, every base URL pointed at it, a
// memory keychain installed, and every global it changed put back when the test ends.
//
// A test derives its fixture from StandinFixture (calling StandinFixture::SetUp() / TearDown()
// first and last when it has set-up of its own) and shapes the stand-in through the hooks:
// prepareStandin() for what must be in place before it listens (the operation catalogue, routes,
// canned replies), createStandin() / startStandin() where the stand-in takes options of its own.
// Header-only: the tests that include it link the network library and the stand-in.
#include "net/BaseUrls.h"
#include "net/HttpQueue.h"
#include "platform/Keychain.h"
#include "server/StandinServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

namespace qmxtest {

class StandinFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousUrls = BaseUrls::current();
        auto keychain = std::make_unique<platform::MemoryKeychain>();
        m_keychain = keychain.get();
        m_previousKeychain = platform::Keychain::setInstance(std::move(keychain));
        m_standin = createStandin();
        prepareStandin(*m_standin);
        ASSERT_TRUE(startStandin(*m_standin)) << m_standin->errorString().toStdString();
        pointBaseUrlsAt(m_standin->httpPort());
    }

    void TearDown() override
    {
        if (m_sendDelay)
            HttpQueue::shared().setSendDelay(*std::exchange(m_sendDelay, std::nullopt));
        BaseUrls::setCurrent(m_previousUrls);
        if (m_standin)
            m_standin->stop();
        if (m_keychain) {
            m_keychain = nullptr;
            platform::Keychain::setInstance(std::move(m_previousKeychain));
        }
    }

    // How the stand-in is made and started (free ports by default).
    virtual std::unique_ptr<StandinServer> createStandin() { return std::make_unique<StandinServer>(); }
    virtual bool startStandin(StandinServer &server) { return server.start(); }
    // What must be in place before it listens.
    virtual void prepareStandin(StandinServer &server) { Q_UNUSED(server); }

    StandinServer &standin() const { return *m_standin; }
    // The keychain installed for the test (the device identifier lives there).
    platform::MemoryKeychain &keychain() const { return *m_keychain; }

    // Every base URL and socket at the stand-in, HTTP on `httpPort` (another port stands for a
    // server that is down).
    void pointBaseUrlsAt(quint16 httpPort) const
    {
        BaseUrls::setCurrent(BaseUrls::singleServer(QStringLiteral("127.0.0.1"), httpPort, m_standin->quotePort(),
                                                    m_standin->gamePort()));
    }

    // Requests go out at once instead of after the pacing delay (which has a test of its own).
    void sendWithoutDelay()
    {
        if (!m_sendDelay)
            m_sendDelay = HttpQueue::shared().sendDelay();
        HttpQueue::shared().setSendDelay(0);
    }

private:
    std::unique_ptr<StandinServer> m_standin;
    BaseUrls m_previousUrls;
    platform::MemoryKeychain *m_keychain = nullptr;
    std::unique_ptr<platform::Keychain> m_previousKeychain;
    std::optional<int> m_sendDelay;
};

} // namespace qmxtest
