// The quiz round: one tick of the question countdown (the label set, the time checked), and one
// frame of the four options flying in over the question on a 320 x 568 screen (the options moved
// to their places of that moment, the screen painted into a picture).
// Targets: a countdown tick within 0.2 ms; a frame of the options flying in within 8 ms.
#include "quiz/QuizResources.h"
#include "quiz/RuzevodovirQuestionTimeView.h"
#include "quiz/RuzevodovirQuestionView.h"

#include "platform/Animation.h"

#include <QImage>
#include <QPainter>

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
    initQuizResources();
    ui::setAnimationsEnabled(false);
    QWidget screen;
    screen.resize(320, 568);
    screen.setAttribute(Qt::WA_StyledBackground);
    screen.setStyleSheet(QStringLiteral("background:#1d3a66"));
    auto *view = new RuzevodovirQuestionView(&screen);
    view->move(0, 80);
    view->setQuestionList(benchQuestions());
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
BENCHMARK(BM_QuizOptionsFlyInFrame)->Unit(benchmark::kMillisecond);

} // namespace
