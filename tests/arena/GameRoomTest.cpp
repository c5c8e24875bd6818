/*
 * Drives the game screen through whole games: loading, countdown, sixty bars, trades, upload,
 * replay and sharing. Two kinds of time are at work: game time moves when a test advances the fake
 * clock, while replies come in real time and are awaited with waitFor. A room takes its game and
 * options from the shared cache, so openRoom fills the cache before it builds the room and calls
 * the view callbacks by hand. The upload's state is read from updataFinishType: -1 for none, 2
 * while under way, 1 when done and 0 when failed.
 */
#include "arena/KlinearenaGameRoom.h"

#include "AccountStore.h"
#include "ArenaStandinFixture.h"
#include "FriendIndexRoutes.h"
#include "MarketRoutes.h"
#include "SimulatedMarket.h"
#include "arena/DrawKLine.h"
#include "bundle/BundleData.h"
#include "core/QMXCache.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/HttpQueue.h"
#include "net/NetWorkManage.h"
#include "net/QMXStockManager.h"
#include "platform/Animation.h"
#include "platform/UserDefaults.h"
#include "platform/Window.h"
#include "support/SignIn.h"
#include "support/WidgetHelpers.h"

#include <QFontMetrics>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// A friend's result row of "dlist" / "mlist": a record with the given members by bar index of the
// room's bars.
QVariantMap resultRow(const QList<KLine> &bars, const QString &name, const QMap<int, QVariantMap> &members)
{
    QJsonObject record;
    // A record is keyed by the bar's date as text. The tests name bars by index, and this turns
    // the index into the date the room looks up.
    for (auto it = members.cbegin(); it != members.cend(); ++it)
        record.insert(QString::number(bars.at(it.key()).stockdate), QJsonObject::fromVariantMap(it.value()));
    // Without members the record is an empty text and not "{}", the form of a friend who finished
    // without a record.
    return {{"name", name},
            {"userId", "10003"},
            {"resultDesc", members.isEmpty() ? QString() : QString::fromUtf8(QJsonDocument(record).toJson())}};
}

QVariantMap member(double score, int type, int face, int b1s2)
{
    // The score is a text with two decimals and the rest are numbers. Type 1 is a long position
    // and -1 a short one, face 0 means no face, and b1s2 is 1 for a buy, 2 for a sale and 0 for
    // neither.
    return {{"score", QString::asprintf("%.2f", score)}, {"type", type}, {"face", face}, {"b1s2", b1s2}};
}

// Owns the room under test. openRoom returns a plain pointer that stays valid until the next
// openRoom or the end of the test.
class GameRoomTest : public arenatest::ArenaStandinFixture {
protected:
    void TearDown() override
    {
        // The room goes first, while the fixture it was opened under is still in place.
        m_room.reset();
        ArenaStandinFixture::TearDown();
    }

    // The room shown for a game (with the cache keys given), loaded and started.
    KlinearenaGameRoom *openRoom(const QVariantMap &game, const QVariantMap &keys = {}, bool waitForStart = true,
                                 QSize size = QSize(568, 320))
    {
        QMXCache &cache = QMXCache::shareQMXCache();
        // The cache entries must be there before the room is built and loaded, since it finds its
        // game and its options in them.
        cache.putValueToParamDictionary(arenakeys::Model, game, arenakeys::Game);
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            cache.putValueToParamDictionary(arenakeys::Model, it.value(), it.key());
        // A second call in one test replaces the earlier room, and pointers to that one are then
        // dangling.
        m_room = std::make_unique<KlinearenaGameRoom>();
        // The size is set before viewDidLoad so that the views are laid out for it.
        m_room->resize(size);
        m_room->viewDidLoad();
        m_room->viewDidAppear(false);
        // Tests of failing loads pass false, because their room does not start and the wait would
        // last the whole 15 seconds.
        if (waitForStart) {
            EXPECT_TRUE(qmxtest::waitFor([this] { return m_room->isStarted(); }, 15000));
        }
        return m_room.get();
    }

private:
    std::unique_ptr<KlinearenaGameRoom> m_room;
};

TEST_F(GameRoomTest, ThreeSecondsABar)
{
    KlinearenaGameRoom *room = openRoom(game(0));
    EXPECT_EQ(room->itime(), 3.0f);
    EXPECT_EQ(device.idleTimer->changes, QStringList({"disabled"}));
    // All sixty bars are loaded in advance; the game then reveals them one at a time.
    EXPECT_EQ(room->klineView()->series().netKLineArray().size(), 60);
    EXPECT_TRUE(room->klineView()->coordinateArray().isEmpty()); // nothing shown before bar 1
    EXPECT_EQ(sounds.count("kline_321kaishi"), 1);
    // the countdown: four phases of 0.699 s, each starting at 220 x 220 in the middle
    ASSERT_TRUE(room->countdownView());
    // A square of 220 in the middle of 568 x 320 starts at (568 - 220) / 2 = 174 and (320 - 220) /
    // 2 = 50.
    EXPECT_EQ(room->countdownView()->geometry().center(), QRect(174, 50, 220, 220).center());
    qmxtest::screenshot(room, QStringLiteral("arena_room_countdown"));
    EXPECT_EQ(room->animationFor321(), 1);
    device.clock->advance(0.699);
    EXPECT_EQ(room->animationFor321(), 2);
    // Two phases in one step: the clock fires the timers in between at their own times, so phase 3
    // is passed through and phase 4 reached.
    device.clock->advance(0.699 * 2);
    EXPECT_EQ(room->animationFor321(), 4);
    device.clock->advance(0.699);
    EXPECT_EQ(room->animationFor321(), 0);
    EXPECT_FALSE(room->countdownView());
    EXPECT_EQ(room->play().count, 0);
    // The countdown took 4 * 0.699 = 2.796 s, so 0.204 s remain until the first bar at 3 s. The
    // bar's interval therefore runs from the start of the countdown, not from its end.
    device.clock->advance(3.0 - 4 * 0.699); // t = 3 s
    EXPECT_EQ(room->play().count, 1);
    EXPECT_EQ(room->klineView()->coordinateArray().size(), 1);
    EXPECT_EQ(room->lbShowRealprice()->text(),
              QString::asprintf("%.2f", double(room->klineView()->series().netKLineArray()[0].realprice)));
    // five friends finished: the first four in the slots, names since the results came
    EXPECT_EQ(room->friendSlots()[0].name->text(), QStringLiteral("江南价投"));
    EXPECT_EQ(room->friendSlots()[3].name->text(), QStringLiteral("量化阿杰"));
    // 180 s at 3 s a bar makes 60 bars. All are shown, but the game is not over yet.
    device.clock->advance(177.0); // t = 180 s
    EXPECT_EQ(room->play().count, 60);
    EXPECT_TRUE(room->isProgressTimerRunning());
    device.clock->advance(0.5); // t = 180.5 s: the bar is full and stops
    EXPECT_FALSE(room->isProgressTimerRunning());
    EXPECT_GE(room->currentProgress(), 1.0f);
    // The full bar is 552 wide, the room's width less 16.
    EXPECT_EQ(room->ivProgress()->width(), 568 - 16);
    EXPECT_FALSE(room->isEndPanelShown());
    // The 61st tick at 183 s finds no bar left and ends the game. That is why other tests advance
    // 3.0 * 61 to reach the end.
    device.clock->advance(2.5); // t = 183 s: the end
    EXPECT_TRUE(room->isEndPanelShown());
    EXPECT_FALSE(room->isBarTimerRunning());
    EXPECT_EQ(room->updataFinishType(), 2);
    // No trade was made, so the result is zero.
    EXPECT_EQ(room->lbResult()->text(), QStringLiteral("0.00%"));
    EXPECT_TRUE(room->lbGameEnd()->text().startsWith(QStringLiteral("这是") + game(0).value("stockName").toString()));
    // The upload's answer arrives in real time; advancing the game clock would not bring it.
    ASSERT_TRUE(qmxtest::waitFor([room] { return room->updataFinishType() == 1; }, 10000));
    qmxtest::screenshot(room, QStringLiteral("arena_room_end_panel"));
}

TEST_F(GameRoomTest, APlayedGameIsUploadedAndReadBack)
{
    KlinearenaGameRoom *room = openRoom(game(1));
    EXPECT_TRUE(room->friendSlots()[1].name->text().isEmpty()); // one friend finished
    // Five bars are shown after 15 s, the newest at index 4.
    device.clock->advance(3.0 * 5);
    room->buyAction();
    EXPECT_EQ(room->lbMypdkInfo()->text(), QStringLiteral("全仓做多"));
    EXPECT_EQ(room->btnSell()->text(), QStringLiteral("平仓"));
    // It is enough that the buy key is either hidden or disabled; the test does not fix which.
    EXPECT_FALSE(room->btnBuy()->isVisible() && room->btnBuy()->isEnabled());
    room->showFaceAction();
    EXPECT_TRUE(room->isShowFace());
    room->btnHitFaceAction(3);
    EXPECT_EQ(sounds.count("kline_guzhang"), 1);
    EXPECT_TRUE(room->btnMyFace()->isVisibleTo(room));
    device.clock->advance(3.0 * 25); // bar 30
    // The face was chosen while five bars were shown, and it is recorded on index 5, the bar that
    // came next.
    EXPECT_EQ(room->play().bars()[5].face, 3);
    EXPECT_FALSE(room->btnMyFace()->isVisibleTo(room));
    // The first sale closes the long position and the second opens a short one, so the label below
    // reads as short.
    room->sellAction();
    room->sellAction(); // and a short
    EXPECT_EQ(room->lbMypdk()->text(), QStringLiteral("空"));
    qmxtest::screenshot(room, QStringLiteral("arena_room_bar30"));
    // 30 ticks have passed, and 31 more make the 61 that end the game.
    device.clock->advance(3.0 * 31); // the end
    ASSERT_TRUE(room->isEndPanelShown());
    // the result waits in the pending store until the server has it
    ASSERT_TRUE(qmxtest::waitFor([room] { return room->updataFinishType() == 1; }, 10000));
    EXPECT_TRUE(platform::UserDefaults::standard().map(arenakeys::GameResults).isEmpty());
    // Read now, because iknowAction empties the bars and the date could not be looked up
    // afterwards.
    const qint64 faceDay = room->play().bars()[5].stockdate;
    room->iknowAction();
    EXPECT_EQ(room->lastOpened(), QStringLiteral("KlinearenaResult"));
    EXPECT_TRUE(room->play().bars().isEmpty()); // the chart is cleared for the next screen
    EXPECT_EQ(device.idleTimer->changes.last(), QStringLiteral("enabled"));
    const QVariantMap reply = arena->answer(QStringLiteral("findFinishKlineArena"),
                                            {{"klineArenaId", game(1).value("klineArenaId").toString()}}, userId);
    const QVariantList mine = reply.value("mlist").toList();
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine[0].toMap().value("resultDesc").toString(), room->resultDesc());
    const QJsonObject record = QJsonDocument::fromJson(room->resultDesc().toUtf8()).object();
    // The record has an entry for each of the sixty bars, not just for those with a trade or a
    // face.
    EXPECT_EQ(record.size(), 60);
    EXPECT_EQ(record.value(QString::number(faceDay)).toObject().value("face").toInt(), 3);
    EXPECT_EQ(mine[0].toMap().value("score").toString(), QString::asprintf("%.2f", double(room->play().score)));
}

TEST_F(GameRoomTest, AReplayOfOneBarASecondEndsSilently)
{
    KlinearenaGameRoom *room = openRoom(game(2), {{arenakeys::History, true}});
    EXPECT_TRUE(room->isHistory());
    EXPECT_EQ(room->itime(), 1.0f);
    EXPECT_FALSE(room->btnBuy()->isVisibleTo(room));
    EXPECT_FALSE(room->btnFace()->isVisibleTo(room));
    EXPECT_TRUE(room->btnEndPlay()->isVisibleTo(room));
    // The room takes the replay key out of the cache as it reads it, so the next room does not
    // become a replay by accident.
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(arenakeys::Model, arenakeys::History).isValid());
    device.clock->advance(30.0);
    EXPECT_EQ(room->play().count, 30);
    // the recorded trades come back as arrows; the own score is the recorded one
    int arrows = 0;
    // Only the thirty bars shown so far are searched for trades.
    for (int i = 0; i < 30; ++i)
        arrows += room->play().bars()[i].b1s2 != 0;
    EXPECT_GT(arrows, 0);
    EXPECT_NE(room->lbMyScore()->text(), QString());
    qmxtest::screenshot(room, QStringLiteral("arena_room_replay"));
    // 61 ticks in all, the count that would end a live game. A replay just stops: no end panel,
    // and no upload, so the state stays -1.
    device.clock->advance(31.0);
    EXPECT_FALSE(room->isBarTimerRunning());
    EXPECT_FALSE(room->isEndPanelShown());
    EXPECT_EQ(room->updataFinishType(), -1);
    EXPECT_TRUE(room->btnEndPlay()->isVisibleTo(room));
    room->btnEndPlayAction();
    EXPECT_EQ(room->lastOpened(), QStringLiteral("KlinearenaResult"));
}

TEST_F(GameRoomTest, BarsThatFailLeaveABackButton)
{
    // The request succeeds but brings an empty list; a game without bars must be treated as a
    // failed load.
    standin().setReply(QStringLiteral("findDateKlineBybAnda"), QVariantMap{{"kList", QVariantList()}});
    KlinearenaGameRoom *room = openRoom(game(0), {}, false);
    ASSERT_TRUE(qmxtest::waitFor([room] { return room->backButtonAfterFailure() != nullptr; }, 10000));
    EXPECT_EQ(room->backButtonAfterFailure()->text(), QStringLiteral("网络异常，点击返回"));
    // A button of 200 x 50 in the middle: (568 - 200) / 2 = 184 and (320 - 50) / 2 = 135.
    EXPECT_EQ(room->backButtonAfterFailure()->geometry(), QRect(184, 135, 200, 50));
    // The condition is never true, so this simply runs the event loop for 300 ms. A start or a
    // countdown that came late would show in the checks that follow.
    qmxtest::waitFor([] { return false; }, 300);
    EXPECT_FALSE(room->isStarted());
    EXPECT_FALSE(room->countdownView());
    EXPECT_EQ(device.idleTimer->changes.last(), QStringLiteral("enabled")); // the device may sleep
    qmxtest::tap(room->backButtonAfterFailure());
    EXPECT_EQ(room->closeCount(), 1);
}

TEST_F(GameRoomTest, RefusedAndTimedOutRequestsLeaveTheBackButton)
{
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "timed out");
        // The timeout belongs to the shared queue and outlives the room, so it is saved here and
        // put back at the end of the pass.
        const int timeout = HttpQueue::shared().timeout();
        if (refused) {
            QTcpServer closed;
            ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
            const quint16 port = closed.serverPort();
            // The port was free a moment ago and now has no listener, so connecting to it is
            // refused.
            closed.close();
            pointBaseUrlsAt(port);
        } else {
            pointBaseUrlsAt(standin().httpPort());
            HttpQueue::shared().setTimeout(300);
            // The answer is held for 3000 ms against a timeout of 300 ms, so the client gives up
            // first.
            standin().setReply(QStringLiteral("findDateKlineBybAnda"), QVariantMap{{"kList", QVariantList()}}, 200, 3000);
        }
        // Both managers are released once the URLs have changed, before the room makes its
        // requests.
        ComponentsNetWorkManage::netWorkRelease();
        NetWorkManage::netWorkRelease();
        const QVariantMap g = game(0);
        KlinearenaGameRoom *room = openRoom(g, {}, false);
        EXPECT_TRUE(qmxtest::waitFor([room] { return room->backButtonAfterFailure() != nullptr; }, 8000));
        EXPECT_FALSE(room->isStarted());
        EXPECT_EQ(device.idleTimer->changes.last(), QStringLiteral("enabled"));
        HttpQueue::shared().setTimeout(timeout);
        standin().clearReplies();
        pointBaseUrlsAt(standin().httpPort());
    }
}

TEST_F(GameRoomTest, FailedResultsBeforeTheBarsStillStartTheGameWithoutFriends)
{
    // the bars come late (the market's own answer, held back), the results fail at once
    const QVariantMap g = game(0);
    // The genuine bars are fetched first so that they can be replayed with a delay; an invented
    // reply might not load as a game.
    const auto bars = market->answer(QStringLiteral("findDateKlineBybAnda"),
                                     {{"fullcode", g.value("fullcode").toString()}, {"num", "60"},
                                      {"date", g.value("startTime").toString()}, {"bAnda", "b"}});
    ASSERT_TRUE(bars);
    // The bars take 600 ms and the failing results come without delay, which fixes the order this
    // test is about.
    standin().setReply(QStringLiteral("findDateKlineBybAnda"), *bars, 200, 600);
    standin().setReply(QStringLiteral("findFinishKlineArena"), QByteArray("not json"), 500);
    KlinearenaGameRoom *room = openRoom(g);
    // The game starts, but the slots stay without names because no results came.
    EXPECT_TRUE(room->friendSlots()[0].name->text().isEmpty());
    EXPECT_FALSE(room->backButtonAfterFailure());
    device.clock->advance(3.0);
    EXPECT_EQ(room->play().count, 1);
}

TEST_F(GameRoomTest, FailedResultsAfterTheBarsStopTheGame)
{
    // The reverse order: the results fail after 800 ms, by which time the bars are expected to be
    // in. In that case the room offers the way back and does not start.
    standin().setReply(QStringLiteral("findFinishKlineArena"), QByteArray("not json"), 500, 800);
    KlinearenaGameRoom *room = openRoom(game(0), {}, false);
    ASSERT_TRUE(qmxtest::waitFor([room] { return room->backButtonAfterFailure() != nullptr; }, 10000));
    EXPECT_FALSE(room->isStarted());
}

TEST_F(GameRoomTest, AShareTypeWhoseStartIsRefusedClosesTheRoom)
{
    QVariantMap stranger = game(0);
    // An id that is not among the user's games makes the server refuse the start that the share
    // type asks for.
    stranger["klineArenaId"] = 999999; // not a game of this user
    KlinearenaGameRoom *room = openRoom(stranger, {{arenakeys::ShareType, 2}}, false);
    // The room closes by itself here, without the back button that a failed load shows.
    ASSERT_TRUE(qmxtest::waitFor([room] { return room->closeCount() == 1; }, 10000));
    EXPECT_FALSE(room->isStarted());
}

TEST_F(GameRoomTest, AFailedUploadIsKeptAndRetried)
{
    standin().setReply(QStringLiteral("finishKlineArena"), QByteArray("not json"), 500);
    KlinearenaGameRoom *room = openRoom(game(1));
    // Sixty bars and the tick that ends the game.
    device.clock->advance(3.0 * 61);
    ASSERT_TRUE(room->isEndPanelShown());
    // the answer fails; a second later the state is "failed" (the main thread is never held)
    ASSERT_TRUE(qmxtest::waitFor([room] { return room->isPausingAfterFailedUpload(); }, 10000));
    EXPECT_EQ(room->updataFinishType(), 2);
    device.clock->advance(1.0);
    EXPECT_EQ(room->updataFinishType(), 0);
    const QVariantMap stored = platform::UserDefaults::standard().map(arenakeys::GameResults);
    const QString id = game(1).value("klineArenaId").toString();
    // Results are stored under the game's id, with the record and the user they belong to.
    ASSERT_TRUE(stored.contains(id));
    EXPECT_EQ(stored.value(id).toMap().value("KA_DEFINE_RESULTDESC").toString(), room->resultDesc());
    EXPECT_EQ(stored.value(id).toMap().value("KA_DEFINE_USERID").toString(), userId);
    // acknowledging uploads again; now it goes through and the store lets it go
    standin().clearReply(QStringLiteral("finishKlineArena"));
    // With the state at 0, acknowledging starts a new upload; its success opens the result screen
    // and removes the stored result.
    room->iknowAction();
    ASSERT_TRUE(qmxtest::waitFor([room] { return room->updataFinishType() == 1; }, 10000));
    EXPECT_EQ(room->lastOpened(), QStringLiteral("KlinearenaResult"));
    EXPECT_FALSE(platform::UserDefaults::standard().map(arenakeys::GameResults).contains(id));
}

TEST_F(GameRoomTest, AFalseSuccessCountsAsDoneButKeepsTheResult)
{
    // A well-formed answer that says no, unlike the broken reply with status 500 in the test
    // before. It leads to state 1, not to the pause and state 0.
    standin().setReply(QStringLiteral("finishKlineArena"), QVariantMap{{"success", false}});
    KlinearenaGameRoom *room = openRoom(game(1));
    device.clock->advance(3.0 * 61);
    ASSERT_EQ(room->updataFinishType(), 2);
    // The upload is still running, so nothing can open yet; the request to go on is remembered
    // until the answer comes.
    room->iknowAction(); // while the upload runs: the answer opens the next screen
    ASSERT_TRUE(qmxtest::waitFor([room] { return room->updataFinishType() == 1; }, 10000));
    EXPECT_EQ(room->lastOpened(), QStringLiteral("KlinearenaResult"));
    // The stored copy stays although the state says done, since the server did not confirm the
    // result.
    EXPECT_TRUE(platform::UserDefaults::standard().map(arenakeys::GameResults).contains(game(1).value("klineArenaId").toString()));
}

TEST_F(GameRoomTest, PracticeSubmitsItsScoreAndLeadsToTheLobby)
{
    // A practice game is handed out by the server on request and is not one of the fixture's
    // games.
    const QVariantMap practice = arena->answer(QStringLiteral("training"), {}, userId).value("KlineArena").toMap();
    KlinearenaGameRoom *room = openRoom(practice, {{arenakeys::Training, true}});
    EXPECT_TRUE(room->isTraining());
    EXPECT_EQ(room->klineView()->geometry().top(), 34);
    device.clock->advance(3.0 * 61);
    ASSERT_TRUE(room->isEndPanelShown());
    // Practice keeps no record by date; just the score is sent, to an address of its own, as the
    // two request counts confirm.
    EXPECT_TRUE(room->resultDesc().isEmpty());
    room->iknowAction();
    ASSERT_TRUE(qmxtest::waitFor([room] { return room->updataFinishType() == 1; }, 10000));
    EXPECT_EQ(room->lastOpened(), QStringLiteral("KlinearenaMain"));
    EXPECT_EQ(standin().requestCount(QStringLiteral("trainingScore")), 1);
    EXPECT_EQ(standin().requestCount(QStringLiteral("finishKlineArena")), 0);
}

TEST_F(GameRoomTest, LeavingAndComingBackStartsAgain)
{
    KlinearenaGameRoom *room = openRoom(game(0));
    device.clock->advance(3.0 * 12);
    room->buyAction();
    // Leaving in the middle of a game gives it up: the timer stops and nothing is put into the
    // store of pending results.
    room->viewWillDisappear(false);
    EXPECT_FALSE(room->isBarTimerRunning());
    EXPECT_TRUE(platform::UserDefaults::standard().map(arenakeys::GameResults).isEmpty()); // nothing stored
    // Appearing again loads everything anew. The earlier purchase is gone, and the money is back
    // at its opening 100000.
    room->viewDidAppear(false);
    ASSERT_TRUE(qmxtest::waitFor([room] { return room->isStarted(); }, 15000));
    EXPECT_EQ(room->play().count, 0);
    EXPECT_EQ(room->play().type, 0);
    EXPECT_FLOAT_EQ(room->play().overage, 100000.0f);
    device.clock->advance(3.0);
    EXPECT_EQ(room->play().count, 1);
}

TEST_F(GameRoomTest, ResigningAtBar20PausesTheGame)
{
    KlinearenaGameRoom *room = openRoom(game(0));
    device.clock->advance(60.0);
    ASSERT_EQ(room->play().count, 20);
    // One second into the wait for bar 21, so that the pause falls between two ticks.
    device.clock->advance(1.0);
    room->applicationWillResignActive();
    // Thirty seconds would be ten bars if the timer were still running.
    device.clock->advance(30.0);
    EXPECT_EQ(room->play().count, 20);
    room->applicationDidBecomeActive();
    // The interval starts afresh on return: the second spent before the pause does not count, and
    // bar 21 comes a full 3 s later, not 2.
    device.clock->advance(2.9);
    EXPECT_EQ(room->play().count, 20);
    device.clock->advance(0.1);
    EXPECT_EQ(room->play().count, 21);
    // 21 bars and 41 more intervals go one past the 61st tick, so the game is over.
    device.clock->advance(3.0 * 41); // the end
    ASSERT_FALSE(room->isBarTimerRunning());
    room->applicationWillResignActive();
    // Becoming active again resumes a paused game but must not restart one that has ended.
    room->applicationDidBecomeActive();
    EXPECT_FALSE(room->isBarTimerRunning());
}

TEST_F(GameRoomTest, ThePlayersPanel)
{
    KlinearenaGameRoom *room = openRoom(game(0));
    // Five friends for four slots, chosen to differ: a record over two bars, none at all, one bar
    // only, a text that is no JSON, and one too many.
    const QVariantMap reply{
        {"dlist", QVariantList{resultRow(room->play().bars(), "甲", {{0, member(1.5, 1, 0, 1)}, {1, member(2.25, 1, 3, 2)}}),
                               resultRow(room->play().bars(), "乙", {}),
                               resultRow(room->play().bars(), "丙", {{0, member(-3, -1, 2, 0)}}),
                               QVariantMap{{"name", "丁"}, {"resultDesc", "not json"}},
                               resultRow(room->play().bars(), "戊", {{0, member(9, 1, 0, 0)}})}},
        {"mlist", QVariantList{resultRow(room->play().bars(), "我", {{1, member(4.5, -1, 1, 2)}})}}};
    // The reply's handler is called directly, replacing the friends loaded at the start with rows
    // made for the room's own dates.
    room->requestFindGameDescFinished(reply);
    // names only at the start
    const auto &seats = room->friendSlots();
    const QStringList names{seats[0].name->text(), seats[1].name->text(), seats[2].name->text(), seats[3].name->text()};
    EXPECT_EQ(names, QStringList({"甲", "乙", "丙", "丁"})); // the fifth is left out
    for (const auto &s : seats) {
        EXPECT_EQ(s.score->text(), QStringLiteral("--.--%"));
        EXPECT_EQ(s.pdk->text(), QStringLiteral("--"));
    }
    QList<KLine> &bars = room->play().bars();
    // The panel is filled for the bar passed in: its date picks the entry from each record.
    room->refreshTopInfo(&bars[0]);
    EXPECT_EQ(seats[0].score->text(), QStringLiteral("1.50%"));
    EXPECT_EQ(seats[0].pdk->text(), QStringLiteral("多"));
    EXPECT_EQ(seats[0].talk->text(), QStringLiteral("全 买"));
    EXPECT_TRUE(seats[0].talk->isVisibleTo(room));
    EXPECT_EQ(seats[1].score->text(), QStringLiteral("--.--%")); // finished without a record
    EXPECT_EQ(seats[2].score->text(), QStringLiteral("-3.00%"));
    EXPECT_EQ(seats[2].talk->property("picture").toString(), QStringLiteral("kline_talk_blue"));
    EXPECT_EQ(seats[3].score->text(), QStringLiteral("--.--%")); // a record that is no JSON keeps the slot
    // Sounds heard so far, such as the countdown's, are set aside so that the check below sees
    // just what the next refresh adds.
    const int liveSounds = int(sounds.names.size());
    room->refreshTopInfo(&bars[1]);
    // face 3 and a sale on one bar: the face on the green ground with "全 卖"; silent in a live game
    EXPECT_EQ(seats[0].talk->property("picture").toString(), QStringLiteral("kline_talk_green"));
    EXPECT_EQ(seats[0].talk->text(), QStringLiteral("全 卖"));
    EXPECT_EQ(seats[0].talk->property("face").toInt(), 3);
    EXPECT_EQ(int(sounds.names.size()), liveSounds);
    // a record without this date keeps the previous bar's score and position, bubble hidden
    EXPECT_EQ(seats[2].score->text(), QStringLiteral("-3.00%"));
    EXPECT_EQ(seats[2].pdk->text(), QStringLiteral("空"));
    EXPECT_FALSE(seats[2].talk->isVisibleTo(room));
    // the player's own record
    EXPECT_EQ(room->lbMyScore()->text(), QStringLiteral("4.50%"));
    EXPECT_EQ(room->lbMypdkInfo()->text(), QStringLiteral("全仓做空"));
    // The player's recorded trade is written into the bar itself, which is where the chart takes
    // its arrows from.
    EXPECT_EQ(bars[1].b1s2, 2);
    EXPECT_EQ(room->myFace(), 1);
}

// On either phone the four friends' slots and the price lie inside the turned window, each text
// clear of the others and shown whole.
TEST_F(GameRoomTest, TheSlotsAndThePriceLieInsideTheTurnedWindowOfEitherPhone)
{
    for (const int phone : {568, 480}) {
        SCOPED_TRACE(phone);
        // The program's window on that phone, upright: the room takes its width from it.
        ui::Window window(QSize(320, phone));
        KlinearenaGameRoom *room = openRoom(game(0), {}, true, QSize(phone, 320));
        EXPECT_EQ(room->width(), phone);
        QList<KLine> &bars = room->play().bars();
        QVariantList friends;
        // Long values on purpose: names of up to five characters, a score of -10.25 % and a price
        // of 12345.67 fill the labels more than usual ones would.
        for (const char *name : {"江南价投", "老股民李叔", "价值猎手", "量化阿杰"})
            friends << resultRow(bars, name, {{0, member(-10.25, -1, 0, 0)}});
        room->requestFindGameDescFinished(QVariantMap{{"dlist", friends}, {"mlist", QVariantList{}}});
        room->refreshTopInfo(&bars[0]);
        room->klineArenaShowRealprice(12345.67f, 12000.0f);

        // Thirteen labels in all: the price, and three for each of the four friends.
        QList<QLabel *> texts{room->lbShowRealprice()};
        for (const auto &seat : room->friendSlots())
            texts << seat.name << seat.score << seat.pdk;
        const QRect turned(0, 0, phone, 320);
        for (QLabel *label : texts) {
            // A label's own position is relative to its parent, so both corners are mapped into
            // the room before places are compared.
            const QRect place(label->mapTo(room, QPoint(0, 0)), label->size());
            EXPECT_TRUE(turned.contains(place)) << label->text().toStdString() << " at " << place.x() << "," << place.y()
                                                << " " << place.width() << "x" << place.height();
            // A label cuts a text that is too wide without any error, so the width the font needs
            // is compared with the room inside the label.
            EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->contentsRect().width())
                << label->text().toStdString() << " is cut";
            for (QLabel *other : texts) {
                if (other == label)
                    continue;
                const QRect otherPlace(other->mapTo(room, QPoint(0, 0)), other->size());
                // Rectangles that merely touch do not intersect, so neighbours may lie edge to
                // edge.
                EXPECT_FALSE(place.intersects(otherPlace)) << label->text().toStdString() << " lies over "
                                                           << other->text().toStdString();
            }
        }
        EXPECT_EQ(room->friendSlots()[3].score->text(), QStringLiteral("-10.25%"));
    }
}

TEST_F(GameRoomTest, ThePanelsSoundsPlayInAReplayOnly)
{
    KlinearenaGameRoom *room = openRoom(game(2), {{arenakeys::History, true}});
    room->requestFindGameDescFinished(QVariantMap{{"dlist", QVariantList{resultRow(room->play().bars(), "甲", {{1, member(2.25, 0, 3, 2)}})}}});
    // Clears what loading and the countdown played, so the list below holds this refresh alone.
    sounds.names.clear();
    room->refreshTopInfo(&room->play().bars()[1]);
    // The order counts: the sound of the face comes before that of the sale.
    EXPECT_EQ(sounds.names, QStringList({"kline_guzhang", "kline_quansell"}));
}

TEST_F(GameRoomTest, BadResultReplies)
{
    KlinearenaGameRoom *room = openRoom(game(0));
    // Three kinds of damage: lists replaced by a text and a number, a reply that is no object, and
    // a list with a bare number before a row whose fields have the wrong types.
    for (const QVariant &bad : {QVariant(QVariantMap{{"dlist", "text"}, {"mlist", 5}}), QVariant(QStringLiteral("x")),
                                QVariant(QVariantMap{{"dlist", QVariantList{7, QVariantMap{{"name", 12}, {"resultDesc", 3}}}}})}) {
        room->requestFindGameDescFinished(bad);
        room->refreshTopInfo(&room->play().bars()[0]);
    }
    // The slot follows the position in the list: the number 7 at position 0 fills nothing, and the
    // row after it still goes to slot 1.
    EXPECT_EQ(room->friendSlots()[1].name->text(), QStringLiteral("12")); // numbers as texts
    // a member whose numbers are texts
    room->requestFindGameDescFinished(QVariantMap{
        {"dlist", QVariantList{resultRow(room->play().bars(), "甲", {{0, QVariantMap{{"score", "7.5"}, {"type", "1"}, {"face", "0"}, {"b1s2", "1"}}}})}}});
    room->refreshTopInfo(&room->play().bars()[0]);
    EXPECT_EQ(room->friendSlots()[0].score->text(), QStringLiteral("7.50%"));
    EXPECT_EQ(room->friendSlots()[0].talk->text(), QStringLiteral("全 买"));
}

TEST_F(GameRoomTest, AGameWithoutDatesHasNoStockDescription)
{
    QVariantMap undated = game(0);
    // With an end time of 0 there is no period to name, so the sentence about the stock is left
    // empty.
    undated["endTime"] = 0;
    KlinearenaGameRoom *room = openRoom(undated);
    EXPECT_TRUE(room->gameEndString().isEmpty());
    EXPECT_TRUE(room->lbGameEnd()->text().isEmpty());
    // No game time has passed, so the result label still shows its placeholder.
    EXPECT_EQ(room->lbResult()->text(), QStringLiteral("--.--%"));
}

TEST_F(GameRoomTest, DeveloperValuesOnlyForTheNamedAccounts)
{
    // The shorter interval is stored before the room opens, yet it has no effect until the account
    // is on the developers' list.
    QMXCache::shareQMXCache().putValueToParamDictionary(arenakeys::SetupModel, QStringLiteral("0.5"), arenakeys::ITime);
    KlinearenaGameRoom *room = openRoom(game(0));
    EXPECT_EQ(room->itime(), 3.0f);
    // The list is a text separated by commas. The user stands second in it, so a plain comparison
    // with the whole text would not find them.
    platform::UserDefaults::standard().setValue(arenakeys::DeveloperAccounts, QStringLiteral("47,") + userId);
    // The interval is decided when the view appears, so leaving and returning is enough for the
    // new setting to take hold.
    room->viewWillDisappear(false);
    room->viewDidAppear(false);
    EXPECT_EQ(room->itime(), 0.5f);
    // Taken out again because the defaults are shared and would otherwise outlast this room.
    platform::UserDefaults::standard().remove(arenakeys::DeveloperAccounts);
}

} // namespace

namespace {

TEST_F(GameRoomTest, TheStandinsResultsAndComments)
{
    const QString id = game(0).value("klineArenaId").toString();
    const QVariantMap result = arena->answer(QStringLiteral("findResultKlineArena"), {{"klineArenaId", id}}, userId);
    ASSERT_TRUE(result.value("success").toBool());
    const QVariantList parts = result.value("resultList").toList();
    // The user and five friends. The user has not played, which shows as isPart 0 and a score of
    // -99999, so the parts add up to 5.
    ASSERT_EQ(parts.size(), 6);
    int finished = 0;
    for (const QVariant &p : parts) {
        const QVariantMap row = p.toMap();
        if (row.value("userId").toString() == userId) {
            EXPECT_EQ(row.value("isPart").toInt(), 0);
            EXPECT_EQ(row.value("score").toDouble(), -99999.0);
        }
        finished += row.value("isPart").toInt();
    }
    EXPECT_EQ(finished, 5);
    EXPECT_EQ(result.value("isEnd").toInt(), 0);
    // The starting count is kept because the game may already have comments; the checks below look
    // at the change.
    const int before = int(result.value("cList").toList().size());
    EXPECT_LE(before, 12);

    // a reply keeps whom it answers; a forbidden word is refused
    const QVariantMap sent = arena->answer(QStringLiteral("sendComment"),
                                           {{"klineArenaId", id}, {"reUserId", "10003"}, {"content", "回复@江南价投:厉害[大笑]"}}, userId);
    ASSERT_TRUE(sent.value("success").toBool());
    EXPECT_FALSE(arena->answer(QStringLiteral("sendComment"), {{"klineArenaId", id}, {"content", "违禁内容"}}, userId)
                     .value("success").toBool());
    const QVariantList comments =
        arena->answer(QStringLiteral("findResultKlineArena"), {{"klineArenaId", id}}, userId).value("cList").toList();
    // Just one more: the refused comment was not stored. The newest comes first in the list.
    ASSERT_EQ(comments.size(), before + 1);
    const QVariantMap newest = comments.first().toMap();
    EXPECT_EQ(newest.value("reUserId").toString(), "10003");
    EXPECT_EQ(newest.value("userId").toString(), userId);

    // only one's own comment goes
    for (const QVariant &c : comments) {
        // Looks for the first comment by somebody else and tries to delete that one; a single
        // refusal is enough, hence the break.
        const QVariantMap row = c.toMap();
        if (row.value("userId").toString() != userId) {
            EXPECT_FALSE(arena->answer(QStringLiteral("deleteComment"), {{"commentId", row.value("commentId").toString()}}, userId)
                             .value("success").toBool());
            break;
        }
    }
    EXPECT_TRUE(arena->answer(QStringLiteral("deleteComment"), {{"commentId", newest.value("commentId").toString()}}, userId)
                    .value("success").toBool());
    // Back at the starting count, so the user's own comment is gone and the refused deletion
    // removed nothing.
    EXPECT_EQ(arena->answer(QStringLiteral("findResultKlineArena"), {{"klineArenaId", id}}, userId).value("cList").toList().size(),
              before);
    // a stranger's game answers nothing
    EXPECT_FALSE(arena->answer(QStringLiteral("findResultKlineArena"), {{"klineArenaId", "1"}}, userId).value("success").toBool());
}

// ---- sharing the game's screen ----

TEST_F(GameRoomTest, TheEndPanelSharesAPictureAndTheBoastByType)
{
    // Stands in for the sharing services and records what would be posted. It is declared before
    // the room, which uses it when sharing.
    arenatest::ScopedShare recording;
    KlinearenaGameRoom *room = openRoom(game(1));
    device.clock->advance(3.0 * 61);
    ASSERT_TRUE(room->isEndPanelShown());
    ASSERT_TRUE(qmxtest::waitFor([room] { return room->updataFinishType() == 1; }, 10000));
    QMXCache &cache = QMXCache::shareQMXCache();
    struct Case {
        int type;
        std::function<void()> share;
    };
    // The first case goes through a real tap on the end panel's key. That share hides the panel,
    // and the other two call the room's methods directly.
    const QList<Case> cases{{2, [room] { qmxtest::tap(room->shareButton(0)); }},
                            {3, [room] { room->shareToWeixinPengyouquan(); }},
                            {4, [room] { room->sharesToWeiboAction(true); }}};
    for (const Case &c : cases) {
        QVariantMap all = cache.cache();
        // The section is emptied before each share, so values left by the previous one cannot
        // satisfy the checks.
        all.remove(arenakeys::Model);
        cache.setCache(all);
        c.share();
        EXPECT_EQ(room->lastOpened(), QStringLiteral("KLineShareToWeiboViewController")) << c.type;
        EXPECT_FALSE(room->isEndPanelShown()) << c.type;
        EXPECT_EQ(cache.getValueFromModelDictionary(arenakeys::Model, arenakeys::ShareType).toInt(), c.type);
        const QImage shot = cache.getValueFromModelDictionary(arenakeys::Model, arenakeys::WeiboShowImage).value<QImage>();
        EXPECT_EQ(shot.size(), QSize(568, 320)) << c.type;
        const QVariant training = cache.getValueFromModelDictionary(arenakeys::Model, arenakeys::IsTraining);
        // The type is checked because a missing entry would also read as false; this proves that
        // false was really stored.
        EXPECT_EQ(training.typeId(), QMetaType::Bool);
        EXPECT_FALSE(training.toBool());
        const QString text = cache.getValueFromModelDictionary(arenakeys::Model, KlinearenaGameRoom::GameEndShareText).toString();
        EXPECT_EQ(text, KlinearenaGameRoom::shareText(room->play().score, room->gameEndString())) << c.type;
        EXPECT_TRUE(text.startsWith(QStringLiteral("哈，我刚玩了一局Voziz游戏，取得了 %1% 的收益率！[耶]（操作的股票是")
                                        .arg(QString::asprintf("%.2f", double(room->play().score)))));
        EXPECT_TRUE(text.endsWith(QStringLiteral("的K线走势图）谁敢过来和我PK一下？[嘻嘻]")));
    }
    // The two WeChat ways each ask whether WeChat is there, and Weibo does not. Nothing is posted
    // yet: the picture and text wait in the cache for the next screen.
    EXPECT_EQ(recording.share->checks, 2);
    EXPECT_TRUE(recording.share->all.isEmpty());
    EXPECT_EQ(standin().requestCount(QStringLiteral("finishKlineArena")), 1); // uploaded once
}

TEST_F(GameRoomTest, WithoutWeChatItsKeysDoNothing)
{
    arenatest::ScopedShare recording;
    // The recorder now answers that WeChat is not installed.
    recording.share->weChat = false;
    KlinearenaGameRoom *room = openRoom(game(1));
    device.clock->advance(3.0 * 61);
    ASSERT_TRUE(room->isEndPanelShown());
    room->shareToWeixinFriend();
    room->shareToWeixinPengyouquan();
    // Both keys ask and then stop: the panel stays, no screen opens, and no share type is left
    // behind for a later screen to pick up.
    EXPECT_EQ(recording.share->checks, 2);
    EXPECT_TRUE(room->isEndPanelShown());
    EXPECT_FALSE(room->isShareToWeibo());
    EXPECT_TRUE(room->lastOpened().isEmpty());
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(arenakeys::Model, arenakeys::ShareType).isValid());
}

TEST_F(GameRoomTest, SharingWhileTheUploadFailsUploadsAgainAndStays)
{
    arenatest::ScopedShare recording;
    standin().setReply(QStringLiteral("finishKlineArena"), QByteArray("not json"), 500);
    KlinearenaGameRoom *room = openRoom(game(1));
    device.clock->advance(3.0 * 61);
    ASSERT_TRUE(room->isEndPanelShown());
    ASSERT_TRUE(qmxtest::waitFor([room] { return room->isPausingAfterFailedUpload(); }, 10000));
    // The pause after a failed upload lasts a second of game time, and only then is the state 0,
    // from which a share uploads again.
    device.clock->advance(1.0);
    ASSERT_EQ(room->updataFinishType(), 0);
    room->sharesToWeiboAction(true);
    EXPECT_EQ(room->lastOpened(), QStringLiteral("KLineShareToWeiboViewController"));
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(arenakeys::Model, arenakeys::ShareType).toInt(), 4);
    // The count includes the upload at the end of the game, so two means that the share caused one
    // more.
    ASSERT_TRUE(qmxtest::waitFor([this] { return standin().requestCount(QStringLiteral("finishKlineArena")) == 2; }, 10000));
    ASSERT_TRUE(qmxtest::waitFor([room] { return room->isPausingAfterFailedUpload(); }, 10000));
    device.clock->advance(1.0);
    EXPECT_EQ(room->updataFinishType(), 0);
    EXPECT_EQ(room->lastOpened(), QStringLiteral("KLineShareToWeiboViewController")); // no move to the result
    // The second failure replaces the entry under the same game id, so there is still one.
    EXPECT_EQ(platform::UserDefaults::standard().map(arenakeys::GameResults).size(), 1);
}

TEST_F(GameRoomTest, ADirectShareWithoutARecordSharesSixtyBarsAtZero)
{
    arenatest::ScopedShare recording;
    // The user has not played game 1, so the replay finds no record. The share must then show all
    // sixty bars with no trades and a score of zero.
    KlinearenaGameRoom *room = openRoom(game(1), {{arenakeys::History, true}, {arenakeys::DirectShare, true}, {arenakeys::ShareType, 0}});
    // The post is made while the room starts; no game time has to pass.
    ASSERT_EQ(recording.share->all.size(), 1);
    const arenatest::ArenaShare::Post post = recording.share->all.first();
    EXPECT_TRUE(post.toStockBar);
    EXPECT_FALSE(post.backAlert);
    EXPECT_EQ(post.size, QSize(568, 320));
    EXPECT_TRUE(post.text.contains(QStringLiteral("取得了 0.00% 的收益率")));
    // The sixty bars are reached at once, without a tick of the clock.
    EXPECT_EQ(room->play().count, 60);
    ASSERT_EQ(room->play().bars().size(), 60);
    for (const KLine &bar : room->play().bars())
        EXPECT_EQ(bar.b1s2, 0);
    EXPECT_EQ(room->currentProgress(), 1.0f);
    EXPECT_FALSE(room->isBarTimerRunning());
    // Either form will do: the countdown was not created, or it is there but hidden and so not in
    // the picture.
    EXPECT_FALSE(room->countdownView() && room->countdownView()->isVisible());
    EXPECT_EQ(standin().requestCount(QStringLiteral("finishKlineArena")), 0);
    // The share type has been used up, so the next room does not share again.
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(arenakeys::Model, arenakeys::ShareType).isValid());
}

TEST_F(GameRoomTest, AShareFromTheResultMenuPostsTheLastBarToTheFeed)
{
    // the keys the result screen's row "分享到好友圈" leaves
    arenatest::ScopedShare recording;
    const QVariantMap g = game(2); // played by the demo account
    KlinearenaGameRoom *room = openRoom(g, {{arenakeys::History, true}, {arenakeys::DirectShare, true}, {arenakeys::ShareType, 1}});
    ASSERT_EQ(recording.share->all.size(), 1);
    EXPECT_TRUE(room->isDirectShareWeibo());
    EXPECT_TRUE(room->prohibitPlayVoice());
    const arenatest::ArenaShare::Post post = recording.share->all.first();
    // Share type 1 goes to the feed, while type 0 in the test before went to the stock bar.
    EXPECT_FALSE(post.toStockBar);
    EXPECT_FALSE(post.backAlert);
    EXPECT_EQ(post.pictures, 1);
    EXPECT_EQ(post.size, QSize(568, 320));
    // The recorded score is taken from the server, so the label and the text are compared with a
    // value the room did not supply.
    const QVariantList mine = arena->answer(QStringLiteral("findFinishKlineArena"),
                                            {{"klineArenaId", g.value("klineArenaId").toString()}}, userId)
                                  .value("mlist")
                                  .toList();
    ASSERT_EQ(mine.size(), 1);
    const QString recorded = mine.first().toMap().value("score").toString();
    EXPECT_EQ(room->lbMyScore()->text(), recorded + "%");
    // The score passes from text to number and back to two decimals, and must come out as it was
    // recorded.
    EXPECT_EQ(post.text, KlinearenaGameRoom::shareText(recorded.toFloat(), room->gameEndString()));
    EXPECT_TRUE(post.text.contains(QStringLiteral("取得了 %1% 的收益率").arg(recorded)));
    EXPECT_EQ(room->play().count, 60);
    int arrows = 0;
    for (const KLine &bar : room->play().bars())
        arrows += bar.b1s2 != 0 ? 1 : 0;
    EXPECT_GT(arrows, 0); // the recorded trades are drawn
    QMXCache &cache = QMXCache::shareQMXCache();
    EXPECT_FALSE(cache.getValueFromModelDictionary(arenakeys::Model, arenakeys::ShareType).isValid());
    // Left in the cache for the screens behind: after the post, going back should skip one more
    // level.
    EXPECT_TRUE(cache.getValueFromModelDictionary("ZizidoZidura", "ZizidoZiduraShareGoBackToPriorPriorView").toBool());
    // a replay submits nothing again
    EXPECT_EQ(standin().requestCount(QStringLiteral("finishKlineArena")), 0);
    qmxtest::screenshot(room, QStringLiteral("arena_room_direct_share"));
}

} // namespace
