// The stand-in's side of the home screen: the cards of each account, the client information and
// the push registration, over loopback.
#include "HomeFixture.h"
#include "core/ChinaTime.h"

#include <QImage>
#include <QJsonDocument>
#include <QSet>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

using home_test::fixedNow;

// Tests the cards by direct calls, with no home screen and no requests. Each test gets a fresh
// market and cards built on it.
class HomeCardsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qmxInitBundleData();
        SimulatedMarket::Options options;
        // The market's clock stands still, so its figures do not change while a test runs or from
        // one run to the next.
        options.clock = [] { return fixedNow(); };
        market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
        cards = std::make_unique<HomeCards>(market);
    }
    // A time in March 2026 on China's clock. The 13th is a Friday, and the 7th and 8th are a
    // weekend.
    QDateTime china(int day, int hour, int minute = 0) const { return ChinaTime::at(QDate(2026, 3, day), QTime(hour, minute)); }

    std::shared_ptr<SimulatedMarket> market;
    std::unique_ptr<HomeCards> cards;
};

// Collects one key of every card as text. A missing key gives an empty string, so the result stays
// in step with the cards.
QStringList field(const QVariantList &list, const char *key)
{
    QStringList out;
    for (const QVariant &v : list)
        out << v.toMap().value(key).toString();
    return out;
}

TEST_F(HomeCardsTest, CardsComeAtFixedTimesOfTheLastTenTradingDays)
{
    const QVariantList all = cards->cards("7", china(13, 16), "http://h");
    const QStringList times = field(all, "msgTime");
    // Ten trading days with three cards each, at 08:30, 12:00 and 15:30. At 16:00 on the 13th all
    // three of that day are already out.
    ASSERT_EQ(all.size(), 30) << times.join(",").toStdString();
    EXPECT_EQ(times.first(), "20260313153000");
    EXPECT_EQ(times.at(1), "20260313120000");
    EXPECT_EQ(times.at(2), "20260313083000");
    EXPECT_EQ(times.last(), "20260302083000"); // ten weekdays back, the weekend skipped
    // Fixed-width stamps sort as text in order of time, so sorting them downwards gives the newest
    // first.
    QStringList sorted = times;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    EXPECT_EQ(times, sorted);
    for (const QVariant &v : all) {
        const QVariantMap card = v.toMap();
        EXPECT_EQ(card.value("userId").toString(), "7");
        // "content" is JSON kept as text inside the card, and each row's "params" is JSON text
        // once more, so both need a parse of their own.
        const QVariantList rows = QJsonDocument::fromJson(card.value("content").toString().toUtf8())
                                      .toVariant().toMap().value("list").toList();
        EXPECT_GE(rows.size(), 2);
        EXPECT_LE(rows.size(), 4);
        for (const QVariant &row : rows)
            EXPECT_TRUE(QJsonDocument::fromJson(row.toMap().value("params").toString().toUtf8()).isObject());
        EXPECT_TRUE(QStringList({"HotspotArticleVC", "SubscribedNewPaperList", "ZizidoZiduraViewController"})
                        .contains(card.value("pview").toString()));
        EXPECT_TRUE(card.value("logo").toString().startsWith("http://h/qmx/home/logo.do?name="));
    }
    // The same market and user give the same cards; the morning before the open only has the paper.
    EXPECT_EQ(cards->cards("7", china(13, 16), "http://h"), all);
    // At 09:00 only the 08:30 card of the day is out. The next one is the 15:30 card of the day
    // before.
    const QStringList morning = field(cards->cards("7", china(13, 9), "http://h"), "msgTime");
    EXPECT_EQ(morning.first(), "20260313083000");
    EXPECT_EQ(morning.at(1), "20260312153000");
}

// The headlines of the list's top are never dated after the moment they are asked for: early in the
// morning they are the day before's.
TEST_F(HomeCardsTest, HeadlinesAreNeverDatedAfterNow)
{
    struct Case {
        int hour, minute;
        QString day;
    };
    // The change of day lies between 08:14 and 08:15: up to then both headlines and all their rows
    // carry the day before, even at 08:14.
    const Case cases[] = {{5, 30, "20260312"}, {7, 30, "20260312"}, {8, 14, "20260312"}, {8, 15, "20260313"}, {16, 0, "20260313"}};
    for (const Case &c : cases) {
        const QDateTime now = china(13, c.hour, c.minute);
        const QString nowText = ChinaTime::toText(now, QStringLiteral("yyyyMMddHHmmss"));
        const QVariantList headlines = cards->headlines(now, "http://h");
        ASSERT_EQ(headlines.size(), 2);
        for (const QVariant &v : headlines) {
            const QVariantMap card = v.toMap();
            // The rows inside a headline have times of their own and are checked along with the
            // card's.
            QStringList times{card.value("msgTime").toString()};
            for (const QVariant &row : QJsonDocument::fromJson(card.value("content").toString().toUtf8())
                                           .toVariant().toMap().value("list").toList())
                times << row.toMap().value("msgTime").toString();
            for (const QString &t : times) {
                EXPECT_LE(t, nowText) << "at " << c.hour << ":" << c.minute;
                EXPECT_TRUE(t.startsWith(c.day)) << t.toStdString() << " at " << c.hour << ":" << c.minute;
            }
        }
    }
}

TEST_F(HomeCardsTest, NewAndOlderPagesAreStrictAndBounded)
{
    struct Case {
        bool newer;
        QString cursor;
        int count;
        QString first;
    };
    // The time asked is 16:00 on the 13th, when thirty cards exist. The newer page stops at 20 and
    // the older one at 10. The cursor's own card is left out: after 08:30 on the 13th come 12:00
    // and 15:30, so 2, and before 08:30 on the 3rd there are only the three of the 2nd.
    const Case cases[] = {
        {true, "20110808080808", 20, "20260313153000"},
        {true, "20260313083000", 2, "20260313153000"},
        {true, "20260313153000", 0, ""},
        {false, "20260313153000", 10, "20260313120000"},
        {false, "20260303083000", 3, "20260302153000"},
        {false, "20260302083000", 0, ""},
    };
    for (const Case &c : cases) {
        const QVariantMap reply = c.newer ? cards->newList("7", c.cursor, china(13, 16), "http://h")
                                          : cards->moreList("7", c.cursor, china(13, 16), "http://h");
        const QVariantList list = reply.value("homeList").toList();
        EXPECT_EQ(list.size(), c.count) << c.cursor.toStdString();
        // value(0) of an empty list is an empty string, which is what the cases without cards
        // expect.
        EXPECT_EQ(field(list, "msgTime").value(0).toStdString(), c.first.toStdString()) << c.cursor.toStdString();
        // The two headlines go with the newer page even when it has no new card; the older page
        // has none.
        EXPECT_EQ(reply.value("hotList").toList().size(), c.newer ? 2 : 0);
    }
}

TEST_F(HomeCardsTest, EachAccountGetsItsOwnCommunityTurn)
{
    // The community cards' rows differ between accounts; the market and paper cards do not.
    QSet<QString> talks;
    QSet<QString> markets;
    for (const QString &user : {QStringLiteral("100"), QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")}) {
        // All of a user's card contents are joined into two texts, so one differing row is enough
        // to make a set grow.
        QString talk, market;
        for (const QVariant &v : cards->cards(user, china(13, 16), "http://h")) {
            const QVariantMap card = v.toMap();
            if (card.value("msgType") == "home_talk")
                talk += card.value("content").toString();
            else
                market += card.value("content").toString();
        }
        talks.insert(talk);
        markets.insert(market);
    }
    // Not every account must differ: it is enough that the four do not all get the same community
    // rows. The other cards must be the same for all, so that set has one entry.
    EXPECT_GT(talks.size(), 1);
    EXPECT_EQ(markets.size(), 1);
}

TEST_F(HomeCardsTest, LogosArePictures)
{
    for (const char *name : {"market", "paper", "talk", "news", "x"}) {
        const QImage image = QImage::fromData(HomeCards::logoPng(name), "PNG");
        ASSERT_FALSE(image.isNull()) << name;
        // Big enough for a 70-point headline picture on a 2x screen.
        EXPECT_EQ(image.size(), QSize(140, 140));
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "round corners";
        // Antialiased: all round the tile's edge pixels are partly covered, not jagged steps.
        int partial = 0;
        // A shape with hard edges would have only the alphas 0 and 255, so no partly covered
        // pixel. More than ten different values show a gradual edge.
        QSet<int> alphas;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int a = image.pixelColor(x, y).alpha();
                partial += a > 0 && a < 255;
                alphas.insert(a);
            }
        EXPECT_GT(partial, 100) << name;
        EXPECT_GT(alphas.size(), 10) << name;
    }
    // Compares one point, centred near the top of the tile, where the two kinds must differ in
    // colour.
    EXPECT_NE(QImage::fromData(HomeCards::logoPng("market")).pixelColor(70, 12),
              QImage::fromData(HomeCards::logoPng("paper")).pixelColor(70, 12));
    // Each kind has its own drawing, not only its own colour.
    const QImage market = QImage::fromData(HomeCards::logoPng("market")).convertToFormat(QImage::Format_Alpha8);
    const QImage paper = QImage::fromData(HomeCards::logoPng("paper")).convertToFormat(QImage::Format_Alpha8);
    EXPECT_EQ(market, paper) << "the same tile";
    // In grey the tiles' colours fall away and the nearly white pixels, those above 240, can be
    // counted. Both logos need more than 300 of the 19600, and different numbers show different
    // drawings.
    const QImage marketRgb = QImage::fromData(HomeCards::logoPng("market")).convertToFormat(QImage::Format_Grayscale8);
    const QImage paperRgb = QImage::fromData(HomeCards::logoPng("paper")).convertToFormat(QImage::Format_Grayscale8);
    int whiteMarket = 0, whitePaper = 0;
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 140; ++x) {
            whiteMarket += marketRgb.pixelColor(x, y).value() > 240;
            whitePaper += paperRgb.pixelColor(x, y).value() > 240;
        }
    EXPECT_GT(whiteMarket, 300);
    EXPECT_GT(whitePaper, 300);
    EXPECT_NE(whiteMarket, whitePaper);
}

} // namespace

namespace {

class HomeRoutesTest : public home_test::HomeFixture {};

TEST_F(HomeRoutesTest, CardsAreServedPerAccountAndAnotherUsersIdIsRefused)
{
    const QString other = m_accounts->addAccount(StandinAccount{});
    const QString session = m_accounts->openSession(m_userId);
    struct Case {
        QString operation, session, userId;
        int status;
        bool success;
    };
    // A session may ask only for its own user: another user's id gives 403. Being signed out is no
    // error of the request, so it gives status 200 with "success" false.
    const Case cases[] = {
        {"getHomeNewList", session, m_userId, 200, true},
        {"getHomeNewList", session, other, 403, false},
        {"getHomeNewList", "", "", 200, false}, // signed out
        {"getMoreHisHomeList", session, m_userId, 200, true},
        {"getMoreHisHomeList", session, other, 403, false},
    };
    for (const Case &c : cases) {
        StandinRequest request;
        request.basePath = "/";
        request.operation = c.operation;
        // The cursor lies after every card, which suits the older page. For the newer page it is
        // replaced below by one before every card. That replacement goes by position, so "msgTime"
        // must stay the third field.
        request.queryFields = {{"method", c.operation}, {"userId", c.userId}, {"msgTime", "99999999999999"},
                               {"sessionid", c.session}};
        if (c.operation == "getHomeNewList")
            request.queryFields[2].second = "20110808080808";
        const StandinReply reply = standin().dispatch(request);
        const QVariantMap body = QJsonDocument::fromJson(reply.body).toVariant().toMap();
        EXPECT_EQ(reply.status, c.status) << c.operation.toStdString() << " " << c.userId.toStdString();
        EXPECT_EQ(body.value("success").toBool(), c.success) << c.operation.toStdString();
        if (c.success) {
            const QVariantList list = body.value("homeList").toList();
            // Without this an empty list would pass, as the loop below would check nothing.
            ASSERT_FALSE(list.isEmpty());
            for (const QVariant &card : list)
                EXPECT_EQ(card.toMap().value("userId").toString(), m_userId);
        }
    }
}

// The week's announcement is posted on Monday at 09:00: before that it is still last week's, never
// one dated after the present.
TEST(HomeCardsPlacard, TheAnnouncementIsNeverPostedAfterThePresent)
{
    struct Case {
        QDateTime now;
        const char *placardTime;
    };
    // The step is at 09:00 on Monday: 08:59 still gives the Monday before, 09:00 the new one,
    // which then holds until Sunday night. The last case is 05:11 in China given as 21:11 UTC on
    // Sunday; the answer must follow China's clock.
    const Case cases[] = {
        {ChinaTime::at(QDate(2026, 3, 9), QTime(5, 11)), "20260302090000"},  // Monday before 09:00
        {ChinaTime::at(QDate(2026, 3, 9), QTime(8, 59)), "20260302090000"},
        {ChinaTime::at(QDate(2026, 3, 9), QTime(9, 0)), "20260309090000"},
        {ChinaTime::at(QDate(2026, 3, 11), QTime(5, 11)), "20260309090000"}, // Wednesday
        {ChinaTime::at(QDate(2026, 3, 15), QTime(23, 59)), "20260309090000"}, // Sunday
        // The same instant read in another zone.
        {ChinaTime::at(QDate(2026, 3, 9), QTime(5, 11)).toUTC(), "20260302090000"},
    };
    for (const Case &c : cases) {
        const QString time = HomeCards::placard(c.now).value("placardTime").toString();
        EXPECT_EQ(time, QLatin1String(c.placardTime)) << c.now.toString(Qt::ISODate).toStdString();
        // Compares the moments themselves, so it also holds for the case given in UTC.
        EXPECT_LE(ChinaTime::fromText(time), c.now) << c.now.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(HomeRoutesTest, ClientInformationNamesTheAnnouncementUntilItIsStored)
{
    standin().clearReply("getClientInfo");
    struct Case {
        QString placardTime;
        bool announced;
    };
    // The announcement is sent only while it is newer than the one the client names. "0", an empty
    // time and one from 2015 all get it; its own time and a later one do not.
    const Case cases[] = {{"0", true}, {"", true}, {"20150101000000", true}, {HomeCards::placard(m_market->chinaNow()).value("placardTime").toString(), false},
                          {"20990101000000", false}};
    for (const Case &c : cases) {
        StandinRequest request;
        request.basePath = "/";
        request.operation = "getClientInfo";
        request.queryFields = {{"method", "getClientInfo"}, {"type", "iphone"}, {"placardTime", c.placardTime}};
        const QVariantMap body = QJsonDocument::fromJson(standin().dispatch(request).body).toVariant().toMap();
        EXPECT_TRUE(body.value("success").toBool());
        EXPECT_EQ(body.contains("placard"), c.announced) << c.placardTime.toStdString();
        // No case brings an update, whether or not there is an announcement.
        EXPECT_FALSE(body.contains("app"));
    }
}

} // namespace
