// The market vote's billboard, the bullish-sentiment chart and page, and inviting friends to vote:
// the chart drawn on a recording device, the pages against the in-process stand-in.
#include "VoteFixture.h"

#include "FriendIndexRoutes.h"
#include "support/RecordingPainter.h"
#include "vote/DivArAzuHisAnalysisChart.h"
#include "vote/DivarazuDict.h"
#include "vote/DivarazuResultPage.h"
#include "vote/DivarazuSidePages.h"

#include "platform/AlertView.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "text/HPGrowingTextView.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <cmath>

namespace voteboard {

using votetest::VoteFixture;

// Tests read the page's cache entries through this. An entry that was taken out or never put in
// shows as an invalid QVariant, which is what the isValid() checks look for.
QVariant cached(const QString &model, const QString &key)
{
    return QMXCache::shareQMXCache().getValueFromModelDictionary(model, key);
}

// Copies of what the recording engine collected, taken because the paint device is a local of
// draw() and is gone when that returns. Lines, texts and filled or stroked shapes are kept apart,
// each list in recording order.
struct Drawing {
    QList<qmxtest::RecordedLine> lines;
    QList<qmxtest::RecordedText> texts;
    QList<qmxtest::RecordedShape> shapes;
};

// The chart gets the address of `data`, not a list of its own from here, so the list has to live
// until drawing ends. A temporary such as records({...}) in the call is enough, since it lives to
// the end of the full expression.
Drawing draw(const QList<OutlineComponent> &data, QSize size, const QString &start = QString(), const QString &end = QString())
{
    DivArAzuHisAnalysisChart chart;
    chart.setData(&data);
    chart.setStartDate(start);
    chart.setEndDate(end);
    qmxtest::RecordingPaintDevice device(size);
    {
        // The inner scope ends the painter before the engine's lists are read and before the
        // device it paints on goes away.
        QPainter p(&device);
        chart.drawChart(p, QSizeF(size));
    }
    return {device.engine().lines, device.engine().texts, device.engine().shapes};
}

// The date is the index plus one, padded to two digits: the first rate gets 2026-03-01, the eighth
// 2026-03-08. The dates rise with the index, so first() and last() are the ends of the time axis.
QList<OutlineComponent> records(const QStringList &rates)
{
    QList<OutlineComponent> list;
    for (int i = 0; i < rates.size(); ++i)
        list << OutlineComponent{rates.at(i), QStringLiteral("2026-03-%1").arg(i + 1, 2, 10, QLatin1Char('0'))};
    return list;
}

// QColor equality compares the colour model and the components, so the grey has to be an opaque
// RGB value of the same level. The helpers below tell the small grid (0.92) from the big one
// (0.75) by this alone.
QColor greyOf(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level), 1.0f);
}

// Vertical grid lines of one grey, by x.
QList<double> verticals(const Drawing &d, double level)
{
    // The xs stay in drawing order and are not sorted; the grid test compares them by index and so
    // also expects the chart to draw from left to right.
    QList<double> xs;
    for (const auto &l : d.lines)
        if (l.colour == greyOf(level) && qFuzzyCompare(l.line.x1(), l.line.x2()))
            xs << l.line.x1();
    return xs;
}

// Counts the level lines of one grey by adding the condition as 0 or 1. Positions are not
// returned, as the tests only compare the number of lines.
int horizontals(const Drawing &d, double level)
{
    int n = 0;
    for (const auto &l : d.lines)
        n += l.colour == greyOf(level) && qFuzzyCompare(l.line.y1(), l.line.y2());
    return n;
}

// A dot is recognised by its red fill, and its centre is taken from the path's bounding box. The
// centres stay in drawing order, so index i can be compared with record i.
QList<QPointF> dots(const Drawing &d)
{
    QList<QPointF> centres;
    for (const auto &s : d.shapes)
        if (s.fill == QColor(Qt::red))
            centres << s.path.boundingRect().center();
    return centres;
}

// The rate line is a red stroke without a fill, which keeps the filled dots out of the count. It
// counts shapes, not segments: one path through eight points is 1.
int redLines(const Drawing &d)
{
    int n = 0;
    for (const auto &s : d.shapes)
        n += s.stroke == QColor(Qt::red) && !s.fill.isValid();
    return n;
}

// Checks the whole geometry from the frame size and the number of records. In 300 x 200 with eight
// records the plot is 250 wide, a column 31.25, the base line lies at y 176 and one percent is
// 1.56 high.
TEST(SentimentChart, GridAxesLabelsLineAndDots)
{
    const struct {
        const char *name;
        QStringList rates;
        QSize size;
        // One column for each record, and 20 when there are none. The last record sits one column
        // before the right end of the grid: with n columns there are n + 1 verticals but dots only
        // on the first n.
        int columns;
    } cases[] = {
        {"no records", {}, QSize(300, 200), 20},
        {"one record", {"50"}, QSize(300, 200), 1},
        {"eight records", {"10", "20", "30", "40", "50", "60", "70", "80"}, QSize(300, 200), 8},
        {"small frame", {"30", "70", "50"}, QSize(100, 60), 3},
        {"large frame", {"30", "70", "50", "55", "45"}, QSize(640, 400), 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<OutlineComponent> data = records(c.rates);
        // first() and last() must not be called on an empty list, so the case without records
        // passes empty dates.
        const Drawing d = draw(data, c.size, data.isEmpty() ? QString() : data.first().date, data.isEmpty() ? QString() : data.last().date);
        const float w = float(c.size.width()), h = float(c.size.height());
        // 30 is left free on the left and 20 on the right. With no records in a width of 300 the
        // 20 columns are 12.5 wide each; with one record the single column takes all 250.
        const float col = (w - 50.0f) / float(c.columns);
        // Small grid: n + 1 verticals and 21 horizontals; big grid: every fourth vertical.
        EXPECT_EQ(verticals(d, 0.92).size(), c.columns + 1);
        EXPECT_EQ(horizontals(d, 0.92), 21);
        EXPECT_EQ(horizontals(d, 0.75), 21);
        QList<double> dark = verticals(d, 0.75);
        // Whole division: 20 columns give 6 dark lines, 8 give 3, 5 give 2, and 1 or 3 give only
        // the one at x 30.
        ASSERT_EQ(dark.size(), c.columns / 4 + 1);
        for (int i = 0; i < dark.size(); ++i)
            EXPECT_NEAR(dark.at(i), 30 + 4 * i * col, 1e-3);
        // Axes in black: up to (30, 10), right to (W - 10, H - 24), each with its head.
        int axes = 0;
        for (const auto &l : d.lines)
            if (l.colour == QColor(Qt::black)) {
                ++axes;
                // QLineF equality compares the end points in order, so this also fixes the
                // direction: each axis is drawn from its tip to the common origin at (30, h - 24).
                // Drawing one the other way round would fail here.
                EXPECT_TRUE(l.line == QLineF(30, 10, 30, h - 24) || l.line == QLineF(w - 10, h - 24, 30, h - 24));
            }
        EXPECT_EQ(axes, 2);
        int heads = 0;
        for (const auto &s : d.shapes)
            if (s.fill == QColor(Qt::black)) {
                ++heads;
                const QRectF box = s.path.boundingRect();
                // The point tested lies half a pixel inside the axis tip, so a head at the wrong
                // end of the axis, or away from it, is not accepted.
                EXPECT_TRUE(box.contains(QPointF(30, 10.5)) || box.contains(QPointF(w - 10.5, h - 24)));
                // One axis points up and the other right, so the larger side of the box is
                // compared, whichever way the head is turned.
                EXPECT_NEAR(std::max(box.width(), box.height()), 2 * 2.9986205, 1e-3);
            }
        EXPECT_EQ(heads, 2);
        QStringList texts;
        for (const auto &t : d.texts)
            texts << t.text;
        EXPECT_TRUE(texts.contains("100%"));
        EXPECT_TRUE(texts.contains("0%"));
        // Line and dots: only with records; one dot each, at x = 30 + i * c.
        const QList<QPointF> centres = dots(d);
        // An assertion that stops the test, because the loop below uses the dots' index to read
        // the rates.
        ASSERT_EQ(centres.size(), c.rates.size());
        for (int i = 0; i < centres.size(); ++i) {
            EXPECT_NEAR(centres.at(i).x(), 30 + i * col, 1e-3);
            // h is a float, so dividing by 20 and multiplying back loses no remainder. At height
            // 200 a rate of 50 lies at 176 - 50 * 1.56 = 98; at height 60 a percent is 0.16 and a
            // rate of 30 lies at 36 - 4.8 = 31.2.
            EXPECT_NEAR(centres.at(i).y(), (h - 24) - c.rates.at(i).toInt() * ((h - 44) / 20 * 20 / 100), 1e-3);
        }
        // One record: a line of one point, which draws nothing.
        EXPECT_EQ(redLines(d), c.rates.size() >= 2 ? 1 : 0);
        if (!c.rates.isEmpty()) {
            EXPECT_TRUE(texts.contains(data.first().date));
            EXPECT_TRUE(texts.contains(data.last().date));
        }
    }
    // Eight records in 300 x 200: the last point at 248.75.
    const Drawing eight = draw(records({"1", "2", "3", "4", "5", "6", "7", "8"}), QSize(300, 200));
    EXPECT_NEAR(dots(eight).last().x(), 248.75, 1e-4);
}

// The text is cut to a whole number, not rounded: "63.9" gives 63 and y 77.72. A text that is no
// number counts as 0 and lies on the base line. Out of range values keep their place outside the
// grid: 120 gives y -11.2, and -5 gives 183.8, below the base line at 176.
TEST(SentimentChart, RatesAreWholePercentsAndNotClamped)
{
    const QSizeF size(300, 200);
    const struct {
        const char *rate;
        int value;
    } cases[] = {{"63.9", 63}, {"120", 120}, {"abc", 0}, {"-5", -5}, {"", 0}, {"0.5", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rate);
        EXPECT_EQ(DivArAzuHisAnalysisChart::rateValue(QString::fromLatin1(c.rate)), c.value);
        const Drawing d = draw(records({QString::fromLatin1(c.rate)}), size.toSize());
        ASSERT_EQ(dots(d).size(), 1);
        EXPECT_NEAR(dots(d).first().y(), 176 - c.value * 1.56, 1e-3);
    }
    // Above 100 the dot lies above the top grid line (y 20).
    EXPECT_LT(dots(draw(records({"120"}), QSize(300, 200))).first().y(), 20);
}

class BoardScreensTest : public VoteFixture {
protected:
    void SetUp() override
    {
        VoteFixture::SetUp();
        // A fatal failure in the base SetUp() only returns from that function, so it has to be
        // asked for here before the fixture's members are used.
        ASSERT_FALSE(HasFatalFailure());
        friend_index::addDemoFriends(*accounts);
        ui::ScreenRegistry &r = ui::ScreenRegistry::instance();
        for (const QString &name : {QStringLiteral("DivarazuBillboardPage"), QStringLiteral("DivarazuOutlinePage"),
                                    QStringLiteral("DivarazuInviteFriendPage")})
            r.remove(name);
        registerVoteScreens(r);
        // The result pages stay stand-ins, so that the markers left for them can be read here.
        for (const QString &name : {QStringLiteral("DivarazuVoteResultPage"), QStringLiteral("DivarazuHistoryResultPage")})
            r.add(name, [name] {
                // Runs whenever the registry builds the screen, long after the loop has ended, so
                // the name is captured by value. The cast makes the lambda's return type the base
                // class pointer.
                auto *screen = new VoteStandInScreen;
                screen->setObjectName(name);
                return static_cast<ui::ViewController *>(screen);
            });
        me = signIn();
        ASSERT_FALSE(me.isEmpty());
    }
    // Callers check the result for null before they use it. Any marker the page reads on entry has
    // to be in the cache before this call.
    template <typename Page>
    Page *openPage(const QString &name)
    {
        window()->show();
        return openFromCaller<Page>(name);
    }
    QString shot(const QString &name)
    {
        window()->show();
        // The condition never holds, so this is a plain pause of 500 ms that lets the page settle
        // before the picture is taken.
        qmxtest::waitFor([] { return false; }, 500);
        QCoreApplication::processEvents();
        return qmxtest::screenshot(window(), name);
    }
    // Counts over the log since it was last cleared, so a test that expects an exact number calls
    // clearRequestLog() first.
    int requestsOf(const QString &operation) const
    {
        int n = 0;
        for (const StandinRequest &r : standin().requestLog())
            n += r.operation == operation;
        return n;
    }
    QString me;
};

// Covers loading, both sort orders, the row's labels and replies of odd shape. The rate is worked
// out again from the two counts to one decimal: 2 right of 3 gives 667 / 10 = 66.7, and the
// tolerance of 0.051 allows a last digit that was rounded the other way.
TEST_F(BoardScreensTest, BillboardInBothOrders)
{
    auto *page = openPage<DivarazuBillboardPage>(QStringLiteral("DivarazuBillboardPage"));
    ASSERT_TRUE(page);
    ASSERT_TRUE(qmxtest::waitFor([page] { return page->bReqFinish() && !page->billboardDataList().isEmpty(); }, 10000));
    EXPECT_EQ(standin().lastRequest(QStringLiteral("findDapanRanking")).field(QStringLiteral("sortType")), "1");
    // Bound by reference and read again after the second request, where the same name has to give
    // the rows in their order by rate.
    const auto &rows = page->billboardDataList();
    EXPECT_GE(rows.size(), 25);
    // The counts are texts and are compared as numbers; as texts "9" would come before "10" in a
    // falling order. Equal neighbours are allowed.
    for (qsizetype i = 1; i < rows.size(); ++i)
        EXPECT_GE(rows.at(i - 1).count.toInt(), rows.at(i).count.toInt());
    EXPECT_EQ(DivarazuBillboardPage::imageOf(page->countButton()), "Divarazu_selected_circle");
    EXPECT_EQ(DivarazuBillboardPage::imageOf(page->rateButton()), "Divarazu_no_check_btn");
    // The first demo account voted on most past days: he is listed.
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [this](const BillboardComponent &b) { return b.userId == me; }));
    ui::TableView *table = page->billboardTableView();
    EXPECT_EQ(int(table->delegate()->heightForRowAtIndexPath(table, ui::IndexPath{0, 0})), 77);
    // The cell is taken from the data source and not from the table, so it does not matter whether
    // the row is on the screen.
    ui::TableViewCell *cell = table->dataSource()->cellForRowAtIndexPath(table, ui::IndexPath{0, 0});
    EXPECT_EQ(cell->reuseIdentifier(), "billboardCellIdentifier");
    EXPECT_EQ(static_cast<QLabel *>(ui::viewWithTag(cell, 11))->text(), rows.first().name);
    EXPECT_EQ(static_cast<QLabel *>(ui::viewWithTag(cell, 14))->text(), rows.first().rate + "%");
    // count, right count and rate agree.
    for (const auto &b : rows)
        EXPECT_NEAR(b.rate.toDouble(), std::round(1000.0 * b.rcount.toInt() / b.count.toInt()) / 10, 0.051) << b.name.toStdString();
    shot(QStringLiteral("vote_billboard"));

    // By rate; a press while the request runs changes the keys but sends nothing.
    standin().clearRequestLog();
    qmxtest::tap(page->rateButton());
    EXPECT_FALSE(page->bReqFinish());
    qmxtest::tap(page->countButton());
    qmxtest::tap(page->rateButton());
    // The sort type follows each press even while a request runs. The presses were rate, count,
    // rate, so it ends on "2", the same order the running request asked for.
    EXPECT_EQ(page->sortType(), "2");
    EXPECT_EQ(DivarazuBillboardPage::imageOf(page->rateButton()), "Divarazu_selected_circle");
    ASSERT_TRUE(qmxtest::waitFor([page] { return page->bReqFinish() && !page->isProgressLoging(); }, 10000));
    EXPECT_EQ(requestsOf(QStringLiteral("findDapanRanking")), 1);
    for (qsizetype i = 1; i < rows.size(); ++i)
        EXPECT_GE(rows.at(i - 1).rate.toDouble(), rows.at(i).rate.toDouble());

    // No "rankingList" empties; "rankingList" an object gives none; a failure keeps the rows.
    const qsizetype before = rows.size();
    // The reply handlers are called directly from here on, so each shape of answer can be tried
    // without the network and its effect read at once.
    page->reqBillboardDataFailed();
    EXPECT_EQ(page->billboardDataList().size(), before);
    EXPECT_EQ(toastText(), DivarazuBillboardPage::FailedText);
    // The rows are taken from "rankingList" even though "success" is false, and a numeric rate of
    // 12.5 is kept as the text "12.5".
    page->reqBillboardDataFinished(QVariantMap{{"success", false}, {"rankingList", QVariantList{QVariantMap{{"name", "<b>x</b>"}, {"rate", 12.5}}}}});
    ASSERT_EQ(page->billboardDataList().size(), 1);
    EXPECT_EQ(page->billboardDataList().first().rate, "12.5");
    page->reqBillboardDataFinished(QVariantMap{{"rankingList", QVariantMap{{"a", 1}}}});
    EXPECT_TRUE(page->billboardDataList().isEmpty());
    page->reqBillboardDataFinished(QVariantMap{{"success", true}});
    EXPECT_TRUE(page->billboardDataList().isEmpty());
}

// Loads the sixty days, then feeds the page a failure and a list of odd records. The chart's start
// and end date have to follow the page's records each time.
TEST_F(BoardScreensTest, SentimentLineOfSixtyDays)
{
    auto *page = openPage<DivarazuOutlinePage>(QStringLiteral("DivarazuOutlinePage"));
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->activityIndicatorView());
    EXPECT_EQ(page->activityIndicatorView()->geometry(), QRect(150, 180, 50, 50));
    ASSERT_TRUE(qmxtest::waitFor([page] { return page->bReqFinished(); }, 10000));
    EXPECT_FALSE(page->activityIndicatorView()->isAnimating());
    ASSERT_EQ(page->data().size(), 60);
    EXPECT_EQ(page->analysisChart()->startDate(), page->data().first().date);
    EXPECT_EQ(page->analysisChart()->endDate(), "2026-03-11");
    // Dates written as year-month-day sort as text in the order of the days, so a plain comparison
    // shows that the oldest record comes first.
    EXPECT_LT(page->data().first().date, page->data().last().date);
    shot(QStringLiteral("vote_sentiment_line"));
    // A failure: no records, no dates, the empty grid.
    page->requestDataFailed();
    EXPECT_TRUE(page->data().isEmpty());
    EXPECT_TRUE(page->analysisChart()->startDate().isEmpty());
    EXPECT_EQ(toastText(), DivarazuOutlinePage::FailedText);
    // Odd records: null, texts and objects as rates; missing dates.
    page->requestDataFinished(QVariantMap{{"kList", QVariantList{QVariant(), QVariantMap{{"upRate", "abc"}},
                                                                 QVariantMap{{"upRate", QVariantMap{}}, {"viewDate", "2026-03-10"}}}}});
    // The null entry is dropped and the other two stay, even with a rate that is no number. The
    // chart's dates come from the first and last record kept: the first has no "viewDate", so the
    // start is empty.
    ASSERT_EQ(page->data().size(), 2);
    EXPECT_EQ(page->analysisChart()->startDate(), "");
    EXPECT_EQ(page->analysisChart()->endDate(), "2026-03-10");
}

// Where back leads is settled by the marker the page found on entry. The billboard and the
// sentiment page pop unless marked as opened from a result page; the invitation page pops only
// when marked, and otherwise goes to the vote result.
TEST_F(BoardScreensTest, BackRules)
{
    const struct {
        const char *page;
        QString markerKey;
        QString markerValue;
        // True when back takes the page off the stack, false when it leads to the vote result page
        // instead.
        bool pops;
    } cases[] = {
        {"DivarazuBillboardPage", QString(), QString(), true},
        {"DivarazuBillboardPage", divarazu::BillboardPageResultPage, divarazu::ResultPageValue, false},
        {"DivarazuOutlinePage", QString(), QString(), true},
        {"DivarazuOutlinePage", divarazu::OutlinePageResultPage, divarazu::ResultPageValue, false},
        {"DivarazuInviteFriendPage", divarazu::InviteFriendPage, divarazu::GoNextPageValue, true},
        {"DivarazuInviteFriendPage", QString(), QString(), false},
    };
    for (const bool swipe : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.page) + (c.markerKey.isEmpty() ? " plain" : " marked") + (swipe ? " swipe" : ""));
            // Empties the cache, so that a marker left by the case before cannot decide this one.
            QMXCache::shareQMXCache().setCache({});
            if (!c.markerKey.isEmpty())
                divarazu::putDivarazuValue(c.markerKey, c.markerValue);
            auto *page = openPage<QMXBaseViewController>(QString::fromLatin1(c.page));
            ASSERT_TRUE(page);
            if (!c.markerKey.isEmpty()) {
                // The page takes its marker out when it opens; left in the cache, it would also
                // steer the next visit.
                EXPECT_FALSE(cached(DivarazuDict, c.markerKey).isValid());
            }
            const int depth = int(nav()->viewControllers().size());
            if (swipe)
                page->gestureDragBack();
            else
                page->goBack();
            // Ends the running transition, so that the controller stack is read in its final
            // state.
            nav()->finishTransition();
            if (c.pops) {
                EXPECT_EQ(int(nav()->viewControllers().size()), depth - 1);
                EXPECT_FALSE(cached(DivarazuDict, divarazu::VoteResultPageRemoveHistoryPage).isValid());
            } else {
                EXPECT_EQ(stack().last(), "DivarazuVoteResultPage");
                EXPECT_EQ(cached(DivarazuDict, divarazu::VoteResultPageRemoveHistoryPage).toString(), divarazu::RemoveHistoryPageValue);
            }
            // Takes the stack down to its root without animation, whichever way the case ended, so
            // the next page is opened from the same start.
            while (nav()->viewControllers().size() > 1) {
                nav()->popViewController(false);
                nav()->finishTransition();
            }
        }
    }
}

// Walks through one invitation: no friends chosen, the picker, texts that are refused, and a
// double send. The refused texts must not reach the server, and the accepted one must arrive whole
// with the ids of the chosen friends.
TEST_F(BoardScreensTest, InvitationChecksAndSending)
{
    divarazu::putDivarazuValue(divarazu::InviteFriendPage, divarazu::GoNextPageValue);
    auto *page = openPage<DivarazuInviteFriendPage>(QStringLiteral("DivarazuInviteFriendPage"));
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->bIsGoNextPage());
    EXPECT_EQ(page->textView()->text(), DivarazuInviteFriendPage::DefaultMessage);
    EXPECT_FALSE(page->wordCountLabel()->text().isEmpty());
    // No friends: the alert.
    page->sendToFriendBtnPress();
    auto *alert = page->findChild<ui::AlertView *>(QStringLiteral("noFriendsAlert"));
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "请选择好友");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
    alert->deleteLater();
    // Two friends from the picker.
    const QStringList friends = friend_index::friendsOf(*accounts, me).mid(0, 2);
    ASSERT_EQ(friends.size(), 2);
    // Names are joined with a semicolon and ids with a comma. The names are only shown on the
    // page; the ids go out as "userIds" in the same form.
    const QString names = accounts->account(friends.at(0))->name + ";" + accounts->account(friends.at(1))->name;
    page->chooseFrdBtnPress();
    ASSERT_TRUE(page->selectFriendController());
    FriendObjsSelector *picker = page->selectFriendController();
    // A second press while the picker is open has to keep the same picker and not put another over
    // it.
    page->chooseFrdBtnPress();
    EXPECT_EQ(page->selectFriendController(), picker);
    // The picker confirms and closes.
    page->FriendObjsSelectorRightButtonClicked(nullptr, {}, names, friends.join(","));
    picker->dismissViewController(false);
    qmxtest::wait(100);
    EXPECT_EQ(page->friendNames()->text(), names);
    shot(QStringLiteral("vote_invite_friends"));

    const struct {
        QString text;
        QString toast;
    } refused[] = {
        {QString(141, QChar(0x6da8)), DivarazuInviteFriendPage::TooLongText},
        {QStringLiteral("   \n "), DivarazuInviteFriendPage::EmptyText},
    };
    standin().clearRequestLog();
    for (const auto &r : refused) {
        page->textView()->setText(r.text);
        page->sendToFriendBtnPress();
        EXPECT_EQ(toastText(), r.toast);
    }
    // The blank text was tried last, and the field is empty after its refusal.
    EXPECT_TRUE(page->textView()->text().isEmpty());
    EXPECT_EQ(requestsOf(QStringLiteral("inviteFriendsToVote")), 0);
    // 140 CJK characters go; two quick sends give one request.
    page->textView()->setText(QString(140, QChar(0x6da8)));
    page->sendToFriendBtnPress();
    page->sendToFriendBtnPress();
    ASSERT_TRUE(qmxtest::waitFor([this] { return stack().last() == QLatin1String("DivarazuVoteResultPage"); }, 10000));
    EXPECT_EQ(requestsOf(QStringLiteral("inviteFriendsToVote")), 1);
    const StandinRequest sent = standin().lastRequest(QStringLiteral("inviteFriendsToVote"));
    EXPECT_EQ(sent.field("userId"), me);
    EXPECT_EQ(sent.field("userIds"), friends.join(","));
    EXPECT_EQ(sent.field("viewMessage"), QString(140, QChar(0x6da8)));
    EXPECT_EQ(votes->invitationsOf(me, QDate(2026, 3, 11)), friends);
}

TEST_F(BoardScreensTest, InvitingFromTheVoteScreenLandsOnTodaysResult)
{
    // The vote screen's stand-in below, as after its invite key.
    ui::ScreenRegistry::instance().add<DivarazuVoteResultPage>(QStringLiteral("DivarazuVoteResultPage"));
    divarazu::putDivarazuValue(divarazu::InviteFriendPage, divarazu::GoNextPageValue);
    auto *page = openPage<DivarazuInviteFriendPage>(QStringLiteral("DivarazuInviteFriendPage"));
    ASSERT_TRUE(page);
    const QStringList friends = friend_index::friendsOf(*accounts, me).mid(0, 2);
    // The names here belong to nobody; sending only needs the ids.
    page->FriendObjsSelectorRightButtonClicked(nullptr, {}, QStringLiteral("a;b"), friends.join(","));
    // The default message unchanged is sent as it is.
    page->sendToFriendBtnPress();
    ASSERT_TRUE(qmxtest::waitFor([this] { return stack().last() == QLatin1String("DivarazuVoteResultPage"); }, 10000));
    EXPECT_EQ(standin().lastRequest(QStringLiteral("inviteFriendsToVote")).field("viewMessage"), DivarazuInviteFriendPage::DefaultMessage);
    auto *result = qobject_cast<DivarazuVoteResultPage *>(nav()->topViewController());
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->bIsVotePage());
    ASSERT_TRUE(qmxtest::waitFor([result] { return result->state().bReqDataFinish && !result->isProgressLoging(); }, 10000));
    EXPECT_TRUE(result->infoLabel()->text().contains("(你邀请了好友投票)")) << result->infoLabel()->text().toStdString();
    // The registry is shared by the whole process, so the real page is taken out again once the
    // test is done with it.
    ui::ScreenRegistry::instance().remove(QStringLiteral("DivarazuVoteResultPage"));
}

// Runs the same send through a server error and a time-out. After both, the text, the chosen
// friends and the page have to be as they were, so that the user can simply press send again.
TEST_F(BoardScreensTest, FailuresKeepTheInvitation)
{
    divarazu::putDivarazuValue(divarazu::InviteFriendPage, divarazu::GoNextPageValue);
    auto *page = openPage<DivarazuInviteFriendPage>(QStringLiteral("DivarazuInviteFriendPage"));
    ASSERT_TRUE(page);
    const QStringList friends = friend_index::friendsOf(*accounts, me).mid(0, 1);
    page->FriendObjsSelectorRightButtonClicked(nullptr, {}, QStringLiteral("a"), friends.join(","));
    page->textView()->setText(QStringLiteral("一起来投票"));
    for (const bool timeOut : {false, true}) {
        SCOPED_TRACE(timeOut ? "time-out" : "failure");
        if (timeOut) {
            // The client gives up after 500 ms while the answer comes after 3000, so the success
            // in that answer must not be acted upon.
            HttpQueue::shared().setTimeout(500);
            standin().setReply(QStringLiteral("inviteFriendsToVote"), QVariantMap{{"success", true}}, 200, 3000);
        } else {
            standin().setReply(QStringLiteral("inviteFriendsToVote"), QByteArray("server error"), 500);
        }
        page->sendToFriendBtnPress();
        // The flag is true while a send is allowed. Waiting for it shows that the failure released
        // it; if it stayed false, the button would be dead from then on.
        ASSERT_TRUE(qmxtest::waitFor([page] { return page->bSendInvite(); }, 8000));
        EXPECT_EQ(toastText(), DivarazuInviteFriendPage::FailedText);
        EXPECT_EQ(page->textView()->text(), "一起来投票");
        EXPECT_EQ(page->userIds(), friends.join(","));
        EXPECT_EQ(nav()->topViewController(), page);
        standin().clearReply(QStringLiteral("inviteFriendsToVote"));
    }
    // The stand-in refuses ids that are no friends.
    const QVariantMap refused = votes->boardAnswer(QStringLiteral("inviteFriendsToVote"),
                                                   {{"userIds", "30001"}, {"viewMessage", "x"}}, me);
    EXPECT_FALSE(refused.value("success").toBool());
}

} // namespace voteboard
