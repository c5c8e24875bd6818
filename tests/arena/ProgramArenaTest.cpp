// The arena as a user of the demo run plays it: the demo account signed in against the stand-in
// filled as the program fills it, the screens opened from the lobby and the public home, the
// trades made with the keys. Only the game's clock is the test's, so that 60 bars take no minutes.
#include "arena/KLinearenaPublicGameRoomVC.h"
#include "arena/KLinearenaPublicMainVC.h"
#include "arena/KlinearenaGameRoom.h"
#include "arena/KlinearenaMain.h"
#include "arena/KlinearenaResult.h"
#include "arena/Screens.h"

#include "ArenaSupport.h"
#include "arena/DrawKLine.h"
#include "core/QMXNavigationController.h"
#include "platform/UserDefaults.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "support/ProgramStandin.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Fixture for the three rounds below. A screen is presented by class name from the portrait stack
// and then looked up on top of the landscape stack by its type. The pointer helpers answer null
// instead of failing, so a test has to assert on the pointer before it uses it.
class ProgramArenaTest : public qmxtest::ProgramAppFixture {
protected:
    void SetUp() override
    {
        // A fatal assertion inside the base's SetUp() only leaves that function, so its outcome is
        // asked for here; otherwise the screens would be registered on a half-built app.
        ProgramAppFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        registerScreens(registerArenaScreens);
    }

    void TearDown() override
    {
        // The results of played games are kept in the user defaults, outside the fixture object,
        // so they are taken out here or the next test would start with them.
        platform::UserDefaults::standard().remove(arenakeys::GameResults);
        ProgramAppFixture::TearDown();
    }

    QMXNavigationController *landscape() const { return delegate()->navLandscape(); }

    // The screen on top of the landscape stack.
    template <typename Screen>
    Screen *onTop() const
    {
        if (!landscape())
            return nullptr;
        // A push or pop still being animated is completed before the top controller is read. The
        // cast gives null for a screen of another class, which lets waitFor() poll this function
        // until the expected screen arrives.
        landscape()->finishTransition();
        return dynamic_cast<Screen *>(landscape()->topViewController());
    }

    // Null has three causes here: the portrait stack's top is no QMXBaseViewController, no
    // landscape stack came up, or another screen is on top of it.
    template <typename Screen>
    Screen *present(const QString &className)
    {
        auto *from = dynamic_cast<QMXBaseViewController *>(nav()->topViewController());
        if (!from)
            return nullptr;
        from->pagePresentModalLandscapeViewControllerForName(className);
        nav()->finishTransitions();
        return onTop<Screen>();
    }

    // Hands the lobby out only after it has counted an answer, since the tests read its list of
    // games straight away. A lobby that gets none within 20 seconds comes back as null, like one
    // that did not open.
    KlinearenaMain *openLobby()
    {
        auto *lobby = present<KlinearenaMain>(QStringLiteral("KlinearenaMain"));
        if (lobby && !qmxtest::waitFor([lobby] { return lobby->answers() >= 1; }, 20000))
            return nullptr;
        return lobby;
    }

    // Waits for the room to have both its bars and the earlier players, and its countdown.
    static bool started(KlinearenaGameRoom *room)
    {
        // The wait ends on either outcome, so a room that failed to load is noticed at once and
        // not after 20 seconds. The second isStarted() then turns that failure into false.
        return qmxtest::waitFor([room] { return room->isStarted() || room->backButtonAfterFailure(); }, 20000)
            && room->isStarted();
    }

    // Plays the 60 bars of the room, buying after bar `buyAt` and selling after bar `sellAt`.
    void playBars(KlinearenaGameRoom *room, int buyAt, int sellAt)
    {
        const double itime = room->itime();
        // One step more than there are bars, because the callers expect the end panel right after
        // the loop. The clock moves before the key is tapped, so buyAt 10 means a tap after the
        // tenth step.
        for (int bar = 1; bar <= 61; ++bar) {
            device.clock->advance(itime);
            if (bar == buyAt)
                qmxtest::tap(room->btnBuy());
            if (bar == sellAt)
                qmxtest::tap(room->btnSell());
        }
    }

    arenatest::FakeDevice device;
    arenatest::SoundLog sounds;
};

TEST_F(ProgramArenaTest, APracticeRoundPlaysItsSixtyBarsAndLeadsBackToTheLobby)
{
    KlinearenaMain *lobby = openLobby();
    ASSERT_NE(lobby, nullptr);
    // Taken before the practice key is used: the lobby has already counted its first answer, and
    // only a higher count shows that the practice game has arrived.
    const int before = lobby->answers();
    lobby->btnTrainingAction();
    ASSERT_TRUE(qmxtest::waitFor([lobby, before] { return lobby->answers() > before; }, 20000));
    ASSERT_TRUE(lobby->btnBeginGame()->isEnabled());
    qmxtest::tap(lobby->btnBeginGame());

    auto *room = onTop<KlinearenaGameRoom>();
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(room->isTraining());
    ASSERT_TRUE(room->klineArena());
    const KlineArena game = *room->klineArena();
    EXPECT_GT(game.klineArenaId, 0);
    EXPECT_LT(game.endTime, game.startTime); // the window's first day, then its last
    ASSERT_TRUE(started(room));
    ASSERT_EQ(room->klineView()->series().netKLineArray().size(), 60);
    // endTime is the earlier date here, so the bars run from oldest to newest: the first carries
    // endTime and the last startTime.
    EXPECT_EQ(room->klineView()->series().netKLineArray().last().stockdate, game.startTime);
    EXPECT_EQ(room->klineView()->series().netKLineArray().first().stockdate, game.endTime);

    playBars(room, 10, 30);
    ASSERT_TRUE(room->isEndPanelShown());
    const QString record = room->createGameResultString();
    // One buy and one sell were made, so the record must hold a "b1s2" entry of either value.
    EXPECT_TRUE(record.contains(QStringLiteral("\"b1s2\":1"))) << record.toStdString();
    EXPECT_TRUE(record.contains(QStringLiteral("\"b1s2\":2"))) << record.toStdString();
    EXPECT_EQ(room->lbResult()->text(), QString::asprintf("%.2f%%", double(room->play().score)));
    // Gives the label check above its weight: a score of zero would match the text even if the
    // trades had not counted.
    EXPECT_NE(room->play().score, 0.0f);
    EXPECT_TRUE(room->lbGameEnd()->text().startsWith(QStringLiteral("这是%1").arg(game.stockName)));

    qmxtest::tap(room->iknowButton());
    ASSERT_TRUE(qmxtest::waitFor([this] { return onTop<KlinearenaMain>() != nullptr; }, 20000));
}

TEST_F(ProgramArenaTest, AFriendsGameFromTheLobbyEndsOnItsResultWithThePlayersYields)
{
    KlinearenaMain *lobby = openLobby();
    ASSERT_NE(lobby, nullptr);
    int open = -1;
    for (int i = 0; i < lobby->klineArray().size() && open < 0; ++i) {
        // isPart 1 marks a game that is passed over here; the loop stops at the first other one,
        // because open is then no longer negative.
        if (lobby->klineArray().at(i)->isPart != 1)
            open = i;
    }
    ASSERT_GE(open, 0) << "the demo account has a game to play";
    // Copied, so that the id and the player names can still be compared after the lobby has given
    // way to the room and the result.
    const KlineArena listed = *lobby->klineArray().at(open);
    lobby->startActionGame(open);
    ASSERT_TRUE(lobby->isBeginPanelShown());
    qmxtest::tap(lobby->btnBeginGame());

    auto *room = onTop<KlinearenaGameRoom>();
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(started(room));
    ASSERT_EQ(room->klineView()->series().netKLineArray().size(), 60);
    playBars(room, 8, 55);
    ASSERT_TRUE(room->isEndPanelShown());
    // Read while the room is still on screen; the tap below leaves it, and the pointer is not used
    // after that.
    const float mine = room->play().score;
    qmxtest::tap(room->iknowButton());

    KlinearenaResult *result = nullptr;
    // The condition also fills result: each poll stores what is on top, and the wait ends with the
    // first pointer that is not null.
    ASSERT_TRUE(qmxtest::waitFor([&] { return (result = onTop<KlinearenaResult>()) != nullptr; }, 20000));
    ASSERT_TRUE(qmxtest::waitFor([result] { return result->resultAnswers() >= 1; }, 20000));
    ASSERT_TRUE(result->klineArena());
    EXPECT_EQ(result->klineArena()->klineArenaId, listed.klineArenaId);
    // Every player of the game is listed (by name); the demo account with the yield it just played.
    EXPECT_EQ(result->resultArray().size(), listed.partNames.split(QLatin1Char(',')).size());
    const QString myName = program.accounts->account(userId)->name;
    bool found = false;
    for (const KlineArenaResultPart &part : result->resultArray()) {
        if (part.name != myName)
            continue;
        found = true;
        // Both sides are compared as text with two decimals, the form in which a player sees the
        // yield, and not as raw floats.
        EXPECT_EQ(KlinearenaResult::yieldText(part), QString::asprintf("%0.2f%%", double(mine)));
    }
    EXPECT_TRUE(found);
    // The yields are on the screen, in the players' table.
    ui::TableView *table = result->tvPart();
    int shown = 0;
    for (int row = 0; row < result->numberOfRowsInSection(table, 0); ++row) {
        ui::TableViewCell *cell = result->cellForRowAtIndexPath(table, {0, row});
        const auto *yield = qobject_cast<QLabel *>(ui::viewWithTag(cell, 3));
        if (yield && yield->text() == QString::asprintf("%0.2f%%", double(mine)))
            ++shown;
    }
    // At least one and not exactly one, since another player may have reached the same yield.
    EXPECT_GE(shown, 1);
}

TEST_F(ProgramArenaTest, ARankedPlayersMatchOfThePublicArenaReplays)
{
    auto *home = present<KLinearenaPublicMainVC>(QStringLiteral("KLinearenaPublicMainVC"));
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([home] { return !home->rankArray().isEmpty(); }, 20000));
    int row = -1;
    for (int i = 0; i < home->rankArray().size() && row < 0; ++i) {
        // Only an entry with a positive recordId has a match that can be replayed.
        if (home->rankArray().at(i).recordId > 0)
            row = i;
    }
    ASSERT_GE(row, 0) << "a ranked player with a match";
    // Row 0 of the table is the session card, so entry 0 of rankArray() sits in row 1.
    home->didSelectRowAtIndexPath(home->tvRank()->tableView(), {0, row + 1});

    auto *room = onTop<KLinearenaPublicGameRoomVC>();
    ASSERT_NE(room, nullptr);
    // btnWait showing counts as an end of the wait too; the next assertion then fails with that
    // key's text as its message.
    ASSERT_TRUE(qmxtest::waitFor([room] { return room->isBarTimerRunning() || room->views().btnWait->isVisible(); },
                                 20000));
    ASSERT_TRUE(room->isBarTimerRunning()) << room->views().btnWait->text().toStdString();
    EXPECT_EQ(room->views().klineView->series().netKLineArray().size(), 60);
    // Nothing of the match panel stands over the replay's own key.
    EXPECT_FALSE(room->views().matchView->isVisible());
    EXPECT_TRUE(room->views().btnEndPlayGame->isVisible());
    // Single seconds and not one jump of 61, so the replay's timer is driven bar by bar until it
    // has counted 61 and stopped.
    for (int second = 1; second <= 61; ++second)
        device.clock->advance(1.0);
    EXPECT_EQ(room->count(), 61);
    EXPECT_FALSE(room->isBarTimerRunning());
    EXPECT_FALSE(room->views().btnWait->isVisible());
}

} // namespace
