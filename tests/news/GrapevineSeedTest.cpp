// The stand-in's rumours as the demo shows them: every market rumour comes with comments written
// between it and now, and the rumour texts are plain words (the rumour screens show them as typed).
#include "GrapevineStandin.h"
#include "SimulatedMarket.h"
#include "StandinRequest.h"

#include "core/ChinaTime.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <memory>

namespace {

StandinRequest grapevineSeedRequest(const QList<QPair<QString, QString>> &fields)
{
    StandinRequest r;
    r.formFields = fields;
    r.sessionUserId = QStringLiteral("10001");
    return r;
}

} // namespace

// Walks the market list page by page, then asks for the first comment page of each rumour found
// there and compares the two answers.
TEST(GrapevineSeed, EveryMarketRumourHasCommentsBeforeNowAndPlainText)
{
    const QDateTime now = ChinaTime::at(QDate(2026, 3, 13), QTime(10, 15));
    SimulatedMarket::Options options;
    options.seed = 7;
    // The clock stands still, so the market's now and nowText are the same moment; with a running
    // clock the upper bound on the comment times could shift during the test.
    options.clock = [now] { return now; };
    auto market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
    GrapevineStandin grapevine(market, nullptr);
    const QString nowText = ChinaTime::toText(now);
    int rumours = 0;
    // The division drops a remainder: 45 rumours at 20 a page would give 2 pages, and the total
    // checked at the end would come up short.
    for (int page = 1; page <= GrapevineStandin::kMarketCount / GrapevineStandin::kPageSize; ++page) {
        const QVariantList list = grapevine.answer(QStringLiteral("findGrapeVineByType"),
                                                   grapevineSeedRequest({{"type", "5"}, {"page", QString::number(page)}}))
                                      .value(QStringLiteral("gvList")).toList();
        for (const QVariant &v : list) {
            const QVariantMap rumour = v.toMap();
            const QString gvId = rumour.value(QStringLiteral("gvId")).toString();
            ++rumours;
            EXPECT_FALSE(rumour.value(QStringLiteral("content")).toString().contains(QLatin1Char('$'))) << gvId.toStdString();
            const QVariantList comments = grapevine.answer(QStringLiteral("findGrapeVineInfo"),
                                                           grapevineSeedRequest({{"gvId", gvId}, {"page", "1"}}))
                                              .value(QStringLiteral("gList")).toList();
            // Without this check a rumour with no comments would pass, as the loop below would
            // have nothing to compare.
            EXPECT_FALSE(comments.isEmpty()) << gvId.toStdString();
            for (const QVariant &c : comments) {
                const QString time = c.toMap().value(QStringLiteral("time")).toString();
                // The times are compared as texts, which matches their order in time as long as
                // both are written largest unit first with fixed widths.
                EXPECT_GE(time, rumour.value(QStringLiteral("time")).toString()) << gvId.toStdString();
                EXPECT_LE(time, nowText) << gvId.toStdString();
                EXPECT_NE(c.toMap().value(QStringLiteral("userId")), rumour.value(QStringLiteral("userId")));
            }
        }
    }
    EXPECT_EQ(rumours, GrapevineStandin::kMarketCount);
}
