#pragma once

// The stand-in with its simulated market: quotes, rankings and K-lines made from a fixed seed on a
// fixed clock, so every run of a test sees the same market. The clock is 07:30 UTC on Monday
// 1 July 2024 (15:30 in China, after the close) unless the fixture names another time.
// Header-only: the tests that include it link the stand-in and the bundle's data.
#include "MarketRoutes.h"
#include "SimulatedMarket.h"
#include "bundle/BundleData.h"
#include "support/StandinFixture.h"

#include <QDateTime>

#include <memory>

namespace qmxtest {

class MarketStandinFixture : public StandinFixture {
protected:
    explicit MarketStandinFixture(QDateTime clock = QDateTime(QDate(2024, 7, 1), QTime(7, 30), Qt::UTC))
        : m_clock(std::move(clock))
    {
    }

    void SetUp() override
    {
        qmxInitBundleData();
        StandinFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        SimulatedMarket::Options options;
        options.seed = 7;
        options.alwaysOpen = true;
        options.clock = [clock = m_clock] { return clock; };
        market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
        installSimulatedMarket(standin(), market);
    }

    std::shared_ptr<SimulatedMarket> market;

private:
    QDateTime m_clock;
};

} // namespace qmxtest
