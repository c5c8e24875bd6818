// The newsstand as the first demo account sees it with the in-process stand-in: the tabs and
// their requests, paging and its end, the search (page 0, never paged) and its cancel, the stall's
// geometry, a cover opening the introduction, and failures. Then a paper's introduction:
// subscribing and unsubscribing with the shelf's store, the sheet with and without a message
// opening, the own paper, the texts.
#include "PaperFixture.h"

#include "core/CommonUtil.h"

#include "FriendIndexRoutes.h"
#include "core/QMXScrollView.h"
#include "paper/NPBriefIntrodContent.h"
#include "paper/NewsstandController.h"
#include "paper/NewspaperImageCtrl.h"
#include "paper/PaperStand.h"
#include "platform/ActionSheet.h"
#include "platform/SearchBar.h"
#include "platform/SoftKeyboard.h"
#include "platform/View.h"
#include "support/Contrast.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace papertest;

namespace {

const QString kScan = QStringLiteral("scanPaper");
const QString kFriends = QStringLiteral("getMyFriendsPaper");
const QString kSearch = QStringLiteral("searchPaper");

class Newsstand : public PaperFixture {
protected:
    void SetUp() override
    {
        // The fixture's own set-up comes first. An ASSERT in it leaves only that function, so the
        // next line has to stop this one as well.
        PaperFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ui::ScreenRegistry &r = ui::ScreenRegistry::instance();
        r.add<NewsstandController>(QStringLiteral("NewsstandController"));
        // A cover normally opens the introduction. Here a plain screen with the same object name
        // takes its place, so a test can check where the tap led without the real page and its
        // requests.
        r.add(QStringLiteral("NPBriefIntrodContent"), [] {
            auto *screen = new PaperStandInScreen;
            screen->setObjectName(QStringLiteral("NPBriefIntrodContent"));
            return static_cast<ui::ViewController *>(screen);
        });
        signIn();
    }
    void TearDown() override
    {
        // The registry is shared by the whole process, so an entry left here would reach into the
        // tests that follow.
        ui::ScreenRegistry::instance().remove(QStringLiteral("NPBriefIntrodContent"));
        PaperFixture::TearDown();
    }

    NewsstandController *openStand()
    {
        // The stand is opened by name from another screen, the way the program moves between
        // pages. Each transition is finished by hand so that the top screen is settled. The result
        // is null if another screen is on top, so callers check it.
        auto *source = new PaperStandInScreen;
        source->setObjectName(QStringLiteral("SubscribedNewPaperList"));
        nav()->pushViewController(source, false);
        nav()->finishTransition();
        source->pageToViewControllerForName(QStringLiteral("NewsstandController"), false);
        nav()->finishTransition();
        auto *stand = qobject_cast<NewsstandController *>(nav()->topViewController());
        if (stand)
            answered(stand);
        return stand;
    }
    static bool answered(NewsstandController *stand)
    {
        // Waits for both signs of an answer: the request gate is open again and the progress
        // display is gone. A reply that does not come ends the wait after ten seconds with false.
        return qmxtest::waitFor([stand] { return stand->bReqFinished() && !stand->isProgressLoging(); }, 10000);
    }
    // The request's fields that matter, in order.
    QString sent(const QString &operation, const QStringList &fields) const
    {
        // Gives text such as page=1&type=3, from the last request of that operation. It should be
        // read after the answer, or it may still describe the request before.
        QStringList values;
        const StandinRequest r = standin().lastRequest(operation);
        for (const QString &f : fields)
            values << f + QLatin1Char('=') + r.field(f);
        return values.join(QLatin1Char('&'));
    }
    static int papersOnStand(NewsstandController *stand)
    {
        // Counts only the direct children of the content view, which is where the covers are
        // placed.
        return int(stand->scrollView()->contentView()->findChildren<NewspaperImageCtrl *>(Qt::FindDirectChildrenOnly).size());
    }
};

TEST_F(Newsstand, TabsAskForTheirListsFromPageOne)
{
    NewsstandController *stand = openStand();
    ASSERT_TRUE(stand);
    // The first opening chooses the hot tab.
    EXPECT_EQ(standin().requestCount(kScan), 1);
    EXPECT_EQ(sent(kScan, {"page", "type"}), "page=1&type=3");
    EXPECT_EQ(stand->sortType(), NewsstandController::Hot);
    EXPECT_TRUE(stand->tabButton(NewsstandController::Hot)->isChecked());
    // The first page is full, and the stand shows one cover for each paper in the list.
    ASSERT_EQ(stand->scanPaperArray().size(), NewspaperStandin::kPageSize);
    EXPECT_EQ(papersOnStand(stand), NewspaperStandin::kPageSize);
    EXPECT_TRUE(stand->scrollView()->isVisibleTo(stand));
    qmxtest::wait(300);
    qmxtest::screenshot(stand, QStringLiteral("paper_newsstand_hot"));

    struct Case {
        int sort;
        QString operation;
        QString fields;
    };
    // Hot comes last because it is already chosen when the stand opens: this way each tap really
    // changes the tab. The friends' request carries no type.
    const Case cases[] = {{NewsstandController::Latest, kScan, "page=1&type=1"},
                          {NewsstandController::Recommended, kScan, "page=1&type=2"},
                          {NewsstandController::Friends, kFriends, "page=1"},
                          {NewsstandController::Hot, kScan, "page=1&type=3"}};
    for (const Case &c : cases) {
        // Read anew in each round, since three of the tabs raise the same counter.
        const int before = standin().requestCount(c.operation);
        qmxtest::tap(stand->tabButton(c.sort));
        // Looked at before waiting for the answer: list and covers must both be gone by then, or a
        // tap could hit a cover whose paper no longer exists.
        EXPECT_TRUE(stand->scanPaperArray().isEmpty()) << "emptied at once";
        EXPECT_EQ(papersOnStand(stand), 0) << "no cover without its paper";
        ASSERT_TRUE(answered(stand));
        EXPECT_EQ(standin().requestCount(c.operation), before + 1);
        EXPECT_EQ(sent(c.operation, c.operation == kFriends ? QStringList{"page"} : QStringList{"page", "type"}), c.fields);
        EXPECT_EQ(stand->pageCount(), 1);
        // Exactly one tab is checked, so choosing one has to release the one before.
        for (int s : {NewsstandController::Hot, NewsstandController::Recommended, NewsstandController::Friends,
                      NewsstandController::Latest})
            EXPECT_EQ(stand->tabButton(s)->isChecked(), s == c.sort);
        EXPECT_FALSE(stand->scanPaperArray().isEmpty());
        if (c.sort == NewsstandController::Friends) {
            // The friends' papers are those of the demo account's friends.
            const QStringList friends = friend_index::friendsOf(*accounts, QStringLiteral("10001"));
            for (const auto &paper : stand->scanPaperArray())
                EXPECT_TRUE(friends.contains(paper->userId)) << paper->userId.toStdString();
            qmxtest::wait(300);
            qmxtest::screenshot(stand, QStringLiteral("paper_newsstand_friends"));
        }
    }
}

TEST_F(Newsstand, LoadMorePagesTheTabToItsEnd)
{
    NewsstandController *stand = openStand();
    ASSERT_TRUE(stand);
    // On the friends tab the next page comes through the friends' request.
    qmxtest::tap(stand->tabButton(NewsstandController::Friends));
    ASSERT_TRUE(answered(stand));
    const int friendsFirst = int(stand->scanPaperArray().size());
    // Imitates a drag to the end: the offset is set without animation, then the end of the drag is
    // reported by hand, as the scroll view would do.
    stand->scrollView()->setContentOffset(QPointF(0, stand->scrollView()->contentSize().height()), false);
    stand->scrollViewDidEndDragging(stand->scrollView(), false);
    ASSERT_TRUE(answered(stand));
    EXPECT_EQ(sent(kFriends, {"page"}), "page=2");
    // The friends' papers may all fit on page 1. Page 2 is then empty and the list keeps its
    // length, so equality is allowed.
    EXPECT_GE(stand->scanPaperArray().size(), friendsFirst);

    // The latest tab pages on until a page comes back empty, then says so.
    qmxtest::tap(stand->tabButton(NewsstandController::Latest));
    ASSERT_TRUE(answered(stand));
    // The guard limits the loop to ten pages. A stand that never sees its end then fails at the
    // check below instead of looping forever.
    for (int guard = 0; guard < 10 && !stand->allOver(); ++guard) {
        stand->scrollView()->setContentOffset(QPointF(0, stand->scrollView()->contentSize().height()), false);
        stand->scrollViewDidEndDragging(stand->scrollView(), false);
        ASSERT_TRUE(answered(stand));
        // pageCount is the page just asked for, including the last one that comes back empty.
        EXPECT_EQ(sent(kScan, {"page", "type"}), QStringLiteral("page=%1&type=1").arg(stand->pageCount()));
    }
    ASSERT_TRUE(stand->allOver());
    const int all = int(stand->scanPaperArray().size());
    // More than one page has been joined together, otherwise the test would say nothing about
    // paging.
    EXPECT_GT(all, NewspaperStandin::kPageSize);
    EXPECT_EQ(papersOnStand(stand), all);
    // A set drops repeated ids, so it is as large as the list only if no page overlaps another.
    QSet<QString> ids;
    for (const auto &paper : stand->scanPaperArray())
        ids.insert(paper->paperId);
    EXPECT_EQ(ids.size(), all) << "no paper twice";
    // Once the end is known, another drag shows the message and sends nothing: the counter must
    // stay where it is.
    const int requests = standin().requestCount(kScan);
    stand->scrollViewDidEndDragging(stand->scrollView(), false);
    EXPECT_EQ(toastText(), NewsstandController::AllOverText);
    EXPECT_EQ(standin().requestCount(kScan), requests);
}

TEST_F(Newsstand, SearchIsOnePageAndCancelReloadsTheTab)
{
    NewsstandController *stand = openStand();
    ASSERT_TRUE(stand);
    // Two characters from a paper on the stand, so the search is certain to find at least that
    // one.
    const QString name = stand->scanPaperArray().first()->paperName;
    const QString part = name.left(2);
    qmxtest::tap(stand->searchBar()->textField());
    stand->searchBar()->textField()->setText(part);
    stand->searchBar()->searchButtonClicked();
    // The keyboard is dismissed at once, before the answer is in.
    EXPECT_FALSE(stand->searchBar()->isFirstResponder());
    ASSERT_TRUE(answered(stand));
    // A search asks for page 0, where the tabs begin at 1.
    EXPECT_EQ(sent(kSearch, {"page", "condition"}), "page=0&condition=" + part);
    ASSERT_FALSE(stand->scanPaperArray().isEmpty());
    for (const auto &paper : stand->scanPaperArray())
        EXPECT_TRUE(paper->paperName.contains(part));
    // Never paged while the bar holds text.
    const int searches = standin().requestCount(kSearch), scans = standin().requestCount(kScan);
    stand->scrollViewDidEndDragging(stand->scrollView(), false);
    qmxtest::wait(100);
    EXPECT_EQ(standin().requestCount(kSearch), searches);
    EXPECT_EQ(standin().requestCount(kScan), scans);

    // Nothing found: the toast, and the stand is empty.
    stand->searchBar()->setText(QStringLiteral("没有这种报纸🙂"));
    stand->searchBar()->searchButtonClicked();
    ASSERT_TRUE(answered(stand));
    // A search without hits is announced by its own message, and the covers of the search before
    // must not stay.
    EXPECT_EQ(toastText(), NewsstandController::NoResultText);
    EXPECT_TRUE(stand->scanPaperArray().isEmpty());
    EXPECT_EQ(papersOnStand(stand), 0);
    EXPECT_FALSE(stand->scrollView()->isVisibleTo(stand));
    // Once the toast has gone, the bare wall still says so, readably.
    QWidget *tip = qmxtest::findByText(stand, NewsstandController::NoResultText);
    // The tip bears the same text as the toast. It is looked for under the stand itself, so what
    // is found is the label on the wall.
    ASSERT_NE(tip, nullptr) << "the wall is bare";
    EXPECT_TRUE(tip->isVisibleTo(stand));
    // The toast has to be gone first, or it would be in the picture and its text could be measured
    // instead of the tip.
    ASSERT_TRUE(qmxtest::waitFor([this] { return toastText().isEmpty(); }, 10000));
    {
        QWidget *window = stand->window();
        const QRect onWindow(tip->mapTo(window, QPoint(0, 0)), tip->size());
        // The tip must lie between the lower edge of the search bar and the bottom of the window,
        // all in the window's coordinates.
        EXPECT_GT(onWindow.top(), stand->searchBar()->mapTo(window, QPoint(0, stand->searchBar()->height())).y());
        EXPECT_LT(onWindow.bottom(), window->height());
        const QImage shot = window->grab().toImage();
        const qreal dpr = shot.devicePixelRatio();
        // The picture is in device pixels while the widgets are in logical ones. With a ratio of
        // 2, a label at (20, 100) starts at pixel (40, 200).
        const QRect inPixels(onWindow.topLeft() * dpr, onWindow.size() * dpr);
        // Taken just inside the label's corner, away from the letters, as the colour behind the
        // text.
        const QColor wall = shot.pixelColor(inPixels.topLeft() + QPoint(2, 2));
        // Judges the strongest pixel because the smoothed edges of letters blend into the wall and
        // would make readable text look faint.
        const qmxtest::StrongestPixel text = qmxtest::strongestPixel(shot, inPixels, wall);
        EXPECT_GE(text.contrast, 4.5) << text.color.name().toStdString() << " on " << wall.name().toStdString();
        qmxtest::screenshot(window, QStringLiteral("paper_newsstand_search_nothing_found"));
    }

    // Cancel on a tab reloads it from page 1; on the friends tab through its own request.
    qmxtest::tap(stand->searchBar()->cancelButton());
    // Cancel empties the bar as well. That matters for paging, which is off while the bar holds
    // text.
    EXPECT_TRUE(stand->searchBar()->text().isEmpty());
    ASSERT_TRUE(answered(stand));
    // The hot tab was still the chosen one during the search, so it is the one that is loaded
    // again.
    EXPECT_EQ(sent(kScan, {"page", "type"}), "page=1&type=3");
    EXPECT_FALSE(stand->scanPaperArray().isEmpty());
    EXPECT_FALSE(tip->isVisibleTo(stand)) << "the tip stays over the covers";
    qmxtest::tap(stand->tabButton(NewsstandController::Friends));
    ASSERT_TRUE(answered(stand));
    const int friends = standin().requestCount(kFriends);
    // The handler is called directly this time. It must pick the request from the chosen tab, so
    // the friends' counter rises by one.
    stand->searchBar()->setText(QStringLiteral("x"));
    stand->searchBarCancelButtonClicked();
    ASSERT_TRUE(answered(stand));
    EXPECT_EQ(standin().requestCount(kFriends), friends + 1);
    EXPECT_EQ(sent(kFriends, {"page"}), "page=1");
}

// The search as a finger does it: a tap on the bar raises the keyboard, whose own key reads 搜索
// (not Done) and searches; the keyboard goes down for the papers found.
TEST_F(Newsstand, ATapRaisesTheKeyboardWhoseSearchKeySearches)
{
    NewsstandController *stand = openStand();
    ASSERT_TRUE(stand);
    const QString part = stand->scanPaperArray().first()->paperName.left(2);
    auto &keyboard = ui::SoftKeyboard::shared();
    // No field may hold the keyboard yet, so that what follows is the effect of the tap.
    ASSERT_EQ(keyboard.firstResponder(), nullptr);
    qmxtest::tap(stand->searchBar()->textField());
    ASSERT_TRUE(qmxtest::waitFor([stand] { return stand->searchBar()->isFirstResponder(); })) << "the tap raised no keyboard";
    QWidget *keys = keyboard.currentPanel();
    ASSERT_NE(keys, nullptr);
    // The panel slides in. Both the picture of the key and the tap on it need its final position.
    ASSERT_TRUE(qmxtest::waitForAnimations(keys->window()));
    // The key's place is worked out from the panel's size and layout. The same rectangle serves
    // the picture, the tap and the comparison at the end.
    const QRect key = ui::SoftKeyboard::plainDoneKey(keys->size(), keyboard.plainPad()).toRect();
    // Kept now, while the search field holds the keyboard; later it is compared with the same key
    // for another field.
    const QImage searchKey = keys->grab(key).toImage();
    // Sends one key event per character, so the text takes the path of typing and not the shortcut
    // of setText. The character travels in the event's text, which is why the key code can be
    // unknown.
    for (const QChar c : part) {
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(stand->searchBar()->textField(), &typed);
    }
    ASSERT_EQ(stand->searchBar()->text(), part);
    const int searches = standin().requestCount(kSearch);
    qmxtest::tap(keys, key.center());
    // The count is compared with the one before the tap, which shows that the key itself sent the
    // search.
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(kSearch) > searches; }, 10000)) << "the key did not search";
    ASSERT_TRUE(answered(stand));
    EXPECT_EQ(sent(kSearch, {"page", "condition"}), "page=0&condition=" + part);
    // The keyboard has to leave, as it would cover the papers found.
    EXPECT_FALSE(stand->searchBar()->isFirstResponder());
    // What the key reads: not the Done of a plain field's keyboard.
    auto *plain = new QLineEdit(stand);
    plain->setGeometry(0, 0, 10, 10);
    // A plain field takes the same keyboard, so the key in the same place now shows its usual
    // label.
    ASSERT_TRUE(keyboard.becomeFirstResponder(plain));
    ASSERT_TRUE(qmxtest::waitForAnimations(keys->window()));
    // Compares pictures only: they must differ, which shows that the label depends on the field.
    EXPECT_NE(keyboard.currentPanel()->grab(key).toImage(), searchKey) << "the key reads Done, not 搜索";
    // The field gives up the keyboard before it is deleted, so the shared keyboard does not keep
    // pointing at it.
    keyboard.resignFirstResponder(plain);
    delete plain;
}

TEST_F(Newsstand, StallGeometryAndCoverTaps)
{
    NewsstandController *stand = openStand();
    ASSERT_TRUE(stand);
    // Rows are as high as the board picture. Without the picture the positions below would mean
    // nothing, so the test stops there.
    const int h = paperstand::boardHeight(NewsstandController::BoardImage);
    ASSERT_GT(h, 1) << "the stall's board picture is in the bundle";
    struct Case {
        int papers;
        int rows;
        int boards;
    };
    // Three fixed boards; from three rows on one more per row.
    const Case cases[] = {{0, 0, 3}, {3, 1, 3}, {4, 2, 3}, {7, 3, 6}, {10, 4, 7}};
    // Rows are the papers divided by three, rounded up. Up to two rows the three fixed boards
    // suffice: 4 papers make 2 rows and 3 boards. From three rows on the rows are added: 7 papers
    // make 3 rows and 3 + 3 = 6 boards, 10 papers make 4 rows and 7 boards.
    for (const Case &c : cases) {
        EXPECT_EQ(NewsstandController::rowsFor(c.papers), c.rows) << c.papers;
        EXPECT_EQ(paperstand::boardTops(c.papers, NewsstandController::FixedBoards, h).size(), c.boards) << c.papers;
    }
    QList<SubscribedNPListItem::Ptr> seven = stand->scanPaperArray().mid(0, 7);
    ASSERT_EQ(seven.size(), 7);
    stand->showBookList(seven);
    QWidget *content = stand->scrollView()->contentView();
    // Three columns, 102 apart, with a margin of 10. Cell 4 is in column 1 and row 1, so it sits
    // at (112, h + 10); cell 6 starts the third row at (10, 2h + 10).
    for (int i : {0, 4, 6}) {
        QWidget *cell = ui::viewWithTag(content, paperstand::CellTagBase + i);
        ASSERT_TRUE(cell) << i;
        EXPECT_EQ(cell->pos(), QPoint((i % 3) * 102 + 10, (i / 3) * h + 10)) << i;
    }
    // Seven papers fill three rows. An empty stand below still has the height of two, so the wall
    // does not collapse.
    EXPECT_EQ(stand->scrollView()->contentSize(), QSizeF(320, 3 * h));
    stand->showBookList({});
    EXPECT_EQ(stand->scrollView()->contentSize(), QSizeF(320, 2 * h));

    // A cover hands its paper on; one whose index the list no longer has opens nothing.
    stand->showBookList(stand->scanPaperArray());
    // Remembered before the tap, to be compared with what the stand hands on.
    const QString third = stand->scanPaperArray().at(2)->paperId;
    auto *cell = qobject_cast<NewspaperImageCtrl *>(ui::viewWithTag(content, paperstand::CellTagBase + 2));
    ASSERT_TRUE(cell);
    const int depth = nav()->count();
    // Three beyond the length of the list, as from a cover that outlived its list. Nothing may be
    // pushed, so the depth of the stack stays.
    stand->buttonPressed(int(stand->scanPaperArray().size()) + 3);
    EXPECT_EQ(nav()->count(), depth);
    qmxtest::tap(cell->button());
    nav()->finishTransition();
    EXPECT_EQ(nav()->topViewController()->objectName(), "NPBriefIntrodContent");
    // The paper is handed over through the shared cache, under the key from which the introduction
    // reads it.
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(NewspaperDict, QStringLiteral("paperId")).toString(), third);
}

TEST_F(Newsstand, FailuresKeepTheListAndOpenTheGate)
{
    NewsstandController *stand = openStand();
    ASSERT_TRUE(stand);
    // The first page must outlast the failures that follow.
    const int shown = int(stand->scanPaperArray().size());
    struct Case {
        QVariant reply;
        int status;
    };
    // Three ways to fail: a server error with a body that is no JSON, a refusal in a proper reply,
    // and a list where an object is expected. All lead to the same message.
    const Case cases[] = {{QVariant(QStringLiteral("down")), 503},
                          {QVariant(QVariantMap{{"success", false}, {"message", "维护中"}}), 200},
                          {QVariant(QVariantList{1, 2}), 200}};
    for (const Case &c : cases) {
        // A reply with status 200 is given as a value and turned into JSON; any other status needs
        // the raw bytes and the number.
        if (c.status == 200)
            standin().setReply(kScan, c.reply);
        else
            standin().setReply(kScan, c.reply.toString().toUtf8(), c.status);
        stand->scrollView()->setContentOffset(QPointF(0, stand->scrollView()->contentSize().height()), false);
        stand->scrollViewDidEndDragging(stand->scrollView(), false);
        ASSERT_TRUE(answered(stand));
        EXPECT_EQ(toastText(), NewsstandController::FailedText);
        EXPECT_EQ(stand->scanPaperArray().size(), shown);
        // A failure is not the end of the tab: the next drag must ask again, and the next round of
        // the loop relies on that.
        EXPECT_FALSE(stand->allOver());
        // Removes the toast by hand, so that the next round cannot mistake the old message for its
        // own.
        delete ui::Toast::current(nav());
    }
    // A list that is no list reads as an empty page: the end of the tab.
    standin().setReply(kScan, QVariantMap{{"success", true}, {"sList", QVariant()}});
    stand->scrollViewDidEndDragging(stand->scrollView(), false);
    ASSERT_TRUE(answered(stand));
    // Here the reply itself is a success, and only its list is null. That ends the tab but keeps
    // the papers already shown.
    EXPECT_TRUE(stand->allOver());
    EXPECT_EQ(stand->scanPaperArray().size(), shown);
    // Names with markup and emoji stay plain text; an element that is no paper is not shown.
    standin().setReply(kScan, QVariantMap{{"success", true},
                                           {"sList", QVariantList{QVariantMap{{"paperId", 7}, {"paperName", "<b>粗</b>📈"}}, "x"}}});
    qmxtest::tap(stand->tabButton(NewsstandController::Latest));
    ASSERT_TRUE(answered(stand));
    // The numeric id 7 becomes the text "7", and the bare string in the list is skipped, so one
    // paper is left of two elements. Another tab was tapped because the hot one is at its end.
    ASSERT_EQ(stand->scanPaperArray().size(), 1);
    EXPECT_EQ(stand->scanPaperArray().first()->paperId, "7");
    auto *cell = qobject_cast<NewspaperImageCtrl *>(ui::viewWithTag(stand->scrollView()->contentView(), paperstand::CellTagBase));
    ASSERT_TRUE(cell);
    // A label would otherwise detect the markup by itself and show the name in bold.
    EXPECT_EQ(cell->nameLabel()->textFormat(), Qt::PlainText);
}

// The introduction page, opened from the real newsstand or from a message.
class Introduction : public Newsstand {
protected:
    void SetUp() override
    {
        // The base class registers a plain screen for the introduction. Adding the real page under
        // the same name afterwards replaces it, so the order matters. The inherited clean-up
        // removes it again.
        Newsstand::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ui::ScreenRegistry::instance().add<NPBriefIntrodContent>(QStringLiteral("NPBriefIntrodContent"));
    }
    // The introduction is in (the titles follow it without a progress display).
    static bool answered(NPBriefIntrodContent *page)
    {
        // An id in the page's paper shows that the reply was really taken in, beyond the gate
        // being open. The fixed wait is for the titles. This version hides the one for the
        // newsstand, so tests of this class can pass only an introduction page.
        const bool in = qmxtest::waitFor([page] { return page->bReqFinished() && !page->isProgressLoging()
                                                         && !page->subscribedNPListItem().paperId.isEmpty(); },
                                         10000);
        qmxtest::wait(300);
        return in;
    }
    NPBriefIntrodContent *top() const { return qobject_cast<NPBriefIntrodContent *>(nav()->topViewController()); }
    // A paper of the stand that the demo account neither owns nor takes.
    int untakenIndex(NewsstandController *stand)
    {
        // Papers already taken would show the unsubscribe key, and the reader's own ones no key at
        // all, so both are passed over. The result is -1 if none is left, which the caller checks.
        const QStringList taken = papers->subscriptionsOf(QStringLiteral("10001"));
        for (int i = 0; i < stand->scanPaperArray().size(); ++i) {
            const auto &p = stand->scanPaperArray().at(i);
            if (!taken.contains(p->paperId) && p->userId != QLatin1String("10001"))
                return i;
        }
        return -1;
    }
};

TEST(IntroductionTexts, TitlesAndFoundingTimes)
{
    // Numbers start at 1, and each title ends with a line break, the last one too.
    EXPECT_EQ(NPBriefIntrodContent::titlesText({"早盘", "午评", "收评"}), "1.早盘\n2.午评\n3.收评\n");
    EXPECT_EQ(NPBriefIntrodContent::titlesText({}), "");
    // A missing value, a JSON null and the word null all give an empty text; other text is passed
    // through unchanged.
    EXPECT_EQ(NPBriefIntrodContent::createTimeText(QVariant()), "");
    EXPECT_EQ(NPBriefIntrodContent::createTimeText(QVariant::fromValue(nullptr)), "");
    EXPECT_EQ(NPBriefIntrodContent::createTimeText(QStringLiteral("null")), "");
    EXPECT_EQ(NPBriefIntrodContent::createTimeText(QStringLiteral("2024-01-02")), "2024-01-02");
}

// The contrast of the subscribe key's title against its picture, as the page shows the key.
double introKeyContrast(NPBriefIntrodContent *page)
{
    // Takes the key's place from the page twice, once with its title and once without. The pixels
    // that differ are the letters, so they are measured against the real picture behind them.
    QPushButton *key = page->cancelBook();
    const QRect place(key->mapTo(page, QPoint()), key->size());
    // Both pictures are brought to the same format, so that they can be compared pixel by pixel.
    const QImage shown = page->grab(place).toImage().convertToFormat(QImage::Format_RGB32);
    const QString title = key->text();
    key->setText(QString());
    const QImage without = page->grab(place).toImage().convertToFormat(QImage::Format_RGB32);
    // The title is put back, because the tests go on reading it.
    key->setText(title);
    return qmxtest::measureText(shown, without).contrast;
}

TEST_F(Introduction, SubscribeFromTheStandThenUnsubscribe)
{
    NewsstandController *stand = openStand();
    ASSERT_TRUE(stand);
    const int index = untakenIndex(stand);
    ASSERT_GE(index, 0);
    // A copy of the paper's data, so the comparisons below do not depend on the stand's list.
    const SubscribedNPListItem paper = *stand->scanPaperArray().at(index);
    stand->buttonPressed(index);
    nav()->finishTransition();
    NPBriefIntrodContent *page = top();
    ASSERT_TRUE(page);
    ASSERT_TRUE(answered(page));
    // The page asks again by id and does not just show what the stand already knew.
    EXPECT_EQ(sent(QStringLiteral("scanPaperOfOne"), {"paperId"}), "paperId=" + paper.paperId);
    EXPECT_FALSE(page->isMsgtoHere());
    EXPECT_EQ(page->subscribedNPListItem().paperName, paper.paperName);
    EXPECT_TRUE(page->createtimeLbl()->text().startsWith(QStringLiteral("创办于：")));
    // The number is compared through the same formatting function the program uses, so the test
    // does not fix how large numbers are written.
    EXPECT_EQ(page->amountLbl()->text(), QStringLiteral("订阅量：") + CommonUtil::formatDateForLong(page->subscribedNPListItem().subscription));
    EXPECT_TRUE(page->cancelBook()->isVisibleTo(page));
    EXPECT_EQ(page->cancelBook()->text(), QStringLiteral("订阅"));
    EXPECT_EQ(page->cancelBook()->property("imageName").toString(), QStringLiteral("paper_btn_bg2.png"));
    EXPECT_GE(introKeyContrast(page), 4.5) << "订阅";
    // The titles follow the introduction on their own request.
    EXPECT_TRUE(qmxtest::waitFor([page] { return page->articleListLbl()->text().startsWith(QStringLiteral("1.")); }, 10000));
    // The titles are placed below the introduction text with a gap of 20 or more, so their
    // position depends on how long that text is.
    EXPECT_GE(page->articleListLbl()->y(), page->briefIntrodContent()->geometry().bottom() + 20);
    qmxtest::wait(300);
    qmxtest::screenshot(page, QStringLiteral("paper_introduction_not_subscribed"));

    // Subscribe: the stand-in keeps it, the shelf is told to reload, and the sheet offers three ways.
    qmxtest::tap(page->cancelBook());
    ASSERT_TRUE(qmxtest::waitFor([page] { return page->sheet() != nullptr; }, 5000));
    EXPECT_EQ(toastText(), NPBriefIntrodContent::SubscribedText);
    EXPECT_TRUE(papers->subscriptionsOf(QStringLiteral("10001")).contains(paper.paperId));
    // The shelf is not called directly: this mark in the shared cache tells it to load again when
    // it is next shown.
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(NewspaperDict, QStringLiteral("needUpdate")).toString(), "need");
    EXPECT_EQ(page->cancelBook()->text(), QStringLiteral("取消订阅"));
    ui::ActionSheet *sheet = page->sheet();
    EXPECT_EQ(sheet->title(), QStringLiteral("成功订阅") + paper.paperName);
    // Read now, go on subscribing, and cancel.
    EXPECT_EQ(sheet->numberOfButtons(), 3);
    EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->firstOtherButtonIndex()), NPBriefIntrodContent::ReadNowText);
    EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->firstOtherButtonIndex() + 1), NPBriefIntrodContent::GoOnText);
    qmxtest::wait(400);
    qmxtest::screenshot(page, QStringLiteral("paper_introduction_subscribed_sheet"));
    // "继续订阅报纸" goes back to the stand.
    qmxtest::tap(sheet->buttonAtIndex(sheet->firstOtherButtonIndex() + 1));
    nav()->finishTransition();
    // It must be the same stand as before and not a new one, which would have lost its tab and its
    // papers.
    EXPECT_EQ(nav()->topViewController(), stand);

    // Again: now it is taken; unsubscribing removes it, also from the shelf's store.
    QMXCache::shareQMXCache().removeParamFromModelDictionary(NewspaperDict, QStringLiteral("needUpdate"));
    // The stand kept its list while the introduction was open, so the index still names the same
    // paper.
    stand->buttonPressed(index);
    nav()->finishTransition();
    page = top();
    // The null check comes first, so a missing page fails the test instead of being waited on.
    ASSERT_TRUE(page && answered(page));
    EXPECT_EQ(page->cancelBook()->text(), QStringLiteral("取消订阅"));
    // The light key of the program's secondary keys, its title in their dark grey.
    EXPECT_EQ(page->cancelBook()->property("imageName").toString(), QStringLiteral("paper_btn_bg5.png"));
    EXPECT_GE(introKeyContrast(page), 4.5) << "取消订阅";
    page->BookbuttonPressed();
    // Unsubscribing is confirmed by its message, and the key goes back to offering the
    // subscription.
    ASSERT_TRUE(qmxtest::waitFor([this] { return toastText() == NPBriefIntrodContent::UnsubscribedText; }, 5000));
    EXPECT_FALSE(papers->subscriptionsOf(QStringLiteral("10001")).contains(paper.paperId));
    EXPECT_EQ(page->cancelBook()->text(), QStringLiteral("订阅"));
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(NewspaperDict, QStringLiteral("needUpdate")).toString(), "need");
}

TEST_F(Introduction, FromAMessageTheSheetOnlyReadsAndTheOwnPaperHasNoKey)
{
    // A message names the paper by number: the sheet offers reading it, and cancel.
    const QString taken = papers->subscriptionsOf(QStringLiteral("10001")).join(',');
    QString paperId;
    // Takes the first paper the account does not take. The range stops at 140 because 141 and 142
    // are its own and would show no key.
    for (int id = 101; id <= 140 && paperId.isEmpty(); ++id)
        if (!taken.split(',').contains(QString::number(id)))
            paperId = QString::number(id);
    ASSERT_FALSE(paperId.isEmpty());
    // The message's parameters are stored as JSON text, with the id as a bare number. The page has
    // to turn it into the text id compared below.
    QMXCache::shareQMXCache().putValueToParamDictionary(QStringLiteral("msg_params"), QStringLiteral("{\"paperId\":%1}").arg(paperId),
                                                        QStringLiteral("msg_params"));
    auto *source = new PaperStandInScreen;
    // Bears the name of the article list, the screen expected on top once reading is chosen.
    source->setObjectName(QStringLiteral("ArticleListInNewspaper"));
    nav()->pushViewController(source, false);
    nav()->finishTransition();
    source->pageToViewControllerForName(QStringLiteral("NPBriefIntrodContent"), false);
    nav()->finishTransition();
    NPBriefIntrodContent *page = top();
    ASSERT_TRUE(page && answered(page));
    EXPECT_TRUE(page->isMsgtoHere());
    EXPECT_EQ(page->paperId(), paperId);
    // The page takes the parameters out of the cache. If they stayed, the next opening would be
    // taken for a message as well.
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(QStringLiteral("msg_params"), QStringLiteral("msg_params")).isValid());
    page->BookbuttonPressed();
    ASSERT_TRUE(qmxtest::waitFor([page] { return page->sheet() != nullptr; }, 5000));
    ui::ActionSheet *sheet = page->sheet();
    // Reading and cancel only: going on to subscribe makes sense only when one came from the
    // stand.
    EXPECT_EQ(sheet->numberOfButtons(), 2);
    // "马上阅读报纸" opens the paper's article list, with the paper handed on.
    qmxtest::tap(sheet->buttonAtIndex(sheet->firstOtherButtonIndex()));
    nav()->finishTransition();
    EXPECT_EQ(nav()->topViewController()->objectName(), "ArticleListInNewspaper");
    // The paper is handed on as a shared pointer inside the variant, so the article list has its
    // data without asking again.
    const auto handed = QMXCache::shareQMXCache().getValueFromModelDictionary(NewspaperDict, QStringLiteral("SubscribedNPListItem"))
                            .value<SubscribedNPListItem::Ptr>();
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->paperId, paperId);

    // The reader's own paper: no key. A message whose id is no number asks nothing.
    QMXCache::shareQMXCache().putValueToParamDictionary(NewspaperDict, QStringLiteral("141"), QStringLiteral("paperId"));
    // Kept for both openings below, which start from this same screen.
    auto *from = qobject_cast<QMXBaseViewController *>(nav()->topViewController());
    ASSERT_TRUE(from);
    from->pageToViewControllerForName(QStringLiteral("NPBriefIntrodContent"), false);
    nav()->finishTransition();
    page = top();
    ASSERT_TRUE(page && answered(page));
    // A reader cannot subscribe to the own paper, so the key is hidden.
    EXPECT_FALSE(page->cancelBook()->isVisibleTo(page));
    // Goes back so that the next opening starts from the same screen again.
    nav()->popViewController(false);
    nav()->finishTransition();
    const int asked = standin().requestCount(QStringLiteral("scanPaperOfOne"));
    QMXCache::shareQMXCache().putValueToParamDictionary(QStringLiteral("msg_params"), QStringLiteral("{\"paperId\":\"../1\"}"),
                                                        QStringLiteral("msg_params"));
    from->pageToViewControllerForName(QStringLiteral("NPBriefIntrodContent"), false);
    nav()->finishTransition();
    // Nothing is expected, so there is no event to wait for: the pause gives a wrongly sent
    // request time to arrive before the count is compared.
    qmxtest::wait(200);
    EXPECT_EQ(standin().requestCount(QStringLiteral("scanPaperOfOne")), asked);
}

TEST_F(Introduction, RefusalsAndFailures)
{
    QMXCache::shareQMXCache().putValueToParamDictionary(NewspaperDict, QStringLiteral("102"), QStringLiteral("paperId"));
    auto *source = new PaperStandInScreen;
    nav()->pushViewController(source, false);
    nav()->finishTransition();
    // The replies are put in place before the page opens, because it asks for the paper as soon as
    // it is shown.
    standin().setReply(QStringLiteral("subscribePaper"), QVariantMap{{"success", false}});
    // Has the word null as founding time, a name with markup and a number in the millions, all in
    // one valid reply.
    standin().setReply(QStringLiteral("scanPaperOfOne"),
                       QVariantMap{{"success", true},
                                   {"paper", QVariantMap{{"paperId", 102}, {"paperName", "<i>报</i>"}, {"paperCreateTime", "null"},
                                                         {"subscription", 1234567}, {"subscribe", false}}}});
    source->pageToViewControllerForName(QStringLiteral("NPBriefIntrodContent"), false);
    nav()->finishTransition();
    NPBriefIntrodContent *page = top();
    ASSERT_TRUE(page && answered(page));
    // Only the label is left, with nothing after the colon.
    EXPECT_EQ(page->createtimeLbl()->text(), QStringLiteral("创办于："));
    EXPECT_EQ(page->amountLbl()->text(), QStringLiteral("订阅量：") + CommonUtil::formatDateForLong(1234567));
    page->BookbuttonPressed();
    // A refusal in a proper reply has its own message, different from the one for a failed request
    // below.
    ASSERT_TRUE(qmxtest::waitFor([this] { return toastText() == NPBriefIntrodContent::SubscribeFailedText; }, 5000));
    EXPECT_EQ(page->sheet(), nullptr);
    // The gate must be open again after the refusal, or the second press would send nothing and
    // the next wait would run out.
    EXPECT_TRUE(page->bReqFinished());
    standin().setReply(QStringLiteral("subscribePaper"), QByteArray("down"), 503);
    page->BookbuttonPressed();
    // Here the server fails, so the general message is shown. Gate and progress display must
    // recover in this case too.
    ASSERT_TRUE(qmxtest::waitFor([this] { return toastText() == NPBriefIntrodContent::FailedText; }, 5000));
    EXPECT_TRUE(page->bReqFinished());
    EXPECT_FALSE(page->isProgressLoging());
}

} // namespace
