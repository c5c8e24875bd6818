#pragma once

#include "arena/GameClock.h"

#include <QWidget>

class QLabel;
class QuizImageView;

class RuzevodovirQuestionTimeViewDelegate {
public:
    virtual ~RuzevodovirQuestionTimeViewDelegate() = default;
    virtual void MQTimeViewTimeOver() {}
};

// The 30-second countdown of a question: the seconds left over a round dial. It reads "30" when a
// question is shown, counts down to 1 and tells its delegate when the time is over, 30 seconds
// after the start; it is then back at "30". Ticks come from the game clock (a test moves it).
// Takes no touches.
class RuzevodovirQuestionTimeView : public QWidget {
public:
    explicit RuzevodovirQuestionTimeView(QWidget *parent = nullptr);
    ~RuzevodovirQuestionTimeView() override;

    // count 31, "30", a running countdown stopped, then a tick every second, the first at once.
    void start();
    // count 31, "30", the ticks stopped.
    void stop();
    // stop(), then start() when `start` is true.
    void timeStart(bool start);
    // One tick: one second less; at 0 stop() and the time-over report.
    void countDownTime();

    qint64 count() const { return m_count; }
    bool isRunning() const { return m_timer != 0; }
    QLabel *countLabel() const { return m_countLabel; }
    void setDelegate(RuzevodovirQuestionTimeViewDelegate *delegate) { m_delegate = delegate; }

    static constexpr int Width = 60;
    static constexpr int Height = 60;

private:
    qint64 m_count = 31;
    GameClock::Id m_timer = 0;
    QLabel *m_countLabel = nullptr;
    QuizImageView *m_background = nullptr;
    RuzevodovirQuestionTimeViewDelegate *m_delegate = nullptr;
};
