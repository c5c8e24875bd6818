// Founding a paper and writing in it with the in-process stand-in: the founding form's checks,
// its category picker and the second-level grid with its new-label panel; the composer's checks,
// its preview, the publication and the community card; the stand-in's answers to founding,
// labels and publishing.
#include "PaperFixture.h"

#include "paper/ArticlePreviewController.h"
#include "paper/ArticleView.h"
#include "paper/CreateArticles.h"
#include "paper/CreateNewspapers.h"
#include "paper/CreateSecondCategory.h"
#include "paper/MyNewspaperContext.h"
#include "paper/MyNewspaperList.h"
#include "paper/NPMJsonParser.h"
#include "paper/PaperPickerInput.h"
#include "platform/PickerSheet.h"
#include "platform/ScrollView.h"
#include "platform/SoftKeyboard.h"
#include "platform/View.h"
#include "text/HPGrowingTextView.h"
#include "toolkit/QMXFolderOpenView.h"
#include "core/QMXScrollView.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace papertest;

namespace {

// Shared ground for the screen tests below. Screens are opened by name through the navigation
// controller, and the tests then drive them by calling their slots directly. Replies arrive
// asynchronously, so most helpers poll a condition with a time limit instead of reading a state
// once.
class Founding : public PaperFixture {
protected:
    void SetUp() override
    {
        PaperFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function. Without this check
        // the registrations below would run on a half-built fixture.
        ASSERT_FALSE(HasFatalFailure());
        // The names registered here are the ones the tests later open or present the screens by.
        registered<MyNewspaperList>(QStringLiteral("MyNewspaperList"));
        registered<MyNewspaperContext>(QStringLiteral("MyNewspaperContext"));
        registered<CreateNewspapers>(QStringLiteral("CreateNewspapers"));
        registered<CreateSecondCategory>(QStringLiteral("CreateSecondCategory"));
        registered<CreateArticles>(QStringLiteral("CreateArticles"));
        addStandIns({QStringLiteral("ArticleController"), QStringLiteral("MyNewspaperSetting"), QStringLiteral("MyNewspaperIntro")});
    }
    // Pushes a plain screen to navigate from. The push is not animated and the transition is
    // finished by hand, so the screen is already on the stack when the caller uses it.
    PaperStandInScreen *base()
    {
        auto *source = new PaperStandInScreen;
        nav()->pushViewController(source, false);
        nav()->finishTransition();
        return source;
    }
    // Opens a screen by its registered name from a fresh base screen and returns the top of the
    // stack. The cast gives null when another type ended up on top, so callers check the result
    // before using it.
    template <typename Screen>
    Screen *open(const QString &name)
    {
        base()->pageToViewControllerForName(name, false);
        nav()->finishTransition();
        return qobject_cast<Screen *>(nav()->topViewController());
    }
    // Null both when nothing is presented and when the presented screen is of another type.
    CreateSecondCategory *presented() const { return qobject_cast<CreateSecondCategory *>(nav()->presentedViewController()); }
    // Waits up to ten seconds for a toast with exactly this text, on the navigation controller
    // unless another widget is given. A toast left from an earlier step with the same text would
    // satisfy it at once, so repeated expectations need dismissToasts() in between.
    bool toasted(const QString &text, QWidget *in = nullptr) const
    {
        return qmxtest::waitFor([this, text, in] {
            const ui::Toast *t = ui::Toast::current(in ? in : nav());
            return t && t->text() == text;
        }, 10000);
    }
    // Dismisses without animation until no toast is current. The loop ends only because a
    // dismissed toast stops being the current one.
    static void dismissToasts(QWidget *in)
    {
        while (ui::Toast *t = ui::Toast::current(in))
            t->dismiss(false);
    }
    static bool idle(QMXBaseViewController *screen)
    {
        return qmxtest::waitFor([screen] { return !screen->isProgressLoging(); }, 10000);
    }
    // The grid counts as idle when its request has finished and its progress display is gone; both
    // are needed before its array and keys are compared.
    static bool gridIdle(CreateSecondCategory *grid)
    {
        return qmxtest::waitFor([grid] { return grid->bReqFinished() && !grid->isProgressLoging(); }, 10000);
    }
    // Reads the dictionary through which the form and the grid hand values to each other. An
    // invalid QVariant means that nothing is stored under the key.
    QVariant cached(const QString &key) const { return QMXCache::shareQMXCache().getValueFromModelDictionary(NewspaperDict, key); }
    // Leaves the grid by its left key, that is, without picking a second level. It also copes with
    // no grid being presented.
    void closeGrid()
    {
        if (auto *grid = presented())
            grid->leftButtonClicked();
        qmxtest::waitFor([this] { return !nav()->presentedViewController(); }, 5000);
        nav()->finishTransition();
    }
    // Builds a successful reply with count items. The ids come from page and index: items(3) gives
    // 5100, 5101 and 5102, and items(6) starts again at 5100. Items of two such replies therefore
    // share ids, and a grid that appends must still count them all.
    static QVariantMap items(int count, int page = 1)
    {
        QVariantList list;
        for (int i = 0; i < count; ++i)
            list << QVariantMap{{"categoryId", 5}, {"secondCategoryId", QString::number(5000 + page * 100 + i)},
                                {"secondCategoryName", QStringLiteral("板块%1").arg(i)}, {"count", i}};
        return {{"success", true}, {"sList", list}};
    }
};

} // namespace

TEST(FoundingTexts, ShareContentAndQuotes)
{
    struct Case {
        QString text, content;
    };
    const QString sixty = QString(60, QChar(0x5b57));
    const QString fiftyOne = QString(51, QLatin1Char('a'));
    // The expected rules: "..." is added in every case, even to an empty text. 51 characters stay
    // whole, while 52 are cut to 50. With a line break only the first line counts, and its last
    // character goes too: ten digits before the break leave "012345678". A leading break leaves
    // nothing but the dots.
    const Case cases[] = {
        {sixty, sixty.left(50) + "..."},
        {fiftyOne, fiftyOne + "..."},
        {QString(52, QLatin1Char('b')), QString(50, QLatin1Char('b')) + "..."},
        {QStringLiteral("0123456789\n第二行"), QStringLiteral("012345678...")},
        {QStringLiteral("\n开头是换行"), QStringLiteral("...")},
        {QStringLiteral("他说\"好\""), QStringLiteral("他说“好“...")},
        {QString(), QStringLiteral("...")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CreateArticles::shareContent(c.text), c.content) << c.text.toStdString();
    // Only double quotes are replaced, and the opening and the closing one get the same character
    // “. Single quotes stay as they are.
    EXPECT_EQ(CreateNewspapers::replaceQuotes(QStringLiteral("\"a\"'b'")), QStringLiteral("“a“'b'"));
    // The second-level grid: two columns, 65 apart.
    EXPECT_EQ(CreateSecondCategory::buttonFrame(0), QRect(30, 35, 120, 50));
    // Odd indexes stand in the right column at x 175, even ones at x 30, and the row is index / 2.
    // Index 5 is thus in row 2, with y = 35 + 2 * 65 = 165.
    EXPECT_EQ(CreateSecondCategory::buttonFrame(1), QRect(175, 35, 120, 50));
    EXPECT_EQ(CreateSecondCategory::buttonFrame(2), QRect(30, 100, 120, 50));
    EXPECT_EQ(CreateSecondCategory::buttonFrame(5), QRect(175, 165, 120, 50));
}

// Follows one form through its refusals, its picker and its submissions. The steps build on each
// other: the category confirmed last is the one that is sent, and every reply to a submission here
// is a refusal or a failure, so the same form stays usable to the end.
TEST_F(Founding, FormChecksPickerAndSending)
{
    signIn();
    auto *form = open<CreateNewspapers>(QStringLiteral("CreateNewspapers"));
    ASSERT_TRUE(form);
    // A picker row r stands for category r + 1, as the checks further down show, so the eleven
    // rows cover categories 1 to 11.
    EXPECT_EQ(form->typeArray().size(), 11);
    EXPECT_EQ(form->typeArray().last(), QStringLiteral("自定义"));
    EXPECT_EQ(form->textView()->placeHolder(), CreateNewspapers::PlaceholderText);
    // The checks in order.
    struct Case {
        bool category;
        QString name, intro, toast;
    };
    const QString ok = QStringLiteral("好");
    // Each row passes the checks before the one it is meant to fail, which fixes their order:
    // category, name missing, name too long, introduction. Five characters are too many whether
    // Chinese or Latin, and an introduction equal to the placeholder counts as not filled in.
    const Case refused[] = {
        {false, ok, ok, CreateNewspapers::ChooseCategoryText},
        {true, QString(), ok, CreateNewspapers::NameMissingText},
        {true, QString(5, QChar(0x5b57)), ok, CreateNewspapers::NameTooLongText},
        {true, QStringLiteral("abcde"), ok, CreateNewspapers::NameTooLongText},
        {true, ok, QString(), CreateNewspapers::FillInText},
        {true, ok, CreateNewspapers::PlaceholderText, CreateNewspapers::FillInText},
    };
    for (const Case &c : refused) {
        // The first case has to run while no row is selected. Once row 1 is confirmed the
        // selection stays for the remaining cases, so this happens only once.
        if (c.category && form->selectedIndex() < 0) {
            form->pickerViewDidSelectRow(1);
            form->toolbarSure();
        }
        form->nameField()->setText(c.name);
        form->textView()->setText(c.intro);
        form->submitData();
        EXPECT_EQ(toastText(), c.toast) << c.name.toStdString();
    }
    EXPECT_EQ(standin().requestCount("createPaper"), 0);
    // Row 1 needs no second level, so confirming it wrote its title straight into the field.
    EXPECT_EQ(form->chooserField()->text(), QStringLiteral("媒体专栏"));

    // The picker untouched: "个股" and its second levels for category 1.
    form->pickerViewDidSelectRow(0);
    // Tapping the chooser makes it the first responder, which brings up the picker as its input.
    qmxtest::tap(form->chooserField());
    ASSERT_TRUE(ui::SoftKeyboard::shared().isFirstResponder(form->chooserField()));
    qmxtest::waitForAnimations(window());
    qmxtest::screenshot(window(), QStringLiteral("paper_create_form_picker"));
    // For row 0 the confirmation presents the grid of second levels instead of filling the field
    // at once.
    form->toolbarSure();
    auto *grid = presented();
    ASSERT_TRUE(grid);
    ASSERT_TRUE(gridIdle(grid));
    EXPECT_EQ(grid->categoryId(), 1);
    // The category travels to the grid through the cache under "CategoryId". By now the grid holds
    // the id and the entry is gone, so a later grid cannot pick up a stale category.
    EXPECT_FALSE(cached("CategoryId").isValid());
    EXPECT_EQ(standin().lastRequest("findSecondCategory").field("categoryId"), QStringLiteral("1"));
    ASSERT_GE(grid->secondCategoryArray().size(), 3);
    // A pick goes back with its name.
    auto *key = grid->scrollView()->contentView()->findChild<QPushButton *>(QStringLiteral("secondCategory1"));
    ASSERT_TRUE(key);
    // Copied by value, because the grid is about to be dismissed and the item is still needed at
    // the end of the test.
    const NPSecondCategoryItem picked = grid->secondCategoryArray().at(1);
    grid->buttonPressed(key);
    ASSERT_TRUE(qmxtest::waitFor([this] { return !nav()->presentedViewController(); }, 5000));
    // The form takes over the pick on its own after the dismissal, so the field's text is waited
    // for separately.
    ASSERT_TRUE(qmxtest::waitFor([form, picked] { return form->chooserField()->text() == picked.secondCategoryName; }, 5000));
    EXPECT_EQ(form->secondCategoryId(), picked.secondCategoryId);

    // "机构专栏" afterwards: category 3 without the stock's id.
    form->pickerViewDidSelectRow(2);
    // A category without second levels has to drop the pick left from row 0. Otherwise the paper
    // would be sent as category 3 with the id of a second level of category 1.
    form->toolbarSure();
    EXPECT_EQ(form->chooserField()->text(), QStringLiteral("机构专栏"));
    EXPECT_FALSE(cached("NPSecondCategoryItem").isValid());
    // An appearance is where the form looks for a pick in the cache. Calling it by hand shows that
    // nothing comes back after the entry was dropped.
    form->viewWillAppear(false);
    EXPECT_EQ(form->secondCategoryId(), QString());
    // Rows 4 and 10 ask for their second levels.
    for (const int row : {4, 10}) {
        form->pickerViewDidSelectRow(row);
        form->toolbarSure();
        ASSERT_TRUE(presented()) << row;
        EXPECT_EQ(presented()->categoryId(), row + 1);
        // Closing without a pick must leave the previously confirmed title in the field, which the
        // next check confirms for both rows.
        closeGrid();
        EXPECT_EQ(form->chooserField()->text(), QStringLiteral("机构专栏"));
    }
    // The loop left row 10 selected. Row 2 is confirmed again so that the submission below carries
    // category 3.
    form->pickerViewDidSelectRow(2);
    form->toolbarSure();

    // Four Chinese characters with quotes in name and introduction: sent with "“".
    standin().setReply("createPaper", QVariantMap{{"success", false}, {"msg", "名称已被使用"}});
    // The quotes count as characters: with 牛 and 市 the name has exactly four, the longest length
    // that passes, since five were refused above.
    form->nameField()->setText(QStringLiteral("\"牛\"市"));
    form->textView()->setText(QStringLiteral("说\"早\"，'晚'😀"));
    form->submitData();
    // When the refusal carries a message, that message is shown in place of the form's own text.
    ASSERT_TRUE(toasted(QStringLiteral("名称已被使用")));
    const StandinRequest sent = standin().lastRequest("createPaper");
    EXPECT_EQ(sent.field("categoryId"), QStringLiteral("3"));
    EXPECT_EQ(sent.field("userId"), NewspaperStandin::DemoUser);
    EXPECT_EQ(sent.field("paperName"), QStringLiteral("“牛“市"));
    EXPECT_EQ(sent.field("paperIntroduction"), QStringLiteral("说“早“，'晚'😀"));
    EXPECT_EQ(sent.field("secondCategoryId"), QString());
    ASSERT_TRUE(idle(form));
    // A refusal without a message, and a failure: "创建报纸失败", the form kept.
    for (const QVariant &reply : {QVariant(QVariantMap{{"success", false}}), QVariant()}) {
        // Both rounds expect the same text, so a toast left from the first round would make the
        // second pass without a new one.
        dismissToasts(nav());
        if (reply.isValid())
            standin().setReply("createPaper", reply);
        else
            standin().setReply("createPaper", QByteArray("<html>"), 502);
        form->submitData();
        ASSERT_TRUE(toasted(CreateNewspapers::FailedText));
        ASSERT_TRUE(idle(form));
        // The quotes are replaced only in what is sent; the field keeps what was typed, ready for
        // another try.
        EXPECT_EQ(form->nameField()->text(), QStringLiteral("\"牛\"市"));
        EXPECT_TRUE(form->bReqFinished());
    }
    // The key on the title does nothing; back drops the second-level pick.
    form->middleButtonClicked();
    // Puts a pick into the cache by hand, as the grid would, so that there is something for the
    // left key to remove.
    QMXCache::shareQMXCache().putValueToParamDictionary(NewspaperDict, QVariant::fromValue(picked), "NPSecondCategoryItem");
    form->leftButtonClicked();
    EXPECT_FALSE(cached("NPSecondCategoryItem").isValid());
}

// Presents the grid without the form and checks how it appends pages, what it does at the end of
// the list, and the panel for a new label. The page number carries over from step to step, so the
// order of the paging steps matters.
TEST_F(Founding, SecondLevelGridPagesAndNewLabels)
{
    signIn();
    // Does by hand what the form does before presenting the grid. The id is stored as text and
    // read by the grid as the number 5.
    QMXCache::shareQMXCache().putValueToParamDictionary(NewspaperDict, QStringLiteral("5"), QStringLiteral("CategoryId"));
    auto *source = base();
    source->pagePresentViewControllerForName(QStringLiteral("CreateSecondCategory"));
    auto *grid = presented();
    ASSERT_TRUE(grid);
    ASSERT_TRUE(gridIdle(grid));
    EXPECT_EQ(grid->categoryId(), 5);

    // The stand-in's page, then pages of 3 and of 6 items (each appearance asks page 1 again and
    // appends): the keys' frames, tags, pictures and the content height.
    const qsizetype first = grid->secondCategoryArray().size();
    ASSERT_GT(first, 0);
    for (const int count : {3, 6}) {
        standin().setReply("findSecondCategory", items(count));
        grid->viewWillAppear(false);
        ASSERT_TRUE(gridIdle(grid));
        ASSERT_EQ(grid->secondCategoryArray().size(), grid->curAllCount());
    }
    const int total = int(first + 3 + 6);
    ASSERT_EQ(grid->secondCategoryArray().size(), total);
    QWidget *content = grid->scrollView()->contentView();
    // After two appended replies the keys must be numbered without gaps or repeats across all
    // items. The object name uses the plain index, the tag the index plus 100.
    for (int i = 0; i < total; ++i) {
        auto *key = content->findChild<QPushButton *>(QStringLiteral("secondCategory%1").arg(i));
        ASSERT_TRUE(key) << i;
        EXPECT_EQ(key->geometry(), CreateSecondCategory::buttonFrame(i));
        EXPECT_EQ(ui::tag(key), i + 100);
        EXPECT_EQ(key->property("imageName").toString(), QStringLiteral("paper_btn_bg5"));
    }
    const int visible = grid->scrollView()->height();
    // The content ends 70 below the top of the last key: with twelve keys the last one is at y 360
    // and the height would be 430. The lower bound of 20 more than the visible height keeps a
    // short grid scrollable, so that it can still be dragged to ask for another page.
    EXPECT_EQ(grid->scrollView()->contentSize().height(),
              qMax<qreal>(visible + 20, CreateSecondCategory::buttonFrame(total - 1).y() - 20 + 70 + 20));

    // An empty page twice: the page number goes back each time and the same page is asked again.
    standin().setReply("findSecondCategory", QVariantMap{{"success", true}, {"sList", QVariantList()}});
    for (int round = 0; round < 2; ++round) {
        // Moves to the end of the content first, since the end of a drag asks for the next page
        // from there. The later drags in this test rely on the offset staying there.
        grid->scrollView()->setContentOffset(QPointF(0, grid->scrollView()->contentSize().height()));
        // Counted before the drag, so that the wait below sees this round's request and not an
        // earlier one.
        const int asked = standin().requestCount("findSecondCategory");
        grid->scrollViewDidEndDragging(grid->scrollView(), false);
        ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount("findSecondCategory") > asked; }, 10000));
        EXPECT_EQ(standin().lastRequest("findSecondCategory").field("page"), QStringLiteral("2"));
        ASSERT_TRUE(gridIdle(grid));
        // The number went to 2 for the request and back to 1 for the empty answer. If it did not
        // go back, the second round would ask for page 3.
        EXPECT_EQ(grid->pageCount(), 1);
        ASSERT_TRUE(toasted(CreateSecondCategory::NoMoreText, grid));
        dismissToasts(grid);
    }
    // "sList" null or an object reads as an empty page too; a failure keeps the page and spins.
    standin().setReply("findSecondCategory", QVariantMap{{"success", true}, {"sList", QVariantMap{{"a", 1}}}});
    grid->scrollViewDidEndDragging(grid->scrollView(), false);
    ASSERT_TRUE(toasted(CreateSecondCategory::NoMoreText, grid));
    ASSERT_TRUE(gridIdle(grid));
    dismissToasts(grid);
    standin().setReply("findSecondCategory", QByteArray("oops"), 500);
    grid->scrollViewDidEndDragging(grid->scrollView(), false);
    ASSERT_TRUE(toasted(CreateSecondCategory::PageFailedText, grid));
    ASSERT_TRUE(gridIdle(grid));
    // Unlike an empty answer, a failed request leaves the raised number in place: 1 before the
    // drag, 2 after it.
    EXPECT_EQ(grid->pageCount(), 2);
    // A reply that was set holds for all later requests of that operation until it is replaced or
    // cleared.
    standin().clearReply("findSecondCategory");

    // The new-label panel opens like a folder; the three outcomes.
    dismissToasts(grid);
    grid->scrollView()->setContentOffset(QPointF(0, 0));
    grid->buttonAddPressed();
    ASSERT_TRUE(grid->folder());
    qmxtest::waitForAnimations(window());
    EXPECT_TRUE(grid->bottomView()->isVisible());
    // The part below the fold starts at the folder point and has moved down by exactly the height
    // of the panel.
    EXPECT_EQ(grid->folder()->slidingPart()->y(), CreateSecondCategory::FolderPoint.y() + grid->bottomView()->height());
    qmxtest::screenshot(window(), QStringLiteral("paper_second_level_panel"));
    const int labels = standin().requestCount("definePaperCategory");
    grid->bottomButtonClicked();
    // The panel's toasts are looked for on the navigation controller, while those for paging above
    // were on the grid itself.
    ASSERT_TRUE(toasted(CreateSecondCategory::NameMissingText));
    // The missing name is caught before anything is sent.
    EXPECT_EQ(standin().requestCount("definePaperCategory"), labels);
    grid->nameField()->setText(QStringLiteral("白酒"));
    grid->bottomButtonClicked();
    ASSERT_TRUE(toasted(CreateSecondCategory::CreateFailedText));
    ASSERT_TRUE(gridIdle(grid));
    EXPECT_EQ(presented(), grid);
    standin().setReply("definePaperCategory", QByteArray("x"), 500);
    grid->bottomButtonClicked();
    ASSERT_TRUE(gridIdle(grid));
    standin().clearReply("definePaperCategory");
    dismissToasts(nav());
    // Single quotes and a character outside the basic plane must come back unchanged.
    grid->nameField()->setText(QStringLiteral("低空'经济'🚁"));
    grid->bottomButtonClicked();
    ASSERT_TRUE(toasted(CreateSecondCategory::CreatedText));
    ASSERT_TRUE(qmxtest::waitFor([this] { return !nav()->presentedViewController(); }, 5000));
    // A new label is left in the cache under the same key as a tapped one, so the form needs no
    // separate path for it.
    const NPSecondCategoryItem made = cached("NPSecondCategoryItem").value<NPSecondCategoryItem>();
    EXPECT_EQ(made.secondCategoryName, QStringLiteral("低空'经济'🚁"));
    EXPECT_FALSE(made.secondCategoryId.isEmpty());
    EXPECT_EQ(standin().lastRequest("definePaperCategory").field("categoryId"), QStringLiteral("5"));
}

TEST_F(Founding, FoundTwoPapersWriteWithHeadlineAndCard)
{
    signIn();
    MyNewspaperList *list = nullptr;
    {
        QMXCache::shareQMXCache().putValueToParamDictionary(NewspaperDict, QStringLiteral("need"), QStringLiteral("needUpdate"));
        list = open<MyNewspaperList>(QStringLiteral("MyNewspaperList"));
        ASSERT_TRUE(list);
        ASSERT_TRUE(qmxtest::waitFor([list] { return list->bReqFinished() && !list->tableData().isEmpty(); }, 10000));
    }
    const qsizetype before = list->tableData().size();
    // One in 题材板块 with a plate, one in 自定义 with a new label.
    struct Paper {
        int row;
        QString name, label;
    };
    // An empty label means tapping an existing key of the grid; otherwise the label is created in
    // the panel first.
    for (const Paper &p : {Paper{4, QStringLiteral("板块"), QString()}, Paper{10, QStringLiteral("杂谈"), QStringLiteral("读书会")}}) {
        list->menuClicked(nullptr, 0);
        nav()->finishTransition();
        auto *form = qobject_cast<CreateNewspapers *>(nav()->topViewController());
        ASSERT_TRUE(form);
        form->pickerViewDidSelectRow(p.row);
        form->toolbarSure();
        auto *grid = presented();
        ASSERT_TRUE(grid);
        ASSERT_TRUE(gridIdle(grid));
        if (p.label.isEmpty()) {
            grid->buttonPressed(grid->scrollView()->contentView()->findChild<QPushButton *>(QStringLiteral("secondCategory2")));
        } else {
            grid->buttonAddPressed();
            grid->nameField()->setText(p.label);
            grid->bottomButtonClicked();
        }
        ASSERT_TRUE(qmxtest::waitFor([this] { return !nav()->presentedViewController(); }, 10000));
        // The dismissal and the form's reading of the pick are two steps. Submitting between them
        // would send the paper without its second level.
        ASSERT_TRUE(qmxtest::waitFor([form] { return !form->secondCategoryId().isEmpty(); }, 5000));
        form->nameField()->setText(p.name);
        form->textView()->setText(QStringLiteral("%1的介绍。").arg(p.name));
        form->submitData();
        ASSERT_TRUE(toasted(CreateNewspapers::DoneText));
        EXPECT_EQ(standin().lastRequest("createPaper").field("categoryId"), QString::number(p.row + 1));
        nav()->finishTransition();
        // A successful founding leaves the form by itself and returns to the same list object.
        ASSERT_EQ(nav()->topViewController(), list);
        ASSERT_TRUE(qmxtest::waitFor([list] { return list->bReqFinished(); }, 10000));
        // The finished flag alone can still be that of an earlier request, so the new name is
        // looked for in the rows as well.
        ASSERT_TRUE(qmxtest::waitFor([list, p] {
            for (const MyPaperListItem &m : list->tableData())
                if (m.paperName == p.name)
                    return true;
            return false;
        }, 10000));
    }
    EXPECT_EQ(list->tableData().size(), before + 2);
    // The new label is one of category 11's second levels now.
    QList<NPSecondCategoryItem> labels;
    NPMJsonParser().parseFindSecondCategory(
        papers->answer("findSecondCategory", {{"categoryId", "11"}, {"page", "1"}}, NewspaperStandin::DemoUser, QString()), labels);
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const auto &l) { return l.secondCategoryName == QStringLiteral("读书会"); }));

    // Write in the first paper with the headline and the card.
    list->didSelectRowAtIndexPath(list->tableView(), ui::IndexPath(0, 0));
    nav()->finishTransition();
    auto *paper = qobject_cast<MyNewspaperContext *>(nav()->topViewController());
    ASSERT_TRUE(paper);
    ASSERT_TRUE(qmxtest::waitFor([paper] { return paper->bReqFinished() && !paper->isProgressLoging(); }, 10000));
    const QString paperId = paper->paperId();
    paper->menuClicked(nullptr, 0);
    nav()->finishTransition();
    auto *composer = qobject_cast<CreateArticles *>(nav()->topViewController());
    ASSERT_TRUE(composer);
    // The paper can only be preselected once the list of papers has arrived, so the checks below
    // must wait for it.
    ASSERT_TRUE(qmxtest::waitFor([composer] { return composer->papersAnswered(); }, 10000));
    EXPECT_EQ(composer->paperId(), paperId);
    EXPECT_EQ(composer->paperArray().at(int(composer->selectedIndex())).paperId, paperId);
    // Coming from a paper, the field is already filled. Without a preselected paper it stays empty
    // until the picker is confirmed, as the next test shows.
    EXPECT_FALSE(composer->chooserField()->text().isEmpty());
    composer->nameField()->setText(QStringLiteral("\"早盘\"看点"));
    const QString text = QStringLiteral("今天关注\"白酒\"板块。\n第二段：量能温和放大。");
    composer->textView()->setText(text);
    composer->switchView()->setChecked(true);
    composer->shareCheckboxButtonClicked();
    EXPECT_TRUE(composer->bShareTalkie());
    // With valid input this only opens the preview; publishing starts from the preview's right
    // key.
    composer->submitButtonClicked();
    ASSERT_TRUE(composer->previewCtrl());
    qmxtest::waitForAnimations(window());
    EXPECT_EQ(composer->previewCtrl()->y(), 0);
    EXPECT_EQ(composer->previewCtrl()->articleView()->geometry(), QRect(0, 64, 320, 367));
    // The preview shows the text as typed, with its plain quotes; they are replaced only in the
    // request.
    EXPECT_EQ(composer->previewCtrl()->articleInfo().articleContent, text);
    EXPECT_EQ(composer->previewCtrl()->articleInfo().paperName, composer->chooserField()->text());
    qmxtest::screenshot(window(), QStringLiteral("paper_article_preview"));
    composer->previewCtrl()->rightButtonClicked();
    ASSERT_TRUE(toasted(CreateArticles::DoneText));
    const StandinRequest published = standin().lastRequest("publishArticle");
    EXPECT_EQ(published.field("paperId"), paperId);
    EXPECT_EQ(published.field("articleTitle"), QStringLiteral("“早盘“看点"));
    EXPECT_EQ(published.field("articleContent"), QStringLiteral("今天关注“白酒“板块。\n第二段：量能温和放大。"));
    EXPECT_EQ(published.field("isTop"), QStringLiteral("1"));
    EXPECT_EQ(published.field("rssId"), QStringLiteral("0"));
    // The card is a second request that follows the publication, so it may not have been sent when
    // the success toast appears.
    ASSERT_TRUE(qmxtest::waitFor([this] { return standin().requestCount("addSquare") > 0; }, 10000));
    const StandinRequest card = standin().lastRequest("addSquare");
    EXPECT_EQ(card.field("type"), QStringLiteral("share"));
    EXPECT_EQ(card.field("say"), CreateArticles::ShareSay);
    EXPECT_EQ(card.field("stype"), QStringLiteral("paper"));
    EXPECT_EQ(card.field("title"), QStringLiteral("“早盘“看点"));
    // The first line without its last character: the full stop before the line break gives way to
    // the dots.
    EXPECT_EQ(card.field("content"), QStringLiteral("今天关注“白酒“板块..."));
    EXPECT_EQ(card.field("pkg"), QStringLiteral("com.pellum"));
    EXPECT_EQ(card.field("cls"), QStringLiteral("com.pellum.paper.ArticleContentActivity"));
    EXPECT_EQ(card.field("pview"), QStringLiteral("ArticleController"));
    // The parameters are a JSON object packed into a single text field of the request.
    const QJsonObject params = QJsonDocument::fromJson(card.field("params").toUtf8()).object();
    EXPECT_EQ(params.value("paperId").toString(), paperId);
    EXPECT_FALSE(params.value("paperRelArticleId").toString().isEmpty());
    EXPECT_EQ(params.value("articleTitle").toString(), QStringLiteral("“早盘“看点"));
    // Back on the paper: the new article first, as the headline.
    nav()->finishTransition();
    ASSERT_EQ(nav()->topViewController(), paper);
    // The paper reloads after the composer has gone. Comparing the id from the card with the first
    // row makes sure the new list is in place before the headline flag is read.
    ASSERT_TRUE(qmxtest::waitFor([paper, params] {
        return paper->bReqFinished() && !paper->tableData().isEmpty()
               && paper->tableData().first().paperRelArticleId == params.value("paperRelArticleId").toString();
    }, 10000));
    EXPECT_TRUE(paper->tableData().first().isTop);
}

// Begins with an account that owns no paper, then signs in with the first account for the input
// checks and the failed publications.
TEST_F(Founding, ComposerChecksAndFailures)
{
    // The second account has no paper.
    signIn(AccountStore::NewDemoAccount);
    auto *composer = open<CreateArticles>(QStringLiteral("CreateArticles"));
    ASSERT_TRUE(composer);
    // Submitted with every field empty and possibly before the papers have arrived. That the paper
    // is asked for shows that this check comes before the one for the title.
    composer->submitButtonClicked();
    EXPECT_EQ(toastText(), CreateArticles::ChoosePaperText);
    ASSERT_TRUE(qmxtest::waitFor([composer] { return composer->papersAnswered(); }, 10000));
    composer->nameField()->setText(QStringLiteral("标题"));
    composer->textView()->setText(QStringLiteral("内容"));
    composer->submitButtonClicked();
    EXPECT_EQ(toastText(), CreateArticles::ChoosePaperText);
    EXPECT_FALSE(composer->previewCtrl());
    nav()->popViewController(false);
    nav()->finishTransition();
    Session::current().signOut();

    signIn();
    // "sList" null or an object: no papers.
    for (const QVariant &list : {QVariant(), QVariant(QVariantMap{{"a", 1}})}) {
        standin().setReply("myPaper", QVariantMap{{"success", true}, {"sList", list}});
        auto *empty = open<CreateArticles>(QStringLiteral("CreateArticles"));
        ASSERT_TRUE(qmxtest::waitFor([empty] { return empty->papersAnswered(); }, 10000));
        EXPECT_TRUE(empty->paperArray().isEmpty());
        nav()->popViewController(false);
        nav()->finishTransition();
    }
    standin().clearReply("myPaper");
    composer = open<CreateArticles>(QStringLiteral("CreateArticles"));
    ASSERT_TRUE(qmxtest::waitFor([composer] { return composer->papersAnswered(); }, 10000));
    // Nothing preselected: the first paper, the field empty until "确定".
    EXPECT_EQ(composer->selectedIndex(), 0);
    EXPECT_TRUE(composer->chooserField()->text().isEmpty());
    const qsizetype papersCount = composer->paperArray().size();
    // Another appearance replaces the list rather than repeating it.
    composer->viewWillAppear(false);
    ASSERT_TRUE(qmxtest::waitFor([composer] { return composer->papersAnswered(); }, 10000));
    EXPECT_EQ(composer->paperArray().size(), papersCount);
    // The picker's rows have to match the array, because the selected row is used as an index into
    // it.
    EXPECT_EQ(composer->picker().picker->count(), papersCount);
    // Confirming the untouched picker takes the first paper. The cases below need it, as a missing
    // paper would be reported before anything else.
    composer->toolbarSure();
    EXPECT_EQ(composer->chooserField()->text(), composer->paperArray().first().paperName);
    struct Case {
        QString title, text, toast;
    };
    // Seventeen characters are refused, while sixteen get past the title and fail only at the
    // text. The placeholder counts as no text.
    const Case refused[] = {
        {QString(), QStringLiteral("x"), CreateArticles::TitleMissingText},
        {QString(17, QChar(0x5b57)), QStringLiteral("x"), CreateArticles::TitleTooLongText},
        {QString(16, QChar(0x5b57)), QString(), CreateArticles::FillInText},
        {QString(16, QChar(0x5b57)), CreateArticles::PlaceholderText, CreateArticles::FillInText},
    };
    for (const Case &c : refused) {
        composer->nameField()->setText(c.title);
        composer->textView()->setText(c.text);
        composer->submitButtonClicked();
        EXPECT_EQ(toastText(), c.toast) << c.title.size();
    }
    EXPECT_FALSE(composer->previewCtrl());
    // Sixteen characters pass; the preview's cancel keeps the input.
    composer->nameField()->setText(QString(16, QChar(0x5b57)));
    composer->textView()->setText(QStringLiteral("正文"));
    composer->submitButtonClicked();
    ASSERT_TRUE(composer->previewCtrl());
    qmxtest::waitForAnimations(window());
    composer->previewCtrl()->leftButtonClicked();
    // Cancelling hides the preview but the controller stays available, so the check for no preview
    // had to come before this first one.
    EXPECT_TRUE(qmxtest::waitFor([composer] { return composer->previewCtrl()->isHidden(); }, 5000));
    EXPECT_EQ(composer->textView()->text(), QStringLiteral("正文"));
    qmxtest::screenshot(window(), QStringLiteral("paper_article_composer"));
    // A refused and a failed publication keep the input; a reply without the ids still sends the card.
    const int cards = standin().requestCount("addSquare");
    // Turns on the card for both submissions below; the setting survives the refused one.
    composer->shareCheckboxButtonClicked();
    standin().setReply("publishArticle", QVariantMap{{"success", false}});
    composer->submitButtonClicked();
    composer->previewCtrl()->rightButtonClicked();
    ASSERT_TRUE(toasted(CreateArticles::FailedText));
    ASSERT_TRUE(idle(composer));
    // The card was asked for, yet it goes out only once the publication has succeeded.
    EXPECT_EQ(standin().requestCount("addSquare"), cards);
    EXPECT_EQ(composer->nameField()->text(), QString(16, QChar(0x5b57)));
    standin().setReply("publishArticle", QVariantMap{{"success", true}});
    composer->submitButtonClicked();
    composer->previewCtrl()->rightButtonClicked();
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount("addSquare") > cards; }, 10000));
    const QJsonObject params = QJsonDocument::fromJson(standin().lastRequest("addSquare").field("params").toUtf8()).object();
    // The card's parameters come from the publication's reply and not from the form: a title of
    // sixteen characters was entered, but without the ids in the reply both values are empty.
    EXPECT_EQ(params.value("paperId").toString(), QString());
    EXPECT_EQ(params.value("articleTitle").toString(), QString());
    // The headline switch was never touched in this composer, which is sent as "0".
    EXPECT_EQ(standin().lastRequest("publishArticle").field("isTop"), QStringLiteral("0"));
}

TEST_F(Founding, StandinFoundsLabelsAndPublishes)
{
    const QString me = NewspaperStandin::DemoUser;
    const auto ask = [&](const QString &op, const QMap<QString, QString> &fields, const QString &user) {
        return papers->answer(op, fields, user, QString());
    };
    // Founding: refusals, then a paper of the asker's.
    EXPECT_FALSE(ask("createPaper", {{"categoryId", "3"}, {"paperName", ""}}, me).value("success").toBool());
    // The categories end at 11, so 12 is refused even with a valid name.
    EXPECT_FALSE(ask("createPaper", {{"categoryId", "12"}, {"paperName", "x"}}, me).value("success").toBool());
    // A second level has to fit the category: under category 5 the id 1001 is refused, while 5002
    // is accepted below.
    EXPECT_FALSE(ask("createPaper", {{"categoryId", "5"}, {"paperName", "x"}, {"secondCategoryId", "1001"}}, me).value("success").toBool());
    const QVariantMap founded = ask("createPaper", {{"categoryId", "5"}, {"paperName", "x'y"}, {"secondCategoryId", "5002"},
                                                    {"paperIntroduction", "i"}}, me);
    ASSERT_TRUE(founded.value("success").toBool());
    const QString id = founded.value("paperId").toString();
    // A newly founded paper already has a time, before anything is published in it.
    EXPECT_FALSE(papers->paperTime(id).isEmpty());
    // Labels: empty, too long, existing refused; a new one answered with count 0.
    EXPECT_FALSE(ask("definePaperCategory", {{"categoryId", "5"}, {"secondCategoryName", ""}}, me).value("success").toBool());
    EXPECT_FALSE(ask("definePaperCategory", {{"categoryId", "5"}, {"secondCategoryName", QString(11, 'a')}}, me).value("success").toBool());
    EXPECT_FALSE(ask("definePaperCategory", {{"categoryId", "5"}, {"secondCategoryName", "白酒"}}, me).value("success").toBool());
    // The same label rules apply to category 11; the parser's result is tested before use because
    // it can be empty.
    const auto label = NPMJsonParser().parsetCreateSecondCategory(ask("definePaperCategory", {{"categoryId", "11"}, {"secondCategoryName", "夜读"}}, me));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->count, 0);
    // Publishing: another's paper refused; the headline taken; the four ids at the top.
    EXPECT_FALSE(ask("publishArticle", {{"paperId", "101"}, {"articleTitle", "t"}}, me).value("success").toBool());
    // The paper was founded by the demo user just above, so any other user must be refused,
    // whatever the article says.
    EXPECT_FALSE(ask("publishArticle", {{"paperId", id}, {"articleTitle", "t"}}, QStringLiteral("10002")).value("success").toBool());
    const QVariantMap out = ask("publishArticle", {{"paperId", "141"}, {"articleTitle", "新"}, {"articleContent", "c"}, {"isTop", "1"}}, me);
    ASSERT_TRUE(out.value("success").toBool());
    // The ids stand beside "success" and not in a nested object; the composer passes them on in
    // the card's parameters.
    for (const char *key : {"paperRelArticleId", "paperId", "articleId", "articleTitle"})
        EXPECT_TRUE(out.contains(QLatin1String(key))) << key;
    // The reply's placement id must be the one at the front of the paper, where isTop has put it.
    EXPECT_EQ(papers->placementsOf("141").first(), out.value("paperRelArticleId").toString());
    // Publishing also moves the paper's time to the market clock's current time in China, written
    // as fourteen digits from year to second.
    EXPECT_EQ(papers->paperTime("141"), market->chinaNow().toString("yyyyMMddHHmmss"));
}
