// The quote widget against the in-process stand-in: rows from the shared suite, their texts and
// badge colours, the failure and no-codes rows with their taps, the links, and what a change of
// the suite costs.
#include "StockWidgetEntity.h"
#include "TodayViewController.h"

#include "platform/UserDefaults.h"
#include "support/MarketStandinFixture.h"
#include "support/Pixels.h"
#include "support/WidgetHelpers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Fixture that drives the widget from outside: a test writes codes or a quote base into the
// settings file, opens the widget on that same file's path, and polls until its rows settle. The
// server's log tells what was asked, `opened` which links were followed. Since the widget works on
// timers and replies, state is waited for with a limit, and a fixed wait is used where nothing
// should happen.
class TodayWidgetTest : public qmxtest::MarketStandinFixture {
protected:
    // The application's quote screens ask every 5 seconds while the market trades.
    static constexpr qint64 kPaceMs = 5000;

    // The base fixture goes first, because quoteBase() needs the port of a running server. The
    // suite then gets its quote base before any widget exists, so a widget finds it on its first
    // reading.
    void SetUp() override
    {
        MarketStandinFixture::SetUp();
        // A fatal assertion leaves only the function it stands in, so a failure inside the base
        // SetUp has to be looked for here before going on.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(m_dir.isValid());
        suitePath = m_dir.filePath(QStringLiteral("QMXquillmarsh/group.QMXTodayWidget.ini"));
        suite = std::make_unique<platform::SharedDefaults>(suitePath);
        setBase(quoteBase());
    }

    // Runs in the reverse order of SetUp: the widget goes while its suite and the server still
    // exist, so nothing it does while closing meets a missing partner. Its link opener also points
    // into this fixture.
    void TearDown() override
    {
        widget.reset();
        suite.reset();
        MarketStandinFixture::TearDown();
    }

    // Reads the port on each call, so it holds once the server has started. The closing slash is
    // part of the base: the query is appended to the path "/".
    QString quoteBase() const { return QStringLiteral("http://127.0.0.1:%1/").arg(standin().httpPort()); }

    // The widget is handed the path of the suite, not this object, so a change has to reach it
    // through the store; hence each writer here synchronizes straight after writing.
    void setBase(const QString &base)
    {
        suite->setString(QStringLiteral("ApiStockRealUrl"), base);
        suite->synchronize();
    }
    void setCodes(const QString &text)
    {
        suite->setString(QStringLiteral("UserFullcodes"), text);
        suite->synchronize();
    }
    // Not the same as setCodes(QString()): after a removal the widget's fullcodes() has no value,
    // while an empty text still counts as a value.
    void removeCodes()
    {
        suite->remove(QStringLiteral("UserFullcodes"));
        suite->synchronize();
    }

    // Builds and shows a widget on the suite as it stands, so codes and base are normally written
    // first. Assignment constructs the new widget before the old one is destroyed; tests that open
    // several therefore reset `widget` at the end of each case, so that two never ask at once.
    void open(int timeoutMs = TodayViewController::kDefaultTimeoutMs,
              const std::function<void(TodayViewController::Options &)> &adjust = {})
    {
        TodayViewController::Options options;
        options.suitePath = suitePath;
        options.appPath = QStringLiteral("/nonexistent/QMXquillmarsh");
        options.timeoutMs = timeoutMs;
        // Runs after the defaults are filled in and before construction, so a test can replace any
        // of them, such as the pace or the clock.
        if (adjust)
            adjust(options);
        widget = std::make_unique<TodayViewController>(options);
        // Records the link and reports it as opened, so a tap launches nothing on the test
        // machine. It is set before show(), ahead of any tap.
        widget->setLinkOpener([this](const QString &link) {
            opened << link;
            return true;
        });
        widget->show();
    }

    // Counts requests that carry the field "fullcodes" since the log was last cleared. Requests to
    // another server or to a dead port do not appear here.
    int quoteRequests() const { return standin().requestCount(QStringLiteral("fullcodes")); }

    // The texts of the rows: a stock row as "name|price|badge", an information row as its message.
    QStringList rowTexts() const
    {
        QStringList out;
        for (int row = 0; row < widget->numberOfRows(); ++row) {
            QWidget *cell = widget->cellAt(row);
            if (!cell) {
                out << QStringLiteral("<none>");
                continue;
            }
            if (auto *message = cell->findChild<QLabel *>(QStringLiteral("message"))) {
                out << message->text();
                continue;
            }
            out << QStringLiteral("%1|%2|%3")
                       .arg(cell->findChild<QLabel *>(QStringLiteral("stockName"))->text(),
                            cell->findChild<QLabel *>(QStringLiteral("price"))->text(),
                            cell->findChild<QPushButton *>(QStringLiteral("rateBadge"))->text());
        }
        return out;
    }

    // True once a request has ended well with n stocks. The array and the row count are both
    // compared because an information row also makes one row: with no codes numberOfRows() is 1
    // but the array is empty, so showsRows(1) stays false. Rows from an earlier reply satisfy it
    // too, so after a change a test may need to wait for the new request first.
    bool showsRows(int n) const
    {
        return !widget->isRequestRunning() && !widget->isHttpError() && widget->stockArray().size() == n
            && widget->numberOfRows() == n;
    }

    // The colour in the middle of row `row`'s badge, as drawn.
    QColor badgeFill(int row) const
    {
        // Renders the button and samples a single pixel, 4 from the left edge at half height, so
        // the check covers the colour really painted and not a style setting.
        auto *badge = widget->cellAt(row)->findChild<QPushButton *>(QStringLiteral("rateBadge"));
        const QImage image = badge->grab().toImage();
        // Left of the title: the fill alone.
        return image.pixelColor(4, image.height() / 2);
    }

    // A quote object as the real-time server writes it.
    static QVariantMap quote(const QString &fdm, const QString &jc, const QVariant &zjcj, const QVariant &zrsp,
                             const QVariant &cjsl)
    {
        // The price text comes from zjcj, the rate from (zjcj - zrsp) / zrsp * 100, and a cjsl of
        // 0 turns the badge into "----". The numbers are variants so that a case can pass an
        // integer or a fraction.
        return {{"fdm", fdm}, {"jc", jc}, {"zjcj", zjcj}, {"zrsp", zrsp}, {"cjsl", cjsl}};
    }

    // Declared before the suite and the widget, so it is destroyed after them and the directory
    // outlives whatever uses the file in it.
    QTemporaryDir m_dir;
    QString suitePath;
    std::unique_ptr<platform::SharedDefaults> suite;
    std::unique_ptr<TodayViewController> widget;
    QStringList opened;
};

TEST_F(TodayWidgetTest, TwoCodesGiveTwoRowsInTheStoredOrderFromTheSimulatedMarket)
{
    setCodes(QStringLiteral("sz000001,sh600000,"));
    open();
    ASSERT_TRUE(qmxtest::waitFor([&] { return showsRows(2); }, 5000));
    const StandinRequest asked = standin().lastRequest(QStringLiteral("fullcodes"));
    EXPECT_EQ(asked.httpMethod, "GET");
    EXPECT_EQ(asked.basePath, "/");
    EXPECT_EQ(asked.rawQuery, "fullcodes=sz000001,sh600000,") << "codes and both commas pass unchanged";
    QStringList expected;
    for (const char *code : {"sz000001", "sh600000"}) {
        const auto q = market->quote(QString::fromLatin1(code));
        ASSERT_TRUE(q.has_value());
        // Rounded to float before the rate is worked out, as StockWidgetEntity keeps its numbers
        // in float. Working in double could give another second decimal.
        const float last = float(q->last);
        const float close = float(q->previousClose);
        const float rate = (last - close) / close * 100.0f;
        // The badge depends on the volume as well: a stock that has not traded shows dashes
        // whatever its rate is.
        expected << QStringLiteral("%1|%2|%3")
                        .arg(q->entry->jc, QString::asprintf("%.2f", double(last)),
                             q->volume > 0 ? QString::asprintf("%.2f%%", double(rate)) : QStringLiteral("----"));
    }
    EXPECT_EQ(rowTexts(), expected);
    EXPECT_EQ(widget->stockArray().at(0).fdm, "sz000001");
    // Each row takes 35 and the last one gives up 1, so two rows make 69. The window itself keeps
    // the full 70, as the next check shows.
    EXPECT_EQ(widget->preferredContentHeight(), 2 * 35 - 1);
    EXPECT_EQ(widget->size(), QSize(320, 70));
    EXPECT_TRUE(widget->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(TodayWidgetTest, BadgesFollowTheRateAndTheVolume)
{
    struct Case {
        const char *code;
        QVariantMap json;
        QString price;
        QString badge;
        QColor fill;
    };
    const QColor rise(255, 86, 40), fall(46, 213, 93), flat(229, 232, 234);
    // Worked cases: 9.8766 against 10 is -1.234 %, shown as -1.23% beside a price rounded to 9.88.
    // Without volume, 11 against 10 would be a rise of 10 %, yet the badge shows dashes on the
    // falling colour. A previous close of 0 cannot be divided by, so the rate counts as 0 and the
    // badge is flat.
    const Case cases[] = {
        {"sh600001", quote("sh600001", "涨", 10.5, 10.0, 1200), "10.50", "5.00%", rise},
        {"sh600002", quote("sh600002", "跌", 9.87660, 10.0, 1200), "9.88", "-1.23%", fall},
        {"sh600003", quote("sh600003", "平", 10.0, 10.0, 1200), "10.00", "0.00%", flat},
        {"sh600004", quote("sh600004", "停", 11.0, 10.0, 0), "11.00", "----", fall},
        {"sh600005", quote("sh600005", "新", 12.0, 0, 500), "12.00", "0.00%", flat},
    };
    // "isRun" stands among the stocks in the reply but is no stock; waiting for exactly five rows
    // also shows that it does not become one.
    QVariantMap reply{{"isRun", true}};
    QString codes;
    for (const Case &c : cases) {
        reply[QString::fromLatin1(c.code)] = c.json;
        codes += QString::fromLatin1(c.code) + QLatin1Char(',');
    }
    standin().setReply(QStringLiteral("fullcodes"), reply);
    setCodes(codes);
    open();
    ASSERT_TRUE(qmxtest::waitFor([&] { return showsRows(5); }, 5000));
    EXPECT_EQ(widget->preferredContentHeight(), 174);
    for (int row = 0; row < 5; ++row) {
        const Case &c = cases[row];
        SCOPED_TRACE(c.code);
        const QString name = c.json.value("jc").toString();
        EXPECT_EQ(rowTexts().value(row), QStringLiteral("%1|%2|%3").arg(name, c.price, c.badge));
        // Compared with a tolerance of 3, so small differences in drawing do not fail the case.
        EXPECT_TRUE(qmxtest::isNear(badgeFill(row), c.fill, 3)) << badgeFill(row).name().toStdString();
    }
    qmxtest::screenshot(widget.get(), QStringLiteral("today-widget-five-rows"));
}

TEST_F(TodayWidgetTest, AFailureShowsTheRetryRowWhoseTapAsksAgain)
{
    // A port nobody listens on stands for a stopped server.
    QTcpServer closed;
    // Listening for a moment makes the system hand out a free port; once it is closed again,
    // connections to it are refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString deadBase = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
    closed.close();
    struct Case {
        const char *name;
        bool stopped; // else the server answers after the (shortened) time-out
    };
    for (const Case c : {Case{"stopped server", true}, Case{"time-out", false}}) {
        SCOPED_TRACE(c.name);
        // Starts the count afresh, so the time-out case can expect exactly two requests: the one
        // that was given up and the retry.
        standin().clearRequestLog();
        standin().clearReply(QStringLiteral("fullcodes"));
        setBase(c.stopped ? deadBase : quoteBase());
        if (!c.stopped) {
            StandinReply slow = StandinReply::json(QVariantMap{{"sh600000", quote("sh600000", "慢", 8, 8, 1)}});
            // Far beyond the 400 ms the widget is given below, so the widget gives up long before
            // the answer leaves.
            slow.delayMs = 2500;
            standin().setReply(QStringLiteral("fullcodes"), slow);
        }
        setCodes(QStringLiteral("sh600000,"));
        opened.clear();
        open(400);
        ASSERT_TRUE(qmxtest::waitFor([&] { return widget->isHttpError(); }, 5000));
        EXPECT_EQ(rowTexts(), QStringList{QStringLiteral("获取数据失败,点击刷新....")});
        EXPECT_EQ(widget->preferredContentHeight(), 34);
        EXPECT_EQ(widget->size(), QSize(320, 35));
        if (c.stopped)
            qmxtest::screenshot(widget.get(), QStringLiteral("today-widget-failure"));
        else
            standin().clearReply(QStringLiteral("fullcodes")); // the server is quick again
        // The tap clears the failure and asks again.
        qmxtest::tap(widget->cellAt(0));
        // The tap has to drop the failure as the new request starts, not when it ends; that is why
        // the request must still be running right after this wait.
        ASSERT_TRUE(qmxtest::waitFor([&] { return !widget->isHttpError(); }, 2000));
        EXPECT_TRUE(widget->isRequestRunning());
        if (c.stopped) {
            ASSERT_TRUE(qmxtest::waitFor([&] { return widget->isHttpError(); }, 5000)) << "still down: fails again";
        } else {
            ASSERT_TRUE(qmxtest::waitFor([&] { return showsRows(1); }, 5000));
            // The request that timed out still reached the server and is counted, together with
            // the one from the tap. The stopped case has no such count, as its requests go to the
            // dead port.
            EXPECT_EQ(quoteRequests(), 2);
            EXPECT_EQ(rowTexts().value(0).section('|', 0, 0), market->quote("sh600000")->entry->jc);
        }
        EXPECT_TRUE(opened.isEmpty()) << "the retry opens no link";
        widget.reset();
    }
}

TEST_F(TodayWidgetTest, WithoutCodesTheInvitationRowOpensTheApplication)
{
    struct Case {
        const char *name;
        bool remove; // else an empty text
        bool failFirst;
    };
    // The three ways into the no-codes state: from stock rows by removal, from stock rows by an
    // empty text, and from the retry row. The last shows that the invitation replaces a failure
    // and does not wait behind it.
    const Case cases[] = {
        {"key removed while rows show", true, false},
        {"empty text while rows show", false, false},
        {"key removed after a failure", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        if (c.failFirst)
            standin().setReply(QStringLiteral("fullcodes"), QByteArray("{}"), 503);
        else
            standin().clearReply(QStringLiteral("fullcodes"));
        // Each case leaves the suite without codes, so the list is written anew before the widget
        // opens.
        setCodes(QStringLiteral("sh600000,sz000001,"));
        open();
        ASSERT_TRUE(qmxtest::waitFor([&] { return c.failFirst ? widget->isHttpError() : showsRows(2); }, 5000));
        if (c.remove)
            removeCodes();
        else
            setCodes(QString());
        // Rows, array and text are tested together, because the failure row also counts as one row
        // with no stocks; only the text tells the two apart.
        ASSERT_TRUE(qmxtest::waitFor([&] { return widget->numberOfRows() == 1 && widget->stockArray().isEmpty()
                                                  && rowTexts() == QStringList{QStringLiteral("点击添加显示股票")}; },
                                     3000));
        // The widget keeps "no key" and "empty text" apart although both show the same row.
        EXPECT_EQ(widget->fullcodes().has_value(), !c.remove);
        EXPECT_EQ(widget->size(), QSize(320, 35));
        qmxtest::tap(widget->cellAt(0));
        ASSERT_TRUE(qmxtest::waitFor([&] { return !opened.isEmpty(); }, 2000));
        // Type 2 opens the application without naming a stock; the link of a stock row has type 1
        // and an fdm.
        EXPECT_EQ(opened, QStringList{QStringLiteral("QMXquillmarsh://WidgetPageToType=2")});
        widget.reset();
    }
}

TEST_F(TodayWidgetTest, AStockRowOpensItsStockLink)
{
    setCodes(QStringLiteral("sh600000,sz000001,sz300750,"));
    open();
    ASSERT_TRUE(qmxtest::waitFor([&] { return showsRows(3); }, 5000));
    // The middle one of three rows, so a link built from the first or the last stock would be
    // noticed.
    qmxtest::tap(widget->cellAt(1));
    ASSERT_TRUE(qmxtest::waitFor([&] { return !opened.isEmpty(); }, 2000));
    EXPECT_EQ(opened, QStringList{QStringLiteral("QMXquillmarsh://WidgetPageToType=1&fdm=sz000001")});
    // A code from the server is percent-encoded in the link, so it cannot add fields of its own.
    EXPECT_EQ(TodayViewController::stockLink(QStringLiteral("sh6&x=1 #")),
              QStringLiteral("QMXquillmarsh://WidgetPageToType=1&fdm=sh6%26x%3D1%20%23"));
}

TEST_F(TodayWidgetTest, OnlyAChangedListOrBaseCostsARequest)
{
    setCodes(QStringLiteral("sh600000,"));
    open();
    ASSERT_TRUE(qmxtest::waitFor([&] { return showsRows(1); }, 5000));
    EXPECT_EQ(quoteRequests(), 1);
    // Another key of the suite changes, and the same list is written again.
    suite->setString(QStringLiteral("SomethingElse"), QStringLiteral("1"));
    suite->synchronize();
    setCodes(QStringLiteral("sh600000,"));
    // Nothing can be waited for when no request is expected, so the test allows 300 ms for a stray
    // one to show up.
    qmxtest::wait(300);
    EXPECT_EQ(quoteRequests(), 1) << "an unchanged list sends nothing";
    // A new quote base (the application started on other ports) asks again, there.
    auto other = std::make_unique<StandinServer>();
    // The second server shares the same market, so the stored code is known there and its row can
    // come back.
    installSimulatedMarket(*other, market);
    ASSERT_TRUE(other->start());
    setBase(QStringLiteral("http://127.0.0.1:%1/").arg(other->httpPort()));
    ASSERT_TRUE(qmxtest::waitFor([&] { return other->requestCount(QStringLiteral("fullcodes")) == 1; }, 3000));
    EXPECT_EQ(widget->quoteBase(), QStringLiteral("http://127.0.0.1:%1/").arg(other->httpPort()));
    ASSERT_TRUE(qmxtest::waitFor([&] { return showsRows(1); }, 5000));
    // A new list asks at once.
    setCodes(QStringLiteral("sh600000,sz000001,"));
    ASSERT_TRUE(qmxtest::waitFor([&] { return showsRows(2); }, 5000));
    // One request for the new base and one for the new list. The first server's count stays at 1,
    // so nothing goes to the old base any more.
    EXPECT_EQ(other->requestCount(QStringLiteral("fullcodes")), 2);
    EXPECT_EQ(quoteRequests(), 1);
    other->stop();
}

TEST_F(TodayWidgetTest, AChangeWhileARequestRunsShowsOnlyTheNewerRows)
{
    // The first list's reply is slow; the second list's comes at once.
    standin().addRoute(QStringLiteral("/"), QStringLiteral("fullcodes"), [](const StandinRequest &r) {
        const QString codes = r.field(QStringLiteral("fullcodes"));
        QVariantMap reply;
        for (const QString &code : codes.split(',', Qt::SkipEmptyParts))
            reply[code] = quote(code, QStringLiteral("名") + code, 5.0, 5.0, 10);
        StandinReply answer = StandinReply::json(reply);
        // The delay hangs on the first code of the list: the first list waits 800 ms, the second
        // is answered at once, so the replies arrive in the opposite order to the requests.
        answer.delayMs = codes.startsWith(QLatin1String("sh600000")) ? 800 : 0;
        return answer;
    });
    setCodes(QStringLiteral("sh600000,sh600001,"));
    open();
    // The first request must have reached the server before the list changes; otherwise the widget
    // might ask just once and no late reply would exist to be ignored.
    ASSERT_TRUE(qmxtest::waitFor([&] { return quoteRequests() == 1; }, 3000));
    setCodes(QStringLiteral("sz000001,"));
    ASSERT_TRUE(qmxtest::waitFor([&] { return showsRows(1); }, 3000));
    qmxtest::wait(1200); // the slow reply would have come by now
    ASSERT_EQ(widget->stockArray().size(), 1);
    EXPECT_EQ(widget->stockArray().first().fdm, "sz000001");
    // Both lists were asked for, so the single row is due to the older reply being dropped, not to
    // its never having been requested.
    EXPECT_EQ(quoteRequests(), 2);
}

TEST_F(TodayWidgetTest, MoreThanFiveStoredCodesShowTheFirstFive)
{
    const QStringList codes{"sh600000", "sz000001", "sh601318", "sz000002", "sh600519", "sz300059", "sh600036"};
    // A server that answers every stored code, asked or not.
    QVariantMap reply;
    for (const QString &code : codes)
        reply[code] = quote(code, QStringLiteral("名") + code, 5.0, 4.9, 10);
    standin().setReply(QStringLiteral("fullcodes"), reply);
    setCodes(codes.join(',') + ',');
    open();
    // Waits for any rows and not for showsRows(5), so that a widget showing all seven fails at the
    // comparisons below with the list it showed, not with a time-out.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !widget->isRequestRunning() && !widget->stockArray().isEmpty(); }, 5000));
    EXPECT_EQ(standin().lastRequest(QStringLiteral("fullcodes")).rawQuery,
              ("fullcodes=" + codes.mid(0, 5).join(',') + ',').toUtf8());
    QStringList shown;
    for (const StockWidgetEntity &stock : widget->stockArray())
        shown << stock.fdm;
    // The server answered all seven codes, so both the query and the rows must be held to the
    // first five, in stored order.
    EXPECT_EQ(shown, codes.mid(0, 5));
    EXPECT_EQ(widget->numberOfRows(), 5);
    EXPECT_EQ(widget->preferredContentHeight(), 5 * 35 - 1);
}

TEST_F(TodayWidgetTest, RepliesOfOtherShapesNeverBreakTheRows)
{
    struct Case {
        const char *name;
        QByteArray body;
        int status;
        QStringList rows; // the rows' texts
        bool failure;
    };
    // A body with status 200 that holds no usable stock gives no rows but no failure; status 500
    // and an oversized body do count as failures. A member that is no object, such as 7, is
    // skipped. Null or unreadable numbers become 0, hence "0.00" and, without volume, "----".
    // Texts are read as numbers: 8.8 against 8 gives 10.00%.
    const Case cases[] = {
        {"not JSON", "<html>busy</html>", 200, {}, false},
        {"an array", "[{\"fdm\":\"sh600000\"}]", 200, {}, false},
        {"JSON null", "null", 200, {}, false},
        {"a code left out", R"({"sz000001":{"fdm":"sz000001","jc":"平安银行","zjcj":10,"zrsp":10,"cjsl":5}})", 200,
         {QStringLiteral("平安银行|10.00|0.00%")}, false},
        {"null numbers and a null name",
         R"({"sh600000":{"fdm":"sh600000","jc":null,"zjcj":null,"zrsp":null,"cjsl":null},"sz000001":7})", 200,
         {QStringLiteral("|0.00|----")}, false},
        {"numbers as texts",
         R"({"sh600000":{"fdm":"sh600000","jc":"浦发银行","zjcj":"8.8","zrsp":"8","cjsl":"100"},)"
         R"("sz000001":{"fdm":"sz000001","jc":"平安银行","zjcj":"abc","zrsp":"x","cjsl":"-4"}})",
         200, {QStringLiteral("浦发银行|8.80|10.00%"), QStringLiteral("平安银行|0.00|----")}, false},
        {"a server error", "{}", 500, {QStringLiteral("获取数据失败,点击刷新....")}, true},
        {"over one megabyte", "{\"x\":\"" + QByteArray(1100 * 1024, 'a') + "\"}", 200,
         {QStringLiteral("获取数据失败,点击刷新....")}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        standin().setReply(QStringLiteral("fullcodes"), c.body, c.status);
        removeCodes();
        setCodes(QStringLiteral("sh600000,sz000001,"));
        open();
        // Before the first request has gone out none is running either, so the count is needed to
        // tell "finished" from "not yet begun".
        ASSERT_TRUE(qmxtest::waitFor([&] { return quoteRequests() > 0 && !widget->isRequestRunning(); }, 5000));
        EXPECT_EQ(widget->isHttpError(), c.failure);
        EXPECT_EQ(rowTexts(), c.rows);
        EXPECT_GE(widget->height(), 35);
        // With no rows the formula rows * 35 - 1 would give -1; the height has to stop at 0. The
        // window likewise keeps the height of one row.
        EXPECT_GE(widget->preferredContentHeight(), 0);
        widget.reset();
        // The wait above needs a count that starts at zero, otherwise the next case would be
        // satisfied by this one's request.
        standin().clearRequestLog();
    }
}

TEST_F(TodayWidgetTest, OddSuiteValuesTravelEncodedAndNeverBreakTheRequest)
{
    struct Case {
        const char *name;
        QString text;
        QByteArray rawQuery;
        int rows;
    };
    // Commas stay as they are because they separate the codes, while everything else that has a
    // meaning in a URL is encoded: "&x=1" becomes "%26x%3D1". Blanks are not trimmed, so "
    // sh600000 " is a code the market does not know. An unknown code yields no row and no failure,
    // hence the row counts of 0 and 1.
    const Case cases[] = {
        {"blanks", QStringLiteral(" sh600000 , sz000001"), "fullcodes=%20sh600000%20,%20sz000001", 0},
        {"an extra field", QStringLiteral("sh600000&x=1,"), "fullcodes=sh600000%26x%3D1,", 0},
        {"a path", QStringLiteral("../etc,sh600000,"), "fullcodes=..%2Fetc,sh600000,", 1},
        {"a fragment, a plus and a percent", QStringLiteral("sh600000#a,+%,"), "fullcodes=sh600000%23a,%2B%25,", 0},
        {"non-ASCII", QStringLiteral("浦发,sz000001,"), "fullcodes=%E6%B5%A6%E5%8F%91,sz000001,", 1},
        {"seven codes: the first five", QStringLiteral("sh600000,sz000001,sh601318,sz300750,sz300059,sh600519,sh601398,"),
         "fullcodes=sh600000,sz000001,sh601318,sz300750,sz300059,", 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        standin().clearRequestLog();
        removeCodes();
        setCodes(c.text);
        open();
        // Exactly one request: neither the odd text nor a short answer makes the widget ask again.
        ASSERT_TRUE(qmxtest::waitFor([&] { return quoteRequests() == 1 && !widget->isRequestRunning(); }, 5000));
        const StandinRequest asked = standin().lastRequest(QStringLiteral("fullcodes"));
        EXPECT_EQ(asked.rawQuery, c.rawQuery);
        ASSERT_EQ(asked.queryFields.size(), 1) << "nothing in the text adds a field";
        EXPECT_EQ(asked.path, "/");
        EXPECT_FALSE(widget->isHttpError());
        EXPECT_EQ(widget->stockArray().size(), c.rows);
        widget.reset();
    }
}

TEST_F(TodayWidgetTest, AListStoredByAnotherWriterCountsAsItsItemsJoined)
{
    // Stored as a list value and not as one text. Joining leaves no comma at the end, so this also
    // shows that the list works without the closing one.
    suite->setStringList(QStringLiteral("UserFullcodes"), {QStringLiteral("sz000001"), QStringLiteral("sh600000")});
    suite->synchronize();
    open();
    ASSERT_TRUE(qmxtest::waitFor([&] { return showsRows(2); }, 5000));
    EXPECT_EQ(widget->fullcodes(), QStringLiteral("sz000001,sh600000"));
    EXPECT_EQ(widget->stockArray().at(0).fdm, "sz000001");
}

// The price of `code` as the widget writes it, on the market's current clock.
QString shownPriceOf(const SimulatedMarket &market, const QString &code)
{
    // Goes through float as the widget does, so both round alike. An unknown code gives an empty
    // text.
    const auto q = market.quote(code);
    return q ? QString::asprintf("%.2f", double(float(q->last))) : QString();
}

// Moves the market's clock on in steps of `step` until the price of `code` shows otherwise.
QString advanceUntilThePriceMoves(SimulatedMarket &market, QDateTime &clock, const QString &code, qint64 step)
{
    // `clock` must be the variable that the market's own clock reads, or moving it changes
    // nothing. After 200 steps it gives up and returns the old price, which the caller has to
    // check for; with steps of 600 seconds that is a little over 33 hours of market time.
    const QString before = shownPriceOf(market, code);
    for (int i = 0; i < 200 && shownPriceOf(market, code) == before; ++i)
        clock = clock.addSecs(step);
    return shownPriceOf(market, code);
}

TEST_F(TodayWidgetTest, WhileTheMarketTradesTheShownPriceFollowsItAtTheApplicationsPace)
{
    // The market trades (the stand-in's always-open clock) and its clock moves on meanwhile.
    QDateTime marketNow(QDate(2024, 7, 1), QTime(7, 30), Qt::UTC);
    // Held by reference, so assigning to marketNow later moves the market without setting the
    // clock again.
    market->setClock([&marketNow] { return marketNow; });
    const QString code = QStringLiteral("sh600000");
    setCodes(code + QLatin1Char(','));
    QElapsedTimer shown;
    open();
    // Started just after open(), so the measured time may fall slightly short of the widget's own.
    // The lower limit below allows for that: 95 % of 5000 ms less 100 ms is 4650 ms.
    shown.start();
    ASSERT_TRUE(qmxtest::waitFor([&] { return showsRows(1); }, 5000));
    const QString first = rowTexts().value(0).section('|', 1, 1);
    EXPECT_EQ(first, shownPriceOf(*market, code));
    EXPECT_EQ(quoteRequests(), 1);

    // Moving the clock first means that the next request has a different price to bring; with an
    // unchanged price a refresh could not be told from stale rows.
    const QString moved = advanceUntilThePriceMoves(*market, marketNow, code, 10 * 60);
    ASSERT_NE(moved, first) << "the simulated market did not move";
    ASSERT_TRUE(qmxtest::waitFor([&] { return quoteRequests() >= 2; }, 20000)) << "the open widget never asked again";
    // A coarse timer, like the application's, may fire up to 5 % early.
    EXPECT_GE(shown.elapsed(), TodayWidgetTest::kPaceMs * 95 / 100 - 100) << "asked again sooner than the application's pace";
    ASSERT_TRUE(qmxtest::waitFor([&] { return showsRows(1) && rowTexts().value(0).section('|', 1, 1) == moved; }, 5000))
        << "shows " << rowTexts().join(' ').toStdString() << ", the market " << moved.toStdString();
    qmxtest::screenshot(widget.get(), QStringLiteral("today-widget-refreshed"));
}

TEST_F(TodayWidgetTest, ShownOrRaisedAgainTheWidgetAsksForFreshPrices)
{
    // A closed market, whose next close differs: no timer asks meanwhile, only showing or raising.
    market->setAlwaysOpen(false);
    // 07:30 UTC is 15:30 in China, half an hour after the afternoon session ends.
    QDateTime marketNow(QDate(2024, 7, 1), QTime(7, 30), Qt::UTC);
    market->setClock([&marketNow] { return marketNow; });
    const QString code = QStringLiteral("sz000001");
    setCodes(code + QLatin1Char(','));
    open();
    ASSERT_TRUE(qmxtest::waitFor([&] { return showsRows(1); }, 5000));
    ASSERT_EQ(quoteRequests(), 1);

    struct Case {
        const char *name;
        std::function<void(QWidget *other)> leave;
        std::function<void()> comeBack;
    };
    // Two ways of being away: hidden altogether, or still visible but no longer the active window.
    // Both must lead to a single new request on return.
    const Case cases[] = {
        {"hidden, then shown again", [&](QWidget *) { widget->hide(); }, [&] { widget->show(); }},
        {"behind another window, then raised",
         [&](QWidget *other) {
             other->show();
             other->activateWindow();
             ASSERT_TRUE(qmxtest::waitFor([&] { return other->isActiveWindow() && !widget->isActiveWindow(); }, 3000));
         },
         [&] {
             widget->raise();
             widget->activateWindow();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget other;
        other.resize(200, 200);
        c.leave(&other);
        // The assertion inside the second `leave` ends only that function, so the test has to stop
        // here itself.
        ASSERT_FALSE(HasFatalFailure());
        const int before = quoteRequests();
        qmxtest::wait(300);
        EXPECT_EQ(quoteRequests(), before) << "nothing is asked while the widget is away";
        // A day later the market closed elsewhere.
        marketNow = marketNow.addDays(1);
        const QString fresh = shownPriceOf(*market, code);
        c.comeBack();
        // Waited for before the rows, because the old row would already satisfy showsRows(1) and
        // its stale price might be read.
        ASSERT_TRUE(qmxtest::waitFor([&] { return quoteRequests() == before + 1; }, 3000));
        ASSERT_TRUE(qmxtest::waitFor([&] { return showsRows(1); }, 5000));
        EXPECT_EQ(rowTexts().value(0).section('|', 1, 1), fresh);
        qmxtest::wait(300);
        // Coming back by raise() and activateWindow() could set off more than one signal; the
        // extra 300 ms shows that they still cost one request.
        EXPECT_EQ(quoteRequests(), before + 1) << "one request for coming back";
    }
}

TEST_F(TodayWidgetTest, AMarketTheServerCallsClosedIsAskedAgainOnlyAsASessionBegins)
{
    // The server says closed all along (a holiday) until it says open; the widget's own clock
    // walks through the day. A quick pace keeps the test short.
    market->setAlwaysOpen(false);
    QDateTime widgetNow(QDate(2024, 7, 1), QTime(7, 30), Qt::UTC); // 15:30 in China, a Monday
    setCodes(QStringLiteral("sh600000,"));
    // The clock is read through a reference, so each step below moves the widget through the day
    // by assigning to widgetNow. At 100 ms a tick, half a second covers several chances to ask.
    open(TodayViewController::kDefaultTimeoutMs, [&widgetNow](TodayViewController::Options &o) {
        o.refreshIntervalMs = 100;
        o.clock = [&widgetNow] { return widgetNow; };
    });
    ASSERT_TRUE(qmxtest::waitFor([&] { return showsRows(1); }, 5000));
    // An optional, so "the server has not said yet" differs from "closed" and cannot pass for it.
    ASSERT_EQ(widget->serverSaysOpen(), std::optional<bool>(false));
    // The timer keeps running while the market is closed: its ticks are what notice that a session
    // has begun.
    EXPECT_TRUE(widget->isRefreshTimerRunning());

    struct Step {
        const char *name;
        QDateTime now; // UTC
        int requests;  // in all, once the step has run a while
    };
    // The counts are totals. 01:31 UTC is 09:31 in China, a new session, so one request is added;
    // 10:40 lies in the same session and adds none, nor does lunch at 12:00. 13:01 begins the
    // afternoon and makes it 3. Saturday at 09:45 would be within the hours, but the weekend has
    // no session.
    const Step steps[] = {
        {"after the close", QDateTime(QDate(2024, 7, 1), QTime(7, 45), Qt::UTC), 1},
        {"the next morning's session begins", QDateTime(QDate(2024, 7, 2), QTime(1, 31), Qt::UTC), 2},
        {"later that morning", QDateTime(QDate(2024, 7, 2), QTime(2, 40), Qt::UTC), 2},
        {"lunch", QDateTime(QDate(2024, 7, 2), QTime(4, 0), Qt::UTC), 2},
        {"the afternoon's session begins", QDateTime(QDate(2024, 7, 2), QTime(5, 1), Qt::UTC), 3},
        {"Saturday morning", QDateTime(QDate(2024, 7, 6), QTime(1, 45), Qt::UTC), 3},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        widgetNow = step.now;
        ASSERT_TRUE(qmxtest::waitFor([&] { return quoteRequests() == step.requests && !widget->isRequestRunning(); }, 3000))
            << quoteRequests() << " requests";
        qmxtest::wait(500);
        EXPECT_EQ(quoteRequests(), step.requests) << "asked again while the server says closed";
    }

    // The server's word "open" sets the pace, whatever the widget's clock says.
    market->setAlwaysOpen(true);
    // 09:35 in China on a weekday. The widget still believes the market closed, so it takes the
    // start of this session to make it ask and learn that the server now says open.
    widgetNow = QDateTime(QDate(2024, 7, 8), QTime(1, 35), Qt::UTC); // Monday's session: one more
    ASSERT_TRUE(qmxtest::waitFor([&] { return widget->serverSaysOpen() == std::optional<bool>(true); }, 3000));
    const int asked = quoteRequests();
    // Far outside both sessions, so the three further requests expected below can only come from
    // the server's word.
    widgetNow = QDateTime(QDate(2024, 7, 8), QTime(12, 0), Qt::UTC); // 20:00 in China
    EXPECT_TRUE(qmxtest::waitFor([&] { return quoteRequests() >= asked + 3; }, 5000));
    // Hidden, it asks nothing.
    widget->hide();
    EXPECT_FALSE(widget->isRefreshTimerRunning());
    // A request already under way when the widget was hidden may still finish; the count is taken
    // after it, so it is not mistaken for a new one.
    qmxtest::waitFor([&] { return !widget->isRequestRunning(); }, 3000);
    const int hidden = quoteRequests();
    qmxtest::wait(500);
    EXPECT_EQ(quoteRequests(), hidden);
}

TEST(TodayWidgetTradingHours, SessionsOfAWeekdayInChina)
{
    struct Case {
        QDateTime china;
        QDateTime start; // invalid: no session
    };
    const QDate monday(2024, 7, 1), friday(2024, 7, 5), saturday(2024, 7, 6);
    // Both ends of a session belong to it, to the second: 11:30:00 still counts to the session
    // from 09:30, 11:30:01 to none. The start returned is that of the running session, which is
    // how two requests within one session can be recognised.
    const Case cases[] = {
        {QDateTime(monday, QTime(9, 29, 59)), {}},
        {QDateTime(monday, QTime(9, 30)), QDateTime(monday, QTime(9, 30))},
        {QDateTime(monday, QTime(11, 30)), QDateTime(monday, QTime(9, 30))},
        {QDateTime(monday, QTime(11, 30, 1)), {}},
        {QDateTime(monday, QTime(12, 59)), {}},
        {QDateTime(monday, QTime(13, 0)), QDateTime(monday, QTime(13, 0))},
        {QDateTime(monday, QTime(15, 0)), QDateTime(monday, QTime(13, 0))},
        {QDateTime(monday, QTime(15, 0, 1)), {}},
        // The last weekday trades as every other one; the weekend does not.
        {QDateTime(friday, QTime(10, 0)), QDateTime(friday, QTime(9, 30))},
        {QDateTime(friday, QTime(14, 59)), QDateTime(friday, QTime(13, 0))},
        {QDateTime(saturday, QTime(10, 0)), {}},
        {QDateTime(saturday.addDays(1), QTime(14, 0)), {}},
    };
    // Both functions are run on each time, so the yes-or-no answer cannot drift away from the
    // session table.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.china.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(TodayViewController::sessionStart(c.china), c.start);
        EXPECT_EQ(TodayViewController::isTradingTime(c.china), c.start.isValid());
    }
}

TEST(StockWidgetEntity, ReadsEveryFieldLeniently)
{
    struct Case {
        const char *json;
        QString name;
        QString fdm;
        float zjcj;
        float zrsp;
        quint64 cjsl;
        float rate;
    };
    // A text is read as far as it is a number: " 9.9x" gives 9.9, and "12.7" as a volume is cut to
    // 12. The first volume needs more than 32 bits. A negative volume becomes 0, and a previous
    // close of -3 or 0 gives a rate of 0 and no division. A number for a name is taken as its
    // text, true for a price as 1.
    const Case cases[] = {
        {R"({"jc":"浦发银行","fdm":"sh600000","zjcj":10.5,"zrsp":10,"cjsl":123456789012})", QStringLiteral("浦发银行"),
         "sh600000", 10.5f, 10.0f, 123456789012ull, 5.0f},
        {R"({"zjcj":" 9.9x","zrsp":"11","cjsl":"12.7"})", "", "", 9.9f, 11.0f, 12, (9.9f - 11.0f) / 11.0f * 100.0f},
        {R"({"jc":12,"zjcj":true,"zrsp":-3,"cjsl":-1})", "12", "", 1.0f, -3.0f, 0, 0.0f},
        {R"({})", "", "", 0.0f, 0.0f, 0, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const auto e = StockWidgetEntity::allocAndParser(QJsonDocument::fromJson(c.json).object());
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->stockName, c.name);
        EXPECT_EQ(e->fdm, c.fdm);
        EXPECT_FLOAT_EQ(e->zjcj, c.zjcj);
        EXPECT_FLOAT_EQ(e->zrsp, c.zrsp);
        EXPECT_EQ(e->cjsl, c.cjsl);
        EXPECT_FLOAT_EQ(e->rate, c.rate);
    }
    // Missing fields are forgiven but a value that is no object is not: {} gives an entity of
    // zeros, while null or a bare text gives none.
    EXPECT_FALSE(StockWidgetEntity::allocAndParser(QJsonValue()).has_value());
    EXPECT_FALSE(StockWidgetEntity::allocAndParser(QJsonValue(QStringLiteral("sh600000"))).has_value());
}

} // namespace
