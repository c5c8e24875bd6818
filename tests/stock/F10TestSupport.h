#pragma once

// What the company-data tests share: the stand-in with the simulated market (a fixed clock) and
// its company-data server, and a holder that records the pages' reports.
#include "CompanyData.h"
#include "MarketRoutes.h"
#include "SimulatedMarket.h"
#include "StandinServer.h"
#include "bundle/BundleData.h"
#include "net/NetWorkManage.h"
#include "stock/QuotationHttpResultDelegate.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"

#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace f10test {

struct Reports : QuotationHttpResultDelegate {
    int starts = 0, finishes = 0;
    QStringList failures;
    QList<QPair<QVariantMap, int>> taps;
    QList<int> reporters;

    void quotationHttpStart(int reporter) override
    {
        reporters << reporter;
        ++starts;
    }
    void quotationHttpFinish(int reporter) override
    {
        reporters << reporter;
        ++finishes;
    }
    void quotationHttpFaild(int reporter, const QString &error) override
    {
        reporters << reporter;
        failures << error;
    }
    void quotationTableViewCellOnClick(const QVariantMap &params, int number) override { taps.append({params, number}); }
    int ended() const { return finishes + int(failures.size()); }
    // Every start has its end, and nothing is outstanding.
    bool balanced() const { return starts == ended(); }
};

class F10Fixture : public qmxtest::StandinFixture {
protected:
    void SetUp() override
    {
        qmxInitBundleData();
        StandinFixture::SetUp();
        SimulatedMarket::Options options;
        options.seed = 7;
        options.clock = [] { return QDateTime(QDate(2024, 7, 1), QTime(7, 30), Qt::UTC); };
        market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
        installSimulatedMarket(standin(), market);
        company = installCompanyData(standin(), market);
        NetWorkManage::netWorkRelease();
        sendWithoutDelay();
    }
    void TearDown() override
    {
        NetWorkManage::netWorkRelease();
        StandinFixture::TearDown();
    }

    // Waits until the holder heard `count` ends in all.
    bool waitEnded(const Reports &reports, int count, int timeoutMs = 10000)
    {
        return qmxtest::waitFor([&] { return reports.ended() >= count; }, timeoutMs);
    }
    int requests(const QString &method) const { return standin().requestCount(method); }

    std::shared_ptr<SimulatedMarket> market;
    std::shared_ptr<CompanyData> company;
};

} // namespace f10test
