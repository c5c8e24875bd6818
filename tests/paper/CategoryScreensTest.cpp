// Finding papers by category, as the first demo account sees it with the in-process stand-in: the
// newsstand's category menu and what each row sends, the second-level lists and the paper lists
// with their paging rule, the stock page, the owner's other papers over the introduction, and the
// subscribers' grid with its geometry and paging.
#include "PaperFixture.h"

#include "core/CommonUtil.h"
#include "core/QMXScrollView.h"
#include "market/StockInformation.h"
#include "market/StockKeyboard.h"
#include "paper/FindSubscriberInfo.h"
#include "paper/HisMoreNewspaper.h"
#include "paper/NPBriefIntrodContent.h"
#include "paper/NPCategory.h"
#include "paper/NPPersonalStock.h"
#include "paper/NPSecondaryCategory.h"
#include "paper/NewsstandController.h"
#include "paper/PaperCategories.h"
#include "paper/PaperRowCell.h"
#include "platform/ActionSheet.h"
#include "platform/View.h"
#include "toolkit/QMXDropdownMenu.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXPopover.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace papertest;

namespace {

// The same word is the name under which the requests are looked up and the value of their "method"
// field.
const QString kFindByCategory = QStringLiteral("findByCategory");
const QString kSubscribers = QStringLiteral("findSubscriberInfo");

// The screens take their input from the shared QMXCache and are opened by name through the screen
// registry. A test therefore puts its values in the cache first, opens the screen, waits for its
// load and then reads the last request the server got.
class CategoryBrowsing : public PaperFixture {
protected:
    // TearDown unregisters by this list, so a screen added in SetUp needs its name here as well.
    const QStringList screens = {QStringLiteral("NewsstandController"), QStringLiteral("NPCategory"),
                                 QStringLiteral("NPSecondaryCategory"), QStringLiteral("NPBriefIntrodContent"),
                                 QStringLiteral("HisMoreNewspaper"),     QStringLiteral("FindSubscriberInfo")};

    void SetUp() override
    {
        PaperFixture::SetUp();
        // A failed ASSERT in the base SetUp leaves that function alone, not this one. This check
        // stops the set-up here, before screens are registered on a half-built fixture.
        ASSERT_FALSE(HasFatalFailure());
        ui::ScreenRegistry &r = ui::ScreenRegistry::instance();
        r.add<NewsstandController>(QStringLiteral("NewsstandController"));
        r.add<NPCategory>(QStringLiteral("NPCategory"));
        r.add<NPSecondaryCategory>(QStringLiteral("NPSecondaryCategory"));
        r.add<NPBriefIntrodContent>(QStringLiteral("NPBriefIntrodContent"));
        r.add<HisMoreNewspaper>(QStringLiteral("HisMoreNewspaper"));
        r.add<FindSubscriberInfo>(QStringLiteral("FindSubscriberInfo"));
        // The stock page brings up the stock keyboard; its own tests drive it.
        r.add(QStringLiteral("NPPersonalStock"), [] {
            auto *screen = new PaperStandInScreen;
            // The menu test tells the page on top by its object name first, and by its class name
            // when that is empty. This screen's class name would not match, so the name is set.
            screen->setObjectName(QStringLiteral("NPPersonalStock"));
            return static_cast<ui::ViewController *>(screen);
        });
        signIn();
    }
    void TearDown() override
    {
        // The registry is a singleton and outlives the test, so what SetUp put in must be taken
        // out again. NPPersonalStock is added by hand as it is not in the list of screens.
        for (const QString &name : screens + QStringList{QStringLiteral("NPPersonalStock")})
            ui::ScreenRegistry::instance().remove(name);
        PaperFixture::TearDown();
    }

    // A stand-in screen on the stack to open others from.
    QMXBaseViewController *base()
    {
        // The transition is finished at once, so that topViewController is settled before the next
        // page is opened on top of it.
        auto *source = new PaperStandInScreen;
        source->setObjectName(QStringLiteral("SubscribedNewPaperList"));
        nav()->pushViewController(source, false);
        nav()->finishTransition();
        return source;
    }
    // Pages by name from the screen on top, or from base() if that is no QMXBaseViewController.
    // Gives null when the screen that came up is not a T, so callers assert on the result before
    // they use it. Any input must be in the cache before this call, since the screens read it as
    // they come up.
    template <typename T>
    T *open(const QString &name)
    {
        auto *from = qobject_cast<QMXBaseViewController *>(nav()->topViewController());
        if (!from)
            from = base();
        from->pageToViewControllerForName(name, false);
        nav()->finishTransition();
        return qobject_cast<T *>(nav()->topViewController());
    }
    // Null when the top screen is of another type, which makes it a check of where the navigation
    // ended.
    template <typename T>
    T *top() const
    {
        return qobject_cast<T *>(nav()->topViewController());
    }
    // Waits for both the table's loading flag and the progress display, up to 10 seconds, and
    // gives false when time runs out. It cannot tell a finished load from one that was not
    // started, so the tests also check the request that was sent.
    static bool loaded(NPCategoryListScreen *screen)
    {
        return qmxtest::waitFor([screen] { return !screen->refreshTableView()->bNDLoading && !screen->isProgressLoging(); },
                                10000);
    }
    // Writes the named fields of the last request as one line, in the order asked for and not in
    // that of the request. A field that was not sent reads "(none)", while one sent empty reads as
    // "secondCategoryId=", and the tests rely on telling the two apart.
    QString sent(const QString &operation, const QStringList &fields) const
    {
        QStringList values;
        const StandinRequest r = standin().lastRequest(operation);
        for (const QString &f : fields)
            values << f + QLatin1Char('=') + (r.fields().contains(f) ? r.field(f) : QStringLiteral("(none)"));
        return values.join(QLatin1Char('&'));
    }
    // Calls the table's footer callback directly, so no drag has to be played and the next page is
    // asked for at once.
    static void pullFooter(NPCategoryListScreen *screen)
    {
        screen->refreshTableFooterDidTriggerRefresh(screen->refreshTableView()->footerView());
    }
    // Builds the list the paper list takes as its input: the item alone, or the item followed by
    // the name of the screen that opens it.
    static void putCategory(const NPSecondCategoryItem &item, const QString &opener = QString())
    {
        QVariantList list{QVariant::fromValue(item)};
        if (!opener.isEmpty())
            list << opener;
        QMXCache::shareQMXCache().putValueToParamDictionary(NewspaperDict, list, QStringLiteral("CategoryArray"));
    }
    // An invalid value means the key is gone, which is how the tests see that a screen has
    // consumed its input.
    static QVariant cached(const QString &key) { return QMXCache::shareQMXCache().getValueFromModelDictionary(NewspaperDict, key); }
};

TEST(PaperCategoryMenu, ElevenTitlesWithIdsFromOne)
{
    const QStringList titles = paper::newsstandCategoryTitles();
    ASSERT_EQ(titles.size(), 11);
    EXPECT_EQ(titles.first(), "个股");
    EXPECT_EQ(titles.at(4), "题材板块");
    EXPECT_EQ(titles.last(), "其他分类");
    // Ids are the row plus one, so row 4 carries "5". The second-level fields stay empty because a
    // menu row stands for a first-level category.
    for (int row = 0; row < 11; ++row) {
        const NPSecondCategoryItem item = paper::menuCategory(row);
        EXPECT_EQ(item.categoryName, titles.at(row));
        EXPECT_EQ(item.categoryId, QString::number(row + 1));
        EXPECT_TRUE(item.secondCategoryId.isEmpty());
        EXPECT_TRUE(item.secondCategoryName.isEmpty());
    }
    // Rows outside 0 to 10 give an empty item, on either side of the list.
    EXPECT_TRUE(paper::menuCategory(-1).categoryId.isEmpty());
    EXPECT_TRUE(paper::menuCategory(11).categoryId.isEmpty());
}

TEST(PaperCategoryModes, ModeAndTitleOfAnItem)
{
    // Even a stock with no name and no code gives an item of Stock mode, so the mode does not hang
    // on the stock's own fields.
    NPSecondCategoryItem stock = NPPersonalStock::stockItem(StockInformation{});
    EXPECT_EQ(NPSecondaryCategory::modeOf(stock), NPSecondaryCategory::Stock);
    NPSecondCategoryItem whole;
    whole.categoryId = "0";
    EXPECT_EQ(NPSecondaryCategory::modeOf(whole), NPSecondaryCategory::WholeCategory);
    NPSecondCategoryItem plate;
    plate.categoryId = "5";
    plate.secondCategoryName = "白酒";
    EXPECT_EQ(NPSecondaryCategory::modeOf(plate), NPSecondaryCategory::SecondLevel);
    // A second-level entry has no categoryName of its own: its name is the title.
    EXPECT_EQ(NPSecondaryCategory::titleOf(plate), "白酒");
    // Once both names are there, the category's own name wins over the second-level one.
    plate.categoryName = "题材板块";
    EXPECT_EQ(NPSecondaryCategory::titleOf(plate), "题材板块");
}

TEST_F(CategoryBrowsing, MenuRowsOpenTheirPagesWithTheirRequests)
{
    auto *stand = open<NewsstandController>(QStringLiteral("NewsstandController"));
    ASSERT_TRUE(stand);
    // The newsstand sends a request of its own when it comes up. It must be done before the menu
    // is used, so that what follows is the menu's doing.
    ASSERT_TRUE(qmxtest::waitFor([stand] { return stand->bReqFinished(); }, 10000));
    // The category key is no tab: the menu comes from it, a tab stays chosen.
    qmxtest::tap(stand->typeButton());
    QMXDropdownMenu *menu = stand->operationMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->tableData(), paper::newsstandCategoryTitles());
    EXPECT_EQ(menu->bgColor(), ui::colors::menuBackgroundBlue);
    ASSERT_TRUE(menu->popover());
    // The popover is 10 wider than the menu it holds.
    EXPECT_EQ(menu->popover()->contentSize().width(), menu->menuSize().width() + 10);
    EXPECT_FALSE(stand->typeButton()->isChecked());
    EXPECT_TRUE(stand->tabButton(NewsstandController::Hot)->isChecked());
    qmxtest::wait(400);
    qmxtest::screenshot(window(), QStringLiteral("paper_newsstand_category_menu"));
    menu->dismissPopover();

    struct Case {
        int row;
        QString screen;
        QString operation;
        QString fields;
    };
    // Row n sends categoryId n + 1: row 1 asks for 2, row 9 for 10. The paper name and
    // second-level id are sent but empty, which differs from not being sent. Rows 4 and 10 go to a
    // list of second-level entries first, each with its own operation, and row 0 asks the server
    // for nothing.
    const Case cases[] = {
        {0, "NPPersonalStock", QString(), QString()},
        {1, "NPSecondaryCategory", kFindByCategory, "categoryId=2&paperName=&secondCategoryId=&page=1"},
        {2, "NPSecondaryCategory", kFindByCategory, "categoryId=3&paperName=&secondCategoryId=&page=1"},
        {3, "NPSecondaryCategory", kFindByCategory, "categoryId=4&paperName=&secondCategoryId=&page=1"},
        {4, "NPCategory", "findPlate", "page=1"},
        {5, "NPSecondaryCategory", kFindByCategory, "categoryId=6&paperName=&secondCategoryId=&page=1"},
        {6, "NPSecondaryCategory", kFindByCategory, "categoryId=7&paperName=&secondCategoryId=&page=1"},
        {7, "NPSecondaryCategory", kFindByCategory, "categoryId=8&paperName=&secondCategoryId=&page=1"},
        {8, "NPSecondaryCategory", kFindByCategory, "categoryId=9&paperName=&secondCategoryId=&page=1"},
        {9, "NPSecondaryCategory", kFindByCategory, "categoryId=10&paperName=&secondCategoryId=&page=1"},
        {10, "NPCategory", "findOtherCategory", "page=1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        // Eight rows share findByCategory, so the count is taken afresh for each row and must grow
        // by exactly one.
        const int before = c.operation.isEmpty() ? 0 : standin().requestCount(c.operation);
        // The menu's callback is called directly with the row, as the popover was closed above.
        // The menu is passed along just as it would be for a tap.
        stand->menuClicked(menu, c.row);
        nav()->finishTransition();
        QWidget *shown = nav()->topViewController();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->objectName().isEmpty() ? QString::fromLatin1(shown->metaObject()->className()) : shown->objectName(),
                  c.screen);
        // Both the second-level lists and the paper lists are NPCategoryListScreens, so one branch
        // checks both. The stock page fails the cast and lands in the else branch.
        if (auto *list = qobject_cast<NPCategoryListScreen *>(shown)) {
            ASSERT_TRUE(loaded(list));
            EXPECT_EQ(standin().requestCount(c.operation), before + 1);
            // The fields asked for depend on the operation, because the second-level lists are
            // checked by their page number alone.
            EXPECT_EQ(sent(c.operation, c.operation == kFindByCategory
                                            ? QStringList{"categoryId", "paperName", "secondCategoryId", "page"}
                                            : QStringList{"page"}),
                      c.fields);
            EXPECT_EQ(list->labelTitle()->text(), paper::newsstandCategoryTitles().at(c.row));
            if (c.operation == kFindByCategory) {
                EXPECT_EQ(standin().lastRequest(kFindByCategory).field("method"), kFindByCategory);
            }
        } else {
            // The stock page gets no item.
            EXPECT_FALSE(cached(QStringLiteral("CategoryArray")).isValid());
            EXPECT_FALSE(cached(QStringLiteral("NPSecondCategoryItem")).isValid());
        }
        // The category list read its input when it appeared; the menu's item stays for NPCategory.
        EXPECT_FALSE(cached(QStringLiteral("CategoryArray")).isValid());
        nav()->popViewController(false);
        nav()->finishTransition();
        // NPCategory leaves its item in the cache, so it is taken out here. Otherwise the item of
        // row 4 would still lie there when the next rows are opened.
        QMXCache::shareQMXCache().removeParamFromModelDictionary(NewspaperDict, QStringLiteral("NPSecondCategoryItem"));
        ASSERT_EQ(nav()->topViewController(), stand);
    }
}

TEST_F(CategoryBrowsing, PlatesStepThePageBackAfterAnEmptyPageAndHandTheirEntry)
{
    // The same item the newsstand's menu makes for row 4, put in the cache by hand so that the
    // screen can be opened without the newsstand.
    QMXCache::shareQMXCache().putValueToParamDictionary(NewspaperDict, QVariant::fromValue(paper::menuCategory(4)),
                                                        QStringLiteral("NPSecondCategoryItem"));
    auto *plates = open<NPCategory>(QStringLiteral("NPCategory"));
    ASSERT_TRUE(plates && loaded(plates));
    EXPECT_EQ(plates->labelTitle()->text(), "题材板块");
    ASSERT_EQ(plates->categoryList().size(), 5);
    EXPECT_EQ(plates->pageCount(), 1);
    EXPECT_TRUE(cached(QStringLiteral("NPSecondCategoryItem")).isValid()) << "left for the screen";
    qmxtest::wait(300);
    qmxtest::screenshot(plates, QStringLiteral("paper_category_plates"));

    // Page 2 is empty: nothing said, the page number goes back, so the next pull asks page 2 again.
    pullFooter(plates);
    ASSERT_TRUE(loaded(plates));
    // Page 2 was really asked for. The count of 1 on the next line is therefore the result of
    // stepping back, not of a pull that did nothing.
    EXPECT_EQ(sent("findPlate", {"method", "page"}), "method=findPlate&page=2");
    EXPECT_EQ(plates->pageCount(), 1);
    EXPECT_EQ(toastText(), QString());
    pullFooter(plates);
    ASSERT_TRUE(loaded(plates));
    EXPECT_EQ(sent("findPlate", {"page"}), "page=2");
    EXPECT_EQ(plates->categoryList().size(), 5);

    // A failure keeps the list.
    standin().setReply("findPlate", QByteArray("down"), 503);
    pullFooter(plates);
    ASSERT_TRUE(loaded(plates));
    EXPECT_EQ(toastText(), NPCategoryListScreen::FailedText);
    EXPECT_EQ(plates->categoryList().size(), 5);
    // An empty page takes the number back to 1, but a failed request leaves it at 2, the page that
    // was asked for.
    EXPECT_EQ(plates->pageCount(), 2);
    standin().clearReply("findPlate");

    // A row hands [entry, "NPCategory"]; the paper list asks for the plate's papers (mode 3) and
    // is titled with the plate's name.
    const NPSecondCategoryItem plate = plates->categoryList().at(2);
    plates->didSelectRowAtIndexPath(plates->refreshTableView()->tableView(), ui::IndexPath{0, 2});
    nav()->finishTransition();
    auto *list = top<NPSecondaryCategory>();
    ASSERT_TRUE(list && loaded(list));
    EXPECT_EQ(list->mode(), NPSecondaryCategory::SecondLevel);
    // The plate's id goes out twice, as paperName and as secondCategoryId, while categoryId holds
    // the first-level 5.
    EXPECT_EQ(sent(kFindByCategory, {"categoryId", "paperName", "secondCategoryId", "page"}),
              "categoryId=5&paperName=" + plate.secondCategoryId + "&secondCategoryId=" + plate.secondCategoryId + "&page=1");
    // The entry has no category name of its own, so titleOf falls back to the plate's name. The
    // papers listed carry the first-level name all the same.
    EXPECT_EQ(list->labelTitle()->text(), plate.secondCategoryName);
    ASSERT_FALSE(list->newsPaperList().isEmpty());
    for (const SubscribedNPListItem &p : list->newsPaperList())
        EXPECT_EQ(p.categoryName, "题材板块");
    qmxtest::wait(300);
    qmxtest::screenshot(list, QStringLiteral("paper_category_papers"));

    // Back on the plates, back again removes "CategoryArray".
    nav()->popViewController(false);
    nav()->finishTransition();
    // The paper list consumed its copy when it appeared. Without a new one here, the check below
    // would pass even if the left button removed nothing.
    putCategory(plate);
    plates->leftButtonClicked();
    nav()->finishTransition();
    EXPECT_FALSE(cached(QStringLiteral("CategoryArray")).isValid());
}

TEST_F(CategoryBrowsing, OtherCategoriesAndBadLists)
{
    // The last menu row, whose entries come from findOtherCategory and not from findPlate.
    QMXCache::shareQMXCache().putValueToParamDictionary(NewspaperDict, QVariant::fromValue(paper::menuCategory(10)),
                                                        QStringLiteral("NPSecondCategoryItem"));
    // Lists that are no lists, elements that are no objects, ids as numbers.
    standin().setReply("findOtherCategory",
                       QVariantMap{{"success", true},
                                   {"sList", QVariantList{QVariantMap{{"categoryId", 11}, {"secondCategoryId", 1103},
                                                                      {"secondCategoryName", "<b>价值</b>📈"}},
                                                          "x", QVariant()}}});
    auto *others = open<NPCategory>(QStringLiteral("NPCategory"));
    ASSERT_TRUE(others && loaded(others));
    EXPECT_EQ(sent("findOtherCategory", {"method", "page"}), "method=findOtherCategory&page=1");
    ASSERT_EQ(others->categoryList().size(), 1);
    EXPECT_EQ(others->categoryList().first().secondCategoryId, "1103");
    ui::TableViewCell *cell = others->refreshTableView()->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, 0});
    ASSERT_TRUE(cell);
    // The name shows its tags as typed. The label is set to plain text, as Qt would otherwise
    // detect the markup and render the name in bold.
    EXPECT_EQ(cell->textLabel()->text(), "<b>价值</b>📈");
    EXPECT_EQ(cell->textLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(cell->reuseIdentifier(), NPCategory::CellIdentifier);
    EXPECT_EQ(cell->textLabel()->font().pixelSize(), NPCategory::RowFontSize);
    // Null, an object and a string in place of the list each count as an empty page: the entries
    // stay and the page number returns to where it was before the pull.
    for (const QVariant &list : {QVariant(), QVariant(QVariantMap{{"a", 1}}), QVariant(QStringLiteral("x"))}) {
        standin().setReply("findOtherCategory", QVariantMap{{"success", true}, {"sList", list}});
        const int page = others->pageCount();
        pullFooter(others);
        ASSERT_TRUE(loaded(others));
        EXPECT_EQ(others->pageCount(), page);
        EXPECT_EQ(others->categoryList().size(), 1);
    }
    // The papers of a second-level category without a category of its own read as a whole
    // category "0": no second-level id is sent, and an empty first page says so.
    NPSecondCategoryItem whole;
    whole.categoryId = "0";
    whole.categoryName = "全部";
    // The opener's name makes this the two-element form of the input, as a row of NPCategory hands
    // it over.
    putCategory(whole, "NPCategory");
    auto *list = open<NPSecondaryCategory>(QStringLiteral("NPSecondaryCategory"));
    ASSERT_TRUE(list && loaded(list));
    EXPECT_EQ(list->mode(), NPSecondaryCategory::WholeCategory);
    // Here "(none)" matters: in whole-category mode the second-level id and the stock code are
    // left out of the request, not sent empty.
    EXPECT_EQ(sent(kFindByCategory, {"categoryId", "secondCategoryId", "fullcode", "page"}),
              "categoryId=0&secondCategoryId=(none)&fullcode=(none)&page=1");
    EXPECT_EQ(toastText(), NPSecondaryCategory::EmptyText);
    // The first page was empty, so the number steps back from 1 to 0. That is why the next pull
    // asks for page 1 again.
    EXPECT_EQ(list->pageCount(), 0);
    // The toast is removed by hand, so that its text cannot be taken for that of a later one.
    delete ui::Toast::current(nav());
    // The same page again; a later empty page says nothing.
    pullFooter(list);
    ASSERT_TRUE(loaded(list));
    EXPECT_EQ(sent(kFindByCategory, {"page"}), "page=1");
    // The reply is held back for 5000 while the queue now waits 200, so the request times out. The
    // screen must show the same text as for an error status.
    standin().setReply(kFindByCategory, QByteArray("{}"), 200, 5000);
    HttpQueue::shared().setTimeout(200);
    pullFooter(list);
    ASSERT_TRUE(loaded(list));
    EXPECT_EQ(toastText(), NPCategoryListScreen::FailedText);
}

TEST_F(CategoryBrowsing, AStockListsItsPapersUnderItsName)
{
    StockInformation stock;
    stock.jc = QStringLiteral("贵州茅台");
    stock.fdm = QStringLiteral("sh600519");
    // The item carries the stock in fields meant for categories: the sentence with the stock's
    // name as the category name, and its code as the second-level name. That code is what goes out
    // as fullcode below.
    const NPSecondCategoryItem item = NPPersonalStock::stockItem(stock);
    EXPECT_EQ(item.categoryName, "关于贵州茅台的搜索结果");
    EXPECT_EQ(item.categoryId, "1");
    EXPECT_EQ(item.secondCategoryName, "sh600519");

    // Puts the real page in place of the simple screen that SetUp registered under this name.
    // TearDown removes it by the same name.
    ui::ScreenRegistry::instance().add<NPPersonalStock>(QStringLiteral("NPPersonalStock"));
    auto *page = open<NPPersonalStock>(QStringLiteral("NPPersonalStock"));
    ASSERT_TRUE(page);
    // The keyboard comes up by itself.
    ASSERT_TRUE(qmxtest::waitFor([page] { return page->keyboard() != nullptr; }, 5000));
    EXPECT_TRUE(page->keyboard()->isClickOkDimiss());
    // The keyboard is closed before a stock is chosen, so that the paper list is pushed with
    // nothing presented over the stack.
    nav()->dismissViewController(false);
    qmxtest::waitFor([page] { return page->keyboard() == nullptr; }, 5000);
    // Plays the keyboard's answer: the page fills its text field and goes on to the list without
    // any key being pressed.
    page->keyboardSelectStock(stock, 0);
    nav()->finishTransition();
    EXPECT_EQ(page->selectStockTextField()->text(), "贵州茅台");
    auto *list = top<NPSecondaryCategory>();
    ASSERT_TRUE(list && loaded(list));
    EXPECT_EQ(list->mode(), NPSecondaryCategory::Stock);
    // In Stock mode the code travels as fullcode, next to the fixed category "1".
    EXPECT_EQ(sent(kFindByCategory, {"categoryId", "fullcode", "page"}), "categoryId=1&fullcode=sh600519&page=1");
    EXPECT_EQ(list->labelTitle()->text(), "关于贵州茅台的搜索结果");
    ASSERT_EQ(list->newsPaperList().size(), 1);
    EXPECT_EQ(list->newsPaperList().first().paperName, "茅台观察");
    // The cast also fails when the list has no cell at this place, so the assertion covers a
    // missing row too.
    auto *row = qobject_cast<PaperRowCell *>(list->refreshTableView()->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, 0}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->reuseIdentifier(), PaperRowCell::PreviewIdentifier);
    EXPECT_EQ(ui::tag(row->nameLabel()), 102);
    EXPECT_EQ(ui::tag(row->introLabel()), 103);
    EXPECT_EQ(ui::tag(row->bandLabel()), 104);
    EXPECT_EQ(row->nameLabel()->text(), "茅台观察");
    EXPECT_GE(row->introLabel()->font().pixelSize(), PaperRowCell::IntroMinimumFont);
    // Back from a paper keeps the list (no new "CategoryArray").
    const int asked = standin().requestCount(kFindByCategory);
    list->didSelectRowAtIndexPath(list->refreshTableView()->tableView(), ui::IndexPath{0, 0});
    nav()->finishTransition();
    ASSERT_TRUE(top<NPBriefIntrodContent>());
    nav()->popViewController(false);
    nav()->finishTransition();
    qmxtest::wait(200);
    EXPECT_EQ(standin().requestCount(kFindByCategory), asked);
    EXPECT_EQ(list->newsPaperList().size(), 1);
    EXPECT_EQ(list->labelTitle()->text(), "关于贵州茅台的搜索结果");
}

// The road of a reader: newsstand, plates, a plate, a paper, subscribe, read it now.
TEST_F(CategoryBrowsing, FromThePlatesToReadingASubscribedPaper)
{
    auto *stand = open<NewsstandController>(QStringLiteral("NewsstandController"));
    ASSERT_TRUE(stand);
    ASSERT_TRUE(qmxtest::waitFor([stand] { return stand->bReqFinished(); }, 10000));
    qmxtest::tap(stand->typeButton());
    // Goes through the menu's own row selection, so the way from the menu to the newsstand's
    // callback is covered here as well.
    stand->operationMenu()->didSelectRowAtIndexPath(stand->operationMenu()->tableView(), ui::IndexPath{0, 4});
    nav()->finishTransition();
    auto *plates = top<NPCategory>();
    ASSERT_TRUE(plates && loaded(plates));
    // The plate is found by its name, so the test does not depend on the order of the server's
    // list. If it is missing, row stays -1 and the message lists the names that did come.
    int row = -1;
    for (int i = 0; i < plates->categoryList().size(); ++i)
        if (plates->categoryList().at(i).secondCategoryName == QStringLiteral("白酒"))
            row = i;
    QStringList names;
    for (const NPSecondCategoryItem &e : plates->categoryList())
        names << e.secondCategoryName;
    ASSERT_GE(row, 0) << names.join(',').toStdString();
    plates->didSelectRowAtIndexPath(plates->refreshTableView()->tableView(), ui::IndexPath{0, row});
    nav()->finishTransition();
    auto *list = top<NPSecondaryCategory>();
    ASSERT_TRUE(list && loaded(list));
    ASSERT_EQ(list->newsPaperList().size(), 1);
    // Kept as a copy, because it is compared with what three later screens know of the paper.
    const SubscribedNPListItem paper = list->newsPaperList().first();
    // Read from the server's own store. It must be unsubscribed now, or the check after the key is
    // pressed would prove nothing.
    EXPECT_FALSE(papers->subscriptionsOf(QStringLiteral("10001")).contains(paper.paperId));
    list->didSelectRowAtIndexPath(list->refreshTableView()->tableView(), ui::IndexPath{0, 0});
    nav()->finishTransition();
    auto *intro = top<NPBriefIntrodContent>();
    ASSERT_TRUE(intro);
    // The progress display alone could be absent before the load has begun. The paper id is filled
    // by the answer, so the two together mean that the introduction is in.
    ASSERT_TRUE(qmxtest::waitFor([intro] { return !intro->subscribedNPListItem().paperId.isEmpty() && !intro->isProgressLoging(); },
                                 10000));
    EXPECT_EQ(intro->paperId(), paper.paperId);
    intro->BookbuttonPressed();
    // The sheet comes up once the subscription has gone through, which is why the store can be
    // read right after it.
    ASSERT_TRUE(qmxtest::waitFor([intro] { return intro->sheet() != nullptr; }, 10000));
    EXPECT_TRUE(papers->subscriptionsOf(QStringLiteral("10001")).contains(paper.paperId));
    ui::ActionSheet *sheet = intro->sheet();
    // The first button besides cancel is the one that opens the paper for reading.
    qmxtest::tap(sheet->buttonAtIndex(sheet->firstOtherButtonIndex()));
    nav()->finishTransition();
    EXPECT_EQ(nav()->topViewController()->objectName(), "ArticleListInNewspaper");
    // The paper is handed on as a shared pointer through the cache, so it is tested for null
    // before its id is read. "needUpdate" is handed on beside it.
    const auto handed = cached(QStringLiteral("SubscribedNPListItem")).value<SubscribedNPListItem::Ptr>();
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->paperId, paper.paperId);
    EXPECT_EQ(cached(QStringLiteral("needUpdate")).toString(), "need");
}

// The count under the paper's name follows the reader: up on 订阅, down again on 取消订阅.
TEST_F(CategoryBrowsing, TheSubscriberCountFollowsTheReader)
{
    const QString paperId = QStringLiteral("103");
    // The first step expects the key to read 订阅, which holds only for a paper this reader has not
    // subscribed to.
    ASSERT_FALSE(papers->subscriptionsOf(QStringLiteral("10001")).contains(paperId));
    QMXCache::shareQMXCache().putValueToParamDictionary(QStringLiteral("Newspaper"), paperId, QStringLiteral("paperId"));
    auto *intro = open<NPBriefIntrodContent>(QStringLiteral("NPBriefIntrodContent"));
    ASSERT_TRUE(intro);
    // The introduction and its article titles are in.
    const auto idle = [intro] {
        return !intro->subscribedNPListItem().paperId.isEmpty() && !intro->isProgressLoging() && intro->bReqFinished();
    };
    ASSERT_TRUE(qmxtest::waitFor(idle, 10000));
    // The expected counts are reckoned from this number, so the test does not depend on how many
    // subscribers the paper has.
    const qint64 before = intro->subscribedNPListItem().subscription;
    const auto shown = [intro](qint64 n) { return intro->amountLbl()->text() == QStringLiteral("订阅量：%1").arg(n); };
    EXPECT_TRUE(shown(before)) << intro->amountLbl()->text().toStdString();
    const struct {
        const char *step;
        qint64 expected;
    } steps[] = {{"订阅", before + 1}, {"取消订阅", before}};
    // The key's text names what a press will do, so each step starts by checking it. After the
    // first step it must read 取消订阅, or the second one would subscribe again.
    for (const auto &step : steps) {
        SCOPED_TRACE(step.step);
        ASSERT_EQ(intro->cancelBook()->text(), QString::fromUtf8(step.step));
        intro->BookbuttonPressed();
        ASSERT_FALSE(intro->bReqFinished()) << "the request went out";
        // Answered: the key turned over (the titles' reply may come first and free the gate).
        ASSERT_TRUE(qmxtest::waitFor([&] { return intro->cancelBook()->text() != QString::fromUtf8(step.step) && idle(); }, 10000))
            << toastText().toStdString();
        EXPECT_TRUE(shown(step.expected)) << intro->amountLbl()->text().toStdString();
        // Subscribing brings up a sheet that must be closed before the next press. The step that
        // cancels may bring none, so its absence is no failure.
        if (ui::ActionSheet *sheet = intro->sheet())
            qmxtest::tap(sheet->buttonAtIndex(sheet->cancelButtonIndex()));
    }
}

TEST_F(CategoryBrowsing, OtherPapersOfTheOwnerReplaceThePaperShown)
{
    // Paper 105 belongs to 20010, who also has 110 and 126.
    QMXCache::shareQMXCache().putValueToParamDictionary(NewspaperDict, QStringLiteral("105"), QStringLiteral("paperId"));
    auto *intro = open<NPBriefIntrodContent>(QStringLiteral("NPBriefIntrodContent"));
    ASSERT_TRUE(intro);
    ASSERT_TRUE(qmxtest::waitFor([intro] { return !intro->subscribedNPListItem().paperId.isEmpty() && !intro->isProgressLoging(); },
                                 10000));
    ASSERT_TRUE(intro->moreNewspaper()->isVisibleTo(intro));
    qmxtest::tap(intro->moreNewspaper());
    // The list is presented over the introduction and not pushed, so it is looked up as the
    // presented screen. The introduction stays on the stack beneath it.
    auto *others = qobject_cast<HisMoreNewspaper *>(nav()->presentedViewController());
    ASSERT_TRUE(others);
    nav()->finishTransition();
    ASSERT_TRUE(qmxtest::waitFor([others] { return others->bReqFinished() && !others->tableData().isEmpty(); }, 10000));
    // The request names the paper shown, its owner and the reader.
    EXPECT_EQ(sent("getOtherPaperCategory", {"paperId", "hisUserid", "userId"}), "paperId=105&hisUserid=20010&userId=10001");
    EXPECT_EQ(others->titleButton()->text(), HisMoreNewspaper::OthersTitle);
    QStringList ids;
    for (const SubscribedNPListItem &p : others->tableData())
        ids << p.paperId;
    // Paper 105 itself is left out, so two of the owner's three papers remain.
    EXPECT_EQ(ids.size(), 2);
    EXPECT_TRUE(ids.contains("110") && ids.contains("126"));
    EXPECT_FALSE(cached(QStringLiteral("SubscribedNPListItem")).isValid());
    // Each row is its introduction's fitted height + 100.
    const int at = int(ids.indexOf("110"));
    EXPECT_EQ(others->heightForRowAtIndexPath(others->tableView(), ui::IndexPath{0, at}),
              PaperRowCell::othersRowHeight(others->tableData().at(at).paperIntroduction));
    // A long text must give a higher row than a short one, so the height really follows the text
    // and is not a constant.
    EXPECT_GT(PaperRowCell::othersRowHeight(QString(200, QChar(0x5b57))), PaperRowCell::othersRowHeight(QStringLiteral("短")));
    qmxtest::wait(300);
    qmxtest::screenshot(others, QStringLiteral("paper_other_papers"));

    // A row closes the list and the introduction shows that paper.
    others->didSelectRowAtIndexPath(others->tableView(), ui::IndexPath{0, at});
    ASSERT_TRUE(qmxtest::waitFor([this] { return nav()->presentedViewController() == nullptr; }, 5000));
    // The id changes when the row is chosen, the item when the answer arrives. Both are awaited,
    // as either one alone could still go with the old paper.
    ASSERT_TRUE(qmxtest::waitFor([intro] { return intro->paperId() == "110" && !intro->isProgressLoging(); }, 10000));
    ASSERT_TRUE(qmxtest::waitFor([intro] { return intro->subscribedNPListItem().paperId == "110"; }, 10000));

    // Back from the list shows the same paper again (reloaded).
    const int asked = standin().requestCount("scanPaperOfOne");
    intro->morePaperbuttonPressed();
    others = qobject_cast<HisMoreNewspaper *>(nav()->presentedViewController());
    ASSERT_TRUE(others);
    nav()->finishTransition();
    others->leftButtonClicked();
    ASSERT_TRUE(qmxtest::waitFor([this] { return nav()->presentedViewController() == nullptr; }, 5000));
    ASSERT_TRUE(qmxtest::waitFor([this, asked] { return standin().requestCount("scanPaperOfOne") == asked + 1; }, 10000));
    EXPECT_EQ(sent("scanPaperOfOne", {"paperId"}), "paperId=110");

    // The reader's own paper: "我的其它报纸". A failure says so inside the list.
    QMXCache::shareQMXCache().putValueToParamDictionary(NewspaperDict, QStringLiteral("141"), QStringLiteral("paperId"));
    nav()->popViewController(false);
    nav()->finishTransition();
    // The old introduction was popped, so the pointer is set anew before it is used again.
    intro = open<NPBriefIntrodContent>(QStringLiteral("NPBriefIntrodContent"));
    ASSERT_TRUE(intro);
    ASSERT_TRUE(qmxtest::waitFor([intro] { return intro->subscribedNPListItem().paperId == "141" && !intro->isProgressLoging(); },
                                 10000));
    standin().setReply("getOtherPaperCategory", QByteArray("down"), 503);
    intro->morePaperbuttonPressed();
    others = qobject_cast<HisMoreNewspaper *>(nav()->presentedViewController());
    ASSERT_TRUE(others);
    nav()->finishTransition();
    // The title is right although the request is set to fail, so it comes from the introduction's
    // side and not from the answer.
    EXPECT_EQ(others->titleButton()->text(), HisMoreNewspaper::MineTitle);
    ASSERT_TRUE(qmxtest::waitFor([others] { return others->bReqFinished() && !others->isProgressLoging(); }, 10000));
    // The toast is looked up on the presented list itself, not on the navigation beneath it.
    const ui::Toast *toast = ui::Toast::current(others);
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->text(), HisMoreNewspaper::FailedText);
    EXPECT_FALSE(others->tableView()->isVisibleTo(others));
}

// Four to a row, 70 apart across and 80 down, from (20, 15). Index 4 starts row 1 at 15 + 80 = 95,
// and index 9 is column 1 of row 2: 20 + 70 = 90 and 15 + 160 = 175.
TEST(SubscriberGrid, PointsOfTheFirstTwoRows)
{
    const QPoint expected[] = {{20, 15}, {90, 15}, {160, 15}, {230, 15}, {20, 95}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(FindSubscriberInfo::getPointByIndex(i), expected[i]) << i;
    EXPECT_EQ(FindSubscriberInfo::getPointByIndex(9), QPoint(90, 175));
}

TEST_F(CategoryBrowsing, SubscriberGridLaysOutAndPagesToItsEnd)
{
    // Five subscribers on the first page: four on the first row, one on the next.
    QVariantList five;
    for (int i = 0; i < 5; ++i)
        five << QVariantMap{{"userId", 30000 + i}, {"name", i == 4 ? QStringLiteral("<b>很长很长的名字</b>😀") : QStringLiteral("股友%1").arg(i)},
                            {"headurl", QString()}, {"isVip", i == 0 ? 1 : 0}};
    // The total of 12345 has nothing to do with the five entries sent, so the header is seen to
    // use the server's count and not the length of the list.
    standin().setReply(kSubscribers, QVariantMap{{"success", true}, {"count", 12345}, {"userList", five}});
    // The third way to hand over a paper id: JSON text under "msg_params". It is consumed on
    // opening, as the check below shows.
    QMXCache::shareQMXCache().putValueToParamDictionary(QStringLiteral("msg_params"), QStringLiteral("{\"paperId\":\"104\"}"),
                                                        QStringLiteral("msg_params"));
    auto *grid = open<FindSubscriberInfo>(QStringLiteral("FindSubscriberInfo"));
    ASSERT_TRUE(grid);
    ASSERT_TRUE(qmxtest::waitFor([grid] { return grid->bReqFinished() && grid->curAllCount() == 5; }, 10000));
    EXPECT_EQ(grid->paperId(), "104");
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary("msg_params", "msg_params").isValid());
    EXPECT_EQ(sent(kSubscribers, {"paperId", "page"}), "paperId=104&page=1");
    QWidget *content = grid->scrollview()->contentView();
    auto *caption = content->findChild<QLabel *>("captionLabel");
    auto *count = content->findChild<QLabel *>("countLabel");
    ASSERT_TRUE(caption && count);
    EXPECT_EQ(caption->geometry(), QRect(10, 20, 80, 20));
    EXPECT_EQ(caption->text(), "当前订阅:");
    EXPECT_EQ(count->geometry(), QRect(90, 20, 250, 20));
    EXPECT_EQ(count->text(), CommonUtil::formatDateForLong(12345) + "人");
    // Each avatar lies 10 right of and 40 below its grid point: (20, 15) gives (30, 55), and index
    // 4 at (20, 95) gives (30, 135).
    const QRect avatars[] = {{30, 55, 50, 50}, {100, 55, 50, 50}, {170, 55, 50, 50}, {240, 55, 50, 50}, {30, 135, 50, 50}};
    for (int i = 0; i < 5; ++i) {
        auto *head = content->findChild<QMXHeadView *>(QStringLiteral("subscriber%1").arg(i));
        auto *name = content->findChild<QLabel *>(QStringLiteral("subscriberName%1").arg(i));
        ASSERT_TRUE(head && name) << i;
        EXPECT_EQ(head->geometry(), avatars[i]) << i;
        // The name is 55 wide and centred under the avatar's middle, 25 in and 27 back.
        // QRect::bottom() is the last row inside the rectangle, so the 1 puts the label directly
        // below it: for the first avatar at (28, 105).
        EXPECT_EQ(name->geometry(), QRect(avatars[i].x() + 25 - 27, avatars[i].bottom() + 1, 55, 20)) << i;
        EXPECT_EQ(name->textFormat(), Qt::PlainText);
    }
    // The last avatar ends at 95 + 40 + 50 = 185, and the indicator's size comes on top. The other
    // bound keeps the content higher than the view even with few subscribers, so there is
    // something left to drag.
    const qreal height = qMax<qreal>(grid->scrollview()->height() + FindSubscriberInfo::IndicatorSize,
                                     95 + 40 + 50 + FindSubscriberInfo::IndicatorSize);
    EXPECT_EQ(grid->scrollview()->contentSize().height(), height);
    EXPECT_EQ(grid->indicator()->y(), int(height));
    qmxtest::wait(300);
    qmxtest::screenshot(grid, QStringLiteral("paper_subscribers"));

    // Page 2 comes back empty: "暂无更多订阅人", the page number steps back, the header stays.
    standin().setReply(kSubscribers, QVariantMap{{"success", true}, {"count", 12345}, {"userList", QVariantList{}}});
    // The end of a drag is what asks for the next page. It is called directly, with false for a
    // drag that does not go on moving.
    grid->scrollViewDidEndDragging(grid->scrollview(), false);
    ASSERT_TRUE(qmxtest::waitFor([this] { return toastText() == FindSubscriberInfo::NoMoreText; }, 10000));
    EXPECT_EQ(sent(kSubscribers, {"page"}), "page=2");
    EXPECT_EQ(grid->pageCount(), 1);
    EXPECT_EQ(grid->curAllCount(), 5);
    EXPECT_TRUE(grid->scrollview()->isVisibleTo(grid));
    // The toast may be seen before the request counts as finished. The next drag must not start
    // until then, or the wait after it could be met by this old request.
    ASSERT_TRUE(qmxtest::waitFor([grid] { return grid->bReqFinished(); }, 5000));
    // A refused page reads the same; a failure says "查询信息失败".
    standin().setReply(kSubscribers, QVariantMap{{"success", false}, {"userList", five}});
    grid->scrollViewDidEndDragging(grid->scrollview(), false);
    ASSERT_TRUE(qmxtest::waitFor([grid] { return grid->bReqFinished(); }, 10000));
    EXPECT_EQ(sent(kSubscribers, {"page"}), "page=2");
    EXPECT_EQ(grid->curAllCount(), 5);
    EXPECT_EQ(grid->pageCount(), 1);
    standin().setReply(kSubscribers, QByteArray("down"), 503);
    grid->scrollViewDidEndDragging(grid->scrollview(), false);
    // Waits for this very text, as a toast saying there are no more may still be up from before.
    ASSERT_TRUE(qmxtest::waitFor([this] { return toastText() == FindSubscriberInfo::FailedText; }, 10000));
    EXPECT_TRUE(grid->bReqFinished());
    EXPECT_FALSE(grid->indicator()->isAnimating());
}

TEST_F(CategoryBrowsing, SubscribersOfTheStandInPageToTheEndAndInputsByKey)
{
    // The paper id by "PaperId" (an own paper's screen hands it so); the stand-in's subscribers.
    QMXCache::shareQMXCache().putValueToParamDictionary(NewspaperDict, QStringLiteral("141"), QStringLiteral("PaperId"));
    auto *grid = open<FindSubscriberInfo>(QStringLiteral("FindSubscriberInfo"));
    ASSERT_TRUE(grid);
    ASSERT_TRUE(qmxtest::waitFor([grid] { return grid->bReqFinished() && !grid->isProgressLoging(); }, 10000));
    EXPECT_EQ(grid->paperId(), "141");
    EXPECT_FALSE(cached("PaperId").isValid());
    const qint64 total = grid->totalCount();
    // Each round asks for one more page until the screen says there are no more. The guard ends
    // the loop after ten rounds, so a screen that does not get there fails the check below and
    // does not hang the test.
    for (int guard = 0; guard < 10 && toastText() != FindSubscriberInfo::NoMoreText; ++guard) {
        grid->scrollViewDidEndDragging(grid->scrollview(), false);
        ASSERT_TRUE(qmxtest::waitFor([grid] { return grid->bReqFinished(); }, 10000));
    }
    EXPECT_EQ(toastText(), FindSubscriberInfo::NoMoreText);
    // Both the entries held and the screen's own count must reach the total the server gave.
    EXPECT_EQ(grid->participantsArray().size(), total);
    EXPECT_EQ(grid->curAllCount(), total);
    nav()->popViewController(false);
    nav()->finishTransition();

    // "MyPaperListItem" comes before "PaperId"; without either nothing is asked.
    MyPaperListItem mine;
    mine.paperId = "142";
    QMXCache::shareQMXCache().putValueToParamDictionary(NewspaperDict, QVariant::fromValue(mine), QStringLiteral("MyPaperListItem"));
    QMXCache::shareQMXCache().putValueToParamDictionary(NewspaperDict, QStringLiteral("141"), QStringLiteral("PaperId"));
    grid = open<FindSubscriberInfo>(QStringLiteral("FindSubscriberInfo"));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->paperId(), "142");
    EXPECT_FALSE(cached("MyPaperListItem").isValid());
    // The key that lost is left in the cache. It has to be removed before the last case, which
    // would otherwise find an id there.
    EXPECT_TRUE(cached("PaperId").isValid());
    ASSERT_TRUE(qmxtest::waitFor([grid] { return grid->bReqFinished(); }, 10000));
    nav()->popViewController(false);
    nav()->finishTransition();
    QMXCache::shareQMXCache().removeParamFromModelDictionary(NewspaperDict, QStringLiteral("PaperId"));
    const int asked = standin().requestCount(kSubscribers);
    // 1.5 is a number but no whole one, so it gives no paper id. The screen opens with an empty id
    // and sends nothing, and the wait gives a wrong request time to show in the count.
    QMXCache::shareQMXCache().putValueToParamDictionary(QStringLiteral("msg_params"), QStringLiteral("{\"paperId\":1.5}"),
                                                        QStringLiteral("msg_params"));
    grid = open<FindSubscriberInfo>(QStringLiteral("FindSubscriberInfo"));
    ASSERT_TRUE(grid);
    qmxtest::wait(200);
    EXPECT_EQ(standin().requestCount(kSubscribers), asked);
    EXPECT_TRUE(grid->paperId().isEmpty());
}

} // namespace
