// The subscription shelf as the first demo account sees it with the in-process stand-in: the stored
// page at once and the server's after it, the marks, opening a paper, load-more, the menu, back,
// failures, the shelf's geometry and screenshots.
#include "PaperFixture.h"

#include "paper/NewspaperImageCtrl.h"
#include "paper/SubscriptionSQL.h"
#include "core/QMXCacheManager.h"
#include "core/QMXScrollView.h"
#include "platform/Bundle.h"
#include "platform/View.h"
#include "toolkit/QMXDropdownMenu.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace papertest;

namespace {

const QString kList = QStringLiteral("mySubscriptions");

// The drawn covers in shelf order. findChildren gives no order that follows the shelf, so they are
// sorted by tag; tags run from 200 upward, which makes the index in this list the index in
// tableData(). Hidden covers don't count as drawn.
QList<NewspaperImageCtrl *> cells(SubscribedNewPaperList *shelf)
{
    QList<NewspaperImageCtrl *> list;
    for (auto *cell : shelf->scrollView()->contentView()->findChildren<NewspaperImageCtrl *>())
        if (!cell->isHidden())
            list.append(cell);
    std::sort(list.begin(), list.end(), [](auto *a, auto *b) { return ui::tag(a) < ui::tag(b); });
    return list;
}

// Asks whether the mark would show if its cover did. The count therefore doesn't depend on whether
// the window or the shelf itself is on screen at that moment.
int marks(SubscribedNewPaperList *shelf)
{
    int n = 0;
    for (NewspaperImageCtrl *cell : cells(shelf))
        n += cell->mark()->isVisibleTo(cell) ? 1 : 0;
    return n;
}

// Found by object name and returned in no particular order; a caller that compares positions has
// to sort them.
QList<QLabel *> boards(SubscribedNewPaperList *shelf)
{
    QList<QLabel *> list;
    for (auto *b : shelf->scrollView()->contentView()->findChildren<QLabel *>(QStringLiteral("board")))
        if (!b->isHidden())
            list.append(b);
    return list;
}

// Adds nothing to the fixture; it only gives these tests their common suite name.
class Shelf : public PaperFixture {};

TEST_F(Shelf, FreshPhoneShowsTheServersPageAllMarked)
{
    ASSERT_EQ(signIn(), "10001");
    SubscribedNewPaperList *shelf = openShelf(true);
    ASSERT_TRUE(shelf);
    // The answer may already be in when this line runs. The progress display is only worth
    // checking while the request is still under way.
    if (!shelf->bReqFinished()) {
        EXPECT_FALSE(shelf->isProgressLoging()) << "page 1 loads silently";
    }
    ASSERT_TRUE(answered(shelf));
    ASSERT_EQ(shelf->tableData().size(), 7);
    EXPECT_EQ(standin().requestCount(kList), 1);
    EXPECT_EQ(standin().lastRequest(kList).field("page"), "1");
    EXPECT_EQ(standin().lastRequest(kList).field("userId"), "10001");
    QStringList ids;
    for (const auto &p : shelf->tableData()) {
        ids << p->paperId;
        // Nothing was stored before, so each paper is new to this phone and gets the mark.
        EXPECT_TRUE(p->isUpdate) << p->paperId.toStdString();
    }
    EXPECT_EQ(ids, papers->subscriptionsOf("10001"));
    EXPECT_EQ(cells(shelf).size(), 7);
    // The mark exists three times: in the record, on the cover and in the stored row, where it is
    // the ":1" behind the paper's id. All three must agree, or the mark would change with the next
    // opening.
    EXPECT_EQ(marks(shelf), 7);
    EXPECT_EQ(storedRows().size(), 7);
    for (const QString &row : storedRows())
        EXPECT_TRUE(row.endsWith(":1")) << row.toStdString();
    // The names on the covers.
    EXPECT_EQ(cells(shelf).first()->nameLabel()->toolTip(), shelf->tableData().first()->paperName);
}

TEST_F(Shelf, StoredPageAtOnceAndNoRequestWithoutKeys)
{
    signIn();
    // The first visit only fills the store. The second shelf, opened below, has to draw from it.
    SubscribedNewPaperList *first = openShelf(true);
    ASSERT_TRUE(answered(first));
    first->leftButtonClicked();
    nav()->finishTransition();
    // Taken after the first visit is over, so that any later increase must come from the second
    // shelf.
    const int before = standin().requestCount(kList);

    // Opened without "needUpdate" or "msg_params": the stored page, drawn before any answer.
    SubscribedNewPaperList *shelf = openShelf(false);
    ASSERT_TRUE(shelf);
    EXPECT_EQ(shelf->tableData().size(), 7);
    EXPECT_EQ(cells(shelf).size(), 7);
    EXPECT_EQ(marks(shelf), 7);
    // No answer has come for this shelf. The drawn papers alone don't count as a finished request,
    // and load-more stays off as long as this is false.
    EXPECT_FALSE(shelf->bReqFinished());
    // A request that is never sent can't be waited for, so the test gives a late one 300 ms to
    // show up before it looks at the count.
    qmxtest::wait(300);
    EXPECT_EQ(standin().requestCount(kList), before) << "no request";
    // And no load-more either, until a reload.
    shelf->scrollViewDidEndDragging(shelf->scrollView(), false);
    qmxtest::wait(200);
    EXPECT_EQ(standin().requestCount(kList), before);
    EXPECT_EQ(shelf->pageCount(), 1);
}

TEST_F(Shelf, ServerItemParametersReload)
{
    signIn();
    // The parameters are put in place before the shelf opens, because it looks for them when it
    // comes into view. They have the same effect as "needUpdate", although the shelf is opened
    // without that key.
    QMXCache::shareQMXCache().putValueToParamDictionary(QStringLiteral("msg_params"), QStringLiteral("{\"paperId\":101}"),
                                                        QStringLiteral("msg_params"));
    SubscribedNewPaperList *shelf = openShelf(false);
    ASSERT_TRUE(answered(shelf));
    EXPECT_EQ(standin().requestCount(kList), 1);
    // The shelf has taken the parameters out of the cache. If they stayed, each later visit would
    // load again.
    EXPECT_FALSE(QMXCache::shareQMXCache().getCacheValueForKey(QStringLiteral("msg_params")).isValid());
    EXPECT_EQ(shelf->tableData().size(), 7);
}

TEST_F(Shelf, OpeningAMarkedPaperClearsItAndAMovedTimeMarksItAgain)
{
    signIn();
    SubscribedNewPaperList *shelf = openShelf(true);
    ASSERT_TRUE(answered(shelf));
    // Held as a shared pointer, so that the comparison below tests for the same object and not for
    // equal content.
    const SubscribedNPListItem::Ptr opened = shelf->tableData().at(2);
    NewspaperImageCtrl *cell = cells(shelf).at(2);
    // The third cover has index 2 and so the tag 200 + 2.
    ASSERT_EQ(ui::tag(cell), 202);
    qmxtest::tap(cell->button());
    nav()->finishTransition();
    ASSERT_EQ(nav()->topViewController()->objectName(), "ArticleListInNewspaper");
    const QVariant handed = QMXCache::shareQMXCache().getValueFromModelDictionary(NewspaperDict, "SubscribedNPListItem");
    // Checked first because value() would quietly give a null pointer for a variant of another
    // type.
    ASSERT_TRUE(handed.canConvert<SubscribedNPListItem::Ptr>());
    EXPECT_EQ(handed.value<SubscribedNPListItem::Ptr>(), opened) << "the shelf's own record";
    // Opening the paper clears the mark in the shared record and in the stored row. The record
    // serves the redraw on return; the row keeps the mark from coming back with the next reload.
    EXPECT_FALSE(opened->isUpdate);
    EXPECT_TRUE(storedRows().contains(opened->paperId + ":0"));

    // Back without a reload: the shelf is redrawn from what it has, the mark gone.
    nav()->popViewController(false);
    nav()->finishTransition();
    ASSERT_EQ(nav()->topViewController(), shelf);
    EXPECT_EQ(marks(shelf), 6);
    EXPECT_FALSE(cells(shelf).at(2)->mark()->isVisibleTo(cells(shelf).at(2)));

    // A reload keeps it unmarked; a day later the daily papers are marked again, the others not.
    for (int i = 0; i < shelf->tableData().size(); ++i)
        if (shelf->tableData().at(i)->isUpdate)
            shelf->buttonPressed(i), nav()->popViewController(false), nav()->finishTransition();
    // With no mark left, any that appears after the reloads below was set by that reload.
    ASSERT_EQ(marks(shelf), 0);
    // The key has to be in the dictionary before viewWillAppear() runs, since that is where the
    // shelf looks for it. The shelf also removes it, so the second reload below must set it again.
    QMXCache::shareQMXCache().putValueToParamDictionary(NewspaperDict, true, "needUpdate");
    shelf->viewWillAppear(false);
    ASSERT_TRUE(answered(shelf));
    // The clock has not moved, the server's times equal the stored ones, and the cleared marks
    // stay cleared.
    EXPECT_EQ(marks(shelf), 0);
    setNow(wednesday().addDays(1));
    QMXCache::shareQMXCache().putValueToParamDictionary(NewspaperDict, true, "needUpdate");
    shelf->viewWillAppear(false);
    ASSERT_TRUE(answered(shelf));
    QStringList marked;
    for (const auto &p : shelf->tableData())
        if (p->isUpdate)
            marked << p->paperId;
    // The test is about which papers are marked, not about their order on the shelf.
    marked.sort();
    EXPECT_EQ(marked, (QStringList{"101", "106", "130"}));
    EXPECT_EQ(marks(shelf), 3);
}

TEST_F(Shelf, LoadMoreAndItsToast)
{
    signIn();
    SubscribedNewPaperList *shelf = openShelf(true);
    // The first answer must be in, because a drag before it loads nothing.
    ASSERT_TRUE(answered(shelf));
    // Seven papers fit the screen: a drag that ends anywhere reaches the foot.
    shelf->scrollViewDidEndDragging(shelf->scrollView(), false);
    // The page number rises as soon as the request starts, not when its answer arrives.
    EXPECT_EQ(shelf->pageCount(), 2);
    EXPECT_TRUE(shelf->isProgressLoging()) << "later pages show that they load";
    ASSERT_TRUE(answered(shelf));
    EXPECT_FALSE(shelf->isProgressLoging());
    EXPECT_EQ(standin().lastRequest(kList).field("page"), "2");
    // An empty second page tells the shelf that there is nothing more to load. From then on a drag
    // only shows the toast: no request goes out and the page number stays at 2.
    EXPECT_TRUE(shelf->bAllOver());
    EXPECT_EQ(shelf->tableData().size(), 7) << "an empty later page keeps the shelf";
    const int requests = standin().requestCount(kList);
    shelf->scrollViewDidEndDragging(shelf->scrollView(), false);
    EXPECT_EQ(toastText(), SubscribedNewPaperList::NoMoreText);
    qmxtest::wait(200);
    EXPECT_EQ(standin().requestCount(kList), requests);
    EXPECT_EQ(shelf->pageCount(), 2);
}

TEST_F(Shelf, LoadMoreWaitsForTheFoot)
{
    signIn();
    SubscribedNewPaperList *shelf = openShelf(true);
    ASSERT_TRUE(answered(shelf));
    // A shelf taller than the screen: only a drag that ends near its foot loads more.
    QList<SubscribedNPListItem::Ptr> many = shelf->tableData();
    // Each addition is a new record copied from the first paper, not another pointer to the same
    // one.
    while (many.size() < 20)
        many.append(std::make_shared<SubscribedNPListItem>(*many.first()));
    shelf->showBookList(many);
    // Twenty papers make 20 / 3 + 1 = 7 rows of 150, so the content is 7 x 150 + 1 = 1051 high. On
    // a screen of 568 the threshold lies at 1051 - 568 + 80 = 563. The foot meets the lower edge
    // at 483 already, so the drag has to pull 80 points beyond it.
    const qreal content = shelf->scrollView()->contentSize().height();
    const int screen = shelf->phoneRectScreen().height();
    const int requests = standin().requestCount(kList);
    // The threshold: screen height + offset + 1 x 20 - 100 reaches the content height.
    shelf->scrollView()->setContentOffset(QPointF(0, content - screen + 80 - 1));
    shelf->scrollViewDidEndDragging(shelf->scrollView(), false);
    EXPECT_EQ(shelf->pageCount(), 1) << "one point short";
    shelf->scrollView()->setContentOffset(QPointF(0, content - screen + 80));
    shelf->scrollViewDidEndDragging(shelf->scrollView(), false);
    EXPECT_EQ(shelf->pageCount(), 2);
    ASSERT_TRUE(answered(shelf));
    // Two drags, one request: the one that ended a point short sent nothing.
    EXPECT_EQ(standin().requestCount(kList), requests + 1);
}

TEST_F(Shelf, MenuRows)
{
    signIn();
    SubscribedNewPaperList *shelf = openShelf(true);
    ASSERT_TRUE(answered(shelf));
    // The menu does not exist until its button is tapped.
    EXPECT_FALSE(shelf->operationMenu());
    qmxtest::tap(shelf->menuButton());
    QMXDropdownMenu *menu = shelf->operationMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->tableData(), (QStringList{"报摊", "我创建的报纸"}));
    // The texts and the pictures are parallel lists: entry n of both belongs to row n, the number
    // that menuClicked() receives. Reordering one means reordering the other and the rows handled
    // there.
    EXPECT_EQ(menu->imgTableData(), (QStringList{"NPM_newsstand_icon.png", "NPM_mypaper_icon.png"}));
    EXPECT_EQ(menu->delegate(), shelf);
    menu->dismissPopover();

    struct Case {
        qint64 row;
        QString opens;
        QVariant needUpdate;
    };
    // Row 0 opens the newsstand and leaves no key. Row 1 opens the own papers and leaves "need"
    // under "needUpdate". Row 7 lies beyond the two rows and must do nothing: the shelf stays on
    // top and no key is set.
    const Case cases[] = {{0, "NewsstandController", QVariant()}, {1, "MyNewspaperList", QStringLiteral("need")}, {7, "", QVariant()}};
    for (const Case &c : cases) {
        shelf->menuClicked(menu, c.row);
        nav()->finishTransition();
        // Read before the shelf comes back into view: the shelf takes the key too.
        EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(NewspaperDict, "needUpdate"), c.needUpdate);
        if (c.opens.isEmpty()) {
            EXPECT_EQ(nav()->topViewController(), shelf);
        } else {
            EXPECT_EQ(nav()->topViewController()->objectName(), c.opens);
            nav()->popViewController(false);
            nav()->finishTransition();
        }
        EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(NewspaperDict, "needUpdate").isValid());
        // After row 1 the shelf finds the key on its return and loads again. Waiting here keeps
        // that request from running into the next row.
        ASSERT_TRUE(answered(shelf));
    }
    // The newsstand button and the add button lead to the newsstand too.
    // The add button is drawn anew with the shelf: asked for each time.
    for (const auto &button : {std::function<QPushButton *()>([shelf] { return shelf->newsstandButton(); }),
                              std::function<QPushButton *()>([shelf] { return shelf->addButton(); })}) {
        ASSERT_TRUE(button());
        qmxtest::tap(button());
        nav()->finishTransition();
        EXPECT_EQ(nav()->topViewController()->objectName(), "NewsstandController");
        nav()->popViewController(false);
        nav()->finishTransition();
    }
}

TEST_F(Shelf, BackEmptiesTheModel)
{
    signIn();
    SubscribedNewPaperList *shelf = openShelf(true);
    ASSERT_TRUE(answered(shelf));
    // An entry the shelf has no use for. It has to go as well, which shows that going back empties
    // the whole dictionary and not just known keys.
    QMXCache::shareQMXCache().putValueToParamDictionary(NewspaperDict, "x", "left");
    qmxtest::tap(shelf->backButton());
    nav()->finishTransition();
    EXPECT_EQ(nav()->topViewController()->objectName(), "HomeViewController");
    EXPECT_TRUE(QMXCache::shareQMXCache().getCacheValueForKey(NewspaperDict).toMap().isEmpty());
}

TEST_F(Shelf, FailuresKeepTheShelf)
{
    signIn();
    struct Case {
        const char *name;
        std::function<void()> arrange;
    };
    // Six ways for a reload to fail, from a polite refusal to no connection at all. The shelf must
    // treat them alike: same toast, same papers, same marks, same stored rows.
    const Case cases[] = {
        {"a refusal", [this] { standin().setReply(kList, QVariantMap{{"success", false}, {"msg", "维护中"}}); }},
        {"a reply that is no object", [this] { standin().setReply(kList, QByteArray("[1,2]")); }},
        {"no JSON", [this] { standin().setReply(kList, StandinReply::raw("down", "text/html", 200)); }},
        {"a server error", [this] { standin().setReply(kList, StandinReply::raw("oops", "text/plain", 500)); }},
        {"a refused connection", [this] { pointBaseUrlsAt(1); ComponentsNetWorkManage::netWorkRelease(); }},
        {"a time-out", [this] {
             // The client gives up after 300 ms, while the reply is held back for 3000. The reply
             // itself is a valid success with an empty list, so if it were taken after all, the
             // shelf would be emptied and the case would fail.
             HttpQueue::shared().setTimeout(300);
             standin().setReply(kList, QVariantMap{{"success", true}, {"pList", QVariantList()}}, 200, 3000);
         }},
    };
    for (const Case &c : cases) {
        SubscribedNewPaperList *shelf = openShelf(true);
        ASSERT_TRUE(answered(shelf)) << c.name;
        ASSERT_EQ(shelf->tableData().size(), 7) << c.name;
        // One paper is opened first, which leaves six marks out of seven. A failure that marked
        // everything again or cleared all marks would then be noticed.
        shelf->buttonPressed(0);
        nav()->popViewController(false);
        nav()->finishTransition();
        const QStringList rows = storedRows();
        // Comes after the first load, which has to succeed, and after the copy of the stored rows,
        // so that only the reload meets the failure.
        c.arrange();
        QMXCache::shareQMXCache().putValueToParamDictionary(NewspaperDict, true, "needUpdate");
        shelf->viewWillAppear(false);
        ASSERT_TRUE(answered(shelf, 15000)) << c.name;
        // The text is the shelf's own in every case. Even the refusal's "msg" is not shown.
        EXPECT_EQ(toastText(), SubscribedNewPaperList::FailedText) << c.name;
        EXPECT_EQ(shelf->tableData().size(), 7) << c.name;
        EXPECT_EQ(marks(shelf), 6) << c.name;
        EXPECT_TRUE(shelf->scrollView()->isVisibleTo(shelf)) << c.name;
        EXPECT_EQ(storedRows(), rows) << c.name;
        // Put everything back for the next case.
        standin().clearReplies();
        HttpQueue::shared().setTimeout(30000);
        pointBaseUrlsAt(standin().httpPort());
        ComponentsNetWorkManage::netWorkRelease();
        // A toast still on screen would be read by toastText() in the next case and could pass for
        // that case's own.
        if (ui::Toast *toast = ui::Toast::current(nav()))
            toast->dismiss(false);
        shelf->leftButtonClicked();
        nav()->finishTransition();
        // Empties the store, so the next shelf starts as on a fresh phone, with all seven papers
        // new.
        SqlQuery::execute(QStringLiteral("delete from SubscriptionPaper"));
    }
}

TEST_F(Shelf, OddReplies)
{
    signIn();
    struct Case {
        const char *name;
        QByteArray reply;
        int papers;
        bool shown;
        QString storedTime; // of paper 101, when stored
    };
    // These replies report success, so none of them is a failure. Without a usable list the shelf
    // is empty and hidden. Three elements that are no objects give three empty papers, and the
    // shelf is shown. In the last row the id and the time are bare numbers; the time has 14
    // digits, and all of them must reach the store, not a rounded or exponent form.
    const Case cases[] = {
        {"success without pList", R"({"success":true})", 0, false, {}},
        {"pList null", R"({"success":true,"pList":null})", 0, false, {}},
        {"pList an object", R"({"success":true,"pList":{"paperId":"101"}})", 0, false, {}},
        {"elements that are no objects", R"({"success":true,"pList":[1,"x",null]})", 3, true, {}},
        {"numbers as texts and texts as numbers",
         R"({"success":"1","pList":[{"paperId":101,"paperName":"早盘'必读\"","time":20260311083000,"subscription":"12"}]})",
         1, true, "20260311083000"},
    };
    for (const Case &c : cases) {
        // Set before the shelf opens, because opening it sends the request for page 1.
        standin().setReply(kList, c.reply);
        SubscribedNewPaperList *shelf = openShelf(true);
        ASSERT_TRUE(answered(shelf)) << c.name;
        EXPECT_EQ(shelf->tableData().size(), c.papers) << c.name;
        EXPECT_EQ(shelf->scrollView()->isVisibleTo(shelf), c.shown) << c.name;
        // An odd but successful reply must not be reported as a failure.
        EXPECT_TRUE(toastText().isEmpty()) << c.name;
        if (!c.storedTime.isEmpty()) {
            QList<SubscribedNPListItem> stored;
            SubscriptionSQL().selectSubscriptionSQL(stored, 1);
            ASSERT_EQ(stored.size(), 1) << c.name;
            EXPECT_EQ(stored.first().updateTime, c.storedTime);
            // The name holds a single and a double quote. A single quote ends a text in SQL, so
            // the name must come back from the store whole to show that it was written as data;
            // the cover must show it unchanged too.
            EXPECT_EQ(stored.first().paperName, "早盘'必读\"");
            EXPECT_EQ(cells(shelf).first()->nameLabel()->toolTip(), "早盘'必读\"");
        }
        shelf->leftButtonClicked();
        nav()->finishTransition();
        // The stored page is drawn as soon as a shelf opens, so a row left behind would turn up in
        // the next case.
        SqlQuery::execute(QStringLiteral("delete from SubscriptionPaper"));
    }
}

TEST_F(Shelf, NobodyWithoutSubscriptionsGetsAnEmptyShelf)
{
    // This account has no subscriptions, so the server's answer is a success with nothing in it:
    // an empty, hidden shelf and no toast.
    ASSERT_EQ(signIn(AccountStore::NewDemoAccount), "10002");
    SubscribedNewPaperList *shelf = openShelf(true);
    ASSERT_TRUE(answered(shelf));
    EXPECT_TRUE(shelf->tableData().isEmpty());
    EXPECT_FALSE(shelf->scrollView()->isVisibleTo(shelf)) << "no add button either";
    EXPECT_TRUE(toastText().isEmpty());
    qmxtest::screenshot(window(), QStringLiteral("paper_shelf_empty"));
}

// Boards, the add button and the content size for 0, 5, 6 and 7 papers on both phones.
TEST_F(Shelf, Geometry)
{
    const int h = SubscribedNewPaperList::boardHeight();
    // Every number in the table below is built on a height of 150. With another picture they would
    // all be wrong, so the test stops here.
    ASSERT_EQ(h, 150) << "the board picture";
    struct Case {
        int papers, screen;
        QList<int> boards; // tops
        QPoint add;
        int contentHeight;
    };
    // With 7 papers there are 7 / 3 + 1 = 3 rows, so the content is 3 x 150 + 1 = 451 high. The
    // add button takes the next free place, column 7 % 3 = 1 and row 2: x is 1 x 102 + 10 = 112, y
    // is 2 x 150 + 25 = 325. With 6 papers the last row is full and the button starts a new one.
    // The first run of tops belongs to the screen, three boards at 480 and four at 568; for 6 and
    // 7 papers a second run repeats the tops, so duplicates are expected.
    const Case cases[] = {
        {0, 480, {0, 150, 300}, {10, 25}, 151},
        {0, 568, {0, 150, 300, 450}, {10, 25}, 151},
        {5, 480, {0, 150, 300}, {214, 175}, 301},
        {5, 568, {0, 150, 300, 450}, {214, 175}, 301},
        {6, 480, {0, 150, 300, 0, 150, 300}, {10, 325}, 451},
        {6, 568, {0, 150, 300, 450, 0, 150, 300}, {10, 325}, 451},
        {7, 480, {0, 150, 300, 0, 150, 300}, {112, 325}, 451},
        {7, 568, {0, 150, 300, 450, 0, 150, 300}, {112, 325}, 451},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SubscribedNewPaperList::boardTopsFor(c.papers, c.screen, h), c.boards) << c.papers << "@" << c.screen;
        EXPECT_EQ(SubscribedNewPaperList::rowsFor(c.papers) * h + 1, c.contentHeight);
        // Holds the table's own positions against the formula. The button as drawn is compared
        // with them further down.
        EXPECT_EQ(QPoint((c.papers % 3) * 102 + 10, (c.papers / 3) * h + 25), c.add) << c.papers;
    }
    // The drawn shelf on this phone (568 high).
    signIn();
    // Opened without a reload, so no answer from the server can replace the lists that are drawn
    // below.
    SubscribedNewPaperList *shelf = openShelf(false);
    ASSERT_EQ(shelf->phoneRectScreen().height(), 568);
    for (const Case &c : cases) {
        // The fixture's phone is 568 high; the rows for 480 are covered by the calculation above
        // only.
        if (c.screen != 568)
            continue;
        QList<SubscribedNPListItem::Ptr> list;
        for (int i = 0; i < c.papers; ++i) {
            auto p = std::make_shared<SubscribedNPListItem>();
            p->paperId = QString::number(101 + i);
            p->paperName = QStringLiteral("报纸%1").arg(i);
            list.append(p);
        }
        shelf->showBookList(list);
        QList<int> tops;
        for (QLabel *b : boards(shelf))
            tops << b->y();
        QList<int> expected = c.boards;
        // The tops are compared as a collection, duplicates included. The drawn boards come in no
        // fixed order, and the table lists its two runs one after the other.
        std::sort(tops.begin(), tops.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(tops, expected) << c.papers;
        ASSERT_TRUE(shelf->addButton());
        EXPECT_EQ(shelf->addButton()->pos(), c.add) << c.papers;
        // The picture's size in points, which on a dense screen is smaller than its size in
        // pixels.
        EXPECT_EQ(shelf->addButton()->size(), platform::Bundle::image(SubscribedNewPaperList::AddImage).deviceIndependentSize().toSize());
        EXPECT_EQ(shelf->scrollView()->contentSize(), QSizeF(320, c.contentHeight)) << c.papers;
        const QList<NewspaperImageCtrl *> drawn = cells(shelf);
        ASSERT_EQ(drawn.size(), c.papers);
        for (int i = 0; i < c.papers; ++i) {
            EXPECT_EQ(ui::tag(drawn.at(i)), 200 + i);
            // Paper 4 sits in column 1 of row 1, at (112, 160). Covers start 10 below the top of
            // their row, the add button 25 below.
            EXPECT_EQ(drawn.at(i)->pos(), QPoint((i % 3) * 102 + 10, (i / 3) * h + 10));
        }
    }
}

// Cover addresses come from the server: they reach the disk only as the file cache's hashed
// names, inside its folder, whatever they hold.
TEST_F(Shelf, CoversReachTheDiskUnderHashedNames)
{
    signIn();
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(standin().httpPort());
    // The second address ends in a path that climbs two folders up. Used as a file name as it
    // stands, it would lead out of the cache folder.
    standin().setReply(kList, QVariantMap{{"success", true},
                                          {"pList", QVariantList{
                                                        QVariantMap{{"paperId", "101"}, {"paperName", "甲"}, {"time", "1"},
                                                                    {"headurl", base + "/qmx/newspaper/cover.do?id=101"}},
                                                        QVariantMap{{"paperId", "102"}, {"paperName", "乙"}, {"time", "1"},
                                                                    {"headurl", base + "/qmx/newspaper/cover.do?id=102&x=/../../escape.png"}},
                                                    }}});
    SubscribedNewPaperList *shelf = openShelf(true);
    ASSERT_TRUE(answered(shelf));
    ASSERT_TRUE(qmxtest::waitFor([this] { return standin().requestCount("newspaper/cover") >= 2; }, 10000));
    const QString folder = QMXCacheManager::cacheFolder();
    // The count above rises when a request arrives, which is before its picture has been written.
    // The file itself has to be waited for.
    ASSERT_TRUE(qmxtest::waitFor([&] {
        return QFile::exists(QMXCacheManager::cachePathForPath(shelf->tableData().at(1)->headurl));
    }, 10000));
    for (const auto &paper : shelf->tableData()) {
        const QFileInfo file(QMXCacheManager::cachePathForPath(paper->headurl));
        // The folder of the finished path must be the cache folder itself. An address that added a
        // folder or climbed out of it would change this, whatever the file name looks like.
        EXPECT_EQ(file.absolutePath(), QFileInfo(folder).absoluteFilePath());
        EXPECT_EQ(file.fileName(), QMXCacheManager::keyForURL(paper->headurl));
        EXPECT_TRUE(file.exists()) << paper->headurl.toStdString();
    }
    // Looks for the name from the address both beside the cache folder and inside it.
    const QDir parent = QFileInfo(folder).dir();
    EXPECT_FALSE(parent.exists("escape.png"));
    EXPECT_FALSE(QDir(folder).exists("escape.png"));
}

TEST_F(Shelf, Screenshots)
{
    signIn();
    SubscribedNewPaperList *shelf = openShelf(true);
    ASSERT_TRUE(answered(shelf));
    ASSERT_TRUE(qmxtest::waitFor([this] { return standin().requestCount("newspaper/cover") >= 7; }, 10000));
    // Three papers still carry their mark.
    for (int i = 3; i < shelf->tableData().size(); ++i) {
        shelf->buttonPressed(i);
        nav()->popViewController(false);
        nav()->finishTransition();
    }
    // Seven papers less the four opened at indexes 3 to 6.
    ASSERT_EQ(marks(shelf), 3);
    // The requests have been counted, but that doesn't mean that the pictures have arrived and
    // been drawn; the pause gives them time before the screenshot.
    qmxtest::wait(800); // the covers' downloads
    qmxtest::screenshot(window(), QStringLiteral("paper_shelf_seven"));
    qmxtest::tap(shelf->menuButton());
    // The menu opens with an animation, and the screenshot should show it at rest.
    qmxtest::waitForAnimations(window());
    qmxtest::screenshot(window(), QStringLiteral("paper_shelf_menu"));
    shelf->operationMenu()->dismissPopover();
}

} // namespace
