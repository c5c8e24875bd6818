/*
 * Counts a question's seconds down on a label, driven by a repeating timer of the shared game
 * clock. start() arms the timer and makes the first tick itself; each tick lowers the count, and
 * the one that reaches 0 resets the view through stop() before the delegate hears of it.
 */
#include "quiz/RuzevodovirQuestionTimeView.h"

#include "quiz/QuizImageView.h"
#include "quiz/QuizPalette.h"

#include "platform/Fonts.h"
#include "platform/View.h"

#include <QLabel>
#include <QPointer>

RuzevodovirQuestionTimeView::RuzevodovirQuestionTimeView(QWidget *parent) : QWidget(parent)
{
    setGeometry(0, 0, Width, Height);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_background = new QuizImageView(this);
    m_background->setImage(QStringLiteral("ruzevodovir_time_bg"));
    m_background->setGeometry(rect());
    ui::setTag(m_background, 102);
    m_countLabel = new QLabel(QStringLiteral("30"), this);
    m_countLabel->setGeometry(rect());
    m_countLabel->setAlignment(Qt::AlignCenter);
    m_countLabel->setFont(ui::systemFont(24, true));
    m_countLabel->setStyleSheet(QStringLiteral("color:%1;background:transparent").arg(ui::colors::css(quiz::colors::count)));
    ui::setTag(m_countLabel, 101);
}

RuzevodovirQuestionTimeView::~RuzevodovirQuestionTimeView()
{
    GameClock::shared().stop(m_timer);
}

void RuzevodovirQuestionTimeView::start()
{
    // One above the first number shown, because the tick at the end of this method takes it to 30;
    // the timer then brings 29 after one second and 0 after thirty.
    m_count = 31;
    m_countLabel->setText(QStringLiteral("30"));
    GameClock::shared().stop(m_timer);
    // A tick that finds the view deleted does nothing.
    QPointer<RuzevodovirQuestionTimeView> guard(this);
    m_timer = GameClock::shared().startRepeating(1.0, [guard] {
        if (guard)
            guard->countDownTime();
    });
    countDownTime(); // fired at once: the label reads 30 for the first second
}

void RuzevodovirQuestionTimeView::stop()
{
    m_count = 31;
    m_countLabel->setText(QStringLiteral("30"));
    GameClock::shared().stop(m_timer);
    m_timer = 0;
}

void RuzevodovirQuestionTimeView::timeStart(bool start)
{
    stop();
    if (start)
        this->start();
}

void RuzevodovirQuestionTimeView::countDownTime()
{
    --m_count;
    m_countLabel->setText(QString::number(m_count));
    if (m_count <= 0) {
        // Stopped before the report, so a delegate that calls start() from it keeps its new
        // countdown.
        stop();
        if (m_delegate)
            m_delegate->MQTimeViewTimeOver();
    }
}
