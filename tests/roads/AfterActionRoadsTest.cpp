// What the demo shows after the user has done something: a team formed in the team PK and the
// record it starts with, a friend's fund subscribed and redeemed with every page showing the new
// holding, a paper founded with articles forwarded into it and reordered, a talk-show issue begun
// on a computer without a microphone, and a quiz question written and listed.
#include "GameRoads.h"
#include "support/ToastWatch.h"

#include "investor/FriendFundViewController.h"
#include "investor/InvestorFundOrderScreen.h"
#include "investor/ListOfFundViewController.h"
#include "investor/MyAccountViewController.h"
#include "paper/ArticleController.h"
#include "paper/ArticleListInNewspaper.h"
#include "paper/CreateNewspapers.h"
#include "paper/MyNewspaperContext.h"
#include "paper/MyNewspaperList.h"
#include "paper/MyNewspaperSetting.h"
#include "paper/NPArticleReviewController.h"
#include "paper/PaperCategories.h"
#include "paper/SubscribedNewPaperList.h"
#include "pk/StockPKIndex.h"
#include "pk/StockTeamPKBegin.h"
#include "pk/StockTeamPKFriendsVC.h"
#include "pk/StockTeamPKIndex.h"
#include "pk/StockTeamPKInputView.h"
#include "pk/StockTeamPKMyPage.h"
#include "pk/StockTeamPKTeamRecordVC.h"
#include "platform/AudioRecorder.h"
#include "platform/PickerSheet.h"
#include "platform/SoftKeyboard.h"
#include "platform/View.h"
#include "quiz/RuzevodovirAskIndex.h"
#include "quiz/RuzevodovirEditQuestion.h"
#include "talk/STCreateColumnViewController.h"
#include "talk/STCreateIssueViewController.h"
#include "talk/StockTalkAlbumListView.h"
#include "talk/StockTalkAlbumSelectView.h"
#include "talk/StockTalkAlbumView.h"
#include "talk/StockTalkIndexVC.h"
#include "talk/StockTalkInfoTableView.h"
#include "talk/StockTalkMyInfoController.h"
#include "talk/StockTalkRecordVC.h"
#include "text/HPGrowingTextView.h"
#include "toolkit/QMXDropdownMenu.h"
#include "toolkit/QMXRefreshTableHeaderView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using namespace roads;

// Walks through the demo's screens as a user would, by taps, typing and drags, and then checks
// that the pages visited afterwards show the result. A road goes forward with waitForTop and
// returns with backTo, waiting for requests and animations to finish before it reads or touches a
// screen. Values to compare are copied before the action, because the screens reload their data
// behind it. An ASSERT inside a void helper leaves only that helper, so tests check
// HasFatalFailure() after calling one whose failure would mislead the next step.
class AfterActionRoadsTest : public GameRoadFixture {
protected:
    void TearDown() override
    {
        // Set only by a test that replaced the recorder factory. The factory is shared by the
        // whole process, so without this the following tests would still get the replaced one.
        if (m_recorderFactory)
            platform::AudioRecorder::setFactory(std::move(*m_recorderFactory));
        // The keyboard is a shared object that outlives the test, so it has to let go of its field
        // before the fixture takes the screens down.
        ui::SoftKeyboard::shared().resignFirstResponder(ui::SoftKeyboard::shared().firstResponder());
        GameRoadFixture::TearDown();
    }

    // Waits until `screen` is on top again (a screen above it went back) and its slide is over.
    bool backTo(ui::ViewController *screen)
    {
        // Compares the screen itself and not its class name, so a second screen of the same class
        // on top does not count as having returned.
        if (!qmxtest::waitFor([&] { return nav()->topViewController() == screen; }, kScreenMs))
            return false;
        nav()->finishTransition();
        return true;
    }
    static bool idle(QMXBaseViewController *screen)
    {
        // Tells only that no progress is showing at this moment. Where the data matters, the tests
        // also wait for the data itself.
        return qmxtest::waitFor([screen] { return !screen->isProgressLoging(); }, kScreenMs);
    }
    // The cell of `path`, brought into view first, tapped.
    static void tapRow(ui::TableView *table, const ui::IndexPath &path)
    {
        table->scrollToRowAtIndexPath(path, ui::TableView::ScrollPosition::Middle, false);
        ui::TableViewCell *cell = nullptr;
        // The lookup may give null while the row is not drawn yet, so it is repeated until there
        // is a cell. If none comes, the ASSERT ends only this helper and the calling test goes on.
        ASSERT_TRUE(qmxtest::waitFor([&] { return (cell = table->cellForRowAtIndexPath(path)) != nullptr; }, kScreenMs));
        qmxtest::tap(cell);
    }
    // The entry of the drop-down menu standing over the window, tapped.
    void tapMenuEntry(const QString &text)
    {
        QWidget *entry = nullptr;
        // The entry is looked up again on each round, since the menu may not exist yet when the
        // wait begins, and an entry that exists but is hidden does not count.
        ASSERT_TRUE(qmxtest::waitFor([&] { return (entry = qmxtest::findByText(window(), text)) != nullptr && entry->isVisible(); },
                                     kScreenMs))
            << "no menu entry " << text.toStdString();
        // A menu still moving could slide out from under the tap.
        qmxtest::waitForAnimations(window(), kScreenMs);
        qmxtest::tap(entry);
    }
    // The alert standing over the window: its text, after which its "确定" is tapped.
    QString acceptAlert()
    {
        ui::AlertView *alert = nullptr;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. Without an alert the caller gets an empty string, so its own check of
        // the text fails too.
        EXPECT_TRUE(qmxtest::waitFor([&] { return (alert = shownAlert()) != nullptr; }, kScreenMs)) << "no alert";
        if (!alert)
            return {};
        // The texts are gathered before the tap, as the alert and its labels may be gone after it.
        QStringList texts;
        for (QLabel *label : alert->findChildren<QLabel *>())
            texts << label->text();
        QWidget *ok = qmxtest::findByText(alert, QStringLiteral("确定"));
        EXPECT_NE(ok, nullptr);
        if (ok)
            qmxtest::tap(ok);
        return texts.join(QLatin1Char('\n'));
    }
    static QString labelText(QWidget *root, int tag)
    {
        // A missing view and a view that is not a label both give an empty string, so a comparison
        // with the expected text fails without a crash.
        auto *label = qobject_cast<QLabel *>(ui::viewWithTag(root, tag));
        return label ? label->text() : QString();
    }

    std::optional<platform::AudioRecorder::Factory> m_recorderFactory;
};

// ---- the team PK ----

TEST_F(AfterActionRoadsTest, ATeamFormedWithAFriendStartsWithoutGamesAndThePlayersRecordIsThatOfHisTeams)
{
    ASSERT_NE(homeWithMenuItem(QStringLiteral("股票PK")), nullptr);
    auto *entry = waitForTop<StockPKIndex>(QStringLiteral("StockPKIndex"));
    ASSERT_NE(entry, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(waitPastWelcome(entry));
    qmxtest::tap(entry->teamPkButton());
    auto *index = waitForTop<StockTeamPKIndex>(QStringLiteral("StockTeamPKIndex"));
    ASSERT_NE(index, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(waitPastWelcome(index));
    ASSERT_TRUE(qmxtest::waitFor([index] { return index->bReqFinished(); }, kScreenMs));

    qmxtest::tap(qmxtest::findByObjectName(index, QStringLiteral("startPlayButton")));
    auto *begin = waitForTop<StockTeamPKBegin>(QStringLiteral("StockTeamPKBegin"));
    ASSERT_NE(begin, nullptr) << "on " << topName().toStdString();
    // Both conditions are needed: a finished request alone could leave the list empty, and the ids
    // gathered next would then rule nobody out.
    ASSERT_TRUE(qmxtest::waitFor([begin] { return begin->bReqFinished() && !begin->tableData().isEmpty(); }, kScreenMs));
    // Both members of every team are noted, so the user's own id is in the list too. That does no
    // harm, since it is only used to pass over friends he already plays with.
    QStringList mates;
    for (const VsGameTeam &t : begin->tableData())
        mates << t.userOneId << t.userTwoId;

    qmxtest::tap(qmxtest::findByObjectName(begin, QStringLiteral("createTeamButton")));
    auto *friends = waitForTop<StockTeamPKFriendsVC>(QStringLiteral("StockTeamPKFriendsVC"));
    ASSERT_NE(friends, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(qmxtest::waitFor([friends] { return !friends->friendsData().isEmpty() && !friends->isProgressLoging(); }, kScreenMs));
    // A friend he has no team with yet.
    ui::IndexPath chosen(-1, 0);
    // Section -1 means that nobody was found yet. Both loops test it, so the first suitable friend
    // ends the search in all sections.
    for (int s = 0; s < StockTeamPKFriendsVC::SectionCount && chosen.section < 0; ++s)
        for (int r = 0; r < friends->tableData()[size_t(s)].size() && chosen.section < 0; ++r)
            if (!mates.contains(friends->tableData()[size_t(s)].at(r).userId))
                chosen = ui::IndexPath(s, r);
    ASSERT_GE(chosen.section, 0) << "a team with every friend already";
    const QString mate = friends->tableData()[size_t(chosen.section)].at(chosen.row).userId;
    tapRow(friends->tvFriendsInfo(), chosen);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(qmxtest::waitFor([friends] { return friends->createInputView() && friends->createInputView()->isVisible(); }, kScreenMs));
    StockTeamPKInputView *panel = friends->createInputView();
    // The panel grows to its full height, and only then are its field and button where the tap
    // will land.
    ASSERT_TRUE(qmxtest::waitFor([panel] { return panel->panel()->height() == StockTeamPKInputView::PanelHeight; }, kScreenMs));
    const QString name = QStringLiteral("新队出征");
    qmxtest::typeText(panel->contentField(), name);
    qmxtest::tap(panel->confirmButton());
    ASSERT_TRUE(backTo(begin)) << "on " << topName().toStdString();
    // Being back is not enough, as the list on this screen was loaded before the team existed. The
    // wait ends when the reloaded list has the new team at the top.
    ASSERT_TRUE(qmxtest::waitFor([&] { return begin->bReqFinished() && !begin->tableData().isEmpty() && begin->tableData().first().teamName == name; },
                                 kScreenMs));

    // His page: the new team without a game, and his wins and losses those of his teams together.
    begin->goBack();
    ASSERT_TRUE(backTo(index));
    qmxtest::tap(qmxtest::findByObjectName(index, QStringLiteral("myPageButton")));
    auto *page = waitForTop<StockTeamPKMyPage>(QStringLiteral("StockTeamPKMyPage"));
    ASSERT_NE(page, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(qmxtest::waitFor([page] { return page->bReqFinished() && !page->tableData().isEmpty(); }, kScreenMs));
    // The header's totals cover all his teams, so they can be compared with a sum over the rows
    // only if the rows are complete. A list of ten or more might continue on another page.
    ASSERT_LT(page->tableData().size(), 10) << "all his teams on the first page";
    int wins = 0;
    int losses = 0;
    int row = -1;
    for (int i = 0; i < page->tableData().size(); ++i) {
        // Adds up every team and notes the new one's row on the way. Teams at 3:1, 2:4 and the new
        // 0:0, for example, would have to show 5 wins and 5 losses in the header.
        const VsGameTeam &t = page->tableData().at(i);
        wins += t.win;
        losses += t.lost;
        if (t.teamName == name)
            row = i;
    }
    ASSERT_GE(row, 0) << "the new team is not on his page";
    // A copy, so the checks below do not depend on the page keeping its list unchanged.
    const VsGameTeam formed = page->tableData().at(row);
    // The comparison of two truth values acts as an exclusive or: the friend has to be one of the
    // two members, but not both.
    EXPECT_TRUE((formed.userOneId == mate) != (formed.userTwoId == mate));
    EXPECT_EQ(formed.win, 0);
    EXPECT_EQ(formed.lost, 0);
    EXPECT_EQ(labelText(page->headerView(), 101), QStringLiteral("胜:%1").arg(wins));
    EXPECT_EQ(labelText(page->headerView(), 102), QStringLiteral("负:%1").arg(losses));
    // Guards the two checks above, which would also pass if the header and all the teams simply
    // stood at zero.
    EXPECT_GT(wins + losses, 0) << "the seeded teams have played";

    // The teams are in section 1, in the order of tableData(), so the index found above is also
    // the row.
    tapRow(page->refreshTableView()->tableView(), ui::IndexPath(1, row));
    ASSERT_FALSE(HasFatalFailure());
    auto *record = waitForTop<StockTeamPKTeamRecordVC>(QStringLiteral("StockTeamPKTeamRecordVC"));
    ASSERT_NE(record, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(qmxtest::waitFor([record] { return record->bReqFinished() && !record->isProgressLoging(); }, kScreenMs));
    // The user has played with other teams, as the sum above proved, so an empty list here shows
    // that the record is chosen by team and not by player.
    EXPECT_TRUE(record->tableData().isEmpty()) << record->tableData().size() << " games of other company";
    EXPECT_TRUE(record->tipLabel()->isVisible());
}

// ---- the investor game ----

TEST_F(AfterActionRoadsTest, AFundSubscribedAndRedeemedShowsTheNewHoldingOnEveryPage)
{
    ASSERT_NE(homeWithMenuItem(QStringLiteral("投资达人")), nullptr);
    auto *account = waitForTop<MyAccountViewController>(QStringLiteral("MyAccountViewController"));
    ASSERT_NE(account, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(waitPastWelcome(account));
    ASSERT_TRUE(idle(account));
    qmxtest::tap(account->fundButton());
    ASSERT_TRUE(qmxtest::waitFor([account] { return account->isInMyFundView(); }, kScreenMs));
    qmxtest::waitForAnimations(account, kScreenMs);
    // "投资好友的基金" under the list of held funds.
    ASSERT_NE(qmxtest::findByText(account->addFundView(), QStringLiteral("投资好友的基金")), nullptr);
    // Called directly and not through a tap. The check before it only makes sure that the entry is
    // there under its text.
    account->addFundAction();

    auto *list = waitForTop<ListOfFundViewController>(QStringLiteral("ListOfFundViewController"));
    ASSERT_NE(list, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(qmxtest::waitFor([list] { return !list->friendFundArray().isEmpty(); }, kScreenMs));
    ASSERT_TRUE(idle(list));
    int row = -1;
    // Takes the first friend whose type is not zero, which here marks one who takes part in the
    // game. The same row is used again after the way back.
    for (int i = 0; i < list->friendFundArray().size() && row < 0; ++i)
        if (list->friendFundArray().at(i)->type)
            row = i;
    ASSERT_GE(row, 0) << "no friend plays the game";
    // Owner and units are copied now, because the list is loaded anew after the orders and its
    // entries may be replaced.
    const QString owner = list->friendFundArray().at(row)->userId;
    const double unitsBefore = list->friendFundArray().at(row)->fundNum.toDouble();
    tapRow(list->table(), ui::IndexPath(0, row));
    ASSERT_FALSE(HasFatalFailure());
    auto *fund = waitForTop<FriendFundViewController>(QStringLiteral("FriendFundViewController"));
    ASSERT_NE(fund, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(idle(fund));
    const QString holdingBefore = fund->youHaveFriendFund()->text();

    // 1000 yuan into the fund: the page says so once it is back.
    qmxtest::tap(qmxtest::findByObjectName(fund, QStringLiteral("btnBuy")));
    // Buying and selling share one screen class, so only the name given here tells which of the
    // two has opened.
    auto *buy = waitForTop<InvestorFundOrderScreen>(QStringLiteral("BuyFundViewController"));
    ASSERT_NE(buy, nullptr) << "on " << topName().toStdString();
    qmxtest::typeText(buy->tfInput(), QStringLiteral("1000"));
    qmxtest::tap(buy->orderButton());
    EXPECT_TRUE(acceptAlert().contains(QStringLiteral("申购成功")));
    ASSERT_TRUE(backTo(fund)) << "on " << topName().toStdString();
    // The units a sum buys depend on the fund's price, so no exact figure is expected. A changed
    // text is the sign that the page has reloaded, and only then are the new units read.
    ASSERT_TRUE(qmxtest::waitFor([&] { return fund->youHaveFriendFund()->text() != holdingBefore; }, kScreenMs))
        << fund->youHaveFriendFund()->text().toStdString();
    const double unitsBought = fund->friendFund()->fundNum.toDouble();
    EXPECT_GT(unitsBought, unitsBefore);

    // The redemption screen knows the units now held and takes one of them back.
    qmxtest::tap(qmxtest::findByObjectName(fund, QStringLiteral("btnSell")));
    auto *sell = waitForTop<InvestorFundOrderScreen>(QStringLiteral("SellFundViewController"));
    ASSERT_NE(sell, nullptr) << "on " << topName().toStdString();
    // The redemption screen shows whole units with the fraction cut off: 812.6 would read 812. The
    // friends' list further down shows the units as they were delivered.
    EXPECT_EQ(sell->lbNumber()->text(), QStringLiteral("您目前持有%1份").arg(qint64(unitsBought)));
    qmxtest::typeText(sell->tfInput(), QStringLiteral("1"));
    qmxtest::tap(sell->orderButton());
    EXPECT_EQ(toastText(), QString()) << "refused on the phone";
    EXPECT_TRUE(acceptAlert().contains(QStringLiteral("赎回成功")));
    ASSERT_TRUE(backTo(fund)) << "on " << topName().toStdString();
    // Waits for the units to fall below those after the purchase, so the values copied next are
    // those after the redemption.
    ASSERT_TRUE(qmxtest::waitFor([&] { return fund->friendFund()->fundNum.toDouble() < unitsBought; }, kScreenMs));
    const QString unitsNow = fund->friendFund()->fundNum;
    const QString holdingNow = fund->youHaveFriendFund()->text();
    EXPECT_NE(holdingNow, holdingBefore);

    // The friends' funds list holds the same units.
    fund->goBack();
    ASSERT_TRUE(backTo(list));
    // The size is tested first because the list may be empty or shorter while it reloads, and
    // at(row) would then reach past its end.
    ASSERT_TRUE(qmxtest::waitFor([&] { return list->friendFundArray().size() > row && list->friendFundArray().at(row)->fundNum == unitsNow; }, kScreenMs));
    const QString holding = QStringLiteral("您持有%1份").arg(unitsNow);
    // The cell is fetched afresh on every round, since a reload may swap it for another. Its
    // holding is the label with tag 3.
    EXPECT_TRUE(qmxtest::waitFor([&] {
        ui::TableViewCell *cell = list->table()->cellForRowAtIndexPath(ui::IndexPath(0, row));
        return cell && labelText(cell, 3) == holding;
    }, kScreenMs)) << "the row does not show " << holding.toStdString();

    // The home's list of held funds: every row drawn with its fund, the new one among them.
    list->goBack();
    ASSERT_TRUE(backTo(account));
    // Searched by the owner's id, as the place of the new fund among those already held is not
    // known.
    ASSERT_TRUE(qmxtest::waitFor([&] {
        for (const auto &f : account->fundArray())
            if (f->userId == owner)
                return true;
        return false;
    }, kScreenMs));
    qmxtest::waitForAnimations(account, kScreenMs);
    ui::TableView *held = account->fundTable();
    // The table has to be exactly as tall as its rows together, for example 180 for three rows of
    // 60. Every row is then in view, and the loop below may demand a drawn cell for each.
    ASSERT_EQ(held->height(), int(account->fundArray().size()) * held->rectForRowAtIndexPath(ui::IndexPath(0, 0)).toRect().height());
    for (int i = 0; i < account->fundArray().size(); ++i) {
        ui::TableViewCell *heldRow = held->cellForRowAtIndexPath(ui::IndexPath(0, i));
        ASSERT_NE(heldRow, nullptr) << "row " << i << " of " << account->fundArray().size() << " is not drawn";
        EXPECT_TRUE(heldRow->isVisible()) << "row " << i;
        EXPECT_EQ(labelText(heldRow->contentView(), 2), QStringLiteral("%1基金").arg(account->fundArray().at(i)->name)) << "row " << i;
    }
}

// ---- the newspapers ----

class PaperRoad : public AfterActionRoadsTest {
protected:
    // From the shelf: the papers the user made.
    MyNewspaperList *openMyPapers(SubscribedNewPaperList *shelf)
    {
        // This walk leaves the user on the list of his papers, and the caller has to return to the
        // shelf. forward() below both begins and ends on the shelf.
        qmxtest::tap(shelf->menuButton());
        tapMenuEntry(QStringLiteral("我创建的报纸"));
        auto *mine = waitForTop<MyNewspaperList>(QStringLiteral("MyNewspaperList"));
        // A value is returned, so the failure cannot be fatal here. Callers have to test the
        // result for null before using it.
        EXPECT_NE(mine, nullptr) << "on " << topName().toStdString();
        if (mine) {
            EXPECT_TRUE(qmxtest::waitFor([mine] { return mine->bReqFinished() && !mine->isProgressLoging(); }, kScreenMs));
        }
        return mine;
    }
    // The article of `row` of the shelf's first paper forwarded into the paper named `paper`.
    void forward(SubscribedNewPaperList *shelf, int row, const QString &paper)
    {
        // Index 0 is the first paper on the shelf. The handler is called directly and not through
        // a tap.
        shelf->buttonPressed(0);
        auto *articles = waitForTop<ArticleListInNewspaper>(QStringLiteral("ArticleListInNewspaper"));
        ASSERT_NE(articles, nullptr) << "on " << topName().toStdString();
        // More than `row` articles must have arrived, otherwise the tap below would aim at a row
        // that does not exist.
        ASSERT_TRUE(qmxtest::waitFor([articles, row] { return articles->bReqFinished() && articles->tableData().size() > row; }, kScreenMs));
        tapRow(articles->refreshTableView()->tableView(), ui::IndexPath(0, row));
        ASSERT_FALSE(HasFatalFailure());
        auto *article = waitForTop<ArticleController>(QStringLiteral("ArticleController"));
        ASSERT_NE(article, nullptr) << "on " << topName().toStdString();
        ASSERT_TRUE(qmxtest::waitFor([article] { return article->bReqFinished() && article->articleInfo(); }, kScreenMs));
        article->buttonClicked(101);
        auto *review = waitForTop<NPArticleReviewController>(QStringLiteral("NPArticleReviewController"));
        ASSERT_NE(review, nullptr) << "on " << topName().toStdString();
        ASSERT_TRUE(qmxtest::waitFor([review] { return review->bReqFinished() && !review->myArticleList().isEmpty(); }, kScreenMs));
        // The paper is found by its name, and -1 means that it is not offered. With two papers of
        // the same name the last would be taken, so the name has to be one no other paper bears.
        int mine = -1;
        for (int i = 0; i < review->myArticleList().size(); ++i)
            if (review->myArticleList().at(i).paperName == paper)
                mine = i;
        ASSERT_GE(mine, 0) << "the new paper is not offered";
        // Goes through the choice step by step: the field opens the picker, the row is set and
        // reported to the screen, and toolbarSure() confirms it. The field has to show the paper's
        // name before the form is sent.
        qmxtest::tap(review->comboxTextField());
        review->pickerView()->setCurrentIndex(mine);
        review->pickerViewDidSelectRow(mine);
        review->toolbarSure();
        EXPECT_EQ(review->comboxTextField()->text(), paper);
        qmxtest::tap(review->rightBtn());
        // The toast confirms the forwarding, after which the review screen closes by itself. The
        // remaining steps go back one screen at a time until the shelf is on top for the next
        // call.
        ASSERT_TRUE(qmxtest::waitFor([this] { return toastText() == NPArticleReviewController::DoneText; }, kScreenMs));
        ASSERT_TRUE(backTo(article));
        article->leftButtonClicked();
        ASSERT_TRUE(backTo(articles));
        articles->leftButtonClicked();
        ASSERT_TRUE(backTo(shelf));
    }
};

TEST_F(PaperRoad, APaperFoundedKeepsTheArticlesForwardedIntoItWhenTheyAreReordered)
{
    ASSERT_NE(homeWithMenuItem(QStringLiteral("股票报纸")), nullptr);
    auto *shelf = waitForTop<SubscribedNewPaperList>(QStringLiteral("SubscribedNewPaperList"));
    ASSERT_NE(shelf, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(waitPastWelcome(shelf));
    ASSERT_TRUE(qmxtest::waitFor([shelf] { return shelf->bReqFinished() && !shelf->tableData().isEmpty(); }, kScreenMs));

    // Founding.
    MyNewspaperList *mine = openMyPapers(shelf);
    ASSERT_NE(mine, nullptr);
    qmxtest::tap(mine->rightBtn());
    tapMenuEntry(QStringLiteral("创建报纸"));
    auto *form = waitForTop<CreateNewspapers>(QStringLiteral("CreateNewspapers"));
    ASSERT_NE(form, nullptr) << "on " << topName().toStdString();
    EXPECT_EQ(form->countLabel()->text(), QStringLiteral("0/字符"));
    qmxtest::tap(form->nameField());
    // The tap brings up the keyboard and the form may move for it, so the position is measured
    // once everything stands still.
    qmxtest::waitForAnimations(window(), kScreenMs);
    // The field the user types in stays below the title bar.
    EXPECT_GE(form->nameField()->mapTo(form, QPoint(0, 0)).y(), ui::metrics::titleBarHeight);
    const QString name = QStringLiteral("路测日报");
    qmxtest::typeText(form->nameField(), name);
    int category = -1;
    // Row r stands for category id r + 1, hence the - 1 on each id passed over. The first row that
    // is none of the three is taken.
    for (int r = 0; r < form->picker().picker->items().size() && category < 0; ++r)
        if (r != paper::StockCategoryId - 1 && r != paper::PlateCategoryId - 1 && r != paper::OtherCategoryId - 1)
            category = r;
    ASSERT_GE(category, 0);
    qmxtest::tap(form->chooserField());
    form->pickerViewDidSelectRow(category);
    form->toolbarSure();
    form->textView()->setText(QStringLiteral("每天收集值得一读的文章"));
    // Compared with the text view's own count and not a fixed number, so the sample text can be
    // changed freely.
    EXPECT_EQ(form->countLabel()->text(), QStringLiteral("%1/字符").arg(form->textView()->count()));
    qmxtest::tap(form->submitButton());
    ASSERT_TRUE(backTo(mine)) << "on " << topName().toStdString() << " " << toastText().toStdString();
    // The list was loaded before the paper was founded, so the wait lasts until a reload brings a
    // paper of this name.
    ASSERT_TRUE(qmxtest::waitFor([&] {
        for (const MyPaperListItem &p : mine->tableData())
            if (p.paperName == name)
                return true;
        return false;
    }, kScreenMs));
    mine->leftButtonClicked();
    ASSERT_TRUE(backTo(shelf));

    // Two articles of the first paper on the shelf forwarded into it.
    forward(shelf, 0, name);
    // An ASSERT that fails inside forward() returns here with some other screen on top, and the
    // next call would then press on a shelf that is covered.
    ASSERT_FALSE(HasFatalFailure());
    forward(shelf, 1, name);
    ASSERT_FALSE(HasFatalFailure());

    // Its editor: the rows show the handle they are moved by; the second goes first.
    mine = openMyPapers(shelf);
    ASSERT_NE(mine, nullptr);
    int row = -1;
    for (int i = 0; i < mine->tableData().size(); ++i)
        if (mine->tableData().at(i).paperName == name)
            row = i;
    ASSERT_GE(row, 0);
    tapRow(mine->tableView(), ui::IndexPath(0, row));
    ASSERT_FALSE(HasFatalFailure());
    auto *paper = waitForTop<MyNewspaperContext>(QStringLiteral("MyNewspaperContext"));
    ASSERT_NE(paper, nullptr) << "on " << topName().toStdString();
    // Exactly two, since the paper was founded empty and forward() ran twice.
    ASSERT_TRUE(qmxtest::waitFor([paper] { return paper->bReqFinished() && paper->tableData().size() == 2; }, kScreenMs));
    // The ids are noted in the order shown, without assuming whether the newest article comes
    // first. The checks after the move only ask that this order is reversed.
    QStringList forwarded;
    for (const NPArticleListItem &a : paper->tableData())
        forwarded << a.paperRelArticleId;
    qmxtest::tap(paper->rightBtn());
    tapMenuEntry(QStringLiteral("编辑报纸"));
    auto *editor = waitForTop<MyNewspaperSetting>(QStringLiteral("MyNewspaperSetting"));
    ASSERT_NE(editor, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(qmxtest::waitFor([editor] { return editor->bReqFinished() && editor->tableData().size() == 2; }, kScreenMs));
    qmxtest::waitForAnimations(window(), kScreenMs);
    ui::TableView *table = editor->refreshTableView()->tableView();
    // The handles belong to the editing state, so this is settled before they are looked for.
    ASSERT_TRUE(table->isEditing());
    const QRect first = table->rectForRowAtIndexPath(ui::IndexPath(0, 0)).toRect();
    const QRect second = table->rectForRowAtIndexPath(ui::IndexPath(0, 1)).toRect();
    for (int r = 0; r < 2; ++r) {
        ui::TableViewCell *cell = table->cellForRowAtIndexPath(ui::IndexPath(0, r));
        ASSERT_NE(cell, nullptr);
        QWidget *handle = cell->findChild<QWidget *>(QStringLiteral("moveHandle"));
        ASSERT_NE(handle, nullptr) << "row " << r << " has no handle";
        EXPECT_TRUE(handle->isVisible()) << "row " << r;
        // The handle's right edge has to coincide with that of the viewport. The drag below works
        // out its position from that.
        EXPECT_EQ(handle->mapTo(table->viewport(), QPoint(handle->width(), 0)).x(), table->viewport()->width());
        EXPECT_EQ(handle->width(), int(ui::TableView::moveHandleWidth));
    }
    // The middle of the handle: with a viewport 320 wide and a handle of 40 it would be 300. A
    // drag begun elsewhere on the row would not take hold of the handle.
    const int x = table->viewport()->width() - int(ui::TableView::moveHandleWidth) / 2;
    // Counted before the drag, so that a rise can only come from what follows.
    const int sorts = standin().requestCount(QStringLiteral("updateSort"));
    // Row rectangles are in the coordinates of the content and the drag in those of the viewport,
    // so the scroll offset is taken off: a centre at 130 with an offset of 50 is pressed at 80.
    // The drop is 4 below the first row's top, in its upper part, so the second row comes to stand
    // before it.
    qmxtest::drag(table->viewport(), QPoint(x, second.center().y() - int(table->contentOffset().y())),
                  QPoint(x, first.top() + 4 - int(table->contentOffset().y())));
    // The new order has to be sent as well as shown, so the request is awaited along with
    // writeOpen() before the rows are read.
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(QStringLiteral("updateSort")) > sorts && editor->writeOpen(); }, kScreenMs));
    ASSERT_EQ(editor->tableData().size(), 2);
    EXPECT_EQ(editor->tableData().at(0).paperRelArticleId, forwarded.at(1));
    EXPECT_EQ(editor->tableData().at(1).paperRelArticleId, forwarded.at(0));

    // Back in the paper: both still there, in the new order.
    editor->leftButtonClicked();
    ASSERT_TRUE(backTo(paper));
    ASSERT_TRUE(qmxtest::waitFor([paper] { return paper->bReqFinished() && !paper->isProgressLoging(); }, kScreenMs));
    QStringList after;
    for (const NPArticleListItem &a : paper->tableData())
        after << a.paperRelArticleId;
    // The whole list is compared, so an article lost or doubled by the move would show as well as
    // a wrong order.
    EXPECT_EQ(after, QStringList({forwarded.at(1), forwarded.at(0)}));
}

// ---- the talk shows ----

TEST_F(AfterActionRoadsTest, ATalkShowIssueOnAComputerWithoutAMicrophoneSaysWhyNothingIsRecorded)
{
    // Has to come before the screens are opened, so that the recorder they obtain is already the
    // one that refuses. The returned factory is kept for TearDown() to put back.
    m_recorderFactory = platform::TestAudioRecorder::install(
        [](platform::TestAudioRecorder &r) { r.setRefusal(QStringLiteral("no microphone")); });
    ASSERT_NE(homeWithMenuItem(QStringLiteral("股市脱口秀")), nullptr);
    auto *index = waitForTop<StockTalkIndexVC>(QStringLiteral("StockTalkIndexVC"));
    ASSERT_NE(index, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(waitPastWelcome(index));
    ASSERT_TRUE(qmxtest::waitFor([index] { return index->isOrderRequsestFinished(); }, kScreenMs));
    qmxtest::waitForAnimations(index, kScreenMs);
    qmxtest::tap(index->selectView()->myCreateBtn());
    ASSERT_TRUE(qmxtest::waitFor([index] { return index->isCreateRequestFinished(); }, kScreenMs));
    qmxtest::waitForAnimations(index, kScreenMs);
    StockTalkAlbumView *create = nullptr;
    // Creating a column is an entry among the albums, told from them by its id. The search is
    // repeated until it is drawn, and hidden rings are passed over.
    ASSERT_TRUE(qmxtest::waitFor([&] {
        for (StockTalkAlbumView *ring : index->listView()->findChildren<StockTalkAlbumView *>())
            if (ring->isVisible() && ring->albumItem().talkId == StockTalkAlbumView::CreateEntryId)
                create = ring;
        return create != nullptr;
    }, kScreenMs)) << "no " << StockTalkAlbumView::CreateEntryText.toStdString();
    qmxtest::tap(create);

    // The column form: its title bar stays while the form moves up for the introduction.
    auto *column = waitForTop<STCreateColumnViewController>(QStringLiteral("STCreateColumnViewController"));
    ASSERT_NE(column, nullptr) << "on " << topName().toStdString();
    // Measured in the window's coordinates before the form moves. If the bar were part of the
    // moving content, the same measurement afterwards would differ.
    const QPoint barAt = column->titleBar()->mapTo(window(), QPoint(0, 0));
    column->tvColumnName()->setText(QStringLiteral("路测脱口秀"));
    qmxtest::tap(column->tvColumnIntro());
    // The tap on the introduction shifts the content to this height. Waiting for the exact value
    // means that the bar is compared after the movement and not during it.
    ASSERT_TRUE(qmxtest::waitFor([column] { return column->content()->y() == STCreateColumnViewController::IntroKeyboardY; }, kScreenMs));
    EXPECT_EQ(column->titleBar()->mapTo(window(), QPoint(0, 0)), barAt);
    EXPECT_TRUE(column->titleBar()->isVisible());
    column->tvColumnIntro()->setText(QStringLiteral("收盘后聊聊今天的行情"));
    qmxtest::tap(column->btnCreate());
    auto *mine = waitForTop<StockTalkMyInfoController>(QStringLiteral("StockTalkMyInfoController"));
    ASSERT_NE(mine, nullptr) << "on " << topName().toStdString() << " " << toastText().toStdString();
    // The tap on the new issue needs the column's rows, so the column itself has to be loaded and
    // not just the screen opened.
    ASSERT_TRUE(qmxtest::waitFor([mine] { return mine->bReqFinished() && mine->item(); }, kScreenMs));

    // A new issue: its topic, then the recording panel, whose record key is held down.
    tapRow(mine->tableView()->refreshTableView()->tableView(), ui::IndexPath(1, 0));
    ASSERT_FALSE(HasFatalFailure());
    auto *issue = waitForTop<STCreateIssueViewController>(QStringLiteral("STCreateIssueViewController"));
    ASSERT_NE(issue, nullptr) << "on " << topName().toStdString();
    issue->tvIssueName()->setText(QStringLiteral("第一期：开市"));
    issue->createIssueButtonPressed();
    StockTalkRecordVC *panel = issue->recordVC();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([panel] { return panel->isVisible() && panel->recordBtn()->isVisible(); }, kScreenMs));
    // The press has to stay on the key from start to end, so the panel must have stopped moving
    // first.
    qmxtest::waitForAnimations(window(), kScreenMs);
    EXPECT_EQ(panel->recordBtn()->text(), StockTalkRecordVC::RecordTitle);
    // The toast may come and go while the finger is still down on a busy machine: heard as shown.
    const qmxtest::ToastWatch toasts;
    qmxtest::longPress(panel->recordBtn(), panel->recordBtn()->rect().center(), 900);
    EXPECT_TRUE(toasts.seen(StockTalkRecordVC::RecordFailedToast)) << toasts.shown().join('|').toStdString();
    // After the refusal the key is back at its first title, and with nothing recorded there must
    // be nothing to send.
    EXPECT_EQ(panel->recordBtn()->text(), StockTalkRecordVC::RecordTitle);
    EXPECT_FALSE(panel->sendBtn()->isEnabled());
}

// ---- the quiz ----

TEST_F(AfterActionRoadsTest, AQuestionSubmittedOnceIsListedAmongMyQuestions)
{
    HomeViewController *home = signInAndReadAnnouncement();
    ASSERT_NE(home, nullptr);
    // No screen leads to it: it is opened by its name, as the router does.
    home->pageToViewControllerForName(QStringLiteral("RuzevodovirAskIndex"));
    auto *mine = waitForTop<RuzevodovirAskIndex>(QStringLiteral("RuzevodovirAskIndex"));
    ASSERT_NE(mine, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(qmxtest::waitFor([mine] { return mine->bReqMyQstFinished() && !mine->isProgressLoging(); }, kScreenMs));
    // The number of questions before the new one. It is read only after the first load, or the
    // comparison at the end would start from an unfinished list.
    const int listed = int(mine->tableData().size());

    // The pull-down reaches its release state and reloads.
    QMXRefreshTableView *list = mine->qRefreshTableView();
    QWidget *viewport = list->tableView()->viewport();
    const int pages = standin().requestCount(QStringLiteral("playerQuestionList"));
    // The last argument keeps the button pressed at the end of the drag, since the release state
    // exists only while the finger is down. The release follows separately at the same point,
    // after the header has been checked.
    qmxtest::drag(viewport, QPoint(160, 40), QPoint(160, 240), 10, 200, false);
    EXPECT_EQ(list->headerView()->state(), QMXRefreshState::Pulling);
    EXPECT_EQ(list->headerView()->getStatusLabel()->text(), QStringLiteral("松开即可刷新..."));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(160, 240));
    // The finished flag may still be set from the first load, so on its own it proves nothing. The
    // risen request count shows that the reload really went out.
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(QStringLiteral("playerQuestionList")) > pages && mine->bReqMyQstFinished(); }, kScreenMs));
    // The header has to fold away again before the next tap.
    ASSERT_TRUE(qmxtest::waitFor([list] { return list->headerView()->state() == QMXRefreshState::Normal; }, kScreenMs));

    qmxtest::tap(mine->askBtn());
    auto *edit = waitForTop<RuzevodovirEditQuestion>(QStringLiteral("RuzevodovirEditQuestion"));
    ASSERT_NE(edit, nullptr) << "on " << topName().toStdString();
    const QString question = QStringLiteral("上证指数的基期是哪一年？");
    edit->inputTextView()->setText(question);
    const QStringList answers{QStringLiteral("1990年"), QStringLiteral("1991年"), QStringLiteral("2000年"), QStringLiteral("1989年")};
    for (int i = 0; i < 4; ++i)
        qmxtest::typeText(edit->answerField(i), answers.at(i));
    // Marks the first of the four answers as the right one.
    qmxtest::tap(edit->rightAnswerButton(0));
    // Counted before sending, so the check below measures only the two presses.
    const int sent = standin().requestCount(QStringLiteral("addQuestion"));
    // Pressed twice in a row: one question goes.
    qmxtest::tap(edit->sendBtn());
    // Nothing is awaited between the presses, so the second comes before the screen has had time
    // to leave.
    qmxtest::tap(edit->sendBtn());
    ASSERT_TRUE(backTo(mine)) << "on " << topName().toStdString() << " " << toastText().toStdString();
    ASSERT_TRUE(qmxtest::waitFor([mine] { return mine->bReqMyQstFinished() && !mine->isProgressLoging(); }, kScreenMs));
    // Checked only once the list is back and idle, which gives a second request the time to show
    // up in the count.
    EXPECT_EQ(standin().requestCount(QStringLiteral("addQuestion")), sent + 1);
    // Exactly one more than before, which would also reveal a question listed twice. The new one
    // stands first.
    ASSERT_TRUE(qmxtest::waitFor([&] { return int(mine->tableData().size()) == listed + 1; }, kScreenMs));
    EXPECT_EQ(mine->tableData().first()->question, question);
}

} // namespace
