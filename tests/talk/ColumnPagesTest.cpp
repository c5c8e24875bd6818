// The column pages with their requests recorded: the issue table's modes, the head's heights, the
// other user's page (parameters, pages, subscribing, opening an issue and the subscribers) and
// one's own page (the new-issue row, the settings key, reloading after a change).
#include "ColumnsSupport.h"

#include "core/CommonUtil.h"
#include "core/SqlQuery.h"
#include "platform/Palette.h"
#include "platform/SearchBar.h"
#include "toolkit/QMXRefreshTableFooterView.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

#include <QLabel>
#include <QPushButton>

namespace talktest {
namespace {

using Requests = StockTalkRoomRequests;

// The order key holds its title with a margin at each side, and ends where the title bar's key does.
::testing::AssertionResult orderKeyFits(StockTalkInfoController *page)
{
    // Returns an AssertionResult instead of asserting, so a failure names the title and the widths
    // at the line of the calling test.
    const QPushButton *key = page->rightButton();
    const int needed = key->fontMetrics().horizontalAdvance(key->text()) + 2 * StockTalkInfoController::KeyTextMargin;
    // Two lower limits: a short title still gets the usual KeyWidth, and a long one widens the key
    // as far as its text needs.
    if (key->width() < needed || key->width() < StockTalkInfoController::KeyWidth)
        return ::testing::AssertionFailure() << key->text().toStdString() << ": " << key->width() << " < " << needed;
    // QRect::right() is the last column inside the rectangle, one less than x plus width, so
    // screenWidth - 9 leaves a margin of 8 points.
    if (key->geometry().right() != ui::metrics::screenWidth - 9)
        return ::testing::AssertionFailure() << "right edge at " << key->geometry().right();
    return ::testing::AssertionSuccess();
}

// What the table told its screen.
class TableCalls : public StockTalkInfoTableViewDelegate {
public:
    // One log for all callbacks, in the order they came: "header", "footer" and "new" for the
    // edges and the new-issue row, and the issue's id for a tapped issue.
    QStringList calls;
    void stockTalkInfoTableViewHeaderDidTriggerRefresh(StockTalkInfoTableView *, QMXRefreshTableHeaderView *) override
    {
        calls << QStringLiteral("header");
    }
    void stockTalkInfoTableViewFooterDidTriggerRefresh(StockTalkInfoTableView *, QMXRefreshTableFooterView *) override
    {
        calls << QStringLiteral("footer");
    }
    void stockTalkInfoTableViewCreateNewButtonClicked(StockTalkInfoTableView *) override { calls << QStringLiteral("new"); }
    void stockTalkInfoTableViewDidSelectRowAtStockTalkIssueItem(StockTalkInfoTableView *, ui::TableView *,
                                                                StockTalkIssueItem *issue) override
    {
        // Reads the id through the pointer without a check, so the table has to report a row only
        // when there is an issue behind it.
        calls << issue->issueId;
    }
};

// A minimal issue of column 301: issue(1) has the id "5001" and the title for number 1, and its
// other fields keep their defaults.
StockTalkIssueItem issue(int n)
{
    StockTalkIssueItem i;
    i.issueId = QString::number(5000 + n);
    i.talkId = QStringLiteral("301");
    i.issueTitle = QStringLiteral("第%1期").arg(n);
    return i;
}

// Runs the table alone, with a recording delegate in place of a page, so that each mode's rows,
// heights and taps can be checked without any request.
TEST_F(ColumnsFixture, TheIssueTableShowsTheRowsOfItsModeAndReportsTaps)
{
    StockTalkInfoTableView table(QRect(0, 0, 320, 504));
    TableCalls delegate;
    table.setDelegate(&delegate);
    table.tableData() = {issue(1), issue(2), issue(3)};
    StockTalkSubscribedItem column;
    // A description this short leaves the head at its least height, which the check against
    // BaseHeight below depends on.
    column.talkDesc = QStringLiteral("短");
    table.setStockTalkSubscribedItem(column);
    ui::TableView *t = table.tableView();
    struct Case {
        int mode;
        int head;
        int issues;
        QStringList taps; // rows 0..3 of section 1
    };
    // The modes side by side: 1 has a head and issues, 2 adds the new-issue row before them, 4 has
    // issues without a head, and 0 and 3 show nothing although the same three issues are loaded.
    const QList<Case> cases = {
        {1, 1, 3, {"5001", "5002", "5003"}},
        {2, 1, 4, {"new", "5001", "5002", "5003"}},
        {4, 0, 3, {"5001", "5002", "5003"}},
        {0, 0, 0, {}},
        {3, 0, 0, {}},
    };
    for (const Case &c : cases) {
        // Setting the mode does not stand alone here: the rows are counted only after the table
        // has been reloaded.
        table.setMode(c.mode);
        t->reloadData();
        EXPECT_EQ(rows(t, 0), c.head) << "mode " << c.mode;
        EXPECT_EQ(rows(t, 1), c.issues) << "mode " << c.mode;
        delegate.calls.clear();
        // Four rows are tapped in every mode, also where there are fewer. In mode 1 row 3 lies
        // past the end and must report nothing. In mode 2 row 0 is the new-issue row, so row 3 is
        // the third issue, "5003".
        for (int row = 0; row < 4; ++row)
            table.didSelectRowAtIndexPath(t, ui::IndexPath(1, row));
        table.didSelectRowAtIndexPath(t, ui::IndexPath(0, 0));
        EXPECT_EQ(delegate.calls, c.taps) << "mode " << c.mode << ": section 0 taps do nothing";
        if (c.issues > 0) {
            const qreal first = table.heightForRowAtIndexPath(t, ui::IndexPath(1, 0));
            // Only mode 2 begins with the lower-purpose row of its own height; row 1 is an issue
            // in every mode that has rows, so its height never varies.
            EXPECT_EQ(first, c.mode == 2 ? StockTalkSubscribedAddCell::Height : StockTalkSubscribedCell::Height);
            EXPECT_EQ(table.heightForRowAtIndexPath(t, ui::IndexPath(1, 1)), StockTalkSubscribedCell::Height);
        }
        if (c.head) {
            EXPECT_EQ(table.heightForRowAtIndexPath(t, ui::IndexPath(0, 0)), StockTalkInfoView::BaseHeight);
        }
    }
    // The list's edges set their flags before they ask.
    table.refreshTableHeaderDidTriggerRefresh(table.refreshTableView()->headerView());
    EXPECT_TRUE(table.refreshTableView()->bRDLoading);
    EXPECT_TRUE(table.refreshTableView()->bDragDir);
    table.refreshTableFooterDidTriggerRefresh(table.refreshTableView()->footerView());
    EXPECT_TRUE(table.refreshTableView()->bNDLoading);
    EXPECT_FALSE(table.refreshTableView()->bDragDir);
    // The log was emptied for mode 3, which reports no taps, so its last two entries are the calls
    // just made, in order.
    EXPECT_EQ(delegate.calls.mid(delegate.calls.size() - 2), QStringList({"header", "footer"}));
}

TEST(ColumnHead, HeightFollowsTheDescription)
{
    // Pairs of description height and head height, following max(description, 72) + 60. Up to 72
    // points the head stays at 132; 72.5 gives 132.5, so nothing is rounded here, and 400 gives
    // 460.
    const QList<std::pair<qreal, qreal>> heights = {{0, 132}, {40, 132}, {72, 132}, {72.5, 132.5}, {100, 160}, {400, 460}};
    for (const auto &[description, head] : heights)
        EXPECT_EQ(StockTalkInfoView::heightForDescription(description), head) << description << " points";

    StockTalkInfoView view;
    StockTalkSubscribedItem column;
    column.userName = QStringLiteral("老周");
    column.orderNum = 12345;
    // A single character, 120 Chinese characters, which can wrap anywhere, and 300 letters without
    // a space to break at. One view loads all three in turn, so each load has to lay the head out
    // anew.
    for (const QString &desc : {QStringLiteral("短"), QString(120, QChar(0x80A1)), QString(300, QLatin1Char('A'))}) {
        column.talkDesc = desc;
        view.loadData(&column);
        // Measured as the view must do it: font size 16 within 232 points of width, rounded up so
        // that the last line isn't clipped.
        const qreal measured = std::ceil(CommonUtil::getPerfectSizeByText(desc, 16, 232).height());
        EXPECT_EQ(view.descLabel()->height(), int(measured));
        EXPECT_EQ(view.descLabel()->width(), 232);
        // The label takes the measured height even when it is small, while the head reserves at
        // least 72 points for it. The widget's own height is a whole number, so a fraction in the
        // frame is rounded up.
        EXPECT_EQ(view.thisFrame().height(), std::max<qreal>(measured, 72) + 60) << desc.size() << " characters";
        EXPECT_EQ(view.height(), int(std::ceil(view.thisFrame().height())));
    }
    EXPECT_EQ(view.titleLabel()->text(), QStringLiteral("老周的栏目介绍:"));
    EXPECT_EQ(view.countLabel()->text(), QStringLiteral("订阅量:") + CommonUtil::formatDateForLong(12345));
    // The same column is loaded again with the flag set: the title then speaks of "my" column and
    // no longer uses the host's name, which is still in the item.
    view.setBMyself(true);
    view.loadData(&column);
    EXPECT_EQ(view.titleLabel()->text(), QStringLiteral("我的栏目介绍:"));
    // Nothing happens without a column.
    view.loadData(nullptr);
    EXPECT_EQ(view.titleLabel()->text(), QStringLiteral("我的栏目介绍:"));
}

// A page can also be opened from a message, whose parameters arrive as one JSON text. Only an id
// that is a whole number, or a text of digits, may lead to a request.
TEST_F(ColumnsFixture, AMessageNamesTheColumnByANumberOrDigits)
{
    struct Case {
        QString params;
        QString talkId; // empty: nothing is asked for
    };
    // 15 and "15" mean the same column, and an extra field does no harm. Letters, a fraction,
    // null, an object, a bare array and text that isn't JSON all give no id, and the page still
    // opens but asks for nothing.
    const QList<Case> cases = {
        {R"({"talkId": 15})", "15"},          {R"({"talkId": "15"})", "15"}, {R"({"talkId": 7, "orderNum": 3})", "7"},
        {R"({"talkId": "abc"})", ""},         {R"({"talkId": 1.5})", ""},    {R"({"talkId": null})", ""},
        {R"({"talkId": {"id": 1}})", ""},     {R"([15])", ""},               {"not json", ""},
    };
    for (const Case &c : cases) {
        req->sent.clear();
        auto *page = openWith<StockTalkInfoController>(QStringLiteral("StockTalkInfoController"),
                                                       {{"msg_params", c.params}}, QStringLiteral("msg_params"));
        ASSERT_TRUE(page) << c.params.toStdString();
        // The page takes the parameters out of the shared cache while opening; left there, they
        // could be read again by the next page that looks under the same name.
        EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(QStringLiteral("msg_params"), QStringLiteral("msg_params")).isValid());
        const auto sent = req->of(Requests::GetTalkIssue);
        if (c.talkId.isEmpty()) {
            EXPECT_TRUE(sent.isEmpty()) << c.params.toStdString();
        } else {
            ASSERT_EQ(sent.size(), 1) << c.params.toStdString();
            // The order of the fields is part of the check: page, user, column.
            EXPECT_EQ(RecordingRoomRequests::texts(sent[0]), QStringList({"1", userId(), c.talkId}));
        }
        EXPECT_TRUE(page->titleLabel()->text().isEmpty()) << "the title waits for the reply";
        back();
    }
    // The subscriber grid reads the same message the same way.
    req->sent.clear();
    auto *grid = openWith<StockTalkSubscriberInfo>(QStringLiteral("StockTalkSubscriberInfo"),
                                                    {{"msg_params", R"({"talkId": 7, "orderNum": 3})"}}, QStringLiteral("msg_params"));
    ASSERT_TRUE(grid);
    // The message calls the count orderNum, while the pages of this application pass it as
    // totalCount; both end in the grid's totalCount. The grid's request also puts the column
    // before the page.
    EXPECT_EQ(grid->totalCount(), 3);
    ASSERT_EQ(req->of(Requests::SubscriberInfo).size(), 1);
    EXPECT_EQ(RecordingRoomRequests::texts(req->of(Requests::SubscriberInfo)[0]), QStringList({"7", "1"}));
}

// Follows one page from opening to the end of a subscription. The steps build on each other: the
// paging leaves 2 rows at page 1, and the stored issues it leaves behind are what ending the
// subscription has to remove.
TEST_F(ColumnsFixture, AnotherUsersColumnPagesSubscribesAndEndsTheSubscription)
{
    auto *page = openWith<StockTalkInfoController>(QStringLiteral("StockTalkInfoController"),
                                                   {{"talkId", "301"}, {"talkName", QStringLiteral("老周说盘")}});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("老周说盘"));
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(StockTalkDict, QStringLiteral("talkId")).isValid());
    // Until the reply says whether the user has subscribed, the key has no meaning and stays
    // disabled, and the table has no rows in either section.
    EXPECT_FALSE(page->rightButton()->isEnabled());
    EXPECT_EQ(rows(page->tableView()->tableView(), 0) + rows(page->tableView()->tableView(), 1), 0) << "empty before the reply";
    ASSERT_EQ(RecordingRoomRequests::texts(req->of(Requests::GetTalkIssue).value(0)), QStringList({"1", userId(), "301"}));
    // A tap while the page is out does nothing.
    page->rightButtonClicked();
    EXPECT_TRUE(req->of(Requests::Subscribe).isEmpty());

    ASSERT_TRUE(req->answer(Requests::GetTalkIssue, pageReply(issuesJson(1, 3))));
    EXPECT_EQ(page->tableView()->mode(), 1);
    EXPECT_EQ(rows(page->tableView()->tableView(), 1), 3);
    EXPECT_TRUE(page->rightButton()->isEnabled());
    EXPECT_EQ(page->rightButton()->text(), StockTalkInfoController::SubscribeText);
    EXPECT_EQ(page->rightButtonPicture(), StockTalkInfoController::SubscribePicture);
    EXPECT_TRUE(orderKeyFits(page));
    EXPECT_EQ(StockTalkSQLManager::selectTalkIssueSQL(QStringLiteral("301"), 0, 20).size(), 3) << "pages are stored";

    // Load-more, pull-down, an empty page.
    page->tableView()->refreshTableFooterDidTriggerRefresh(page->tableView()->refreshTableView()->footerView());
    ASSERT_EQ(RecordingRoomRequests::texts(req->of(Requests::GetTalkIssue).value(0)), QStringList({"2", userId(), "301"}));
    ASSERT_TRUE(req->answer(Requests::GetTalkIssue, pageReply(issuesJson(4, 2))));
    EXPECT_EQ(rows(page->tableView()->tableView(), 1), 5);
    EXPECT_EQ(page->tableView()->refreshTableView()->footerView()->pageNum(), 2);
    page->tableView()->refreshTableHeaderDidTriggerRefresh(page->tableView()->refreshTableView()->headerView());
    ASSERT_EQ(RecordingRoomRequests::texts(req->of(Requests::GetTalkIssue).value(0)), QStringList({"1", userId(), "301"}));
    ASSERT_TRUE(req->answer(Requests::GetTalkIssue, pageReply(issuesJson(1, 2))));
    EXPECT_EQ(rows(page->tableView()->tableView(), 1), 2) << "a pull-down replaces the rows";
    EXPECT_EQ(page->tableView()->refreshTableView()->footerView()->pageNum(), 1);
    // An empty page 2 changes neither the rows nor the page number, so the next load-more would
    // ask for page 2 again. The loading flag still has to fall, or the footer would stay busy.
    page->tableView()->refreshTableFooterDidTriggerRefresh(page->tableView()->refreshTableView()->footerView());
    ASSERT_TRUE(req->answer(Requests::GetTalkIssue, pageReply({})));
    EXPECT_EQ(rows(page->tableView()->tableView(), 1), 2);
    EXPECT_EQ(page->tableView()->refreshTableView()->footerView()->pageNum(), 1);
    EXPECT_FALSE(page->tableView()->refreshTableView()->bNDLoading);

    // Subscribing: refused, failed, done.
    page->rightButtonClicked();
    ASSERT_EQ(RecordingRoomRequests::texts(req->of(Requests::Subscribe).value(0)), QStringList({userId(), "301"}));
    // The second tap comes while the first request is out and must not send another.
    page->rightButtonClicked();
    EXPECT_EQ(req->of(Requests::Subscribe).size(), 1) << "one request at a time";
    // The server's message is appended to the toast after a comma. A refusal leaves the state and
    // the title alone but frees the key, as the next tap has to send a new request.
    ASSERT_TRUE(req->answer(Requests::Subscribe, QVariantMap{{"success", false}, {"msg", QStringLiteral("栏目已关闭")}}));
    EXPECT_EQ(toast(), QStringLiteral("订阅失败,栏目已关闭"));
    EXPECT_FALSE(page->bOrder());
    EXPECT_EQ(page->rightButton()->text(), StockTalkInfoController::SubscribeText);
    page->rightButtonClicked();
    ASSERT_TRUE(req->failOne(Requests::Subscribe));
    EXPECT_EQ(toast(), QStringLiteral("查询信息失败"));
    EXPECT_FALSE(page->bOrder());
    // The third attempt succeeds. Only now does bOrder change, and with it the title, the picture
    // and what the next tap will ask for.
    page->rightButtonClicked();
    ASSERT_TRUE(req->answer(Requests::Subscribe, QVariantMap{{"success", true}}));
    EXPECT_EQ(toast(), QStringLiteral("订阅成功"));
    EXPECT_TRUE(page->bOrder());
    EXPECT_EQ(page->rightButton()->text(), QStringLiteral("取消订阅"));
    EXPECT_EQ(page->rightButtonPicture(), QStringLiteral("stock_talk_btn5.png"));
    // The title has grown from two characters to four, so the key must have been widened again,
    // with its right edge in the same place.
    EXPECT_TRUE(orderKeyFits(page));

    // Ending it: refused keeps everything, done drops the stored issues.
    page->rightButtonClicked();
    ASSERT_EQ(RecordingRoomRequests::texts(req->of(Requests::QuitTalk).value(0)), QStringList({userId(), "301"}));
    ASSERT_TRUE(req->answer(Requests::QuitTalk, QVariantMap{{"success", false}}));
    EXPECT_EQ(toast(), QStringLiteral("退订失败"));
    EXPECT_TRUE(page->bOrder());
    EXPECT_FALSE(StockTalkSQLManager::selectTalkIssueSQL(QStringLiteral("301"), 0, 20).isEmpty());
    page->rightButtonClicked();
    // Once the server has agreed, the column's issues are removed from the store, and the key goes
    // back to offering a subscription.
    ASSERT_TRUE(req->answer(Requests::QuitTalk, QVariantMap{{"success", true}}));
    EXPECT_EQ(toast(), QStringLiteral("退订成功"));
    EXPECT_FALSE(page->bOrder());
    EXPECT_EQ(page->rightButton()->text(), QStringLiteral("订阅"));
    EXPECT_EQ(page->rightButtonPicture(), QStringLiteral("stock_talk_btn3.png"));
    EXPECT_TRUE(StockTalkSQLManager::selectTalkIssueSQL(QStringLiteral("301"), 0, 20).isEmpty());
}

TEST_F(ColumnsFixture, ASubscribedColumnShowsTheEndKeyAndRefusalsAndFailuresSaySo)
{
    auto *page = openWith<StockTalkInfoController>(QStringLiteral("StockTalkInfoController"), {{"talkId", "301"}});
    ASSERT_TRUE(page);
    // The true marks the column as already subscribed, so the key offers the end of the
    // subscription from the first reply on, without a tap.
    ASSERT_TRUE(req->answer(Requests::GetTalkIssue, pageReply(issuesJson(1, 1), true)));
    EXPECT_EQ(page->rightButton()->text(), QStringLiteral("取消订阅"));
    // The name is compared as exact text: set from the page's reply it has no extension, while
    // after a tap on the key the same picture is named with ".png".
    EXPECT_EQ(page->rightButtonPicture(), QStringLiteral("stock_talk_btn5"));
    EXPECT_TRUE(page->bOrder());
    EXPECT_TRUE(orderKeyFits(page));

    // A failed pull-down: the toast, the edges ended, the rows and the key as they were.
    page->tableView()->refreshTableHeaderDidTriggerRefresh(page->tableView()->refreshTableView()->headerView());
    ASSERT_TRUE(req->failOne(Requests::GetTalkIssue));
    EXPECT_EQ(toast(), QStringLiteral("请求数据失败"));
    EXPECT_FALSE(page->tableView()->refreshTableView()->bRDLoading);
    EXPECT_TRUE(page->bReqFinished());
    EXPECT_EQ(rows(page->tableView()->tableView(), 1), 1);
    EXPECT_TRUE(page->rightButton()->isVisible());

    // A refused one: its message, the key hidden.
    page->tableView()->refreshTableHeaderDidTriggerRefresh(page->tableView()->refreshTableView()->headerView());
    // A refusal, unlike a failure, is an answer about this column: its message is shown and the
    // key disappears, as there is nothing left to subscribe to.
    ASSERT_TRUE(req->answer(Requests::GetTalkIssue, QVariantMap{{"success", false}, {"msg", QStringLiteral("栏目不存在")}}));
    EXPECT_EQ(toast(), QStringLiteral("请求数据失败,栏目不存在"));
    EXPECT_FALSE(page->rightButton()->isVisible());
}

TEST_F(ColumnsFixture, BadListsAndHostileNamesAreReadSafely)
{
    // Tags, an image and an emoji in one name. It is placed in both the column's and the host's
    // name, so it reaches the title bar as well as the head.
    const QString markup = QStringLiteral("<b>老周</b>😀<img src=x>");
    QVariantMap talk = talkJson();
    talk.insert(QStringLiteral("talkName"), markup);
    talk.insert(QStringLiteral("userName"), markup);
    for (const QVariant &list : {QVariant(), QVariant(QVariantMap{{"a", 1}}), QVariant(QStringLiteral("x"))}) {
        // The id is put in as a number this time, and the request must still carry it as the text
        // "301".
        auto *page = openWith<StockTalkInfoController>(QStringLiteral("StockTalkInfoController"), {{"talkId", 301}});
        ASSERT_TRUE(page);
        ASSERT_EQ(RecordingRoomRequests::texts(req->of(Requests::GetTalkIssue).value(0)).value(2), QStringLiteral("301"))
            << "an id given as a number";
        // The reply is built whole and then its list is replaced with a value of the wrong kind.
        // The rest of it is still valid, so the names have to be read even though no row can be.
        QVariantMap reply = pageReply({}, false, talk);
        reply.insert(QStringLiteral("issueList"), list);
        ASSERT_TRUE(req->answer(Requests::GetTalkIssue, reply));
        EXPECT_EQ(rows(page->tableView()->tableView(), 1), 0);
        EXPECT_EQ(page->titleLabel()->text(), markup);
        // A label left to guess its format would treat this name as rich text and try to load the
        // image.
        EXPECT_EQ(page->tableView()->infoView()->titleLabel()->textFormat(), Qt::PlainText);
        EXPECT_TRUE(page->bReqFinished());
        back();
        req->sent.clear();
    }
}

TEST_F(ColumnsFixture, OpeningAnIssueClearsItsMarkAndOpensTheRoom)
{
    auto *page = openWith<StockTalkInfoController>(QStringLiteral("StockTalkInfoController"), {{"talkId", "301"}});
    ASSERT_TRUE(page);
    // Seen before at another time: the store marks it changed.
    QList<StockTalkIssueItem> seen = StockTalkJsonParser().parserIssueJson(QVariantList{issueJson(2, "301", "20261101100000")});
    StockTalkSQLManager::insertTalkIssueSQL(seen);
    StockTalkSQLManager::updateTalkIssueSQL(seen[0]);
    // The reply brings issue 2 again, now with the day 2026-12-01 that its cell shows below. The
    // time differs from the stored one, so row 1 gets the mark.
    ASSERT_TRUE(req->answer(Requests::GetTalkIssue, pageReply(issuesJson(1, 2))));
    showAll(page);
    ui::TableView *t = page->tableView()->tableView();
    // In mode 1 row r is issue r + 1, so row 1 is issue 2. The page is shown first so that the
    // table has built its cells.
    auto *cell = qobject_cast<StockTalkInfoTableViewCell *>(t->cellForRowAtIndexPath(ui::IndexPath(1, 1)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->markPicture(), StockTalkInfoTableViewCell::NewMark);
    EXPECT_EQ(cell->label(StockTalkInfoTableViewCell::DayTag)->text(), QStringLiteral("2026-12-01"));
    EXPECT_EQ(cell->label(StockTalkInfoTableViewCell::GuestsTag)->text(), QStringLiteral("嘉宾:老王,小李"));
    EXPECT_EQ(cell->label(StockTalkInfoTableViewCell::PlaysTag)->text(), QStringLiteral("点播:102"));
    EXPECT_EQ(cell->label(StockTalkInfoTableViewCell::CommentsTag)->text(), QStringLiteral("评论:2"));

    // Opening the issue has to clear the mark in three places: the table's item, the stored row,
    // and the cell drawn after coming back. If the store were left out, the mark would return with
    // the next load.
    page->tableView()->didSelectRowAtIndexPath(t, ui::IndexPath(1, 1));
    EXPECT_TRUE(qobject_cast<StockTalkPlayVC *>(nav()->topViewController()));
    EXPECT_FALSE(page->tableView()->tableData().at(1).isUpdate);
    SqlQuery stored(QStringLiteral("select isUpdate from StockTalkIssueItemList where issueId=?"));
    stored.bind(QStringLiteral("5002"));
    ASSERT_TRUE(stored.exec() && stored.next());
    EXPECT_EQ(stored.integer(0), 0);
    back();
    // The cell is asked for again, as the table may have built another one since, and the earlier
    // pointer could show an outdated row.
    auto *again = qobject_cast<StockTalkInfoTableViewCell *>(t->cellForRowAtIndexPath(ui::IndexPath(1, 1)));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->markPicture(), StockTalkInfoTableViewCell::OldMark);
}

TEST_F(ColumnsFixture, TheHeadsButtonOpensTheSubscribersWithTheCount)
{
    auto *page = openWith<StockTalkInfoController>(QStringLiteral("StockTalkInfoController"), {{"talkId", "301"}});
    ASSERT_TRUE(page);
    ASSERT_TRUE(req->answer(Requests::GetTalkIssue, pageReply(issuesJson(1, 1), false, talkJson("301", 12))));
    // The head's button opens the grid with the column's id and its count of 12 passed through the
    // shared cache. No reply has reached the grid yet, so its count can only come from there.
    page->tableView()->infoView()->buttonClicked();
    auto *grid = qobject_cast<StockTalkSubscriberInfo *>(nav()->topViewController());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->talkId(), QStringLiteral("301"));
    EXPECT_EQ(grid->totalCount(), 12);
    // The grid removes the count on reading it, so a grid opened later without one can't pick up
    // this column's number.
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(StockTalkDict, QStringLiteral("totalCount")).isValid());
    EXPECT_EQ(RecordingRoomRequests::texts(req->of(Requests::SubscriberInfo).value(0)), QStringList({"301", "1"}));
}

// The owner's page shares the table and the request of the other page but uses mode 2, and its
// right key leads to the settings instead of subscribing.
TEST_F(ColumnsFixture, OwnColumnStartsIssuesOpensSettingsAndReloadsAfterAChange)
{
    auto *page = openWith<StockTalkMyInfoController>(QStringLiteral("StockTalkMyInfoController"),
                                                     {{"talkId", "314"}, {"talkName", QStringLiteral("我的栏目")}});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("我的栏目"));
    ASSERT_EQ(RecordingRoomRequests::texts(req->of(Requests::GetTalkIssue).value(0)), QStringList({"1", userId(), "314"}));
    ASSERT_TRUE(req->answer(Requests::GetTalkIssue, pageReply(issuesJson(1, 2, "314"), false, talkJson("314"))));
    ui::TableView *t = page->tableView()->tableView();
    EXPECT_EQ(page->tableView()->mode(), 2);
    // Two issues and the new-issue row make 3. Row 0 is taken, so row r stands for issue r - 1 of
    // the data, and issueAtRow has to allow for the shift.
    EXPECT_EQ(rows(t, 1), 3);
    EXPECT_EQ(page->tableView()->issueAtRow(1)->issueId, QStringLiteral("5001")) << "the first issue is row 1";

    page->tableView()->didSelectRowAtIndexPath(t, ui::IndexPath(1, 0));
    EXPECT_EQ(topName(), QStringLiteral("STCreateIssueViewController"));
    // The whole column is handed over as a value in the shared cache. canConvert is checked first,
    // because value() on another type would silently give an empty item.
    const QVariant column = QMXCache::shareQMXCache().getValueFromModelDictionary(StockTalkDict, QStringLiteral("StockTalkSubscribedItem"));
    ASSERT_TRUE(column.canConvert<StockTalkSubscribedItem>());
    EXPECT_EQ(column.value<StockTalkSubscribedItem>().talkId, QStringLiteral("314"));
    // Takes the item out of the cache by hand, since it is still there at this point and would
    // otherwise be found by whatever reads that key next.
    QMXCache::shareQMXCache().removeParamFromModelDictionary(StockTalkDict, QStringLiteral("StockTalkSubscribedItem"));
    back();
    EXPECT_TRUE(req->of(Requests::GetTalkIssue).isEmpty()) << "coming back without a change reloads nothing";

    page->rightButtonClicked();
    EXPECT_EQ(topName(), QStringLiteral("StockTalkMyInfoSetting"));
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(StockTalkDict, QStringLiteral("talkId")).toString(), QStringLiteral("314"));
    // Stands in for a change made in the settings. The value comes before the key in this call,
    // while the reading calls take the key right after the dictionary.
    QMXCache::shareQMXCache().putValueToParamDictionary(StockTalkDict, QStringLiteral("1"), QStringLiteral("isRefreshTalkMyInfo"));
    back();
    // Coming back with the flag set empties the list at once and asks for page 1. The flag has to
    // be removed as well, or every later return would reload the page.
    EXPECT_TRUE(page->tableView()->tableData().isEmpty()) << "the issues wait for the fresh page";
    EXPECT_EQ(rows(t, 1), 1) << "only the new-issue row";
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(StockTalkDict, QStringLiteral("isRefreshTalkMyInfo")).isValid());
    ASSERT_EQ(RecordingRoomRequests::texts(req->of(Requests::GetTalkIssue).value(0)), QStringList({"1", userId(), "314"}));
    ASSERT_TRUE(req->answer(Requests::GetTalkIssue, pageReply(issuesJson(2, 1, "314"), false, talkJson("314"))));
    // The fresh page has one issue, which with the new-issue row makes 2.
    EXPECT_EQ(rows(t, 1), 2);

    // A refused or failed page says so and ends the load-more it answered.
    for (bool refused : {true, false}) {
        // The flag is checked before the answer too, so its falling afterwards proves that the
        // refusal or the failure ended this load-more. Both give the same toast here and leave the
        // rows alone.
        page->tableView()->refreshTableFooterDidTriggerRefresh(page->tableView()->refreshTableView()->footerView());
        EXPECT_TRUE(page->tableView()->refreshTableView()->bNDLoading);
        if (refused)
            ASSERT_TRUE(req->answer(Requests::GetTalkIssue, QVariantMap{{"success", false}}));
        else
            ASSERT_TRUE(req->failOne(Requests::GetTalkIssue));
        EXPECT_EQ(toast(), QStringLiteral("查询信息失败"));
        EXPECT_FALSE(page->tableView()->refreshTableView()->bNDLoading) << (refused ? "refused" : "failed");
        EXPECT_TRUE(page->bReqFinished());
        EXPECT_EQ(rows(t, 1), 2);
    }

    // Back leads home.
    page->leftButtonClicked();
    nav()->finishTransition();
    EXPECT_TRUE(qobject_cast<StockTalkIndexVC *>(nav()->topViewController()));
}

TEST_F(ColumnsFixture, ScreenshotsOfTheColumnPages)
{
    // A long description, so that the picture shows the head with wrapped text and a count large
    // enough to be shortened.
    QVariantMap talk = talkJson("301", 12345,
                                QStringLiteral("老周，十五年证券从业经历。每周一晚八点，和两位嘉宾一起复盘一周行情，聊聊下周值得关注的板块与个股。"));
    auto *other = openWith<StockTalkInfoController>(QStringLiteral("StockTalkInfoController"), {{"talkId", "301"}});
    ASSERT_TRUE(other);
    // Stores issue 2 with an earlier time, as in the test of the marks, so that one row of the
    // picture carries the mark of a changed issue.
    QList<StockTalkIssueItem> seen = StockTalkJsonParser().parserIssueJson(QVariantList{issueJson(2, "301", "20261101100000")});
    StockTalkSQLManager::insertTalkIssueSQL(seen);
    StockTalkSQLManager::updateTalkIssueSQL(seen[0]);
    ASSERT_TRUE(req->answer(Requests::GetTalkIssue, pageReply(issuesJson(1, 5), false, talk)));
    showAll(other);
    qmxtest::screenshot(other, QStringLiteral("talk_column_other"));
    back();
    // The same column data is used for the owner's page, with the id changed to 314 so that it
    // matches the page and its issues.
    talk.insert(QStringLiteral("talkId"), QStringLiteral("314"));
    auto *mine = openWith<StockTalkMyInfoController>(QStringLiteral("StockTalkMyInfoController"), {{"talkId", "314"}});
    ASSERT_TRUE(mine);
    ASSERT_TRUE(req->answer(Requests::GetTalkIssue, pageReply(issuesJson(1, 4, "314"), false, talk)));
    showAll(mine);
    qmxtest::screenshot(mine, QStringLiteral("talk_column_mine"));
}

} // namespace
} // namespace talktest
