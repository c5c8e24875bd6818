// The quiz round: one tick of the question countdown (the label set, the time checked), and one
// frame of the four options flying in over the question on a 320 x 568 screen (the options moved
// to their places of that moment, the screen painted into a picture).
// With the players' strip and the 25 marks under the question, the same frame; and the list form of
// the marks of a finished game of 25 questions built.
// Targets: a countdown tick within 0.2 ms; a frame of the options flying in within 8 ms, also with the
// strip and the marks; the list form of 25 questions within 10 ms.
#include "quiz/QuizResources.h"
#include "quiz/RuzevodovirOptionMarkView.h"
#include "quiz/RuzevodovirPlayerView.h"
#include "quiz/RuzevodovirQuestionTimeView.h"
#include "quiz/RuzevodovirQuestionView.h"

#include "platform/Animation.h"

#include <QImage>
#include <QPainter>

#include <memory>

#include <benchmark/benchmark.h>

namespace {

RuzevodovirQuestionList benchQuestions()
{
    RuzevodovirQuestionList list;
    for (int n = 1; n <= 25; ++n) {
        auto q = std::make_shared<RuzevodovirQuestion>();
        q->gameId = QStringLiteral("5001");
        q->questionId = QString::number(500100 + n);
        q->question = QStringLiteral("下列关于市盈率的说法，哪一项是正确的？（第%1题）").arg(n);
        q->isAnswer = 2;
        for (int i = 0; i < 4; ++i) {
            RuzevodovirAnswer a;
            a.answer = QStringLiteral("股价除以每股收益的结果%1").arg(i);
            a.isRight = i == 1;
            q->answerArray.append(a);
        }
        q->correctIndex = 1;
        list.append(q);
    }
    return list;
}

void BM_QuizCountdownTick(benchmark::State &state)
{
    initQuizResources();
    RuzevodovirQuestionTimeView view;
    view.resize(RuzevodovirQuestionTimeView::Width, RuzevodovirQuestionTimeView::Height);
    for (auto _ : state) {
        view.countDownTime();
        if (view.count() <= 2) {
            state.PauseTiming();
            view.stop(); // back to 31 without a timer
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_QuizCountdownTick)->Unit(benchmark::kMicrosecond);

void BM_QuizOptionsFlyInFrame(benchmark::State &state)
{
    const bool withStripAndMarks = state.range(0) != 0;
    initQuizResources();
    ui::setAnimationsEnabled(false);
    QWidget screen;
    screen.resize(320, 568);
    screen.setAttribute(Qt::WA_StyledBackground);
    screen.setStyleSheet(QStringLiteral("background:#1d3a66"));
    auto *view = new RuzevodovirQuestionView(&screen);
    view->move(0, 80);
    const RuzevodovirQuestionList list = benchQuestions();
    view->setQuestionList(list);
    if (withStripAndMarks) {
        RuzevodovirUserList players;
        for (int i = 0; i < 5; ++i) {
            RuzevodovirUser u;
            u.userId = QString::number(10001 + i);
            u.name = QStringLiteral("股友%1").arg(i + 1);
            u.state = i % 4;
            players.append(u);
        }
        auto *strip = new RuzevodovirPlayerView(QRect(0, view->geometry().bottom() + 51, 320, 75), &screen);
        strip->setCanGoFriendPage(false);
        strip->setPlayersArray(players);
        auto *marks = new RuzevodovirOptionMarkView(QRect(0, strip->geometry().bottom() + 21, 320, 50), &screen);
        delete marks->setOptionMarkViewByArray(list, false, false);
    }
    screen.show();
    QImage frame(320 * 2, 568 * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    int step = 0;
    for (auto _ : state) {
        // Thirty frames of a one-second move, from beyond the edges to the options' places.
        const double t = (step++ % 30) / 29.0;
        for (RuzevodovirQuestionOptionView *o : view->optionArray()) {
            const QRect place = o->originRect();
            const int from = o->isLeft() ? -place.width() : 320;
            o->move(int(from + (place.x() - from) * t), place.y());
        }
        QPainter p(&frame);
        screen.render(&p);
        p.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    ui::setAnimationsEnabled(true);
}
BENCHMARK(BM_QuizOptionsFlyInFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_QuizMarksListForm(benchmark::State &state)
{
    initQuizResources();
    RuzevodovirQuestionList list = benchQuestions();
    for (int i = 0; i < list.size(); ++i) {
        list[i]->isAnswer = i < 12 ? 1 : i == 12 ? 3 : i == 13 ? 0 : 2;
        list[i]->name = QStringLiteral("老周、小鹿");
        list[i]->isUseTool = i == 4;
    }
    RuzevodovirOptionMarkView marks;
    for (auto _ : state) {
        std::unique_ptr<QWidget> listView(marks.setOptionMarkViewByArray(list, true, false));
        benchmark::DoNotOptimize(listView.get());
    }
}
BENCHMARK(BM_QuizMarksListForm)->Unit(benchmark::kMillisecond);

} // namespace
