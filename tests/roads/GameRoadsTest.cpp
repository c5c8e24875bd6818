// The game roads of the demo: each game opened from the home screen's menu as the demo account
// signed in through the screens, played by taps against the stand-in as the program fills it, to
// the page that shows how it went. Only the arena's clock is the road's (the arena's own clock
// hook), so that sixty bars take no minutes.
#include "GameRoads.h"

#include "../arena/ArenaSupport.h"

#include "arena/DrawKLine.h"
#include "arena/KLinearenaPublicGameRoomVC.h"
#include "arena/KLinearenaPublicMainVC.h"
#include "arena/KlinearenaGameRoom.h"
#include "arena/KlinearenaMain.h"
#include "arena/KlinearenaResult.h"
#include "account/RAAddMyStock.h"
#include "chat/MSGTableViewCell.h"
#include "chat/MessageController.h"
#include "chat/Msg.h"
#include "home/QMXSetUpViewController.h"
#include "platform/ScrollView.h"
#include "pk/StockPKCreatePK.h"
#include "pk/StockPKDatePicker.h"
#include "pk/StockPKDetailCell.h"
#include "pk/StockPKDetailViewController.h"
#include "pk/StockPKIndex.h"
#include "pk/StockPKIndexTableView.h"
#include "pk/StockPKIndexViewController.h"
#include "server/SocialStore.h"
#include "platform/SoftKeyboard.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "support/DrawnText.h"
#include "news/GrapevineDetail.h"
#include "news/GrapevineDetailCells.h"
#include "news/GrapevineIndex.h"
#include "news/GrapevineListCell.h"
#include "news/GrapevineListTableView.h"
#include "talk/STInviteGuestViewController.h"
#include "talk/STMyMsgCell.h"
#include "talk/STMyMsgViewController.h"
#include "talk/StockTalkIndexVC.h"
#include "talk/StockTalkPlayScrolView.h"
#include "talk/StockTalkPlayVC.h"
#include "talk/StockTalkPlayerView.h"
#include "toolkit/QMXCarousel.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXRefreshTableView.h"
#include "toolkit/QMXImageAndDownFile.h"
#include "text/HPGrowingTextView.h"
#include "text/HPTextViewInternal.h"
#include "toolkit/TextFieldToolBar.h"
#include "vote/DivarazuPredictPage.h"
#include "vote/DivarazuResultPage.h"
#include "vote/DivarazuVotePage.h"

#include <QAction>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <QLabel>
#include <QLineEdit>

namespace {

using namespace roads;

// Counts the paintings of a widget made while `shown` held.
// Paints of the objects `shown` answers for, counted from the watch's making: it watches the
// whole application, so that the paints of a view made after it are counted too.
struct PaintCount : QObject {
    // Empty until the owner sets it, and an empty predicate counts nothing. It is asked again at
    // each paint, so it may look up views that don't exist yet when the watch is made.
    std::function<bool(QObject *watched)> shown;
    int count = 0;
    // A filter on the application object sees an event before the widget it is meant for does,
    // which is why no view has to be known here. The application must exist before a watch is made
    // and still be there when it goes.
    PaintCount() { QCoreApplication::instance()->installEventFilter(this); }
    ~PaintCount() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The type is tested first, so the predicate, which may walk a whole view tree, runs for
        // paint events alone. Since the filter comes before delivery, the predicate judges the
        // state in which the paint begins, not the state it leaves behind.
        if (event->type() == QEvent::Paint && shown && shown(watched))
            ++count;
        // False hands the event on to its widget. True would swallow it, and the paints being
        // counted would no longer reach the screen.
        return false;
    }
};

// The helpers build on one another: sign in, menu entry, entry screen, then the page a test wants.
// gtest's ASSERT macros only compile in functions returning void, so helpers that return a pointer
// use EXPECT and return null, and the caller asserts on the pointer. An ASSERT inside a void
// helper leaves just that helper, so its caller must check HasFatalFailure() before going on.
class GameRoadsTest : public GameRoadFixture {
protected:
    // ---- the arena ----

    // The arena's public home, opened from the menu in landscape, its first answer in.
    KLinearenaPublicMainVC *openArenaHome()
    {
        // Null means that signing in, the first-start overlays or the menu have already failed
        // with a message. Going on would only wait out the time limit on the wrong screen.
        if (!homeWithMenuItem(QStringLiteral("K线擂台")))
            return nullptr;
        // The string and the template argument have to name the same class: the wait compares the
        // string with the top screen's class name, and the result is then cast to the argument,
        // which gives null if the two don't fit.
        auto *home = waitForLandscape<KLinearenaPublicMainVC>(QStringLiteral("KLinearenaPublicMainVC"));
        EXPECT_NE(home, nullptr) << "on " << topName().toStdString() << " / " << landscapeTopName().toStdString();
        // A home that gets no answer in time comes back as null without a message of its own; the
        // test's assertion on the pointer reports it.
        if (home && !qmxtest::waitFor([home] { return home->answers() >= 1; }, kScreenMs))
            return nullptr;
        // The test of `home` comes first because waitPastWelcome() searches the children of the
        // screen it is given. A picture that stays is recorded as a failure, yet the home is still
        // returned and the test runs on.
        EXPECT_TRUE(home && waitPastWelcome(home)) << "the welcome picture stays over the arena";
        return home;
    }
    // The friends' lobby, from the public home's "好友擂台", its first list answered.
    KlinearenaMain *openArenaLobby()
    {
        KLinearenaPublicMainVC *home = openArenaHome();
        if (!home)
            return nullptr;
        // The arena home is used as a stepping stone only: from here on the lobby on top of the
        // landscape stack is what counts, and its own answer counter is waited for, since the
        // home's answers say nothing about the lobby's list.
        qmxtest::tap(home->btnFriendGame());
        auto *lobby = waitForLandscape<KlinearenaMain>(QStringLiteral("KlinearenaMain"));
        EXPECT_NE(lobby, nullptr) << "on " << landscapeTopName().toStdString();
        if (lobby && !qmxtest::waitFor([lobby] { return lobby->answers() >= 1; }, kScreenMs))
            return nullptr;
        return lobby;
    }
    // The room once it has its bars, the earlier players and its countdown.
    static bool started(KlinearenaGameRoom *room)
    {
        // The wait ends on either outcome, so a room that failed to load is noticed when its back
        // button appears instead of after the whole time limit. The second isStarted() then tells
        // the two outcomes apart.
        return qmxtest::waitFor([room] { return room->isStarted() || room->backButtonAfterFailure(); }, kScreenMs)
            && room->isStarted();
    }
    // The 60 bars played on the arena's clock, a buy after bar `buyAt`, a sell after bar `sellAt`.
    void playBars(KlinearenaGameRoom *room, int buyAt, int sellAt)
    {
        // The length of one bar is read from the room, so that each step of the clock in the loop
        // is worth one bar.
        const double itime = room->itime();
        // Sixty bars get up to 61 steps, one beyond the last bar, and the loop stops as soon as
        // the end panel stands. The bound keeps a room that doesn't end from looping for good;
        // callers therefore check isEndPanelShown() afterwards.
        for (int bar = 1; bar <= 61 && !room->isEndPanelShown(); ++bar) {
            device.clock->advance(itime);
            // The taps follow the clock step of the same number: with buyAt 10 and sellAt 30 the
            // buy comes after the tenth step and the sell after the thirtieth. If both numbers
            // were equal, the buy would still come first.
            if (bar == buyAt)
                qmxtest::tap(room->btnBuy());
            if (bar == sellAt)
                qmxtest::tap(room->btnSell());
        }
    }

    // ---- the stock PK ----

    // The contest list of the stock PK, opened through the component's entry page.
    StockPKIndexViewController *openPkList(const QString &account = DemoAccount)
    {
        // Signing in is part of this helper, so it suits a test that starts here. A test that is
        // already signed in opens the game itself and calls pkListFromEntry() alone.
        if (!homeWithMenuItem(QStringLiteral("股票PK"), account))
            return nullptr;
        return pkListFromEntry();
    }
    // The contest list reached from the component's entry page, which the menu has just opened.
    StockPKIndexViewController *pkListFromEntry()
    {
        auto *entry = waitForTop<StockPKIndex>(QStringLiteral("StockPKIndex"));
        EXPECT_NE(entry, nullptr) << "on " << topName().toStdString();
        if (!entry)
            return nullptr;
        // Failures of this wait don't stop the helper; they are recorded, and the tap below is
        // still tried.
        EXPECT_TRUE(waitPastWelcome(entry)) << "the welcome picture stays over the stock PK";
        qmxtest::tap(entry->stockPkButton());
        auto *list = waitForTop<StockPKIndexViewController>(QStringLiteral("StockPKIndexViewController"));
        EXPECT_NE(list, nullptr) << "on " << topName().toStdString();
        if (list) {
            // The first load has to be over before the list is handed out: createContest() notes
            // the ids it finds here, and an id that arrived later would look like a new contest.
            EXPECT_TRUE(qmxtest::waitFor([list] { return !list->tableView()->isLoading(); }, kScreenMs));
            EXPECT_TRUE(waitPastWelcome(list)) << "the welcome picture stays over the contest list";
        }
        return list;
    }
    // A contest created on the form with two friends (`wanted` among them, when given), a stock
    // of its own and an end a week after its begin; its id as the refreshed list heads with it.
    void createContest(const QString &wanted, QString &kartellId, StockPKIndexViewController *list = nullptr)
    {
        // Without a list the helper signs in by itself, which only works at the start of a test. A
        // test already signed in hands over the list it stands on. The new id goes out through
        // `kartellId` because the assertions need a void function.
        if (!list)
            list = openPkList();
        ASSERT_NE(list, nullptr);
        // The ids known before the form is sent. They are the only way to tell the new contest
        // from an old one that heads the list at the end.
        QStringList before;
        for (const StockPKIndexItem &item : list->tableView()->itemList())
            before << item.kartellId;
        qmxtest::tap(list->createPKBtn());
        auto *form = waitForTop<StockPKCreatePK>(QStringLiteral("StockPKCreatePK"));
        ASSERT_NE(form, nullptr) << "on " << topName().toStdString();
        ASSERT_TRUE(qmxtest::waitFor([form] { return !form->isLoading(); }, kScreenMs));
        ASSERT_FALSE(form->beginTime().isEmpty()) << "the form knows the next trading day";

        // The picker opened and put away with "取消": nothing of it is left over the form, whose
        // key opens it again.
        qmxtest::tap(form->selectFriendBtn());
        FriendObjsSelector *cancelled = qmxtest::presentedPicker(form);
        ASSERT_NE(cancelled, nullptr);
        // A QPointer turns null when its object is deleted, so the wait below can accept either
        // end of the picker, deleted or merely hidden, without touching a dead object. It is taken
        // before the tap, while the picker still exists.
        const QPointer<FriendObjsSelector> cancelledAlive(cancelled);
        qmxtest::tap(qmxtest::pickerKey(cancelled, QStringLiteral("取消")));
        ASSERT_TRUE(qmxtest::pickerClosed(form));
        // The finger waits until the picker has slid away.
        ASSERT_TRUE(qmxtest::waitFor([&] { return !cancelledAlive || !cancelledAlive->isVisible(); }, kScreenMs))
            << "the cancelled picker stays over the form";
        expectTapsReach(form->selectFriendBtn());
        // The cancelled picker must leave the field empty. This also gives the later check its
        // meaning: text found there after "确定" can only come from the second picker.
        EXPECT_TRUE(form->friendTextField()->text().isEmpty());

        // Two friends: the second demo account among them.
        qmxtest::tap(form->selectFriendBtn());
        // The picker is asked for anew, since the cancelled one may be gone by now.
        FriendObjsSelector *picker = qmxtest::presentedPicker(form);
        ASSERT_NE(picker, nullptr) << "the form's key no longer opens the picker";
        QStringList ticked;
        bool otherTicked = false;
        for (int position = 0; position < FriendObjsSelector::SectionLetters.size(); ++position) {
            // Held as a list of its own, so the loop over it doesn't depend on what ticking a row
            // does to the picker's data.
            const QList<FriendBaseItem> friends = picker->sectionFriends(position);
            for (int row = 0; row < friends.size(); ++row) {
                const QString id = friends.at(row).userId;
                // The secretary's account is left out, so it can't take one of the two places
                // meant for real friends.
                const bool other = id != wanted && id != SocialStore::Secretary;
                // One place is kept for `wanted`, wherever it stands in the alphabet. With
                // `wanted` B and friends met in the order A, C, B, A is ticked as the other
                // friend, C is passed over because that place is taken, and B fills the second.
                // Without this rule A and C would use up both places. With an empty `wanted` the
                // first two friends are ticked. An id met twice counts once.
                if (!(id == wanted || (other && (!otherTicked || wanted.isEmpty()))) || ticked.contains(id) || ticked.size() >= 2)
                    continue;
                otherTicked = otherTicked || other;
                // The table's sections run one ahead of the letters: the friends at letter
                // position 0 are in table section 1. The row is the same in both.
                const ui::IndexPath path(position + 1, row);
                picker->fTableView()->scrollToRowAtIndexPath(path, ui::TableView::ScrollPosition::Middle, false);
                picker->didSelectRowAtIndexPath(picker->fTableView(), path);
                ticked << friends.at(row).userId;
            }
        }
        // Fewer than two means the account has too few friends for the contest, or that `wanted`
        // isn't among them; the message lists who was ticked.
        ASSERT_EQ(ticked.size(), 2) << ticked.join(QLatin1Char(',')).toStdString();
        if (!wanted.isEmpty()) {
            ASSERT_TRUE(ticked.contains(wanted)) << "the second demo account is a friend of the first";
        }
        qmxtest::tap(qmxtest::pickerKey(picker, QStringLiteral("确定")));
        ASSERT_TRUE(qmxtest::pickerClosed(form));
        const QPointer<FriendObjsSelector> pickerAlive(picker);
        ASSERT_TRUE(qmxtest::waitFor([&] { return !pickerAlive || !pickerAlive->isVisible(); }, kScreenMs))
            << "the friend picker stays over the form";
        EXPECT_FALSE(form->friendTextField()->text().isEmpty());

        // A stock of its own: the tap reaches the form the picker stood over.
        expectTapsReach(form->stockTextField());
        qmxtest::tap(form->stockTextField());
        // pickStock() types only the last six characters, "000002", and then looks for the row
        // whose full code is "sz000002". A stock with the same digits under another prefix is
        // therefore not taken by mistake.
        pickStock(form->stockKeyboard(), QStringLiteral("sz000002"));
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(form->fullcode(), QStringLiteral("sz000002"));

        // The end a week after the begin, on the date wheels, then "完成".
        qmxtest::tap(form->endTimeTextField());
        ASSERT_TRUE(qmxtest::waitFor([form] { return form->isEditingDate(); }, kScreenMs));
        // The begin is read with the date picker's own format, and the end is compared in that
        // format too. A begin on the 3rd gives an end on the 10th; addDays() carries over the end
        // of a month.
        const QDate begin = QDate::fromString(form->beginTime(), StockPKDatePicker::DateFormat);
        form->datePicker()->pick(begin.addDays(7));
        tapDone(form->toolbar());
        ASSERT_TRUE(qmxtest::waitFor([form] { return !form->isEditingDate(); }, kScreenMs));
        EXPECT_EQ(form->endTimeTextField()->text(), begin.addDays(7).toString(StockPKDatePicker::DateFormat));

        const int sentBefore = standin().requestCount(QStringLiteral("addKartell"));
        qmxtest::tap(form->completeBtn());
        ASSERT_TRUE(qmxtest::waitFor([this, sentBefore] { return standin().requestCount(QStringLiteral("addKartell")) > sentBefore; }, kScreenMs))
            << "the form sent no contest; toast " << toastText().toStdString();
        // The list is taken from the top of the stack again, which also proves that the form has
        // closed after sending.
        list = waitForTop<StockPKIndexViewController>(QStringLiteral("StockPKIndexViewController"));
        ASSERT_NE(list, nullptr) << "on " << topName().toStdString() << "; toast " << toastText().toStdString();
        // The new contest heads the list once it has been loaded again.
        ASSERT_TRUE(qmxtest::waitFor(
            [&] {
                // Three things must hold together. The load has to be over, since the old rows may
                // stand until then; the list must not be empty, since first() needs an element;
                // and the first id must be a new one, which rules out the list from before the
                // form.
                const auto &items = list->tableView()->itemList();
                return !list->tableView()->isLoading() && !items.isEmpty() && !before.contains(items.first().kartellId);
            },
            kScreenMs));
        kartellId = list->tableView()->itemList().first().kartellId;
        ASSERT_FALSE(kartellId.isEmpty());
    }

    // The message centre opened from the menu, the friend request of `from` agreed to with its
    // row's "同  意" and the question's "确定", and the home screen again.
    void acceptFriendRequestInMessageCentre(HomeViewController *home, const QString &from)
    {
        openMenuItem(home, QStringLiteral("消息中心"));
        auto *centre = waitForTop<MessageController>(QStringLiteral("MessageController"));
        ASSERT_NE(centre, nullptr) << "on " << topName().toStdString();
        int row = -1;
        ASSERT_TRUE(qmxtest::waitFor(
            [&] {
                // The rows arrive by request, so the search is repeated until one fits. Type,
                // level and sender must all match, because the centre can hold other messages of
                // the same account. The loop runs to the end, so the last matching row is used.
                for (int i = 0; i < centre->tableData().size(); ++i) {
                    const Msg &m = centre->tableData().at(i);
                    if (m.msgType == QLatin1String("fr") && m.msgLevel == 1 && m.fromUid == from)
                        row = i;
                }
                return row >= 0;
            },
            kScreenMs))
            << "no friend request of " << from.toStdString() << " in the message centre";
        ui::TableView *table = centre->refreshTableView()->tableView();
        const ui::IndexPath path(0, row);
        // The row may lie outside the visible part of the table, where it need not have a cell. It
        // is scrolled into view first, and the cell is polled for until the table hands one out.
        table->scrollToRowAtIndexPath(path, ui::TableView::ScrollPosition::Middle, false);
        MSGTableViewCell *cell = nullptr;
        ASSERT_TRUE(qmxtest::waitFor([&] { return (cell = dynamic_cast<MSGTableViewCell *>(table->cellForRowAtIndexPath(path))) != nullptr; },
                                     kScreenMs));
        // The label is checked before the tap, so that a cell of another kind with another meaning
        // for its first button stops the road here.
        ASSERT_EQ(cell->firstButton()->text(), QStringLiteral("同  意"));
        qmxtest::tap(cell->firstButton());
        ui::AlertView *question = nullptr;
        // shownAlert() returns whichever visible alert it meets first. The first-start
        // announcement must therefore have been put away earlier, or it would be taken for the
        // question.
        ASSERT_TRUE(qmxtest::waitFor([&] { return (question = shownAlert()) != nullptr; }, kScreenMs));
        QWidget *yes = qmxtest::findByText(question, QStringLiteral("确定"));
        ASSERT_NE(yes, nullptr);
        qmxtest::tap(yes);
        ASSERT_TRUE(qmxtest::waitFor([this] { return toastText() == QStringLiteral("成为好友成功!"); }, kScreenMs))
            << "toast " << toastText().toStdString();
        EXPECT_TRUE(m_filled.accounts->social().areFriends(userIdOf(DemoAccount), from));
        qmxtest::tap(qmxtest::findByObjectName(centre, QStringLiteral("backButton")));
        ASSERT_NE(waitForTop<HomeViewController>(QStringLiteral("HomeViewController")), nullptr) << "on " << topName().toStdString();
        // Leaves no alert behind for the next step, where shownAlert() would find it again and
        // where it would stand in front of the menu.
        ASSERT_TRUE(qmxtest::waitFor([this] { return shownAlert() == nullptr; }, kScreenMs));
    }

    // The settings opened from the menu and the log-out key at their foot tapped: the start
    // screen, signed out.
    void signOutInSettings(HomeViewController *home)
    {
        openMenuItem(home, QStringLiteral("设置"));
        auto *settings = waitForTop<QMXSetUpViewController>(QStringLiteral("QMXSetUpViewController"));
        ASSERT_NE(settings, nullptr) << "on " << topName().toStdString();
        QWidget *logout = settings->logoutButton();
        ASSERT_NE(logout, nullptr);
        // The key counts as reachable when its whole rectangle lies inside the window and the
        // topmost widget at its centre is the key itself. The first test alone would accept a key
        // hidden under something else, the second a key cut off at the edge.
        const auto onScreen = [&] {
            const QRect inWindow(logout->mapTo(window(), QPoint(0, 0)), logout->size());
            return window()->rect().contains(inWindow) && window()->childAt(inWindow.center()) == logout;
        };
        auto *scroll = settings->findChild<ui::ScrollView *>();
        ASSERT_NE(scroll, nullptr);
        // Each drag moves the finger up by 250 pixels, from 400 to 150, and three are tried at
        // most. The wait for the scrolling to come to rest belongs inside the loop: onScreen()
        // would otherwise measure a key that is still moving.
        for (int i = 0; i < 3 && !onScreen(); ++i) {
            qmxtest::drag(scroll, QPoint(160, 400), QPoint(160, 150));
            ASSERT_TRUE(qmxtest::waitFor([scroll] { return !scroll->isDecelerating() && !scroll->isScrollAnimating(); }, kScreenMs));
        }
        ASSERT_TRUE(onScreen());
        qmxtest::tap(logout);
        ASSERT_NE(waitForTop<LoginIndexController>(QStringLiteral("LoginIndexController")), nullptr) << "on " << topName().toStdString();
        // The start screen alone could be shown with the session still open, so the session is
        // asked as well. The next account's sign-in relies on it.
        ASSERT_FALSE(Session::current().isSignedIn());
    }

    // An account whose first-login steps are still to do signed in: the watch-list step gets a
    // stock from its keyboard (its footer row opens it) and "next" leads to the home screen.
    HomeViewController *signInFirstTime(const QString &account)
    {
        typeLogin(account);
        if (HasFatalFailure())
            return nullptr;
        auto *step = waitForTop<RAAddMyStock>(QStringLiteral("RAAddMyStock"));
        EXPECT_NE(step, nullptr) << "on " << topName().toStdString();
        if (!step)
            return nullptr;
        // The step's first request must be over before the table is used, because its answer may
        // change the rows.
        EXPECT_TRUE(qmxtest::waitFor([step] { return step->bReqFinished(); }, kScreenMs));
        // Section 2, row 0 is the footer row whose tap brings up the keyboard.
        const ui::IndexPath footer(2, 0);
        ui::TableViewCell *cell = nullptr;
        step->tableView()->scrollToRowAtIndexPath(footer, ui::TableView::ScrollPosition::Middle, false);
        EXPECT_TRUE(qmxtest::waitFor([&] { return (cell = step->tableView()->cellForRowAtIndexPath(footer)) != nullptr; }, kScreenMs));
        if (!cell)
            return nullptr;
        qmxtest::tap(cell);
        pickStock(step->keyboard(), QStringLiteral("sh600036"));
        if (HasFatalFailure())
            return nullptr;
        // The flag already stood at true after the first request, so alone it could pass before
        // the new stock has been sent. Asking for a stock in the list as well makes the wait cover
        // the adding.
        EXPECT_TRUE(qmxtest::waitFor([step] { return step->bReqFinished() && !step->stockList().isEmpty(); }, kScreenMs));
        qmxtest::tap(step->nextBtn());
        return waitForTop<HomeViewController>(QStringLiteral("HomeViewController"));
    }

    // Taps the toolbar's "完成" over the date wheels.
    static void tapDone(TextFieldToolBar *toolbar)
    {
        // If no widget with this text is found in the toolbar, its action is triggered directly,
        // so the date wheels are closed either way.
        QWidget *done = qmxtest::findByText(toolbar, QStringLiteral("完成"));
        if (done)
            qmxtest::tap(done);
        else
            toolbar->doneItem()->trigger();
    }

    // ---- the talk shows ----

    StockTalkIndexVC *openTalkIndex()
    {
        // Follows the same pattern as the other entry helpers: null with a message already
        // recorded if the way there failed, otherwise the screen with its welcome picture gone.
        if (!homeWithMenuItem(QStringLiteral("股市脱口秀")))
            return nullptr;
        auto *index = waitForTop<StockTalkIndexVC>(QStringLiteral("StockTalkIndexVC"));
        EXPECT_NE(index, nullptr) << "on " << topName().toStdString();
        if (index) {
            EXPECT_TRUE(waitPastWelcome(index)) << "the welcome picture stays over the talk shows";
        }
        return index;
    }

    // gtest makes a new fixture for every test, so each one starts with its own device and clock,
    // in place before the body opens a room. playBars() and the replay move time through this
    // clock.
    arenatest::FakeDevice device;
    arenatest::SoundLog sounds;
};

// ---- the arena ----

TEST_F(GameRoadsTest, APracticeRoundPlaysSixtyBarsWithABuyAndASellShowsTheScoreAndLeadsBackToTheLobby)
{
    KlinearenaMain *lobby = openArenaLobby();
    ASSERT_NE(lobby, nullptr);
    // The lobby has answered at least once by now, so a fixed number would prove nothing. The wait
    // below asks for an answer newer than this one, the one that follows the tap on the practice
    // game.
    const int before = lobby->answers();
    QWidget *practice = qmxtest::findByText(lobby, QStringLiteral("练习赛"));
    ASSERT_NE(practice, nullptr);
    qmxtest::tap(practice);
    ASSERT_TRUE(qmxtest::waitFor([lobby, before] { return lobby->isBeginPanelShown() && lobby->answers() > before; }, kScreenMs));
    // The panel can stand before the game may begin, so the key's own state is checked too; a tap
    // on a disabled button would do nothing and the room would be missed only after the time
    // limit.
    ASSERT_TRUE(lobby->btnBeginGame()->isEnabled());
    qmxtest::tap(lobby->btnBeginGame());

    auto *room = waitForLandscape<KlinearenaGameRoom>(QStringLiteral("KlinearenaGameRoom"));
    ASSERT_NE(room, nullptr) << landscapeTopName().toStdString();
    ASSERT_TRUE(room->isTraining());
    ASSERT_TRUE(started(room));
    ASSERT_TRUE(room->klineArena());
    const KlineArena game = *room->klineArena();
    EXPECT_GT(game.klineArenaId, 0);
    const auto &bars = room->klineView()->series().netKLineArray();
    ASSERT_EQ(bars.size(), 60);
    // The bars are sixty trading days, oldest first as the series keeps them.
    for (int i = 1; i < bars.size(); ++i)
        EXPECT_LT(bars.at(i - 1).stockdate, bars.at(i).stockdate) << i;

    // The buy falls after the tenth bar and the sell after the thirtieth, which leaves the
    // position open for twenty bars.
    playBars(room, 10, 30);
    ASSERT_TRUE(room->isEndPanelShown());
    const QString record = room->createGameResultString();
    // The record has to hold both values of "b1s2", 1 and 2. A round in which one of the two taps
    // was lost fails on one of these lines, even though its bars ran to the end.
    EXPECT_TRUE(record.contains(QStringLiteral("\"b1s2\":1"))) << record.toStdString();
    EXPECT_TRUE(record.contains(QStringLiteral("\"b1s2\":2"))) << record.toStdString();
    EXPECT_NE(room->play().score, 0.0f);
    EXPECT_TRUE(room->lbResult()->isVisible());
    // The score is already a percentage, so it is printed as it is: 1.5 reads "1.50%". The doubled
    // percent sign is how the format writes a single one.
    EXPECT_EQ(room->lbResult()->text(), QString::asprintf("%.2f%%", double(room->play().score)));

    // From a practice round this key leads back to the lobby; from a friends' game the same key
    // leads to the result page, as the next test expects.
    qmxtest::tap(room->iknowButton());
    EXPECT_NE(waitForLandscape<KlinearenaMain>(QStringLiteral("KlinearenaMain")), nullptr) << landscapeTopName().toStdString();
}

TEST_F(GameRoadsTest, AFriendsGameFromTheLobbyIsPlayedToItsResultWithThePlayersYields)
{
    KlinearenaMain *lobby = openArenaLobby();
    ASSERT_NE(lobby, nullptr);
    int open = -1;
    // Takes the first game the account has no part in yet, marked by an `isPart` other than 1.
    // Entries can be null and are passed over; the loop ends at the first hit because `open` is
    // then no longer negative.
    for (int i = 0; i < lobby->klineArray().size() && open < 0; ++i)
        if (lobby->klineArray().at(i) && lobby->klineArray().at(i)->isPart != 1)
            open = i;
    ASSERT_GE(open, 0) << "the demo account has a friends' game to play";
    // A copy, so the comparison with the result page doesn't depend on what the lobby's list holds
    // once the game has been played.
    const KlineArena listed = *lobby->klineArray().at(open);
    // Its players are the demo account and its friends.
    const QStringList friends = m_filled.accounts->social().friendsOf(userIdOf(DemoAccount));
    // The game is started by its index in the list and not by a tap on its row. The panel is
    // expected at once, without a wait.
    lobby->startActionGame(open);
    ASSERT_TRUE(lobby->isBeginPanelShown());
    qmxtest::tap(lobby->btnBeginGame());

    auto *room = waitForLandscape<KlinearenaGameRoom>(QStringLiteral("KlinearenaGameRoom"));
    ASSERT_NE(room, nullptr) << landscapeTopName().toStdString();
    ASSERT_TRUE(started(room));
    ASSERT_EQ(room->klineView()->series().netKLineArray().size(), 60);
    playBars(room, 8, 55);
    ASSERT_TRUE(room->isEndPanelShown());
    // Read while the room is still open. The tap below leaves the room, after which its object
    // can't be counted on.
    const float mine = room->play().score;
    qmxtest::tap(room->iknowButton());

    auto *result = waitForLandscape<KlinearenaResult>(QStringLiteral("KlinearenaResult"));
    ASSERT_NE(result, nullptr) << landscapeTopName().toStdString();
    ASSERT_TRUE(qmxtest::waitFor([result] { return result->resultAnswers() >= 1; }, kScreenMs));
    ASSERT_TRUE(result->klineArena());
    EXPECT_EQ(result->klineArena()->klineArenaId, listed.klineArenaId);
    // The player names come as one text separated by commas, so "a,b,c" asks for three rows in the
    // result, whether or not those players have finished.
    EXPECT_EQ(result->resultArray().size(), listed.partNames.split(QLatin1Char(',')).size());
    const QString mineText = QString::asprintf("%0.2f%%", double(mine));
    int shown = 0;
    ui::TableView *table = result->tvPart();
    for (int row = 0; row < result->numberOfRowsInSection(table, 0); ++row) {
        // The cell is asked from the page directly and not from the table, so rows outside the
        // visible part are read as well. The label with tag 3 carries the yield.
        ui::TableViewCell *cell = result->cellForRowAtIndexPath(table, {0, row});
        const auto *yield = qobject_cast<QLabel *>(ui::viewWithTag(cell, 3));
        ASSERT_NE(yield, nullptr);
        EXPECT_TRUE(yield->text().endsWith(QLatin1Char('%'))) << yield->text().toStdString();
        if (yield->text() == mineText)
            ++shown;
    }
    // At least one and not exactly one: another player's yield may round to the same two decimals.
    EXPECT_GE(shown, 1) << "the demo account's own yield " << mineText.toStdString();
    // The result names its players: the demo account and its friends.
    QStringList names;
    // An id without an account in the store adds no name. The check that follows goes one way
    // only: each player shown must be the demo account or a friend, but not every friend has to be
    // among the players.
    for (const QString &id : friends + QStringList{userIdOf(DemoAccount)})
        if (const auto account = m_filled.accounts->account(id))
            names << account->name;
    for (const KlineArenaResultPart &part : result->resultArray())
        EXPECT_TRUE(names.contains(part.name)) << part.name.toStdString();
}

TEST_F(GameRoadsTest, ARankedPlayersMatchOfThePublicArenaReplaysWithoutTheMatchPanel)
{
    KLinearenaPublicMainVC *home = openArenaHome();
    ASSERT_NE(home, nullptr);
    // The answer openArenaHome() waited for need not be the one with the ranking, so the ranking
    // gets a wait of its own.
    ASSERT_TRUE(qmxtest::waitFor([home] { return !home->rankArray().isEmpty(); }, kScreenMs));
    int row = -1;
    for (int i = 0; i < home->rankArray().size() && row < 0; ++i)
        if (home->rankArray().at(i).recordId > 0)
            row = i;
    ASSERT_GE(row, 0) << "a ranked player with a match";
    // The table has one row ahead of the players, so the player at index 0 is selected as row 1.
    home->didSelectRowAtIndexPath(home->tvRank()->tableView(), {0, row + 1});
    auto *room = waitForLandscape<KLinearenaPublicGameRoomVC>(QStringLiteral("KLinearenaPublicGameRoomVC"));
    ASSERT_NE(room, nullptr) << landscapeTopName().toStdString();
    // Waits for either outcome, the bars running or the waiting key showing. The assertion below
    // then accepts only the first, and prints the key's text when it was the second.
    ASSERT_TRUE(qmxtest::waitFor([room] { return room->isBarTimerRunning() || room->views().btnWait->isVisible(); }, kScreenMs));
    ASSERT_TRUE(room->isBarTimerRunning()) << room->views().btnWait->text().toStdString();
    EXPECT_EQ(room->views().klineView->series().netKLineArray().size(), 60);
    // What sets a replay apart from a match in the same room class: the match panel stays hidden
    // and the key that ends the replay is there.
    EXPECT_FALSE(room->views().matchView->isVisible());
    EXPECT_TRUE(room->views().btnEndPlayGame->isVisible());
    // This room has no end panel for playBars() to stop at, so the clock is moved by a fixed 61
    // steps of one second. The count must then stand at 61 with the timer stopped, which shows
    // that the replay ended by itself.
    for (int second = 1; second <= 61; ++second)
        device.clock->advance(1.0);
    EXPECT_EQ(room->count(), 61);
    EXPECT_FALSE(room->isBarTimerRunning());
}

// ---- the stock PK ----

TEST_F(GameRoadsTest, AContestCreatedWithTwoFriendsOnTheFormHeadsTheContestList)
{
    QString kartellId;
    // An empty first argument lets the helper tick the first two friends it finds, the secretary
    // apart.
    createContest(QString(), kartellId);
    ASSERT_FALSE(HasFatalFailure());
    // Exactly one here, where createContest() asks only for more than before: a tap that sent the
    // form twice would pass there and fail on this line.
    EXPECT_EQ(standin().requestCount(QStringLiteral("addKartell")), 1);
}

// The second demo account asks the first to be its friend from its own program: the first accepts
// in the message centre, then invites it and another friend to a contest; the second signs in on
// this computer for the first time (its first-login steps walked), finds the challenge and accepts
// it.
TEST_F(GameRoadsTest, AContestCreatedWithTwoFriendsIsAcceptedByTheSecondDemoAccountOnItsDetailPage)
{
    const QString second = userIdOf(NewDemoAccount);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_TRUE(sendAs(second, "/qmx/user/addfriend.do", {{"ufId", userIdOf(DemoAccount)}, {"content", "想跟您学学，加个好友吧！"}})
                    .value(QStringLiteral("success"))
                    .toBool());
    HomeViewController *home = signInToHome();
    ASSERT_NE(home, nullptr) << "on " << topName().toStdString();
    passFirstStart();
    ASSERT_FALSE(HasFatalFailure());
    // This must come before the contest. The picker offers the account's friends, and
    // createContest() fails if the second account isn't among those it could tick.
    acceptFriendRequestInMessageCentre(home, second);
    ASSERT_FALSE(HasFatalFailure());
    openGame(home, QStringLiteral("股票PK"));
    ASSERT_FALSE(HasFatalFailure());
    StockPKIndexViewController *list = pkListFromEntry();
    ASSERT_NE(list, nullptr);
    QString kartellId;
    createContest(second, kartellId, list);
    ASSERT_FALSE(HasFatalFailure());

    // The first account goes back home and signs out in the settings; the second demo account
    // signs in on this computer, the same stand-in, and finds the challenge.
    for (const QString &screen : {QStringLiteral("StockPKIndexViewController"), QStringLiteral("StockPKIndex")}) {
        // The pages are left from the top down, first the contest list, then the component's entry
        // page. The transition is finished after each tap, so the next round checks and taps the
        // page that has come up and not the one sliding away.
        ASSERT_EQ(topName(), screen);
        qmxtest::tap(qmxtest::findByObjectName(nav()->topViewController(), QStringLiteral("backButton")));
        nav()->finishTransition();
    }
    home = waitForTop<HomeViewController>(QStringLiteral("HomeViewController"));
    ASSERT_NE(home, nullptr) << "on " << topName().toStdString();
    signOutInSettings(home);
    ASSERT_FALSE(HasFatalFailure());
    // This account still has its first-login steps ahead of it, so the way to home goes through
    // the watch-list step. The home returned is a new one; the pointer from before the sign-out is
    // replaced and must not be used again.
    home = signInFirstTime(NewDemoAccount);
    ASSERT_NE(home, nullptr) << "on " << topName().toStdString();
    // Its new home shows the week's announcement and the first-use overlay as the first did.
    passFirstStart();
    ASSERT_FALSE(HasFatalFailure());
    openGame(home, QStringLiteral("股票PK"));
    ASSERT_FALSE(HasFatalFailure());
    list = pkListFromEntry();
    ASSERT_NE(list, nullptr);
    int row = -1;
    ASSERT_TRUE(qmxtest::waitFor(
        [&] {
            // The contest is looked up by the id that createContest() handed out, so another
            // contest in the second account's list can't be mistaken for it.
            const auto &items = list->tableView()->itemList();
            for (int i = 0; i < items.size(); ++i)
                if (items.at(i).kartellId == kartellId)
                    row = i;
            return row >= 0;
        },
        kScreenMs))
        << "the challenge is not in the second account's list";
    ui::TableView *rows = list->tableView()->tableView();
    rows->scrollToRowAtIndexPath({0, row}, ui::TableView::ScrollPosition::Middle, false);
    ui::TableViewCell *challenge = nullptr;
    ASSERT_TRUE(qmxtest::waitFor([&] { return (challenge = rows->cellForRowAtIndexPath({0, row})) != nullptr && challenge->isVisible(); }, kScreenMs));
    expectTapsReach(challenge);
    qmxtest::tap(challenge);
    auto *detail = waitForTop<StockPKDetailViewController>(QStringLiteral("StockPKDetailViewController"));
    ASSERT_NE(detail, nullptr) << "on " << topName().toStdString();
    // An idle page may simply not have begun its load, so the wait asks for rows as well.
    ASSERT_TRUE(qmxtest::waitFor([detail] { return !detail->isLoading() && !detail->itemArray().isEmpty(); }, kScreenMs));
    EXPECT_EQ(detail->kartellId(), kartellId);
    EXPECT_EQ(detail->currentStatus(), 0);
    QWidget *accept = qmxtest::findByText(detail, QStringLiteral("应战"));
    ASSERT_NE(accept, nullptr) << "no accept key on the challenge";
    qmxtest::tap(accept);
    // Accepting takes a stock from the one who accepts: the tap on the key brings up the page's
    // keyboard, and the request is expected once a stock has been picked on it.
    pickStock(detail->stockKeyboard(), QStringLiteral("sh600000"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(qmxtest::waitFor([this] { return standin().requestCount(QStringLiteral("acceptFight")) >= 1; }, kScreenMs));
    ASSERT_TRUE(qmxtest::waitFor(
        [&] {
            // The request seen above only proves that the acceptance was sent. This wait goes on
            // until the page has loaded again and the row of the second account, found by its user
            // id, is marked as fighting.
            if (detail->isLoading())
                return false;
            for (const StockPKDetailItem &item : detail->itemArray())
                if (item.userId == second && item.fight)
                    return true;
            return false;
        },
        kScreenMs))
        << "the detail page does not show the second account's acceptance; toast " << toastText().toStdString();
    EXPECT_NE(qmxtest::findByText(detail, QStringLiteral("已确定应战")), nullptr);
}

// ---- the talk shows ----

TEST_F(GameRoadsTest, AGuestInvitationOpensFromItsMessageWithStartOnTheDemoAccountsRowAndTheRoomShowsItsSpeakers)
{
    StockTalkIndexVC *index = openTalkIndex();
    ASSERT_NE(index, nullptr);
    qmxtest::tap(index->mailButton());
    auto *messages = waitForTop<STMyMsgViewController>(QStringLiteral("STMyMsgViewController"));
    ASSERT_NE(messages, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(qmxtest::waitFor([messages] { return messages->bReqFinished() && !messages->tableData().isEmpty(); }, kScreenMs));
    int row = -1;
    // The invitation is recognised by the screen its message opens, not by its wording or its
    // place in the list.
    for (int i = 0; i < messages->tableData().size() && row < 0; ++i)
        if (messages->tableData().at(i).pview == STMyMsgViewController::InvitationScreen)
            row = i;
    ASSERT_GE(row, 0) << "no guest invitation among the messages";
    // The row is opened through the table's selection method, so it need not be scrolled into view
    // first.
    messages->didSelectRowAtIndexPath(messages->refreshTableView()->tableView(), {0, row});
    auto *invitation = waitForTop<STInviteGuestViewController>(QStringLiteral("STInviteGuestViewController"));
    ASSERT_NE(invitation, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(qmxtest::waitFor([invitation] { return !invitation->guestList().isEmpty(); }, kScreenMs));
    QWidget *start = nullptr;
    // The key can exist before it is shown, and the text search gives null until it exists. Both
    // are waited for, and `start` keeps the widget found in the last round.
    ASSERT_TRUE(qmxtest::waitFor([&] { return (start = qmxtest::findByText(invitation, STInviteGuestViewController::StartTitle)) && start->isVisible(); }, kScreenMs))
        << "no " << STInviteGuestViewController::StartTitle.toStdString();

    // Before anything is played, the carousel shows the speakers' heads and names: it paints them
    // itself, so it paints again once their pictures have come. Watched from before the room is
    // made, so that no paint after the heads came can pass unseen.
    const auto headsCame = [](StockTalkPlayScrolView *speakers) {
        const QList<QWidget *> views = speakers->carousel()->visibleItemViews();
        // Without this test a carousel that has no views yet would pass, since the loop below
        // would find nothing to object to.
        if (views.isEmpty())
            return false;
        for (QWidget *view : views) {
            auto *speaker = qobject_cast<StockTalkPlayerView *>(view);
            if (!speaker || speaker->nameLabel()->text().isEmpty())
                return false;
            const QMXImageAndDownFile *head = speaker->headIV()->imageView();
            // A picture of its own, not the bundle's placeholder.
            if (head->image().isNull() || !head->imageName().isEmpty())
                return false;
        }
        return true;
    };
    // Made before the tap, as the filter counts only what happens while it is installed. It goes
    // out of scope at the end of the test, which takes the filter off the application.
    PaintCount painted;
    // The room is looked up afresh at each paint, because it doesn't exist when this is set and
    // the top screen may be another one; the cast then gives null and the paint isn't counted.
    // Only paints of the carousel itself count, and only those that begin with all visible heads
    // in place.
    painted.shown = [this, headsCame](QObject *watched) {
        auto *room = dynamic_cast<StockTalkPlayVC *>(nav()->topViewController());
        StockTalkPlayScrolView *speakers = room ? room->playScrolView() : nullptr;
        return speakers && watched == speakers->carousel() && headsCame(speakers);
    };
    qmxtest::tap(start);
    auto *room = waitForTop<StockTalkPlayVC>(QStringLiteral("StockTalkPlayVC"));
    ASSERT_NE(room, nullptr) << "on " << topName().toStdString();
    StockTalkPlayScrolView *speakers = room->playScrolView();
    // The order matters for the messages: first the list of speakers, then their pictures, then
    // the paint. A failure thus tells which of the three stages was missed.
    ASSERT_TRUE(qmxtest::waitFor([speakers] { return !speakers->speakList().isEmpty(); }, kScreenMs));
    ASSERT_TRUE(qmxtest::waitFor([&] { return headsCame(speakers); }, kScreenMs)) << "the speakers' heads never came";
    // If the paint came while the heads were still being waited for, the count is already above
    // zero and this returns at once.
    EXPECT_TRUE(qmxtest::waitFor([&] { return painted.count > 0; }, 3000))
        << "the carousel still shows the empty frames it painted before the heads came";
}

// Another account's reply to the demo account's comment on a talk show, written in text: the demo
// account finds it among its talk-show messages as text, with no voice key to press.
TEST_F(GameRoadsTest, AnotherAccountsTextReplyShowsAsTextInTheTalkShowMessages)
{
    const QString second = userIdOf(NewDemoAccount);
    ASSERT_FALSE(second.isEmpty());
    // What the two programs send, each in a session of its own.
    const auto send = [this](const QString &userId, const char *path, const QList<QPair<QString, QString>> &fields) {
        return sendAs(userId, path, fields);
    };
    const QJsonObject issues = send(userIdOf(DemoAccount), "/qmxcptv1/talkOpp.do", {{"method", "getTalkIssue"}, {"talkId", "314"}, {"page", "1"}});
    // Going through QVariant gives the id as text whether the JSON carries it as a number or as a
    // string; toString() on a JSON number would give an empty text. A missing list or field also
    // ends as an empty text, which the assertion below catches.
    const QString issue = issues.value(QStringLiteral("issueList")).toArray().at(0).toObject().value(QStringLiteral("issueId")).toVariant().toString();
    ASSERT_FALSE(issue.isEmpty());
    const QString said = QStringLiteral("这期讲得透彻");
    const QJsonObject commented = send(userIdOf(DemoAccount), "/qmxcptv1/talkSend.do",
                                       {{"method", "addComment"}, {"issueId", issue}, {"type", "text"}, {"content", said}});
    QString commentId;
    for (const QJsonValue &c : commented.value(QStringLiteral("commentList")).toArray())
        if (c.toObject().value(QStringLiteral("content")).toString().endsWith(said))
            commentId = c.toObject().value(QStringLiteral("commentId")).toVariant().toString();
    ASSERT_FALSE(commentId.isEmpty());
    const QString reply = QStringLiteral("同意，仓位那段最好");
    // The `replyId` is what ties this comment to the demo account's own and so makes it a reply
    // that concerns that account. It is sent before the screens are opened, so that the first load
    // of the messages already has it.
    ASSERT_TRUE(send(second, "/qmxcptv1/talkSend.do",
                     {{"method", "addComment"}, {"issueId", issue}, {"type", "text"}, {"content", reply}, {"replyId", commentId}})
                    .value(QStringLiteral("success"))
                    .toBool());

    StockTalkIndexVC *index = openTalkIndex();
    ASSERT_NE(index, nullptr);
    qmxtest::tap(index->mailButton());
    auto *messages = waitForTop<STMyMsgViewController>(QStringLiteral("STMyMsgViewController"));
    ASSERT_NE(messages, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(qmxtest::waitFor([messages] { return messages->bReqFinished() && !messages->tableData().isEmpty(); }, kScreenMs));
    int row = -1;
    // The sender's id picks out the reply. The second account has sent nothing else to the talk
    // shows in this test.
    for (int i = 0; i < messages->tableData().size() && row < 0; ++i)
        if (messages->tableData().at(i).fromUid == second)
            row = i;
    ASSERT_GE(row, 0) << "no message of the reply";
    ui::TableView *table = messages->refreshTableView()->tableView();
    table->scrollToRowAtIndexPath({0, row}, ui::TableView::ScrollPosition::Middle, false);
    STMyMsgCell *cell = nullptr;
    ASSERT_TRUE(qmxtest::waitFor([&] { return (cell = qobject_cast<STMyMsgCell *>(table->cellForRowAtIndexPath({0, row}))) != nullptr; }, kScreenMs));
    EXPECT_TRUE(cell->contentLabel()->text().contains(reply)) << cell->contentLabel()->text().toStdString();
    // A label can hold its text and still not show it, so the drawing is checked apart from the
    // content above.
    EXPECT_TRUE(qmxtest::textDrawn(cell->contentLabel())) << "the reply's text is not drawn";
    EXPECT_FALSE(cell->voiceKey()->isVisible()) << "a text reply offers " << cell->voiceKey()->text().toStdString();
}

// ---- the market vote ----

TEST_F(GameRoadsTest, AMarketVoteWithItsReasonOpensTheResultPageWithNoKeyboardLeftOver)
{
    // The second demo account has not voted today: the entry leads to the vote.
    ASSERT_NE(homeWithMenuItem(QStringLiteral("多空投票")), nullptr);
    auto *vote = waitForTop<DivarazuVotePage>(QStringLiteral("DivarazuVotePage"));
    ASSERT_NE(vote, nullptr) << "on " << topName().toStdString();
    qmxtest::tap(vote->riseButton());
    auto *reason = waitForTop<DivarazuPredictPage>(QStringLiteral("DivarazuPredictPage"));
    ASSERT_NE(reason, nullptr) << "on " << topName().toStdString();
    // The growing text view is a frame around an inner view that takes the typing, so tap and text
    // go to the inner one.
    QWidget *field = reason->textView()->internalTextView();
    qmxtest::tap(field);
    qmxtest::typeText(field, QStringLiteral("成交量放大，明天看涨"));
    // Gives the end of the test its worth: without a keyboard up at this point, finding none over
    // the result page would prove nothing.
    ASSERT_NE(ui::SoftKeyboard::shared().firstResponder(), nullptr) << "typing brought up the keyboard";
    qmxtest::tap(reason->sendButton());

    auto *result = waitForTop<DivarazuVoteResultPage>(QStringLiteral("DivarazuVoteResultPage"));
    ASSERT_NE(result, nullptr) << "on " << topName().toStdString() << "; toast " << toastText().toStdString();
    EXPECT_EQ(standin().requestCount(QStringLiteral("addDapanView")), 1);
    // The page can be on top before its numbers are in; both counts are waited for, so the
    // keyboard is looked at on the filled page.
    ASSERT_TRUE(qmxtest::waitFor([result] { return !result->leftCountLabel()->text().isEmpty() && !result->rightCountLabel()->text().isEmpty(); }, kScreenMs));
    // Nothing of the reason's keyboard is left over the result.
    EXPECT_EQ(ui::SoftKeyboard::shared().firstResponder(), nullptr);
    QWidget *panel = ui::SoftKeyboard::shared().currentPanel();
    // The panel may be kept as an object after it has been put away, so either no panel or a
    // hidden one is accepted.
    EXPECT_TRUE(!panel || !panel->isVisible()) << "a keyboard still stands over the result page";
}

// ---- the rumours ----

TEST_F(GameRoadsTest, ARumourVotedInItsPageKeepsItsCountsInTheListRowWithTheVoteKeysInactive)
{
    ASSERT_NE(homeWithMenuItem(QStringLiteral("股市传闻")), nullptr);
    auto *index = waitForTop<GrapevineIndex>(QStringLiteral("GrapevineIndex"));
    ASSERT_NE(index, nullptr) << "on " << topName().toStdString();
    GrapevineListTableView *list = index->currentTableView();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([list] { return !list->isLoading() && !list->dataList().isEmpty(); }, kScreenMs));
    // A rumour of another user the demo account has not voted on yet (its vote: 2, none).
    const QString me = userIdOf(DemoAccount);
    int row = -1;
    // Both conditions are needed: a rumour of the account's own isn't wanted here, and one it has
    // voted on would have its keys inactive from the start.
    for (int i = 0; i < list->dataList().size() && row < 0; ++i)
        if (list->dataList().at(i).userId != me && list->dataList().at(i).isTrue == 2)
            row = i;
    ASSERT_GE(row, 0) << "a rumour the demo account may still vote on";
    // A copy from before the vote. The list's own entry is expected to change, and a reference
    // would then compare the new counts with themselves.
    const GrapevineComponent before = list->dataList().at(row);
    // Table rows and entries of the data list are counted differently, so rowOfItem() turns the
    // index into a row here and again when the row is looked at after the vote.
    list->didSelectRowAtIndexPath(list->tableView(), {0, list->rowOfItem(row)});

    auto *detail = waitForTop<GrapevineDetail>(QStringLiteral("GrapevineDetail"));
    ASSERT_NE(detail, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(qmxtest::waitFor([detail] { return !detail->isLoading() && !detail->itemList().isEmpty(); }, kScreenMs));
    GrapevineDetailCell *head = nullptr;
    // value(0) gives null for an empty result where at(0) would fail, so the wait can run while
    // the cells are still being made.
    ASSERT_TRUE(qmxtest::waitFor([&] { return (head = qmxtest::findAll<GrapevineDetailCell>(detail).value(0)) != nullptr; }, kScreenMs));
    ASSERT_TRUE(head->trueBtn()->isEnabled());
    qmxtest::tap(head->trueBtn());
    // The vote counts as taken when the page has stopped loading and the key has become inactive.
    // The second part is needed because the page was not loading before the tap either.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !detail->isLoading() && !head->trueBtn()->isEnabled(); }, kScreenMs))
        << "the vote was not taken; toast " << toastText().toStdString();

    qmxtest::tap(detail->gobackBtn());
    index = waitForTop<GrapevineIndex>(QStringLiteral("GrapevineIndex"));
    ASSERT_NE(index, nullptr) << "on " << topName().toStdString();
    list = index->currentTableView();
    // Protects the access by index below. The same index is used on purpose: the rumour is
    // expected to have kept its place after the vote.
    ASSERT_GT(list->dataList().size(), row);
    const GrapevineComponent after = list->dataList().at(row);
    // The id is compared first, because the counts mean something only if both entries are the
    // same rumour.
    EXPECT_EQ(after.gvId, before.gvId);
    // Only the side voted for may move, and by one: with 12 for and 3 against before, the list
    // must now hold 13 and 3, with `tcount` unchanged.
    EXPECT_EQ(after.trueNum, before.trueNum + 1);
    EXPECT_EQ(after.falseNum, before.falseNum);
    EXPECT_EQ(after.tcount, before.tcount);
    ui::TableViewCell *cell = nullptr;
    const ui::IndexPath path(0, list->rowOfItem(row));
    list->tableView()->scrollToRowAtIndexPath(path, ui::TableView::ScrollPosition::Middle, false);
    ASSERT_TRUE(qmxtest::waitFor([&] { return (cell = list->tableView()->cellForRowAtIndexPath(path)) != nullptr; }, kScreenMs));
    auto *shown = dynamic_cast<GrapevineListCell *>(cell);
    ASSERT_NE(shown, nullptr);
    // Both keys must be inactive, not just the one that was used, so the list offers no second
    // vote.
    EXPECT_FALSE(shown->believeButton()->isEnabled());
    EXPECT_FALSE(shown->doubtButton()->isEnabled());
    // The data was checked above; this checks what the row displays. With 12 and 3 before the vote
    // the keys must read "可信13" and "不可信3".
    EXPECT_NE(qmxtest::findByText(cell, QStringLiteral("可信%1").arg(before.trueNum + 1)), nullptr);
    EXPECT_NE(qmxtest::findByText(cell, QStringLiteral("不可信%1").arg(before.falseNum)), nullptr);
}

} // namespace
