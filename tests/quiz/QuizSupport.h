#pragma once

// What the quiz's tests share: questions as the game list holds them, the sounds heard (in place
// of the root controller's player), a round's recorded reports, and the game clock moved by hand.
#include "arena/ArenaSupport.h"
#include "quiz/QuizResources.h"
#include "quiz/QuizSound.h"
#include "quiz/RuzevodovirQuestionView.h"
#include "quiz/RuzevodovirRecords.h"

#include "platform/Animation.h"

#include <QCoreApplication>
#include <QStringList>

#include <memory>

namespace quiztest {

// A question "q<n>" of game "g1" in answer state `isAnswer`, whose option `correct` is right (of
// `options` options "q<n>-a" ...).
inline RuzevodovirQuestionPtr question(int n, int isAnswer = 2, int correct = 0, int options = 4)
{
    auto q = std::make_shared<RuzevodovirQuestion>();
    q->gameId = QStringLiteral("g1");
    q->questionId = QStringLiteral("q%1").arg(n);
    q->question = QStringLiteral("第%1题：下列哪一项是正确的？").arg(n);
    q->isAnswer = isAnswer;
    for (int i = 0; i < options; ++i) {
        RuzevodovirAnswer a;
        a.answer = QStringLiteral("选项%1").arg(QChar(char16_t(u'a' + i)));
        a.answerId = QStringLiteral("q%1-%2").arg(n).arg(i);
        a.questionId = q->questionId;
        a.isRight = i == correct;
        q->answerArray.append(a);
    }
    q->correctIndex = correct < options ? correct : 0;
    return q;
}

// A list of questions q1.. with these answer states.
inline RuzevodovirQuestionList questions(const QList<int> &states)
{
    RuzevodovirQuestionList list;
    for (qsizetype i = 0; i < states.size(); ++i)
        list.append(question(int(i) + 1, states.at(i)));
    return list;
}

inline QList<int> answerStates(const RuzevodovirQuestionList &list)
{
    QList<int> states;
    for (const RuzevodovirQuestionPtr &q : list)
        states.append(q->isAnswer);
    return states;
}

// Records every sound for as long as it lives, then restores the previous sink.
class SoundLog {
public:
    SoundLog() { m_previous = quiz::setSoundSink([this](const QString &name) { names << name; }); }
    ~SoundLog() { quiz::setSoundSink(std::move(m_previous)); }
    SoundLog(const SoundLog &) = delete;
    SoundLog &operator=(const SoundLog &) = delete;
    QStringList names;

private:
    quiz::SoundSink m_previous;
};

// The round's reports, in order, as short texts ("pop:1", "tools:0", "timer:1", "nonext",
// "mark:1@3", "height:230", "over").
class RecordingDelegate : public RuzevodovirQuestionViewDelegate {
public:
    void MQuestionViewShowPopView(bool show) override { log << QStringLiteral("pop:%1").arg(show); }
    void MQuestionViewToolViewCanTouch(bool canTouch) override { log << QStringLiteral("tools:%1").arg(canTouch); }
    void MQuestionViewStartTimeView(bool start) override { log << QStringLiteral("timer:%1").arg(start); }
    void MQuestionViewNoNextQuestion() override { log << QStringLiteral("nonext"); }
    void MQuestionViewUpdateMarkViewByPlayState(int playState, qint64 index) override
    {
        log << QStringLiteral("mark:%1@%2").arg(playState).arg(index);
    }
    void MQuestionViewResetFrameByHeight(int height) override { log << QStringLiteral("height:%1").arg(height); }
    void MQuestionViewGameOver(const QString &a, const QString &d, const QString &g, const QString &s,
                               const QString &w) override
    {
        log << QStringLiteral("over");
        ++overCount;
        answer = a;
        desc = d;
        gameId = g;
        sort = s;
        wrgnum = w;
    }
    int count(const QString &entry) const { return int(log.count(entry)); }
    QStringList log;
    int overCount = 0;
    QString answer, desc, gameId, sort, wrgnum;
};

// Animations off (moves and flips land at once, reported on the next turn of the event loop), a
// game clock the test moves, and the animation setting put back afterwards.
class QuizDevice {
public:
    QuizDevice()
    {
        initQuizResources();
        ui::setAnimationsEnabled(false);
    }
    ~QuizDevice() { ui::setAnimationsEnabled(true); }
    QuizDevice(const QuizDevice &) = delete;
    QuizDevice &operator=(const QuizDevice &) = delete;
    arenatest::FakeDevice device;
    arenatest::FakeGameClock &clock() { return *device.clock; }
    SoundLog sounds;
};

inline void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace quiztest
