// The market event calendar: the parser, the time line's merge, the picker, and the time line
// screen against the stand-in's calendar.
#include "NewsFixture.h"

#include "news/ScheduleDetailViewController.h"
#include "news/ScheduleDiscussViewController.h"
#include "news/ScheduleJsonParser.h"
#include "news/ScheduleMainViewController.h"
#include "news/ScheduleTimeLine.h"
#include "news/ScheduleViews.h"

#include "ScheduleStandin.h"
#include "platform/PickerSheet.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "support/mock/RecordingShare.h"
#include "text/HPGrowingTextView.h"
#include "text/RCLabel.h"
#include "text/SendMsgAndFaceView.h"
#include "text/TextLayoutCore.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace newstest;

namespace {

// Builds one calendar entry under the server's key names. articleId is a QVariant so that a test
// can send a number, a string or an empty value. The default "1" makes a row that counts as having
// an article, and the type is "macro" for every entry made here.
QVariantMap event(const QString &date, const QString &time, const QVariant &articleId = QStringLiteral("1"),
                  const QString &title = QStringLiteral("事件"))
{
    return {{"happenedDate", date}, {"happenedTime", time}, {"articleId", articleId}, {"title", title}, {"type", "macro"}};
}

// Wraps events in the envelope that the time line's merge reads. now is the server's clock as
// yyyyMMddHHmmss, and its first eight digits decide which day counts as today: "20140702103000"
// gives "20140702".
QVariantMap reply(const QString &now, const QVariantList &events)
{
    return {{"success", true}, {"now", now}, {"timelineList", events}};
}

} // namespace

// ---- the parser ----------------------------------------------------------------------------------

TEST(ScheduleParser, ReadsTheKeysOfEachSource)
{
    const ScheduleJsonParser parser;
    // A missing list and a value of the wrong type both give an empty result, so callers need no
    // check of their own before looping.
    EXPECT_TRUE(parser.parseTimeLineList(QVariantMap{{"success", true}}).isEmpty());
    EXPECT_TRUE(parser.parseTimeLineList(QVariantMap{{"timelineList", "not a list"}}).isEmpty());
    // Three elements go in and two come out, because the null one is skipped. The numeric id 123
    // must arrive as the string "123", since ids are compared and sent as text.
    const QList<ScheduleTimeLineItem> items = parser.parseTimeLineList(
        QVariantMap{{"timelineList", QVariantList{QVariantMap{{"articleId", 123}, {"happenedDate", "20140701"}}, QVariant(),
                                                  QVariantMap{{"title", "x"}}}}});
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0).articleId, "123");
    EXPECT_TRUE(items.at(0).hasArticle());
    EXPECT_EQ(items.at(1).articleId, "");
    EXPECT_FALSE(items.at(1).hasArticle());
    // "00" shows that having an article depends on the id being non-zero as a number. A plain
    // comparison with "0" would let it through and offer an article that does not exist.
    for (const char *none : {"0", "", "00"})
        EXPECT_FALSE(parser.parseTimeLineItem(QVariantMap{{"articleId", none}}).hasArticle()) << none;

    // The brief holds at most 100 characters, and the leading newlines go before the cut. Cutting
    // first would spend two of the hundred on the newlines and leave 98 characters of text.
    const QString after = QString(130, QChar(0x5B57));
    const ScheduleArticleItem a = parser.parseScheduleArticleItem(QVariantMap{{"content", "\n\n" + after}});
    EXPECT_EQ(a.brief, after.left(100));
    const QString hundred = QString(100, QChar(0x5B57));
    // The boundary case: a text of exactly 100 characters comes back whole, with nothing appended.
    EXPECT_EQ(parser.parseScheduleArticleItem(QVariantMap{{"content", hundred}}).brief, hundred);

    // Stocks beside "article" only; null elements skipped.
    const QVariantMap stock{{"fdm", "sh600000"}, {"jc", "浦发银行"}};
    EXPECT_TRUE(parser.parseScheduleArticleItemStockList(QVariantMap{{"article", QVariantMap{{"stockList", QVariantList{stock}}}}})
                    .isEmpty());
    const QList<ArticleStock> stocks =
        parser.parseScheduleArticleItemStockList(QVariantMap{{"stockList", QVariantList{QVariant(), stock}}});
    ASSERT_EQ(stocks.size(), 1);
    EXPECT_EQ(stocks.first().jc, "浦发银行");

    // The second comment has neither commentId nor isVip, so it covers the default level 0, while
    // isVip sent as the string "1" becomes level 1.
    const QList<ScheduleCommentItem> comments = parser.parseScheduleCommentList(
        QVariantMap{{"commentList", QVariantList{QVariantMap{{"commentId", 9}, {"content", "好[微笑]"}, {"isVip", "1"}},
                                                 QVariantMap{{"content", "<b>x</b>"}}}}});
    ASSERT_EQ(comments.size(), 2);
    EXPECT_EQ(comments.at(0).commentId, "9");
    EXPECT_EQ(comments.at(0).userLevel, 1);
    EXPECT_EQ(comments.at(1).userLevel, 0);
    EXPECT_TRUE(comments.at(0).faceString.contains("#6f6f6f"));
    // Markup typed by a user stays text.
    EXPECT_FALSE(comments.at(1).faceString.contains("<b>"));
}

// ---- the merge -------------------------------------------------------------------------------------

TEST(ScheduleTimeLineMerge, JuneAndJulyWithTodayInJuly)
{
    ScheduleTimeLine line;
    // Merging into an empty line builds everything at once: two June rows and three July rows
    // become two sections in month order. Today is 2 July, which has two events, and the position
    // kept is the earlier one, section 1 row 0.
    const auto merged = line.merge(reply("20140702103000", {event("20140627", "20140627090000"), event("20140630", "20140630090000"),
                                                            event("20140702", "20140702090000"), event("20140702", "20140702140000"),
                                                            event("20140703", "20140703090000")}),
                                   ScheduleTimeLine::Previous);
    EXPECT_TRUE(merged.reload);
    EXPECT_TRUE(merged.scrollToToday);
    EXPECT_EQ(line.dateArr(), QStringList({"201406", "201407"}));
    ASSERT_EQ(line.tableData().size(), 2);
    EXPECT_EQ(line.tableData().at(0).size(), 2);
    EXPECT_EQ(line.tableData().at(1).first().happenedTime, "20140702090000");
    EXPECT_EQ(line.todayTime, "20140702");
    EXPECT_EQ(line.todaySection, 1);
    EXPECT_EQ(line.todayRow, 0);
    // The first row of a section starts its day. Row 1 is also on 2 July, like the row above it,
    // so it continues that day and the screen can leave out the repeated date.
    EXPECT_FALSE(line.continuesDay(1, 0));
    EXPECT_TRUE(line.continuesDay(1, 1));

    // A pull-down reaching into May: June's new rows go on top of June, May makes a section.
    const auto more = line.merge(reply("20140702103000", {event("20140529", "20140529090000"), event("20140602", "20140602090000"),
                                                          event("20140603", "20140603090000")}),
                                 ScheduleTimeLine::Previous);
    EXPECT_TRUE(more.reload);
    // Only the first merge asks for a scroll to today. A later pull must leave the view where the
    // reader is, although the table still reloads.
    EXPECT_FALSE(more.scrollToToday);
    EXPECT_EQ(line.dateArr(), QStringList({"201405", "201406", "201407"}));
    EXPECT_EQ(line.tableData().at(1).first().happenedDate, "20140602");
    // The new May section pushes July from index 1 to 2, so the stored section has to move with
    // it. The row stays 0 because the added June rows lie in another section.
    EXPECT_EQ(line.todaySection, 2);
    EXPECT_EQ(line.todayRow, 0);
    EXPECT_EQ(line.firstHappenedTime(), "20140529090000");

    // An empty pull-up changes nothing and says there is no more.
    const auto empty = line.merge(reply("20140702103000", {}), ScheduleTimeLine::Next);
    EXPECT_TRUE(empty.noMoreData);
    EXPECT_FALSE(empty.reload);
    // Five rows from the first merge and three from the pull-down make eight, so the empty reply
    // has neither added nor removed a row.
    EXPECT_EQ(line.rowCount(), 8);
    // A pull-up into August appends a section.
    line.merge(reply("20140702103000", {event("20140731", "20140731090000"), event("20140801", "20140801090000")}),
               ScheduleTimeLine::Next);
    EXPECT_EQ(line.dateArr().last(), "201408");
    // Index 2 is July, after May and June. The event of 31 July joins the end of that existing
    // section instead of opening a second July.
    EXPECT_EQ(line.tableData().at(2).last().happenedDate, "20140731");
    EXPECT_EQ(line.lastHappenedTime(), "20140801090000");
}

// The counterpart of the case above: here the older rows land in the same section as today, so the
// row index has to change and not the section.
TEST(ScheduleTimeLineMerge, PullDownInTodaysMonthShiftsTodaysRow)
{
    ScheduleTimeLine line;
    line.merge(reply("20140715093000", {event("20140715", "20140715090000"), event("20140716", "20140716090000")}),
               ScheduleTimeLine::Previous);
    ASSERT_EQ(line.todayRow, 0);
    line.merge(reply("20140715093000", {event("20140710", "20140710090000"), event("20140711", "20140711090000")}),
               ScheduleTimeLine::Previous);
    EXPECT_EQ(line.todaySection, 0);
    // Two July rows were put in front of today's first event, so its row goes from 0 to 2. Without
    // the shift the filled dot and the scroll target would fall on 10 July.
    EXPECT_EQ(line.todayRow, 2);
    EXPECT_EQ(line.tableData().at(0).at(line.todayRow).happenedDate, "20140715");
}

TEST(ScheduleTimeLineMerge, InvalidDatesAreLeftOut)
{
    ScheduleTimeLine line;
    // Of five events just the last survives. The others have dashes, no date, an impossible month,
    // and 30 February, which has eight digits but is no day of the calendar. Checking the length
    // alone would let the last two in.
    line.merge(reply("20140702103000", {event("2014-07-01", "1"), event("", "2"), event("99999999", "3"),
                                        event("20140230", "4"), event("20140701", "20140701090000")}),
               ScheduleTimeLine::Previous);
    EXPECT_EQ(line.rowCount(), 1);
    EXPECT_EQ(ScheduleTimeLine::monthOf("20140701"), "201407");
    // Full-width digits count as digits for QChar::isDigit, so the month check has to insist on
    // the ASCII ones. Otherwise the same month could appear as two different section keys.
    EXPECT_EQ(ScheduleTimeLine::monthOf("２０１４０７０１"), "");
    // A reply that is no object, or whose list is no list, changes nothing.
    EXPECT_FALSE(line.merge(QVariant(QStringLiteral("x")), ScheduleTimeLine::Previous).reload);
    EXPECT_FALSE(line.merge(QVariantMap{{"timelineList", QVariantMap{}}}, ScheduleTimeLine::Previous).reload);
    EXPECT_EQ(line.rowCount(), 1);
}

// ---- the picker ----------------------------------------------------------------------------------

TEST(ScheduleDatePicker, PresetsWrapsAndReadsBack)
{
    ScheduleDatePickerView picker;
    // From 1990 to 2199 inclusive is 2199 - 1990 + 1 = 210 entries.
    EXPECT_EQ(picker.yearArr().size(), 210);
    EXPECT_EQ(picker.yearArr().first(), "1990年");
    EXPECT_EQ(picker.yearArr().last(), "2199年");
    picker.setPickViewDateAccordingToYear("2014", "07");
    EXPECT_EQ(picker.yearWheel()->currentText(), "2014年");
    EXPECT_EQ(picker.monthWheel()->currentText(), "7月");
    // The month wheel repeats its twelve months many times so that it seems endless. The middle
    // copy starts at 6000, a multiple of 12, and July is at offset 6, hence 6006.
    EXPECT_EQ(picker.monthWheel()->currentIndex(), 6006);
    EXPECT_EQ(picker.dateFromPickView(), "201407");
    // A month without its leading zero is accepted, but reading back pads it, so "3" returns as
    // "03" and the result keeps the six digits that section keys and requests use.
    picker.setPickViewDateAccordingToYear("2015", "3");
    EXPECT_EQ(picker.dateFromPickView(), "201503");
    // Past 12月 the wheel goes on with 1月, and comes back to the middle copy.
    picker.monthWheel()->setCurrentIndex(6011 + 1);
    picker.setPickViewComponentCycle();
    EXPECT_EQ(picker.monthWheel()->currentText(), "1月");
    EXPECT_EQ(picker.monthWheel()->currentIndex(), 6000);
    // Years outside the wheel take the nearest.
    picker.setPickViewDateAccordingToYear("1850", "1");
    EXPECT_EQ(picker.dateFromPickView(), "199001");
    picker.setPickViewDateAccordingToYear("2400", "12");
    EXPECT_EQ(picker.dateFromPickView(), "219912");
}

// ---- the screen against the stand-in --------------------------------------------------------------

namespace {

class ScheduleFixture : public NewsFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        NewsFixture::prepareStandin(server);
        schedule = installScheduleStandin(server, market, accounts);
    }

    void TearDown() override
    {
        // A test may register its own factory for the detail screen, and that factory captures a
        // local variable by reference. The registry outlives the test, so the entry must go here;
        // TearDown also runs when an ASSERT ends the test early.
        ui::ScreenRegistry::instance().remove(QStringLiteral("ScheduleDetailViewController"));
        NewsFixture::TearDown();
    }

    // Opens the screen the way the app does, by its registered name, and returns once the first
    // load is over. It gives nullptr when that load does not end in time, so callers assert on the
    // result before using it. The cast is unchecked and relies on the name being registered to
    // this class.
    ScheduleMainViewController *openTimeLine()
    {
        auto *screen = static_cast<ScheduleMainViewController *>(
            ui::ScreenRegistry::instance().create(QStringLiteral("ScheduleMainViewController")));
        nav()->pushViewController(screen, false);
        nav()->finishTransition();
        if (!idle(screen))
            return nullptr;
        return screen;
    }

    static bool idle(ScheduleMainViewController *screen)
    {
        // The flag is also true before any request, so this has to be called after the action that
        // starts one. It works because a refresh clears the flag at once, before control returns
        // to the test.
        return qmxtest::waitFor([screen] { return screen->reqScheduleFinished(); }, 20000);
    }

    std::shared_ptr<ScheduleStandin> schedule;
};

} // namespace

TEST_F(ScheduleFixture, OpensAroundTodayAndPullsBothWays)
{
    // The order of arguments is dictionary, value, key, unlike the getter, which takes dictionary
    // then key. Opening the screen must consume the entry, or the next screen to read it would act
    // on an old message.
    QMXCache::shareQMXCache().putValueToParamDictionary("msg_params", "{}", "msg_params");
    ScheduleMainViewController *screen = openTimeLine();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary("msg_params", "msg_params").isValid());
    const StandinRequest first = standin().lastRequest("getTimeline");
    QStringList names;
    for (const auto &[name, value] : first.formFields)
        names << name;
    // Compares the names in the order they were sent, not as a set. Fields after the fifth are
    // left unchecked.
    EXPECT_EQ(names.mid(0, 5), QStringList({"method", "type", "happenedTime", "order", "dir"}));
    EXPECT_EQ(first.field("order"), "asc");
    // An empty dir is how the screen asks for the events around today; "previous" and "next" are
    // used when it extends from an edge it already has.
    EXPECT_EQ(first.field("dir"), "");
    const ScheduleTimeLine &line = screen->timeLine();
    ASSERT_GT(line.rowCount(), 5);
    EXPECT_EQ(line.todayTime, market->chinaNow().toString("yyyyMMdd"));
    // Copies of both edges, taken before the pulls. line refers to the screen's live data, whose
    // first and last times move with each merge, so comparing against line later would compare the
    // new edge with itself.
    const QString firstTime = line.firstHappenedTime();
    const QString lastTime = line.lastHappenedTime();
    // Opened around today: today's first event in view, its dot filled.
    ASSERT_TRUE(line.hasToday());
    // The table scrolls there (animated): the row's cell exists once it is in view.
    ScheduleMainViewCell *todayCell = nullptr;
    // The lambda stores the cell it finds in todayCell for the checks that follow. The ASSERT
    // after the wait is still needed, because a failed EXPECT carries on and would reach a null
    // pointer.
    EXPECT_TRUE(qmxtest::waitFor([&] {
        todayCell = qobject_cast<ScheduleMainViewCell *>(
            screen->tableView()->cellForRowAtIndexPath(ui::IndexPath(line.todaySection, line.todayRow)));
        return todayCell != nullptr;
    }, 5000));
    ASSERT_TRUE(todayCell);
    EXPECT_TRUE(todayCell->isTodayDot());
    qmxtest::screenshot(nav()->window(), QStringLiteral("news_schedule_timeline_today"));
    // A month heading's arrow stands at 95, or clear of the month where the font writes it wider.
    QWidget *heading = screen->viewForHeaderInSection(screen->tableView(), 0);
    ASSERT_TRUE(heading);
    auto *month = heading->findChild<QLabel *>(QStringLiteral("monthLabel"));
    auto *arrow = heading->findChild<QLabel *>(QStringLiteral("monthArrow"));
    ASSERT_TRUE(month && arrow);
    EXPECT_GE(arrow->x(), 95);
    EXPECT_GT(arrow->x(), month->x() + month->fontMetrics().horizontalAdvance(month->text()));

    // Calls the delegate method directly instead of dragging. The request must carry the earliest
    // time held as its cursor, and the reply must then move that edge back. Times are fixed-width
    // digits, so comparing them as strings orders them by time.
    screen->refreshTableHeaderDidTriggerRefresh(screen->scheduleTableView()->headerView());
    ASSERT_TRUE(idle(screen));
    EXPECT_EQ(standin().lastRequest("getTimeline").field("dir"), "previous");
    EXPECT_EQ(standin().lastRequest("getTimeline").field("happenedTime"), firstTime);
    EXPECT_LT(screen->timeLine().firstHappenedTime(), firstTime);
    EXPECT_FALSE(screen->scheduleTableView()->bRDLoading);

    // The pull-down has to be finished first: while a request is out, another pull ends its own
    // loading and sends nothing.
    screen->refreshTableFooterDidTriggerRefresh(screen->scheduleTableView()->footerView());
    ASSERT_TRUE(idle(screen));
    EXPECT_EQ(standin().lastRequest("getTimeline").field("dir"), "next");
    EXPECT_EQ(standin().lastRequest("getTimeline").field("happenedTime"), lastTime);
    EXPECT_GT(screen->timeLine().lastHappenedTime(), lastTime);
    // Once the edges have slid back, the header a pull uncovers says the calendar's words.
    ASSERT_TRUE(qmxtest::waitForAnimations(screen));
    ui::TableView *table = screen->scheduleTableView()->tableView();
    // A negative offset of 20 uncovers part of the header without a finger on the table. The
    // scroll handler is then called by hand so that it sets the label from that offset.
    table->setContentOffset(QPointF(0, -20));
    screen->scrollViewDidScroll(table);
    EXPECT_EQ(screen->scheduleTableView()->headerView()->getStatusLabel()->text(), "查看更早的日程");
    table->setContentOffset(QPointF(0, 0));
    screen->scrollViewDidScroll(table);

    // Rows are ascending, sections by month.
    QString previous;
    // previous is carried from one section to the next, so the order is checked across month
    // borders as well as inside each month. It starts empty, which sorts before every time, and
    // equal times are allowed.
    for (int s = 0; s < screen->timeLine().tableData().size(); ++s) {
        for (const ScheduleTimeLineItem &item : screen->timeLine().tableData().at(s)) {
            EXPECT_GE(item.happenedTime, previous);
            EXPECT_EQ(item.happenedDate.left(6), screen->timeLine().dateArr().at(s));
            previous = item.happenedTime;
        }
    }
    qmxtest::screenshot(nav()->window(), QStringLiteral("news_schedule_timeline"));
}

TEST_F(ScheduleFixture, FiltersMonthJumpAndToday)
{
    ScheduleMainViewController *screen = openTimeLine();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->timeLine().hasToday());

    // A month heading presets the picker; a jump asks for that month.
    ASSERT_FALSE(screen->timeLine().dateArr().isEmpty());
    const QString month = screen->timeLine().dateArr().first();
    // A section key such as "201407" splits into the year "2014" and the month "07", the two parts
    // the picker takes.
    screen->showPicker(month.left(4), month.mid(4));
    EXPECT_TRUE(screen->isPickerShown());
    EXPECT_TRUE(screen->maskView()->isVisible());
    EXPECT_EQ(screen->myDatePicker()->dateFromPickView(), month);
    qmxtest::screenshot(nav()->window(), QStringLiteral("news_schedule_picker"));
    // Picks January of the same year, so the month asked for is known in advance: "1" goes into
    // the wheel and the request must carry the padded "01".
    screen->myDatePicker()->setPickViewDateAccordingToYear(month.left(4), QStringLiteral("1"));
    const QString chosen = month.left(4) + "01";
    screen->pickerSure();
    ASSERT_TRUE(idle(screen));
    // A jump goes out as searchTimeline, not getTimeline, and bCheckDate marks that the list now
    // shows one chosen month.
    EXPECT_EQ(standin().lastRequest("searchTimeline").field("happenedTime"), chosen);
    EXPECT_TRUE(screen->bCheckDate());
    EXPECT_FALSE(screen->isPickerShown());
    ASSERT_GT(screen->timeLine().rowCount(), 0);
    for (const auto &section : screen->timeLine().tableData())
        for (const ScheduleTimeLineItem &item : section)
            EXPECT_EQ(item.happenedDate.left(6), chosen);

    // Today in date mode brings the view around today back.
    screen->todayButtonPressed();
    ASSERT_TRUE(idle(screen));
    EXPECT_FALSE(screen->bCheckDate());
    EXPECT_EQ(standin().lastRequest("getTimeline").field("dir"), "");
    EXPECT_TRUE(screen->timeLine().hasToday());

    // Filters: the selected one sends nothing, another reloads its category.
    const int requests = standin().requestCount("getTimeline");
    screen->optionButtonClicked(0);
    EXPECT_EQ(standin().requestCount("getTimeline"), requests);
    screen->optionButtonClicked(3);
    ASSERT_TRUE(idle(screen));
    EXPECT_EQ(standin().lastRequest("getTimeline").field("type"), "stock");
    EXPECT_EQ(screen->lbSignText()->text(), "个股");
    // With every row of the new type, the old category's rows must have been replaced; merging the
    // reply into them would leave other types behind.
    for (const auto &section : screen->timeLine().tableData())
        for (const ScheduleTimeLineItem &item : section)
            EXPECT_EQ(item.type, "stock");
}

// Replies may arrive in another order than their requests went out. The event dated 2099 marks the
// slow reply: finding that date in the list would mean it had been merged after the filter
// changed.
TEST_F(ScheduleFixture, ALaterRequestDropsTheEarlierReply)
{
    ScheduleMainViewController *screen = openTimeLine();
    ASSERT_TRUE(screen);
    // The filter's request goes out while a pull-up's is still out; the pull-up's reply is dropped.
    standin().setReply("getTimeline", reply("20260313100000", {event("20990101", "20990101090000")}), 200, 800);
    screen->refreshTableFooterDidTriggerRefresh(screen->scheduleTableView()->footerView());
    // Proves the pull-up's request is still out, since its reply is held back for 800 ms. Without
    // this the steps below would not test overlapping requests.
    EXPECT_FALSE(screen->reqScheduleFinished());
    // A pull-down meanwhile only ends its own loading.
    const int before = standin().requestCount("getTimeline");
    screen->refreshTableHeaderDidTriggerRefresh(screen->scheduleTableView()->headerView());
    // Checked at once, without waiting for a reply: the header must not stay in its loading state
    // for a request that was not sent.
    EXPECT_FALSE(screen->scheduleTableView()->bRDLoading);
    standin().clearReply("getTimeline");
    screen->optionButtonClicked(1);
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount("getTimeline") >= before + 1; }, 20000));
    ASSERT_TRUE(idle(screen));
    // Outlasts the 800 ms delay, so the late reply has had time to arrive. Checking sooner would
    // pass merely because it was still on its way.
    qmxtest::wait(1200);
    for (const auto &section : screen->timeLine().tableData())
        for (const ScheduleTimeLineItem &item : section)
            EXPECT_NE(item.happenedDate, "20990101");
}

TEST_F(ScheduleFixture, RowsWithoutArticlesSaySoAndOthersOpen)
{
    int opened = 0;
    // Puts a probe in place of the detail screen so that opening can be counted without loading an
    // article. The cast gives the lambda the base pointer as its return type.
    ui::ScreenRegistry::instance().add(QStringLiteral("ScheduleDetailViewController"), [&opened] {
        ++opened;
        return static_cast<ui::ViewController *>(new ArticleProbeScreen);
    });
    // Two rows without an article, with "0" and with an empty id, then one with a numeric id and
    // one with markup in its title. Today is 13 March, so its first event is row 1 and not row 0.
    standin().setReply("getTimeline", reply("20260313100000", {event("20260312", "20260312090000", "0"),
                                                               event("20260313", "20260313090000", ""),
                                                               event("20260313", "20260313100000", 55),
                                                               event("20260313", "20260313110000", "56", "<b>标记</b>")}));
    ScheduleMainViewController *screen = openTimeLine();
    ASSERT_TRUE(screen);
    screen->didSelectRowAtIndexPath(screen->tableView(), ui::IndexPath(0, 0));
    EXPECT_EQ(toastText(), "暂没该日日程，无法进入");
    screen->didSelectRowAtIndexPath(screen->tableView(), ui::IndexPath(0, 1));
    EXPECT_EQ(opened, 0);
    screen->didSelectRowAtIndexPath(screen->tableView(), ui::IndexPath(0, 2));
    EXPECT_EQ(opened, 1);
    // The id was sent as the number 55 and is handed over in a form that reads as "55". It can
    // still be read here because the probe stands in for the real page, which removes it on
    // opening.
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary("SchedulePageParam", "scheduleDetailArticleId").toString(), "55");
    // Three events on one day: the day shows on the first only.
    nav()->popViewController(false);
    nav()->finishTransition();
    EXPECT_TRUE(screen->timeLine().continuesDay(0, 2));
    EXPECT_FALSE(screen->timeLine().continuesDay(0, 1) && screen->timeLine().continuesDay(0, 0));
    auto *cell = qobject_cast<ScheduleMainViewCell *>(screen->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 1)));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->isTodayDot());
    // isHidden tells whether the label itself was hidden, whatever the state of its parents, so
    // the check does not depend on the window being shown. Row 1 starts 13 March and shows its
    // day; row 2 continues it.
    EXPECT_FALSE(ui::viewWithTag(cell, ScheduleMainViewCell::DayTag)->isHidden());
    auto *next = qobject_cast<ScheduleMainViewCell *>(screen->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 2)));
    ASSERT_TRUE(next);
    EXPECT_TRUE(ui::viewWithTag(next, ScheduleMainViewCell::DayTag)->isHidden());
    // Each row's mark stands after its title, inside the title's plate, never over its last character.
    for (int row = 0; row < 4; ++row) {
        ui::TableViewCell *c = screen->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, row));
        ASSERT_TRUE(c) << row;
        const QRect title = ui::viewWithTag(c, ScheduleMainViewCell::TitleTag)->geometry();
        const QRect mark = ui::viewWithTag(c, ScheduleMainViewCell::MarkTag)->geometry();
        const QRect plate = ui::viewWithTag(c, ScheduleMainViewCell::PlateTag)->geometry();
        // QRect::right() is the last column inside the rectangle, so being greater means no shared
        // column, and the mark may still touch the title. geometry() is relative to the parent, so
        // these comparisons need all three views in the same coordinates.
        EXPECT_GT(mark.left(), title.right()) << row;
        EXPECT_LE(mark.right(), plate.right()) << row;
    }
    // QLabel guesses the format by default and would render the tags in bold. With plain text the
    // title from the server appears as it was typed.
    EXPECT_EQ(static_cast<QLabel *>(ui::viewWithTag(screen->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 3)),
                                                    ScheduleMainViewCell::TitleTag))->textFormat(),
              Qt::PlainText);
    standin().clearReply("getTimeline");
}

TEST_F(ScheduleFixture, ALongTitleEndsInItsPlateAndThePlateInsideTheScreen)
{
    const QString longTitle = QStringLiteral("沪深交易所发布关于调整上市公司重大资产重组审核规则的通知及配套实施细则");
    standin().setReply("getTimeline", reply("20260313100000", {event("20260313", "20260313090000", "57", longTitle),
                                                               event("20260313", "20260313100000", "58", "短")}));
    ScheduleMainViewController *screen = openTimeLine();
    ASSERT_TRUE(screen);
    QWidget *window = screen->window();
    ui::TableViewCell *cell = screen->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0));
    ASSERT_TRUE(cell);
    auto *title = static_cast<QLabel *>(ui::viewWithTag(cell, ScheduleMainViewCell::TitleTag));
    QWidget *plate = ui::viewWithTag(cell, ScheduleMainViewCell::PlateTag);
    QWidget *mark = ui::viewWithTag(cell, ScheduleMainViewCell::MarkTag);
    ASSERT_TRUE(title && plate && mark);
    // The title is shortened rather than the mark pushed out: the ellipsis shows that room for the
    // mark was set aside before the text was fitted.
    EXPECT_TRUE(title->text().endsWith(QStringLiteral("…"))) << title->text().toStdString();
    EXPECT_GT(mark->geometry().left(), title->geometry().right());
    EXPECT_LE(mark->geometry().right(), plate->geometry().right());

    // On the pixels: the plate's grey ends before the screen does, and the row's white follows it.
    const QImage shot = window->grab().toImage();
    // The grabbed image is measured in device pixels and the widgets in logical ones, so each
    // sample point is multiplied by the ratio. At a ratio of 2, logical x 300 is read at pixel
    // 600.
    const qreal dpr = shot.devicePixelRatio();
    const QRect onWindow(plate->mapTo(window, QPoint(0, 0)), plate->size());
    // Leaves room for the sample taken 3 past the plate's last column. Without the margin that
    // point could fall outside the image, where there is no colour to read.
    ASSERT_LT(onWindow.right() + 4, window->width()) << "the plate ends at x " << onWindow.right();
    const int y = onWindow.center().y();
    const QColor inside = shot.pixelColor(QPoint(onWindow.right() - 6, y) * dpr);
    const QColor after = shot.pixelColor(QPoint(onWindow.right() + 3, y) * dpr);
    EXPECT_NE(inside.rgb(), after.rgb()) << "the plate's end does not show";
    EXPECT_EQ(after.rgb(), QColor(Qt::white).rgb()) << after.name().toStdString();
    qmxtest::screenshot(window, QStringLiteral("news_schedule_long_title"));
    standin().clearReply("getTimeline");
}

// The body is not JSON and the status is 500, so nothing can be merged. The rows already loaded
// have to stay, and the footer's loading flag must be cleared or the reader could not pull again.
TEST_F(ScheduleFixture, FailuresKeepTheRows)
{
    ScheduleMainViewController *screen = openTimeLine();
    ASSERT_TRUE(screen);
    const int rows = screen->timeLine().rowCount();
    standin().setReply("getTimeline", QByteArray("not json"), 500);
    screen->refreshTableFooterDidTriggerRefresh(screen->scheduleTableView()->footerView());
    ASSERT_TRUE(idle(screen));
    EXPECT_EQ(toastText(), "网络异常,请检查网络");
    EXPECT_EQ(screen->timeLine().rowCount(), rows);
    EXPECT_FALSE(screen->scheduleTableView()->bNDLoading);
    standin().clearReply("getTimeline");
}

TEST_F(ScheduleFixture, AnEventsArticleWithStockLinks)
{
    // An event of the stand-in that names stocks.
    QString id;
    for (const ScheduleStandin::Event &e : schedule->events()) {
        // An id that is zero or not a number gives 0 and is passed over. Two stocks are needed for
        // the check on the stock list below.
        if (e.articleId.toLongLong() != 0 && e.stocks.size() >= 2) {
            id = e.articleId;
            break;
        }
    }
    ASSERT_FALSE(id.isEmpty());
    // Held back for 600 ms so that the discussion button can be pressed while the page has no
    // article yet. The reply names no article, yet articleItem is set once it arrives, which is
    // what the wait below looks for.
    standin().setReply("getArticle", QVariantMap{{"success", true}}, 200, 600);
    QMXCache::shareQMXCache().putValueToParamDictionary("SchedulePageParam", id, "scheduleDetailArticleId");
    auto *screen = static_cast<ScheduleDetailViewController *>(
        ui::ScreenRegistry::instance().create(QStringLiteral("ScheduleDetailViewController")));
    nav()->pushViewController(screen, false);
    nav()->finishTransition();
    // The page takes the id out of the cache as it opens, so a later page opened without an id
    // does not show this article.
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary("SchedulePageParam", "scheduleDetailArticleId").isValid());
    // Before the reply the discussion cannot open.
    screen->commentButtonPressed();
    EXPECT_EQ(toastText(), "该页面数据不完整，请返回");
    ASSERT_TRUE(qmxtest::waitFor([screen] { return screen->articleItem().has_value(); }, 20000));
    standin().clearReply("getArticle");

    // Again with the stand-in's own article.
    QMXCache::shareQMXCache().putValueToParamDictionary("msg_params", QStringLiteral("{\"articleId\":%1}").arg(id), "msg_params");
    screen = static_cast<ScheduleDetailViewController *>(
        ui::ScreenRegistry::instance().create(QStringLiteral("ScheduleDetailViewController")));
    nav()->pushViewController(screen, false);
    nav()->finishTransition();
    ASSERT_TRUE(qmxtest::waitFor([screen] { return screen->articleItem().has_value(); }, 20000));
    EXPECT_EQ(standin().lastRequest("getArticle").field("articleId"), id);
    const ScheduleArticleItem &a = *screen->articleItem();
    EXPECT_GE(a.stockList.size(), 2);
    // Positions 4 and 6 of the date are month and day, two digits each, with the zero kept:
    // "20260313" gives "03月13日".
    EXPECT_EQ(screen->lbPageTitle()->text(), a.happenedDate.mid(4, 2) + "月" + a.happenedDate.mid(6, 2) + "日");
    EXPECT_GE(screen->lbTitle()->height(), 21);
    EXPECT_TRUE(a.content.contains("fullcode="));
    // QRect::bottom() is the last row inside, so one more is the first row below. A title at y 10
    // with height 21 ends at 30 and the content starts at 31, which lets a title of several lines
    // push the content down.
    EXPECT_EQ(screen->lbContent()->y(), screen->lbTitle()->geometry().bottom() + 1);
    qmxtest::screenshot(nav()->window(), QStringLiteral("news_schedule_article"));
    screen->commentButtonPressed();
    nav()->finishTransition();
    auto *discussion = qobject_cast<ScheduleDiscussViewController *>(nav()->topViewController());
    ASSERT_TRUE(discussion);
    ASSERT_TRUE(discussion->articleItem());
    EXPECT_EQ(discussion->articleItem()->articleId, id);
    EXPECT_EQ(discussion->articleItem()->title, a.title);
}

// The documented command names today's first event by an id that holds on any day.
TEST_F(ScheduleFixture, TodaysFirstEventKeepsItsArticleId)
{
    const QDate today = market->chinaNow().date();
    const ScheduleStandin::Event *first = nullptr;
    // Takes the first match as today's first event, which holds as long as events() lists a day in
    // time order.
    for (const ScheduleStandin::Event &e : schedule->events()) {
        if (e.time.date() == today) {
            first = &e;
            break;
        }
    }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->articleId, QString::number(ScheduleStandin::kTodaysArticleId));
    // Each match adds 1. Exactly one event may carry the id, otherwise the documented command
    // could open a different day's event.
    int named = 0;
    for (const ScheduleStandin::Event &e : schedule->events())
        named += e.articleId == first->articleId;
    EXPECT_EQ(named, 1);
}

// An id the calendar does not know, or none at all, opens a page that says so, not a blank one.
TEST_F(ScheduleFixture, AnUnknownEventSaysSoOnThePage)
{
    const struct {
        const char *name;
        QVariant id; // invalid: none handed over
        QString shown;
    } cases[] = {
        {"an unknown id", QStringLiteral("999999999"), QStringLiteral("日程不存在")},
        {"a placeholder left in", QStringLiteral("<id>"), QStringLiteral("日程不存在")},
        {"no id", QVariant(), QStringLiteral("该页面数据不完整，请返回")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.id.isValid())
            QMXCache::shareQMXCache().putValueToParamDictionary("SchedulePageParam", c.id, "scheduleDetailArticleId");
        // The difference from this count tells whether the page asked the server: once for any id
        // handed over, even "<id>", and not at all when there is none.
        const int asked = standin().requestCount("getArticle");
        auto *screen = static_cast<ScheduleDetailViewController *>(
            ui::ScreenRegistry::instance().create(QStringLiteral("ScheduleDetailViewController")));
        nav()->pushViewController(screen, false);
        nav()->finishTransition();
        // Waits for the title, not for articleItem as the other tests do, since articleItem stays
        // empty in these cases and such a wait would run out.
        ASSERT_TRUE(qmxtest::waitFor([&] { return screen->lbTitle()->text() == c.shown; }, 20000))
            << screen->lbTitle()->text().toStdString();
        EXPECT_EQ(toastText(), c.shown);
        EXPECT_EQ(standin().requestCount("getArticle") - asked, c.id.isValid() ? 1 : 0);
        EXPECT_FALSE(screen->articleItem().has_value());
        screen->commentButtonPressed();
        EXPECT_EQ(toastText(), "该页面数据不完整，请返回");
        // Takes the page off again so that each case starts from the same stack.
        nav()->popViewController(false);
        nav()->finishTransition();
    }
}

TEST_F(ScheduleFixture, TheDiscussionSendsRepliesDeletesAndShares)
{
    QString id;
    for (const ScheduleStandin::Event &e : schedule->events()) {
        // Remainders 12 and 13 pass. The steps below need more than the ten comments of the first
        // page, and few enough that a second page reaches the end.
        if (e.articleId.toLongLong() % 14 >= 12) { // a few seeded comments, more than a page
            id = e.articleId;
            break;
        }
    }
    ASSERT_FALSE(id.isEmpty());
    // The discussion takes a whole article map, not just an id. The brief is 60 characters long so
    // that the share text below has something to cut.
    QMXCache::shareQMXCache().putValueToParamDictionary(
        "SchedulePageParam",
        QVariantMap{{"articleId", id}, {"title", "CPI数据公布"}, {"brief", QString(60, QChar(0x5B57))}, {"happenedDate", "20260313"}},
        "scheduleDiscussArticleItem");
    // Puts a recording share service in place and keeps the previous one for the end of the test.
    // The service owns the recorder, so shares merely borrows it and must not be used after the
    // previous one is put back.
    auto previous = ShareService::setShared(std::make_unique<qmxtest::TestShare>());
    auto *shares = static_cast<qmxtest::TestShare *>(ShareService::shared());
    auto *screen = static_cast<ScheduleDiscussViewController *>(
        ui::ScreenRegistry::instance().create(QStringLiteral("ScheduleDiscussViewController")));
    nav()->pushViewController(screen, false);
    nav()->finishTransition();
    // The whole dictionary is gone, not just the one key, so nothing of this article is left for
    // the next page.
    EXPECT_FALSE(QMXCache::shareQMXCache().cache().contains("SchedulePageParam"));
    ASSERT_TRUE(qmxtest::waitFor([this] { return standin().requestCount("getComment") == 1; }, 20000));
    ASSERT_TRUE(qmxtest::waitFor([screen] { return screen->tableData().size() == 10; }, 20000));
    EXPECT_EQ(standin().lastRequest("getComment").field("updateTime"), "99999999999999");
    EXPECT_EQ(screen->lbPageTitle()->text(), "03月13日");
    // Older comments, then the end.
    screen->refreshTableFooterDidTriggerRefresh(screen->discussTableView()->footerView());
    ASSERT_TRUE(qmxtest::waitFor([screen] { return screen->tableData().size() > 10; }, 20000));
    const int all = int(screen->tableData().size());
    screen->refreshTableFooterDidTriggerRefresh(screen->discussTableView()->footerView());
    ASSERT_TRUE(qmxtest::waitFor([this] { return toastText() == "已经是最后一条了"; }, 20000));
    EXPECT_EQ(screen->tableData().size(), all);

    // Send: the newest shown is the cursor; the reply's comments go on top.
    const QString newest = screen->tableData().first().commentId;
    // Two texts that must not be sent: one of 141 characters, which is over the limit, and one of
    // nothing but white space. The request count is checked after both, so either one slipping
    // through would show.
    screen->btnSendMsgOnClick(QString(141, QChar(0x5B57)), 141);
    screen->btnSendMsgOnClick("  \n ", 0);
    EXPECT_EQ(toastText(), "请输入文字");
    EXPECT_EQ(standin().requestCount("addComment"), 0);
    screen->btnSendMsgOnClick("看好[微笑]", 4);
    // Waits for the flag and for the new row together, as the flag was already true before the
    // send and alone could not show that the reply had been merged.
    ASSERT_TRUE(qmxtest::waitFor([screen] { return screen->bSendCommentFinished() && screen->tableData().first().content == "看好[微笑]"; }, 20000));
    EXPECT_EQ(standin().lastRequest("addComment").field("commentId"), newest);
    EXPECT_EQ(screen->tableData().first().userId, userId);
    EXPECT_EQ(toastText(), "发送成功");

    // Reply writes the prompt into the text.
    screen->showRowMenu(1);
    ASSERT_TRUE(screen->actionSheet());
    EXPECT_EQ(screen->actionSheet()->title(), "提示");
    // In the row menu 0 replies and 1 deletes. The reply text is built from the row the menu was
    // opened on, here row 1, so showRowMenu has to come first.
    screen->rowMenuClicked(0);
    EXPECT_EQ(screen->inputView()->textView()->text(), "回复@" + screen->tableData().at(1).userName + ":");

    // Delete another's: refused; one's own: gone.
    int other = -1;
    for (int i = 0; i < screen->tableData().size() && other < 0; ++i)
        if (screen->tableData().at(i).userId != userId)
            other = i;
    ASSERT_GE(other, 0);
    screen->showRowMenu(other);
    screen->rowMenuClicked(1);
    ASSERT_TRUE(qmxtest::waitFor([this] { return toastText() == "不能删除不是自己的评论"; }, 20000));
    // The comment sent above is still on top, so row 0 is the user's own. Its id is copied because
    // the row is about to go, and the check afterwards is by id, since another comment then takes
    // position 0.
    const QString mine = screen->tableData().first().commentId;
    screen->showRowMenu(0);
    screen->rowMenuClicked(1);
    ASSERT_TRUE(qmxtest::waitFor([this] { return toastText() == "删除成功"; }, 20000));
    for (const ScheduleCommentItem &c : screen->tableData())
        EXPECT_NE(c.commentId, mine);
    qmxtest::screenshot(nav()->window(), QStringLiteral("news_schedule_discussion"));

    // Shares.
    screen->WBShareTouchType(0);
    ASSERT_EQ(shares->posts.size(), 1);
    EXPECT_TRUE(shares->posts.first().second);
    screen->WBShareTouchType(3);
    // The brief of 60 characters is cut to 50 and "..." is added, after a fixed prefix.
    EXPECT_EQ(screen->shareBtn()->descText(), "股市日程表:" + QString(50, QChar(0x5B57)) + "...");
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary("SinaShareDict", "cType3").toString(),
              "{cType:3,content:{relType:timeline,relId:" + id + "},isFile:0}");
    screen->WBShareTouchType(4);
    EXPECT_EQ(screen->shareBtn()->shareTitle(), "股市最新日程");
    screen->WBShareTouchType(5);
    // Type 4 uses a fixed title, while type 5 builds one from the article: the month and day of
    // "20260313", then its title.
    EXPECT_EQ(screen->shareBtn()->shareTitle(), "股市日程表:03月13日 CPI数据公布");
    ShareService::setShared(std::move(previous));
}

// The seeded comments as the discussion lays them out at its width: no line starts with a closing
// mark (the mark goes down with the character before it).
TEST_F(ScheduleFixture, NoCommentLineStartsWithAClosingMark)
{
    // Both the full-width marks and their ASCII forms, as comments may mix them.
    const QString closing = QStringLiteral("，。？！、；：）」,.?!;:)");
    QString id;
    for (const ScheduleStandin::Event &e : schedule->events()) {
        if (e.articleId.toLongLong() % 14 >= 4) { // every seeded text at least once
            id = e.articleId;
            break;
        }
    }
    ASSERT_FALSE(id.isEmpty());
    QMXCache::shareQMXCache().putValueToParamDictionary(
        "SchedulePageParam", QVariantMap{{"articleId", id}, {"title", "CPI数据公布"}, {"happenedDate", "20260313"}},
        "scheduleDiscussArticleItem");
    auto *screen = static_cast<ScheduleDiscussViewController *>(
        ui::ScreenRegistry::instance().create(QStringLiteral("ScheduleDiscussViewController")));
    nav()->pushViewController(screen, false);
    nav()->finishTransition();
    ASSERT_TRUE(qmxtest::waitFor([screen] { return screen->tableData().size() >= 4; }, 20000));
    ui::TableView *table = screen->discussTableView()->tableView();
    int wrapped = 0;
    for (int row = 0; row < 4; ++row) {
        // A cell exists only while its row is in view, so each row is scrolled to the top first.
        // Without animation it is there at once and no wait is needed.
        table->scrollToRowAtIndexPath(ui::IndexPath(0, row), ui::TableView::ScrollPosition::Top, false);
        ui::TableViewCell *cell = table->cellForRowAtIndexPath(ui::IndexPath(0, row));
        ASSERT_NE(cell, nullptr) << row;
        auto *label = qobject_cast<RCLabel *>(ui::viewWithTag(cell, 204));
        ASSERT_NE(label, nullptr) << row;
        const richtext::TextLayoutCore &layout = label->layoutCore();
        SCOPED_TRACE(layout.text().toStdString());
        wrapped += layout.lines().size() > 1 ? 1 : 0;
        // Starts at the second line. The first begins with whatever the user typed, which may
        // itself be a mark; the rule is about where the layout breaks a text.
        for (qsizetype n = 1; n < layout.lines().size(); ++n) {
            const qsizetype start = layout.lines().at(n).start;
            // Guards the at() calls below, which must not be given an index past the end of the
            // text.
            ASSERT_LT(start, layout.text().size());
            EXPECT_FALSE(closing.contains(layout.text().at(start))) << "line " << n << " starts with "
                                                                   << QString(layout.text().at(start)).toStdString();
        }
    }
    // If every comment fitted on one line, the inner loop would not run and the test would pass
    // without checking a single break.
    EXPECT_GT(wrapped, 0) << "a comment that wraps";
}
