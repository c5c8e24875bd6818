// The stand-in's hot-spot news keeps its times: articles and their seeded comments lie before now,
// and an article's publish time is the same on every visit and after a restart.
#include "HotspotStandin.h"
#include "SimulatedMarket.h"

#include "core/ChinaTime.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

namespace {

std::shared_ptr<HotspotStandin> hotspotTimesNews(const QDateTime &clock)
{
    SimulatedMarket::Options options;
    options.seed = 7;
    options.clock = [clock] { return clock; };
    return std::make_shared<HotspotStandin>(
        std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options));
}

QStringList hotspotTimesPublished(HotspotStandin &news)
{
    QStringList times;
    for (const QVariantMap &a : news.articles(QStringLiteral("http://h")))
        times << a.value(QStringLiteral("publishTime")).toString();
    return times;
}

} // namespace

TEST(HotspotTimes, ArticlesAndCommentsLieBeforeNowAndStayPut)
{
    // China times of day around the newest article's hour and the end of its comments' span
    // (13:05, when the day's round-up takes the top).
    const QTime times[] = {QTime(0, 10), QTime(7, 6), QTime(13, 3), QTime(13, 6), QTime(23, 58)};
    for (const QTime &t : times) {
        const QDateTime now = ChinaTime::at(QDate(2026, 3, 13), t);
        SCOPED_TRACE(now.toString(Qt::ISODate).toStdString());
        auto news = hotspotTimesNews(now);
        const QStringList published = hotspotTimesPublished(*news);
        ASSERT_EQ(published.size(), HotspotStandin::kArticleCount);
        const QString nowText = ChinaTime::toText(now);
        for (const QString &p : published)
            EXPECT_LE(p, nowText);
        // Every seeded comment too, the three pages of article 9000 included.
        for (const QString &id : {QStringLiteral("9000"), QStringLiteral("9001"), QStringLiteral("9100"), QStringLiteral("9105")}) {
            const QList<QVariantMap> comments = news->comments(id, QStringLiteral("http://h"));
            for (const QVariantMap &c : comments)
                EXPECT_LE(c.value(QStringLiteral("updateTime")).toString(), nowText) << id.toStdString();
        }
        // A second visit, and a restart a minute on, show the same times.
        EXPECT_EQ(hotspotTimesPublished(*news), published);
        EXPECT_EQ(hotspotTimesPublished(*hotspotTimesNews(now.addSecs(60))), published);
    }
}

TEST(HotspotTimes, TheArticlePageKeepsItsPublishTime)
{
    const QDateTime now = ChinaTime::at(QDate(2026, 3, 13), QTime(15, 20));
    const QString first = hotspotTimesNews(now)->article(QStringLiteral("9001"), QStringLiteral("http://h"))
                              ->value(QStringLiteral("publishTime")).toString();
    const QString later = hotspotTimesNews(now.addSecs(7 * 60))->article(QStringLiteral("9001"), QStringLiteral("http://h"))
                              ->value(QStringLiteral("publishTime")).toString();
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(later, first);
}

// The summaries read as an editor's: every article's lead has at least two sentences.
TEST(HotspotTimes, EverySummaryHasSeveralSentences)
{
    auto news = hotspotTimesNews(ChinaTime::at(QDate(2026, 3, 13), QTime(15, 20)));
    for (const QVariantMap &a : news->articles(QStringLiteral("http://h"))) {
        const QString lead = a.value(QStringLiteral("lead")).toString();
        EXPECT_GE(lead.count(QChar(0x3002)), 2) << a.value(QStringLiteral("articleId")).toString().toStdString() << " "
                                                << lead.toStdString();
    }
}
