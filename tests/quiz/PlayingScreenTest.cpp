// The playing screen on the application's navigation stack, against the in-process stand-in: the
// round's set-up for one and five players, the start window, the quit alert and the submit.
#include "QuizStandinFixture.h"
#include "QuizSupport.h"

#include "quiz/QuizImageView.h"
#include "quiz/RuzevodovirDict.h"
#include "quiz/RuzevodovirJsonParser.h"
#include "quiz/RuzevodovirOptionMarkView.h"
#include "quiz/RuzevodovirPlayerView.h"
#include "quiz/RuzevodovirPlayingViewController.h"
#include "quiz/Screens.h"

#include "bundle/BundleData.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXBaseObj.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXCache.h"
#include "core/QMXRootNavigationController.h"
#include "core/RootController.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "platform/AlertView.h"
#include "platform/ScreenRegistry.h"
#include "platform/View.h"
#include "platform/UserDefaults.h"
#include "server/AccountStore.h"
#include "server/FriendIndexRoutes.h"
#include "server/QuizStandin.h"
#include "support/SignIn.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// A plain room page in place of the quiz's own, which would take what the playing screen leaves.
class QAndARoomViewController : public QMXBaseViewController {
    Q_OBJECT
};

class PlayingScreenTest : public quiztest::QuizStandinFixture {
protected:
    void SetUp() override
    {
        QuizStandinFixture::SetUp();
        // An ASSERT in the base SetUp only leaves that function, so its failure has to be checked
        // here before going on.
        ASSERT_FALSE(HasFatalFailure());
        // The cache is shared by the whole process; emptying it here and in TearDown keeps one
        // test's entries out of the next.
        QMXCache::shareQMXCache().setCache({});
        registerQuizScreens(ui::ScreenRegistry::instance());
        // After the quiz's own screens: the plain room page shows what the playing screen left.
        ui::ScreenRegistry::instance().add<QAndARoomViewController>(QStringLiteral("QAndARoomViewController"));
        m_delegate = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_delegate->didFinishLaunching());
        // open() keeps the first page of the stack as its root, so the tests may not start until
        // there is one.
        ASSERT_TRUE(qmxtest::waitFor([this] { return nav()->count() >= 1; }));
    }

    void TearDown() override
    {
        m_delegate.reset();
        ui::ScreenRegistry::instance().remove(QStringLiteral("QAndARoomViewController"));
        ui::ScreenRegistry::instance().remove(QStringLiteral("RuzevodovirPlayingViewController"));
        QMXCache::shareQMXCache().setCache({});
        QuizStandinFixture::TearDown();
    }

    QMXRootNavigationController *nav() const { return m_delegate->navigation(); }

    // Starts a game for the players on the stand-in and writes what the screens before the playing
    // screen write.
    void startGame(const QStringList &players)
    {
        const QVariant reply = start(QStringLiteral("0"), players.join(QLatin1Char(',')));
        // In a helper, ASSERT returns only from the helper. The test itself carries on with the
        // dictionary unfilled.
        ASSERT_TRUE(QMXBaseParserJson::parseBaseIsOk(reply));
        RuzevodovirJsonParser parser;
        const QVariantMap q = parser.parseQuestionList(reply);
        ruzevodovir::put(ruzevodovir::PlayerListKey, QVariant::fromValue(parser.parsePlayersList(reply)));
        ruzevodovir::put(ruzevodovir::QuestionListKey, q.value(QStringLiteral("qList")));
        ruzevodovir::put(ruzevodovir::HalfToolCanUseKey, q.value(QStringLiteral("halfToolCanUse")));
        // The mode is stored as the text "1" or "0" and depends only on whether there is exactly
        // one player.
        ruzevodovir::put(ruzevodovir::IsSingleModeKey, players.size() == 1 ? QStringLiteral("1") : QStringLiteral("0"));
    }

    RuzevodovirPlayingViewController *open()
    {
        auto *screen = dynamic_cast<RuzevodovirPlayingViewController *>(
            ui::ScreenRegistry::instance().create(QStringLiteral("RuzevodovirPlayingViewController")));
        // Only the root page is kept, so a second open() in the same test replaces the earlier
        // playing screen instead of stacking on it.
        QList<ui::ViewController *> stack = nav()->viewControllers().mid(0, 1);
        stack << screen;
        nav()->setViewControllers(stack, false);
        settle();
        return screen;
    }

    // Ends a running page transition, then lets the quiz helper settle the rest. The qualified
    // name matters: a bare settle() would call this method again without end.
    void settle()
    {
        nav()->finishTransition();
        quiztest::settle();
    }

    // The name comes from the meta-object, so a page without Q_OBJECT would report its base class.
    // That is why the plain room page declares it.
    QString topName() const { return QString::fromLatin1(nav()->topViewController()->metaObject()->className()); }

    // Presses the begin button once the begin pop-up's count is over.
    void pressBegin(RuzevodovirPlayingViewController *screen)
    {
        // The begin button becomes usable only after a three second count, so the clock moves
        // before the button is looked up.
        dev.clock().advance(3.0);
        settle();
        auto *begin = qobject_cast<QPushButton *>(ui::viewWithTag(screen->questionView()->popView(), RuzevodovirPopView::BeginButtonTag));
        ASSERT_TRUE(begin);
        ASSERT_TRUE(begin->isEnabled());
        auto *ground = begin->findChild<QuizImageView *>(QStringLiteral("beginGround"));
        ASSERT_TRUE(ground);
        EXPECT_EQ(ground->imageName(), QStringLiteral("ruzevodovir_green_btn"));
        // isVisibleTo asks whether the label would show if the pop-up did, so the answer does not
        // depend on the window being on screen.
        EXPECT_FALSE(screen->questionView()->popView()->countLabel()->isVisibleTo(screen->questionView()->popView()));
        begin->click();
        settle();
    }

    // Built with the fixture, before SetUp runs, so the test clock and the sound recorder exist
    // before any screen does.
    quiztest::QuizDevice dev;

private:
    std::unique_ptr<QMXAppDelegate> m_delegate;
};

TEST_F(PlayingScreenTest, SinglePlayerRoundHasNoStartWindowAndNoSkip)
{
    startGame({userId});
    RuzevodovirPlayingViewController *screen = open();
    ASSERT_TRUE(screen->questionView());
    EXPECT_FALSE(screen->isStartWindowOpen());
    EXPECT_FALSE(screen->toolView()->skipBtn()->isVisibleTo(screen->toolView()));
    // The skip button is hidden for one player, and the remaining tool is centred on the 320 wide
    // screen: its left edge is 160 less half its width.
    EXPECT_EQ(screen->toolView()->halfBtn()->x(), 160 - screen->toolView()->halfBtn()->width() / 2);
    EXPECT_EQ(screen->questionView()->minNeedCorrectNum(), 15);
    EXPECT_EQ(screen->questionView()->popView()->currentViewType(), RuzevodovirPopView::BeginSingle);
    EXPECT_TRUE(dev.sounds.names.contains(QStringLiteral("ruzevodovir_begin")));
    qmxtest::screenshot(screen, QStringLiteral("quiz_playing_begin"));
    pressBegin(screen);
    // The countdown starts with the press of begin, not with the opening of the screen.
    EXPECT_TRUE(screen->timeView()->isRunning());
    EXPECT_TRUE(dev.sounds.names.contains(QStringLiteral("ruzevodovir_thirty")));
    qmxtest::screenshot(screen, QStringLiteral("quiz_playing_question"));
}

TEST_F(PlayingScreenTest, FivePlayersAndTheStartWindow)
{
    startGame({userId, friends.at(0), friends.at(1), friends.at(2), friends.at(3)});
    RuzevodovirPlayingViewController *screen = open();
    EXPECT_EQ(screen->questionView()->popView()->currentViewType(), RuzevodovirPopView::Begin);
    EXPECT_EQ(screen->playerView()->playersArray().size(), 5);
    // Unlike a single player's game, a team's has a limited time to begin, counted from loading.
    EXPECT_TRUE(screen->isStartWindowOpen());
    // Never pressing begin: back to the room 60 seconds after loading, which resets the start time.
    dev.clock().advance(59.5);
    settle();
    EXPECT_EQ(topName(), QStringLiteral("RuzevodovirPlayingViewController"));
    dev.clock().advance(1.0);
    settle();
    EXPECT_EQ(topName(), QStringLiteral("QAndARoomViewController"));
    EXPECT_EQ(ruzevodovir::value(ruzevodovir::NeedResetStartTimeKey).toString(), QStringLiteral("1"));
    // The game id and the players' ids, joined by commas in their original order, stay in the
    // dictionary so that the room can offer the same game again.
    EXPECT_FALSE(ruzevodovir::value(ruzevodovir::GameIdKey).toString().isEmpty());
    EXPECT_EQ(ruzevodovir::value(ruzevodovir::PlayersIdKey).toString(),
              QStringList({userId, friends.at(0), friends.at(1), friends.at(2), friends.at(3)}).join(QLatin1Char(',')));
}

TEST_F(PlayingScreenTest, TimeOutClosesTheQuitAlertThenFails)
{
    startGame({userId, friends.at(0)});
    RuzevodovirPlayingViewController *screen = open();
    pressBegin(screen);
    EXPECT_FALSE(screen->isStartWindowOpen());
    // The alert is left open on purpose while the 30 seconds for the question run out, to show
    // that the time-out does not wait for an answer to it.
    screen->quitBtnPressed();
    ASSERT_TRUE(screen->quitAlert());
    dev.clock().advance(30.0);
    settle();
    // Either outcome will do: the alert is gone, or it still exists but is hidden.
    EXPECT_FALSE(screen->quitAlert() && screen->quitAlert()->isVisible());
    EXPECT_EQ(screen->questionView()->popView()->currentViewType(), RuzevodovirPopView::Fail);
    qmxtest::screenshot(screen, QStringLiteral("quiz_playing_fail"));
    // The fail pop-up's count, then the submit and the room page.
    dev.clock().advance(3.0);
    // The clock covers only the pop-up's count. The submit is a real request to the local server,
    // so this polls in real time, for up to ten seconds.
    EXPECT_TRUE(qmxtest::waitFor([&] { settle(); return topName() == QStringLiteral("QAndARoomViewController"); }, 10000));
}

TEST_F(PlayingScreenTest, RefusedConnectionKeepsTheResultForTheQuitButton)
{
    startGame({userId, friends.at(0)});
    RuzevodovirPlayingViewController *screen = open();
    pressBegin(screen);
    pointBaseUrlsAt(1); // nobody listens there
    // Quitting submits the result. The end of the progress display marks the end of the failed
    // request, and only then is the kept result worth reading.
    screen->questionView()->quitGame();
    ASSERT_TRUE(qmxtest::waitFor([&] { settle(); return !screen->isProgressLoging(); }, 10000));
    // Copied out, because its content is checked again at the end, when the screen has already
    // left the stack.
    const QStringList result = screen->pendingResult();
    ASSERT_EQ(result.size(), 5);
    EXPECT_EQ(topName(), QStringLiteral("RuzevodovirPlayingViewController"));
    // With the server reachable again, confirming the quit alert sends the kept result and leads
    // to the room.
    pointBaseUrlsAt(standin().httpPort());
    screen->quitBtnPressed();
    ASSERT_TRUE(screen->quitAlert());
    screen->quitAlert()->buttonAtIndex(1)->click();
    EXPECT_TRUE(qmxtest::waitFor([&] { settle(); return topName() == QStringLiteral("QAndARoomViewController"); }, 10000));
    // Entries have the form of a question id, a colon and a state. The first question was never
    // answered, so quitting records it as 0, which is wrong.
    EXPECT_TRUE(result.at(0).endsWith(QStringLiteral(":0")));
}

TEST_F(PlayingScreenTest, RefusedSubmitStaysWithItsResult)
{
    startGame({userId, friends.at(0)});
    const auto list = ruzevodovir::value(ruzevodovir::QuestionListKey).value<RuzevodovirQuestionList>();
    ASSERT_FALSE(list.isEmpty());
    // The user's result is already in: the server refuses a second one.
    ASSERT_TRUE(QMXBaseParserJson::parseBaseIsOk(quiz->submitAnswers(
        userId, {{"gameId", list.first()->gameId}, {"answer", list.first()->questionId + QStringLiteral(":0")}})));
    RuzevodovirPlayingViewController *screen = open();
    pressBegin(screen);
    screen->questionView()->quitGame();
    ASSERT_TRUE(qmxtest::waitFor([&] { settle(); return !screen->isProgressLoging(); }, 10000));
    // A short real wait gives a late page change the chance to happen, so that the next check does
    // not pass merely by being early.
    qmxtest::wait(100);
    EXPECT_EQ(topName(), QStringLiteral("RuzevodovirPlayingViewController"));
    EXPECT_EQ(screen->pendingResult().size(), 5);
}

TEST_F(PlayingScreenTest, BadGameDataNeverCrashes)
{
    // No player list: nothing is built.
    startGame({userId});
    // Taken out after startGame, which had filled it. The screen opens without a question view,
    // and the quit button must cope with that.
    ruzevodovir::remove(ruzevodovir::PlayerListKey);
    RuzevodovirPlayingViewController *screen = open();
    EXPECT_FALSE(screen->questionView());
    screen->quitBtnPressed();
    // Players without ids and states out of range, 60 questions: the strip and six rows of marks.
    RuzevodovirUserList players(3);
    players[0].state = 7;
    players[1].name = QStringLiteral("无名");
    ruzevodovir::put(ruzevodovir::PlayerListKey, QVariant::fromValue(players));
    ruzevodovir::put(ruzevodovir::QuestionListKey, QVariant::fromValue(quiztest::questions(QList<int>(60, 2))));
    ruzevodovir::put(ruzevodovir::IsSingleModeKey, QStringLiteral("0"));
    screen = open();
    ASSERT_TRUE(screen->questionView());
    // Sixty questions make six rows of ten: 3 + 31 * 6 = 189.
    EXPECT_EQ(screen->optionMarkView()->height(), 3 + 31 * 5 + 31);
    EXPECT_EQ(screen->playerView()->playersArray().size(), 3);
    EXPECT_EQ(screen->questionView()->popView()->currentViewType(), RuzevodovirPopView::BeginThree);
    // Too few open questions for a round: straight back to the room with the game.
    ruzevodovir::put(ruzevodovir::QuestionListKey, QVariant::fromValue(quiztest::questions({1, 0, 2, 2})));
    // The returned pointer is dropped, because this screen leaves the stack by itself and may not
    // be used afterwards.
    open();
    EXPECT_TRUE(qmxtest::waitFor([&] { settle(); return topName() == QStringLiteral("QAndARoomViewController"); }, 5000));
    EXPECT_EQ(ruzevodovir::value(ruzevodovir::GameIdKey).toString(), QStringLiteral("g1"));
    // The three players set above have empty ids, and joining three empty texts with commas leaves
    // just the two commas.
    EXPECT_EQ(ruzevodovir::value(ruzevodovir::PlayersIdKey).toString(), QStringLiteral(",,"));
}

TEST_F(PlayingScreenTest, SoundsSwitchedOffStaySilent)
{
    // Set before the screen opens, since the begin sound is asked for as soon as the first pop-up
    // appears.
    platform::UserDefaults::standard().setBoolean(QStringLiteral("RuzevodovirVoice"), false);
    startGame({userId});
    RuzevodovirPlayingViewController *screen = open();
    pressBegin(screen);
    // Presses the right option, so the sound of an answer is covered as well as those for the
    // beginning and the countdown.
    screen->questionView()->optionArray().at(int(screen->questionView()->currentQuestion()->correctIndex))->btnPressed();
    settle();
    // The setting belongs to the whole process, so it is removed before the checks and later tests
    // find the default again.
    platform::UserDefaults::standard().remove(QStringLiteral("RuzevodovirVoice"));
    EXPECT_TRUE(screen->timeView() != nullptr);
    EXPECT_TRUE(dev.sounds.names.isEmpty()) << dev.sounds.names.join(' ').toStdString();
}

} // namespace

#include "PlayingScreenTest.moc"
