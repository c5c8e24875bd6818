// The public game room's matching: login, entry code, queue, opponent, cancelling, connection
// events, recovery and the countdown, against a scripted game server and the stand-in's match server.
#include "arena/KLinearenaPublicGameRoomVC.h"

#include "ArenaMatchServer.h"
#include "ArenaStandinFixture.h"
#include "GameSocketServer.h"
#include "arena/DrawKLine.h"
#include "arena/KLineArenaPublicProtocol.h"
#include "arena/KlinearenaGameRoom.h"
#include "arena/QMXKLineArenaSocket.h"
#include "core/QMXCache.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "platform/SoftKeyboard.h"
#include "platform/Toast.h"
#include "platform/UserDefaults.h"
#include "platform/WebView.h"
#include "support/DrawnInk.h"
#include "support/PhoneSizes.h"
#include "support/WidgetHelpers.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Generous waits: the socket's round trips run beside other test programs on a busy machine.
bool waitLong(const std::function<bool()> &condition, int timeoutMs = 10000) { return qmxtest::waitFor(condition, timeoutMs); }
using Room = KLinearenaPublicGameRoomVC;

// Settings the tests or the room write to the shared store. They outlive a room, so a key that is
// written but not listed here would leak into the next test: a leftover Captcha of "3618", for
// example, would keep the entry-code panel from opening.
const QStringList kDefaults{publickeys::Captcha, publickeys::ShieldCaptcha, publickeys::IsCheat,
                            publickeys::AutomaticOperation, publickeys::DeveloperAccounts, publickeys::ProhibitPlayVoice};

// One entry of the "plist" that event 13 carries. "sex" is fixed at 1 for both sides, and the
// sound names ending in _1 that the sound test expects rest on that.
QVariantMap player(const QString &id, const QString &name, int wins)
{
    return {{"userId", id}, {"name", name}, {"headurl", ""}, {"winNum", wins}, {"sex", 1}, {"isVip", 0}};
}

// Two kinds of time run in these tests. The room's timers follow device.clock and move only when a
// test advances it, while the socket's round trips take real time and are waited for with
// waitLong. Advancing the clock before a pushed event was read therefore tests a different order
// than the one written.
class PublicRoomTest : public arenatest::ArenaStandinFixture {
protected:
    void SetUp() override
    {
        ArenaStandinFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        clearDefaults();
        // Keeps the rooms silent by default. The sound test switches this back before it opens its
        // room.
        platform::UserDefaults::standard().setBoolean(publickeys::ProhibitPlayVoice, true);
        game = standin().gameServer();
        // Requests are counted from the last clearLog, so each test starts at zero.
        game->clearLog();
    }
    void TearDown() override
    {
        rooms.clear();
        clearDefaults();
        ArenaStandinFixture::TearDown();
    }
    static void clearDefaults()
    {
        for (const QString &key : kDefaults)
            platform::UserDefaults::standard().remove(key);
    }

    // A live room as the public home opens it (session 3 with the code "3618"), its socket
    // connected to the stand-in; `keys` replace the home's values.
    Room *openRoom(const QVariantMap &keys = {}, int width = 568)
    {
        // The room takes its values from this shared cache when it loads, and takes some of them
        // out, so every opening writes the full set again rather than counting on what an earlier
        // room left.
        QMXCache &cache = QMXCache::shareQMXCache();
        QVariantMap values{{publickeys::PlayGame, "1"},
                           {publickeys::Ses, "3"},
                           {publickeys::MyWinNum, "4"},
                           {publickeys::Captcha, "3618"},
                           {publickeys::CaptchaUrl, arenaCaptchaPageUrl(standin().httpPort(), 3)}};
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            values.insert(it.key(), it.value());
        // An invalid QVariant in `keys` means "without this key": the entry is removed instead of
        // stored, which also gets rid of a value left by an earlier room.
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (it.value().isValid())
                cache.putValueToParamDictionary(publickeys::Model, it.value(), it.key());
            else
                cache.removeParamFromModelDictionary(publickeys::Model, it.key());
        }
        // The order matters: the cache is filled before viewDidLoad, and the widget has its
        // turned-phone size and is shown before the view callbacks run, as tapping and visibility
        // checks need a shown widget.
        auto room = std::make_unique<Room>();
        room->resize(width, 320);
        room->show();
        room->viewDidLoad();
        room->viewDidAppear(false);
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be
        // used in a function that returns a pointer. After a failure here the test still gets its
        // room, and later checks fail as well.
        EXPECT_TRUE(waitLong([&] { return room->socket() && room->socket()->isConnected(); }));
        // `rooms` owns the room and the caller gets a plain pointer, which dangles after
        // rooms.clear().
        rooms.push_back(std::move(room));
        return rooms.back().get();
    }

    // Copies the logged requests for one event in the order they arrived, so first() is the oldest
    // since the last clearLog.
    QList<GameSocketServer::Request> sent(const QString &event) const
    {
        QList<GameSocketServer::Request> found;
        for (const auto &r : game->requests()) {
            if (r.event == event)
                found << r;
        }
        return found;
    }
    // `n` is the total since the last clearLog, not the number of further requests. To wait for
    // one more, count before acting and pass that count plus one, as login does.
    bool waitSent(const QString &event, int n = 1) { return waitLong([&] { return sent(event).size() >= n; }); }

    // The match button tapped and the login answered as given.
    void login(Room *room, const QVariantMap &answer)
    {
        // The answer has to be in place before the tap, since the server replies as soon as the
        // request arrives. Counting the earlier logins first lets one test log in more than once
        // without an old request satisfying the wait.
        game->setAnswer(QStringLiteral("8"), answer);
        const int before = int(sent("8").size());
        qmxtest::tap(room->views().btnMatch);
        ASSERT_TRUE(room->views().btnMatch->isChecked());
        ASSERT_TRUE(waitSent("8", before + 1));
    }
    // Waits until the room has read `n` events in all.
    void push(const QString &event, const QVariantMap &json) { game->push(event, json); }
    // Takes the JSON as bytes for bodies that are awkward or impossible to build from a map, such
    // as a "plist" that is a text.
    void pushRaw(const QString &event, const QByteArray &json) { game->push(event, json); }
    // Real time for something that must not happen. A wait on a condition would succeed at once
    // and prove nothing, so checks such as "no event 11" give the room this pause first.
    static void settle() { QTest::qWait(150); }

    // A room logged in without a code, queued, matched with 10003 (named `opponent`) and started.
    Room *playingRoom(int width = 568, const QString &opponent = QStringLiteral("老K"))
    {
        // The code "0" means no entry code, so the login leads straight to the queue without the
        // panel.
        Room *room = openRoom({{publickeys::Captcha, "0"}}, width);
        login(room, {{"ses", 3}, {"isGame", 1}});
        EXPECT_TRUE(waitSent("11"));
        // Event 14 runs both ways: the room sends it to confirm the opponent it got with 13, and
        // the server sends it to start the match. Waiting for the confirmation before pushing the
        // start keeps the order of a real match.
        push("13", {{"gameRoomId", "R7"}, {"plist", QVariantList{player(userId, "me", 4), player("10003", opponent, 9)}}});
        EXPECT_TRUE(waitSent("14"));
        push("14", {});
        EXPECT_TRUE(waitLong([&] { return room->isPlaying(); }));
        return room;
    }

    // The text of the toast now showing over the room, or an empty string when there is none, so a
    // comparison fails plainly instead of following a null pointer.
    QString toast(Room *room) const
    {
        const ui::Toast *t = ui::Toast::current(room);
        return t ? t->text() : QString();
    }

    GameSocketServer *game = nullptr;
    std::vector<std::unique_ptr<Room>> rooms;
};

// An appearance with PlayGame set makes a live room: it takes over the home's values, shows the
// match panel, watches its socket and keeps the screen awake. Disappearing outside a match has to
// undo the last two and close the socket.
TEST_F(PublicRoomTest, TheLiveAppearanceSetsTheRoomUp)
{
    Room *room = openRoom();
    const PublicRoomViews &v = room->views();
    EXPECT_TRUE(room->isPlayGame());
    EXPECT_EQ(room->ses(), 3);
    EXPECT_EQ(room->myWinNum(), 4);
    EXPECT_EQ(v.lbSelfHonor->text(), "胜4场");
    EXPECT_EQ(v.lbQuick->text(), "提示: 可以点击右边按钮聊天");
    EXPECT_EQ(v.lbSelfScore->text(), "0.00%");
    EXPECT_EQ(v.lbAdversaryName->text(), "未匹配");
    EXPECT_EQ(v.lbAdversaryNameBig->text(), "未匹配");
    EXPECT_TRUE(room->isMatchViewShown());
    EXPECT_TRUE(room->isObservingSocket());
    EXPECT_FALSE(v.btnWait->isVisible());
    // The flag and the wins are taken once.
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(publickeys::Model, publickeys::PlayGame).isValid());
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(publickeys::Model, publickeys::MyWinNum).isValid());
    EXPECT_TRUE(device.idleTimer->isIdleTimerDisabled());

    // The picker is replaced by one that returns 36 every time, which makes the random faces
    // predictable. Of the 42 frames each fifth one is the blank face, so 5, 10 and so on up to 40
    // give eight blanks between the numbered headers.
    const QStringList frames = Room::searchFrames([] { return 36; });
    ASSERT_EQ(frames.size(), 42);
    for (int i = 1; i <= 42; ++i)
        EXPECT_EQ(frames.at(i - 1), i % 5 == 0 ? QStringLiteral("KLinearenaPublic_icon_no_body")
                                               : QStringLiteral("KLinearenaPublic_header_Outlander_36.jpg"))
            << i;
    qmxtest::screenshot(room, QStringLiteral("public_room_idle"));

    // Hidden outside a match: the socket goes and nothing is observed any more.
    room->viewDidDisappear(false);
    EXPECT_TRUE(room->socket()->isClosed());
    EXPECT_FALSE(room->isObservingSocket());
    EXPECT_FALSE(device.idleTimer->isIdleTimerDisabled());
}

// The panel opens only if the server's session is the home's session 3, the code is neither empty
// nor "0", the stored code differs from it, the shield is off and isGame is not -1. Every other
// open session goes straight to the queue. Most rows change one of these conditions and leave the
// rest alone.
TEST_F(PublicRoomTest, TheLoginAnswerDecidesBetweenCodeQueueAndIdle)
{
    struct Case {
        const char *name;
        QVariantMap answer;
        QString captcha;     // the home's code
        QString storedCode;  // the device's last good code
        bool shield;
        bool panel;          // the entry-code panel opens
        bool queued;         // event 11 goes out
        qint64 sesAfter;
    };
    // The row without answer fields shows how missing values read: "ses" becomes 0, which is not
    // the home's 3, so no code is asked, and the missing "isGame" is not -1, so the user is
    // queued.
    const QList<Case> cases{
        {"a code to type", {{"ses", 3}, {"isGame", 1}}, "3618", "", false, true, false, 3},
        {"the code as text of a session as text", {{"ses", "3"}, {"isGame", "1"}}, "3618", "", false, true, false, 3},
        {"code 0", {{"ses", 3}, {"isGame", 1}}, "0", "", false, false, true, 3},
        {"no code", {{"ses", 3}, {"isGame", 1}}, "", "", false, false, true, 3},
        {"another session", {{"ses", 4}, {"isGame", 1}}, "3618", "", false, false, true, 4},
        {"session 0", {{"ses", 0}, {"isGame", 1}}, "3618", "", false, false, true, 0},
        {"the code typed before", {{"ses", 3}, {"isGame", 1}}, "3618", "3618", false, false, true, 3},
        {"another code typed before", {{"ses", 3}, {"isGame", 1}}, "3618", "1111", false, true, false, 3},
        {"shielded", {{"ses", 3}, {"isGame", 1}}, "3618", "", true, false, true, 3},
        {"closed session", {{"ses", 3}, {"isGame", -1}}, "3618", "", false, false, false, 3},
        {"not playing, no answer fields", {}, "3618", "", false, false, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearDefaults();
        if (!c.storedCode.isEmpty())
            platform::UserDefaults::standard().setString(publickeys::Captcha, c.storedCode);
        platform::UserDefaults::standard().setBoolean(publickeys::ShieldCaptcha, c.shield);
        game->clearLog();
        Room *room = openRoom({{publickeys::Captcha, c.captcha}});
        login(room, c.answer);
        // Only a queued login has a request to wait for. The others show their outcome in the
        // room, either as the open panel or as a match button that has sprung back.
        if (c.queued)
            EXPECT_TRUE(waitSent("11"));
        else
            EXPECT_TRUE(waitLong([&] { return room->isCaptchaViewShown() || !room->views().btnMatch->isChecked(); }));
        settle();
        EXPECT_EQ(room->isCaptchaViewShown(), c.panel);
        EXPECT_EQ(sent("11").size(), c.queued ? 1 : 0);
        // The button stays checked while the code is being asked as well as in the queue, since
        // both belong to a running search. Only the closed session releases it.
        EXPECT_EQ(room->views().btnMatch->isChecked(), c.panel || c.queued);
        // The recovery countdown stands untouched at its full 60: logging in must not start it.
        EXPECT_EQ(room->waitSecond(), 60);
        // With the panel open the decision is still pending, so the session is compared only in
        // the other rows.
        if (!c.panel) {
            EXPECT_EQ(room->ses(), c.sesAfter);
        }
        if (c.queued) {
            EXPECT_TRUE(room->isSearching());
        }
        if (c.answer.value("isGame").toInt() == -1) {
            EXPECT_EQ(room->views().lbWait->text(), "正在努力连接服务器...");
        }
        rooms.clear();
    }
}

TEST_F(PublicRoomTest, TheQueueRepeatsUntilRandomAndCountsTheSecondsWaited)
{
    // The first three answers say false and the fourth says true. The room has to repeat event 11
    // after each false, which makes four requests, and starts counting the seconds waited only
    // after the true.
    int answers = 0;
    game->setResponder(QStringLiteral("11"), [&answers](const GameSocketServer::Request &) {
        ++answers;
        return GameSocketServer::serverLine(QStringLiteral("11"), answers < 4 ? "{\"isRandom\":false}" : "{\"isRandom\":true}");
    });
    Room *room = openRoom({{publickeys::Captcha, "0"}});
    login(room, {{"ses", 3}, {"isGame", 1}});
    ASSERT_TRUE(waitLong([&] { return room->isMatchTimerRunning(); }));
    EXPECT_EQ(sent("11").size(), 4);
    EXPECT_EQ(sent("11").first().field("userId"), userId);
    // The room's own timer runs on this clock, so three seconds pass at once and must show as
    // exactly 3 in both the label and matchIndex.
    device.clock->advance(3.0);
    EXPECT_EQ(room->views().lbWait->text(), "已等待3秒");
    EXPECT_EQ(room->matchIndex(), 3);
    qmxtest::screenshot(room, QStringLiteral("public_room_searching"));
}

// An odd or missing player list must not stall the match: each row still sends the confirmation 14
// and can start. The list only decides whether the opponent is filled in.
TEST_F(PublicRoomTest, AnOpponentFoundIsShownAndConfirmedWhateverThePlayersList)
{
    struct Case {
        const char *name;
        QByteArray json;
        bool players;
        QString roomId;
    };
    // The opponent stands first and the user second, so taking the first entry as the left player
    // would fail. The sides have to be found by comparing userId.
    const QByteArray two = QJsonDocument::fromVariant(QVariantList{player("10003", "老K", 9), player(userId, "me", 4)}).toJson(QJsonDocument::Compact);
    const QList<Case> cases{
        {"two players, the user second", "{\"gameRoomId\":\"R1\",\"plist\":" + two + "}", true, "R1"},
        {"one player", "{\"gameRoomId\":\"R2\",\"plist\":[" + QJsonDocument::fromVariant(player(userId, "me", 4)).toJson(QJsonDocument::Compact) + "]}", false, "R2"},
        {"plist no list", "{\"gameRoomId\":\"R3\",\"plist\":\"two\"}", false, "R3"},
        {"plist of non-objects", "{\"gameRoomId\":\"R4\",\"plist\":[1,\"x\"]}", false, "R4"},
        {"no room id", "{\"plist\":" + two + "}", true, ""},
        {"a room id as number", "{\"gameRoomId\":55,\"plist\":[]}", false, "55"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        game->clearLog();
        Room *room = openRoom({{publickeys::Captcha, "0"}});
        login(room, {{"ses", 3}, {"isGame", 1}});
        // The queue timer must be running and have counted to 2 before the opponent arrives.
        // Otherwise the stopped timer and the matchIndex of 0 checked below would hold without the
        // room doing anything.
        ASSERT_TRUE(waitLong([&] { return room->isMatchTimerRunning(); }));
        device.clock->advance(2.0);
        pushRaw("13", c.json);
        ASSERT_TRUE(waitSent("14"));
        // The room id is sent back as text whatever its form: the number 55 becomes "55", and a
        // missing id goes out as an empty text.
        EXPECT_EQ(sent("14").first().field("gameRoomId"), c.roomId);
        EXPECT_EQ(sent("14").first().field("userId"), userId);
        EXPECT_EQ(room->gameRoomId(), c.roomId);
        EXPECT_FALSE(room->isMatchTimerRunning());
        EXPECT_EQ(room->matchIndex(), 0);
        EXPECT_FALSE(room->isSearching());
        // From here on the match can no longer be left by this button, because the confirmation is
        // already on its way.
        EXPECT_FALSE(room->views().btnCancelMath->isEnabled());
        // Both sides are needed for a pairing. A list with the user alone, a text or a list of
        // non-objects leaves the right side unset and the name label at its unmatched text.
        EXPECT_EQ(room->rightUser().has_value(), c.players);
        if (c.players) {
            EXPECT_EQ(room->leftUser()->userId, userId);
            EXPECT_EQ(room->rightUser()->userId, "10003");
            EXPECT_EQ(room->views().lbAdversaryName->text(), "老K");
            EXPECT_EQ(room->views().lbAdversaryNameBig->text(), "老K");
            EXPECT_EQ(room->views().lbAdversaryHonor->text(), "胜9场");
            EXPECT_EQ(room->views().lbEndAdversaryName->text(), "老K");
            if (c.roomId == "R1")
                qmxtest::screenshot(room, QStringLiteral("public_room_matched"));
        } else {
            EXPECT_EQ(room->views().lbAdversaryName->text(), "未匹配");
        }
        // The start: playing, the button deaf, the panel closed.
        push("14", {});
        ASSERT_TRUE(waitLong([&] { return room->isPlaying(); }));
        EXPECT_FALSE(room->views().btnMatch->isChecked());
        EXPECT_FALSE(room->views().btnMatch->isEnabled());
        EXPECT_EQ(room->views().lbWait->text(), "匹配成功,准备开始");
        // The countdown 3, 2, 1, go closes the panel.
        EXPECT_EQ(room->animationFor321(), 1);
        EXPECT_TRUE(room->isMatchViewShown());
        // Three steps of one second each. The index returns to 0 and only then does the panel
        // close, so a trade made before this point would meet the panel still lying over the
        // chart.
        device.clock->advance(3.0);
        EXPECT_EQ(room->animationFor321(), 0);
        EXPECT_FALSE(room->isMatchViewShown());
        rooms.clear();
    }
}

TEST_F(PublicRoomTest, TheEntryCodePanel)
{
    // SesName comes through the same cache as the other values and becomes the panel's heading.
    Room *room = openRoom({{publickeys::SesName, "第三赛季"}});
    login(room, {{"ses", 3}, {"isGame", 1}});
    ASSERT_TRUE(waitLong([&] { return room->isCaptchaViewShown(); }));
    const PublicRoomViews &v = room->views();
    EXPECT_EQ(v.lbCaptchaName->text(), "第三赛季");
    EXPECT_EQ(v.tfCaptcha->placeholderText(), "请输入验证码");
    // The keyboard is observed only while the panel is open, and possibly a moment after it shows,
    // hence the wait. Taking the focus earlier would miss the lift that is checked next.
    ASSERT_TRUE(waitLong([&] { return room->isObservingKeyboard(); }));

    // The keyboard lifts the panel while it shows.
    ui::SoftKeyboard::shared().becomeFirstResponder(v.tfCaptcha);
    EXPECT_EQ(ui::frame(v.captchaView).y(), -20);
    qmxtest::screenshot(room->window(), QStringLiteral("public_room_entry_code"));
    room->hideCaptchaKeyboardAction();
    EXPECT_EQ(ui::frame(v.captchaView).y(), 0);

    // What is typed, the toast it brings and the hint left in the emptied field.
    struct Typed {
        const char *typed;
        const char *toast;
        const char *placeholder;
    };
    // An empty field and a wrong code get different messages. The last entry, " 3618", is the
    // right code with a space before it and is refused, so the text is compared as typed and not
    // trimmed.
    for (const Typed &t : {Typed{"", "请输入验证码...", "请输入验证码"}, Typed{"1234", "验证码错误,请重新输入...", "验证码错误..."},
                           Typed{" 3618", "验证码错误,请重新输入...", "验证码错误..."}}) {
        SCOPED_TRACE(t.typed);
        v.tfCaptcha->setText(QString::fromUtf8(t.typed));
        qmxtest::tap(v.btnCaptchaOk);
        EXPECT_EQ(toast(room), QString::fromUtf8(t.toast));
        EXPECT_TRUE(v.tfCaptcha->text().isEmpty());
        EXPECT_TRUE(room->isCaptchaViewShown());
        // A refused code must not reach the queue: the panel stays open for another try and no
        // event 11 goes out.
        EXPECT_TRUE(sent("11").isEmpty());
    }
    EXPECT_EQ(v.tfCaptcha->placeholderText(), "验证码错误...");
    EXPECT_TRUE(ui::SoftKeyboard::shared().isFirstResponder(v.tfCaptcha));

    v.tfCaptcha->setText("3618");
    qmxtest::tap(v.btnCaptchaOk);
    // The right code closes the panel, stops watching the keyboard, stores the code in the
    // settings and only then leads on to the queue. The stored code is what spares the next room
    // the question.
    EXPECT_FALSE(room->isCaptchaViewShown());
    EXPECT_FALSE(room->isObservingKeyboard());
    EXPECT_EQ(platform::UserDefaults::standard().string(publickeys::Captcha), "3618");
    EXPECT_TRUE(waitSent("11"));
    rooms.clear();

    // Remembered on the device: not asked again, for whoever plays.
    game->clearLog();
    // Opened without clearing the defaults, so the code stored by the first room is still there.
    // The cache again holds "3618", and the two being equal skips the panel.
    Room *again = openRoom();
    login(again, {{"ses", 3}, {"isGame", 1}});
    EXPECT_TRUE(waitSent("11"));
    EXPECT_FALSE(again->isCaptchaViewShown());
}

TEST_F(PublicRoomTest, CancellingWhileLoggingInAndWhileQueued)
{
    // The server leaves the login unanswered, which holds the room in the connecting state long
    // enough for the second tap to fall inside it.
    game->setSilent(QStringLiteral("8"));
    Room *room = openRoom();
    qmxtest::tap(room->views().btnMatch);
    ASSERT_TRUE(waitSent("8"));
    EXPECT_EQ(room->views().lbWait->text(), "正在努力连接服务器...");
    qmxtest::tap(room->views().btnMatch); // cancels
    // The room releases the button and shows the cancelling text at once, without waiting for the
    // server. Only the final text depends on the answer to event 12.
    EXPECT_FALSE(room->views().btnMatch->isChecked());
    EXPECT_EQ(room->views().lbWait->text(), "正在取消匹配...");
    EXPECT_EQ(room->views().lbAdversaryHonor->text(), "胜0场");
    ASSERT_TRUE(waitSent("12"));
    // The server's answer only tells it.
    ASSERT_TRUE(waitLong([&] { return room->views().lbWait->text() == "取消匹配"; }));
    // One cancel for one tap: the server's answer to 12 must not make the room send another.
    EXPECT_EQ(sent("12").size(), 1);

    game->clearLog();
    Room *queued = openRoom({{publickeys::Captcha, "0"}});
    login(queued, {{"ses", 3}, {"isGame", 1}});
    ASSERT_TRUE(waitLong([&] { return queued->isMatchTimerRunning(); }));
    // Five seconds are counted first, so that the matchIndex of 0 below shows a reset and not a
    // counter that never moved.
    device.clock->advance(5.0);
    qmxtest::tap(queued->views().btnMatch);
    ASSERT_TRUE(waitSent("12"));
    EXPECT_FALSE(queued->isMatchTimerRunning());
    EXPECT_EQ(queued->matchIndex(), 0);
    EXPECT_FALSE(queued->isSearching());
    EXPECT_EQ(sent("12").first().field("userId"), userId);
}

// The search hangs on the room's own socket. Its loss must end the search cleanly and leave the
// buttons usable, while the same notifications from another sender must be ignored.
TEST_F(PublicRoomTest, ConnectionEventsDuringTheSearch)
{
    // A failure of the room's own socket ends the search.
    Room *room = openRoom({{publickeys::Captcha, "0"}});
    login(room, {{"ses", 3}, {"isGame", 1}});
    ASSERT_TRUE(waitLong([&] { return room->isMatchTimerRunning(); }));

    // The quote socket (or any other line socket) changes nothing.
    QObject quoteSocket;
    // All line sockets post under the same names in one notification center, so only the sender
    // tells them apart. A room that did not compare the sender would end its search each time the
    // quote line hiccuped.
    auto &center = platform::NotificationCenter::defaultCenter();
    for (const QString &name : {WillDisconnectFailed, DidASDidDisconnect, DidConnectionRefused, DidConnectToHost})
        center.post(name, &quoteSocket);
    EXPECT_TRUE(room->views().btnMatch->isChecked());
    EXPECT_TRUE(room->isMatchTimerRunning());

    // Now the room's own connection goes. The button, the timer and the queue state must all fall
    // back together, but no recovery countdown may start, because there is no match to recover.
    game->dropConnections();
    ASSERT_TRUE(waitLong([&] { return !room->views().btnMatch->isChecked(); }));
    EXPECT_EQ(room->views().lbWait->text(), "网络失败,请重试...");
    EXPECT_FALSE(room->isMatchTimerRunning());
    EXPECT_FALSE(room->isSearching());
    EXPECT_FALSE(room->isStartWait());

    // A refused connection while logging in: the search ends and the room stays usable.
    standin().gameServer()->close();
    // Makes sure the next tap switches the button on and so starts a search. On a checked button
    // the same tap would cancel one.
    room->views().btnMatch->setChecked(false);
    qmxtest::tap(room->views().btnMatch); // the socket is down: it reconnects and is refused
    ASSERT_TRUE(waitLong([&] { return !room->views().btnMatch->isChecked(); }, 5000));
    EXPECT_FALSE(room->isStartWait());
    EXPECT_TRUE(room->views().btnCancelMath->isEnabled());
    qmxtest::tap(room->views().btnCancelMath);
    // After a failed search the button leaves straight away, unlike during a match, where the same
    // button refuses.
    EXPECT_EQ(room->closeCount(), 1);
}

// Losing the line in a match starts a countdown instead of ending it. The room reconnects, asks
// with event 15 for the bars it missed, takes them in, and returns to normal play once the next
// regular bar arrives.
TEST_F(PublicRoomTest, ALostConnectionWhilePlayingIsRecoveredByTheMissedBars)
{
    Room *room = playingRoom();
    device.clock->advance(3.0); // the countdown is over
    // Five bars with the indexes 0 to 4 and closes from 10.0 to 10.4, each carrying the close
    // before it. The last index, 4, is what the recovery has to name later.
    for (int i = 0; i < 5; ++i)
        push("17", {{"index", i}, {"stockDayData", arenatest::barObject(arenatest::tradingDay(i), 10 + i * 0.1, 10 + (i - 1) * 0.1)}});
    ASSERT_TRUE(waitLong([&] { return room->count() == 5; }));

    // The quote socket reconnecting mid-match changes nothing.
    QObject quoteSocket;
    platform::NotificationCenter::defaultCenter().post(DidConnectToHost, &quoteSocket);
    EXPECT_FALSE(room->isStartWait());

    // Bars 6 and 7 are missed: the server gives them in the 15 answer.
    game->setResponder(QStringLiteral("15"), [](const GameSocketServer::Request &) {
        QVariantList klist;
        for (int i = 0; i < 7; ++i)
            klist << arenatest::barObject(arenatest::tradingDay(i), 10 + i * 0.1, 10 + (i - 1) * 0.1);
        return GameSocketServer::serverLine("15", QJsonDocument::fromVariant(QVariantMap{{"klist", klist}}).toJson(QJsonDocument::Compact));
    });
    // Cleared before the line drops, so the requests checked below all belong to the recovery.
    game->clearLog();
    game->dropConnections();
    ASSERT_TRUE(waitLong([&] { return room->isStartWait(); }));
    EXPECT_TRUE(room->views().btnWait->isVisible());
    EXPECT_EQ(room->views().btnWait->text(), "延时等待(60).....");
    // Set together with the countdown: it marks that bars may be missing, so the room has to ask
    // for them after it has connected again.
    EXPECT_TRUE(room->isLostKLine());
    qmxtest::screenshot(room, QStringLiteral("public_room_recovery"));

    // btnWait does nothing during the countdown; the leave button refuses while playing.
    qmxtest::tap(room->views().btnWait);
    qmxtest::tap(room->views().btnCancelMath);
    // The action is also called directly, so the refusal is checked in the action itself and not
    // only in the state of the button.
    room->cancelMatchAction();
    EXPECT_EQ(toast(room), "对战已开始,不要临阵退缩...");
    EXPECT_EQ(room->closeCount(), 0);

    // A second connection event does not restart the countdown.
    device.clock->advance(1.0);
    // One second has gone from 60. The further failure that follows must leave 59 standing, or a
    // flickering line could extend the countdown without end.
    EXPECT_EQ(room->waitSecond(), 59);
    room->willDisconnectFailed();
    EXPECT_EQ(room->views().btnWait->text(), "延时等待(59).....");

    // Every second event 15 with the index until the missed bars arrive.
    ASSERT_TRUE(waitLong([&] {
        // Each poll moves the room's clock by a second, which gives its timer another chance to
        // ask. It also uses up a second of the countdown, so the answer has to arrive within the
        // 59 that are left.
        device.clock->advance(1.0);
        return room->getLostKLineFinish();
    }, 8000));
    ASSERT_FALSE(sent("15").isEmpty());
    // The index sent is that of the last bar held: five bars arrived, so it is 4.
    EXPECT_EQ(sent("15").first().field("index"), "4");
    EXPECT_EQ(sent("15").first().field("gameRoomId"), "R7");
    EXPECT_EQ(room->views().klineView->series().netKLineArray().size(), 7);
    EXPECT_FALSE(room->isRecoveryPending());
    // With the missing bars in, the asking has to stop. Three more seconds must not add a single
    // request, although the countdown itself is still running.
    const int asked = int(sent("15").size());
    device.clock->advance(3.0);
    EXPECT_EQ(sent("15").size(), asked);

    // The next bar ends the countdown.
    push("17", {{"index", 7}, {"stockDayData", arenatest::barObject(arenatest::tradingDay(7), 10.7, 10.6)}});
    ASSERT_TRUE(waitLong([&] { return !room->isStartWait(); }));
    EXPECT_FALSE(room->views().btnWait->isVisible());
    // The counter is back at its full value, so a second loss in the same match would get the
    // whole time again.
    EXPECT_EQ(room->waitSecond(), 60);
    EXPECT_FALSE(room->isLostSocket());
    EXPECT_EQ(room->count(), 8);
    // The bars caught up were played without telling their scores.
    EXPECT_TRUE(sent("16").isEmpty());
    // The trading side has counted the same eight bars as the chart. If the bars caught up had
    // only been drawn, it would stand at 6 here.
    EXPECT_EQ(room->play().count, 8);
}

// Follows one match through both directions of event 16: the user's trades and scores going out,
// the opponent's scores, phrases and first trade coming in. The clock is moved past the start
// countdown first so the buttons can be reached.
TEST_F(PublicRoomTest, ALiveMatchTradesOnTheLastBarAndTellsTheScores)
{
    Room *room = playingRoom();
    device.clock->advance(3.0);
    const double closes[] = {10.00, 10.10, 10.20, 11.00};
    // Each bar also carries the previous close. The first has none in the list, so 9.9 is given in
    // its place.
    for (int i = 0; i < 3; ++i)
        push("17", {{"index", i}, {"stockDayData", arenatest::barObject(arenatest::tradingDay(i), closes[i], i ? closes[i - 1] : 9.9)}});
    ASSERT_TRUE(waitLong([&] { return room->count() == 3; }));
    ASSERT_TRUE(waitSent("16", 3)); // a score for every bar
    // The three scores of the bars are dropped from the log, so the two messages awaited next must
    // come from the purchase.
    game->clearLog();

    qmxtest::tap(room->views().btnBuy);
    EXPECT_EQ(room->play().type, 1);
    EXPECT_EQ(room->views().lbSelfTransactionType->text(), "多");
    // With a position open one button remains: the buy button hides, and the sell button now
    // closes the position and is labelled so.
    EXPECT_FALSE(room->views().btnBuy->isVisible());
    EXPECT_EQ(room->views().btnSell->text(), "平仓");
    ASSERT_TRUE(waitSent("16", 2));
    QStringList says;
    for (const auto &r : sent("16"))
        says << r.field("say");
    // Both messages are looked up in the list by content, so the test does not fix which of the
    // two is sent first. The score is 0 because the purchase is valued at the very close it was
    // made at.
    EXPECT_TRUE(says.contains(klinearena_public::firstTradeMessage(userId))) << says.join(" | ").toStdString();
    EXPECT_TRUE(says.contains(klinearena_public::scoreMessage(userId, 0))) << says.join(" | ").toStdString();

    // 98 lots at 10.20 and 40 in cash are worth 107840 at 11.00.
    push("17", {{"index", 3}, {"stockDayData", arenatest::barObject(arenatest::tradingDay(3), 11.00, 10.20)}});
    ASSERT_TRUE(waitLong([&] { return room->count() == 4; }));
    EXPECT_EQ(room->views().lbSelfScore->text(), "7.84%");
    // The price of the first bar shown, and the opponent's score right before his name.
    EXPECT_EQ(room->views().lbShowRealprice->text(), "10.00");
    const QLabel *name = room->views().lbAdversaryName;
    // The name is set against the right edge of its label, so its text starts at x + width -
    // nameWidth and not at the label's x. QRect::right() is the last pixel inside, hence the + 1
    // on the score's side.
    const int nameWidth = QFontMetrics(name->font()).horizontalAdvance(name->text());
    EXPECT_EQ(room->views().lbAdversaryScore->geometry().right() + 1,
              name->x() + name->width() - nameWidth - PublicRoomViews::NameScoreGap);
    // Scores of other bars may stand in the log as well, so the loop looks for the one that says
    // 7.84 instead of relying on its place.
    ASSERT_TRUE(waitLong([&] {
        for (const auto &r : sent("16"))
            if (r.field("say") == klinearena_public::scoreMessage(userId, 7.84))
                return true;
        return false;
    }));

    // The opponent's messages: his score; another player's key is not his.
    push("16", {{"user_score99999", "5.00"}});
    push("16", {{"user_score10003", "1.5"}});
    ASSERT_TRUE(waitLong([&] { return room->adversaryScore() == 1.5; }));
    EXPECT_EQ(room->views().lbAdversaryScore->text(), "1.50%");

    // Quick chat both ways; the label keeps the last two lines; phrase 7 never travels.
    game->clearLog();
    qmxtest::tap(room->views().btnFace);
    EXPECT_TRUE(room->isQuickShown());
    // Six phrases can be picked, 0 to 5. Higher numbers exist for the robot-like lines spoken on
    // the device, but they are not offered here.
    EXPECT_EQ(room->views().tvQuick->rowCount(), 6);
    room->chooseQuick(3);
    EXPECT_FALSE(room->isQuickShown());
    ASSERT_TRUE(waitSent("16"));
    EXPECT_EQ(sent("16").first().field("say"), klinearena_public::phraseMessage(userId, 3));
    EXPECT_EQ(room->views().lbQuick->text(), "我: 呜呜~~我死定啦");
    push("16", {{"user_say10003", 1}});
    ASSERT_TRUE(waitLong([&] { return room->views().lbQuick->text().contains("TA"); }));
    EXPECT_EQ(room->views().lbQuick->text(), "我: 呜呜~~我死定啦\nTA: 你这么厉害，你妈知道吗？");
    qmxtest::screenshot(room, QStringLiteral("public_room_match"));
    push("16", {{"user_say10003", 7}});
    push("16", {{"user_voice10003", true}});
    ASSERT_TRUE(waitLong([&] { return room->views().lbQuick->text().endsWith("我出手了！"); }));
    // A third line pushes out the oldest: the user's own phrase is gone and the opponent's last
    // two remain. Phrase 7, pushed just before, has left no line at all.
    EXPECT_EQ(room->views().lbQuick->text(), "TA: 你这么厉害，你妈知道吗？\nTA: 我出手了！");
    push("16", {{"user_voice10003", true}}); // told once
    push("16", {{"user_say10003", "x"}, {"unknown", 1}});
    // Nothing is supposed to change, so there is no condition to wait for. The pause gives the
    // repeated first-trade message, the phrase that is no number and the unknown key time to be
    // read.
    QTest::qWait(200);
    EXPECT_EQ(room->views().lbQuick->text(), "TA: 你这么厉害，你妈知道吗？\nTA: 我出手了！");
}

// The top bar as drawn on both turned phones, with the demo user's name (溪石老股民) and a long
// opponent's name: each name, score, the position mark and the price show whole inside the window,
// and each stands clear of the next, a name and its score by a gap that reads as one.
TEST_F(PublicRoomTest, TheTopBarsNamesScoresAndPriceStandApartOnBothPhones)
{
    // Signed in under the demo account's name, as the program is after a login.
    const std::shared_ptr<QMXUser> me = Session::current().user();
    // The shared session user is renamed before a room opens, because the room takes the name from
    // there. Only the name is changed, the id stays the fixture's.
    ASSERT_TRUE(me);
    me->name = QStringLiteral("溪石老股民");
    for (const int width : {568, 480}) {
        SCOPED_TRACE(width);
        // The screen size is given upright, 320 by the width, while the room lies turned and is
        // that width across. The setting has to stand before the room is built, so that the layout
        // is made for this phone.
        const qmxtest::ScopedScreenSetting phone(QSize(320, width));
        rooms.clear();
        game->clearLog();
        Room *room = playingRoom(width, QStringLiteral("量化阿杰股民"));
        ASSERT_EQ(room->width(), width);
        device.clock->advance(3.0);
        const double closes[] = {10.00, 10.10, 10.20, 11.00};
        for (int i = 0; i < 3; ++i)
            push("17", {{"index", i}, {"stockDayData", arenatest::barObject(arenatest::tradingDay(i), closes[i], i ? closes[i - 1] : 9.9)}});
        ASSERT_TRUE(waitLong([&] { return room->count() == 3; }));
        // Brings the position mark into the bar. Bought at 10.20 and valued at 11.00, the score
        // takes the longer form 7.84%, and the opponent's -12.50% is longer still, so little space
        // is left.
        qmxtest::tap(room->views().btnBuy);
        push("17", {{"index", 3}, {"stockDayData", arenatest::barObject(arenatest::tradingDay(3), 11.00, 10.20)}});
        ASSERT_TRUE(waitLong([&] { return room->count() == 4; }));
        push("16", {{"user_score10003", "-12.5"}});
        ASSERT_TRUE(waitLong([&] { return room->adversaryScore() == -12.5; }));
        const PublicRoomViews &v = room->views();
        ASSERT_EQ(v.lbSelfName->text(), QStringLiteral("溪石老股民"));
        ASSERT_EQ(v.lbSelfScore->text(), QStringLiteral("7.84%"));
        ASSERT_EQ(v.lbAdversaryScore->text(), QStringLiteral("-12.50%"));
        // Left to right as the bar reads.
        const QList<QLabel *> line{v.lbSelfName, v.lbSelfScore, v.lbSelfTransactionType, v.lbShowRealprice,
                                   v.lbAdversaryScore, v.lbAdversaryName};
        QList<QRect> inks;
        for (QLabel *label : line) {
            SCOPED_TRACE(label->objectName().toStdString() + " " + label->text().toStdString());
            // Measured on the pixels drawn and not on the label's rectangle. Labels may be wider
            // than their text or overlap without anything visible touching, and a text may be cut
            // off although its label fits.
            const QRect ink = qmxtest::drawnTextBounds(label);
            ASSERT_FALSE(ink.isEmpty()) << "not drawn";
            const QRect inWindow(label->mapTo(room, ink.topLeft()), ink.size());
            EXPECT_TRUE(room->rect().contains(inWindow));
            // Whole: the ink spans the text as its font sets it, nothing cut at the label's edge.
            EXPECT_GE(ink.width() + 2, label->fontMetrics().tightBoundingRect(label->text()).width());
            inks << inWindow;
        }
        // Free pixels between two neighbours: an ink ending at 99 and the next starting at 104
        // leave 104 - 99 - 1 = 4, which just passes.
        for (int i = 0; i + 1 < inks.size(); ++i)
            EXPECT_GE(inks.at(i + 1).left() - inks.at(i).right() - 1, 4)
                << line.at(i)->text().toStdString() << " runs into " << line.at(i + 1)->text().toStdString();
        // A name and its score: a gap as wide as a space at least.
        const int space = v.lbSelfScore->fontMetrics().horizontalAdvance(QLatin1Char(' '));
        EXPECT_GE(inks.at(1).left() - inks.at(0).right() - 1, space);
        EXPECT_GE(inks.at(5).left() - inks.at(4).right() - 1, space);
        qmxtest::screenshot(room, QStringLiteral("public_room_top_bar_%1").arg(width));
    }
}

// The phrase panel on both turned phones: every phrase stands inside it clear of its right edge,
// the panel inside the window; a tap beside it closes it and does nothing else, and so does a
// second tap on its key.
TEST_F(PublicRoomTest, ThePhrasePanelHoldsItsPhrasesAndClosesOnATapBesideIt)
{
    // Both phone widths run the same three ways of closing, one after the other on the same room,
    // which also shows that the panel can be opened again after each.
    for (const int width : {568, 480}) {
        SCOPED_TRACE(width);
        const qmxtest::ScopedScreenSetting phone(QSize(320, width));
        rooms.clear();
        game->clearLog();
        Room *room = playingRoom(width);
        device.clock->advance(3.0);
        for (int i = 0; i < 3; ++i)
            push("17", {{"index", i}, {"stockDayData", arenatest::barObject(arenatest::tradingDay(i), 10.0 + i * 0.1, 9.9)}});
        ASSERT_TRUE(waitLong([&] { return room->count() == 3; }));
        const PublicRoomViews &v = room->views();
        // The lambdas hold references to the room, its views and the width, all of which live
        // until the end of this round.
        const struct Close {
            const char *name;
            std::function<void()> tap;
        } closes[] = {
            {"a tap on the chart", [&] { qmxtest::tap(room, QPoint(60, 140)); }},
            {"a tap beside the buttons", [&] { qmxtest::tap(room, QPoint(width / 2, 300)); }},
            {"its key again", [&] { qmxtest::tap(v.btnFace); }},
        };
        for (const Close &close : closes) {
            SCOPED_TRACE(close.name);
            qmxtest::tap(v.btnFace);
            ASSERT_TRUE(room->isQuickShown());
            // The panel slides in. Its place inside the window can be judged only when the
            // movement is over.
            qmxtest::waitForAnimations(room, 3000);
            QTableWidget *panel = v.tvQuick;
            ASSERT_TRUE(panel->isVisible());
            const QRect inWindow(panel->mapTo(room->window(), QPoint(0, 0)), panel->size());
            EXPECT_TRUE(room->window()->rect().contains(inWindow)) << "the panel leaves the window";
            for (int row = 0; row < panel->rowCount(); ++row) {
                auto *label = qobject_cast<QLabel *>(panel->cellWidget(row, 0));
                ASSERT_NE(label, nullptr);
                // The phrase's ink ends left of the panel's edge, with room to spare.
                const int textRight = label->mapTo(panel, QPoint(0, 0)).x() + 6
                                      + QFontMetrics(label->font()).horizontalAdvance(label->text());
                // The end of the text is worked out from the font, as the label itself may reach
                // further than its words or cut them. At least four pixels must stay free on the
                // right.
                EXPECT_LE(textRight, panel->width() - 4) << label->text().toStdString() << " touches the edge";
            }
            close.tap();
            // The state changes at the tap itself, but the widget is hidden only after its slide,
            // so the visibility is checked after the waits that follow.
            EXPECT_FALSE(room->isQuickShown()) << "the panel stays open";
            qmxtest::waitForAnimations(room, 3000);
            qmxtest::wait(10);
            EXPECT_FALSE(panel->isVisible());
            // The taps land on the chart and beside the buttons, where the room has other things
            // to react to. No position may have been opened by a tap meant to close the panel.
            EXPECT_EQ(room->play().type, 0) << "the tap beside the panel traded";
        }
    }
}

// The opposite of the recovery above: the server stays away for the whole countdown, so the room
// gives up, closes its socket and turns the waiting button into the way out.
TEST_F(PublicRoomTest, ACountdownThatRunsOutGivesUpAndLeavesByItsButton)
{
    Room *room = playingRoom();
    game->setSilent(QStringLiteral("15"));
    // Dropping the line alone would let the room reconnect. With the server closed first, each new
    // attempt fails, and the silent 15 guards against an answer to the request for bars.
    standin().gameServer()->close();
    game->dropConnections();
    ASSERT_TRUE(waitLong([&] { return room->isStartWait(); }));
    // Exactly the full countdown. The same button that ignored taps while counting now carries the
    // return text and must react.
    device.clock->advance(60.0);
    EXPECT_TRUE(room->isLostSocket());
    EXPECT_FALSE(room->isStartWait());
    EXPECT_TRUE(room->views().btnWait->isVisible());
    EXPECT_EQ(room->views().btnWait->text(), "网络连接失败,点击返回");
    EXPECT_FALSE(room->isRecoveryPending());
    EXPECT_TRUE(room->socket()->isClosed());

    // Resigning active after the give-up starts a recovery again.
    room->applicationWillResignActive();
    EXPECT_TRUE(room->isRecoveryPending());

    qmxtest::tap(room->views().btnWait);
    EXPECT_EQ(room->closeCount(), 1);
}

// Going to the background costs the user the room only while a search is running. An idle room
// stays open.
TEST_F(PublicRoomTest, TheBackgroundClosesTheRoomOnlyWhileMatching)
{
    Room *room = openRoom();
    room->applicationDidEnterBackground();
    EXPECT_EQ(room->closeCount(), 0);
    // The unanswered login keeps the room in the search when it goes to the background for the
    // second time.
    game->setSilent(QStringLiteral("8"));
    qmxtest::tap(room->views().btnMatch);
    room->applicationDidEnterBackground();
    EXPECT_EQ(room->closeCount(), 1);
    EXPECT_TRUE(room->socket()->isClosed());
}

// Both rounds make the same taps. Only the stored list of accounts decides whether the thirtieth
// one opens the panel, so an unlisted user must see nothing whatever the number of taps.
TEST_F(PublicRoomTest, TheDeveloperPanelOpensOnTheThirtiethTapForTheListedAccounts)
{
    for (const bool listed : {false, true}) {
        SCOPED_TRACE(listed);
        clearDefaults();
        // The list is text separated by commas. The user's id stands second, so the room has to
        // split it rather than compare the whole text.
        platform::UserDefaults::standard().setString(publickeys::DeveloperAccounts, listed ? "47," + userId : "47");
        Room *room = openRoom();
        // The first 29 go to the action directly to save time. The thirtieth is a real tap, which
        // also shows that the target is connected and within reach.
        for (int i = 1; i <= 29; ++i)
            room->cheatAction();
        EXPECT_FALSE(room->views().cheatView->isVisible());
        qmxtest::tap(room->views().cheatTarget);
        EXPECT_EQ(room->views().cheatView->isVisible(), listed);
        // Opening sets the counter back to 0. Without the right account it simply stays at 30, and
        // the 40 further calls below must not open the panel at some later count either.
        EXPECT_EQ(room->cheatCount(), listed ? 0 : 30);
        for (int i = 0; i < 40; ++i)
            room->cheatAction();
        if (!listed) {
            EXPECT_FALSE(room->views().cheatView->isVisible());
            rooms.clear();
            continue;
        }
        room->views().stCheat->setChecked(true);
        room->views().stAuto->setChecked(true);
        room->views().stCaptcha->setChecked(true);
        room->views().stCheat->setChecked(false); // the two others follow it off
        EXPECT_FALSE(room->views().stAuto->isChecked());
        EXPECT_FALSE(room->views().stCaptcha->isChecked());
        // Switching the main one on again does not bring the two others back. Only the code switch
        // is turned on by hand, so the automatic one must be stored as off.
        room->views().stCheat->setChecked(true);
        room->views().stCaptcha->setChecked(true);
        qmxtest::tap(room->views().btnCheatOk);
        EXPECT_FALSE(room->views().cheatView->isVisible());
        EXPECT_TRUE(platform::UserDefaults::standard().boolean(publickeys::ShieldCaptcha));
        EXPECT_TRUE(platform::UserDefaults::standard().boolean(publickeys::IsCheat));
        EXPECT_FALSE(platform::UserDefaults::standard().boolean(publickeys::AutomaticOperation));
        rooms.clear();
        // From the next opening the code is never asked.
        Room *next = openRoom();
        EXPECT_TRUE(next->isShieldCaptcha());
        EXPECT_TRUE(next->isCheat());
        rooms.clear();
    }
}

TEST_F(PublicRoomTest, BadEventValuesChangeNothingHarmful)
{
    Room *room = openRoom({{publickeys::Captcha, "0"}});
    // Raw lines, event number, "$" and body, cover a body of the wrong kind, a broken one, an
    // empty one and an event the room does not know. They go out before any login, so none of them
    // may start a match.
    for (const QByteArray &line : {QByteArray("8$[1,2]"), QByteArray("8$not json"), QByteArray("13$\"x\""),
                                   QByteArray("15$[]"), QByteArray("99${}"), QByteArray("11$")})
        game->sendRaw(line + "\r\n");
    settle();
    EXPECT_FALSE(room->isPlaying());
    // An 8 that is no object reads as no session: queued with session 0.
    EXPECT_EQ(room->ses(), 0);
    EXPECT_FALSE(room->views().btnMatch->isChecked() && room->isCaptchaViewShown());
}

// ---- the end, the result and sharing ---------------------------------------------------------------

class PublicRoomEndTest : public PublicRoomTest {
protected:
    // A started room that received `bars` bars (closes 10.00, 10.10, ...), the countdown over.
    Room *roomWithBars(int bars)
    {
        // The countdown is moved past first, so that the trading buttons are free when the bars
        // are in. The bars are then pushed without pause, not in the rhythm of a real match.
        Room *room = playingRoom();
        device.clock->advance(3.0);
        for (int i = 0; i < bars; ++i)
            push("17", {{"index", i}, {"stockDayData", arenatest::barObject(arenatest::tradingDay(i), 10 + i * 0.1, 10 + (i - 1) * 0.1)}});
        // Waiting for the exact count means every bar has been read before the test acts, so a
        // purchase that follows is made at the last close, 10.90 for ten bars.
        EXPECT_TRUE(waitLong([&] { return room->count() == bars; }));
        return room;
    }
    // Event 18 ends the bars and names the stock and its period. The result itself comes later
    // with 19, so after this call the end panel shows but is still waiting.
    void end(Room *room)
    {
        push("18", {{"startTime", "20240301"}, {"endTime", "20240523"}, {"jc", "万科A"}, {"fdm", "sz000002"}});
        ASSERT_TRUE(waitLong([&] { return room->isEndShown(); }));
    }
    QVariant cached(const QString &model, const QString &key) const
    {
        return QMXCache::shareQMXCache().getValueFromModelDictionary(model, key);
    }
};

TEST_F(PublicRoomEndTest, TheEndWaitsForTheResultAndAsksAgainWhileTheServerIsNotReady)
{
    // Taken out first, so that the value found at the end can only have been set by this match.
    QMXCache::shareQMXCache().removeParamFromModelDictionary(publickeys::Model, publickeys::HomeRefresh);
    Room *room = roomWithBars(30);
    // Bought on the thirtieth bar at its own close, the position is worth what it cost. The score
    // of 0 against the opponent's -1.25 is enough for the win expected below.
    qmxtest::tap(room->views().btnBuy);
    push("16", {{"user_score10003", "-1.25"}});
    push("16", {{"user_say10003", 4}});
    ASSERT_TRUE(waitLong([&] { return room->views().lbQuick->text().contains("妖股"); }));
    room->chooseQuick(5);
    qmxtest::screenshot(room, QStringLiteral("public_room_bar30"));
    game->clearLog();

    end(room);
    EXPECT_FALSE(room->isPlaying());
    EXPECT_EQ(room->jc(), "万科A");
    EXPECT_TRUE(room->views().lbShowUpdate->isVisible());
    EXPECT_FALSE(room->views().lbEndShow->isVisible());
    EXPECT_EQ(room->views().lbEndShowKLine->text(), "这是万科A(2024年03月01日-2024年05月23日)的K线图。");
    // Sharing needs the result, so the three keys stay off until event 19 has brought it.
    for (const QPushButton *b : {room->views().btnShareWeixin, room->views().btnSharePengyou, room->views().btnShareWeibo})
        EXPECT_FALSE(b->isEnabled());
    ASSERT_TRUE(waitSent("19"));
    const auto first = sent("19").first();
    EXPECT_EQ(first.field("gameRoomId"), "R7");
    EXPECT_EQ(first.field("jc"), "万科A");
    EXPECT_EQ(first.field("fdm"), "sz000002");
    // The record sent is the same text the play object gives for the whole match, and the phrases
    // chosen on the way leave no "face" in it.
    EXPECT_EQ(first.field("oppDesc"), room->play().createGameResultString());
    EXPECT_FALSE(first.field("oppDesc").contains("face"));
    QTest::qWait(400); // the panel's slide
    qmxtest::screenshot(room, QStringLiteral("public_room_end_waiting"));

    // Not ready: the score goes again at once; the panel keeps waiting.
    push("19", {{"success", false}});
    ASSERT_TRUE(waitSent("19", 2));
    EXPECT_TRUE(room->views().lbShowUpdate->isVisible());

    // The keys are built from the ids, so each score finds its side. "user_dif" with the user's id
    // brings the new number of wins, and its text "5" goes to the label beside the message.
    push("19", {{"user_score" + userId, double(room->play().score)}, {"user_score10003", -1.25}, {"user_dif" + userId, "5"}});
    ASSERT_TRUE(waitLong([&] { return room->views().lbEndShow->isVisible(); }));
    EXPECT_EQ(room->myScoreType(), 1);
    EXPECT_EQ(room->views().lbEndShow->text(), "恭喜你获得胜利!你当前胜场:");
    EXPECT_EQ(room->views().lbEndShowNum->text(), "5");
    EXPECT_TRUE(room->views().ivEndIcon->isVisible());
    // Makes sure the pictures exist before one is compared. Otherwise the comparison below might
    // set one missing picture against another and pass.
    for (const char *icon : {"KLinearenaPublic_icon_victory", "KLinearenaPublic_icon_ping", "KLinearenaPublic_icon_failure"})
        EXPECT_TRUE(platform::Bundle::hasImage(icon)) << icon;
    EXPECT_EQ(room->views().ivEndIcon->pixmap().toImage(),
              platform::Bundle::image("KLinearenaPublic_icon_victory", room->views().ivEndIcon->size()).toImage());
    EXPECT_FALSE(room->views().lbShowUpdate->isVisible());
    EXPECT_EQ(room->views().lbEndAdversaryScore->text(), "-1.25%");
    EXPECT_TRUE(room->views().btnShareWeibo->isEnabled());
    // Tells the public home that its numbers are out of date. It is set after a win or a loss and
    // left alone after a draw, as the table in the next test shows.
    EXPECT_TRUE(cached(publickeys::Model, publickeys::HomeRefresh).toBool());
    EXPECT_TRUE(waitLong([&] { return !room->socket()->isConnected(); }));
    qmxtest::screenshot(room, QStringLiteral("public_room_end_win"));

    // Leaving the panel leaves the room.
    qmxtest::tap(room->views().btnEndCancel);
    EXPECT_EQ(room->closeCount(), 1);
}

TEST_F(PublicRoomEndTest, TheResultTable)
{
    // The labels are checked apart from the result because they follow other rules: -999 reads as
    // a lost connection, and a 0 reads as "no operation" only for a side that never traded.
    // HomeRefresh is set exactly when the type is not 2.
    struct Case {
        const char *name;
        bool trade;       // the user traded
        bool oppTraded;   // the opponent's first-trade message came
        QVariantMap extra; // the result's scores ("me" stands for the user)
        QString own, opp;  // the labels
        int type;          // 1 win, 0 loss, 2 draw
        bool refresh;
    };
    // Missing scores count as 0: 3.5 against nothing is a win with an empty label for the
    // opponent, and two missing ones are a draw. Text is converted, "2.5" against "-3" is a win,
    // and "abc" counts as 0 and so loses to 1.
    const QList<Case> cases{
        {"own 3.5 against a missing score", true, true, {{"me", 3.5}}, "3.50%", "", 1, true},
        {"both missing", true, true, {}, "0.00%", "", 2, false},
        {"both left", true, true, {{"me", -999}, {"opp", -999}}, "掉线", "掉线", 2, false},
        {"no trade at 0 against a gain", false, true, {{"me", 0}, {"opp", 1.2}}, "没操作", "1.20%", 0, true},
        {"a trade ending at 0", true, false, {{"me", 0}, {"opp", 0}}, "0.00%", "没操作", 2, false},
        {"scores as texts", true, true, {{"me", "2.5"}, {"opp", "-3"}}, "2.50%", "-3.00%", 1, true},
        {"a text that is no number", true, true, {{"me", "abc"}, {"opp", "1"}}, "0.00%", "1.00%", 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QMXCache::shareQMXCache().removeParamFromModelDictionary(publickeys::Model, publickeys::HomeRefresh);
        rooms.clear();
        game->clearLog();
        Room *room = roomWithBars(2);
        if (c.trade) {
            // Both taps fall on the second bar, so the position is opened and closed at 10.10. The
            // score stays 0, but the user has traded and must not be labelled as idle.
            qmxtest::tap(room->views().btnBuy);
            qmxtest::tap(room->views().btnSell); // closed at the same close: 0
        }
        if (c.oppTraded) {
            push("16", {{"user_voice10003", 1}});
            ASSERT_TRUE(waitLong([&] { return room->views().lbQuick->text().contains("我出手了"); }));
        }
        end(room);
        QVariantMap value;
        // Only the keys a row names are sent, so a missing score is really absent from the message
        // and not sent as null or 0.
        for (auto it = c.extra.cbegin(); it != c.extra.cend(); ++it)
            value.insert("user_score" + (it.key() == "me" ? userId : QStringLiteral("10003")), it.value());
        push("19", value);
        ASSERT_TRUE(waitLong([&] { return room->views().lbEndShow->isVisible(); }));
        EXPECT_EQ(room->views().lbEndSelfScore->text(), c.own);
        EXPECT_EQ(room->views().lbEndAdversaryScore->text(), c.opp);
        EXPECT_EQ(room->myScoreType(), c.type);
        EXPECT_EQ(cached(publickeys::Model, publickeys::HomeRefresh).toBool(), c.refresh);
        // No row sends a "user_dif", so the number beside the message stays empty instead of
        // showing an old or made-up count.
        EXPECT_EQ(room->views().lbEndShowNum->text(), "");
    }
}

TEST_F(PublicRoomEndTest, TheSharesCarryThePictureOfTheLastBarAndTheTextByResult)
{
    // The two %-texts are built in steps: the stock's name and the dates, turned from 20240301
    // into 2024年03月01日, go in here, and the finished phrase then goes into the shared text.
    const QString stock = Room::stockText(QStringLiteral("是%1(%2-%3)的K线图。"), "万科A", "20240301", "20240523");
    EXPECT_EQ(stock, "是万科A(2024年03月01日-2024年05月23日)的K线图。");
    // The result type picks the sentence, 1 for a win, 2 for a draw and 0 for a loss. The score is
    // rounded to two decimals, so 5.346 appears as 5.35.
    EXPECT_EQ(Room::shareText(1, 5.346f, "老K", stock),
              "哈，在争夺K线之王的这局比赛中，我以5.35%的收益率斩杀对手“老K”！ [耶]（操作的股票是万科A(2024年03月01日-2024年05月23日)的K线图。）你敢来跟我挑战吗？[嘻嘻]");
    EXPECT_EQ(Room::shareText(2, 0, "老K", stock),
              "哇！冤家啊冤家，我以0.00%的收益率逼平对手“老K”！ [耶]（操作的股票是万科A(2024年03月01日-2024年05月23日)的K线图。）你也要来PK吗？[嘻嘻]");
    EXPECT_EQ(Room::shareText(0, -2.5f, "老K", stock),
              "呜呜，在争夺K线之王的这局比赛中，我以-2.50%的收益率不敌对手“老K”！ [衰]（操作的股票是万科A(2024年03月01日-2024年05月23日)的K线图。）你能来帮我报仇吗？[可怜]");

    // Stands in for the device's sharing for the length of the test. It lets the test decide
    // whether WeChat is there and counts how often that is asked.
    arenatest::ScopedShare recording;
    Room *room = roomWithBars(60);
    // The 60th bar took the picture.
    EXPECT_FALSE(room->screenShotImage().isNull());
    end(room);
    push("19", {{"user_score" + userId, 0}, {"user_score10003", 2}});
    ASSERT_TRUE(waitLong([&] { return room->views().lbEndShow->isVisible(); }));

    // Without WeChat both WeChat keys do nothing.
    recording.share->weChat = false;
    qmxtest::tap(room->views().btnShareWeixin);
    qmxtest::tap(room->views().btnSharePengyou);
    // One check for each of the two taps, so the keys did react and stopped at the missing program
    // rather than being dead.
    EXPECT_EQ(recording.share->checks, 2);
    EXPECT_TRUE(room->lastOpened().isEmpty());
    recording.share->weChat = true;

    struct Case {
        QPushButton *button;
        int type;
    };
    for (const Case &c : {Case{room->views().btnShareWeixin, 2}, Case{room->views().btnSharePengyou, 3}, Case{room->views().btnShareWeibo, 4}}) {
        SCOPED_TRACE(c.type);
        // Removed before each key, so the type found afterwards was written by this key and not by
        // the one before.
        QMXCache::shareQMXCache().removeParamFromModelDictionary(arenakeys::Model, arenakeys::ShareType);
        // Sharing leaves the end panel hidden, so it is brought back before the next key is used.
        room->views().endGameView->show();
        c.button->click();
        EXPECT_EQ(room->lastOpened(), "KLineShareToWeiboViewController");
        EXPECT_EQ(cached(arenakeys::Model, arenakeys::ShareType).toInt(), c.type);
        EXPECT_EQ(cached(publickeys::Model, publickeys::GobackName).toString(), "KLinearenaPublicMainVC");
        EXPECT_EQ(cached(arenakeys::Model, KlinearenaGameRoom::GameEndShareText).toString(),
                  Room::shareText(0, room->play().score, "老K", "是万科A(2024年03月01日-2024年05月23日)的K线图。"));
        EXPECT_FALSE(cached(arenakeys::Model, arenakeys::WeiboShowImage).value<QImage>().isNull());
    }
    EXPECT_FALSE(room->isEndShown());
}

// Bar 60 is the last one that counts, so a position still open must be closed on it by the room
// itself. Both directions are needed, because the closing mark differs: 2 after a long and 1 after
// a short.
TEST_F(PublicRoomEndTest, APositionOpenAtTheSixtiethBarIsClosedOnIt)
{
    struct Case {
        const char *name;
        bool buy;
        int mark;
    };
    for (const Case &c : {Case{"long", true, 2}, Case{"short", false, 1}}) {
        SCOPED_TRACE(c.name);
        rooms.clear();
        // Stops one bar short, so the position is opened on the 59th at 15.80 and the next bar is
        // the one that must close it.
        Room *room = roomWithBars(59);
        qmxtest::tap(c.buy ? room->views().btnBuy : room->views().btnSell);
        ASSERT_NE(room->play().type, 0);
        push("17", {{"index", 59}, {"stockDayData", arenatest::barObject(arenatest::tradingDay(59), 12.0, 15.8)}});
        ASSERT_TRUE(waitLong([&] { return room->count() == 60; }));
        EXPECT_EQ(room->play().type, 0);
        EXPECT_EQ(room->play().volume, 0);
        const QJsonObject record = QJsonDocument::fromJson(room->play().createGameResultString().toUtf8()).object();
        // The closing trade has to be in the record under the date of the sixtieth bar, not only
        // in the state of the play object, since the record is what goes to the server.
        EXPECT_EQ(record.value(QString::number(arenatest::tradingDay(59))).toObject().value("b1s2").toInt(), c.mark);
        // A bar past the 60th changes nothing.
        push("17", {{"index", 60}, {"stockDayData", arenatest::barObject(arenatest::tradingDay(60), 20.0, 12.0)}});
        // The events are read in order: once the score after it is shown, the bar was read too.
        push("16", {{"user_score10003", "1.5"}});
        ASSERT_TRUE(waitLong([&] { return room->adversaryScore() == 1.5; }));
        EXPECT_EQ(room->count(), 60);
    }
}

// The target is the finished bars plus the part of the current one: (n - 1) * itime * width + step
// / 15 * itime * width. With n 2, step 5, itime 1 and width 10 that is 10 + 5 / 15 * 10, or 13.33.
TEST_F(PublicRoomEndTest, TheProgressBarFillsASixtiethPerBarInFifteenSteps)
{
    struct Case {
        int n, step;
        double itime, width, expected;
    };
    // At 552 pixels for 180 seconds a bar of three seconds is 9.2 pixels wide, so thirty full bars
    // make 276 and sixty the whole 552.
    for (const Case &c : {Case{1, 1, 3, 552.0 / 180, 3 * 552.0 / 180 / 15}, Case{1, 15, 3, 552.0 / 180, 552.0 / 60},
                          Case{30, 15, 3, 552.0 / 180, 276}, Case{60, 15, 3, 552.0 / 180, 552}, Case{2, 5, 1, 10, 10 + 10.0 / 3}}) {
        EXPECT_DOUBLE_EQ(Room::progressTarget(c.n, c.step, c.itime, c.width), c.expected) << c.n << " " << c.step;
    }

    Room *room = roomWithBars(1);
    EXPECT_DOUBLE_EQ(room->progressTempWidth(), 552.0 / 180);
    // Step by step, a fifteenth of the bar time each.
    for (int step = 1; step <= 15; ++step) {
        EXPECT_EQ(room->progressTempIndex(), step);
        device.clock->advance(0.2);
    }
    EXPECT_EQ(room->progressTempIndex(), 1);
    QTest::qWait(350);
    // The width is cut to whole pixels: 552 / 60 is 9.2, which gives 9.
    EXPECT_EQ(room->views().ivProgress->width(), int(552.0 / 60));
    EXPECT_EQ(room->views().ivProgress->x(), 6);
    EXPECT_EQ(room->views().ivProgress->y(), 261);
    // A fraction above 1 is ignored.
    room->setProgressForPercent(0.5);
    // Half of 552. The call with 1.2 must leave this width as it is and not clamp it to the full
    // length.
    EXPECT_EQ(room->views().ivProgress->width(), 276);
    room->setProgressForPercent(1.2);
    EXPECT_EQ(room->views().ivProgress->width(), 276);
}

// The drawn numbers are replaced by a short fixed list, so each sound and each interval can be
// named in advance. Sounds are only logged by name, and their order counts.
TEST_F(PublicRoomEndTest, SoundsGoByTheSpeakersSexAndTheOpponentSpeaksEveryTenToTwentyBars)
{
    platform::UserDefaults::standard().setBoolean(publickeys::ProhibitPlayVoice, false);
    arenatest::SoundLog sounds;
    Room *room = playingRoom();
    QList<int> rolls{3, 2, 4}; // the start's interval (10 + 3), the line (2), the next interval (10 + 4)
    // Numbers are taken from the front, one per draw, and 0 follows when the list is used up. The
    // remainder keeps each within the bound the room asks for, so a changed bound could change the
    // results below.
    room->setRandom([&rolls](int bound) {
        const int r = rolls.isEmpty() ? 0 : rolls.takeFirst();
        return r % bound;
    });
    // The random interval of the start was drawn before the seeded source: start again. The first
    // start may have drawn 13 too, so the wait is for the new start's draw from the seeded source.
    push("14", {});
    ASSERT_TRUE(waitLong([&] { return rolls.size() == 2; }));
    EXPECT_EQ(room->randomIndex(), 13);
    EXPECT_EQ(sounds.names.last(), "KLineArenaPublicStartPlayVoiceFor321go");
    sounds.names.clear();
    // Past the start countdown, so the buttons work. The log was emptied before this, and nothing
    // up to the first trade may add a name.
    device.clock->advance(3.0);
    for (int i = 0; i < 2; ++i)
        push("17", {{"index", i}, {"stockDayData", arenatest::barObject(arenatest::tradingDay(i), 10 + i * 0.1, 10)}});
    ASSERT_TRUE(waitLong([&] { return room->count() == 2; }));

    // The players' sex codes: the user's 1 (the plist), the opponent's 1.
    qmxtest::tap(room->views().btnBuy);
    qmxtest::tap(room->views().btnSell);
    // The first sell closes the long and says "ping". With no position left, the second opens a
    // short and says "sell".
    qmxtest::tap(room->views().btnSell);
    room->chooseQuick(2);
    push("16", {{"user_say10003", 4}});
    push("16", {{"user_voice10003", 1}});
    ASSERT_TRUE(waitLong([&] { return sounds.names.contains("KLineArenaPublicOperateVoice_IDo_1"); }));
    // The first digit of a phrase's number is the speaker's sex and the second the phrase: the
    // user's phrase 2 gives 12 and the opponent's phrase 4 gives 14. The order follows the taps
    // and pushes.
    EXPECT_EQ(sounds.names, (QStringList{"KLineArenaPublicKLineVoice_buy_1", "KLineArenaPublicKLineVoice_ping_1",
                                                "KLineArenaPublicKLineVoice_sell_1", "KLineArenaPublicQuickVoice_12",
                                                "KLineArenaPublicQuickVoice_14", "KLineArenaPublicOperateVoice_IDo_1"}));

    // His score ahead of the user's: at bar 13 his line while ahead, phrase 7 + 2.
    push("16", {{"user_score10003", "9.5"}});
    ASSERT_TRUE(waitLong([&] { return room->adversaryScore() == 9.5; }));
    sounds.names.clear();
    // Eleven bars, 2 to 12, bring the count from 2 to 13, the interval drawn at the start. The
    // close stays at 10.1, so the user's score does not catch up with 9.5 and the opponent speaks
    // as the one ahead.
    for (int i = 2; i < 13; ++i)
        push("17", {{"index", i}, {"stockDayData", arenatest::barObject(arenatest::tradingDay(i), 10.1, 10.1)}});
    ASSERT_TRUE(waitLong([&] { return room->count() == 13; }));
    // Exactly one sound in eleven bars: the line falls on bar 13 alone. The 1 in its name is the
    // sex and the 2 the second number drawn.
    EXPECT_EQ(sounds.names, QStringList{"KLineArenaPublicOperateVoice_i_win_12"});
    EXPECT_TRUE(room->views().lbQuick->text().endsWith("TA: 哎，无敌好寂寞，瞧你个熊样"));
    EXPECT_EQ(room->playVoiceIndex(), 13);
    // After speaking, the room draws the next interval, 10 + 4. The bar of the last line is kept
    // in playVoiceIndex, from which the new interval is counted.
    EXPECT_EQ(room->randomIndex(), 14);
    // The source holds a reference to `rolls`, which ends with this function, while the room lives
    // on until TearDown. Taking it out here keeps a late draw from reaching a list that is gone.
    room->setRandom({});
}

TEST_F(PublicRoomEndTest, BadBarsAndResultsChangeNothingHarmful)
{
    Room *room = roomWithBars(2);
    // Bars without data, with a text for an index or as a list, a result with another id, and a
    // message with an unknown key. None may add a bar or raise an error that stops the reading of
    // later events.
    for (const QByteArray &line : {QByteArray("17${\"index\":2}"), QByteArray("17${\"index\":\"x\",\"stockDayData\":\"text\"}"),
                                   QByteArray("17$[1]"), QByteArray("19${\"user_score1\":\"x\"}"),
                                   QByteArray("16${\"unknown\":1}")})
        game->sendRaw(line + "\r\n");
    // The events are read in order: once the score after them is shown, they were read too.
    push("16", {{"user_score10003", "1.5"}});
    ASSERT_TRUE(waitLong([&] { return room->adversaryScore() == 1.5; }));
    EXPECT_EQ(room->count(), 2);
    // The chart's own list is checked beside the count, because a bar without data could slip into
    // one and not the other.
    EXPECT_EQ(room->views().klineView->series().netKLineArray().size(), 2);
    // A result before the end is not one.
    EXPECT_FALSE(room->views().lbEndShow->isVisible());
}

// ---- against the stand-in's match server --------------------------------------------------------

class PublicRoomMatchTest : public PublicRoomTest {
protected:
    void SetUp() override
    {
        PublicRoomTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ArenaMatchServer::Options options;
        // Short times for a quick test: a robot steps in after 150 ms, and 60 bars at 20 ms are
        // through in about 1.2 seconds of real time. The room's own timers still wait for
        // device.clock.
        options.matchWaitMs = 150;
        options.barIntervalMs = 20;
        matches = installArenaMatchServer(standin(), accounts, market, options);
    }
    void TearDown() override
    {
        rooms.clear();
        matches.reset();
        PublicRoomTest::TearDown();
    }
    std::shared_ptr<ArenaMatchServer> matches;
};

// Here the server plays its part by itself, so nothing is pushed. The waits for a match are longer
// than elsewhere, as login, queue, robot and start all lie within them.
TEST_F(PublicRoomMatchTest, TheDemoAccountTypesTheCodeOnceAndMeetsARobot)
{
    Room *room = openRoom();
    qmxtest::tap(room->views().btnMatch);
    ASSERT_TRUE(waitLong([&] { return room->isCaptchaViewShown(); }));
    room->views().tfCaptcha->setText("3618");
    qmxtest::tap(room->views().btnCaptchaOk);
    ASSERT_TRUE(waitLong([&] { return room->isPlaying(); }, 15000));
    ASSERT_TRUE(room->rightUser().has_value());
    EXPECT_NE(room->rightUser()->userId, userId);
    EXPECT_FALSE(room->rightUser()->name.isEmpty());
    EXPECT_EQ(room->views().lbAdversaryName->text(), room->rightUser()->name);
    ASSERT_TRUE(waitLong([&] { return room->count() >= 3; }, 15000));
    rooms.clear();

    // The code is remembered.
    Room *again = openRoom();
    qmxtest::tap(again->views().btnMatch);
    // With the short waiting time the match may already have begun when the condition is first
    // looked at, so either state counts as having passed the code.
    ASSERT_TRUE(waitLong([&] { return again->isMatchTimerRunning() || again->isPlaying(); }, 15000));
    EXPECT_FALSE(again->isCaptchaViewShown());
}

TEST_F(PublicRoomMatchTest, TwoUsersMeetEachOther)
{
    // Nobody meets a robot here: the two humans must meet each other.
    ArenaMatchServer::Options slow;
    // Ten minutes is far beyond any wait in this test, so a robot cannot step in before the second
    // user is found.
    slow.matchWaitMs = 600000;
    // Sixty bars at 250 ms last 15 seconds, where the 20 ms of SetUp would end the match before
    // the purchase and its messages had gone through.
    slow.barIntervalMs = 250; // time to trade before the bars run out
    matches->setOptions(slow);
    const QString other = QStringLiteral("10003");
    accounts->openSession(other);
    // The second player is a bare socket without a room, so the test sends each of his requests
    // itself: login, queue, confirmation and messages.
    QMXKLineArenaSocket theirs;
    theirs.initSocketWithHost("127.0.0.1", standin().gamePort());
    ASSERT_TRUE(waitLong([&] { return theirs.isConnected(); }));
    theirs.sendMSG(klinearena_public::loginRequest(other));
    theirs.sendMSG(klinearena_public::beginRandomRequest(other));
    // He must be in the queue before the room joins. The server then has someone to pair the user
    // with, and the order of the two does not depend on chance.
    ASSERT_TRUE(waitLong([&] { return matches->queued().contains(other); }));

    platform::UserDefaults::standard().setBoolean(publickeys::ShieldCaptcha, true);
    Room *room = openRoom();
    qmxtest::tap(room->views().btnMatch);
    ASSERT_TRUE(waitLong([&] { return room->rightUser().has_value(); }, 15000));
    EXPECT_EQ(room->rightUser()->userId, other);
    EXPECT_EQ(room->leftUser()->userId, userId);
    EXPECT_FALSE(room->gameRoomId().isEmpty());
    // The match starts when both confirmed.
    QList<QVariantMap> heard; // the peer messages the other player's socket reads
    QObject listener;
    platform::NotificationCenter::defaultCenter().addObserver(&listener, DidReadDataWithKey, [&](const platform::Notification &n) {
        // Both sockets post their reads to the same notification center in this program. Without
        // the comparison of the sender, messages meant for the room would be counted as heard by
        // the other player.
        if (n.object == &theirs && QMXKLineArenaSocket::eventKey(n) == "16")
            heard << QMXKLineArenaSocket::eventObject(n).value_or(QVariantMap());
    });
    // The room has sent its own confirmation on finding the opponent. This second one completes
    // the pair, and without it the match would not start.
    theirs.sendMSG(klinearena_public::confirmMatchRequest(other, room->gameRoomId()));
    ASSERT_TRUE(waitLong([&] { return room->isPlaying(); }, 15000));

    // The two exchange scores: his reaches the room, the room's every new score reaches him.
    ASSERT_TRUE(waitLong([&] { return room->count() >= 1; }, 15000));
    theirs.sendMSG(klinearena_public::peerMessageRequest(other, room->gameRoomId(), klinearena_public::scoreMessage(other, 2.5)));
    ASSERT_TRUE(waitLong([&] { return room->adversaryScore() == 2.5; }));
    EXPECT_EQ(room->views().lbAdversaryScore->text(), "2.50%");
    device.clock->advance(3.0); // the countdown's panel is gone
    qmxtest::tap(room->views().btnBuy);
    EXPECT_EQ(room->play().type, 1);
    // Looks for a key that ends in the user's id, so a message about the other player's own score
    // does not count.
    const auto told = [&](const QString &key) {
        return std::any_of(heard.cbegin(), heard.cend(), [&](const QVariantMap &m) { return m.contains(key + userId); });
    };
    EXPECT_TRUE(waitLong([&] { return told("user_voice") && told("user_score"); })) << heard.size();
    // The observer writes to `heard` and reads `theirs`, both local to this test, so it must be
    // gone before they are.
    platform::NotificationCenter::defaultCenter().removeObserver(&listener);
}

// The code page lies over the room and must not disturb it: the socket stays connected while the
// page shows, and the panel is still there afterwards. Cancelling the panel returns the room to
// its idle state with the match button released.
TEST_F(PublicRoomMatchTest, CancellingTheCodeLeavesTheRoomIdleAndTheCodePageOpensOnlyForWebAddresses)
{
    Room *room = openRoom();
    qmxtest::tap(room->views().btnMatch);
    ASSERT_TRUE(waitLong([&] { return room->isCaptchaViewShown(); }));

    // The code's page over the room, and back.
    qmxtest::tap(room->views().btnGetCaptcha);
    ASSERT_TRUE(room->codePage());
    ASSERT_TRUE(waitLong([&] { return room->codePageView()->pageText().contains("3618"); }, 15000));
    EXPECT_TRUE(room->socket()->isConnected());
    qmxtest::screenshot(room, QStringLiteral("public_room_code_page"));
    qmxtest::tap(room->codePage()->findChild<QPushButton *>("btnDone"));
    EXPECT_FALSE(room->codePage());

    qmxtest::tap(room->views().btnCaptchaCancel);
    EXPECT_FALSE(room->isCaptchaViewShown());
    EXPECT_FALSE(room->views().btnMatch->isChecked());
    rooms.clear();

    for (const char *address : {"", "file:///etc/passwd", "javascript:alert(1)", "ftp://127.0.0.1/code"}) {
        SCOPED_TRACE(address);
        Room *r = openRoom({{publickeys::CaptchaUrl, QString::fromUtf8(address)}});
        // Called directly, since without a login the panel with its key is not open. None of the
        // four addresses, the empty one included, may bring up a page.
        r->getCaptchaAction();
        EXPECT_FALSE(r->codePage());
        rooms.clear();
    }
}

// A whole match with no event pushed by the test: the server sends the bars, the end and the
// result. The checks compare what the room shows with what the server recorded.
TEST_F(PublicRoomMatchTest, AMatchWithARobotRunsToItsResult)
{
    QMXCache::shareQMXCache().removeParamFromModelDictionary(publickeys::Model, publickeys::HomeRefresh);
    // Skips the entry code, which is covered elsewhere, so the tap leads straight to the queue.
    platform::UserDefaults::standard().setBoolean(publickeys::ShieldCaptcha, true);
    Room *room = openRoom();
    qmxtest::tap(room->views().btnMatch);
    ASSERT_TRUE(waitLong([&] { return room->isPlaying(); }, 15000));
    ASSERT_TRUE(waitLong([&] { return room->count() >= 3; }, 15000));
    device.clock->advance(3.0); // the countdown's panel is gone
    qmxtest::tap(room->views().btnBuy);
    // The position opened here is still open when the bars run out, unless the room closes it on
    // bar 60, so the record checked below holds at least the purchase.
    EXPECT_NE(room->play().type, 0);
    room->chooseQuick(1);
    ASSERT_TRUE(waitLong([&] { return room->isEndShown(); }, 20000));
    EXPECT_EQ(room->count(), 60);
    EXPECT_FALSE(room->jc().isEmpty());
    EXPECT_EQ(room->fdm().size(), 8);
    ASSERT_TRUE(waitLong([&] { return room->views().lbEndShow->isVisible(); }, 15000));
    // The server was not ready at the first score.
    EXPECT_GE(room->scoreRequests(), 2);
    ASSERT_EQ(matches->records().size(), 1);
    const ArenaMatchServer::MatchRecord record = matches->records().first();
    EXPECT_EQ(record.players[0].userId, userId);
    // The server must have stored the text exactly as the room's play object gives it, since a
    // replay is later built from this record.
    EXPECT_EQ(record.players[0].oppDesc, room->play().createGameResultString());
    EXPECT_TRUE(record.players[0].oppDesc.contains("\"b1s2\":1")) << record.players[0].oppDesc.toStdString();
    const double mine = record.players[0].score, theirs = record.players[1].score;
    // The result is worked out again from the two recorded scores, as the robot's score is not
    // known beforehand. The refresh mark must then agree with it: set unless the scores are equal.
    EXPECT_EQ(room->myScoreType(), mine > theirs ? 1 : mine < theirs ? 0 : 2);
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(publickeys::Model, publickeys::HomeRefresh).toBool(),
              mine != theirs);
}

// ---- the replay of a recorded match -----------------------------------------------------------------

class PublicReplayTest : public PublicRoomMatchTest {
protected:
    // PlayGame is removed and ShowHistory set, which makes the room a replay instead of a live
    // one. No socket is waited for here. LeftUser gets a leftover value on purpose, so a test can
    // see that the room takes it out.
    Room *openReplay(const QString &player, const QString &record)
    {
        QMXCache &cache = QMXCache::shareQMXCache();
        cache.removeParamFromModelDictionary(publickeys::Model, publickeys::PlayGame);
        cache.putValueToParamDictionary(publickeys::Model, "1", publickeys::ShowHistory);
        cache.putValueToParamDictionary(publickeys::Model, player, publickeys::HistoryUserId);
        cache.putValueToParamDictionary(publickeys::Model, record, publickeys::HistoryRecordId);
        cache.putValueToParamDictionary(publickeys::Model, "someone", publickeys::LeftUser);
        auto room = std::make_unique<Room>();
        room->resize(568, 320);
        room->show();
        room->viewDidLoad();
        room->viewDidAppear(false);
        rooms.push_back(std::move(room));
        return rooms.back().get();
    }
};

TEST_F(PublicReplayTest, AReplayPlaysTheRecordedPlayersBarsAndBothScoresOneASecond)
{
    // The records the match server starts with. At least two are needed, since the replay uses the
    // second.
    const QList<ArenaMatchServer::MatchRecord> seeded = matches->seededRecords();
    ASSERT_GE(seeded.size(), 2);
    // The second player of the record is the one replayed: his stock and window, whoever asks.
    const ArenaMatchServer::MatchRecord record = seeded.at(1);
    // The replayed player always stands on the left, although he is second in the record. That
    // shows the sides are chosen by the id asked for and not by the order of the players.
    const ArenaMatchServer::PlayerRecord &left = record.players[1];
    const ArenaMatchServer::PlayerRecord &right = record.players[0];
    Room *room = openReplay(left.userId, QString::number(record.recordId));
    EXPECT_TRUE(room->isPlaying());
    EXPECT_EQ(room->itime(), 1.0f);
    // isVisibleTo asks whether the widget would show inside the room, so the answer does not
    // depend on whether the window itself is on screen.
    EXPECT_FALSE(room->views().btnBuy->isVisibleTo(room));
    EXPECT_FALSE(room->views().btnFace->isVisibleTo(room));
    EXPECT_TRUE(room->views().btnEndPlayGame->isVisibleTo(room));
    QMXCache &cache = QMXCache::shareQMXCache();
    EXPECT_FALSE(cache.getValueFromModelDictionary(publickeys::Model, publickeys::LeftUser).isValid());
    EXPECT_FALSE(cache.getValueFromModelDictionary(publickeys::Model, publickeys::ShowHistory).isValid());
    // The timer starts only when both the record and the bars have arrived, so the names and the
    // bars can be checked from here on.
    ASSERT_TRUE(waitLong([&] { return room->isBarTimerRunning(); }, 15000));

    EXPECT_EQ(room->views().lbSelfName->text(), left.name);
    EXPECT_EQ(room->views().lbAdversaryName->text(), right.name);
    EXPECT_EQ(room->views().lbQuick->text(), QStringLiteral("现在播放%1VS%2的操作记录").arg(left.name, right.name));
    const QList<KLine> &bars = room->views().klineView->series().netKLineArray();
    ASSERT_EQ(bars.size(), 60);
    EXPECT_EQ(QString::number(bars.last().stockdate), record.endTime);
    EXPECT_EQ(QString::number(bars.first().stockdate), record.startTime);
    // The dates must rise strictly. Each bar finds its entry in the record by date, so a double or
    // a wrong order would show scores on the wrong bar.
    for (int i = 1; i < bars.size(); ++i)
        ASSERT_LT(bars.at(i - 1).stockdate, bars.at(i).stockdate);

    const QJsonObject mine = QJsonDocument::fromJson(left.oppDesc.toUtf8()).object();
    const QJsonObject theirs = QJsonDocument::fromJson(right.oppDesc.toUtf8()).object();
    // One bar a second, moved in single steps so the timer fires thirty times. The bar then
    // showing is the thirtieth, index 29 in the list.
    for (int second = 1; second <= 30; ++second)
        device.clock->advance(1.0);
    EXPECT_EQ(room->count(), 30);
    const QString day = QString::number(bars.at(29).stockdate);
    const QJsonObject entry = mine.value(day).toObject();
    // The record holds the score as text, so it is converted and printed again the way the label
    // shows it, with two decimals and a percent sign.
    EXPECT_EQ(room->views().lbSelfScore->text(), QString::asprintf("%.2f%%", entry.value("score").toString().toDouble()));
    EXPECT_EQ(room->views().lbAdversaryScore->text(),
              QString::asprintf("%.2f%%", theirs.value(day).toObject().value("score").toString().toDouble()));
    const int type = entry.value("type").toInt();
    EXPECT_EQ(room->views().lbSelfTransactionType->text(), type == 1 ? "多" : type == -1 ? "空" : "平");
    // The recorded trade mark has been carried over onto the bar itself, which is where the chart
    // takes its marks from.
    EXPECT_EQ(bars.at(29).b1s2, entry.value("b1s2").toInt());
    QTest::qWait(300);
    qmxtest::screenshot(room, QStringLiteral("public_room_replay"));

    // The 61st tick stops the bar timer; the progress bar ends after 121 half seconds.
    for (int second = 31; second <= 61; ++second)
        device.clock->advance(1.0);
    // Sixty ticks show the sixty bars. One more finds nothing left and stops the timer, so the
    // count ends at 61, one above the number of bars.
    EXPECT_EQ(room->barTicks(), 61);
    EXPECT_FALSE(room->isBarTimerRunning());
    EXPECT_EQ(room->count(), 61);
    EXPECT_FALSE(room->isProgressTimerRunning());
    EXPECT_GT(room->currentProgress(), 1.0);

    // The leave key refuses while the replay shows; its own key leaves.
    qmxtest::tap(room->views().btnCancelMath);
    EXPECT_EQ(room->closeCount(), 0);
    qmxtest::tap(room->views().btnEndPlayGame);
    EXPECT_EQ(room->closeCount(), 1);
    EXPECT_FALSE(room->isHistory());
}

TEST_F(PublicReplayTest, ABarMissingFromTheRecordShowsZeroAndNoPosition)
{
    // A copy of a seeded record under an id of its own, so the change touches no match that other
    // checks rely on.
    ArenaMatchServer::MatchRecord record = matches->seededRecords().first();
    record.recordId = 7001;
    // The recorded player's record lacks the 10th bar and holds a long on the others; his
    // opponent has no record at all.
    QVariantList bars = market->answer("findDateKlineBybAnda", {{"fullcode", record.fdm}, {"num", "60"}, {"date", record.endTime}, {"bAnda", "b"}})
                            ->value("kList").toList();
    // The loop below reads exactly sixty bars by index, so a shorter answer from the market has to
    // stop the test here.
    ASSERT_EQ(bars.size(), 60);
    QJsonObject desc;
    for (int i = 0; i < 60; ++i) {
        // Only the tenth bar, index 9, gets no entry. Every other one says long at 1.50, so any
        // value carried over from a neighbour would show at once.
        if (i != 9)
            desc.insert(bars.at(i).toMap().value("stockdate").toString(), QJsonObject{{"b1s2", i == 0 ? 1 : 0}, {"type", 1}, {"score", "1.50"}});
    }
    record.players[0].oppDesc = QString::fromUtf8(QJsonDocument(desc).toJson(QJsonDocument::Compact));
    record.players[1].oppDesc.clear();
    matches->addRecord(record);

    Room *room = openReplay(record.players[0].userId, "7001");
    ASSERT_TRUE(waitLong([&] { return room->isBarTimerRunning(); }, 15000));
    // Nine seconds show the ninth bar, the last before the gap. The next second lands on the bar
    // without an entry, which must read 0.00% and flat rather than keep 1.50% and long, and the
    // second after that returns to the recorded values.
    for (int second = 1; second <= 9; ++second)
        device.clock->advance(1.0);
    EXPECT_EQ(room->views().lbSelfScore->text(), "1.50%");
    EXPECT_EQ(room->views().lbSelfTransactionType->text(), "多");
    device.clock->advance(1.0);
    EXPECT_EQ(room->views().lbSelfScore->text(), "0.00%");
    EXPECT_EQ(room->views().lbSelfTransactionType->text(), "平");
    // The opponent's record is empty for the whole match, and his score must read as zero too
    // instead of staying blank.
    EXPECT_EQ(room->views().lbAdversaryScore->text(), "0.00%");
    device.clock->advance(1.0);
    EXPECT_EQ(room->views().lbSelfScore->text(), "1.50%");
}

// The replay needs two answers, the record and then its bars. The first two rows fail at the
// record and the third at the bars, and all must end in the same message with a button that
// leaves.
TEST_F(PublicReplayTest, AFailedRecordOrBarRequestOffersTheWayBack)
{
    const ArenaMatchServer::MatchRecord record = matches->seededRecords().first();
    // The demo's replay (README) is the demo user's first seeded match.
    EXPECT_EQ(record.recordId, 4001);
    EXPECT_EQ(record.players[0].userId, userId);
    // A copy that differs only in id and stock, so its record is found and the failure comes from
    // the bars alone.
    ArenaMatchServer::MatchRecord unlisted = record;
    unlisted.recordId = 7002;
    unlisted.fdm = "sz999999"; // no bars to be had
    matches->addRecord(unlisted);
    struct Case {
        const char *name;
        QString player;
        QString recordId;
    };
    const QList<Case> cases{{"no such record", record.players[0].userId, "999999"},
                            {"a player not in the record", "424242", QString::number(record.recordId)},
                            {"a stock without bars", record.players[0].userId, "7002"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        rooms.clear();
        Room *room = openReplay(c.player, c.recordId);
        // Shown only once the failed request has been answered, which takes real time, as no clock
        // is moved in this test.
        ASSERT_TRUE(waitLong([&] { return room->views().btnWait->isVisibleTo(room); }, 15000));
        EXPECT_EQ(room->views().btnWait->text(), "获取数据失败,请点击返回...");
        EXPECT_EQ(toast(room), "获取数据失败，网络不给力!");
        // Without data the bar timer must not have started, or the room would go on counting
        // through bars it does not have.
        EXPECT_FALSE(room->isBarTimerRunning());
        qmxtest::tap(room->views().btnWait);
        EXPECT_EQ(room->closeCount(), 1);
    }
}

} // namespace
