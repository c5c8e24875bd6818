// The quiz home and the friends ranking: when the header is revealed, the sound switch, and both
// screens against the in-process stand-in.
#include "QuizScreensFixture.h"

#include "quiz/QuizChrome.h"
#include "quiz/RuzevodovirIndex.h"
#include "quiz/RuzevodovirIndexBtnView.h"
#include "quiz/RuzevodovirRankCell.h"
#include "quiz/RuzevodovirRanking.h"
#include "quiz/RuzevodovirUserInfoView.h"

#include "core/RootController.h"
#include "net/HttpQueue.h"
#include "platform/TableView.h"
#include "platform/UserDefaults.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "support/DrawnInk.h"
#include "support/PhoneSizes.h"

#include <QLabel>
#include <QPushButton>

#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A complete score reply that tests pass straight to the home's finish method. The score is a
// string, as the label shows it, and the tests that need another score copy the map and replace
// that one entry.
const QVariantMap kScoreReply{{"success", true},
                              {"scoreDomain", QVariantMap{{"name", "测试用户"}, {"headurl", ""}, {"score", "1234"}, {"isVip", 1}}}};

class QuizHomeTest : public quiztest::QuizScreensFixture {
protected:
    // The home with its score request held back, so that the test hands it the reply.
    RuzevodovirIndex *openHeld()
    {
        // The delay has to be set before the screen is opened, since the score is asked for while
        // it loads. It is far longer than a test runs, so no real reply can get in before the one
        // the test hands over.
        HttpQueue::shared().setSendDelay(600000);
        return open<RuzevodovirIndex>(QStringLiteral("RuzevodovirIndex"));
    }

    static bool revealed(RuzevodovirIndex *home)
    {
        // Both are needed: the flag says that the reveal has begun, and the unfolded header that
        // it can be seen.
        return home->isDisplay() && !quizchrome::isFolded(home->userInfoView());
    }
};

// Both times count from loading, not from each other, so the wait left after the reply is revealAt
// - replyAt.
struct RevealCase {
    const char *name;
    double replyAt; // seconds after loading
    bool fails;
    double revealAt;
};

class HomeReveal : public QuizHomeTest, public ::testing::WithParamInterface<RevealCase> {};

TEST_P(HomeReveal, WaitsForTheReplyAndTwoTicks)
{
    const RevealCase c = GetParam();
    RuzevodovirIndex *home = openHeld();
    EXPECT_EQ(home->timeCount(), 1); // the first tick came at once
    EXPECT_TRUE(quizchrome::isFolded(home->userInfoView()));
    // The folded header is checked by its middle, which stays 50 below HeaderY however little
    // height is left.
    EXPECT_EQ(home->userInfoView()->y() + home->userInfoView()->height() / 2, RuzevodovirIndex::HeaderY + 50);
    for (RuzevodovirIndexBtnView *b : home->btnArray())
        EXPECT_TRUE(quizchrome::isFolded(b));
    // The test moves this clock by hand, so the reveal can be checked to a twentieth of a second
    // without waiting for real time.
    dev.clock().advance(c.replyAt);
    if (c.fails)
        home->ruzevodovirIndexUserInfoFailed();
    else
        home->ruzevodovirIndexUserInfoFinished(kScoreReply);
    settle();
    // True straight after the reply if enough time has passed: a reply at 1.5 s reveals at once,
    // and so does a failure at 0.4 s. A good reply at 0.4 s still has to wait.
    EXPECT_EQ(home->isDisplay(), c.revealAt <= c.replyAt) << c.name;
    if (c.revealAt > c.replyAt) {
        // Stops just short of the moment. For a reply at 0.4 s and a reveal at 2.0 s this moves on
        // by 1.55 to 1.95 s, where nothing may show; the last 0.05 then has to bring the reveal.
        dev.clock().advance(c.revealAt - c.replyAt - 0.05);
        settle();
        EXPECT_FALSE(home->isDisplay()) << c.name;
        dev.clock().advance(0.05);
        settle();
    }
    EXPECT_TRUE(revealed(home)) << c.name;
    // The timer has done its work once the header shows and must not go on ticking.
    EXPECT_FALSE(home->isTimerRunning());
    EXPECT_EQ(toastText(), c.fails ? RuzevodovirIndex::FailureToast : QString());
    // The keys may still be folded when the header is revealed, so the test waits for the first
    // before comparing their frames.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !quizchrome::isFolded(home->btnArray().at(0)); }));
    for (RuzevodovirIndexBtnView *b : home->btnArray())
        EXPECT_EQ(b->geometry(), b->fullFrame());
    EXPECT_FALSE(home->isWelcomeRunning());
}

// The tests are named by index because GoogleTest allows no spaces or dots in parameter names, and
// the case names have both.
INSTANTIATE_TEST_SUITE_P(QuizHome, HomeReveal,
                         ::testing::Values(RevealCase{"reply at 0.4 s", 0.4, false, 2.0},
                                           RevealCase{"reply at 1.5 s", 1.5, false, 1.5},
                                           RevealCase{"failure at 0.4 s", 0.4, true, 0.4}),
                         [](const auto &info) { return std::to_string(info.index); });

TEST_F(QuizHomeTest, KeysStandAboveEachOtherAndTheScoreLabelsFollowTheScore)
{
    RuzevodovirIndex *home = openHeld();
    const QStringList titles{QStringLiteral("退    出"), QStringLiteral("排 行 榜"), QStringLiteral("问 答 室")};
    const int h = ui::Window::mainScreenBounds().height();
    // Key 0 is the lowest and the others are stacked above it with gaps of 8, the lowest ending 22
    // above the bottom edge. In a window 568 high with keys 40 high, the tops would be at 506, 458
    // and 410.
    for (int i = 0; i < 3; ++i) {
        RuzevodovirIndexBtnView *b = home->btnArray().at(i);
        EXPECT_EQ(b->btn()->text(), titles.at(i));
        EXPECT_EQ(ui::tag(b->btn()), 101 + i);
        EXPECT_EQ(b->fullFrame().y(), h - 22 - (i + 1) * b->fullFrame().height() - i * 8);
    }
    // The labels are filled as soon as the reply arrives, without waiting for the reveal, so the
    // clock need not move here.
    home->ruzevodovirIndexUserInfoFinished(kScoreReply);
    RuzevodovirUserInfoView *info = home->userInfoView();
    EXPECT_EQ(info->nameLabel()->text(), QStringLiteral("测试用户"));
    EXPECT_EQ(info->scoreLabel()->text(), QStringLiteral("1234"));
    EXPECT_LE(info->scoreLabel()->width(), RuzevodovirUserInfoView::ScoreMaxWidth);
    // The unit is placed from the score's right edge plus 2, so it has to be moved whenever the
    // score's width changes.
    EXPECT_EQ(info->fenLabel()->x(), info->scoreLabel()->x() + info->scoreLabel()->width() + 2);
    EXPECT_EQ(info->fenLabel()->y(), info->scoreLabel()->y() - 1);
    // A reply without a usable score object changes nothing but still counts.
    for (const QVariant &bad : {QVariant(QVariantMap{{"scoreDomain", QVariant::fromValue(nullptr)}}),
                                QVariant(QVariantMap{{"scoreDomain", "x"}}), QVariant(QStringLiteral("oops"))}) {
        home->ruzevodovirIndexUserInfoFinished(bad);
        EXPECT_EQ(info->scoreLabel()->text(), QStringLiteral("1234"));
        EXPECT_TRUE(home->isRequest());
    }
}

// The score as the header draws it, short and long: whole on one line (a long one smaller), the
// unit after it and both inside the header's panel.
TEST_F(QuizHomeTest, TheScoreIsDrawnWholeWithItsUnitAfterIt)
{
    // From one digit to ten, so that both a score with room to spare and one that must be drawn
    // smaller are covered. Each round opens a new home.
    for (const char *score : {"5", "1234", "98765", "1234567890"}) {
        SCOPED_TRACE(score);
        RuzevodovirIndex *home = openHeld();
        // At 1.5 s a good reply reveals the header at once, so no further ticks are needed.
        dev.clock().advance(1.5);
        QVariantMap domain = kScoreReply.value("scoreDomain").toMap();
        domain.insert("score", QString::fromLatin1(score));
        home->ruzevodovirIndexUserInfoFinished(QVariantMap{{"success", true}, {"scoreDomain", domain}});
        settle();
        ASSERT_TRUE(qmxtest::waitFor([&] { return revealed(home); }));
        // The pixels are measured next, so the header has to have reached its final size; a
        // half-unfolded one would look like a cut score.
        qmxtest::waitForAnimations(home);
        RuzevodovirUserInfoView *info = home->userInfoView();
        QLabel *label = info->scoreLabel();
        ASSERT_EQ(label->text(), QString::fromLatin1(score));
        const QRect ink = qmxtest::drawnTextBounds(label);
        ASSERT_FALSE(ink.isEmpty()) << "the score is not drawn";
        const QFontMetrics metrics = label->fontMetrics();
        // Compares the pixels really drawn with the width the font gives for the whole text. The 2
        // allows for small differences in rounding, while a lost digit would take away far more.
        EXPECT_GE(ink.width() + 2, metrics.tightBoundingRect(label->text()).width()) << "the score is cut";
        EXPECT_LE(ink.height(), metrics.height()) << "the score runs over two lines";
        EXPECT_GE(label->font().pixelSize(), RuzevodovirUserInfoView::ScoreLeastFontSize);
        // The ink is measured inside the label, so the label's x is added before it is compared
        // with the unit's position.
        EXPECT_LT(label->x() + ink.right(), info->fenLabel()->x()) << "the unit lies over the score";
        EXPECT_EQ(info->fenLabel()->x(), label->x() + label->width() + 2);
        EXPECT_LE(info->fenLabel()->geometry().right(), RuzevodovirUserInfoView::Width - 10);
        EXPECT_FALSE(qmxtest::drawnTextBounds(info->fenLabel()).isEmpty());
    }
}

TEST_F(QuizHomeTest, LeavingBeforeTheRevealStopsTheTimer)
{
    RuzevodovirIndex *home = openHeld();
    // Calls the method the navigation would call when the screen is left, before the second tick.
    home->viewWillDisappear(false);
    EXPECT_FALSE(home->isTimerRunning());
    // Five seconds is well past the latest reveal at 2.0 s. Neither the time nor the late reply
    // may reveal a screen that has been left.
    dev.clock().advance(5.0);
    home->ruzevodovirIndexUserInfoFinished(kScoreReply);
    settle();
    EXPECT_FALSE(home->isDisplay());
}

struct SoundCase {
    const char *name;
    int stored; // -1 unset, else the stored flag
    bool startsOn;
};

class HomeSound : public QuizHomeTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(HomeSound, TheSwitchStoresTheOppositeAndStartsOrStopsTheMusic)
{
    const SoundCase c = GetParam();
    auto &defaults = platform::UserDefaults::standard();
    // The flag is put in place before the home is opened, because the home chooses its picture and
    // music while loading. With no flag stored the sound is on.
    if (c.stored < 0)
        defaults.remove(QStringLiteral("RuzevodovirVoice"));
    else
        defaults.setBoolean(QStringLiteral("RuzevodovirVoice"), c.stored == 1);
    RuzevodovirIndex *home = openHeld();
    RootController *root = home->getRootController();
    ASSERT_TRUE(root);
    EXPECT_EQ(home->voicePicture(), c.startsOn ? RuzevodovirIndex::SoundOnPicture : RuzevodovirIndex::SoundOffPicture);
    EXPECT_EQ(root->voiceName(), c.startsOn ? RuzevodovirIndex::Music : QString());
    // Two presses: the first gives the opposite of the starting state, the second leads back to
    // it.
    for (bool on : {!c.startsOn, c.startsOn}) {
        home->voiceBtnPressed();
        // The default is true, so reading false proves that the switch really stored it.
        EXPECT_EQ(defaults.boolean(QStringLiteral("RuzevodovirVoice"), true), on) << c.name;
        EXPECT_EQ(home->voicePicture(), on ? RuzevodovirIndex::SoundOnPicture : RuzevodovirIndex::SoundOffPicture);
        // The music belongs to the root controller, not to the home; an empty name there means
        // that none is playing.
        EXPECT_EQ(root->voiceName(), on ? RuzevodovirIndex::Music : QString()) << c.name;
    }
    // The defaults are shared, so the flag is removed again and later tests find it unset.
    defaults.remove(QStringLiteral("RuzevodovirVoice"));
}

INSTANTIATE_TEST_SUITE_P(QuizHome, HomeSound,
                         ::testing::Values(SoundCase{"unset", -1, true}, SoundCase{"on", 1, true},
                                           SoundCase{"off", 0, false}),
                         [](const auto &info) { return std::to_string(info.index); });

TEST_F(QuizHomeTest, AgainstTheStandinTheHomeShowsTheScoreAndLeadsOn)
{
    ASSERT_TRUE(quiz->seedDemoGames());
    auto *home = open<RuzevodovirIndex>(QStringLiteral("RuzevodovirIndex"));
    // Here the reply comes over HTTP while the test's clock stands still, so it is awaited first;
    // moving on by 2.0 s then brings the reveal.
    ASSERT_TRUE(until([&] { return home->isRequest(); }));
    dev.clock().advance(2.0);
    // The key at index 2 is pressed next, so it has to be unfolded as well as the header.
    ASSERT_TRUE(until([&] { return revealed(home) && !quizchrome::isFolded(home->btnArray().at(2)); }));
    EXPECT_EQ(home->userInfoView()->nameLabel()->text(), myName());
    EXPECT_EQ(home->userInfoView()->scoreLabel()->text(), QString::number(quiz->score(userId)));
    qmxtest::screenshot(home, QStringLiteral("quiz_home_revealed"));
    home->btnArray().at(2)->btn()->click();
    settle();
    EXPECT_EQ(topName(), QStringLiteral("RuzevodovirQAndAIndex"));
    // The home has to be on top again before its next key is pressed.
    nav()->popViewController(false);
    settle();
    home->btnArray().at(1)->btn()->click();
    settle();
    EXPECT_EQ(topName(), QStringLiteral("RuzevodovirRanking"));
}

TEST_F(QuizHomeTest, TheRankingPagesByScoreAndKeepsItsRowsOnAnEmptyPage)
{
    ASSERT_TRUE(quiz->seedDemoGames());
    auto *ranking = open<RuzevodovirRanking>(QStringLiteral("RuzevodovirRanking"));
    ASSERT_TRUE(until([&] { return !ranking->itemArray().isEmpty() && !ranking->isProgressLoging(); }));
    const RuzevodovirUserList rows = ranking->itemArray();
    // The ranking lists the user along with the friends, hence one more row.
    EXPECT_EQ(rows.size(), friends.size() + 1);
    for (qsizetype i = 1; i < rows.size(); ++i)
        EXPECT_GE(rows.at(i - 1).score.toLongLong(), rows.at(i).score.toLongLong());
    ui::TableView *table = ranking->mTableView()->tableView();
    auto *cell = qobject_cast<RuzevodovirRankCell *>(table->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->scoreLabel()->text(), rows.first().score + QStringLiteral("分"));
    EXPECT_EQ(ui::viewWithTag(cell, RuzevodovirRankCell::NameTag), cell->nameLabel());
    qmxtest::screenshot(ranking, QStringLiteral("quiz_ranking"));
    // The second page is empty: the rows stay and the next pull asks for page 2 again.
    ranking->refreshTableFooterDidTriggerRefresh(nullptr);
    // The count goes up as soon as the pull starts, before any reply; the empty reply then takes
    // it back to 1.
    EXPECT_EQ(ranking->pageCount(), 2);
    ASSERT_TRUE(until([&] { return !ranking->isProgressLoging(); }));
    EXPECT_EQ(ranking->pageCount(), 1);
    EXPECT_EQ(ranking->itemArray().size(), rows.size());
    // A failure keeps the page already advanced and says so.
    pointBaseUrlsAt(1);
    ranking->refreshTableFooterDidTriggerRefresh(nullptr);
    ASSERT_TRUE(until([&] { return !ranking->isProgressLoging(); }));
    EXPECT_EQ(ranking->pageCount(), 2);
    EXPECT_EQ(toastText(), RuzevodovirRanking::FailureToast);
    EXPECT_EQ(ranking->itemArray().size(), rows.size());
}

// ---- both phones ----

class QuizHomeSizes : public QuizHomeTest, public ::testing::WithParamInterface<qmxtest::PhoneSize> {
protected:
    void SetUp() override
    {
        // The screen size is set before the base set-up, so that whatever is built there already
        // finds it. TearDown goes the other way round and drops the setting last.
        m_screen.emplace(GetParam().size);
        QuizHomeTest::SetUp();
    }
    void TearDown() override
    {
        QuizHomeTest::TearDown();
        m_screen.reset();
    }

private:
    // Optional, because the setting must begin and end at fixed points of SetUp and TearDown
    // rather than with the test object.
    std::optional<qmxtest::ScopedScreenSetting> m_screen;
};

// Once revealed, the score header lies between the title bar and the three keys, inside the window
// and clear of them all.
TEST_P(QuizHomeSizes, TheHeaderAndTheKeysLieInsideTheWindowApart)
{
    RuzevodovirIndex *home = openHeld();
    QWidget *window = home->window();
    // Checks that the size asked for has reached the window; otherwise both phones would be tested
    // at the same size.
    ASSERT_EQ(window->size(), GetParam().size);
    // The reply is handed over at time 0, so moving the clock to 2.0 s is enough for the reveal.
    home->ruzevodovirIndexUserInfoFinished(kScoreReply);
    dev.clock().advance(2.0);
    settle();
    ASSERT_TRUE(revealed(home));
    ASSERT_TRUE(qmxtest::waitFor([&] { return !quizchrome::isFolded(home->btnArray().at(2)); }));
    settle();
    // The title bar is reached through its caption, found by object name; the caption's parent is
    // the piece that is measured.
    auto *caption = home->findChild<QLabel *>(QStringLiteral("lbTitle"));
    ASSERT_NE(caption, nullptr);
    // The pieces have different parents, so their frames are converted to window coordinates
    // before they are compared. The texts name the pieces that collide.
    std::vector<std::pair<QString, QRect>> pieces{{QStringLiteral("title bar"), qmxtest::frameInWindow(caption->parentWidget())},
                                                  {QStringLiteral("header"), qmxtest::frameInWindow(home->userInfoView())}};
    for (RuzevodovirIndexBtnView *b : home->btnArray())
        pieces.emplace_back(b->btn()->text(), qmxtest::frameInWindow(b->btn()));
    qmxtest::expectInsideAndApart(window->rect(), pieces);
    qmxtest::screenshot(window, QStringLiteral("quiz_home_%1").arg(QLatin1String(GetParam().name)));
}

INSTANTIATE_TEST_SUITE_P(Phones, QuizHomeSizes, ::testing::ValuesIn(qmxtest::kPhoneSizes), qmxtest::phoneSizeName);

} // namespace
