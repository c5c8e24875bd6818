// The home screen against the in-process stand-in: its stored list, pull-down and pull-up, taps by
// class name, the menu host, and its texts.
#include "HomeFixture.h"

#include "chat/MsgParser.h"
#include "home/HomeViewHeaderView.h"
#include "home/MainLeftMenuItem.h"
#include "home/MainLeftMenuView.h"
#include "home/NewHomeMessageCell.h"
#include "toolkit/ElidedLabel.h"
#include "platform/Gestures.h"
#include "platform/Toast.h"
#include "platform/View.h"
#include "toolkit/QMXRefreshTableFooterView.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

#include <QJsonDocument>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace {

using home_test::HomeFixture;

// Compact JSON as a string. Calls can be nested: a card's "content" is itself JSON text inside the
// outer JSON, so the rows are serialised once here and escaped again when the whole reply is
// written.
QString jsonText(const QVariant &value)
{
    return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
}

// Builds one entry of a "homeList" reply. Card and row times are 14-digit strings such as
// "20260313100000". With type "ms" and that time, the msgId is "ms20260313100000" and the params
// are {"t":"20260313100000"}, which lets a test tell which card was tapped. Two calls with the
// same type and time give the same msgId.
QVariantMap card(const QString &userId, const QString &type, const QString &time, const QVariantList &rows = {},
                 const QString &view = {})
{
    // "content" has to be a string holding {"list":[...]}, not a nested map. With no rows it still
    // holds an empty list.
    return {{"userId", userId}, {"msgId", type + time}, {"msgType", type}, {"msgTime", time},
            {"title", "卡片" + time}, {"content", jsonText(QVariantMap{{"list", rows}})}, {"pview", view},
            {"params", "{\"t\":\"" + time + "\"}"}};
}

// Reads the text of one tagged label in a row. A missing cell or label comes back as a marker
// text, so the caller's EXPECT_EQ fails with a readable value instead of crashing on a null
// pointer. Sections count from 1 for cards: section 1 is msgArray()[0].
QString cellText(HomeViewController *home, int section, int row, int tag)
{
    ui::TableView *table = home->tvMsg()->tableView();
    // The row is scrolled into view without animation and the pending events are run before the
    // cell is asked for, because a table need not hold a cell for a row that is off screen.
    table->scrollToRowAtIndexPath(ui::IndexPath(section, row), ui::TableView::ScrollPosition::Top, false);
    QCoreApplication::processEvents();
    ui::TableViewCell *cell = table->cellForRowAtIndexPath(ui::IndexPath(section, row));
    if (!cell)
        return "<no cell>";
    // A view with the tag that is not a QLabel also ends as "<no label>", since qobject_cast gives
    // null both for the wrong class and for a null input.
    auto *label = qobject_cast<QLabel *>(ui::viewWithTag(cell, tag));
    return label ? label->text() : "<no label>";
}

class HomeScreenTest : public HomeFixture {};

// Covers the whole first load: the request sent, the order of the list, what is stored, and the
// cursor for the next pull-down. The checks read the list straight after openHome(), so they rely
// on it returning once the first reply has been handled.
TEST_F(HomeScreenTest, FirstAppearOnAnEmptyStorePullsDownWithTheDefaultCursor)
{
    HomeViewController *home = openHome();
    ASSERT_TRUE(home);
    const StandinRequest request = standin().lastRequest("getHomeNewList");
    // With no stored card there is no newest time to send, so the fixed default cursor goes out
    // instead.
    EXPECT_EQ(request.field("msgTime"), "20110808080808");
    EXPECT_EQ(request.field("userId"), m_userId);
    EXPECT_EQ(standin().requestCount("getHomeNewList"), 1);

    // The two headline cards first, then the stand-in's cards newest first, all stored for the user.
    const QList<Msg> &cards = home->msgArray();
    // A newspaper's newer issue replaces its older one, so fewer than the 20 sent stay.
    ASSERT_GE(cards.size(), 2 + 10);
    EXPECT_EQ(cards.at(0).tpType, Msg::HeadlineType);
    EXPECT_EQ(cards.at(1).tpType, Msg::HeadlineType);
    EXPECT_EQ(cards.at(0).title, "今日头条");
    EXPECT_EQ(cards.at(2).msgTime, "20260313153000");
    EXPECT_EQ(cards.at(2).msgType, "home_hq");
    // Starts at 2 to skip the headline cards. Times are compared as strings, which orders them
    // correctly because they have equal length and run from year to second. EXPECT_GT is strict,
    // so two neighbouring cards with the same time would fail too.
    for (int i = 2; i < cards.size(); ++i) {
        EXPECT_NE(cards.at(i).tpType, Msg::HeadlineType);
        EXPECT_GE(cards.at(i).newsPagerArray.size(), 2);
        EXPECT_LE(cards.at(i).newsPagerArray.size(), 4);
        if (i > 2) {
            EXPECT_GT(cards.at(i - 1).msgTime, cards.at(i).msgTime);
        }
    }
    // The two headline cards are in the shown list but not in the message table, hence the
    // difference of 2.
    EXPECT_EQ(MainMessageSQL::queryMessageWithUserId(m_userId).size(), cards.size() - 2);
    EXPECT_EQ(home->newestCursor(), "20260313153000");
    EXPECT_FALSE(home->tvMsg()->bRDLoading);
    // The loading flag is already down here, while the header may still be closing, so its state
    // is waited for rather than read once.
    EXPECT_TRUE(qmxtest::waitFor([&] { return home->tvMsg()->headerView()->state() == QMXRefreshState::Normal; }));

    // Later appears only show the list; a pull-down asks for what is newer than the newest card.
    home->tvMsg()->didNoDragForLoading();
    // The first appear has already counted one refresh, so this pull-down is finished when the
    // count reaches 2.
    ASSERT_TRUE(qmxtest::waitFor([&] { return home->refreshTimes() == 2; }, 10000));
    EXPECT_EQ(standin().lastRequest("getHomeNewList").field("msgTime"), "20260313153000");
}

// Three pull-ups in a row on one screen: a page with older cards, a page that holds nothing new,
// and an empty page. Each starts from the state the one before left, so their order matters.
TEST_F(HomeScreenTest, PullUpPagesBackAndEndsWithNoHistory)
{
    HomeViewController *home = openHome();
    ASSERT_TRUE(home);
    // Size and last time are copied before the request, because msgArray() shows the live list,
    // which the reply makes longer.
    const int before = int(home->msgArray().size());
    const QString last = home->msgArray().last().msgTime;
    home->refreshTableFooterDidTriggerRefresh(home->tvMsg()->footerView());
    // bNDLoading going down marks the end of the pull-up, so the checks below run on the finished
    // list.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !home->tvMsg()->bNDLoading; }, 10000));
    EXPECT_EQ(standin().lastRequest("getMoreHisHomeList").field("msgTime"), last);
    EXPECT_EQ(home->endTime(), last);
    EXPECT_GT(home->msgArray().size(), before);
    EXPECT_LT(home->msgArray().last().msgTime, last);
    // After a page, endTime is the cursor that was sent and startTime the time of the oldest card
    // now listed.
    EXPECT_EQ(home->startTime(), home->msgArray().last().msgTime);

    // A page whose only message has the cursor's own time adds nothing: no more history.
    const QString cursor = home->msgArray().last().msgTime;
    standin().setReply("getMoreHisHomeList",
                       QVariantMap{{"success", true}, {"homeList", QVariantList{card(m_userId, "ms", cursor)}}});
    const int size = int(home->msgArray().size());
    home->refreshTableFooterDidTriggerRefresh(home->tvMsg()->footerView());
    ASSERT_TRUE(qmxtest::waitFor([&] { return !home->tvMsg()->bNDLoading; }, 10000));
    EXPECT_EQ(home->msgArray().size(), size);
    // The page did hold one message, so startTime takes that message's time, which equals the
    // cursor. The empty page further down leaves startTime empty instead.
    EXPECT_EQ(home->startTime(), cursor);
    const ui::Toast *toast = ui::Toast::current(m_delegate->navigation());
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->text(), "没有历史记录了...");
    EXPECT_EQ(toast->position(), ui::Toast::Position::Center);
    EXPECT_TRUE(qmxtest::waitFor([&] { return home->tvMsg()->footerView()->state() == QMXRefreshState::Normal; }));

    // An empty page: the no-more-data footer only.
    standin().setReply("getMoreHisHomeList", QVariantMap{{"success", true}, {"homeList", QVariantList{}}});
    home->refreshTableFooterDidTriggerRefresh(home->tvMsg()->footerView());
    ASSERT_TRUE(qmxtest::waitFor([&] { return !home->tvMsg()->bNDLoading; }, 10000));
    // No message means no time to take over: startTime is cleared and does not keep the value of
    // the previous page.
    EXPECT_EQ(home->startTime(), "");
    EXPECT_TRUE(qmxtest::waitFor([&] { return home->tvMsg()->footerView()->state() == QMXRefreshState::Normal; }));
}

// An empty list has no oldest card whose time could serve as the cursor for history. The pull-up
// therefore turns into a second getHomeNewList, and the footer has to be closed although no
// history reply will ever arrive.
TEST_F(HomeScreenTest, PullUpOnAnEmptyListSendsThePullDownAndClosesTheFooter)
{
    standin().setReply("getHomeNewList", QVariantMap{{"success", true}, {"homeList", QVariantList{}}});
    HomeViewController *home = openHome();
    ASSERT_TRUE(home);
    ASSERT_TRUE(home->msgArray().isEmpty());
    home->refreshTableFooterDidTriggerRefresh(home->tvMsg()->footerView());
    // One refresh from the first appear plus the one this pull-up sets off.
    ASSERT_TRUE(qmxtest::waitFor([&] { return home->refreshTimes() == 2; }, 10000));
    EXPECT_EQ(standin().requestCount("getMoreHisHomeList"), 0);
    // The list is still empty, so the default cursor is sent again.
    EXPECT_EQ(standin().lastRequest("getHomeNewList").field("msgTime"), "20110808080808");
    EXPECT_FALSE(home->tvMsg()->bNDLoading);
    EXPECT_TRUE(qmxtest::waitFor([&] { return home->tvMsg()->footerView()->state() == QMXRefreshState::Normal; }));
}

// Checks both sides of the limit: 40 characters stay as they are, 41 become the first 40 plus
// "...". The second row also carries an unreadable time.
TEST_F(HomeScreenTest, HeadlineRowsAreCutAfterFortyCharacters)
{
    // Each QChar is one UTF-16 unit, so the string's size() is exactly the number of characters
    // wanted.
    const QString forty = QString(40, QChar(0x80A1));
    const QString fortyOne = QString(41, QChar(0x80A1));
    const QVariantList rows{QVariantMap{{"title", "四十"}, {"content", forty}, {"msgTime", "20260313070000"}},
                            QVariantMap{{"title", "四十一"}, {"content", fortyOne}, {"msgTime", "bad"}}};
    // Headlines are kept in the user defaults as a JSON array of cards, each with its rows as JSON
    // text in "content". This must be written before openHome(), which builds the list from it.
    platform::UserDefaults::standard().setString(
        HomeViewController::HeadlinesKey, jsonText(QVariantList{QVariantMap{{"title", "头条"}, {"content", jsonText(QVariantMap{{"list", rows}})}}}));
    // The reply has no "homeList" and no headlines, so the seeded headline stays and is the one
    // card in the list.
    standin().setReply("getHomeNewList", QVariantMap{{"success", true}});
    HomeViewController *home = openHome();
    ASSERT_TRUE(home);
    ASSERT_EQ(home->msgArray().size(), 1);
    EXPECT_EQ(cellText(home, 1, 0, NewHomeMessageCell::ContentTag), forty);
    EXPECT_EQ(cellText(home, 1, 1, NewHomeMessageCell::ContentTag), QString(40, QChar(0x80A1)) + "...");
    // "20260313070000" is shown as month-day and hour:minute. The other row's "bad" cannot be read
    // as a time and gives an empty label, not the raw text.
    EXPECT_EQ(cellText(home, 1, 0, NewHomeMessageCell::TimeTag), "03-13 07:00");
    EXPECT_EQ(cellText(home, 1, 1, NewHomeMessageCell::TimeTag), "");
    EXPECT_EQ(cellText(home, 1, 0, NewHomeMessageCell::TitleTag), "四十");
}

// A title wider than its place ends in "…" and never runs into the time beside it; the card's own
// title likewise before its arrow.
TEST_F(HomeScreenTest, LongTitlesEndInAnEllipsisBesideTheirTime)
{
    // This title is meant to be wider than its label in a row. The isElided() check below fails if
    // a wider layout or a smaller font ever makes it fit.
    const QString longRow = QStringLiteral("上海浦东发展银行股份有限公司（600000）+4.33%");
    const QString longText = QStringLiteral("浦发银行今日放量上涨，收盘12.34元，成交额较上一交易日明显放大，"
                                            "银行板块整体走强，多只个股创出阶段新高，北向资金连续三日净买入。"
                                            "分析人士认为，随着经济数据回暖，低估值的银行股仍有修复空间，但短期涨幅较大，"
                                            "追高需谨慎。");
    // Row 0 has a title and a text that are both too long; row 1 has a short text, so the same
    // layout is also checked without shortening.
    const QVariantList cardRows{QVariantMap{{"title", longRow}, {"content", longText}, {"msgTime", "20260313153000"}},
                                QVariantMap{{"title", "万科A（000002）-3.10%"}, {"content", "收盘8.02元"},
                                            {"msgTime", "20260313153000"}}};
    QVariantMap longCard = card(m_userId, "home_hq", "20260313153000", cardRows, "HotspotArticleVC");
    // insert() replaces the "title" that card() has set, because a QVariantMap keeps one value per
    // key.
    longCard.insert("title", QStringLiteral("03月13日收评：上证指数+1.25%，收于3312.45点，两市成交额再度放大"));
    standin().setReply("getHomeNewList", QVariantMap{{"homeList", QVariantList{longCard}}});
    HomeViewController *home = openHome();
    ASSERT_TRUE(home);
    ASSERT_EQ(home->msgArray().size(), 1);
    ui::TableView *table = home->tvMsg()->tableView();
    const ui::IndexPath first(1, 0);
    table->scrollToRowAtIndexPath(first, ui::TableView::ScrollPosition::Top, false);
    QCoreApplication::processEvents();
    ui::TableViewCell *cell = table->cellForRowAtIndexPath(first);
    ASSERT_TRUE(cell);
    // The cast to ElidedLabel is needed for shownText() and isElided(): text() stays the full
    // string, shownText() is what fits.
    auto *title = qobject_cast<ElidedLabel *>(ui::viewWithTag(cell, NewHomeMessageCell::TitleTag));
    auto *time = qobject_cast<QLabel *>(ui::viewWithTag(cell, NewHomeMessageCell::TimeTag));
    ASSERT_TRUE(title);
    ASSERT_TRUE(time);
    EXPECT_EQ(title->text(), longRow) << "the whole text stays the label's";
    EXPECT_TRUE(title->isElided());
    EXPECT_TRUE(title->shownText().endsWith(QStringLiteral("…"))) << title->shownText().toStdString();
    // Measured with the label's own font, so the check holds for whatever font the test machine
    // supplies.
    EXPECT_LE(title->fontMetrics().horizontalAdvance(title->shownText()), title->width());
    // QRect::right() is the last pixel inside the rectangle. A title covering pixels 0 to 99 has
    // right() 99, so a time label starting at 100 passes and one starting at 99 fails.
    EXPECT_LT(title->geometry().right(), time->geometry().left()) << "the columns stay apart";
    EXPECT_LE(time->fontMetrics().horizontalAdvance(time->text()), time->width());
    // A text longer than the row's lines ends its last line in "…"; a short one is shown whole.
    struct Row {
        int row;
        QString text;
        bool elided;
    };
    // The table is still scrolled to row 0, so both rows have to be on screen together; the
    // assertion on the cell catches a layout where row 1 is not.
    for (const Row &r : {Row{0, longText, true}, Row{1, QStringLiteral("收盘8.02元"), false}}) {
        ui::TableViewCell *rowCell = table->cellForRowAtIndexPath(ui::IndexPath(1, r.row));
        ASSERT_TRUE(rowCell) << r.row;
        auto *content = qobject_cast<ElidedLabel *>(ui::viewWithTag(rowCell, NewHomeMessageCell::ContentTag));
        ASSERT_TRUE(content) << r.row;
        EXPECT_EQ(content->text(), r.text) << r.row;
        EXPECT_EQ(content->isElided(), r.elided) << r.row;
        const QStringList lines = content->shownText().split(QLatin1Char('\n'));
        // lineSpacing() includes the leading, which the last line does not need below it, so one
        // leading is added to the height. With a spacing of 20, a leading of 2 and a height of 58,
        // three lines fit: 3 * 20 is no more than 58 + 2.
        EXPECT_LE(lines.size() * content->fontMetrics().lineSpacing(), content->height() + content->fontMetrics().leading())
            << r.row;
        // Each line is measured by itself, since a total width would hide a single line that runs
        // out of the label.
        for (const QString &line : lines)
            EXPECT_LE(content->fontMetrics().horizontalAdvance(line), content->width()) << line.toStdString();
        if (r.elided) {
            // Every line the row holds is used before the text is shortened.
            EXPECT_EQ(lines.size(), (content->height() + content->fontMetrics().leading()) / content->fontMetrics().lineSpacing())
                << content->shownText().toStdString();
            // Guards the check above: in a row only one line high, filling every line would prove
            // nothing about wrapping.
            EXPECT_GE(lines.size(), 2);
            EXPECT_TRUE(lines.last().endsWith(QStringLiteral("…"))) << content->shownText().toStdString();
            // The first line must be an unchanged beginning of the text, so the shortening takes
            // place at the end and not at the start or in the middle.
            EXPECT_TRUE(r.text.startsWith(lines.first())) << lines.first().toStdString();
        } else {
            EXPECT_EQ(content->shownText(), r.text);
        }
    }
    auto *header = table->findChild<ElidedLabel *>();
    ASSERT_TRUE(header);
    // Gives the layout and painting time to settle before the picture is taken.
    qmxtest::wait(100);
    EXPECT_FALSE(qmxtest::screenshot(m_delegate->window(), "home_cards_elided").isEmpty());
}

// Checks the rule without a screen. Headline text is cut at 40 characters but keeps its markup;
// card text has line breaks turned into blanks, while other tags such as <b> stay as literal
// characters. The two treatments do not mix: "a<br/>b" is unchanged as a headline.
TEST_F(HomeScreenTest, RowTextRules)
{
    struct Case {
        bool headline;
        QString content, shown;
    };
    const Case cases[] = {
        {false, "a<br/>b<br>c", "a b c"},
        {false, "a\nb", "a b"},
        {false, "<b>x</b>", "<b>x</b>"},
        {true, "a<br/>b", "a<br/>b"},
        {true, QString(40, 'x'), QString(40, 'x')},
        {true, QString(41, 'x'), QString(40, 'x') + "..."},
        {true, "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NewHomeMessageCell::rowText(c.headline, c.content), c.shown) << c.content.toStdString();
}

TEST_F(HomeScreenTest, StoredRowTextWithBreaksShowsWordsSeparatedByBlanks)
{
    // The server escapes the markup inside the card's JSON text, so that it reaches the row.
    Msg stored;
    // The card is put straight into the store, and the reply set below adds none, so what is shown
    // has come through the database and not from the server.
    stored.userId = m_userId;
    stored.msgType = "ms";
    stored.msgTime = "20260313100000";
    stored.title = "<i>标题</i>";
    stored.content = "{\"list\":[{\"title\":\"行\",\"content\":\"a\\u003cbr/\\u003eb\\u003cbr\\u003ec\"}]}";
    MainMessageSQL::insertMessageToDB(stored);
    standin().setReply("getHomeNewList", QVariantMap{{"success", true}});
    HomeViewController *home = openHome();
    ASSERT_TRUE(home);
    ASSERT_EQ(home->msgArray().size(), 1);
    EXPECT_EQ(cellText(home, 1, 0, NewHomeMessageCell::ContentTag), "a b c");
    auto *header = qobject_cast<HomeViewHeaderView *>(home->tvMsg()->tableView()->headerViewForSection(1));
    ASSERT_TRUE(header);
    // The title is server text and has to appear with its tags visible. The plain text format
    // matters because QLabel's default AutoText may take such a string for rich text and hide the
    // tags.
    EXPECT_EQ(header->lbTitle()->text(), "<i>标题</i>");
    EXPECT_EQ(header->lbTitle()->textFormat(), Qt::PlainText);
}

// The card and its row name the same screen but carry different params, so the cached value shows
// which of the two taps was handled.
TEST_F(HomeScreenTest, TapsPassTheParamsAndOpenOnlyRegisteredScreens)
{
    struct Case {
        QString view;
        bool opens;
    };
    // One registered class name, then a path-like name, an empty one and an unknown one, all of
    // which must leave the home screen on top.
    const Case cases[] = {{"HotspotArticleVC", true}, {"../x", false}, {"", false}, {"NoSuchScreen", false}};
    for (const Case &c : cases) {
        // Without this, the card stored by the previous case would be loaded together with the new
        // one, or in place of it.
        SqlQuery::execute("delete from msg_homeme");
        standin().setReply("getHomeNewList",
                           QVariantMap{{"success", true},
                                       {"homeList", QVariantList{card(m_userId, "ms", "20260313100000",
                                                                      {QVariantMap{{"title", "行"}, {"pview", c.view},
                                                                                   {"params", "{\"row\":\"1\"}"}}},
                                                                      c.view)}}});
        HomeViewController *home = openHome();
        ASSERT_TRUE(home);
        ASSERT_EQ(home->msgArray().size(), 1);

        // A tap on the card's header. The params are put into the cache even when the named screen
        // does not open.
        home->onClickAction(1);
        EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary("msg_params", "msg_params").toString(),
                  "{\"t\":\"20260313100000\"}");
        EXPECT_EQ(topClass(), c.opens ? c.view : "HomeViewController") << c.view.toStdString();
        // Back to the home screen, so that the row tap below starts from the same place as the
        // header tap.
        if (c.opens)
            m_delegate->navigation()->popViewController(false);

        home->didSelectRowAtIndexPath(home->tvMsg()->tableView(), ui::IndexPath(1, 0));
        EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary("msg_params", "msg_params").toString(),
                  "{\"row\":\"1\"}");
        EXPECT_EQ(topClass(), c.opens ? c.view : "HomeViewController") << c.view.toStdString();

        // Out-of-range sections open nothing.
        QMXCache::shareQMXCache().setCache({});
        // The list has one card, so 1 is the only valid section: 0 lies before the cards and 2
        // behind them. The cache was emptied just before, so an invalid value proves that neither
        // call wrote any params.
        home->onClickAction(0);
        home->onClickAction(2);
        EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary("msg_params", "msg_params").isValid());
        // Ends this case's app; the next pass opens a new one with its own reply.
        m_delegate.reset();
    }
}

TEST_F(HomeScreenTest, AWaitingWidgetLinkOpensTheStockScreenInsteadOfThePullDown)
{
    // The link has to be waiting before the home screen appears, as it is looked up at that point.
    QMXCache::shareQMXCache().putValueToParamDictionary(
        "WidgetPageToParam", QVariantMap{{"WidgetPageToType", "1"}, {"fdm", "sh600000"}}, "WidgetPageToParam");
    // Opened with false because no pull-down follows here that could be waited for.
    HomeViewController *home = openHome(false);
    ASSERT_TRUE(home);
    ASSERT_TRUE(qmxtest::waitFor([&] { return topClass() == "StockViewController"; }));
    qmxtest::wait(200);
    EXPECT_EQ(standin().requestCount("getHomeNewList"), 0);
    EXPECT_EQ(home->refreshTimes(), 0u);
    // The link is used up by opening the stock screen. If it stayed, a later appear could find it
    // again.
    EXPECT_FALSE(QMXCache::shareQMXCache().cache().contains("WidgetPageToParam"));
    // The widget's "fdm" value arrives as the "fullcode" that the stock screen reads.
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary("QuotationStock", "fullcode").toString(), "sh600000");
}

// The replies are written as raw JSON so that wrong shapes can be sent. A missing "success" is
// accepted, while false and the string "false" both reject the reply. Bad elements are skipped one
// by one: of the five in "elements not objects" the sound card is still stored. A damaged
// "hotList" does not cost the cards beside it.
TEST_F(HomeScreenTest, BadListRepliesStoreOnlyWhatIsSound)
{
    struct Case {
        QString name;
        QByteArray reply;
        int stored;
    };
    // The user id is left empty here and filled in for each case below. The compact format
    // matters: with a blank after the colon the replacement would not find its place.
    const QByteArray good = QJsonDocument::fromVariant(card("", "ms", "20260313100000")).toJson(QJsonDocument::Compact);
    const Case cases[] = {
        {"homeList null", R"({"success":true,"homeList":null})", 0},
        {"homeList an object", R"({"success":true,"homeList":{"msgTime":"20260313100000"}})", 0},
        {"elements not objects", R"({"homeList":[1,"x",null,[],)" + good + "]}", 1},
        {"success false", R"({"success":false,"msg":"忙","homeList":[)" + good + "]}", 0},
        {"success \"false\"", R"({"success":"false","homeList":[)" + good + "]}", 0},
        {"hotList damaged", R"({"hotList":"oops","homeList":[)" + good + "]}", 1},
        {"not an object", R"([1,2,3])", 0},
    };
    for (const Case &c : cases) {
        SqlQuery::execute("delete from msg_homeme");
        QByteArray body = c.reply;
        body.replace("\"userId\":\"\"", ("\"userId\":\"" + m_userId + "\"").toUtf8());
        standin().setReply("getHomeNewList", body);
        HomeViewController *home = openHome();
        ASSERT_TRUE(home) << c.name.toStdString();
        // The store and the shown list must agree. No headlines are stored in this test, so no
        // extra cards are counted.
        EXPECT_EQ(MainMessageSQL::queryMessageWithUserId(m_userId).size(), c.stored) << c.name.toStdString();
        EXPECT_EQ(home->msgArray().size(), c.stored) << c.name.toStdString();
        EXPECT_FALSE(home->tvMsg()->bRDLoading) << c.name.toStdString();
        EXPECT_TRUE(qmxtest::waitFor([&] { return home->tvMsg()->headerView()->state() == QMXRefreshState::Normal; })) << c.name.toStdString();
        m_delegate.reset();
    }
}

// Of these values only the last is an array that contains an object. It has a title and no
// content, which gives a headline card without rows rather than no card.
TEST_F(HomeScreenTest, DamagedHeadlinesGiveNoHeadlineCards)
{
    const QStringList values{"not json", "{\"a\":1}", "[]", "[1,\"x\"]", "", "[{\"title\":\"好\"}]"};
    for (const QString &value : values) {
        platform::UserDefaults::standard().setString(HomeViewController::HeadlinesKey, value);
        standin().setReply("getHomeNewList", QVariantMap{{"homeList", QVariantList{}}});
        HomeViewController *home = openHome();
        ASSERT_TRUE(home);
        // "{\"a\":1}" is an object, "[1,\"x\"]" an array without objects, so the prefix "[{" picks
        // out the one sound value.
        const bool sound = value.startsWith("[{");
        EXPECT_EQ(home->msgArray().size(), sound ? 1 : 0) << value.toStdString();
        if (sound) {
            EXPECT_EQ(home->msgArray().first().tpType, Msg::HeadlineType);
            EXPECT_TRUE(home->msgArray().first().newsPagerArray.isEmpty());
        }
        m_delegate.reset();
    }
}

// Whatever goes wrong with the request, the refresh must still end: the counter goes up, the
// loading flag goes down, the header closes and the cards stay.
TEST_F(HomeScreenTest, AFailedOrLateRequestKeepsTheStoredList)
{
    HomeViewController *home = openHome();
    ASSERT_TRUE(home);
    const qsizetype shown = home->msgArray().size();
    ASSERT_GT(shown, 2);

    // A server error, then a reply that comes too late.
    for (const int status : {500, 0}) {
        if (status)
            standin().setReply("getHomeNewList", QByteArray("<html>down</html>"), status);
        else
            pointBaseUrlsAt(1); // nothing listens there
        // Compared with the value before each pull, since the counter runs on through both passes.
        const quint64 before = home->refreshTimes();
        home->tvMsg()->didNoDragForLoading();
        ASSERT_TRUE(qmxtest::waitFor([&] { return home->refreshTimes() > before; }, 15000)) << status;
        EXPECT_FALSE(home->tvMsg()->bRDLoading);
        EXPECT_TRUE(qmxtest::waitFor([&] { return home->tvMsg()->headerView()->state() == QMXRefreshState::Normal; }));
        EXPECT_EQ(home->msgArray().size(), shown);
    }
}

// A user signs out while a request is under way. The reply holds a sound card for that user, which
// must not be stored, yet the refresh still has to finish and close the header.
TEST_F(HomeScreenTest, AReplyAfterSignOutIsDropped)
{
    HomeViewController *home = openHome();
    ASSERT_TRUE(home);
    // The first load has filled the table. Once it is empty, a card found at the end could only
    // come from the late reply.
    SqlQuery::execute("delete from msg_homeme");
    standin().setReply("getHomeNewList",
                       StandinReply::json(QVariantMap{{"homeList", QVariantList{card(m_userId, "ms", "20260313110000")}}}));
    StandinReply slow = StandinReply::json(QVariantMap{{"homeList", QVariantList{card(m_userId, "ms", "20260313110000")}}});
    // Keeps the request open long enough for the sign-out to happen between its arrival and its
    // answer.
    slow.delayMs = 400;
    standin().setReply("getHomeNewList", slow);
    const quint64 before = home->refreshTimes();
    home->tvMsg()->didNoDragForLoading();
    // Request 1 was the first appear. Waiting for the second to arrive makes sure the sign-out
    // does not come before it has been sent.
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount("getHomeNewList") == 2; }));
    Session::current().signOut();
    // The counter goes up even for a dropped reply, which makes it usable as the sign that the
    // reply has been dealt with.
    ASSERT_TRUE(qmxtest::waitFor([&] { return home->refreshTimes() > before; }, 10000));
    EXPECT_TRUE(MainMessageSQL::queryMessageWithUserId(m_userId).isEmpty());
    EXPECT_TRUE(qmxtest::waitFor([&] { return home->tvMsg()->headerView()->state() == QMXRefreshState::Normal; }));
}

// The button's opacity follows 1 + y / 20 and stops at 0. An offset of -10 gives 0.5 and -15 gives
// 0.25.
TEST_F(HomeScreenTest, NewMessagesButtonFadesAsTheListIsPulledDown)
{
    HomeViewController *home = openHome();
    ASSERT_TRUE(home);
    struct Case {
        double y, alpha;
    };
    // Whole at rest, so that its white title reads; gone once the list is 20 points down.
    const Case cases[] = {{0, 1.0}, {-10, 0.5}, {-15, 0.25}, {-20, 0.0}, {-40, -1.0}};
    // A negative offset means the list is pulled down. The scroll handler is called directly, so
    // no gesture is needed.
    for (const Case &c : cases) {
        home->tvMsg()->tableView()->setContentOffset(QPointF(0, c.y));
        home->scrollViewDidScroll(home->tvMsg()->tableView());
        // For -40 the table holds the unclamped -1.0; std::max turns it into the expected 0.
        EXPECT_NEAR(ui::alpha(home->btnNewMsg()), std::max(0.0, c.alpha), 1e-9) << c.y;
    }
}

// ---- the menu host ----

TEST_F(HomeScreenTest, MenuGeometryFollowsThePosition)
{
    // The position is limited to 0..230, and the other values follow it in a straight line: scale
    // = 1 - 0.1 * x / 230, alpha = 0.2 + 0.8 * x / 230. At 115, half way, that is 0.95 and 0.6.
    // Positions -30 and 400 act like 0 and 230.
    HomeViewController *home = openHome();
    ASSERT_TRUE(home);
    struct Case {
        double x;
        int frameX;
        double scale, alpha;
    };
    const Case cases[] = {{0, 0, 1.0, 0.2}, {115, 115, 0.95, 0.6}, {230, 230, 0.9, 1.0}, {-30, 0, 1.0, 0.2},
                          {400, 230, 0.9, 1.0}};
    for (const Case &c : cases) {
        home->moveViewWithX(c.x);
        // The frame's left edge is the position itself: shrinking the view must not shift it, as
        // the case of 230 at scale 0.9 shows.
        EXPECT_EQ(ui::frame(home->mainView()).x(), c.frameX) << c.x;
        // m11 is the horizontal and m22 the vertical scale; they have to match or the content
        // would look squeezed.
        EXPECT_NEAR(ui::transform(home->mainView()).m11(), c.scale, 1e-9) << c.x;
        EXPECT_NEAR(ui::transform(home->mainView()).m22(), c.scale, 1e-9) << c.x;
        EXPECT_NEAR(ui::alpha(home->mainLeftMenuView()), c.alpha, 1e-6) << c.x;
        EXPECT_NEAR(ui::alpha(home->ivStatusBar()), c.alpha, 1e-6) << c.x;
    }
}

// Letting go slides the content to one of two ends, 0 or 230, and the limit is 153: 152 goes back
// and 153 goes on. The cases share one screen, so a closing drag is also tried after an open menu.
TEST_F(HomeScreenTest, AReleasedDragOpensFrom153On)
{
    HomeViewController *home = openHome();
    ASSERT_TRUE(home);
    struct Case {
        double x;
        bool open;
    };
    const Case cases[] = {{152, false}, {153, true}, {0, false}, {229, true}, {100, false}};
    for (const Case &c : cases) {
        home->moveViewWithX(c.x);
        home->stopMoveView();
        qmxtest::waitForAnimations(home);
        EXPECT_EQ(ui::frame(home->mainView()).x(), c.open ? 230 : 0) << c.x;
        EXPECT_EQ(home->mainLeftMenuView()->isShowMenu(), c.open) << c.x;
        // While the menu is open the list is disabled and the tap gesture enabled, so a touch on
        // the visible part of the list closes the menu instead of scrolling or opening a card.
        // Closed, it is the other way round.
        EXPECT_EQ(home->tableViewTapGesture()->isEnabled(), c.open) << c.x;
        EXPECT_EQ(home->tvMsg()->isEnabled(), !c.open) << c.x;
        // The title bar's right part moves once the slide has ended.
        EXPECT_TRUE(qmxtest::waitFor([&] { return ui::frame(home->lastBtnView()).x() == (c.open ? 320 : 187); })) << c.x;
    }
}

TEST_F(HomeScreenTest, TheMenuOpensByButtonAndDragAndClosesByTap)
{
    HomeViewController *home = openHome();
    ASSERT_TRUE(home);
    qmxtest::tap(home->btnMainList());
    qmxtest::waitForAnimations(home);
    EXPECT_EQ(ui::frame(home->mainView()).x(), 230);
    EXPECT_TRUE(home->mainLeftMenuView()->isShowMenu());

    // The content starts at x 230 when the menu is open, so 270 hits the list and not the menu.
    qmxtest::tap(home, QPoint(270, 300)); // on the part of the list still on screen
    qmxtest::waitForAnimations(home);
    EXPECT_EQ(ui::frame(home->mainView()).x(), 0);
    EXPECT_FALSE(home->mainLeftMenuView()->isShowMenu());

    // A horizontal drag across the list opens it; a short one springs back. (Dragged on the
    // screen, which stays put, while the content slides under the finger.)
    qmxtest::drag(home, QPoint(20, 300), QPoint(250, 305));
    qmxtest::waitForAnimations(home);
    EXPECT_EQ(ui::frame(home->mainView()).x(), 230);
    // Back by 40 points from 230 leaves 190, still at or above 153, so the menu stays open.
    qmxtest::drag(home, QPoint(280, 300), QPoint(240, 300));
    qmxtest::waitForAnimations(home);
    EXPECT_EQ(ui::frame(home->mainView()).x(), 230);
    home->rightBtnAction();
    qmxtest::waitForAnimations(home);
    EXPECT_EQ(ui::frame(home->mainView()).x(), 0);
    // 100 points of travel stay below 153, so the content returns to 0.
    qmxtest::drag(home, QPoint(20, 300), QPoint(120, 300));
    qmxtest::waitForAnimations(home);
    EXPECT_EQ(ui::frame(home->mainView()).x(), 0);
}

// Each row gives an item and its count of new entries, then the cache flags, the item's class name
// after the tap, and the screen on top. An unknown screen does not stop the flags from being set:
// "Nope" still asks for a header refresh.
TEST_F(HomeScreenTest, MenuTapRules)
{
    HomeViewController *home = openHome();
    ASSERT_TRUE(home);
    struct Case {
        QString name;
        bool isComponents;
        int number;
        QString viewController;
        int newNum;
        bool welcome, newspaper, refreshHeader;
        QString keptName;
        QString top;
    };
    // The components here set the welcome flag, except number 100000. A count above 0 on a plain
    // row sets the header refresh, except on row 5. The name is shortened to "StockPKIndex" for
    // number 14 as a component, but not for the same number on a plain row.
    const Case cases[] = {
        {"component", true, 12, "HotspotArticleVC", 0, true, false, false, "HotspotArticleVC", "HotspotArticleVC"},
        {"component market", true, 100000, "HotspotArticleVC", 0, false, false, false, "HotspotArticleVC", "HotspotArticleVC"},
        {"newspaper component", true, 13, "SubscribedNewPaperList", 0, true, true, false, "SubscribedNewPaperList", "HomeViewController"},
        {"pk component", true, 14, "StockPKIndexViewController", 0, true, false, false, "StockPKIndex", "HomeViewController"},
        {"pk entry not a component", false, 14, "StockPKIndexViewController", 0, false, false, false, "StockPKIndexViewController", "HomeViewController"},
        {"row with a count", false, 2, "HotspotArticleVC", 3, false, false, true, "HotspotArticleVC", "HotspotArticleVC"},
        {"row 5 with a count", false, 5, "HotspotArticleVC", 3, false, false, false, "HotspotArticleVC", "HotspotArticleVC"},
        {"landscape arena unknown", false, 8, "KLinearenaPublicMainVC", 0, false, false, false, "KLinearenaPublicMainVC", "HomeViewController"},
        {"unknown", false, 9, "Nope", 1, false, false, true, "Nope", "HomeViewController"},
    };
    for (const Case &c : cases) {
        // Flags left by the previous case would otherwise pass for this one's. A missing key reads
        // as false, so "not set" and "set to false" count the same below.
        QMXCache::shareQMXCache().setCache({});
        // A new item for each case, because the tap may rewrite its viewController.
        auto item = std::make_shared<MainLeftMenuItem>();
        item->isComponents = c.isComponents;
        item->number = c.number;
        item->viewController = c.viewController;
        home->mainLeftMenuItemOnClick(0, item, c.newNum);
        QMXCache &cache = QMXCache::shareQMXCache();
        EXPECT_EQ(cache.getValueFromModelDictionary("ShowWelcomeImage", "ShowWelcomeImage").toBool(), c.welcome) << c.name.toStdString();
        EXPECT_EQ(cache.getValueFromModelDictionary("Newspaper", "needUpdate").toBool(), c.newspaper) << c.name.toStdString();
        EXPECT_EQ(cache.getValueFromModelDictionary("RefreshHeader", "RefreshHeader").toBool(), c.refreshHeader) << c.name.toStdString();
        EXPECT_EQ(item->viewController, c.keptName) << c.name.toStdString();
        EXPECT_EQ(topClass(), c.top) << c.name.toStdString();
        if (topClass() != "HomeViewController")
            m_delegate->navigation()->popViewController(false);
    }
    home->mainLeftMenuUserInfoOnClick();
    EXPECT_EQ(topClass(), "MyHomeViewController");
}

TEST_F(HomeScreenTest, AnEditedProfileReachesTheMenu)
{
    HomeViewController *home = openHome();
    ASSERT_TRUE(home);
    ASSERT_TRUE(home->mainLeftMenuView()->user());
    EXPECT_EQ(home->mainLeftMenuView()->user()->userId, m_userId);
    // A copy, so the fixture's own user keeps the old name and the new one can reach the menu only
    // through userInfoChanged().
    QMXUser edited = *m_user;
    edited.name = "新名字";
    home->userInfoChanged(edited);
    ASSERT_TRUE(home->mainLeftMenuView()->user());
    EXPECT_EQ(home->mainLeftMenuView()->user()->name, "新名字");
}

// One event is expected per entry, chosen by the account type and by whether the user has just
// registered; an unknown type sends none. The registration mark is a cache entry that must be gone
// afterwards, or the next entry would count as a registration again.
TEST_F(HomeScreenTest, EntryEventFollowsTheAccountKind)
{
    struct Case {
        QString type;
        bool registered;
        QString event, text;
    };
    const Case cases[] = {
        {"mb", false, "MTAPhoneLoginToHome", "(4-3-0)成功登录主页"},
        {"mb", true, "MTAPhoneRegToHome", "(4-4-5)成功登录主页"},
        {"weixin", false, "MTAWeiXinLoginToHome", "(1-3-0)成功登录主页"},
        {"qq", true, "MTAQQRegToHome", "(2-3-5)成功登录主页"},
        {"sinawb", false, "MTAWeiboLoginToHome", "(3-3-0)成功登录主页"},
        {"other", false, "", ""},
    };
    for (const Case &c : cases) {
        // Type and mark are set before openHome(), because the event is sent while the screen is
        // being opened.
        m_user->type = c.type;
        if (c.registered)
            QMXCache::shareQMXCache().putValueToParamDictionary("HomeContactDict", true, "HomeContactValue");
        m_analytics->clear();
        HomeViewController *home = openHome(false);
        ASSERT_TRUE(home);
        QStringList events;
        // Other kinds of analytics calls are left out. Comparing the whole list also catches an
        // event that is sent twice.
        for (const auto &call : m_analytics->calls()) {
            if (call.kind == "event")
                events << call.name + "=" + call.properties.value("ClickType").toString();
        }
        const QStringList expected = c.event.isEmpty() ? QStringList() : QStringList{c.event + "=" + c.text};
        EXPECT_EQ(events, expected) << c.type.toStdString();
        EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary("HomeContactDict", "HomeContactValue").isValid());
        m_delegate.reset();
    }
}

// Takes two pictures for a person to look at. The test itself checks the number of cards and that
// a picture was made, not what it shows.
TEST_F(HomeScreenTest, ScreenshotsOfTheListAndTheOpenMenu)
{
    const QVariantList rows{QVariantMap{{"title", "沪深两市成交额再度放大"}, {"content", "市场人士认为，成交放大表明增量资金正在入场，短期内结构性行情有望延续。"},
                                        {"msgTime", "20260313070000"}},
                            QVariantMap{{"title", "监管层发布新规"}, {"content", "新规对临时公告的时限和内容提出了更明确的要求。"},
                                        {"msgTime", "20260313071500"}}};
    // This one headline and the two cards of the reply make up the 3 entries expected below.
    platform::UserDefaults::standard().setString(
        HomeViewController::HeadlinesKey,
        jsonText(QVariantList{QVariantMap{{"title", "今日头条"}, {"content", jsonText(QVariantMap{{"list", rows}})}}}));
    // The first row's text contains a <br/>, so the picture also shows a line break turned into a
    // blank.
    const QVariantList cardRows{QVariantMap{{"title", "平安银行（000001）+9.98%"}, {"content", "收盘12.34元<br/>领涨样本股"},
                                            {"msgTime", "20260313153000"}},
                                QVariantMap{{"title", "万科A（000002）-3.10%"}, {"content", "收盘8.02元"},
                                            {"msgTime", "20260313153000"}}};
    standin().setReply("getHomeNewList",
                       QVariantMap{{"homeList", QVariantList{card(m_userId, "home_hq", "20260313153000", cardRows, "HotspotArticleVC"),
                                                             card(m_userId, "home_talk", "20260313120000", cardRows)}}});
    HomeViewController *home = openHome();
    ASSERT_TRUE(home);
    ASSERT_EQ(home->msgArray().size(), 3);
    // A fixed window size keeps the pictures comparable between runs.
    m_delegate->window()->resize(320, 568);
    // The pull-down's header has closed (its room above the list animates away after the load).
    ASSERT_TRUE(qmxtest::waitFor([&] { return home->tvMsg()->tableView()->contentInset().top == 0; }, 5000));
    // The strip's place (the live strip's) scrolled away: the headline card and two cards.
    home->tvMsg()->tableView()->setContentOffset(QPointF(0, 200));
    qmxtest::wait(300);
    // repaint() paints at once, whereas update() would wait for the event loop, so the picture
    // shows the scrolled list.
    home->tvMsg()->tableView()->viewport()->repaint();
    EXPECT_FALSE(qmxtest::screenshot(m_delegate->window(), "home_list").isEmpty());
    home->mainMenuListAction();
    qmxtest::waitForAnimations(home);
    EXPECT_FALSE(qmxtest::screenshot(m_delegate->window(), "home_menu_open").isEmpty());
}

} // namespace
