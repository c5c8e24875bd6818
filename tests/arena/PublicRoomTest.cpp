// The public game room's matching: login, entry code, queue, opponent, cancelling, connection
// events, recovery and the countdown, against a scripted game server and the stand-in's match server.
#include "arena/KLinearenaPublicGameRoomVC.h"

#include "ArenaMatchServer.h"
#include "ArenaStandinFixture.h"
#include "GameSocketServer.h"
#include "arena/DrawKLine.h"
#include "arena/KLineArenaPublicProtocol.h"
#include "arena/QMXKLineArenaSocket.h"
#include "core/QMXCache.h"
#include "platform/NotificationCenter.h"
#include "platform/SoftKeyboard.h"
#include "platform/Toast.h"
#include "platform/UserDefaults.h"
#include "platform/WebView.h"
#include "support/WidgetHelpers.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Generous waits: the socket's round trips run beside other test programs on a busy machine.
bool waitLong(const std::function<bool()> &condition, int timeoutMs = 10000) { return qmxtest::waitFor(condition, timeoutMs); }
using Room = KLinearenaPublicGameRoomVC;

const QStringList kDefaults{publickeys::Captcha, publickeys::ShieldCaptcha, publickeys::IsCheat,
                            publickeys::AutomaticOperation, publickeys::DeveloperAccounts, publickeys::ProhibitPlayVoice};

QVariantMap player(const QString &id, const QString &name, int wins)
{
    return {{"userId", id}, {"name", name}, {"headurl", ""}, {"winNum", wins}, {"sex", 1}, {"isVip", 0}};
}

class PublicRoomTest : public arenatest::ArenaStandinFixture {
protected:
    void SetUp() override
    {
        ArenaStandinFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        clearDefaults();
        platform::UserDefaults::standard().setBoolean(publickeys::ProhibitPlayVoice, true);
        game = standin().gameServer();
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
    Room *openRoom(const QVariantMap &keys = {})
    {
        QMXCache &cache = QMXCache::shareQMXCache();
        QVariantMap values{{publickeys::PlayGame, "1"},
                           {publickeys::Ses, "3"},
                           {publickeys::MyWinNum, "4"},
                           {publickeys::Captcha, "3618"},
                           {publickeys::CaptchaUrl, arenaCaptchaPageUrl(standin().httpPort(), 3)}};
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            values.insert(it.key(), it.value());
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (it.value().isValid())
                cache.putValueToParamDictionary(publickeys::Model, it.value(), it.key());
            else
                cache.removeParamFromModelDictionary(publickeys::Model, it.key());
        }
        auto room = std::make_unique<Room>();
        room->resize(568, 320);
        room->show();
        room->viewDidLoad();
        room->viewDidAppear(false);
        EXPECT_TRUE(waitLong([&] { return room->socket() && room->socket()->isConnected(); }));
        rooms.push_back(std::move(room));
        return rooms.back().get();
    }

    QList<GameSocketServer::Request> sent(const QString &event) const
    {
        QList<GameSocketServer::Request> found;
        for (const auto &r : game->requests()) {
            if (r.event == event)
                found << r;
        }
        return found;
    }
    bool waitSent(const QString &event, int n = 1) { return waitLong([&] { return sent(event).size() >= n; }); }

    // The match button tapped and the login answered as given.
    void login(Room *room, const QVariantMap &answer)
    {
        game->setAnswer(QStringLiteral("8"), answer);
        const int before = int(sent("8").size());
        qmxtest::tap(room->views().btnMatch);
        ASSERT_TRUE(room->views().btnMatch->isChecked());
        ASSERT_TRUE(waitSent("8", before + 1));
    }
    // Waits until the room has read `n` events in all.
    void push(const QString &event, const QVariantMap &json) { game->push(event, json); }
    void pushRaw(const QString &event, const QByteArray &json) { game->push(event, json); }
    static void settle() { QTest::qWait(150); }

    // A room logged in without a code, queued, matched with 10003 and started.
    Room *playingRoom()
    {
        Room *room = openRoom({{publickeys::Captcha, "0"}});
        login(room, {{"ses", 3}, {"isGame", 1}});
        EXPECT_TRUE(waitSent("11"));
        push("13", {{"gameRoomId", "R7"}, {"plist", QVariantList{player(userId, "me", 4), player("10003", "老K", 9)}}});
        EXPECT_TRUE(waitSent("14"));
        push("14", {});
        EXPECT_TRUE(waitLong([&] { return room->isPlaying(); }));
        return room;
    }

    QString toast(Room *room) const
    {
        const ui::Toast *t = ui::Toast::current(room);
        return t ? t->text() : QString();
    }

    GameSocketServer *game = nullptr;
    std::vector<std::unique_ptr<Room>> rooms;
};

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
        if (c.queued)
            EXPECT_TRUE(waitSent("11"));
        else
            EXPECT_TRUE(waitLong([&] { return room->isCaptchaViewShown() || !room->views().btnMatch->isChecked(); }));
        settle();
        EXPECT_EQ(room->isCaptchaViewShown(), c.panel);
        EXPECT_EQ(sent("11").size(), c.queued ? 1 : 0);
        EXPECT_EQ(room->views().btnMatch->isChecked(), c.panel || c.queued);
        EXPECT_EQ(room->waitSecond(), 60);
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
    device.clock->advance(3.0);
    EXPECT_EQ(room->views().lbWait->text(), "已等待3秒");
    EXPECT_EQ(room->matchIndex(), 3);
    qmxtest::screenshot(room, QStringLiteral("public_room_searching"));
}

TEST_F(PublicRoomTest, AnOpponentFoundIsShownAndConfirmedWhateverThePlayersList)
{
    struct Case {
        const char *name;
        QByteArray json;
        bool players;
        QString roomId;
    };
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
        ASSERT_TRUE(waitLong([&] { return room->isMatchTimerRunning(); }));
        device.clock->advance(2.0);
        pushRaw("13", c.json);
        ASSERT_TRUE(waitSent("14"));
        EXPECT_EQ(sent("14").first().field("gameRoomId"), c.roomId);
        EXPECT_EQ(sent("14").first().field("userId"), userId);
        EXPECT_EQ(room->gameRoomId(), c.roomId);
        EXPECT_FALSE(room->isMatchTimerRunning());
        EXPECT_EQ(room->matchIndex(), 0);
        EXPECT_FALSE(room->isSearching());
        EXPECT_FALSE(room->views().btnCancelMath->isEnabled());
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
        device.clock->advance(3.0);
        EXPECT_EQ(room->animationFor321(), 0);
        EXPECT_FALSE(room->isMatchViewShown());
        rooms.clear();
    }
}

TEST_F(PublicRoomTest, TheEntryCodePanel)
{
    Room *room = openRoom({{publickeys::SesName, "第三赛季"}});
    login(room, {{"ses", 3}, {"isGame", 1}});
    ASSERT_TRUE(waitLong([&] { return room->isCaptchaViewShown(); }));
    const PublicRoomViews &v = room->views();
    EXPECT_EQ(v.lbCaptchaName->text(), "第三赛季");
    EXPECT_EQ(v.tfCaptcha->placeholderText(), "请输入验证码");
    ASSERT_TRUE(waitLong([&] { return room->isObservingKeyboard(); }));

    // The keyboard lifts the panel while it shows.
    ui::SoftKeyboard::shared().becomeFirstResponder(v.tfCaptcha);
    EXPECT_EQ(ui::frame(v.captchaView).y(), -20);
    qmxtest::screenshot(room->window(), QStringLiteral("public_room_entry_code"));
    room->hideCaptchaKeyboardAction();
    EXPECT_EQ(ui::frame(v.captchaView).y(), 0);

    struct Typed {
        const char *typed;
        const char *toast;
        const char *placeholder;
    };
    for (const Typed &t : {Typed{"", "请输入验证码...", "请输入验证码"}, Typed{"1234", "验证码错误,请重新输入...", "验证码错误..."},
                           Typed{" 3618", "验证码错误,请重新输入...", "验证码错误..."}}) {
        SCOPED_TRACE(t.typed);
        v.tfCaptcha->setText(QString::fromUtf8(t.typed));
        qmxtest::tap(v.btnCaptchaOk);
        EXPECT_EQ(toast(room), QString::fromUtf8(t.toast));
        EXPECT_TRUE(v.tfCaptcha->text().isEmpty());
        EXPECT_TRUE(room->isCaptchaViewShown());
        EXPECT_TRUE(sent("11").isEmpty());
    }
    EXPECT_EQ(v.tfCaptcha->placeholderText(), "验证码错误...");
    EXPECT_TRUE(ui::SoftKeyboard::shared().isFirstResponder(v.tfCaptcha));

    v.tfCaptcha->setText("3618");
    qmxtest::tap(v.btnCaptchaOk);
    EXPECT_FALSE(room->isCaptchaViewShown());
    EXPECT_FALSE(room->isObservingKeyboard());
    EXPECT_EQ(platform::UserDefaults::standard().string(publickeys::Captcha), "3618");
    EXPECT_TRUE(waitSent("11"));
    rooms.clear();

    // Remembered on the device: not asked again, for whoever plays.
    game->clearLog();
    Room *again = openRoom();
    login(again, {{"ses", 3}, {"isGame", 1}});
    EXPECT_TRUE(waitSent("11"));
    EXPECT_FALSE(again->isCaptchaViewShown());
}

TEST_F(PublicRoomTest, CancellingWhileLoggingInAndWhileQueued)
{
    game->setSilent(QStringLiteral("8"));
    Room *room = openRoom();
    qmxtest::tap(room->views().btnMatch);
    ASSERT_TRUE(waitSent("8"));
    EXPECT_EQ(room->views().lbWait->text(), "正在努力连接服务器...");
    qmxtest::tap(room->views().btnMatch); // cancels
    EXPECT_FALSE(room->views().btnMatch->isChecked());
    EXPECT_EQ(room->views().lbWait->text(), "正在取消匹配...");
    EXPECT_EQ(room->views().lbAdversaryHonor->text(), "胜0场");
    ASSERT_TRUE(waitSent("12"));
    // The server's answer only tells it.
    ASSERT_TRUE(waitLong([&] { return room->views().lbWait->text() == "取消匹配"; }));
    EXPECT_EQ(sent("12").size(), 1);

    game->clearLog();
    Room *queued = openRoom({{publickeys::Captcha, "0"}});
    login(queued, {{"ses", 3}, {"isGame", 1}});
    ASSERT_TRUE(waitLong([&] { return queued->isMatchTimerRunning(); }));
    device.clock->advance(5.0);
    qmxtest::tap(queued->views().btnMatch);
    ASSERT_TRUE(waitSent("12"));
    EXPECT_FALSE(queued->isMatchTimerRunning());
    EXPECT_EQ(queued->matchIndex(), 0);
    EXPECT_FALSE(queued->isSearching());
    EXPECT_EQ(sent("12").first().field("userId"), userId);
}

TEST_F(PublicRoomTest, ConnectionEventsDuringTheSearch)
{
    // A failure of the room's own socket ends the search.
    Room *room = openRoom({{publickeys::Captcha, "0"}});
    login(room, {{"ses", 3}, {"isGame", 1}});
    ASSERT_TRUE(waitLong([&] { return room->isMatchTimerRunning(); }));

    // The quote socket (or any other line socket) changes nothing.
    QObject quoteSocket;
    auto &center = platform::NotificationCenter::defaultCenter();
    for (const QString &name : {WillDisconnectFailed, DidASDidDisconnect, DidConnectionRefused, DidConnectToHost})
        center.post(name, &quoteSocket);
    EXPECT_TRUE(room->views().btnMatch->isChecked());
    EXPECT_TRUE(room->isMatchTimerRunning());

    game->dropConnections();
    ASSERT_TRUE(waitLong([&] { return !room->views().btnMatch->isChecked(); }));
    EXPECT_EQ(room->views().lbWait->text(), "网络失败,请重试...");
    EXPECT_FALSE(room->isMatchTimerRunning());
    EXPECT_FALSE(room->isSearching());
    EXPECT_FALSE(room->isStartWait());

    // A refused connection while logging in: the search ends and the room stays usable.
    standin().gameServer()->close();
    room->views().btnMatch->setChecked(false);
    qmxtest::tap(room->views().btnMatch); // the socket is down: it reconnects and is refused
    ASSERT_TRUE(waitLong([&] { return !room->views().btnMatch->isChecked(); }, 5000));
    EXPECT_FALSE(room->isStartWait());
    EXPECT_TRUE(room->views().btnCancelMath->isEnabled());
    qmxtest::tap(room->views().btnCancelMath);
    EXPECT_EQ(room->closeCount(), 1);
}

TEST_F(PublicRoomTest, ALostConnectionWhilePlayingIsRecoveredByTheMissedBars)
{
    Room *room = playingRoom();
    device.clock->advance(3.0); // the countdown is over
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
    game->clearLog();
    game->dropConnections();
    ASSERT_TRUE(waitLong([&] { return room->isStartWait(); }));
    EXPECT_TRUE(room->views().btnWait->isVisible());
    EXPECT_EQ(room->views().btnWait->text(), "延时等待(60).....");
    EXPECT_TRUE(room->isLostKLine());
    qmxtest::screenshot(room, QStringLiteral("public_room_recovery"));

    // btnWait does nothing during the countdown; the leave button refuses while playing.
    qmxtest::tap(room->views().btnWait);
    qmxtest::tap(room->views().btnCancelMath);
    room->cancelMatchAction();
    EXPECT_EQ(toast(room), "对战已开始,不要临阵退缩...");
    EXPECT_EQ(room->closeCount(), 0);

    // A second connection event does not restart the countdown.
    device.clock->advance(1.0);
    EXPECT_EQ(room->waitSecond(), 59);
    room->willDisconnectFailed();
    EXPECT_EQ(room->views().btnWait->text(), "延时等待(59).....");

    // Every second event 15 with the index until the missed bars arrive.
    ASSERT_TRUE(waitLong([&] {
        device.clock->advance(1.0);
        return room->getLostKLineFinish();
    }, 8000));
    ASSERT_FALSE(sent("15").isEmpty());
    EXPECT_EQ(sent("15").first().field("index"), "4");
    EXPECT_EQ(sent("15").first().field("gameRoomId"), "R7");
    EXPECT_EQ(room->views().klineView->series().netKLineArray().size(), 7);
    EXPECT_FALSE(room->isRecoveryPending());
    const int asked = int(sent("15").size());
    device.clock->advance(3.0);
    EXPECT_EQ(sent("15").size(), asked);

    // The next bar ends the countdown.
    push("17", {{"index", 7}, {"stockDayData", arenatest::barObject(arenatest::tradingDay(7), 10.7, 10.6)}});
    ASSERT_TRUE(waitLong([&] { return !room->isStartWait(); }));
    EXPECT_FALSE(room->views().btnWait->isVisible());
    EXPECT_EQ(room->waitSecond(), 60);
    EXPECT_FALSE(room->isLostSocket());
    EXPECT_EQ(room->count(), 8);
    // The bars caught up were played without telling their scores.
    EXPECT_TRUE(sent("16").isEmpty());
    EXPECT_EQ(room->play().count, 8);
}

TEST_F(PublicRoomTest, ALiveMatchTradesOnTheLastBarAndTellsTheScores)
{
    Room *room = playingRoom();
    device.clock->advance(3.0);
    const double closes[] = {10.00, 10.10, 10.20, 11.00};
    for (int i = 0; i < 3; ++i)
        push("17", {{"index", i}, {"stockDayData", arenatest::barObject(arenatest::tradingDay(i), closes[i], i ? closes[i - 1] : 9.9)}});
    ASSERT_TRUE(waitLong([&] { return room->count() == 3; }));
    ASSERT_TRUE(waitSent("16", 3)); // a score for every bar
    game->clearLog();

    qmxtest::tap(room->views().btnBuy);
    EXPECT_EQ(room->play().type, 1);
    EXPECT_EQ(room->views().lbSelfTransactionType->text(), "多");
    EXPECT_FALSE(room->views().btnBuy->isVisible());
    EXPECT_EQ(room->views().btnSell->text(), "平仓");
    ASSERT_TRUE(waitSent("16", 2));
    QStringList says;
    for (const auto &r : sent("16"))
        says << r.field("say");
    EXPECT_TRUE(says.contains(klinearena_public::firstTradeMessage(userId))) << says.join(" | ").toStdString();
    EXPECT_TRUE(says.contains(klinearena_public::scoreMessage(userId, 0))) << says.join(" | ").toStdString();

    // 98 lots at 10.20 and 40 in cash are worth 107840 at 11.00.
    push("17", {{"index", 3}, {"stockDayData", arenatest::barObject(arenatest::tradingDay(3), 11.00, 10.20)}});
    ASSERT_TRUE(waitLong([&] { return room->count() == 4; }));
    EXPECT_EQ(room->views().lbSelfScore->text(), "7.84%");
    // The price of the first bar shown, and the opponent's score right before his name.
    EXPECT_EQ(room->views().lbShowRealprice->text(), "10.00");
    const QLabel *name = room->views().lbAdversaryName;
    const int nameWidth = QFontMetrics(name->font()).horizontalAdvance(name->text());
    EXPECT_EQ(room->views().lbAdversaryScore->geometry().right() + 1, name->x() + name->width() - nameWidth - 2);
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
    EXPECT_EQ(room->views().lbQuick->text(), "TA: 你这么厉害，你妈知道吗？\nTA: 我出手了！");
    push("16", {{"user_voice10003", true}}); // told once
    push("16", {{"user_say10003", "x"}, {"unknown", 1}});
    QTest::qWait(200);
    EXPECT_EQ(room->views().lbQuick->text(), "TA: 你这么厉害，你妈知道吗？\nTA: 我出手了！");
}

TEST_F(PublicRoomTest, ACountdownThatRunsOutGivesUpAndLeavesByItsButton)
{
    Room *room = playingRoom();
    game->setSilent(QStringLiteral("15"));
    standin().gameServer()->close();
    game->dropConnections();
    ASSERT_TRUE(waitLong([&] { return room->isStartWait(); }));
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

TEST_F(PublicRoomTest, TheBackgroundClosesTheRoomOnlyWhileMatching)
{
    Room *room = openRoom();
    room->applicationDidEnterBackground();
    EXPECT_EQ(room->closeCount(), 0);
    game->setSilent(QStringLiteral("8"));
    qmxtest::tap(room->views().btnMatch);
    room->applicationDidEnterBackground();
    EXPECT_EQ(room->closeCount(), 1);
    EXPECT_TRUE(room->socket()->isClosed());
}

TEST_F(PublicRoomTest, TheDeveloperPanelOpensOnTheThirtiethTapForTheListedAccounts)
{
    for (const bool listed : {false, true}) {
        SCOPED_TRACE(listed);
        clearDefaults();
        platform::UserDefaults::standard().setString(publickeys::DeveloperAccounts, listed ? "47," + userId : "47");
        Room *room = openRoom();
        for (int i = 1; i <= 29; ++i)
            room->cheatAction();
        EXPECT_FALSE(room->views().cheatView->isVisible());
        qmxtest::tap(room->views().cheatTarget);
        EXPECT_EQ(room->views().cheatView->isVisible(), listed);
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
    for (const QByteArray &line : {QByteArray("8$[1,2]"), QByteArray("8$not json"), QByteArray("13$\"x\""),
                                   QByteArray("15$[]"), QByteArray("99${}"), QByteArray("11$")})
        game->sendRaw(line + "\r\n");
    settle();
    EXPECT_FALSE(room->isPlaying());
    // An 8 that is no object reads as no session: queued with session 0.
    EXPECT_EQ(room->ses(), 0);
    EXPECT_FALSE(room->views().btnMatch->isChecked() && room->isCaptchaViewShown());
}

// ---- against the stand-in's match server --------------------------------------------------------

class PublicRoomMatchTest : public PublicRoomTest {
protected:
    void SetUp() override
    {
        PublicRoomTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ArenaMatchServer::Options options;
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
    ASSERT_TRUE(waitLong([&] { return again->isMatchTimerRunning() || again->isPlaying(); }, 15000));
    EXPECT_FALSE(again->isCaptchaViewShown());
}

TEST_F(PublicRoomMatchTest, TwoUsersMeetEachOther)
{
    // Nobody meets a robot here: the two humans must meet each other.
    ArenaMatchServer::Options slow;
    slow.matchWaitMs = 600000;
    slow.barIntervalMs = 20;
    matches->setOptions(slow);
    const QString other = QStringLiteral("10003");
    accounts->openSession(other);
    QMXKLineArenaSocket theirs;
    theirs.initSocketWithHost("127.0.0.1", standin().gamePort());
    ASSERT_TRUE(waitLong([&] { return theirs.isConnected(); }));
    theirs.sendMSG(klinearena_public::loginRequest(other));
    theirs.sendMSG(klinearena_public::beginRandomRequest(other));
    ASSERT_TRUE(waitLong([&] { return matches->queued().contains(other); }));

    platform::UserDefaults::standard().setBoolean(publickeys::ShieldCaptcha, true);
    Room *room = openRoom();
    qmxtest::tap(room->views().btnMatch);
    ASSERT_TRUE(waitLong([&] { return room->rightUser().has_value(); }, 15000));
    EXPECT_EQ(room->rightUser()->userId, other);
    EXPECT_EQ(room->leftUser()->userId, userId);
    EXPECT_FALSE(room->gameRoomId().isEmpty());
    // The match starts when both confirmed.
    theirs.sendMSG(klinearena_public::confirmMatchRequest(other, room->gameRoomId()));
    ASSERT_TRUE(waitLong([&] { return room->isPlaying(); }, 15000));
}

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
        r->getCaptchaAction();
        EXPECT_FALSE(r->codePage());
        rooms.clear();
    }
}

} // namespace
