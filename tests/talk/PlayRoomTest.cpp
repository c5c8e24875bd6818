// The issue room against the test store and a recording request fake: opening with and without
// stored floors, the floor requests of each case with their fields, the first, block and jump
// replies, moving the window, choosing floors in the carousel and the selector, play again, play
// or pause, the end of the last floor, comments interrupting floors, downloads, the music, the
// progress tick, the lock screen's information and commands, the proximity sensor, the listeners
// strip, the subscription row, and leaving.
#include "PlayRoomSupport.h"

#include "talk/StockTalkAudienceVC.h"

#include "toolkit/QMXCarousel.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXImageAndDownFile.h"
#include "toolkit/QMXTickerLabel.h"
#include "toolkit/QMXTintedProgressBar.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

using namespace talktest;
using Req = StockTalkRoomRequests;

namespace {

// Gives these tests their own suite name, while the audience tests further down build on the same
// fixture.
class PlayRoom : public PlayRoomFixture {};

// The room's floor request in the order of its arguments. The opening request sends "1" in the
// last two, the later ones leave both empty.
QStringList speakFields(qint64 floor, const QString &addPlay, const QString &info)
{
    return {RoomIssue, QString::number(floor), QStringLiteral("1"), addPlay, info};
}

// ---- opening ------------------------------------------------------------------------------------

TEST_F(PlayRoom, OpeningFromTheStore)
{
    struct Case {
        const char *name;
        qint64 last;     // stored last floor played (0: nothing stored)
        qint64 from, to; // stored floors
        QList<qint64> window;
        int index;
        QString tip;
    };
    // The window is the remembered floor with its stored neighbours: 5 gives 4, 5, 6 with the
    // carousel at index 1. Floor 1 has no neighbour before it, so the window is 1, 2 at index 0
    // although 3 is stored, and no tip is shown. The first case stores nothing, since its range
    // runs from 1 to 0.
    const Case cases[] = {
        {"nothing stored", 0, 1, 0, {}, -1, QString()},
        {"last floor 5 with 4-6 stored", 5, 4, 6, {4, 5, 6}, 1, QStringLiteral("您上次播放到第5楼")},
        {"last floor 1", 1, 1, 3, {1, 2}, 0, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store(c.from, c.to);
        if (c.last > 0) {
            StockTalkSQLManager::updatePlayFloorByIssueId(RoomIssue, c.last);
            // The count 9 differs from the number of stored floors, which shows that the
            // selector's maximum is read from the stored count. Without a stored count the maximum
            // is 1.
            StockTalkSQLManager::updatePlayCountByIssueId(RoomIssue, 9);
        }
        open();
        EXPECT_EQ(room->issueItem().issueId, RoomIssue);
        EXPECT_TRUE(room->isComment());
        EXPECT_EQ(window(), c.window);
        EXPECT_EQ(carouselIndex(), c.index);
        EXPECT_EQ(room->selectView()->getMaxCount(), c.last > 0 ? 9 : 1);
        EXPECT_EQ(room->floorTipsLabel()->isVisible(), !c.tip.isEmpty());
        if (!c.tip.isEmpty()) {
            EXPECT_EQ(room->floorTipsLabel()->text(), c.tip);
        }
        ASSERT_EQ(req->of(Req::GetSpeak).size(), 1);
        // The opening request is the same in the three cases: it starts at floor 1 whatever the
        // store holds.
        EXPECT_EQ(RecordingRoomRequests::texts(req->of(Req::GetSpeak).first()), speakFields(1, "1", "1"));
        EXPECT_EQ(room->ticker()->texts(), QStringList{QStringLiteral("zud")});
        // The room takes the issue id out of the shared dictionary when it opens, so the id cannot
        // leak into the next room.
        EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(StockTalkDict, QStringLiteral("issueId")).isValid());
        // The next case needs a new room, because the window is built from the store on opening.
        // The open requests and the stored floors have to go too.
        delete room.data();
        req->sent.clear();
        forgetFloors();
    }
}

TEST_F(PlayRoom, MessageParametersNameTheIssueByNumberOrDigitsOnly)
{
    // Whole numbers and texts made of digits alone pass. A fraction, a nested object, letters or
    // path characters give an empty id, as do parameters that are no JSON object.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("{\"issueId\":42}"), QStringLiteral("42")},
        {QStringLiteral("{\"issueId\":\"5001\"}"), QStringLiteral("5001")},
        {QStringLiteral("{\"issueId\":\"50a1\"}"), QString()},
        {QStringLiteral("{\"issueId\":4.5}"), QString()},
        {QStringLiteral("{\"issueId\":{\"x\":1}}"), QString()},
        {QStringLiteral("{\"issueId\":\"../1\"}"), QString()},
        {QStringLiteral("[1,2]"), QString()},
        {QStringLiteral("not json"), QString()},
    };
    for (const auto &[params, id] : cases) {
        SCOPED_TRACE(params.toStdString());
        // The same constant serves as the dictionary's name and as the key in it. push() is used
        // instead of open(), so that no plain issue id is present to fall back on.
        QMXCache::shareQMXCache().putValueToParamDictionary(StockTalkPlayVC::MsgParams, params, StockTalkPlayVC::MsgParams);
        push();
        EXPECT_EQ(room->issueItem().issueId, id);
        // With an unusable id the room still opens, but it asks the server for nothing.
        EXPECT_EQ(req->of(Req::GetSpeak).size(), id.isEmpty() ? 0 : 1);
        // The parameters are removed even when they were refused, so a bad message is not read
        // again by the next room.
        EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(StockTalkPlayVC::MsgParams, StockTalkPlayVC::MsgParams).isValid());
        delete room.data();
        req->sent.clear();
    }
}

TEST_F(PlayRoom, FirstReplyStoresTheFloorsAndGivesTheRoles)
{
    struct Case {
        const char *name;
        QString host;
        QVariant guests;
        bool isComment, isHost;
    };
    // Host and guest both lose the listener's role, so isComment is false for either. Guests are
    // recognised in a comma-separated text as well as in a list of numbers, and null means there
    // are none.
    const Case cases[] = {
        {"a listener", QStringLiteral("30001"), QStringLiteral("30002,30003"), true, false},
        {"the host", me(), QString(), false, true},
        {"a guest by text", QStringLiteral("30001"), QStringLiteral("30002,1024"), false, false},
        {"a guest by list", QStringLiteral("30001"), QVariantList{30002, 1024}, false, false},
        {"guests null", QStringLiteral("30001"), QVariant(), true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The store is kept between the cases, so from the second one on floors 1 to 3 are already
        // there when the same reply arrives, and the results must not differ for that.
        open();
        answerOpening({1, 2, 3}, 12, c.host, c.guests);
        EXPECT_TRUE(room->isIdentity());
        EXPECT_EQ(room->isComment(), c.isComment);
        EXPECT_EQ(room->isHost(), c.isHost);
        EXPECT_EQ(room->controlView()->isComment(), c.isComment);
        // The three floors of the reply form the window here, whereas a remembered floor 1 on
        // opening gives just 1 and 2.
        EXPECT_EQ(window(), (QList<qint64>{1, 2, 3}));
        // The count is the reply's totalNum, 12, and not the 3 floors that came with it.
        EXPECT_EQ(StockTalkSQLManager::getPlayCountByIssueId(RoomIssue), 12);
        EXPECT_EQ(room->selectView()->getMaxCount(), 12);
        EXPECT_EQ(room->playCount(), 1234);
        EXPECT_EQ(room->issueItem().bgMusic, QStringLiteral("bgmusic_happy"));
        EXPECT_EQ(room->issueItem().issueTitle, QStringLiteral("周一开盘怎么看？"));
        EXPECT_EQ(room->ticker()->texts(), QStringList{QStringLiteral("周一开盘怎么看？")});
        EXPECT_TRUE(room->ticker()->isRunning());
        // The room reports its listener only after an accepted opening reply. The test of a
        // refused reply checks that this request is then missing.
        ASSERT_EQ(req->of(Req::AddListen).size(), 1);
        EXPECT_EQ(RecordingRoomRequests::texts(req->of(Req::AddListen).first()), (QStringList{RoomIssue, me()}));
        delete room.data();
        req->sent.clear();
    }
}

TEST_F(PlayRoom, ARefusedFirstReplyClosesTheRoomAfterAMoment)
{
    open();
    // Measured with the room already on the stack, so its closing shows as depth - 1.
    const int depth = int(nav()->viewControllers().size());
    QElapsedTimer clock;
    // The clock starts before the reply is given, so the measured time can only be longer than the
    // room's own wait, never shorter.
    clock.start();
    ASSERT_TRUE(req->answer(Req::GetSpeak, QVariantMap{{"success", false}, {"msg", QStringLiteral("节目已删除")}}));
    EXPECT_EQ(toast(), QStringLiteral("节目已删除"));
    // The button and the drag are both shut while the delayed close is pending, so the user cannot
    // leave by hand in the meantime.
    EXPECT_FALSE(room->backButton()->isEnabled());
    EXPECT_FALSE(room->canDragBack());
    EXPECT_TRUE(req->of(Req::AddListen).isEmpty());
    EXPECT_EQ(int(nav()->viewControllers().size()), depth);
    // The room goes a moment later, never sooner (a timer may fire a twentieth early), however
    // late the event loop notices.
    ASSERT_TRUE(qmxtest::waitFor([&] { return int(nav()->viewControllers().size()) == depth - 1; }, 30000));
    EXPECT_GE(clock.elapsed(), StockTalkPlayVC::RefusedCloseMs * 95 / 100) << "closed before the moment was up";
}

TEST_F(PlayRoom, NetworkFailuresGiveTheirOwnToasts)
{
    store(1, 2);
    open();
    // The opening and the floor requests share one operation name. The room has to tell them apart
    // by the kind of request to choose the right text.
    ASSERT_TRUE(req->failOne(Req::GetSpeak));
    EXPECT_EQ(toast(), StockTalkPlayVC::OpeningFailedText);
    // Without a reply the roles stay unknown, but the stored floors remain in the window and can
    // still be used.
    EXPECT_FALSE(room->isIdentity());
    EXPECT_EQ(window(), (QList<qint64>{1, 2}));
    clearToast();
    // The window ends at floor 2 and 3 is not stored, so this sends a request that can fail.
    room->loadNextSpeakList();
    ASSERT_TRUE(req->failOne(Req::GetSpeak));
    EXPECT_EQ(toast(), StockTalkPlayVC::FloorFailedText);
    clearToast();
    req->refuse = true; // nothing goes out: the same as a failure
    // Floor 40 is not stored, so a request is needed. As send returns false and calls nothing
    // back, the room has to show the failure itself.
    room->StockTalkPlaySelectViewDidSelectedFloor(40);
    EXPECT_EQ(toast(), StockTalkPlayVC::FloorFailedText);
}

// ---- the window -----------------------------------------------------------------------------------

TEST_F(PlayRoom, FloorRequestsAtTheWindowsEdges)
{
    // The gap from 4 to 6 gives both groups an edge with a missing neighbour: 4 after the first
    // and 6 before the second.
    store(1, 3);
    store(7, 9);
    open();
    req->sent.clear();
    struct Case {
        const char *name;
        QList<qint64> window; // stored floors made the window
        bool next;
        QStringList fields; // empty: nothing asked
    };
    // Forward, the request starts one after the window: 9 + 1 = 10 and 3 + 1 = 4. Backward it
    // starts five before the window's first floor: 7 - 5 = 2. A window that begins at floor 1 has
    // nothing before it, so nothing is asked.
    const Case cases[] = {
        {"after-last with nothing after 9", {7, 8, 9}, true, speakFields(10, "", "")},
        {"after-last with 4 missing", {1, 2, 3}, true, speakFields(4, "", "")},
        {"before-first from 7", {7, 8, 9}, false, speakFields(2, "", "")},
        {"before-first below 3", {1, 2, 3}, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StockTalkSQLManager::updatePlayFloorByIssueId(RoomIssue, c.window.at(1));
        // While nothing plays, a carousel choice rebuilds the window around the chosen floor.
        // Choosing the middle one, such as 8, gives 7, 8, 9.
        room->StockTalkPlayScrolViewDidSelectItem(floorItem(c.window.at(1)));
        // The choice may itself have asked for floors, so the list is emptied again and what
        // follows comes from the load call alone.
        req->sent.clear();
        if (c.next)
            room->loadNextSpeakList();
        else
            room->loadBeforeSpeakList();
        if (c.fields.isEmpty()) {
            EXPECT_TRUE(req->of(Req::GetSpeak).isEmpty());
        } else {
            ASSERT_EQ(req->of(Req::GetSpeak).size(), 1);
            EXPECT_EQ(RecordingRoomRequests::texts(req->of(Req::GetSpeak).first()), c.fields);
        }
    }
    // Neighbours stored: nothing is asked.
    store(10, 11);
    // With 10 stored the window 7, 8, 9 has its next floor at hand, so the same call that asked
    // for floor 10 above now stays silent.
    room->StockTalkPlayScrolViewDidSelectItem(floorItem(8));
    req->sent.clear();
    room->loadNextSpeakList();
    EXPECT_TRUE(req->of(Req::GetSpeak).isEmpty());
}

TEST_F(PlayRoom, BlockRepliesGrowTheWindow)
{
    struct Case {
        const char *name;
        qint64 chosen;           // carousel choice while idle: the window around it
        QList<qint64> stored;    // before the reply
        QList<qint64> replied;   // floors of the reply
        QList<qint64> window;    // after
        int index;
    };
    // A window of one is rebuilt from the store, and one of two gets the missing neighbour of the
    // chosen floor. Putting 4 in front of 5, 6 moves the carousel from index 0 to 1, so that it
    // stays on floor 5. A window of three is full: 7 and 8 do not enter it.
    const Case cases[] = {
        {"one floor rebuilt", 1, {1}, {2, 3}, {1, 2, 3}, 0},
        {"two floors, at the last: the next appended", 9, {8, 9}, {10}, {8, 9, 10}, 1},
        {"two floors, at the first: the one before put in front", 5, {5, 6}, {4}, {4, 5, 6}, 1},
        {"two floors from floor 1: nothing before it", 1, {1, 2}, {}, {1, 2}, 0},
        {"three floors unchanged", 5, {4, 5, 6}, {7, 8}, {4, 5, 6}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (qint64 n : c.stored)
            StockTalkSQLManager::insertPlayItem(floorItem(n));
        open();
        // The opening request must go first. answer() takes the oldest GetSpeak, which would
        // otherwise be treated as the room's first reply.
        req->sent.clear();
        room->StockTalkPlayScrolViewDidSelectItem(floorItem(c.chosen));
        req->sent.clear();
        // The request is of the AfterLast kind in each case, even where the reply brings a floor
        // from before the window. Which side grows depends on the chosen floor's place and on the
        // store.
        room->requestSpeak(StockTalkPlayVC::SpeakRequest::AfterLast, c.chosen + 1);
        ASSERT_TRUE(req->answer(Req::GetSpeak, speakReply(c.replied, 20)));
        EXPECT_EQ(window(), c.window);
        EXPECT_EQ(carouselIndex(), c.index);
        // A block reply also renews the count, here to 20, whatever the window does with its
        // floors.
        EXPECT_EQ(StockTalkSQLManager::getPlayCountByIssueId(RoomIssue), 20);
        EXPECT_EQ(room->curPlayItem(), nullptr) << "a block reply plays nothing";
        delete room.data();
        forgetFloors();
    }
    // A refused block reply only says so.
    store(1, 2);
    open();
    // Without this the refusal below would answer the opening request, and a refused opening
    // closes the room.
    req->sent.clear();
    room->loadNextSpeakList();
    ASSERT_TRUE(req->answer(Req::GetSpeak, QVariantMap{{"success", false}, {"msg", QStringLiteral("稍后再试")}}));
    EXPECT_EQ(toast(), QStringLiteral("稍后再试"));
    EXPECT_EQ(window(), (QList<qint64>{1, 2}));
}

TEST_F(PlayRoom, NextAndBeforeMoveOneFloor)
{
    store(1, 6);
    // With the voices cached each step starts its floor at once, so the current floor can be
    // checked without waiting for a download.
    for (qint64 n = 1; n <= 6; ++n)
        cache(n);
    open();
    // An accepted reply without floors: the room learns its roles and the count, while the window
    // keeps coming from the store.
    answerOpening({}, 6);
    room->StockTalkPlayControlViewPlayAgain();
    ASSERT_TRUE(room->curPlayItem());
    EXPECT_EQ(room->curPlayItem()->floor, 1);
    room->speakPlayNext();
    EXPECT_EQ(room->curPlayItem()->floor, 2);
    // Floor 2 was already in the window 1, 2, 3, so only the carousel moves, from index 0 to 1.
    EXPECT_EQ(window(), (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(carouselIndex(), 1);
    room->speakPlayNext();
    EXPECT_EQ(room->curPlayItem()->floor, 3);
    // Floor 3 was the window's edge. The window slides by one, which puts the playing floor back
    // in the middle with a neighbour on each side.
    EXPECT_EQ(window(), (QList<qint64>{2, 3, 4}));
    room->speakPlayBefore();
    EXPECT_EQ(room->curPlayItem()->floor, 2);
    EXPECT_EQ(window(), (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(carouselIndex(), 1);
    room->speakPlayBefore();
    EXPECT_EQ(room->curPlayItem()->floor, 1);
    EXPECT_EQ(carouselIndex(), 0);
    room->speakPlayBefore();
    EXPECT_EQ(room->curPlayItem()->floor, 1) << "nothing before floor 1";
    // The remembered floor follows the steps, so the next opening would begin at 1.
    EXPECT_EQ(StockTalkSQLManager::getPlayFloorByIssueId(RoomIssue), 1);
}

// ---- choosing ------------------------------------------------------------------------------------

TEST_F(PlayRoom, CarouselChoicePlayingMovesOneFloorAndIdleOnlyMoves)
{
    store(6, 10);
    for (qint64 n = 6; n <= 10; ++n)
        cache(n);
    StockTalkSQLManager::updatePlayFloorByIssueId(RoomIssue, 7);
    open();
    answerOpening({}, 10);
    // This item is a new object for floor 7. The room goes by the floor it carries, not by an
    // object it handed out before.
    room->playAudio(std::make_shared<StockTalkPlayItem>(floorItem(7)));
    ASSERT_TRUE(room->voicePlayer() && room->voicePlayer()->isPlaying());
    // Unlike playAudio, which pauses when given the playing floor again, choosing that floor in
    // the carousel changes nothing.
    room->StockTalkPlayScrolViewDidSelectItem(floorItem(7));
    EXPECT_EQ(room->curPlayItem()->floor, 7) << "the playing floor itself: nothing";
    // While a floor plays, a choice gives the direction and not the target: from 7 towards 9 is 8,
    // and then from 8 towards 6 is 7.
    room->StockTalkPlayScrolViewDidSelectItem(floorItem(9));
    EXPECT_EQ(room->curPlayItem()->floor, 8) << "one floor towards the choice";
    room->StockTalkPlayScrolViewDidSelectItem(floorItem(6));
    EXPECT_EQ(room->curPlayItem()->floor, 7);

    // Idle: the window moves, the floor is remembered, nothing plays.
    room->stopSpeakPlay();
    req->sent.clear();
    room->StockTalkPlayScrolViewDidSelectItem(floorItem(10));
    EXPECT_EQ(room->curPlayItem(), nullptr);
    // Floor 11 is not stored, so the window has two floors with the chosen one last, at index 1.
    EXPECT_EQ(window(), (QList<qint64>{9, 10}));
    EXPECT_EQ(carouselIndex(), 1);
    EXPECT_EQ(StockTalkSQLManager::getPlayFloorByIssueId(RoomIssue), 10);
    ASSERT_EQ(req->of(Req::GetSpeak).size(), 1);
    // The request starts at 10 - 5 = 5, below the choice, and not at 11, which lies beyond the
    // known count of 10.
    EXPECT_EQ(RecordingRoomRequests::texts(req->of(Req::GetSpeak).first()), speakFields(5, "", ""));
    req->sent.clear();
    room->StockTalkPlayScrolViewDidSelectItem(floorItem(8));
    EXPECT_EQ(window(), (QList<qint64>{7, 8, 9}));
    EXPECT_EQ(carouselIndex(), 1);
    // Floors 7 and 9 are both stored, so choosing 8 fills the window and needs no request.
    EXPECT_TRUE(req->of(Req::GetSpeak).isEmpty());
    room->StockTalkPlayScrolViewDidSelectItem(floorItem(20));
    EXPECT_EQ(window(), (QList<qint64>{7, 8, 9})) << "nothing stored there: the window stays";
}

TEST_F(PlayRoom, SelectorChoiceInItsFiveCases)
{
    // The groups are laid out for the cases below: 1 and 2 have a gap after them, 10 to 12 are a
    // full window, 20 stands alone and 30, 31 have a gap before them.
    store(1, 2);
    store(10, 12);
    store(20, 20);
    store(30, 31);
    // Decides which numbers lie beyond the known floors: 45 does, while 25 is known but not
    // stored.
    StockTalkSQLManager::updatePlayCountByIssueId(RoomIssue, 40);
    open();
    answerOpening({}, 40);
    req->sent.clear();

    // Beyond the known count.
    room->StockTalkPlaySelectViewDidSelectedFloor(45);
    // The window is emptied, as none of the stored floors belongs near 45. The wish is kept in
    // needPlayFloor until the reply comes, and the request starts right after the known floors, at
    // 40 + 1 = 41.
    EXPECT_TRUE(room->speakList().isEmpty());
    EXPECT_EQ(room->needPlayFloor(), 45);
    ASSERT_EQ(req->of(Req::GetSpeak).size(), 1);
    EXPECT_EQ(RecordingRoomRequests::texts(req->of(Req::GetSpeak).first()), speakFields(41, "", ""));
    req->sent.clear();

    // Not stored.
    room->StockTalkPlaySelectViewDidSelectedFloor(25);
    EXPECT_EQ(room->needPlayFloor(), 25);
    ASSERT_EQ(req->of(Req::GetSpeak).size(), 1);
    // For a known floor the request starts five before it, 25 - 5 = 20, so that the reply can
    // bring its neighbours too.
    EXPECT_EQ(RecordingRoomRequests::texts(req->of(Req::GetSpeak).first()), speakFields(20, "", ""));
    // The choice is remembered at once, before the floor itself has arrived.
    EXPECT_EQ(StockTalkSQLManager::getPlayFloorByIssueId(RoomIssue), 25);
    req->sent.clear();

    // One stored.
    room->StockTalkPlaySelectViewDidSelectedFloor(20);
    // Neither 19 nor 21 is stored, yet a window of one asks for nothing here.
    EXPECT_EQ(window(), (QList<qint64>{20}));
    EXPECT_TRUE(req->of(Req::GetSpeak).isEmpty());

    // Two stored, the chosen one first: the floors before are looked for.
    room->StockTalkPlaySelectViewDidSelectedFloor(30);
    EXPECT_EQ(window(), (QList<qint64>{30, 31}));
    ASSERT_EQ(req->of(Req::GetSpeak).size(), 1);
    // The missing neighbour is 29, and the request again starts five before the choice: 30 - 5 =
    // 25.
    EXPECT_EQ(RecordingRoomRequests::texts(req->of(Req::GetSpeak).first()), speakFields(25, "", ""));
    req->sent.clear();

    // Two stored, the chosen one last: the floors after.
    room->StockTalkPlaySelectViewDidSelectedFloor(2);
    EXPECT_EQ(window(), (QList<qint64>{1, 2}));
    EXPECT_EQ(carouselIndex(), 1);
    ASSERT_EQ(req->of(Req::GetSpeak).size(), 1);
    // Going forward there is no step back: the request starts at the floor after the window, 2 + 1
    // = 3.
    EXPECT_EQ(RecordingRoomRequests::texts(req->of(Req::GetSpeak).first()), speakFields(3, "", ""));
    req->sent.clear();

    // Three stored.
    room->StockTalkPlaySelectViewDidSelectedFloor(11);
    EXPECT_EQ(window(), (QList<qint64>{10, 11, 12}));
    EXPECT_EQ(carouselIndex(), 1);
    EXPECT_EQ(room->curPlayItem(), nullptr) << "only a jump reply plays";
}

TEST_F(PlayRoom, JumpReplyPlaysTheChosenFloorOrShowsTheLastOnes)
{
    // With a known count of 8, choosing 10 lies beyond it and has to wait for the server.
    StockTalkSQLManager::updatePlayCountByIssueId(RoomIssue, 8);
    store(7, 8);
    open();
    answerOpening({}, 8);
    // The voices are cached before the floors exist in the store, so the reply can start floor 10
    // straight away.
    for (qint64 n = 9; n <= 12; ++n)
        cache(n);
    req->sent.clear();
    room->StockTalkPlaySelectViewDidSelectedFloor(10);
    ASSERT_TRUE(req->answer(Req::GetSpeak, speakReply({9, 10, 11, 12}, 12)));
    // The reply brought 9 to 12, but the window takes only the chosen 10 and its neighbours. Floor
    // 12 is just stored.
    EXPECT_EQ(window(), (QList<qint64>{9, 10, 11}));
    EXPECT_EQ(carouselIndex(), 1);
    ASSERT_TRUE(room->curPlayItem());
    EXPECT_EQ(room->curPlayItem()->floor, 10);
    EXPECT_EQ(room->selectView()->getMaxCount(), 12);

    // Floors, but none around the chosen one.
    room->stopSpeakPlay();
    room->StockTalkPlaySelectViewDidSelectedFloor(30);
    // Floor 13 is stored and raises the count, but nothing lies around 30. The room says so and
    // starts nothing in its place.
    ASSERT_TRUE(req->answer(Req::GetSpeak, speakReply({13}, 13)));
    EXPECT_EQ(toast(), StockTalkPlayVC::NoMoreFloorsText);
    EXPECT_EQ(room->curPlayItem(), nullptr);

    // No floors: the last ones of the maximum are shown.
    clearToast();
    room->StockTalkPlaySelectViewDidSelectedFloor(40);
    ASSERT_TRUE(req->answer(Req::GetSpeak, speakReply({}, 0)));
    // The total of 0 does not lower the known maximum, which is still 13 from the reply before.
    // The window around 13 is 12, 13, with the carousel on the last.
    EXPECT_EQ(window(), (QList<qint64>{12, 13}));
    EXPECT_EQ(carouselIndex(), 1);
    EXPECT_EQ(room->curPlayItem(), nullptr);

    // Refused.
    room->StockTalkPlaySelectViewDidSelectedFloor(50);
    // Choosing 50 went beyond the count of 13, so there is again a request waiting to be refused.
    ASSERT_TRUE(req->answer(Req::GetSpeak, QVariantMap{{"success", false}, {"msg", QStringLiteral("参数错误")}}));
    EXPECT_EQ(toast(), QStringLiteral("参数错误"));
    // 0.2 s later the maximum is the stored count again.
    ASSERT_TRUE(qmxtest::waitFor([&] { return room->selectView()->getMaxCount() == 13; }, 1000));
}

// ---- playing ------------------------------------------------------------------------------------

TEST_F(PlayRoom, PlayAgainStartsFromFloorOne)
{
    open();
    // The reply claims one floor but brings none, so the store stays empty and playing again has
    // nothing to start.
    answerOpening({}, 1);
    room->StockTalkPlayControlViewPlayAgain();
    EXPECT_EQ(room->curPlayItem(), nullptr) << "nothing stored: nothing to play";
    store(1, 4);
    cache(1);
    // Playing again must pass over this remembered floor 4 and write 1 in its place, as the last
    // check of the test confirms.
    StockTalkSQLManager::updatePlayFloorByIssueId(RoomIssue, 4);
    room->StockTalkPlayControlViewPlayAgain();
    EXPECT_EQ(window(), (QList<qint64>{1, 2, 3}));
    ASSERT_TRUE(room->curPlayItem());
    EXPECT_EQ(room->curPlayItem()->floor, 1);
    EXPECT_TRUE(room->voicePlayer()->isPlaying());
    EXPECT_EQ(StockTalkSQLManager::getPlayFloorByIssueId(RoomIssue), 1);
}

TEST_F(PlayRoom, PlayOrPauseOnEachPlayerState)
{
    store(1, 3);
    cache(1);
    open();
    // The music is named by the opening reply, so it has to be answered before the first press can
    // start a background player.
    answerOpening({}, 3, QStringLiteral("30001"), QString(), QStringLiteral("bgmusic_rhythm"));
    // Idle: the carousel's floor starts with the music.
    room->StockTalkPlayControlViewPlayOrPasue(nullptr);
    ASSERT_TRUE(room->curPlayItem());
    EXPECT_EQ(room->curPlayItem()->floor, 1);
    EXPECT_TRUE(room->voicePlayer()->isPlaying());
    // The progress timer runs along with the voice: it starts here and stops again on the pause
    // below.
    EXPECT_TRUE(room->isPlayTimerRunning());
    ASSERT_TRUE(room->bgPlayer());
    EXPECT_TRUE(room->bgPlayer()->isPlaying());
    EXPECT_EQ(room->bgPlayer()->numberOfLoops(), -1);
    // Playing: paused, and the music with it.
    room->StockTalkPlayControlViewPlayOrPasue(nullptr);
    // Pausing keeps the voice player, so the next press resumes the same floor instead of starting
    // it over.
    EXPECT_TRUE(room->voicePlayer()->isPaused());
    EXPECT_FALSE(room->isPlayTimerRunning());
    EXPECT_TRUE(room->bgPlayer()->isPaused());
    // Paused: resumed, the music too.
    room->StockTalkPlayControlViewPlayOrPasue(nullptr);
    EXPECT_TRUE(room->voicePlayer()->isPlaying());
    EXPECT_TRUE(room->bgPlayer()->isPlaying());
    // Paused and resumed through playAudio of the same floor: the music stays paused.
    room->playAudio(std::make_shared<StockTalkPlayItem>(floorItem(1)));
    EXPECT_TRUE(room->voicePlayer()->isPaused());
    EXPECT_FALSE(room->bgPlayer()->isPlaying());
    room->playAudio(std::make_shared<StockTalkPlayItem>(floorItem(1)));
    EXPECT_TRUE(room->voicePlayer()->isPlaying());
    EXPECT_FALSE(room->bgPlayer()->isPlaying());
    // Another floor in the carousel than the current one: that one is taken (not cached: it waits).
    room->playScrolView()->scrollToIndex(1, false);
    room->StockTalkPlayControlViewPlayOrPasue(nullptr);
    room->StockTalkPlayControlViewPlayOrPasue(nullptr);
    ASSERT_TRUE(room->curPlayItem());
    EXPECT_EQ(room->curPlayItem()->floor, 2);
    // Only floor 1 was cached. Taking floor 2 drops the old player at once and leaves the floor
    // both as the current item and as the one being waited for, with the progress display on.
    EXPECT_EQ(room->voicePlayer(), nullptr);
    ASSERT_TRUE(room->preDownLoadItem());
    EXPECT_EQ(room->preDownLoadItem()->floor, 2);
    EXPECT_TRUE(room->getProgressHUD() && room->getProgressHUD()->isVisible());
}

TEST_F(PlayRoom, TheEndOfTheLastFloorTurnsTheMusicOffAndAsksForMore)
{
    // The stored length and the cached voices are both one second, so moving the test player by
    // 1.5 seconds runs past the end of a floor.
    store(1, 3, 1);
    for (qint64 n = 1; n <= 3; ++n)
        cache(n, 1);
    open();
    answerOpening({}, 3);
    room->StockTalkPlayControlViewPlayAgain();
    for (qint64 n = 1; n <= 2; ++n) {
        voice()->advance(1.5);
        // The next floor does not have to be current when advance returns, so the test lets the
        // event loop run, for a second at most.
        ASSERT_TRUE(qmxtest::waitFor([&] { return room->curPlayItem() && room->curPlayItem()->floor == n + 1; }, 1000));
        // The music plays on across the change from one floor to the next and stops only after the
        // last.
        EXPECT_TRUE(room->bgPlayer()->isPlaying());
    }
    // Emptied before the last floor ends, so the request found below can only come from that
    // ending.
    req->sent.clear();
    voice()->advance(1.5);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !req->of(Req::GetSpeak).isEmpty(); }, 1000));
    EXPECT_FALSE(room->bgPlayer()->isPlaying());
    EXPECT_EQ(room->curPlayItem()->floor, 3) << "the finished floor stays current";
    EXPECT_FALSE(room->voicePlayer()->isPlaying());
    // The window ends at 3, so the room asks for what may follow, from floor 3 + 1 = 4.
    EXPECT_EQ(RecordingRoomRequests::texts(req->of(Req::GetSpeak).first()), speakFields(4, "", ""));
}

TEST_F(PlayRoom, ACommentInterruptsAFloorAndASecondTapStopsIt)
{
    store(1, 3);
    cache(1);
    open();
    answerOpening({}, 3);
    // A floor turned into a comment: it is marked as one, has a comment id instead of a speak id,
    // and its own voice address, so it shares no cached file with a floor.
    auto comment = std::make_shared<StockTalkPlayItem>(floorItem(0));
    comment->isComment = true;
    comment->commentId = QStringLiteral("c1");
    comment->speakId.clear();
    comment->content = StockTalkJsonParser::talkFileAddress(QStringLiteral("c1.mp3"));
    QMXCacheManager::storeDataForURL(VoiceFileStore::makeMp3(3), comment->content);
    // The list and playAudio get the same shared object. The isPlaying mark set while playing is
    // therefore the one the table's row reads.
    room->commentList() << comment;
    room->myTableView()->reloadData();
    room->StockTalkPlayControlViewPlayAgain();
    ASSERT_TRUE(room->bgPlayer() && room->bgPlayer()->isPlaying());
    room->playAudio(comment);
    EXPECT_EQ(room->curPlayItem(), comment);
    EXPECT_TRUE(comment->isPlaying);
    EXPECT_TRUE(room->voicePlayer()->isPlaying());
    // A comment plays without the music and without the floors' progress timer, although both were
    // running for the interrupted floor.
    EXPECT_FALSE(room->bgPlayer()->isPlaying());
    EXPECT_FALSE(room->isPlayTimerRunning());
    // The lock screen does nothing meanwhile.
    EXPECT_TRUE(media->sendRemoteControl(platform::MediaSession::NextTrack));
    EXPECT_TRUE(media->sendRemoteControl(platform::MediaSession::TogglePlayPause));
    EXPECT_EQ(room->curPlayItem(), comment);
    EXPECT_TRUE(room->voicePlayer()->isPlaying());
    // The same item given twice stops a comment altogether and drops its player, while a floor
    // given twice is only paused.
    room->playAudio(comment);
    EXPECT_EQ(room->curPlayItem(), nullptr);
    EXPECT_FALSE(comment->isPlaying);
    EXPECT_EQ(room->voicePlayer(), nullptr);
    EXPECT_FALSE(room->bgPlayer()->isPlaying()) << "the floor does not come back";
}

TEST_F(PlayRoom, DownloadsCachedFailedPrefetchedAndAtMostSixKept)
{
    store(1, 3);
    cache(1);
    open();
    answerOpening({}, 3);
    // Cached: plays at once and fetches the next floor of the window.
    room->StockTalkPlayControlViewPlayAgain();
    // Only floor 1 is cached, so it plays at once, and the one downloader is for floor 2.
    EXPECT_TRUE(room->voicePlayer()->isPlaying());
    EXPECT_EQ(room->downloaderCount(), 1) << "the prefetch of floor 2";
    // Not cached and the server cannot be reached: the item stays current without a player.
    room->playAudio(std::make_shared<StockTalkPlayItem>(floorItem(3)));
    // Floor 3 is waited for until its download ends, and the connection to the test address fails.
    // The wait below ends when the room forgets that item, which also takes the progress display
    // away.
    EXPECT_EQ(room->preDownLoadItem()->floor, 3);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !room->preDownLoadItem(); }, 5000));
    EXPECT_EQ(room->curPlayItem()->floor, 3);
    EXPECT_EQ(room->voicePlayer(), nullptr);
    EXPECT_FALSE(room->getProgressHUD() && room->getProgressHUD()->isVisible());
    // Seven downloaders: the oldest go.
    for (int i = 0; i < 7; ++i)
        room->preDownLoadFileByUrl(StockTalkJsonParser::talkFileAddress(QStringLiteral("extra%1.mp3").arg(i)));
    EXPECT_EQ(room->downloaderCount(), StockTalkPlayVC::MaxDownloaders);
    // A cached address is not fetched again.
    const int before = room->downloaderCount();
    // The list is compared as well as the count. At the limit a needless new downloader would push
    // out the oldest and leave the count as it was.
    const QList<QMXImageAndDownFile *> kept = room->downloaders();
    room->preDownLoadFileByUrl(floorItem(1).content);
    EXPECT_EQ(room->downloaders(), kept);
    EXPECT_EQ(room->downloaderCount(), before);
}

TEST_F(PlayRoom, ACachedVoiceThatCannotBePlayedIsDroppedAndFetchedAgain)
{
    store(1, 3);
    // A web page stored as a voice, as a server's error answer might be. It is found in the cache,
    // but no player can be made from it.
    QMXCacheManager::storeDataForURL(QByteArray("<html>not a voice</html>"), floorItem(1).content);
    open();
    answerOpening({}, 3);
    room->playAudio(std::make_shared<StockTalkPlayItem>(floorItem(1)));
    EXPECT_EQ(room->curPlayItem()->floor, 1);
    EXPECT_EQ(room->voicePlayer(), nullptr);
    EXPECT_EQ(room->preDownLoadItem(), nullptr);
    // The useless entry has to leave the cache. If it stayed, each later play would find it again
    // and fail in the same way.
    EXPECT_TRUE(QMXCacheManager::dataForURL(floorItem(1).content).isNull());
    EXPECT_FALSE(room->isPlayTimerRunning());
    // The next play asks for the file.
    room->playAudio(std::make_shared<StockTalkPlayItem>(floorItem(1)));
    // The first try removed the bad file without waiting for a new one. This second try finds
    // nothing cached and so starts a download.
    ASSERT_TRUE(room->preDownLoadItem());
    EXPECT_EQ(room->preDownLoadItem()->floor, 1);
}

TEST_F(PlayRoom, ProgressAfterOneSecondOfAFourSecondFloor)
{
    store(1, 3);
    cache(1);
    open();
    answerOpening({}, 3);
    room->StockTalkPlayControlViewPlayAgain();
    // The ticks are called by hand and the event loop does not run in between, so the room's own
    // timer adds none. Each tick counts a tenth of a second: 10 ticks make 1.0 second, and 1.0 / 4
    // gives a progress of 0.25.
    for (int i = 0; i < 10; ++i)
        room->changePlayProgressBar();
    EXPECT_NEAR(room->curPlayTime(), 1.0, 1e-9);
    EXPECT_NEAR(room->playScrolView()->progressView()->progress(), 0.25, 1e-9);
    room->stopPlayTimer();
    // Stopping the timer hides the bar but keeps the time played. The time returns to 0 only when
    // the floor itself is stopped.
    EXPECT_TRUE(room->playScrolView()->progressView()->isHidden());
    room->stopSpeakPlay();
    EXPECT_EQ(room->curPlayTime(), 0);
}

TEST_F(PlayRoom, NowPlayingAndTheLockScreensCommands)
{
    store(1, 2);
    for (qint64 n = 1; n <= 3; ++n)
        cache(n);
    // The third floor has another speaker, so the title and the artist checked below must come
    // from the current floor and cannot be left over from floor 1 or 2.
    StockTalkPlayItem third = floorItem(3, 4, QStringLiteral("A"));
    third.userId = QStringLiteral("30009");
    StockTalkSQLManager::insertPlayItem(third);
    open();
    answerOpening({}, 3);
    EXPECT_TRUE(media->isReceivingRemoteControlEvents());
    // Nothing current: next plays floor 1.
    EXPECT_TRUE(media->sendRemoteControl(platform::MediaSession::NextTrack));
    ASSERT_TRUE(room->curPlayItem());
    EXPECT_EQ(room->curPlayItem()->floor, 1);
    EXPECT_TRUE(media->sendRemoteControl(platform::MediaSession::NextTrack));
    EXPECT_TRUE(media->sendRemoteControl(platform::MediaSession::NextTrack));
    EXPECT_EQ(room->curPlayItem()->floor, 3);
    // The title joins the floor's number and its speaker.
    EXPECT_EQ(media->nowPlayingTitle(), QStringLiteral("第3楼 A"));
    EXPECT_EQ(media->nowPlayingArtist(), QStringLiteral("A"));
    EXPECT_TRUE(media->sendRemoteControl(platform::MediaSession::PreviousTrack));
    EXPECT_EQ(room->curPlayItem()->floor, 2);
    EXPECT_TRUE(media->sendRemoteControl(platform::MediaSession::TogglePlayPause));
    EXPECT_TRUE(room->voicePlayer()->isPaused());
    // An unknown command, and below it a known one sent as another kind of event, both reach the
    // room without effect: floor 2 is still current afterwards.
    EXPECT_TRUE(media->sendRemoteControl(99));
    EXPECT_TRUE(media->sendRemoteControl(platform::MediaSession::NextTrack, 1)) << "not a remote-control event";
    EXPECT_EQ(room->curPlayItem()->floor, 2);
    room->stopSpeakPlay();
    // With no current item this call clears the lock screen's information instead of leaving the
    // last floor there.
    room->configNowPlayingInfoCenter();
    EXPECT_FALSE(media->hasNowPlayingInfo());
    // Out of view: no commands.
    room->viewWillDisappear(false);
    EXPECT_FALSE(media->isReceivingRemoteControlEvents());
}

TEST_F(PlayRoom, TheSensorSwitchesTheSessionWhileShown)
{
    open();
    // Showing the room is enough to set the playback category. No floor has to be playing for it.
    EXPECT_EQ(platform::Sound::shared().category(), platform::Sound::Category::Playback);
    EXPECT_TRUE(proximity->isMonitoringEnabled());
    proximity->setNear(true);
    // Near the ear the category changes to one for playing and recording, and moving away restores
    // plain playback.
    EXPECT_EQ(platform::Sound::shared().category(), platform::Sound::Category::PlayAndRecord);
    proximity->setNear(false);
    EXPECT_EQ(platform::Sound::shared().category(), platform::Sound::Category::Playback);
    room->viewWillDisappear(false);
    EXPECT_FALSE(proximity->isMonitoringEnabled());
    // With the room out of view the sensor still changes, but the category must stay as it was.
    proximity->setNear(true);
    EXPECT_EQ(platform::Sound::shared().category(), platform::Sound::Category::Playback);
}

TEST_F(PlayRoom, AFloorStartedInTheBackgroundHoldsOneTaskAndTheRoomEndsItWhenItGoes)
{
    store(1, 3);
    for (qint64 n = 1; n <= 3; ++n)
        cache(n);
    open();
    answerOpening({}, 3);
    room->StockTalkPlayControlViewPlayAgain();
    EXPECT_EQ(room->bgTask(), 0u) << "in the foreground no task is needed";
    // From here on a floor that starts has to hold a background task. Floor 1 began before this
    // and so has none.
    media->setInBackground(true);
    room->speakPlayNext();
    const quint64 first = room->bgTask();
    EXPECT_NE(first, 0u);
    room->speakPlayNext();
    EXPECT_NE(room->bgTask(), first);
    // The whole set is compared, so a task that was begun and never ended would show up as a
    // second member.
    EXPECT_EQ(media->openBackgroundTasks(), QSet<quint64>{room->bgTask()}) << "the previous task ended";
    // The room goes while its last task is open. Its destructor has to end it, since no further
    // floor will.
    delete room.data();
    EXPECT_TRUE(media->openBackgroundTasks().isEmpty());
}

// ---- leaving --------------------------------------------------------------------------------------

TEST_F(PlayRoom, LeavingGoesBackTwoScreensOnceWhenAsked)
{
    // An extra screen under the room, so that there are two to leave and still one to return to.
    auto *middle = new voicetest::VoiceHostScreen;
    nav()->pushViewController(middle, false);
    nav()->finishTransition();
    const int depth = int(nav()->viewControllers().size());
    QMXCache::shareQMXCache().putValueToParamDictionary(StockTalkDict, QStringLiteral("1"), StockTalkPlayVC::NeedGoBackBackKey);
    open();
    // Leaves the room and the screen below it. If depth was 3, the room makes 4 and two steps back
    // leave 2, which is depth - 1.
    room->gobackPressed();
    nav()->finishTransition();
    EXPECT_EQ(int(nav()->viewControllers().size()), depth - 1);
    // The wish to go back twice is used up by leaving, so it cannot act on the next room.
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(StockTalkDict, StockTalkPlayVC::NeedGoBackBackKey).isValid());
    // Again: one screen.
    open();
    room->gobackPressed();
    nav()->finishTransition();
    // The same number as before, reached by one step: the stack was at depth - 1, the room added
    // one and leaving took it away.
    EXPECT_EQ(int(nav()->viewControllers().size()), depth - 1);
}

// ---- audience --------------------------------------------------------------------------------------

QVariantMap listenReply(int listeners, qint64 count, const QString &isOrder, const QString &talkId = QStringLiteral("301"))
{
    // The count is given apart from the list, because the server may know more listeners than it
    // sends, such as 10 sent of 37.
    QVariantList list;
    for (int i = 0; i < listeners; ++i)
        list << QVariantMap{{"userId", QString::number(40001 + i)}, {"name", QStringLiteral("听众%1").arg(i + 1)},
                            {"headurl", QString()}, {"isVip", i % 2}};
    return {{"success", true}, {"listenList", list}, {"listenCount", count},
            {"order", QVariantMap{{"isOrder", isOrder}, {"talkId", talkId}}}};
}

TEST(PlayRoomAudienceStrip, HeightsByListenerCount)
{
    // The strip grows by rows of five: 5 listeners still fit the first height and 6 need the
    // second, while 11 and 12 share the third. No listeners, or a negative number, take the height
    // of one row.
    const std::pair<int, double> cases[] = {{0, 99}, {1, 99}, {5, 99}, {6, 191}, {10, 191}, {11, 253}, {12, 253}, {-4, 99}};
    for (const auto &[n, h] : cases)
        EXPECT_EQ(StockTalkPlayAudienceView::getHeightByListCount(n), h) << n << " listeners";
    EXPECT_DOUBLE_EQ(StockTalkPlayAudienceView::appearDelay(0, 4), 0);
    EXPECT_DOUBLE_EQ(StockTalkPlayAudienceView::appearDelay(3, 4), 1.5);
}

TEST_F(PlayRoom, ListenReplyFillsTheStripAndTheSubscriptionRow)
{
    struct Case {
        const char *name;
        QString host;
        int listeners;
        qint64 count;
        QString isOrder;
        bool rowShown;
        qint64 other;
    };
    // The others are the count less the listeners sent: 37 - 10 = 27. The row shows for a user who
    // is neither subscribed nor the host. The host's reply also says "0", yet the row stays away.
    const Case cases[] = {
        {"ten listeners, not subscribed", QStringLiteral("30001"), 10, 10, "0", true, 0},
        {"thirty-seven, subscribed", QStringLiteral("30001"), 10, 37, "1", false, 27},
        {"the host never sees the row", me(), 3, 3, "0", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open();
        answerOpening({1}, 1, c.host);
        ASSERT_TRUE(req->answer(Req::AddListen, listenReply(c.listeners, c.count, c.isOrder)));
        // For the host this is true even though the reply says not subscribed, and that is what
        // keeps the row closed.
        EXPECT_EQ(room->bIsOrder(), !c.rowShown);
        EXPECT_EQ(room->otherCount(), c.other);
        EXPECT_EQ(room->talkId(), QStringLiteral("301"));
        // Row 1 is the subscription row. It remains in the table and is hidden by a height of 0,
        // so the rows after it keep their numbers.
        EXPECT_EQ(room->myTableView()->tableView()->rectForRowAtIndexPath(ui::IndexPath{0, 1}).height(), c.rowShown ? 33 : 0);
        // The strip sits in row 2. It is scrolled into view and the pending events are run before
        // the strip is asked for, so that the table has made and laid out its cell.
        room->myTableView()->tableView()->scrollToRowAtIndexPath(ui::IndexPath{0, 2}, ui::TableView::ScrollPosition::Top, false);
        QCoreApplication::processEvents();
        StockTalkPlayAudienceView *strip = room->audienceView();
        ASSERT_TRUE(strip);
        EXPECT_FALSE(strip->isFirst());
        EXPECT_EQ(strip->audienceList().size(), c.listeners);
        EXPECT_EQ(strip->height(), int(StockTalkPlayAudienceView::getHeightByListCount(c.listeners)));
        EXPECT_EQ(strip->btnFour()->isVisible(), c.other > 0);
        if (c.other > 0) {
            EXPECT_EQ(strip->btnFour()->text(), QStringLiteral("还有27人 >> "));
        }
        EXPECT_EQ(strip->labelTwo()->text(), QStringLiteral("（点播次数：1234）"));
        EXPECT_EQ(strip->findChildren<QMXHeadView *>().size(), c.listeners);
        delete room.data();
        req->sent.clear();
    }
}

TEST_F(PlayRoom, SubscribingFromTheRow)
{
    open();
    answerOpening({1}, 1);
    // The reply's talkId, 305, is what the subscribe request has to carry, rather than the issue's
    // id.
    ASSERT_TRUE(req->answer(Req::AddListen, listenReply(2, 2, "0", QStringLiteral("305"))));
    struct Case {
        const char *name;
        std::function<void()> answer;
        QString toast;
        bool ordered;
    };
    // The success comes last because it is final: the three failures have to leave the room
    // unsubscribed and ready for another try. The text "(null)" counts as no message and gives way
    // to the standard one.
    const Case cases[] = {
        {"refused with a message", [&] { req->answer(Req::Subscribe, QVariantMap{{"success", false}, {"msg", QStringLiteral("栏目不存在")}}); },
         QStringLiteral("栏目不存在"), false},
        {"refused without one", [&] { req->answer(Req::Subscribe, QVariantMap{{"success", false}, {"msg", QStringLiteral("(null)")}}); },
         QStringLiteral("数据错误"), false},
        {"no network", [&] { req->failOne(Req::Subscribe); }, StockTalkPlayVC::SubscribeFailedText, false},
        {"subscribed", [&] { req->answer(Req::Subscribe, QVariantMap{{"success", true}}); }, StockTalkPlayVC::SubscribedText, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearToast();
        room->subscriptionButtonPressed();
        room->subscriptionButtonPressed(); // one at a time
        // Two presses make one request, as bIsCanSub stays false until the answer. The answer also
        // takes the request off the list, so the next case again finds exactly one.
        ASSERT_EQ(req->of(Req::Subscribe).size(), 1);
        EXPECT_EQ(RecordingRoomRequests::texts(req->of(Req::Subscribe).first()), (QStringList{me(), QStringLiteral("305")}));
        EXPECT_FALSE(room->bIsCanSub());
        c.answer();
        // Pressing is allowed again after each outcome, failure included. Otherwise a single
        // network error would block the button for good.
        EXPECT_TRUE(room->bIsCanSub());
        EXPECT_EQ(toast(), c.toast);
        EXPECT_EQ(room->bIsOrder(), c.ordered);
    }
    EXPECT_EQ(room->myTableView()->tableView()->rectForRowAtIndexPath(ui::IndexPath{0, 1}).height(), 0);
}

} // namespace

namespace {

class AudienceScreen : public PlayRoomFixture {
protected:
    void SetUp() override
    {
        PlayRoomFixture::SetUp();
        // A fatal failure in the base SetUp does not stop this one by itself, so it is checked
        // before going on.
        ASSERT_FALSE(HasFatalFailure());
        ui::ScreenRegistry::instance().add<StockTalkAudienceVC>(QStringLiteral("StockTalkAudienceVC"));
    }
    void TearDown() override
    {
        // The screen is deleted before the base takes the request object and the navigation away.
        // Deleting a null pointer is harmless if the screen was never made.
        delete screen.data();
        ui::ScreenRegistry::instance().remove(QStringLiteral("StockTalkAudienceVC"));
        PlayRoomFixture::TearDown();
    }
    // Listeners are numbered from the start of the page, so two pages do not repeat an id. A count
    // of 0 gives a successful reply with an empty list.
    static QVariantMap page(int from, int count)
    {
        QVariantList list;
        for (int i = from; i < from + count; ++i)
            list << QVariantMap{{"userId", QString::number(40001 + i)}, {"name", QStringLiteral("听众%1").arg(i + 1)},
                                {"headurl", QString()}, {"isVip", 0}};
        return {{"success", true}, {"listenList", list}, {"listenCount", 120}};
    }
    void dragToTheBottom()
    {
        ui::ScrollView *view = screen->scrollView();
        // Never below 0, for content shorter than the view. The end of the drag is then reported
        // by hand, without a following glide, since setting the offset is not a drag.
        view->setContentOffset(QPointF(0, qMax(0.0, view->contentSize().height() - view->height())));
        screen->scrollViewDidEndDragging(view, false);
    }
    QPointer<StockTalkAudienceVC> screen;
};

TEST_F(AudienceScreen, PagesOfFiftyAnEmptyPageAndAFailure)
{
    QMXCache::shareQMXCache().putValueToParamDictionary(StockTalkDict, RoomIssue, QStringLiteral("issueId"));
    screen = new StockTalkAudienceVC;
    nav()->pushViewController(screen, false);
    nav()->finishTransition();
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(StockTalkDict, QStringLiteral("issueId")).isValid());
    ASSERT_EQ(req->of(Req::GetListen).size(), 1);
    // The arguments are the issue, the first listener wanted and the page size. The next page
    // starts at the number already shown.
    EXPECT_EQ(RecordingRoomRequests::texts(req->of(Req::GetListen).first()), (QStringList{RoomIssue, "0", "50"}));
    EXPECT_FALSE(screen->getProgressHUD() && screen->getProgressHUD()->isVisible()) << "the first page without the display";
    ASSERT_TRUE(req->answer(Req::GetListen, page(0, 50)));
    EXPECT_EQ(screen->curAllCount(), 50);
    // Heads stand in rows of five: index 7 is row 1, column 2, which gives x = 20 + 2 * 63 = 146
    // and y = 15 + 62 = 77.
    EXPECT_EQ(StockTalkAudienceVC::getPointByIndex(7), QPoint(20 + 2 * 63, 15 + 62));
    EXPECT_EQ(screen->findChild<QWidget *>(QStringLiteral("listenerHead7"))->pos(), StockTalkAudienceVC::getPointByIndex(7));

    // A pull while a page is under way does nothing.
    dragToTheBottom();
    ASSERT_EQ(req->of(Req::GetListen).size(), 1);
    EXPECT_EQ(RecordingRoomRequests::texts(req->of(Req::GetListen).first()), (QStringList{RoomIssue, "50", "50"}));
    EXPECT_TRUE(screen->getProgressHUD() && screen->getProgressHUD()->isVisible());
    dragToTheBottom();
    // The second pull adds no request. Otherwise the same fifty listeners would be asked for, and
    // shown, twice.
    EXPECT_EQ(req->of(Req::GetListen).size(), 1);

    // An empty page: said, and the same start asked again on the next pull.
    ASSERT_TRUE(req->answer(Req::GetListen, page(0, 0)));
    EXPECT_EQ(toast(), StockTalkAudienceVC::NoMoreText);
    // An empty page moves neither the page number nor the count, so the next pull starts from 50
    // again and finds listeners who have come since.
    EXPECT_EQ(screen->page(), 0);
    EXPECT_EQ(screen->curAllCount(), 50);
    dragToTheBottom();
    ASSERT_EQ(req->of(Req::GetListen).size(), 1);
    EXPECT_EQ(RecordingRoomRequests::texts(req->of(Req::GetListen).first()), (QStringList{RoomIssue, "50", "50"}));
    ASSERT_TRUE(req->failOne(Req::GetListen));
    EXPECT_EQ(toast(), StockTalkAudienceVC::FailedText);
    EXPECT_EQ(screen->audienceList().size(), 50);
    // The failure releases the screen for another pull and keeps the 50 listeners already shown.
    EXPECT_FALSE(screen->isRequesting());
}

} // namespace

namespace {

QVariantMap commentPage(int from, int count)
{
    QVariantList list;
    // Ids run from 700 + i. Odd comments are voices and even ones texts, so a page holds both
    // kinds. The day 9 - i % 9 stays between 1 and 9, which keeps the date valid for larger i as
    // well.
    for (int i = from; i < from + count; ++i)
        list << QVariantMap{{"commentId", QString::number(700 + i)},
                            {"content", i % 2 ? QStringLiteral("[qmx_voice]=c%1.mp3").arg(i) : QStringLiteral("[qmx_text]=说得好%1").arg(i)},
                            {"second", 3},
                            {"issueId", RoomIssue},
                            {"updateTime", QStringLiteral("2026-12-0%1 10:00:00").arg(9 - i % 9)},
                            {"userId", QString::number(40001 + i)},
                            {"userName", QStringLiteral("听众%1").arg(i + 1)}};
    return {{"success", true}, {"commentList", list}};
}

TEST_F(PlayRoom, CommentPagesFirstNextEmptyRefusedAndFailed)
{
    open();
    ASSERT_EQ(req->of(Req::GetComment).size(), 1);
    // The first comment page is asked for on opening, without waiting for the floors' reply. Empty
    // time and id mean there is no comment to continue from.
    EXPECT_EQ(RecordingRoomRequests::texts(req->of(Req::GetComment).first()), (QStringList{RoomIssue, "", ""}));
    ASSERT_TRUE(req->answer(Req::GetComment, commentPage(0, 10)));
    ASSERT_EQ(room->commentList().size(), 10);
    EXPECT_TRUE(room->commentList().first()->isComment);
    // Three rows stand above the comments, so ten comments make 10 + 3 = 13 rows.
    EXPECT_EQ(room->myTableView()->tableView()->numberOfRowsInSection(0), 13);

    // The next page starts after the last comment shown.
    room->refreshTableFooterDidTriggerRefresh(room->myTableView()->footerView());
    ASSERT_EQ(req->of(Req::GetComment).size(), 1);
    EXPECT_EQ(RecordingRoomRequests::texts(req->of(Req::GetComment).first()),
              (QStringList{RoomIssue, room->commentList().last()->updateTime, QStringLiteral("709")}));
    ASSERT_TRUE(req->answer(Req::GetComment, commentPage(10, 5)));
    EXPECT_EQ(room->commentList().size(), 15);
    EXPECT_EQ(room->myTableView()->footerView()->pageNum(), 2);

    // Nothing more: said only because there is a list.
    room->refreshTableFooterDidTriggerRefresh(room->myTableView()->footerView());
    ASSERT_TRUE(req->answer(Req::GetComment, commentPage(0, 0)));
    EXPECT_EQ(toast(), QStringLiteral("已经是最后一条记录了哦！"));
    // An empty page leaves the 15 comments alone, and so do the refusal and the network failure
    // that follow.
    EXPECT_EQ(room->commentList().size(), 15);
    clearToast();
    room->refreshTableFooterDidTriggerRefresh(room->myTableView()->footerView());
    // A refused reply and a network failure have different texts. The null list must be read as no
    // comments and not as a reason to empty the table.
    ASSERT_TRUE(req->answer(Req::GetComment, QVariantMap{{"success", false}, {"commentList", QVariant()}}));
    EXPECT_EQ(toast(), StockTalkPlayVC::CommentDataErrorText);
    clearToast();
    room->refreshTableFooterDidTriggerRefresh(room->myTableView()->footerView());
    ASSERT_TRUE(req->failOne(Req::GetComment));
    EXPECT_EQ(toast(), StockTalkPlayVC::CommentFailedText);
    EXPECT_EQ(room->commentList().size(), 15);
    // The loading mark has to be cleared after a failure too, or the table would take no further
    // pull.
    EXPECT_FALSE(room->myTableView()->bNDLoading);

    // A reload replaces the list with the first page; "commentList" of the wrong kind counts as none.
    clearToast();
    room->refreshTableHeaderDidTriggerRefresh(room->myTableView()->headerView());
    ASSERT_TRUE(req->answer(Req::GetComment, commentPage(20, 2)));
    // The 15 comments are replaced by the 2 of the new page and not joined to them, and the page
    // number goes back to 1.
    EXPECT_EQ(room->commentList().size(), 2);
    EXPECT_EQ(room->myTableView()->footerView()->pageNum(), 1);
    room->refreshTableFooterDidTriggerRefresh(room->myTableView()->footerView());
    // Here success is true but the list is a map. Nothing is added, and the two comments stay.
    ASSERT_TRUE(req->answer(Req::GetComment, QVariantMap{{"success", true}, {"commentList", QVariantMap{{"x", 1}}}}));
    EXPECT_EQ(room->commentList().size(), 2);
}

} // namespace
