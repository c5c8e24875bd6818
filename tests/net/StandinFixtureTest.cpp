// The stand-in fixture of the tests: what it changes while a test runs, and that every global it
// changed is as before once the test is over.
#include "net/BaseUrls.h"
#include "net/HttpQueue.h"
#include "platform/Keychain.h"

#include "support/StandinFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The fixture driven by hand, as gtest drives it around a test.
class Probe : public qmxtest::StandinFixture {
public:
    // gtest leaves this pure virtual, so a Probe could not be created without it.
    void TestBody() override {}
    using StandinFixture::keychain;
    using StandinFixture::sendWithoutDelay;
    using StandinFixture::SetUp;
    using StandinFixture::standin;
    using StandinFixture::TearDown;
};

// Flattens the addresses into one list, so two configurations compare in one check and a mismatch
// prints the texts.
QStringList everyAddress(const BaseUrls &urls)
{
    QStringList out;
    for (int r = 0; r < BaseUrls::RoleCount; ++r)
        out << urls.url(BaseUrls::Role(r));
    out << urls.quotationSocket().host + ':' + QString::number(urls.quotationSocket().port);
    out << urls.klineArenaSocket().host + ':' + QString::number(urls.klineArenaSocket().port);
    return out;
}

} // namespace

TEST(StandinFixture, PointsEverythingAtTheStandinAndPutsBackWhatItChanged)
{
    // The outer values are made unlike the usual ones, so a fixture that put back defaults instead
    // of the previous values would be caught.
    BaseUrls outerUrls;
    for (int h = 0; h < BaseUrls::HostCount; ++h)
        outerUrls.setHost(BaseUrls::Host(h), QStringLiteral("outer.example"));
    BaseUrls::setCurrent(outerUrls);
    auto outer = std::make_unique<platform::MemoryKeychain>();
    // Taken before the move, to recognise the same object later.
    platform::Keychain *outerKeychain = outer.get();
    std::unique_ptr<platform::Keychain> original = platform::Keychain::setInstance(std::move(outer));
    HttpQueue::shared().setSendDelay(37);

    {
        Probe probe;
        probe.SetUp();
        // A failed ASSERT inside SetUp() only leaves SetUp(), so the outcome has to be asked for
        // here.
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_TRUE(probe.standin().isRunning());
        const BaseUrls during = BaseUrls::current();
        EXPECT_EQ(during.url(BaseUrls::ApiBaseUrl),
                  QStringLiteral("http://127.0.0.1:%1/qmx/").arg(probe.standin().httpPort()));
        EXPECT_EQ(during.quotationSocket(), (BaseUrls::Endpoint{"127.0.0.1", probe.standin().quotePort()}));
        EXPECT_EQ(during.klineArenaSocket(), (BaseUrls::Endpoint{"127.0.0.1", probe.standin().gamePort()}));
        EXPECT_EQ(&platform::Keychain::instance(), &probe.keychain());
        EXPECT_EQ(HttpQueue::shared().sendDelay(), 37) << "only a test that asks goes without the delay";
        probe.sendWithoutDelay();
        EXPECT_EQ(HttpQueue::shared().sendDelay(), 0);

        // Called by hand, and the probe is destroyed at the end of this block, so the checks below
        // see what it leaves behind.
        probe.TearDown();
        EXPECT_FALSE(probe.standin().isRunning());
    }

    EXPECT_EQ(everyAddress(BaseUrls::current()), everyAddress(outerUrls));
    EXPECT_EQ(&platform::Keychain::instance(), outerKeychain);
    EXPECT_EQ(HttpQueue::shared().sendDelay(), 37);

    // These globals outlive the test, so it resets what it changed itself. Replacing the keychain
    // destroys the outer one, after which outerKeychain must not be used.
    HttpQueue::shared().setSendDelay(HttpQueue::kSendDelayMs);
    platform::Keychain::setInstance(std::move(original));
    BaseUrls::setCurrent(BaseUrls());
}
