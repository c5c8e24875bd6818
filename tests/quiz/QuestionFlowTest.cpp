// The round engine with a recording delegate and the game clock moved by hand: answers, the two
// tools, time-outs and quitting, and the five texts of the submitted round.
#include "QuizSupport.h"

#include "quiz/RuzevodovirQuestionTimeView.h"

#include "platform/UserDefaults.h"
#include "platform/View.h"

#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QWidget>

#include <gtest/gtest.h>

using namespace quiztest;

namespace {

// The host widget is the parent of the view and so owns it; it is also the pop host, the parent of
// the pop-ups. Tests call the view's methods as the player or the timer would, then read the
// effects from the delegate's log and counters, the sound list and the question objects. Game time
// passes where a test advances dev.clock().
class QuestionFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        host->resize(320, 568);
        view = new RuzevodovirQuestionView(host.get());
        view->setDelegate(&delegate);
        view->setPopHost(host.get());
    }

    // Sets the round up, shows the begin pop-up, lets its count run and presses its button.
    void begin(const RuzevodovirQuestionList &list, bool single = false, int players = 3)
    {
        // A list with too few open questions leaves the view without a round. The helper then
        // returns before a pop-up is raised, so a test that depends on a round asserts hasRound()
        // itself.
        view->setQuestionList(list);
        view->setIsSingleMode(single);
        if (!view->hasRound())
            return;
        view->showBeginPopViewByPlayersNum(players);
        // Three seconds is the full count of the begin pop-up. After the button, the last settle()
        // lets the four options arrive, which is why "tools:1" and "timer:1" end the log when
        // begin() returns.
        dev.clock().advance(3.0);
        settle();
        view->popView()->beginBtnPressed();
        settle();
    }

    // R right, W wrong, H the 50:50, S skip, T time-out, Q quit.
    void play(const QString &actions)
    {
        // The question is fetched again for each action because the action before may have moved
        // the round on: "RSHRW" plays q1, q2, q3, q3 and q4, as H stays on its question.
        // ASSERT_TRUE and FAIL return from play() alone, so the calling test carries on and must
        // check the outcome itself.
        for (const QChar a : actions) {
            const RuzevodovirQuestionPtr q = view->currentQuestion();
            ASSERT_TRUE(q);
            switch (a.unicode()) {
            case 'R':
                view->optionArray().at(int(q->correctIndex))->btnPressed();
                break;
            case 'W':
                // The option after the right one is a wrong one, and the modulo wraps it round:
                // with 3 right it presses 0, with 0 right it presses 1. The question needs all
                // four options, since a missing one is locked and would swallow the press.
                view->optionArray().at(int(q->correctIndex + 1) % 4)->btnPressed();
                break;
            case 'H':
                view->useToolByType(0);
                break;
            case 'S':
                view->useToolByType(1);
                break;
            case 'T':
                view->timeOver();
                break;
            case 'Q':
                view->quitGame();
                break;
            default:
                FAIL() << "unknown action";
            }
            settle();
            // These three raise a pop-up, and the round goes on once its count has run. Six
            // seconds also covers the longest wait, the finish pop-up's 3 + 2.3 = 5.3 s. Half,
            // skip and quit need no game time.
            if (a == 'R' || a == 'W' || a == 'T') {
                dev.clock().advance(6.0); // the pop-up's count, and the finish pop-up's pause
                settle();
            }
        }
    }

    // The order of these members matters because they are destroyed from the bottom up: the host
    // goes first and deletes the view, while the delegate the view points to and the device with
    // its clock still exist.
    QuizDevice dev;
    RecordingDelegate delegate;
    std::unique_ptr<QWidget> host;
    RuzevodovirQuestionView *view = nullptr;
};

// A round is described by the play states it starts from, the keys for play(), the expected texts
// and the states it must leave behind. In a text such as "q2:3" the number after the id is the new
// state of that question.
struct RoundCase {
    const char *name;
    // State 0 is answered wrong, 1 answered right, 2 still open and 3 skipped. A skipped question
    // counts as open when a new round is set up.
    QList<int> states;
    bool single;
    const char *actions;
    const char *answer;
    // Holds the questions the 50:50 was used on, whether they were then answered right or lost.
    const char *desc;
    // Zero-based positions of the right questions in the whole list, or "none". Right answers from
    // before the round count too: with states {1, 2, ...} and one wrong answer, sort is "0"
    // although the answer text holds just "q2:0".
    const char *sort;
    // One-based position of the question that was lost, or "-1" when none was, so it is one higher
    // than the same position would be in sort.
    const char *wrgnum;
    QList<int> after;
};

// WithParamInterface is added instead of deriving from TestWithParam, because the fixture already
// brings in ::testing::Test and a second copy of that base would be ambiguous.
class RoundTable : public QuestionFlowTest, public ::testing::WithParamInterface<RoundCase> {};

TEST_P(RoundTable, SubmitsWhatWasPlayed)
{
    const RoundCase &c = GetParam();
    const RuzevodovirQuestionList list = questions(c.states);
    begin(list, c.single);
    ASSERT_TRUE(view->hasRound());
    play(QString::fromLatin1(c.actions));
    // This check is fatal because the texts below mean nothing until the round was submitted, and
    // exactly one submission is allowed. The log is printed to show how far the round got.
    ASSERT_EQ(delegate.overCount, 1) << delegate.log.join(' ').toStdString();
    EXPECT_EQ(delegate.answer, QString::fromLatin1(c.answer));
    EXPECT_EQ(delegate.desc, QString::fromLatin1(c.desc));
    EXPECT_EQ(delegate.gameId, QStringLiteral("g1"));
    EXPECT_EQ(delegate.sort, QString::fromLatin1(c.sort));
    EXPECT_EQ(delegate.wrgnum, QString::fromLatin1(c.wrgnum));
    // The list holds shared pointers, so the states the view wrote while playing are visible here
    // through the same question objects.
    EXPECT_EQ(answerStates(list), c.after);
}

// The first row traced: q1 is right, q2 skipped, q3 right after the 50:50, and the wrong q4 ends
// the round. Right positions 0 and 2 give "02", the lost fourth question gives "4", q3 stands in
// desc, and q5 to q7 stay 2. The lambda names the tests, so the names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rounds, RoundTable,
    ::testing::Values(
        RoundCase{"RightSkipHalfRightWrong", {2, 2, 2, 2, 2, 2, 2}, false, "RSHRW", "q1:1,q2:3,q3:1,q4:0", "q3:1", "02", "4",
                  {1, 3, 1, 0, 2, 2, 2}},
        RoundCase{"FiveRight", {2, 2, 2, 2, 2, 2, 2}, false, "RRRRR", "q1:1,q2:1,q3:1,q4:1,q5:1", "", "01234", "-1",
                  {1, 1, 1, 1, 1, 2, 2}},
        RoundCase{"WrongFirst", {2, 2, 2, 2, 2, 2}, false, "W", "q1:0", "", "none", "1", {0, 2, 2, 2, 2, 2}},
        RoundCase{"AnsweredEarlier", {1, 2, 2, 2, 2, 2, 2}, false, "W", "q2:0", "", "0", "2", {1, 0, 2, 2, 2, 2, 2}},
        RoundCase{"SkippedEarlierIsAskedAgain", {3, 1, 2, 2, 2, 2}, false, "RW", "q1:1,q3:0", "", "01", "3",
                  {1, 1, 0, 2, 2, 2}},
        RoundCase{"TimeOut", {2, 2, 2, 2, 2, 2}, false, "RT", "q1:1,q2:0", "", "0", "2", {1, 0, 2, 2, 2, 2}},
        RoundCase{"QuitWithHalf", {2, 2, 2, 2, 2, 2}, false, "RHQ", "q1:1,q2:0", "q2:1", "0", "2", {1, 0, 2, 2, 2, 2}},
        // A single player's round of six open questions runs out before its 15th right answer:
        // what was played is submitted instead of waiting for ever.
        RoundCase{"SingleRunsOut", {2, 2, 2, 2, 2, 2}, true, "RRRRRR", "q1:1,q2:1,q3:1,q4:1,q5:1,q6:1", "", "012345",
                  "-1", {1, 1, 1, 1, 1, 1}}),
    [](const ::testing::TestParamInfo<RoundCase> &info) { return std::string(info.param.name); });

TEST_F(QuestionFlowTest, AnswersPlayTheirSoundsAndPopUps)
{
    const RuzevodovirQuestionList list = questions({2, 2, 2, 2, 2, 2});
    begin(list);
    EXPECT_EQ(delegate.log.mid(delegate.log.size() - 3), QStringList({"pop:0", "tools:1", "timer:1"}));
    delegate.log.clear();
    view->optionArray().at(0)->btnPressed();
    // A right answer is marked before its pop-up is reported, a wrong one after it, as the second
    // half of this test shows. In both, the countdown and the tools stop first.
    EXPECT_EQ(delegate.log, QStringList({"timer:0", "tools:0", "mark:1@0", "pop:1"}));
    EXPECT_EQ(view->popView()->currentViewType(), RuzevodovirPopView::Next);
    EXPECT_EQ(dev.sounds.names, QStringList({"ruzevodovir_next"}));
    for (RuzevodovirQuestionOptionView *option : view->optionArray())
        EXPECT_TRUE(option->isSelected());
    dev.clock().advance(3.0);
    settle();
    // The next question's options arrive: the tools and the countdown start once all four are in.
    EXPECT_EQ(view->currentQueIndex(), 1);
    // The first four entries are those of the answer, so reading starts at index 4. The new height
    // is reported before the options arrive, and the owner can place what lies below the view in
    // time.
    EXPECT_EQ(delegate.log.mid(4, 2), QStringList({"pop:0", QStringLiteral("height:%1").arg(view->contentHeight())}));
    EXPECT_EQ(delegate.log.mid(delegate.log.size() - 2), QStringList({"tools:1", "timer:1"}));
    // A wrong answer names the right option's letter.
    list.at(1)->correctIndex = 2;
    // The index and the two isRight flags are changed together so that the question stays
    // consistent. The change reaches the view because it holds the same object, and index 2
    // becomes the letter C.
    list.at(1)->answerArray[0].isRight = false;
    list.at(1)->answerArray[2].isRight = true;
    delegate.log.clear();
    view->optionArray().at(3)->btnPressed();
    EXPECT_EQ(delegate.log, QStringList({"timer:0", "tools:0", "pop:1", "mark:0@1"}));
    EXPECT_EQ(view->popView()->currentViewType(), RuzevodovirPopView::Fail);
    auto *line = qobject_cast<QLabel *>(ui::viewWithTag(view->popView(), RuzevodovirPopView::FailLineTag));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text(), QStringLiteral("很遗憾，正确答案C"));
    EXPECT_EQ(dev.sounds.names, QStringList({"ruzevodovir_next", "ruzevodovir_fail"}));
}

TEST_F(QuestionFlowTest, TheFifthRightAnswerFinishes)
{
    begin(questions({2, 2, 2, 2, 2, 2, 2}));
    play(QStringLiteral("RRRR"));
    // The fifth press is made by hand, since play() would advance six seconds and run past the
    // moment of submission. 5.2 s is just short of 5.3 s, and the last 0.1 s completes it.
    view->optionArray().at(0)->btnPressed();
    EXPECT_EQ(view->popView()->currentViewType(), RuzevodovirPopView::Finish);
    EXPECT_EQ(dev.sounds.names.last(), QStringLiteral("ruzevodovir_finish"));
    // The finish pop-up stays 3 s of count and 2.3 s more before the round is submitted.
    dev.clock().advance(5.2);
    EXPECT_EQ(delegate.overCount, 0);
    dev.clock().advance(0.1);
    EXPECT_EQ(delegate.overCount, 1);
}

TEST_F(QuestionFlowTest, TimeOutShowsTheFailPopUpWithoutLetterOrSound)
{
    begin(questions({2, 2, 2, 2, 2, 2}));
    delegate.log.clear();
    view->timeOver();
    // Unlike a wrong answer, a time-out reports neither "timer:0" nor "pop:1", although the fail
    // pop-up is up. The mark 0@0 is a lost question at index 0.
    EXPECT_EQ(delegate.log, QStringList({"tools:0", "mark:0@0"}));
    EXPECT_EQ(view->popView()->currentViewType(), RuzevodovirPopView::Fail);
    auto *line = qobject_cast<QLabel *>(ui::viewWithTag(view->popView(), RuzevodovirPopView::FailLineTag));
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->text().isEmpty());
    EXPECT_TRUE(dev.sounds.names.isEmpty());
    for (RuzevodovirQuestionOptionView *option : view->optionArray()) {
        // Calling btnPressed() goes past the disabled button, so this shows that the handler
        // itself refuses the tap as well.
        option->btnPressed();
        EXPECT_FALSE(option->button()->isEnabled());
    }
    EXPECT_EQ(delegate.count("timer:0"), 0); // no answer was taken
}

TEST_F(QuestionFlowTest, SoundsSwitchedOffStaySilent)
{
    platform::UserDefaults::standard().setBoolean(QStringLiteral("RuzevodovirVoice"), false);
    begin(questions({2, 2, 2, 2, 2, 2}));
    play(QStringLiteral("RW"));
    // The defaults are shared beyond this test, so the key is taken out again. This line is
    // reached even if play() fails, as its assertions return from play() alone.
    platform::UserDefaults::standard().remove(QStringLiteral("RuzevodovirVoice"));
    EXPECT_TRUE(dev.sounds.names.isEmpty());
    EXPECT_EQ(delegate.overCount, 1);
}

// A round needs five right answers, so the questions that may be skipped number open - 5: none of
// 5, one of 6, two of 7. The "nonext" report comes once, when the last spare is gone; further
// presses move nothing and report nothing.
struct SkipCase {
    int open;
    int skips;       // presses of the skip key
    int moved;       // questions the skips moved on
    int noNextCount; // "no next question" reports
};

class SkipTable : public QuestionFlowTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipTable, SkipsOnlySpareQuestions)
{
    const SkipCase &c = GetParam();
    // The parentheses matter: they make c.open elements of value 2, where braces would make a list
    // of two numbers.
    QList<int> states(c.open, 2);
    begin(questions(states));
    for (int i = 0; i < c.skips; ++i) {
        view->useToolByType(1);
        settle();
    }
    EXPECT_EQ(view->currentQueIndex(), c.moved);
    EXPECT_EQ(delegate.count("nonext"), c.noNextCount);
    for (int i = 0; i < c.moved; ++i)
        EXPECT_EQ(view->allowQList().at(i)->currentPlayState, 3);
}

INSTANTIATE_TEST_SUITE_P(Skips, SkipTable,
                         ::testing::Values(SkipCase{5, 2, 0, 1}, SkipCase{6, 3, 1, 1}, SkipCase{7, 3, 2, 1}));

TEST_F(QuestionFlowTest, TooFewOpenQuestionsBuildNoRound)
{
    // The last list has eight questions but just four open ones, so it is the open ones that
    // count, not the length. Quitting and skipping without a round must do nothing.
    for (const QList<int> &states : {QList<int>{}, QList<int>{2, 2, 2, 2}, QList<int>{1, 0, 2, 2, 2, 2, 1, 1}}) {
        delegate.log.clear();
        view->setQuestionList(questions(states));
        EXPECT_FALSE(view->hasRound());
        EXPECT_TRUE(view->optionArray().isEmpty());
        view->quitGame();
        view->useToolByType(1);
        EXPECT_TRUE(delegate.log.isEmpty()) << delegate.log.join(' ').toStdString();
    }
}

TEST_F(QuestionFlowTest, HalfToolNeverRemovesTheRightOption)
{
    // The fixed seed gives the same draws on each run, so a failure can be repeated. The right
    // index cycles through 0 to 3, which tries each position 250 times.
    QRandomGenerator generator(20261213);
    const std::function<quint32()> random = [&generator] { return generator.generate(); };
    for (int draw = 0; draw < 1000; ++draw) {
        const int correct = draw % 4;
        const RuzevodovirQuestionPtr q = question(1, 2, correct);
        const QList<int> removed = RuzevodovirQuestionView::halfToolDraw(*q, random);
        ASSERT_EQ(removed.size(), 2);
        EXPECT_NE(removed.at(0), removed.at(1));
        EXPECT_FALSE(removed.contains(correct));
        for (int i : removed)
            EXPECT_TRUE(i >= 0 && i < 4);
    }
}

TEST_F(QuestionFlowTest, HalfToolPicksOnlyPresentWrongOptions)
{
    const std::function<quint32()> random = [] { return 0u; }; // would never qualify with a missing option
    struct {
        int options;
        int correct;
        // Fewer than two wrong options means fewer are removed: two options with 0 right leave
        // {1}, and one option or none leaves an empty list.
        QList<int> removed;
    } cases[] = {{2, 0, {1}}, {3, 2, {0, 1}}, {1, 0, {}}, {0, 0, {}}};
    for (const auto &c : cases)
        EXPECT_EQ(RuzevodovirQuestionView::halfToolDraw(*question(1, 2, c.correct, c.options), random), c.removed);
}

TEST_F(QuestionFlowTest, HalfToolMovesTwoWrongOptionsOutWhileTheCountdownRuns)
{
    begin(questions({2, 2, 2, 2, 2, 2}));
    delegate.log.clear();
    view->useToolByType(0);
    settle();
    int out = 0;
    for (RuzevodovirQuestionOptionView *option : view->optionArray())
        out += option->isOut();
    EXPECT_EQ(out, 2);
    EXPECT_FALSE(view->optionArray().at(0)->isOut()); // the right one stays
    EXPECT_TRUE(view->currentQuestion()->currentIsUserTool);
    EXPECT_TRUE(delegate.log.isEmpty()); // the countdown is not stopped
}

TEST_F(QuestionFlowTest, MissingOptionsShowEmptyAndLocked)
{
    RuzevodovirQuestionList list = questions({2, 2, 2, 2, 2});
    list[0] = question(1, 2, 1, 2);
    begin(list);
    ASSERT_TRUE(view->hasRound());
    const auto &options = view->optionArray();
    EXPECT_TRUE(options.at(2)->label()->text().isEmpty());
    EXPECT_TRUE(options.at(3)->isSelected());
    delegate.log.clear();
    options.at(3)->btnPressed();
    EXPECT_TRUE(delegate.log.isEmpty());
    // All four came in (the empty ones too), so the tools started.
    view->useToolByType(0);
    settle();
    EXPECT_TRUE(options.at(0)->isOut());
    EXPECT_FALSE(options.at(1)->isOut());
    EXPECT_FALSE(options.at(2)->isOut());
}

// The counters of arrived options belong to the round: reports left from a round that was set up
// again must not start the next question's tools early.
TEST_F(QuestionFlowTest, ArrivalCountersRestartWithTheRound)
{
    const RuzevodovirQuestionList list = questions({2, 2, 2, 2, 2, 2});
    view->setQuestionList(list);
    // Moves and flips are counted apart, and four of one kind start the tools. Had the counts
    // survived the second set-up, 2 + 2 moves or 1 + 3 flips would have reached four below and
    // filled the log too early.
    view->MQOptionViewDidMoveIn();
    view->MQOptionViewDidMoveIn();
    view->MQOptionViewDidFlip();
    view->setQuestionList(list);
    delegate.log.clear();
    view->MQOptionViewDidMoveIn();
    view->MQOptionViewDidMoveIn();
    view->MQOptionViewDidFlip();
    view->MQOptionViewDidFlip();
    view->MQOptionViewDidFlip();
    EXPECT_TRUE(delegate.log.isEmpty());
    view->MQOptionViewDidMoveIn();
    view->MQOptionViewDidMoveIn();
    EXPECT_EQ(delegate.log, QStringList({"tools:1", "timer:1"}));
    // A second view's reports are its own.
    RecordingDelegate other;
    auto *second = new RuzevodovirQuestionView(host.get());
    second->setDelegate(&other);
    second->setQuestionList(questions({2, 2, 2, 2, 2, 2}));
    for (int i = 0; i < 3; ++i)
        second->MQOptionViewDidFlip();
    delegate.log.clear();
    // Both views stand at three flips here, so one more on the first must start its own tools and
    // leave the second at three.
    view->MQOptionViewDidFlip(); // the first view's fourth flip
    EXPECT_EQ(delegate.log, QStringList({"tools:1", "timer:1"}));
    EXPECT_TRUE(other.log.isEmpty());
    second->MQOptionViewDidFlip();
    EXPECT_EQ(other.log, QStringList({"tools:1", "timer:1"}));
}

TEST_F(QuestionFlowTest, ExactlyTheNeededQuestionsEndSkippingAtOnce)
{
    view->setQuestionList(questions({2, 2, 2, 2, 2}));
    EXPECT_EQ(delegate.log, QStringList({"nonext"}));
    view->setIsSingleMode(true);
    EXPECT_EQ(view->minNeedCorrectNum(), 15);
}

TEST_F(QuestionFlowTest, BeginPopUpKindFollowsThePlayerCount)
{
    view->setQuestionList(questions({2, 2, 2, 2, 2, 2}));
    // Players 1 to 4 have a begin pop-up of their own kind; 0, 5 and 6 fall back to kind 0. The
    // table needs an entry for each count the loop reaches.
    const int expected[] = {0, 1, 2, 3, 4, 0, 0};
    for (int players = 0; players <= 6; ++players) {
        view->showBeginPopViewByPlayersNum(players);
        EXPECT_EQ(view->popView()->currentViewType(), expected[players]) << players;
        EXPECT_EQ(view->popView()->parentWidget(), host.get());
    }
}

TEST(QuestionTimeViewTest, CountsThirtyToOneThenTimesOut)
{
    QuizDevice dev;
    struct Recorder : RuzevodovirQuestionTimeViewDelegate {
        void MQTimeViewTimeOver() override { ++overs; }
        int overs = 0;
    } recorder;
    RuzevodovirQuestionTimeView timeView;
    timeView.setDelegate(&recorder);
    timeView.start();
    QStringList labels{timeView.countLabel()->text()};
    // The label taken at the start plus 29 steps makes thirty labels, 30 down to 1. "0" is not
    // shown: the thirtieth second ends in the time-out, which sets the label back to 30.
    for (int second = 1; second < 30; ++second) {
        dev.clock().advance(1.0);
        labels << timeView.countLabel()->text();
    }
    QStringList expected;
    for (int n = 30; n >= 1; --n)
        expected << QString::number(n);
    EXPECT_EQ(labels, expected);
    EXPECT_EQ(recorder.overs, 0);
    dev.clock().advance(0.999);
    EXPECT_EQ(recorder.overs, 0);
    dev.clock().advance(0.001);
    EXPECT_EQ(recorder.overs, 1);
    EXPECT_EQ(timeView.countLabel()->text(), QStringLiteral("30"));
    EXPECT_FALSE(timeView.isRunning());
    dev.clock().advance(60);
    EXPECT_EQ(recorder.overs, 1);
    // timeStart(true) restarts from 30; timeStart(false) stops.
    timeView.start();
    dev.clock().advance(10);
    timeView.timeStart(true);
    EXPECT_EQ(timeView.countLabel()->text(), QStringLiteral("30"));
    timeView.timeStart(false);
    // Forty seconds is longer than a full countdown, so a timer that had not stopped would have
    // raised overs to 2.
    dev.clock().advance(40);
    EXPECT_EQ(recorder.overs, 1);
    EXPECT_TRUE(timeView.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(ui::tag(timeView.countLabel()), 101);
}

} // namespace
