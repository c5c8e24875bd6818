// The stand-in's company-data server: the lists page by page, the objects agreeing with the
// simulated market, unknown and unsafe codes, and the article pages.
#include "StandinClient.h"

#include "server/CompanyData.h"
#include "server/OperationCatalog.h"
#include "server/SimulatedMarket.h"
#include "server/StandinServer.h"

#include <QJsonDocument>
#include <QSet>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace standintest;

namespace {

// Makes one listing row from literals. The bare code is the full one without its two-letter market
// prefix, so "sh600000" gives "600000". The name is read as UTF-8 because it is Chinese; code and
// type must stay within Latin-1. Every row gets the same py.
StockListingEntry entry(const char *fdm, const char *jc, const char *type, double close)
{
    StockListingEntry e;
    e.fdm = QString::fromLatin1(fdm);
    e.dm = e.fdm.mid(2);
    e.sfdm = e.fdm;
    e.jc = QString::fromUtf8(jc);
    e.py = QStringLiteral("PFYH");
    e.type = QString::fromLatin1(type);
    e.close = close;
    return e;
}

// A market of one stock and one index. Seed and clock are fixed (1 July 2024, 07:30 UTC), because
// the tests compare objects taken from separately built markets and expect dates that must not
// move with the day of the run.
std::shared_ptr<SimulatedMarket> smallMarket()
{
    SimulatedMarket::Options options;
    options.seed = 3;
    options.clock = [] { return QDateTime(QDate(2024, 7, 1), QTime(7, 30), Qt::UTC); };
    return std::make_shared<SimulatedMarket>(
        QList<StockListingEntry>{entry("sh600000", "浦发银行", "gp", 8.5), entry("sh000001", "上证指数", "zs", 3000)},
        options);
}

// Turns literal pairs into the request fields that answer() takes. The texts are copied here, so
// the pointers need to live only until the call returns. A name given twice keeps its last value.
QMap<QString, QString> fields(std::initializer_list<std::pair<const char *, const char *>> pairs)
{
    QMap<QString, QString> out;
    for (const auto &p : pairs)
        out.insert(QString::fromLatin1(p.first), QString::fromLatin1(p.second));
    return out;
}

// Nothing connects to this address; it is only handed to answer() and articles() by the tests that
// run without a server.
const QString kBase = QStringLiteral("http://127.0.0.1:1/qmxrt/company/article.do");

TEST(CompanyData, ListsComeTwentyAPageUntilAnEmptyList)
{
    CompanyData data(smallMarket());
    struct Case {
        const char *method;
        QList<int> pageSizes; // pages 1, 2, ... until the empty one
    };
    const Case cases[] = {
        {"getStockNews", {20, 20, 5, 0}},
        {"getStockPlacard", {20, 10, 0}},
        {"getStockReport", {20, 3, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        QSet<qint64> ids;
        for (int page = 1; page <= c.pageSizes.size(); ++page) {
            // The QByteArray holding the page number is a temporary. It lives until the whole
            // expression ends, which is long enough because fields() has copied the text by then.
            const QVariantMap a = data.answer(QString::fromLatin1(c.method),
                                              fields({{"fullcode", "sh600000"}, {"page", QByteArray::number(page).constData()}}),
                                              kBase);
            EXPECT_TRUE(a.value("success").toBool());
            const QVariantList list = a.value("list").toList();
            // Pages count from 1 and the table from 0. The last entry of each row is 0, so the
            // loop also asks for the page just past the end and wants a successful, empty answer
            // there.
            ASSERT_EQ(list.size(), c.pageSizes.at(page - 1)) << "page " << page;
            for (const QVariant &v : list) {
                const QVariantMap item = v.toMap();
                ids.insert(item.value("newsId").toLongLong());
                EXPECT_EQ(item.value("fullcode").toString(), "sh600000");
                EXPECT_EQ(item.value("stockName").toString(), "浦发银行");
            }
        }
        // The ids went into a set, so a repeated id would make it smaller than the sum of the
        // pages. For news that sum is 20 + 20 + 5 = 45, for placards 20 + 10 + 0 = 30.
        EXPECT_EQ(ids.size(), c.pageSizes.at(0) + c.pageSizes.value(1) + c.pageSizes.value(2));
    }
    // Neighbouring headlines differ.
    for (int type : {0, 1, 2}) {
        // articles() returns the whole list of one type without pages: 0 is news, 1 placards, 2
        // reports. Each type keeps its headline under a key of its own.
        const QVariantList all = data.articles("sh600000", type, kBase);
        const char *key = type == 0 ? "newsTitle" : type == 1 ? "placardTitle" : "reportTitle";
        for (int i = 1; i < all.size(); ++i)
            EXPECT_NE(all.at(i).toMap().value(key), all.at(i - 1).toMap().value(key)) << type << " " << i;
    }
    // The keys of each source.
    const QVariantMap news = data.articles("sh600000", 0, kBase).first().toMap();
    for (const char *key : {"newsTitle", "mediaName", "newsTime", "newsContent"})
        EXPECT_TRUE(news.contains(key)) << key;
    const QVariantMap placard = data.articles("sh600000", 1, kBase).first().toMap();
    for (const char *key : {"placardTitle", "placardDate", "placardUrl"})
        EXPECT_TRUE(placard.contains(key)) << key;
    const QVariantMap report = data.articles("sh600000", 2, kBase).first().toMap();
    for (const char *key : {"reportTitle", "reportDate", "reportUrl", "agency", "researcher", "reportType"})
        EXPECT_TRUE(report.contains(key)) << key;
}

TEST(CompanyData, TheSameForTheSameCodeEveryTime)
{
    // Two servers over two separately built markets must agree, so the content may depend on the
    // code, the seed and the clock but not on the instance. The dividends line asks one instance
    // twice instead, which would show state carried from call to call.
    CompanyData a(smallMarket());
    CompanyData b(smallMarket());
    EXPECT_EQ(a.articles("sh600000", 0, kBase), b.articles("sh600000", 0, kBase));
    EXPECT_EQ(a.holders("sh600000", true), b.holders("sh600000", true));
    EXPECT_EQ(a.profile("sh600000"), b.profile("sh600000"));
    EXPECT_EQ(a.dividends("sh600000"), a.dividends("sh600000"));
}

TEST(CompanyData, ObjectsAgreeWithTheMarket)
{
    const auto market = smallMarket();
    CompanyData data(market);
    const auto quote = market->quote("sh600000");
    ASSERT_TRUE(quote.has_value());
    const auto profile = data.profile("sh600000");
    ASSERT_TRUE(profile.has_value());
    // Share counts are shown in units of ten thousand with two decimals. 1234567 shares become
    // 12345.67, round to 12346 and end as 123.46. Dividing by 10000 without the rounding would not
    // match.
    EXPECT_DOUBLE_EQ(profile->value("totalCapital").toDouble(), std::round(quote->totalShares / 100.0) / 100.0);
    EXPECT_DOUBLE_EQ(profile->value("currCapital").toDouble(), std::round(quote->floatShares / 100.0) / 100.0);
    const auto finance = data.finance("sh600000");
    ASSERT_TRUE(finance.has_value());
    EXPECT_EQ(finance->value("endTime").toInt(), 20240331);
    // The ratio is market value over profitFour, taken from the same quote. The tolerance leaves
    // room for a figure rounded to two decimals.
    EXPECT_NEAR(finance->value("peratio").toDouble(), quote->last * quote->totalShares / quote->profitFour, 0.01);

    const QVariantList dividends = data.dividends("sh600000");
    ASSERT_EQ(dividends.size(), 10);
    // Dates are compared as text, and "9999" sorts after any date of an earlier year, so the first
    // row passes. The comparison is strict, so two dividends with one record date would fail as
    // well.
    QString previous = QStringLiteral("9999");
    for (const QVariant &v : dividends) {
        const QVariantMap d = v.toMap();
        EXPECT_LT(d.value("recordDate").toString(), previous) << "newest first";
        EXPECT_LE(d.value("placardDate").toString(), d.value("recordDate").toString());
        EXPECT_TRUE(d.value("plan").toString().startsWith(QStringLiteral("10"))) << d.value("plan").toString().toStdString();
        EXPECT_TRUE(d.value("plan").toString().contains(QStringLiteral("派")));
        previous = d.value("recordDate").toString();
    }
    for (bool circulating : {false, true}) {
        const QVariantList holders = data.holders("sh600000", circulating);
        ASSERT_EQ(holders.size(), 10);
        double total = 0;
        // The last character of a stake is its unit and is cut off before the conversion. Text
        // that still does not parse would count as 0 and lower the total unnoticed.
        for (const QVariant &v : holders)
            total += v.toMap().value("stake").toString().chopped(1).toDouble();
        EXPECT_LT(total, 100.0);
        EXPECT_EQ(holders.first().toMap().value("sort").toInt(), 1);
    }
    EXPECT_EQ(data.members("sh600000", false).first().toMap().value("post").toString(), QStringLiteral("董事长"));
    EXPECT_EQ(data.members("sh600000", true).first().toMap().value("type").toString(), "executive");
}

TEST(CompanyData, UnknownCodesGetEmptyListsUnsafeOnesAndBadPagesARefusal)
{
    // The rows separate two outcomes. A well-formed code the market cannot answer for succeeds
    // with an empty list or without its object, even "x", which has no market prefix. A code with
    // a slash or dots, an unreadable or missing page and an unknown manager type are refused. Page
    // 0 counts as a page without entries, not as a bad one.
    CompanyData data(smallMarket());
    struct Case {
        const char *name;
        const char *method;
        QMap<QString, QString> fields;
        bool success;
        const char *emptyKey;  // a list that must be present and empty
        const char *absentKey; // an object that must be absent
    };
    const Case cases[] = {
        {"unknown code, news", "getStockNews", fields({{"fullcode", "sh999999"}, {"page", "1"}}), true, "list", nullptr},
        {"an index, holders", "getStockholder", fields({{"fullcode", "sh000001"}}), true, "clist", nullptr},
        {"unknown code, profile", "getCompanyProfileInfo", fields({{"fullcode", "sz300999"}}), true, nullptr,
         "CompanyProfileInfo"},
        {"unknown code, finance", "getCompanyFinanceInfo", fields({{"fullcode", "x"}}), true, nullptr,
         "CompanyFinanceInfo"},
        {"page past the end", "getStockReport", fields({{"fullcode", "sh600000"}, {"page", "9"}}), true, "list", nullptr},
        {"page 0", "getStockReport", fields({{"fullcode", "sh600000"}, {"page", "0"}}), true, "list", nullptr},
        {"code with a slash", "getStockNews", fields({{"fullcode", "sh/600000"}, {"page", "1"}}), false, nullptr, nullptr},
        {"code with dots", "getDividend", fields({{"fullcode", "../sh600000"}}), false, nullptr, nullptr},
        {"page no number", "getStockNews", fields({{"fullcode", "sh600000"}, {"page", "two"}}), false, nullptr, nullptr},
        {"page missing", "getStockPlacard", fields({{"fullcode", "sh600000"}}), false, nullptr, nullptr},
        {"manager type unknown", "getStockMember", fields({{"fullcode", "sh600000"}, {"type", "x"}}), false, nullptr,
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap a = data.answer(QString::fromLatin1(c.method), c.fields, kBase);
        EXPECT_EQ(a.value("success").toBool(), c.success);
        if (c.emptyKey) {
            // Presence is checked first because a missing key would also read as an empty list.
            ASSERT_TRUE(a.contains(c.emptyKey));
            EXPECT_TRUE(a.value(c.emptyKey).toList().isEmpty());
        }
        if (c.absentKey) {
            EXPECT_FALSE(a.contains(c.absentKey));
        }
    }
}

TEST(CompanyData, ServedOnTheCompanyServletWithArticlePages)
{
    // The routes go in before the server starts, and the port is read only afterwards.
    StandinServer server;
    OperationCatalog::install(server);
    installCompanyData(server, smallMarket());
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();

    RawHttp http(server.httpPort());
    ASSERT_TRUE(http.connectToServer());
    // The second page of reports holds 3 of the 23, which matches the page sizes tested above.
    const HttpAnswer list =
        http.request("POST", "/qmxrt/company.do?method=getStockReport&fullcode=sh600000&page=2");
    ASSERT_EQ(list.status, 200);
    const QVariantMap reply = QJsonDocument::fromJson(list.body).toVariant().toMap();
    ASSERT_EQ(reply.value("list").toList().size(), 3);
    const QString address = reply.value("list").toList().first().toMap().value("reportUrl").toString();
    const QUrl url(address);
    // The address in the reply must lead back to this server, since the next step follows it.
    EXPECT_EQ(url.host(), "127.0.0.1");
    EXPECT_EQ(url.port(), server.httpPort());

    // Only path and query are sent, as the connection is already open. The query stays encoded
    // because it goes straight into the request line.
    const HttpAnswer page = http.get((url.path() + "?" + url.query(QUrl::FullyEncoded)).toUtf8());
    ASSERT_EQ(page.status, 200);
    const QString html = QString::fromUtf8(page.body);
    EXPECT_TRUE(html.contains("<h1>")) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("浦发银行")));
    EXPECT_GE(html.count("<p>"), 3);

    // A title with "<" and "&" is escaped on the page.
    const QVariantList all = CompanyData(smallMarket()).articles("sh600000", 0, QString());
    // A second CompanyData over an equal market yields the same ids as the one being served, so
    // the id can be looked up here. The sixth news item is the one whose title carries markup
    // characters.
    const qint64 markupId = all.at(5).toMap().value("newsId").toLongLong();
    const HttpAnswer markup =
        http.get(QByteArray("/qmxrt/company/article.do?fullcode=sh600000&type=0&id=") + QByteArray::number(markupId));
    ASSERT_EQ(markup.status, 200);
    EXPECT_TRUE(markup.body.contains("&lt;20倍&amp;估值")) << markup.body.toStdString();
    EXPECT_FALSE(markup.body.contains("<20"));

    // The article page answers 404 both for an id the stock does not have and for a malformed
    // code, where the servlet's operations reply with success false.
    EXPECT_EQ(http.get("/qmxrt/company/article.do?fullcode=sh600000&type=0&id=1").status, 404);
    EXPECT_EQ(http.get("/qmxrt/company/article.do?fullcode=../x&type=0&id=1").status, 404);
    // Another servlet on the same base does not reach the company data.
    const HttpAnswer other = http.request("POST", "/qmxrt/stock.do?method=getDividend&fullcode=sh600000");
    EXPECT_FALSE(QJsonDocument::fromJson(other.body).toVariant().toMap().contains("list"));
}

} // namespace
