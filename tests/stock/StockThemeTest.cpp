// The stock theme page with its comments (with and without a theme, copy, reply, deleting one's
// own comment and being refused another's, load-more), the editor's counter and limit, a sent
// theme shown on return to the stock screen, and the edit history's paging.
#include "ArticleReaderSupport.h"

#include "platform/ActionSheet.h"
#include "platform/AlertView.h"
#include "platform/TableViewCell.h"
#include "stock/F10Page.h"
#include "stock/StockBarEditorViewController.h"
#include "stock/StockBarModifyRecordsViewController.h"
#include "stock/StockBarPage.h"
#include "toolkit/QMXDropdownMenu.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using articletest::ReaderFixture;

namespace {

// Takes the place of the stock screen as the delegate of a StockBarPage and keeps a record of the
// callbacks it gets. The page holds a plain pointer to it, so each test declares the host before
// the page and the page is destroyed first.
struct ThemeHost : QuotationHttpResultDelegate {
    int starts = 0, finishes = 0;
    QList<int> startReporters;
    QStringList failures, toasts;
    // Parameters and number of each screen the page asks for. The stock screen answers 3 with the
    // editor and 4 with the edit history, so the order and the numbers here are what it would act
    // on.
    QList<QPair<QVariantMap, int>> asks;
    void quotationHttpStart(int reporter) override
    {
        ++starts;
        startReporters << reporter;
    }
    void quotationHttpFinish(int) override { ++finishes; }
    void quotationHttpFaild(int, const QString &error) override { failures << error; }
    void quotationShowToast(const QString &text) override { toasts << text; }
    void quotationTableViewCellOnClick(const QVariantMap &params, int number) override { asks.append({params, number}); }
    // Loads that are over, whether they succeeded or were refused. Tests note this count before
    // they start a load and wait for it to grow, so a refused load ends the wait as well instead
    // of running into the timeout.
    int ended() const { return finishes + int(failures.size()); }
};

class StockThemeTest : public ReaderFixture {
protected:
    // Builds a page on its own, without a stock screen, and returns it once its first load has
    // ended. An empty userId stands for a signed-out reader. The wait is an EXPECT because a gtest
    // ASSERT can't be used in a function that returns a value; after a timeout the page is still
    // returned and the caller's own checks fail.
    std::unique_ptr<StockBarPage> makePage(ThemeHost &host, const QString &userId, const QString &code,
                                           const QString &name = QStringLiteral("浦发银行"))
    {
        auto page = std::make_unique<StockBarPage>(&host, userId);
        page->setGeometry(F10SubPage::quotationF10Frame());
        page->show();
        // Counted before the load begins, so that a quick answer can't be missed and an earlier
        // load on the same host doesn't end the wait.
        const int before = host.ended();
        page->beganToRefreshWithFullcode(code, name);
        EXPECT_TRUE(qmxtest::waitFor([&] { return host.ended() > before; }, 10000));
        return page;
    }
    // Taps a button of a sheet once it rests on screen.
    static void tapSheet(ui::ActionSheet *sheet, int index)
    {
        // The sheet moves into place, and a tap sent while it moves could miss the button. A
        // failed ASSERT leaves only this helper; the calling test goes on and fails at its next
        // check.
        ASSERT_TRUE(qmxtest::waitFor([&] { return sheet->panel()->geometry() == sheet->panelRect(); }));
        qmxtest::tap(sheet->buttonAtIndex(index));
    }
    // Reads a child of the header row (section 0, row 0) by its object name. Labels are looked for
    // before buttons, and only labels report being hidden. The marker texts tell a missing row
    // from a hidden label, while a name that matches neither kind gives an empty string.
    static QString headerText(StockBarPage *page, const char *name)
    {
        ui::TableViewCell *cell = page->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0));
        if (!cell)
            return QStringLiteral("<no header>");
        // Visibility is asked relative to the cell, so the answer doesn't depend on whether the
        // page itself is on screen.
        if (auto *label = cell->findChild<QLabel *>(QLatin1String(name)))
            return label->isVisibleTo(cell) ? label->text() : QStringLiteral("<hidden>");
        if (auto *button = cell->findChild<QPushButton *>(QLatin1String(name)))
            return button->text();
        return {};
    }
};

TEST_F(StockThemeTest, HeaderWithAndWithoutATheme)
{
    // The rest of the test rests on the seed data: one stock that starts with a theme and one
    // without.
    ASSERT_TRUE(StockForumStandin::startsWithTheme("sh600000"));
    ASSERT_FALSE(StockForumStandin::startsWithTheme("sz000001"));
    ThemeHost host;
    auto page = makePage(host, QString(), "sh600000");
    ASSERT_TRUE(page->barInfo().has_value());
    EXPECT_TRUE(page->isCreated());
    EXPECT_EQ(page->commentArray().size(), StockForumStandin::kPageSize);
    EXPECT_EQ(standin().lastRequest("stockBarInfo").field("fullCode"), "sh600000");
    EXPECT_EQ(standin().lastRequest("stockBarInfo").field("page"), "1");
    EXPECT_EQ(headerText(page.get(), "lbTitle"), QStringLiteral("浦发银行的炒作题材"));
    EXPECT_EQ(headerText(page.get(), "lbContent"), page->barInfo()->content);
    EXPECT_EQ(headerText(page.get(), "btnModify"), QStringLiteral("我来修改"));
    EXPECT_EQ(headerText(page.get(), "lbUserName"), page->barInfo()->userName);
    // The first load reports itself as 3, while a load-more reports 1 (see
    // LoadMoreAfterADelayAndAnEmptyPageStepsBack). Reading with value() gives 0 for an empty list,
    // so a missing start fails the check instead of reading outside the list.
    EXPECT_EQ(host.startReporters.value(0), 3);
    ui::TableView *table = page->tableView();
    // The header row is as high as the theme's text at a width of 300 plus 130 for the parts
    // around it. A text 60 high, for example, makes a row of 190.
    EXPECT_EQ(page->heightForRowAtIndexPath(table, ui::IndexPath(0, 0)),
              StockBarPage::textHeight(page->barInfo()->content, 300) + 40 + 40 + 50);
    for (int row = 0; row < page->commentArray().size(); ++row) {
        const qreal height = page->heightForRowAtIndexPath(table, ui::IndexPath(1, row));
        // A comment's row has the height of its text at a width of 225 plus 65, but at least 86. A
        // text up to 21 high therefore leaves the row at 86, and one of 40 makes it 105.
        EXPECT_EQ(height, std::max(86, StockBarPage::textHeight(page->commentArray().at(row).content, 225) + 65));
        EXPECT_GE(height, 86);
    }

    ThemeHost other;
    auto empty = makePage(other, QString(), "sz000001", QStringLiteral("平安银行"));
    EXPECT_FALSE(empty->barInfo().has_value());
    EXPECT_FALSE(empty->isCreated());
    EXPECT_TRUE(empty->commentArray().isEmpty());
    EXPECT_EQ(headerText(empty.get(), "lbContent"), QStringLiteral("该股还没炒作题材，你写一个吧！"));
    EXPECT_EQ(headerText(empty.get(), "btnModify"), QStringLiteral("发布题材"));
    EXPECT_EQ(headerText(empty.get(), "lbUserName"), QStringLiteral("<hidden>"));
    // Without a theme the editor is asked for with empty content and without isCreated or rUserId.
    // Opened on parameters of this shape it edits the theme and not a comment, as
    // ASentThemeIsShownOnReturnToTheStockScreen checks.
    empty->ModifyAction();
    ASSERT_EQ(other.asks.size(), 1);
    EXPECT_EQ(other.asks.at(0).second, 3);
    EXPECT_EQ(other.asks.at(0).first, (QVariantMap{{"content", QString()}, {"fullcode", "sz000001"}}));
    empty->allRecordsAction();
    EXPECT_EQ(other.asks.at(1).second, 4);
    EXPECT_EQ(other.asks.at(1).first, (QVariantMap{{"fullcode", "sz000001"}}));
    // A comment that answers nobody carries rUserId "0". The isCreated key is "1" even though the
    // page's isCreated() is false here, so the two must not be taken for the same value.
    empty->CommentAction();
    EXPECT_EQ(other.asks.at(2).first,
              (QVariantMap{{"isCreated", "1"}, {"fullcode", "sz000001"}, {"rUserId", "0"}}));
}

TEST_F(StockThemeTest, CopyAndReplyOnAnothersComment)
{
    const QString me = signInDemo();
    ThemeHost host;
    auto page = makePage(host, me, "sh600000");
    ASSERT_GT(page->commentArray().size(), 3);
    // Copied, so that the expected text and user stay fixed whatever the page does with its array.
    // Index 3 is covered by the size check above it.
    const StockBarInfo comment = page->commentArray().at(3);
    // The choice of sheet depends on who wrote the comment; if it were the reader's own, the tag
    // and the second group of checks would not apply.
    ASSERT_NE(comment.userId, me);
    page->didSelectRowAtIndexPath(page->tableView(), ui::IndexPath(0, 0)); // the header row offers nothing
    EXPECT_FALSE(page->actionSheet());
    // Section 1 holds the comments, so row 3 there is commentArray()[3]. The later
    // selectComment(3) names the same comment by its index alone.
    page->didSelectRowAtIndexPath(page->tableView(), ui::IndexPath(1, 3));
    ui::ActionSheet *sheet = page->actionSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), QStringLiteral("提  示"));
    EXPECT_EQ(sheet->tag(), StockBarPage::kOtherCommentSheet);
    ASSERT_EQ(sheet->numberOfButtons(), 3);
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), QStringLiteral("复 制"));
    EXPECT_EQ(sheet->buttonTitleAtIndex(1), QStringLiteral("回 复"));
    EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), QStringLiteral("取 消"));
    // Emptied first, so that text left from an earlier copy can't make the check pass.
    QGuiApplication::clipboard()->clear();
    tapSheet(sheet, 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), comment.content);

    // The first sheet has been answered, so the comment is selected again and the new sheet is
    // fetched from the page.
    page->selectComment(3);
    ASSERT_TRUE(page->actionSheet());
    tapSheet(page->actionSheet(), 1);
    ASSERT_EQ(host.asks.size(), 1);
    EXPECT_EQ(host.asks.at(0).second, 3);
    // The reply is started by putting the commenter's name into the editor's text and the
    // commenter's id into rUserId. For a user called 老股民 the content would be 回复@老股民: and the
    // writer goes on from there.
    EXPECT_EQ(host.asks.at(0).first, (QVariantMap{{"content", QStringLiteral("回复@%1:").arg(comment.userName)},
                                                  {"isCreated", "1"},
                                                  {"fullcode", "sh600000"},
                                                  {"rUserId", comment.userId}}));

    // Signed out, a comment offers nothing.
    ThemeHost anonymousHost;
    auto anonymous = makePage(anonymousHost, QString(), "sh600000");
    anonymous->selectComment(0);
    EXPECT_FALSE(anonymous->actionSheet());
}

TEST_F(StockThemeTest, DeletingOnesOwnCommentAndBeingRefusedAnothers)
{
    const QString me = signInDemo();
    // Comments are listed newest first, so this one becomes row 0. Quotes, markup and an emoji are
    // in it to take such characters through the whole path.
    ASSERT_TRUE(forum->addComment(me, "sh600000", QStringLiteral("我的评论 \"<b>x</b>\" 😀"), "0").value("success").toBool());
    ThemeHost host;
    auto page = makePage(host, me, "sh600000");
    ASSERT_FALSE(page->commentArray().isEmpty());
    ASSERT_EQ(page->commentArray().at(0).userId, me);
    const int held = forum->comments("sh600000").size();
    page->selectComment(0);
    ui::ActionSheet *sheet = page->actionSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->tag(), StockBarPage::kOwnCommentSheet);
    EXPECT_EQ(sheet->buttonTitleAtIndex(2), QStringLiteral("删 除"));
    tapSheet(sheet, 2);
    ui::AlertView *alert = page->deleteAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), QStringLiteral("删除评论"));
    EXPECT_EQ(alert->message(), QStringLiteral("是否删除该条评论?删除后不可恢复!"));
    EXPECT_EQ(alert->buttonTitleAtIndex(0), QStringLiteral("取消"));
    EXPECT_EQ(alert->buttonTitleAtIndex(1), QStringLiteral("确定"));
    // Taken before the confirmation because two operations follow it, the delete and then the
    // reload of page 1. The wait further down therefore needs this count plus 2.
    const int ended = host.ended();
    // The button must be at rest before it is tapped, for the same reason as in tapSheet.
    qmxtest::waitForAnimations(alert, 3000);
    qmxtest::tap(alert->buttonAtIndex(1));
    // The selection is dropped as soon as the alert is answered, before the server has replied.
    EXPECT_EQ(page->selectedRowOfCell(), -1);
    // The toast alone isn't enough to wait for: the array may still hold the old rows until the
    // reload has ended as well.
    ASSERT_TRUE(qmxtest::waitFor([&] { return host.toasts.size() == 1 && host.ended() >= ended + 2; }, 10000));
    EXPECT_EQ(host.toasts.at(0), QStringLiteral("删除评论成功..."));
    EXPECT_EQ(forum->comments("sh600000").size(), held - 1);
    ASSERT_FALSE(page->commentArray().isEmpty());
    EXPECT_NE(page->commentArray().at(0).userId, me); // reloaded from page 1 without it

    // Another's comment: the server refuses, the list stays.
    const int rows = page->commentArray().size();
    // The sheet of another's comment has no delete button. The test selects the row, closes the
    // sheet with -1 so that no button acts, and then answers the delete alert directly, which
    // sends a request the server has to refuse.
    page->selectComment(0);
    page->actionSheet()->dismissWithClickedButtonIndex(-1, false);
    page->deleteAlertAnswered(1);
    ASSERT_TRUE(qmxtest::waitFor([&] { return host.toasts.size() == 2; }, 10000));
    EXPECT_EQ(host.toasts.at(1), QStringLiteral("删除评论失败...请重试..."));
    EXPECT_EQ(forum->comments("sh600000").size(), held - 1);
    EXPECT_EQ(page->commentArray().size(), rows);
}

TEST_F(StockThemeTest, LoadMoreAfterADelayAndAnEmptyPageStepsBack)
{
    ThemeHost host;
    auto page = makePage(host, QString(), "sh600000");
    // One full page is loaded. The checks below need the seed comments to fit into two pages, so
    // that the second page completes the list and the third is empty.
    ASSERT_EQ(page->commentArray().size(), 10);
    QElapsedTimer sincePull;
    sincePull.start();
    // The pull sets isLoadBottom() at once but holds the request back on a timer, so directly
    // afterwards only the first load has been counted. Because the flag is already set when the
    // pull returns, waiting for it to clear can't succeed too early.
    page->refreshTableFooterDidTriggerRefresh(nullptr);
    EXPECT_TRUE(page->isLoadBottom());
    EXPECT_EQ(requests("stockBarInfo"), 1);
    ASSERT_TRUE(qmxtest::waitFor([&] { return requests("stockBarInfo") == 2; }, 10000));
    // Not before 0.3 s (a coarse timer may fire up to 5 % early); a loaded machine may take longer.
    EXPECT_GE(sincePull.elapsed(), 285);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !page->isLoadBottom(); }, 10000));
    EXPECT_EQ(host.startReporters.last(), 1);
    EXPECT_EQ(standin().lastRequest("stockBarInfo").field("page"), "2");
    EXPECT_EQ(page->commentArray().size(), StockForumStandin::kSeedComments);
    page->refreshTableFooterDidTriggerRefresh(nullptr);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !page->isLoadBottom(); }, 10000));
    EXPECT_EQ(standin().lastRequest("stockBarInfo").field("page"), "3");
    // Page 3 was asked for and came back empty, so the counter returns to 2. The next pull asks
    // for page 3 again instead of moving past it.
    EXPECT_EQ(page->page(), 2);
    // A refusal keeps the rows and gives the page back.
    standin().setReply("stockBarInfo", QVariantMap{{"success", false}});
    page->refreshTableFooterDidTriggerRefresh(nullptr);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !page->isLoadBottom(); }, 10000));
    EXPECT_EQ(page->page(), 2);
    EXPECT_EQ(page->commentArray().size(), StockForumStandin::kSeedComments);
    // The refusal reaches the host as a failure, although the server did answer and only its
    // success field was false.
    EXPECT_FALSE(host.failures.isEmpty());
}

TEST_F(StockThemeTest, EditorCountsAndRefusesInputAboveTheLimit)
{
    const struct {
        const char *text;
        // Counted in half-width units: a plain letter, quote or line break is 1, a Chinese
        // character or an emoji is 2. So "a😀b" is 1 + 2 + 1 = 4, and the thumb with a skin tone
        // stays at 2 although it consists of two code points.
        int count;
    } cases[] = {{"", 0}, {"abc", 3}, {"中文", 4}, {"😀", 2}, {"a😀b", 4}, {"👍🏽", 2}, {"<\"'>", 4}, {"\n", 1}};
    for (const auto &c : cases)
        EXPECT_EQ(StockBarEditorViewController::calculateChineseNumber(QString::fromUtf8(c.text)), c.count) << c.text;

    signInDemo();
    auto *editor = openScreen<StockBarEditorViewController>(
        "StockBarEditorViewController", "QuotationStockBarEditor",
        {{"content", QStringLiteral("回复@老股民:")}, {"isCreated", "1"}, {"fullcode", "sh600000"}, {"rUserId", "900101"}});
    ASSERT_TRUE(editor);
    // The editor takes its parameters out of the cache as it loads, so a later editor can't pick
    // up the same ones by mistake.
    EXPECT_FALSE(QMXCache::shareQMXCache().cache().contains("QuotationStockBarEditor"));
    EXPECT_TRUE(editor->isComment());
    EXPECT_EQ(editor->rUserId(), 900101);
    EXPECT_EQ(editor->titleLabel()->text(), QStringLiteral("评论个股题材"));
    EXPECT_EQ(editor->textView()->toPlainText(), QStringLiteral("回复@老股民:"));
    // The label shows half the count. 回复 is 4, @ is 1, 老股民 is 6 and the colon 1, which makes 12
    // units and a display of 6.
    EXPECT_EQ(editor->inputNumberLabel()->text(), QStringLiteral("输入字数%1/140").arg(12 / 2));
    editor->textView()->setPlainText(QString(139, QChar(0x4E2D))); // 278
    EXPECT_EQ(editor->inputNumberLabel()->text(), QStringLiteral("输入字数139/140"));
    // setPlainText leaves the cursor at the start, so it has to be moved for the next characters
    // to go to the end.
    editor->textView()->moveCursor(QTextCursor::End);
    editor->textView()->insertPlainText(QStringLiteral("😀")); // 280: fits
    EXPECT_EQ(StockBarEditorViewController::calculateChineseNumber(editor->textView()->toPlainText()), 280);
    // One unit over the limit. The insertion is taken back, the text stays at 280 and the label at
    // 140, and the user is told by a toast.
    editor->textView()->insertPlainText(QStringLiteral("a")); // 281: refused
    EXPECT_EQ(StockBarEditorViewController::calculateChineseNumber(editor->textView()->toPlainText()), 280);
    EXPECT_EQ(toastText(), QStringLiteral("您输入的字符超过140个中文(280个英文)的限制,请重新输入!"));
    EXPECT_EQ(editor->inputNumberLabel()->text(), QStringLiteral("输入字数140/140"));

    // Text made of spaces counts as empty: the toast comes at once and nothing is marked as being
    // sent. The short wait gives a wrongly started request time to arrive before the count is
    // checked.
    editor->textView()->setPlainText(QStringLiteral("   "));
    editor->updateAction();
    EXPECT_EQ(toastText(), QStringLiteral("请输入个股题材评论内容..."));
    EXPECT_FALSE(editor->isSend());
    qmxtest::wait(100);
    EXPECT_EQ(requests("addComment"), 0);

    editor->textView()->setPlainText(QStringLiteral("好题材 \"<script>\" 😀"));
    editor->updateAction();
    EXPECT_TRUE(editor->isSend());
    editor->updateAction(); // ignored while the send is pending
    ASSERT_TRUE(qmxtest::waitFor([&] { return !editor->isSend(); }, 10000));
    // One request for two calls of updateAction: the second was dropped because isSend() was still
    // true.
    EXPECT_EQ(requests("addComment"), 1);
    // The request spells this field ruserId, unlike the rUserId key of the parameters the editor
    // was opened with.
    EXPECT_EQ(standin().lastRequest("addComment").field("ruserId"), "900101");
    EXPECT_EQ(toastText(), QStringLiteral("发表个股题材评论成功"));
    EXPECT_EQ(forum->comments("sh600000").at(0).toMap().value("content").toString(),
              QStringLiteral("好题材 \"<script>\" 😀"));
    // The mark that tells the stock screen to reload its theme page on return. The next test
    // follows it to the point where it is cleared.
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(QuotationStock, "quotationStockBarIsRefresh"), "1");
    ASSERT_TRUE(qmxtest::waitFor([&] { return topName() != "StockBarEditorViewController"; }, 3000));
}

TEST_F(StockThemeTest, ASentThemeIsShownOnReturnToTheStockScreen)
{
    signInDemo();
    StockViewController *screen = open({{"fullcode", "sz000001"}, {"stockName", QStringLiteral("平安银行")},
                                        {"quotationScrollPage", "2"}});
    ASSERT_TRUE(screen);
    screen->titleAction();
    ASSERT_TRUE(screen->titleMenu());
    // The menu is closed by hand and its choice reported directly, so the test doesn't depend on
    // tapping a row. Row 8 is the theme entry.
    screen->titleMenu()->dismissPopover();
    screen->menuClicked(screen->titleMenu(), 8);
    auto *theme = qobject_cast<StockBarPage *>(screen->f10Page()->subPage(F10Page::kThemeSubPage));
    ASSERT_TRUE(theme);
    // Both conditions are needed: a request the server has already counted may still be waiting
    // for its reply on the page.
    ASSERT_TRUE(qmxtest::waitFor([&] { return requests("stockBarInfo") == 1 && theme->pendingLoads() == 0; }, 10000));
    EXPECT_FALSE(theme->barInfo().has_value());
    EXPECT_EQ(StockViewController::titleArray().value(8), QStringLiteral("  题 材  "));
    theme->ModifyAction();
    auto *editor = qobject_cast<StockBarEditorViewController *>(nav()->topViewController());
    nav()->finishTransition();
    editor = qobject_cast<StockBarEditorViewController *>(nav()->topViewController());
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->isComment());
    EXPECT_EQ(editor->titleLabel()->text(), QStringLiteral("个股题材"));
    editor->textView()->setPlainText(QStringLiteral("新能源汽车金融，“数字人民币”试点"));
    editor->updateAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return nav()->topViewController() == screen; }, 10000));
    nav()->finishTransition();
    ASSERT_TRUE(qmxtest::waitFor([&] { return theme->barInfo().has_value(); }, 10000));
    EXPECT_EQ(theme->barInfo()->content, QStringLiteral("新能源汽车金融，“数字人民币”试点"));
    // The first load and one reload on return. The refresh mark is gone afterwards, so coming back
    // once more would not load again because of it.
    EXPECT_EQ(requests("stockBarInfo"), 2);
    EXPECT_TRUE(cached("quotationStockBarIsRefresh").isEmpty());
}

TEST_F(StockThemeTest, HistoryPagesThroughTheVersions)
{
    const QString me = signInDemo();
    // Twelve versions of growing length, version i repeating its text i + 1 times. The newest
    // comes first, so row 0 is 版本11 repeated twelve times. With the seed versions the total has to
    // stay between 11 and 20 for page 2 to complete the list.
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(forum->addOrUpdateStockBar(me, "sh600000", QStringLiteral("版本%1 ").arg(i).repeated(1 + i)).value("success").toBool());
    const int total = forum->versions("sh600000").size();
    ASSERT_EQ(total, StockForumStandin::kSeedVersions + 12);
    auto *history = openScreen<StockBarModifyRecordsViewController>("StockBarModifyRecordsViewController",
                                                                     "QuotationStockBarEditor", {{"fullcode", "sh600000"}});
    ASSERT_TRUE(history);
    history->viewDidAppear(false);
    ASSERT_TRUE(qmxtest::waitFor([&] { return history->commentArray().size() == 10; }, 10000));
    EXPECT_EQ(history->commentArray().at(0).content, QStringLiteral("版本11 ").repeated(12));
    EXPECT_EQ(history->heightForRowAtIndexPath(history->tableView(), ui::IndexPath(0, 0)),
              StockBarPage::textHeight(history->commentArray().at(0).content, 290) + 78);
    history->refreshTableFooterDidTriggerRefresh(nullptr);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !history->isLoadBottom(); }, 10000));
    EXPECT_EQ(history->commentArray().size(), total);
    EXPECT_EQ(standin().lastRequest("getRecordList").field("page"), "2");
    history->refreshTableFooterDidTriggerRefresh(nullptr);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !history->isLoadBottom(); }, 10000));
    EXPECT_EQ(standin().lastRequest("getRecordList").field("page"), "3");
    // This differs from StockBarPage, which returns to the last page that held rows. Code shared
    // between the two must keep both behaviours.
    EXPECT_EQ(history->page(), 3); // an empty page is not stepped back
    EXPECT_EQ(history->commentArray().size(), total);
    qmxtest::screenshot(nav(), "stock_theme_history");
}

TEST_F(StockThemeTest, ScreenshotsOfThePageAndTheEditor)
{
    const QString me = signInDemo();
    ThemeHost host;
    auto page = makePage(host, me, "sh600000");
    page->resize(320, 455);
    // Lets the resize be laid out before the picture is taken.
    QCoreApplication::processEvents();
    qmxtest::screenshot(page.get(), "stock_theme_page");
    // The page is destroyed before the editor opens, while its host is still alive.
    page.reset();
    auto *editor = openScreen<StockBarEditorViewController>("StockBarEditorViewController", "QuotationStockBarEditor",
                                                            {{"content", QStringLiteral("国企改革叠加低估值修复")},
                                                             {"fullcode", "sh600000"}});
    ASSERT_TRUE(editor);
    const QImage image = nav()->grab().toImage();
    // toImage() measures in device pixels, so this holds for the fixture's 320 x 568 window at a
    // pixel ratio of 1.
    EXPECT_EQ(image.size(), QSize(320, 568));
    qmxtest::screenshot(nav(), "stock_theme_editor");
}

} // namespace
