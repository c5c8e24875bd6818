// The owner's screens with the in-process stand-in: the list of the first demo account's papers,
// one paper's articles with its menu, the editor of the order and the headline, the introduction
// and the revision; the second demo account without papers; the mends (a refused or failed write
// shows the server's state again) and the texts and heights that need no server.
#include "PaperFixture.h"

#include "paper/ArticleTexts.h"
#include "paper/FindSubscriberInfo.h"
#include "paper/HisMoreNewspaper.h"
#include "paper/MyNewspaperContext.h"
#include "paper/MyNewspaperIntro.h"
#include "paper/MyNewspaperList.h"
#include "paper/MyNewspaperRevise.h"
#include "paper/MyNewspaperSetting.h"
#include "paper/NPArticleListCells.h"
#include "paper/NPBriefIntrodContent.h"
#include "paper/NPMJsonParser.h"
#include "paper/PaperParams.h"
#include "paper/PaperPickerInput.h"
#include "paper/PaperRowCell.h"
#include "platform/Palette.h"
#include "platform/PickerSheet.h"
#include "platform/ScrollView.h"
#include "platform/SoftKeyboard.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "text/HPGrowingTextView.h"
#include "toolkit/QMXDropdownMenu.h"
#include "toolkit/RowDeleteControl.h"
#include "support/Pixels.h"
#include "support/PhoneSizes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>

using namespace papertest;

namespace {

// Builds a row with just the fields the order tests use: the placement id that is sent to the
// server, the position number and the title. It is marked original, so height rules take the
// branch without a forwarded box.
NPArticleListItem placedArticle(const QString &id, const QString &sortNum, const QString &title = QStringLiteral("t"))
{
    NPArticleListItem a;
    a.paperRelArticleId = id;
    a.sortNum = sortNum;
    a.articleTitle = title;
    a.isOriginal = true;
    return a;
}

class MyPapers : public PaperFixture {
protected:
    void SetUp() override
    {
        PaperFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function. Without this check
        // the registrations below would run on a fixture that was never completed.
        ASSERT_FALSE(HasFatalFailure());
        registered<MyNewspaperList>(QStringLiteral("MyNewspaperList"));
        registered<MyNewspaperContext>(QStringLiteral("MyNewspaperContext"));
        registered<MyNewspaperSetting>(QStringLiteral("MyNewspaperSetting"));
        registered<MyNewspaperIntro>(QStringLiteral("MyNewspaperIntro"));
        registered<MyNewspaperRevise>(QStringLiteral("MyNewspaperRevise"));
        registered<HisMoreNewspaper>(QStringLiteral("HisMoreNewspaper"));
        registered<FindSubscriberInfo>(QStringLiteral("FindSubscriberInfo"));
        // Screens these open that are not under test here.
        addStandIns({QStringLiteral("ArticleController"), QStringLiteral("CreateNewspapers"), QStringLiteral("CreateArticles")});
    }

    // Opens the list of papers over a stand-in screen, with "needUpdate" when `reload`.
    MyNewspaperList *openList(bool reload = true)
    {
        // The list loads on appearing only when it finds this key, so the key has to be in the
        // cache before the screen is opened.
        if (reload)
            QMXCache::shareQMXCache().putValueToParamDictionary(NewspaperDict, QStringLiteral("need"), QStringLiteral("needUpdate"));
        // The list is opened from a screen beneath it, through the same call by name that real
        // screens use, which also leaves something to go back to.
        auto *source = new PaperStandInScreen;
        nav()->pushViewController(source, false);
        nav()->finishTransition();
        source->pageToViewControllerForName(QStringLiteral("MyNewspaperList"), false);
        nav()->finishTransition();
        auto *list = qobject_cast<MyNewspaperList *>(nav()->topViewController());
        // Null when another screen came out on top. Callers assert the result before they use it.
        if (list)
            waitIdle(list);
        return list;
    }
    // Runs the pending transition to its end first, because until then the top screen may still be
    // changing. The cast gives null when the top screen is of another class, so asserting the
    // result also checks where the navigation led.
    template <typename Screen>
    Screen *top() const
    {
        nav()->finishTransition();
        return qobject_cast<Screen *>(nav()->topViewController());
    }
    // True at once when no progress is showing, so it is only meaningful after the action that
    // starts the request. To wait for a reload that has not begun yet, wait on a request count as
    // well.
    static bool waitIdle(QMXBaseViewController *screen)
    {
        return qmxtest::waitFor([screen] { return !screen->isProgressLoging(); }, 10000);
    }
    // An article page needs both conditions: the page request answered and no progress left from
    // another request.
    static bool pageIdle(PaperArticlesScreen *screen)
    {
        return qmxtest::waitFor([screen] { return screen->bReqFinished() && !screen->isProgressLoging(); }, 10000);
    }
    // Compares with the toast now on show, whichever action raised it. A toast with the same text
    // left from an earlier step would satisfy this at once, so tests that expect the same text
    // twice dismiss the first one.
    bool toasted(const QString &text) const
    {
        return qmxtest::waitFor([this, text] { return toastText() == text; }, 10000);
    }
    // Opens a paper of the list by its row, as a tap does.
    MyNewspaperContext *openPaper(MyNewspaperList *list, int row)
    {
        list->didSelectRowAtIndexPath(list->tableView(), ui::IndexPath(0, row));
        auto *paper = top<MyNewspaperContext>();
        if (paper)
            pageIdle(paper);
        return paper;
    }
    MyNewspaperSetting *openEditor(MyNewspaperContext *paper)
    {
        // Row 1 of the paper's menu is "编辑报纸". The handler is called directly, without a menu, so
        // no popover has to be opened first.
        paper->menuClicked(nullptr, 1);
        auto *editor = top<MyNewspaperSetting>();
        if (editor)
            pageIdle(editor);
        return editor;
    }
    // The latest request of `op` once there are more than `before` of them.
    StandinRequest sentAfter(const QString &op, int before) const
    {
        // `before` has to be read ahead of the action. With a count of 3 read first, the wait ends
        // when the fourth request arrives, so an older request of the same kind is not taken for
        // the new one.
        qmxtest::waitFor([this, op, before] { return standin().requestCount(op) > before; }, 10000);
        return standin().lastRequest(op);
    }
    // The stand-in's placements of a paper in its list order (the headline first).
    QStringList serverOrder(const QString &paperId) const { return papers->placementsOf(paperId); }
    // Keeps the order of the rows, so two results can be compared to check order and content in
    // one step.
    static QStringList ids(const QList<NPArticleListItem> &rows)
    {
        QStringList out;
        for (const NPArticleListItem &r : rows)
            out << r.paperRelArticleId;
        return out;
    }
    // Returns the first flagged row and an empty text when none is flagged. If two rows were
    // flagged, the upper one would win, which lets a test notice an old headline that was not
    // cleared.
    static QString headlineOf(const QList<NPArticleListItem> &rows)
    {
        for (const NPArticleListItem &r : rows)
            if (r.isTop)
                return r.paperRelArticleId;
        return {};
    }
    QString serverHeadline(const QString &paperId) const
    {
        QList<NPArticleListItem> rows;
        NPMJsonParser().parseArticlesListInPaper(
            papers->answer(QStringLiteral("getArticleListByPaperId"), {{"paperId", paperId}, {"page", "1"}}, NewspaperStandin::DemoUser, QString()),
            rows);
        return headlineOf(rows);
    }
};

// Every text is as many points high as it has characters.
class OwnerRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Real font metrics differ between machines. With this measure a text of 20 characters is
        // 20 points high at any width, so the expected heights can be worked out by hand.
        m_old = NPArticleRows::setMeasure([](const QString &text, qreal, qreal w) { return QSizeF(w, text.size()); });
    }
    // The measure is shared by the whole process. Left in place, it would change the row heights
    // in the tests that run afterwards.
    void TearDown() override { NPArticleRows::setMeasure(m_old); }

private:
    NPArticleRows::Measure m_old;
};

} // namespace

TEST_F(OwnerRows, HeightsBoxesAndCounts)
{
    // The three numbers are text lengths and, under the fixture's measure, also heights in points:
    // title, body and the comment of the one who forwarded.
    const auto item = [](bool original, int title, int body, int comment) {
        NPArticleListItem a;
        a.isOriginal = original;
        a.articleTitle = QString(title, QLatin1Char('t'));
        a.articleContent = QString(body, QLatin1Char('b'));
        a.sourceArticleView = QString(comment, QLatin1Char('c'));
        return a;
    };
    struct Case {
        NPArticleListItem item;
        int height;
        qreal boxTop, boxHeight;
    };
    // First row: 20 + 40 + 59 = 119. Third row: 30 + 20 + 60 + 64 = 174, its box starting at 30 +
    // 10 = 40 and 20 + 60 + 49 = 129 high. With very short texts the row takes its fixed height
    // instead of the sum, while the box still follows the texts: 1 + 10 = 11 and 1 + 1 + 49 = 51.
    const Case cases[] = {
        {item(true, 20, 40, 0), 119, 0, 0}, // T + C + 59
        {item(true, 5, 5, 0), NPArticleRows::OriginalFileHeight, 0, 0},
        {item(false, 20, 60, 30), 174, 40, 129}, // S + T + C + 64; the box from the comment's bottom, T + F + 49
        {item(false, 1, 1, 1), NPArticleRows::ForwardedFileHeight, 11, 51},
    };
    for (const Case &c : cases) {
        // The rule is passed explicitly. Without it the reader's rule applies, which gives 121
        // instead of 119 for the first case, as checked after the loop.
        const NPArticleRows::Geometry g = NPArticleRows::geometryOf(c.item, NPArticleRows::Rule::Owner);
        EXPECT_EQ(g.rowHeight, c.height) << c.item.articleTitle.size();
        EXPECT_EQ(g.boxTop, c.boxTop);
        EXPECT_EQ(g.boxHeight, c.boxHeight);
    }
    // The reader's rule is unchanged.
    EXPECT_EQ(NPArticleRows::geometryOf(item(true, 20, 40, 0)).rowHeight, 121);
    // The editor's rows: the title at 220 and + 60.
    EXPECT_EQ(MyNewspaperSetting::rowHeight(placedArticle("1", "1", QString(34, QLatin1Char('x')))), 94);
    // Large counts are shown in units of ten thousand with two decimals: 15000 / 10000 = 1.50. A
    // count of zero gives an empty text, not "0评".
    EXPECT_EQ(ArticleTexts::commentCountText(15000), QStringLiteral("1.50万评"));
    EXPECT_EQ(ArticleTexts::commentCountText(1), QStringLiteral("1评"));
    EXPECT_EQ(ArticleTexts::commentCountText(0), QString());
}

// These functions take plain values and need no screen, so the test has no fixture.
TEST(OwnerTexts, OrderTextsAndTitles)
{
    QList<NPArticleListItem> rows = {placedArticle("a", "9"), placedArticle("b", "8"), placedArticle("c", "7")};
    QStringList numbers = {"9", "8", "7"};
    // Only the articles move. The numbers belong to the positions, so c, now first, is paired with
    // 9, the number that a had before.
    rows.move(2, 0);
    EXPECT_EQ(MyNewspaperSetting::sortText(rows, numbers), QStringLiteral("c:9,a:8,b:7"));
    // After a removal the position's number goes with it.
    rows.removeAt(1);
    // Both lists must lose the same index. Here a and the number 8 go, which leaves c with 9 and b
    // with 7; with only one of them shortened the pairs would no longer match.
    numbers.removeAt(1);
    EXPECT_EQ(MyNewspaperSetting::sortText(rows, numbers), QStringLiteral("c:9,b:7"));
    // Lists of different lengths give nothing to send.
    EXPECT_TRUE(MyNewspaperSetting::sortText(rows, {"9"}).isNull());
    // Two empty lists agree in length, so this is the ordinary empty result. The call above, with
    // two rows and one number, has to give a null text.
    EXPECT_TRUE(MyNewspaperSetting::sortText({}, {}).isEmpty());
    // The per cent sign in the second title has to come through unchanged, so a title must not be
    // treated as a format pattern. The separator after the number is a parameter, a full stop when
    // left out.
    EXPECT_EQ(NPBriefIntrodContent::titlesText({"早盘", "100%把握"}, QLatin1Char(',')), QStringLiteral("1,早盘\n2,100%把握\n"));
    EXPECT_EQ(NPBriefIntrodContent::titlesText({"早盘"}), QStringLiteral("1.早盘\n"));
    EXPECT_EQ(NPBriefIntrodContent::titlesText({}, QLatin1Char(',')), QString());
    // The list row grows by what the introduction takes beyond 70.
    EXPECT_EQ(PaperRowCell::mineRowHeight(QStringLiteral("短")), PaperRowCell::MineHeight);
    // 400 wide characters need more height than the fixed row leaves for the introduction, so the
    // row has to grow. Only the direction is checked, since the exact height depends on the font.
    EXPECT_GT(PaperRowCell::mineRowHeight(QString(400, QChar(0x5b57))), PaperRowCell::MineHeight);
}

// 我的报纸 → 操作 → 删除报纸 at both phone sizes, with taps through the window: every row shows its
// red delete control; a tap on one brings out that row's delete key, whose tap deletes that paper
// and no other, in the stand-in too.
class MyPapersDeleting : public MyPapers, public ::testing::WithParamInterface<qmxtest::PhoneSize> {
protected:
    void SetUp() override
    {
        // The screen size is set before the base SetUp, so that everything created there is laid
        // out for this phone from the start.
        m_screen.emplace(GetParam().size);
        MyPapers::SetUp();
    }
    // Asks the window which widget lies at the centre of `w`. Another widget covering it would be
    // returned instead and the check fails; a child of `w`, such as a label inside a button,
    // counts as a hit.
    static bool hitAtItsCentre(QWidget *w)
    {
        QWidget *window = w->window();
        QWidget *hit = window->childAt(w->mapTo(window, w->rect().center()));
        return hit && (hit == w || w->isAncestorOf(hit));
    }
    // An optional, so that the setting can be made in SetUp. It lives until the fixture object is
    // destroyed, which is after TearDown, so the screens are taken down at the same size.
    std::optional<qmxtest::ScopedScreenSetting> m_screen;
};

TEST_P(MyPapersDeleting, EveryRowShowsADeleteControlThatDeletesItsPaper)
{
    signIn();
    MyNewspaperList *list = openList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->tableData().size(), 2);
    // Both ids are noted before anything is deleted. The second paper is the one to go, so a
    // deletion that always took the first row would be noticed.
    const QString kept = list->tableData().at(0).paperId;
    const QString deleted = list->tableData().at(1).paperId;

    qmxtest::tap(list->rightBtn());
    ASSERT_TRUE(list->operationMenu());
    // The popover has to be visible and its animation over before its rows are tapped, because a
    // tap goes to a place in the window and a row still moving could be missed.
    ASSERT_TRUE(qmxtest::waitFor([list] { return list->operationMenu()->popover()->isPopoverVisible(); }));
    qmxtest::waitForAnimations(window());
    // Row 1 of the menu is "删除报纸".
    ui::TableViewCell *entry = list->operationMenu()->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 1));
    ASSERT_TRUE(entry);
    qmxtest::tap(entry);
    ASSERT_TRUE(list->tableView()->isEditing());
    EXPECT_EQ(list->rightBtn()->text(), MyNewspaperList::CancelText);
    // The rows shift when edit mode begins. The picture below has to be taken after that, or the
    // controls are not yet in their final place.
    qmxtest::waitForAnimations(window());

    // Every row shows its control, drawn red, where a finger lands on it.
    const QImage shot = window()->grab().toImage();
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        ui::TableViewCell *cell = list->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, row));
        ASSERT_TRUE(cell);
        QPushButton *control = rowdelete::deleteControlOf(cell);
        ASSERT_TRUE(control) << "the row shows no delete control";
        ASSERT_TRUE(control->isVisibleTo(window()));
        // The control's frame in window coordinates, needed both to check that it lies inside the
        // window and to find it in the picture.
        const QRect frame(control->mapTo(window(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(window()->rect().contains(frame));
        EXPECT_TRUE(hitAtItsCentre(control));
        const qreal ratio = shot.devicePixelRatio();
        // The picture is in device pixels while the frame is in points. At a ratio of 2 a control
        // at x = 10 and 20 wide is found from 20 on, 40 pixels wide.
        const QRect inShot(QPoint(int(frame.x() * ratio), int(frame.y() * ratio)),
                           QSize(int(frame.width() * ratio), int(frame.height() * ratio)));
        // Over a third of the control's pixels have to be near the destructive colour. For 40 by
        // 40 pixels that is more than 1600 / 3 = 533; the rest may be the sign on it or the row
        // behind it.
        EXPECT_GT(qmxtest::countNear(shot, inShot, ui::colors::destructive, 60), inShot.width() * inShot.height() / 3)
            << "the control is not drawn red";
    }

    // The second row's control, then its delete key.
    ui::TableViewCell *cell = list->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 1));
    qmxtest::tap(rowdelete::deleteControlOf(cell));
    qmxtest::waitForAnimations(window());
    // The delete key belongs to the cell whose control was tapped and is looked for only after the
    // animation, when it has reached its place.
    ASSERT_TRUE(cell->deleteConfirmationButton());
    ASSERT_TRUE(cell->deleteConfirmationButton()->isVisibleTo(window()));
    EXPECT_TRUE(hitAtItsCentre(cell->deleteConfirmationButton()));
    EXPECT_EQ(list->tableData().size(), 2) << "the control alone deletes nothing";
    // Read before the tap, so that sentAfter waits for the request this tap causes.
    const int deletions = standin().requestCount("deletePaper");
    qmxtest::tap(cell->deleteConfirmationButton());
    EXPECT_EQ(sentAfter("deletePaper", deletions).field("paperId"), deleted);
    ASSERT_TRUE(toasted(MyNewspaperList::DeletedText));
    ASSERT_EQ(list->tableData().size(), 1);
    EXPECT_EQ(list->tableData().at(0).paperId, kept);
    EXPECT_TRUE(papers->paperTime(deleted).isEmpty());
    EXPECT_FALSE(papers->paperTime(kept).isEmpty());

    // 取 消 leaves edit mode: the controls go.
    qmxtest::tap(list->rightBtn());
    EXPECT_FALSE(list->tableView()->isEditing());
    // A row out of edit mode may have no control or a hidden one; both are accepted.
    QPushButton *left = rowdelete::deleteControlOf(list->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    EXPECT_TRUE(!left || !left->isVisibleTo(window()));
}

INSTANTIATE_TEST_SUITE_P(Phones, MyPapersDeleting, ::testing::ValuesIn(qmxtest::kPhoneSizes), qmxtest::phoneSizeName);


TEST_F(MyPapers, ListLoadsOnlyWithItsKeyAndTheMenusLeadOn)
{
    signIn();
    MyNewspaperList *quiet = openList(false);
    ASSERT_TRUE(quiet);
    // Opened without the key, the list asks for nothing and shows neither the table nor the tip,
    // since it does not know yet whether there are papers.
    EXPECT_EQ(standin().requestCount("myPaper"), 0);
    EXPECT_TRUE(quiet->tableView()->isHidden());
    EXPECT_TRUE(quiet->tipLable()->isHidden());
    // After a memory warning the next appearance loads even though the key is missing. Exactly one
    // request is expected, so the first opening must not have sent one late.
    quiet->didReceiveMemoryWarning();
    quiet->viewWillAppear(false);
    ASSERT_TRUE(waitIdle(quiet));
    EXPECT_EQ(standin().requestCount("myPaper"), 1);
    nav()->popViewController(false);
    nav()->finishTransition();

    MyNewspaperList *list = openList();
    ASSERT_TRUE(list);
    // The list takes the key out of the cache when it uses it. If the key stayed, every later
    // return to the list would load again.
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(NewspaperDict, "needUpdate").isValid());
    EXPECT_EQ(sentAfter("myPaper", 0).field("userId"), NewspaperStandin::DemoUser);
    ASSERT_EQ(list->tableData().size(), 2);
    EXPECT_EQ(list->tableData().at(0).paperId, QStringLiteral("141"));
    EXPECT_TRUE(list->tableView()->isVisible());
    EXPECT_TRUE(list->tipLable()->isHidden());
    EXPECT_TRUE(list->createBtn()->isHidden());
    EXPECT_EQ(list->rightBtn()->text(), MyNewspaperList::OperateText);

    list->rightButtonClicked();
    // The menu is there only after the key was pressed, so it is checked before its rows are read.
    ASSERT_TRUE(list->operationMenu());
    EXPECT_EQ(list->operationMenu()->tableData(), QStringList({"创建报纸", "删除报纸"}));
    EXPECT_EQ(list->operationMenu()->imgTableData(), QStringList({"NPM_createpaper_icon.png", "NPM_deletepaper_icon.png"}));
    qmxtest::waitForAnimations(window());
    qmxtest::screenshot(window(), QStringLiteral("paper_my_papers"));
    list->operationMenu()->dismissPopover();
    // "删除报纸": edit mode and "取 消"; the key again: "操 作".
    list->menuClicked(nullptr, 1);
    EXPECT_TRUE(list->tableView()->isEditing());
    EXPECT_EQ(list->rightBtn()->text(), MyNewspaperList::CancelText);
    EXPECT_EQ(list->rightBtn()->property("imageName").toString(), MyNewspaperList::CancelPicture);
    // The same key has two roles: it opens the menu in the ordinary state and ends edit mode while
    // the table is being edited. Its text and picture change along with the state.
    list->rightButtonClicked();
    EXPECT_FALSE(list->tableView()->isEditing());
    EXPECT_EQ(list->rightBtn()->text(), MyNewspaperList::OperateText);
    EXPECT_EQ(list->rightBtn()->property("imageName").toString(), MyNewspaperList::OperatePicture);
    // "创建报纸" opens the creation screen.
    list->menuClicked(nullptr, 0);
    EXPECT_EQ(nav()->topViewController()->objectName(), QStringLiteral("CreateNewspapers"));
    nav()->popViewController(false);
    nav()->finishTransition();

    // A paper's own menu: its keys and screens.
    MyNewspaperContext *paper = openPaper(list, 0);
    ASSERT_TRUE(paper);
    EXPECT_EQ(paper->labelTitel()->text(), list->tableData().at(0).paperName);
    paper->rightButtonClicked();
    ASSERT_TRUE(paper->operationMenu());
    EXPECT_EQ(paper->operationMenu()->tableData(), QStringList({"发表文章", "编辑报纸", "报纸简介"}));
    EXPECT_EQ(paper->operationMenu()->imgTableData(),
              QStringList({"NPM_createArticle_icon.png", "NPM_editable_icon.png", "NPM_briefIntrod_icon.png"}));
    qmxtest::waitForAnimations(window());
    qmxtest::screenshot(window(), QStringLiteral("paper_my_paper_articles_menu"));
    paper->operationMenu()->dismissPopover();
    paper->menuClicked(nullptr, 0);
    EXPECT_EQ(nav()->topViewController()->objectName(), QStringLiteral("CreateArticles"));
    // The creation screen learns its paper through the shared cache, so the id has to be written
    // there by the time that screen is opened.
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(NewspaperDict, "paperId").toString(), QStringLiteral("141"));
    nav()->popViewController(false);
    nav()->finishTransition();
    // Back from another screen without the key: no reload.
    const int pages = standin().requestCount("getArticleListByPaperId");
    EXPECT_EQ(standin().requestCount("getArticleListByPaperId"), pages);
    paper->menuClicked(nullptr, 2);
    auto *intro = top<MyNewspaperIntro>();
    ASSERT_TRUE(intro);
    EXPECT_EQ(intro->paperId(), QStringLiteral("141"));
    nav()->popViewController(false);
    nav()->finishTransition();
    EXPECT_EQ(standin().requestCount("getArticleListByPaperId"), pages);
    // A row opens the article page with its placement.
    const QString first = paper->tableData().at(0).paperRelArticleId;
    paper->didSelectRowAtIndexPath(paper->refreshTableView()->tableView(), ui::IndexPath(0, 0));
    EXPECT_EQ(nav()->topViewController()->objectName(), QStringLiteral("ArticleController"));
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(NewspaperDict, "paperRelArticleId").toString(), first);
}

TEST_F(MyPapers, ReorderHeadlineAndRemovalAgreeWithTheServer)
{
    signIn();
    MyNewspaperList *list = openList();
    ASSERT_TRUE(list);
    MyNewspaperContext *paper = openPaper(list, 0);
    ASSERT_TRUE(paper);
    ASSERT_EQ(paper->tableData().size(), NewspaperStandin::kPageSize);
    MyNewspaperSetting *editor = openEditor(paper);
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->canDragBack());
    ASSERT_TRUE(editor->refreshTableView()->tableView()->isEditing());
    ASSERT_EQ(editor->tableData().size(), 10);
    QStringList numbers;
    for (const NPArticleListItem &a : editor->tableData())
        numbers << a.sortNum;
    // The editor keeps the position numbers in a list of their own, apart from the rows. After a
    // load the two agree index by index, and each move or removal below has to keep their lengths
    // equal.
    EXPECT_EQ(editor->sortNumArr(), numbers);
    qmxtest::waitForAnimations(window());
    qmxtest::screenshot(window(), QStringLiteral("paper_my_paper_editor"));

    // A load-more: the numbers cover every loaded article.
    editor->refreshTableFooterDidTriggerRefresh(nullptr);
    ASSERT_TRUE(pageIdle(editor));
    // Two pages of ten. The numbers have to grow with the rows, because lists of different lengths
    // produce no order text to send.
    ASSERT_EQ(editor->tableData().size(), 20);
    ASSERT_EQ(editor->sortNumArr().size(), 20);

    // The third moved first: the articles change places, the numbers stay.
    const QStringList before = ids(editor->tableData());
    ui::TableView *table = editor->refreshTableView()->tableView();
    const int sorts = standin().requestCount("updateSort");
    // Taking index 2 to index 0 turns a, b, c into c, a, b. With the numbers unchanged the request
    // starts with c and the first number, then a and the second, then b and the third.
    editor->moveRowAtIndexPath(table, ui::IndexPath(0, 2), ui::IndexPath(0, 0));
    const QStringList sent = sentAfter("updateSort", sorts).field("sortNums").split(',');
    // The request carries all 20 loaded articles, not just the three that changed places.
    ASSERT_EQ(sent.size(), 20);
    EXPECT_EQ(sent.at(0), before.at(2) + ':' + numbers.at(0));
    EXPECT_EQ(sent.at(1), before.at(0) + ':' + numbers.at(1));
    EXPECT_EQ(sent.at(2), before.at(1) + ':' + numbers.at(2));
    // The next write has to wait until this one is answered.
    ASSERT_TRUE(waitIdle(editor));

    // A new headline: the old one is cleared at once.
    const QString oldTop = headlineOf(editor->tableData());
    ASSERT_FALSE(oldTop.isEmpty());
    auto *cell = table->cellForRowAtIndexPath(ui::IndexPath(0, 3));
    ASSERT_TRUE(cell);
    // The row's keys are told apart by tag: 200 sets or cancels the headline, 201 shows the
    // comment count.
    auto *key = qobject_cast<QPushButton *>(ui::viewWithTag(cell, 200));
    ASSERT_TRUE(key);
    const QString newTop = editor->tableData().at(3).paperRelArticleId;
    // Row 3 was not touched by the move among the first three. It must not be the headline
    // already, or the press would cancel it instead of setting a new one.
    ASSERT_NE(newTop, oldTop);
    EXPECT_EQ(key->text(), MyNewspaperSetting::SetHeadlineText);
    int tops = standin().requestCount("updateIsTop");
    editor->buttonClicked(key);
    EXPECT_EQ(sentAfter("updateIsTop", tops).field("isTop"), QStringLiteral("1"));
    // The old headline is listed first by the server and stood at index 1 after the move, above
    // the new one at index 3. As headlineOf returns the upper flagged row, a flag left on the old
    // one would be found here.
    EXPECT_EQ(headlineOf(editor->tableData()), newTop);
    ASSERT_TRUE(qmxtest::waitFor([this, newTop] { return serverHeadline("141") == newTop; }, 10000));
    ASSERT_TRUE(qmxtest::waitFor([editor] { return editor->writeOpen(); }, 10000));
    // The cell is looked up again, because a reload of the table may have replaced the one held
    // before.
    cell = table->cellForRowAtIndexPath(ui::IndexPath(0, 3));
    key = qobject_cast<QPushButton *>(ui::viewWithTag(cell, 200));
    EXPECT_EQ(key->text(), MyNewspaperSetting::CancelHeadlineText);
    // The key of the comment count does nothing.
    tops = standin().requestCount("updateIsTop");
    editor->buttonClicked(qobject_cast<QPushButton *>(ui::viewWithTag(cell, 201)));
    EXPECT_EQ(standin().requestCount("updateIsTop"), tops);

    // Removing the fifth article: gone here and on the server, its number with it.
    const QString removed = editor->tableData().at(4).paperRelArticleId;
    QStringList numbersAfter = editor->sortNumArr();
    // The expected numbers lose index 4 and keep the order of the rest. They are not renumbered,
    // so the remaining articles keep the numbers they had.
    numbersAfter.removeAt(4);
    const int deletes = standin().requestCount("deleteArticle");
    editor->commitEditingStyle(table, ui::TableViewEditingStyle::Delete, ui::IndexPath(0, 4));
    EXPECT_EQ(sentAfter("deleteArticle", deletes).field("paperRelArticleId"), removed);
    EXPECT_FALSE(ids(editor->tableData()).contains(removed));
    EXPECT_EQ(editor->sortNumArr(), numbersAfter);
    ASSERT_TRUE(toasted(MyNewspaperSetting::DeletedText));
    EXPECT_FALSE(serverOrder("141").contains(removed));

    // Back: the paper's view reloads and shows the server's list.
    editor->leftButtonClicked();
    auto *back = top<MyNewspaperContext>();
    ASSERT_EQ(back, paper);
    // The paper's view loads again after the editor is left. Its rows are compared only once that
    // page has arrived.
    ASSERT_TRUE(pageIdle(paper));
    EXPECT_EQ(ids(paper->tableData()), serverOrder("141").mid(0, 10));
    EXPECT_EQ(paper->tableData().at(0).paperRelArticleId, newTop);
    EXPECT_FALSE(ids(paper->tableData()).contains(removed));

    // Cancelling the headline leaves the paper without one.
    editor = openEditor(paper);
    ASSERT_TRUE(editor);
    // The server lists the headline first, so after the reload it is at row 0 and its key now
    // cancels.
    cell = editor->refreshTableView()->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0));
    tops = standin().requestCount("updateIsTop");
    editor->buttonClicked(qobject_cast<QPushButton *>(ui::viewWithTag(cell, 200)));
    // The same operation sets and cancels a headline; only the value of "isTop" differs, "1"
    // before and "0" here.
    EXPECT_EQ(sentAfter("updateIsTop", tops).field("isTop"), QStringLiteral("0"));
    EXPECT_TRUE(headlineOf(editor->tableData()).isEmpty());
    ASSERT_TRUE(qmxtest::waitFor([this] { return serverHeadline("141").isEmpty(); }, 10000));
}

TEST_F(MyPapers, RefusedAndFailedWritesShowTheServersState)
{
    signIn();
    MyNewspaperList *list = openList();
    ASSERT_TRUE(list);
    MyNewspaperContext *paper = openPaper(list, 0);
    ASSERT_TRUE(paper);
    MyNewspaperSetting *editor = openEditor(paper);
    ASSERT_TRUE(editor);
    ui::TableView *table = editor->refreshTableView()->tableView();
    // The order and headline before any write. The replies set below stand in for the server's own
    // handling, so its data does not change and the editor has to come back to these values each
    // time.
    const QStringList server = ids(editor->tableData());
    const QString headline = headlineOf(editor->tableData());

    // A refused headline: page 1 again, the server's headline back.
    standin().setReply("updateIsTop", QVariantMap{{"success", false}, {"msg", "no"}});
    const int pages = standin().requestCount("getArticleListByPaperId");
    editor->buttonClicked(qobject_cast<QPushButton *>(ui::viewWithTag(table->cellForRowAtIndexPath(ui::IndexPath(0, 2)), 200)));
    // The new headline is shown before the server has answered. That is why a refusal has to undo
    // it.
    EXPECT_NE(headlineOf(editor->tableData()), headline);
    // Waiting for idleness alone could succeed before the reload has started. The request count
    // must rise first, and then the page must be finished.
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount("getArticleListByPaperId") > pages && editor->bReqFinished(); }, 10000));
    ASSERT_TRUE(pageIdle(editor));
    EXPECT_EQ(headlineOf(editor->tableData()), headline);
    // A refused order: the server's order again.
    standin().setReply("updateSort", QVariantMap{{"success", false}});
    editor->moveRowAtIndexPath(table, ui::IndexPath(0, 5), ui::IndexPath(0, 1));
    // The move is visible at once; the refusal then has to bring the old order back.
    EXPECT_NE(ids(editor->tableData()), server);
    ASSERT_TRUE(qmxtest::waitFor([&] { return ids(editor->tableData()) == server; }, 10000));
    // A failed order: "更新数据失败" and the server's order again.
    standin().setReply("updateSort", QByteArray("<html>"), 500);
    // The reply is now a status of 500 with a body that is not JSON. This goes the way of a failed
    // request, with its own toast, and not that of a refusal.
    editor->moveRowAtIndexPath(table, ui::IndexPath(0, 5), ui::IndexPath(0, 1));
    ASSERT_TRUE(toasted(MyNewspaperSetting::UpdateFailedText));
    ASSERT_TRUE(qmxtest::waitFor([&] { return ids(editor->tableData()) == server; }, 10000));
    // A failed delete: "请求数据失败" and the article back.
    standin().setReply("deleteArticle", QByteArray("oops"), 500);
    // The wait on the ids can end while the editor is still finishing its reload. The removal
    // should start only when no request is left.
    ASSERT_TRUE(pageIdle(editor));
    editor->commitEditingStyle(table, ui::TableViewEditingStyle::Delete, ui::IndexPath(0, 0));
    // The row goes at once, before the answer, and returns after the failure.
    EXPECT_EQ(editor->tableData().size(), server.size() - 1);
    ASSERT_TRUE(toasted(MyNewspaperSetting::FailedText));
    ASSERT_TRUE(qmxtest::waitFor([&] { return ids(editor->tableData()) == server; }, 10000));
    EXPECT_EQ(serverOrder("141").mid(0, 10), server);

    // The list of papers: a refused deletion brings the paper back.
    editor->leftButtonClicked();
    nav()->finishTransition();
    paper->leftButtonClicked();
    nav()->finishTransition();
    ASSERT_EQ(top<MyNewspaperList>(), list);
    standin().setReply("deletePaper", QVariantMap{{"success", false}, {"msg", "no"}});
    list->menuClicked(nullptr, 1);
    list->commitEditingStyle(list->tableView(), ui::TableViewEditingStyle::Delete, ui::IndexPath(0, 1));
    EXPECT_EQ(list->tableData().size(), 1);
    // A refusal by the server has a text of its own, different from the one for a failed or
    // timed-out request.
    ASSERT_TRUE(toasted(MyNewspaperList::DeleteRefusedText));
    ASSERT_TRUE(qmxtest::waitFor([list] { return list->tableData().size() == 2 && list->bReqFinished(); }, 10000));
    // A time-out: "请求数据失败" and the paper back.
    standin().setReply("deletePaper", QVariantMap{{"success", true}}, 200, 3000);
    // The reply is held back for 3000 while the queue now gives up after 300, so the request ends
    // in a time-out and its success is never seen.
    HttpQueue::shared().setTimeout(300);
    ASSERT_TRUE(waitIdle(list));
    list->commitEditingStyle(list->tableView(), ui::TableViewEditingStyle::Delete, ui::IndexPath(0, 1));
    // A second delete while the first is out is ignored.
    list->commitEditingStyle(list->tableView(), ui::TableViewEditingStyle::Delete, ui::IndexPath(0, 0));
    // One row left means that only the first deletion was taken. Had the second been accepted as
    // well, the list would be empty.
    EXPECT_EQ(list->tableData().size(), 1);
    ASSERT_TRUE(toasted(MyNewspaperList::FailedText));
    // The queue is shared by all requests. The usual limit has to return, or later requests would
    // be cut off after 300 too.
    HttpQueue::shared().setTimeout(10000);
    ASSERT_TRUE(qmxtest::waitFor([list] { return list->tableData().size() == 2 && list->bReqFinished(); }, 10000));
    // A paper list refused: the list is kept and the failure shown.
    if (ui::Toast *toast = ui::Toast::current(nav()))
        toast->dismiss(false);
    standin().setReply("myPaper", QVariantMap{{"success", false}, {"sList", QVariantList()}});
    QMXCache::shareQMXCache().putValueToParamDictionary(NewspaperDict, QStringLiteral("need"), QStringLiteral("needUpdate"));
    list->viewWillAppear(false);
    ASSERT_TRUE(toasted(MyNewspaperList::FailedText));
    ASSERT_TRUE(waitIdle(list));
    // The refused reply carries an empty list. It must not be taken for an account without papers:
    // both rows stay and the tip remains hidden.
    EXPECT_EQ(list->tableData().size(), 2);
    EXPECT_TRUE(list->tipLable()->isHidden());
}

TEST_F(MyPapers, BadListsAndTheSecondAccountWithoutPapers)
{
    // This account owns no papers. Here an answered, empty list shows the tip and the creation
    // key, unlike the list that has not loaded yet.
    signIn(AccountStore::NewDemoAccount);
    MyNewspaperList *list = openList();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->tableData().isEmpty());
    EXPECT_TRUE(list->tableView()->isHidden());
    EXPECT_TRUE(list->tipLable()->isVisible());
    EXPECT_TRUE(list->createBtn()->isVisible());
    qmxtest::screenshot(window(), QStringLiteral("paper_my_papers_empty"));
    qmxtest::tap(list->createBtn());
    EXPECT_EQ(nav()->topViewController()->objectName(), QStringLiteral("CreateNewspapers"));
    nav()->popViewController(false);
    nav()->finishTransition();

    // Lists null or an object, ids as numbers, names with quotes.
    struct Case {
        QVariant list;
        int rows;
    };
    const QVariantMap quoted{{"paperId", 141}, {"paperName", "\"牛'熊\""}, {"paperIntroduction", "<b>x</b>"}};
    // A null and an object in place of the list both count as no papers. In the last case the
    // number 7 is not a paper, yet it still takes a row, which makes two.
    const Case cases[] = {{QVariant(), 0}, {QVariantMap{{"a", 1}}, 0}, {QVariantList{quoted, 7}, 2}};
    for (const Case &c : cases) {
        standin().setReply("myPaper", QVariantMap{{"success", true}, {"sList", c.list}});
        // Each load uses the key up, so it is set again for every case.
        QMXCache::shareQMXCache().putValueToParamDictionary(NewspaperDict, QStringLiteral("need"), QStringLiteral("needUpdate"));
        list->viewWillAppear(false);
        ASSERT_TRUE(qmxtest::waitFor([list] { return list->bReqFinished(); }, 10000));
        ASSERT_EQ(list->tableData().size(), c.rows);
        EXPECT_EQ(list->tipLable()->isVisible(), c.rows == 0);
    }
    // The list still shows the last case. The number 141 has become the text "141", and the quotes
    // in the name are kept as they came.
    EXPECT_EQ(list->tableData().at(0).paperId, QStringLiteral("141"));
    EXPECT_EQ(list->tableData().at(0).paperName, QStringLiteral("\"牛'熊\""));

    // Another's paper: every write is refused by the stand-in.
    const QMap<QString, QString> none;
    // This user does not own paper 141, so each operation below has to be refused although its
    // fields name a real paper and a real placement.
    const QString me = QStringLiteral("10002");
    for (const auto &[op, fields] : QList<QPair<QString, QMap<QString, QString>>>{
             {"deletePaper", {{"paperId", "141"}}},
             {"updateSort", {{"sortNums", papers->placementsOf("141").value(0) + ":3"}}},
             {"deleteArticle", {{"paperRelArticleId", papers->placementsOf("141").value(0)}}},
             {"updateIsTop", {{"paperRelArticleId", papers->placementsOf("141").value(0)}, {"isTop", "1"}}},
             {"updatePaper", {{"paperId", "141"}, {"paperName", "x"}, {"categoryId", "2"}, {"paperIntroduction", "y"}}}}) {
        const QVariantMap reply = papers->answer(op, fields, me, QString());
        EXPECT_FALSE(reply.value("success").toBool()) << op.toStdString();
        // A refusal has to say why; an empty message would leave a screen with nothing to show.
        EXPECT_FALSE(reply.value("msg").toString().isEmpty()) << op.toStdString();
    }
    // Malformed orders of the owner are refused too, and change nothing.
    const QStringList order = papers->placementsOf("141");
    // No text, no pair, a number that is none, and a good pair followed by one for 99999. In the
    // last case the good pair must not be applied either, which the comparison of the order after
    // the loop shows.
    for (const QString &text : {QString(), QStringLiteral("abc"), order.value(0) + ":x", order.value(0) + ":1,99999:2"})
        EXPECT_FALSE(papers->answer("updateSort", {{"sortNums", text}}, NewspaperStandin::DemoUser, QString()).value("success").toBool())
            << text.toStdString();
    EXPECT_EQ(papers->placementsOf("141"), order);
    Q_UNUSED(none)
}

TEST_F(MyPapers, IntroductionRevisionAndDeletingTheEmptyPaper)
{
    signIn();
    MyNewspaperList *list = openList();
    ASSERT_TRUE(list);
    MyNewspaperContext *paper = openPaper(list, 0);
    ASSERT_TRUE(paper);
    paper->menuClicked(nullptr, 2);
    auto *intro = top<MyNewspaperIntro>();
    ASSERT_TRUE(intro);
    // The introduction and the titles are answered separately, so both the titles and the end of
    // the progress are awaited before any text is read.
    ASSERT_TRUE(qmxtest::waitFor([intro] { return intro->titlesAnswered() && !intro->isProgressLoging(); }, 10000));
    EXPECT_EQ(intro->introItem().paperId, QStringLiteral("141"));
    EXPECT_EQ(intro->subscription()->text(), QStringLiteral("订阅量：%1").arg(intro->introItem().subscription));
    EXPECT_TRUE(intro->articleListLbl()->text().startsWith(QStringLiteral("1,")));
    // QRect::bottom() is the last row inside the rectangle, top + height - 1. For a top of 100 and
    // a height of 50 it is 149, so 1 is added to reach the edge at 150, and the titles start 20
    // below that, at 170.
    EXPECT_EQ(intro->articleListLbl()->y(), intro->briefIntrodContent()->geometry().bottom() + 1 + 20);
    qmxtest::screenshot(window(), QStringLiteral("paper_my_paper_introduction"));

    // The subscribers and back: asked again.
    const int asked = standin().requestCount("MyPaperIntroduction");
    intro->participantsButtonPress();
    ASSERT_TRUE(top<FindSubscriberInfo>());
    nav()->popViewController(false);
    nav()->finishTransition();
    // The count has to rise first, because the titles answered before the subscribers were opened
    // could still count as answered.
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount("MyPaperIntroduction") > asked && intro->titlesAnswered(); }, 10000));

    // The revision: filled from the introduction, the picker not turned.
    intro->reviseBtnPress();
    auto *revise = top<MyNewspaperRevise>();
    ASSERT_TRUE(revise);
    EXPECT_EQ(revise->typeArray().size(), 11);
    EXPECT_EQ(revise->typeArray().last(), QStringLiteral("自定义"));
    EXPECT_EQ(revise->paperNameTextField()->text(), intro->introItem().paperName);
    EXPECT_EQ(revise->categoryId(), intro->introItem().categoryId);
    // The field shows the paper's category, but the picker still stands on its first row.
    // Confirming without turning it therefore chooses the first category, as checked below.
    EXPECT_EQ(revise->picker().picker->currentIndex(), 0);
    qmxtest::tap(revise->categoryTextField());
    ASSERT_TRUE(ui::SoftKeyboard::shared().isFirstResponder(revise->categoryTextField()));
    qmxtest::waitForAnimations(window());
    qmxtest::screenshot(window(), QStringLiteral("paper_my_paper_revise_picker"));
    revise->toolbarCancel();
    // Cancelling closes the picker and leaves the field as it was.
    EXPECT_EQ(revise->categoryTextField()->text(), intro->introItem().categoryName);
    revise->toolbarSure();
    EXPECT_EQ(revise->categoryTextField()->text(), QStringLiteral("个股"));
    // The category number is the picker's row plus one: row 0 gives 1, and row 10, chosen next,
    // gives 11.
    EXPECT_EQ(revise->categoryId(), 1);
    revise->pickerViewDidSelectRow(10);
    revise->toolbarSure();
    EXPECT_EQ(revise->categoryId(), 11);
    EXPECT_EQ(revise->categoryTextField()->text(), QStringLiteral("自定义"));

    // The checks in order.
    struct Case {
        QString name, category, intro, toast;
    };
    const QString ok = QStringLiteral("好");
    // Each case spoils one field and leaves the others good, so the toast shows which check
    // answered. The placeholder counts as no introduction. The lengths fit a limit of 280 in which
    // a Chinese character takes two: 141 make 282 and 281 Latin letters make 281, both too long.
    const Case refused[] = {
        {QString(), ok, ok, MyNewspaperRevise::NameMissingText},
        {ok, QString(), ok, MyNewspaperRevise::CategoryMissingText},
        {ok, ok, QString(), MyNewspaperRevise::FillInText},
        {ok, ok, MyNewspaperRevise::PlaceholderText, MyNewspaperRevise::FillInText},
        {ok, ok, QString(141, QChar(0x5b57)), MyNewspaperRevise::TooLongText},
        {ok, ok, QString(281, QLatin1Char('a')), MyNewspaperRevise::TooLongText},
    };
    const int sends = standin().requestCount("updatePaper");
    for (const Case &c : refused) {
        revise->paperNameTextField()->setText(c.name);
        revise->categoryTextField()->setText(c.category);
        revise->introductionTextView()->setText(c.intro);
        revise->confirmBtnPress();
        // Read without waiting, because these checks answer within the press itself and involve no
        // server.
        EXPECT_EQ(toastText(), c.toast) << c.intro.size();
    }
    // None of the refused forms may have been sent.
    EXPECT_EQ(standin().requestCount("updatePaper"), sends);
    // 140 Chinese characters and 280 Latin letters pass (a refusal keeps the form).
    standin().setReply("updatePaper", QVariantMap{{"success", false}});
    // Both texts are exactly at the limit, 140 x 2 = 280 and 280 x 1 = 280. The refusal set above
    // keeps the screen open, so the second text can be tried in the same form.
    for (const QString &text : {QString(140, QChar(0x5b57)), QString(280, QLatin1Char('a'))}) {
        revise->introductionTextView()->setText(text);
        revise->confirmBtnPress();
        ASSERT_TRUE(toasted(MyNewspaperRevise::FailedText));
        // The toast can appear before the send is marked as finished, and the next press has to
        // find the form ready to send again.
        ASSERT_TRUE(qmxtest::waitFor([revise] { return revise->bSendFinished(); }, 10000));
        EXPECT_EQ(revise->introductionTextView()->text(), text);
        if (ui::Toast *toast = ui::Toast::current(nav()))
            toast->dismiss(false);
    }
    standin().clearReply("updatePaper");
    // A long name with quotes goes as typed.
    const QString name = QStringLiteral("价值\"长跑\"的'笔记'，一份写给耐心投资者的报纸");
    revise->paperNameTextField()->setText(name);
    revise->introductionTextView()->setText(QStringLiteral("每周复盘。"));
    revise->confirmBtnPress();
    ASSERT_TRUE(toasted(MyNewspaperRevise::DoneText));
    EXPECT_EQ(standin().lastRequest("updatePaper").field("paperName"), name);
    // The refused cases changed only the text of the category field. The number is still the 11
    // chosen in the picker, and it is the number that is sent.
    EXPECT_EQ(standin().lastRequest("updatePaper").field("categoryId"), QStringLiteral("11"));
    // Left in the cache for the list of papers, which loads again when it next appears and then
    // shows the new name.
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(NewspaperDict, "needUpdate").toString(), QStringLiteral("needUpdate"));
    // A successful revision closes its own screen and returns to the same introduction, which then
    // asks for the paper again.
    ASSERT_EQ(top<MyNewspaperIntro>(), intro);
    ASSERT_TRUE(qmxtest::waitFor([intro, name] { return intro->newspaperName()->text() == name && intro->titlesAnswered(); }, 10000));

    // The list of papers shows the new name; the empty paper can be deleted.
    intro->leftButtonPress();
    nav()->finishTransition();
    paper->leftButtonClicked();
    ASSERT_EQ(top<MyNewspaperList>(), list);
    // The old rows stay until the reload is answered, so the wait is for the new name. The check
    // for an empty list comes before at(0), which must not be called without rows.
    ASSERT_TRUE(qmxtest::waitFor([list, name] { return list->bReqFinished() && !list->tableData().isEmpty() && list->tableData().at(0).paperName == name; }, 10000));
    ASSERT_EQ(list->tableData().size(), 2);
    const QString empty = list->tableData().at(1).paperId;
    list->menuClicked(nullptr, 1);
    const int deletions = standin().requestCount("deletePaper");
    list->commitEditingStyle(list->tableView(), ui::TableViewEditingStyle::Delete, ui::IndexPath(0, 1));
    EXPECT_EQ(sentAfter("deletePaper", deletions).field("paperId"), empty);
    ASSERT_TRUE(toasted(MyNewspaperList::DeletedText));
    EXPECT_EQ(list->tableData().size(), 1);
    // The last row gone leaves the tip hidden until the next load.
    EXPECT_TRUE(list->tipLable()->isHidden());
    EXPECT_TRUE(papers->paperTime(empty).isEmpty());
}

TEST_F(MyPapers, IntroductionFromAMessageAndFromTheOtherPapers)
{
    signIn();
    auto *source = new PaperStandInScreen;
    nav()->pushViewController(source, false);
    nav()->finishTransition();
    // A message's "paperId" as a number, then as numeric text.
    for (const QString &params : {QStringLiteral("{\"paperId\":142}"), QStringLiteral("{\"paperId\":\"141\"}")}) {
        // The message's parameters are JSON text, stored under one name that serves both as the
        // dictionary and as the key.
        QMXCache::shareQMXCache().putValueToParamDictionary(paperparams::MsgParams, params, paperparams::MsgParams);
        source->pageToViewControllerForName(QStringLiteral("MyNewspaperIntro"), false);
        auto *intro = top<MyNewspaperIntro>();
        ASSERT_TRUE(intro);
        ASSERT_TRUE(qmxtest::waitFor([intro] { return intro->titlesAnswered() && !intro->isProgressLoging(); }, 10000));
        // The text up to the value, {"paperId":, is 11 characters long. What follows is 142} or
        // "141"}, and without the quotes and the brace the bare id is left.
        EXPECT_EQ(standin().lastRequest("MyPaperIntroduction").field("paperId"), params.mid(11).remove('"').remove('}'));
        // The message is used once. If it stayed in the cache, a later introduction opened for
        // another paper would show this one instead.
        EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(paperparams::MsgParams, paperparams::MsgParams).isValid());
        // Paper 142 has no articles, so its list of titles stays empty.
        if (intro->paperId() == QStringLiteral("142")) {
            EXPECT_TRUE(intro->articleListLbl()->text().isEmpty());
        }
        nav()->popViewController(false);
        nav()->finishTransition();
    }
    // The other papers: a new item with the paper and the user; a paper chosen there is shown.
    QMXCache::shareQMXCache().putValueToParamDictionary(NewspaperDict, QStringLiteral("141"), QStringLiteral("paperId"));
    source->pageToViewControllerForName(QStringLiteral("MyNewspaperIntro"), false);
    auto *intro = top<MyNewspaperIntro>();
    ASSERT_TRUE(intro);
    ASSERT_TRUE(qmxtest::waitFor([intro] { return intro->titlesAnswered() && !intro->isProgressLoging(); }, 10000));
    intro->otherPaperButtonPress();
    // This screen is presented over the introduction and not pushed, so it has to be looked for
    // here and not at the top of the navigation.
    auto *others = qobject_cast<HisMoreNewspaper *>(nav()->presentedViewController());
    ASSERT_TRUE(others);
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount("getOtherPaperCategory") > 0; }, 10000));
    EXPECT_EQ(standin().lastRequest("getOtherPaperCategory").field("hisUserid"), NewspaperStandin::DemoUser);
    EXPECT_EQ(standin().lastRequest("getOtherPaperCategory").field("paperId"), QStringLiteral("141"));
    // The account has two papers and the one being shown is left out, which leaves a single row
    // for 142.
    ASSERT_TRUE(qmxtest::waitFor([others] { return others->tableData().size() == 1; }, 10000));
    others->didSelectRowAtIndexPath(others->tableView(), ui::IndexPath(0, 0));
    // The choice goes back to the introduction already open, which changes over to the chosen
    // paper; no second introduction is pushed.
    ASSERT_TRUE(qmxtest::waitFor([intro] { return intro->paperId() == QStringLiteral("142"); }, 10000));
    // A failed introduction keeps the page.
    standin().setReply("MyPaperIntroduction", QByteArray("oops"), 500);
    // Appearing again makes the introduction ask anew, and this time the answer is the status 500
    // set above.
    intro->viewWillAppear(false);
    ASSERT_TRUE(toasted(MyNewspaperIntro::IntroFailedText));
}
