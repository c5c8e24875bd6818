#pragma once
// Animations that advance by one fixed frame on each turn of the event loop, whatever the clock
// says: a test that looks at an animation's frames then sees the same frames on a busy machine as
// on an idle one, where the real clock may jump past the whole animation between two frames.
#include <QAnimationDriver>
#include <QBasicTimer>
#include <QTimerEvent>

#include <functional>

namespace qmxtest {

class SteppedAnimations : public QAnimationDriver
{
public:
    explicit SteppedAnimations(qint64 frameMs = 16) : m_frameMs(frameMs) { install(); }
    ~SteppedAnimations() override { uninstall(); }

    qint64 elapsed() const override { return m_elapsed; }
    // The step of the frames from now on; 0 holds every animation where it stands.
    void setFrameMs(qint64 ms) { m_frameMs = ms; }

    // Called after every frame: one turn of a test's wait may run several frames, so what must be
    // seen in between is looked at here.
    std::function<void()> afterFrame;

protected:
    void start() override
    {
        QAnimationDriver::start();
        m_timer.start(0, this);
    }
    void stop() override
    {
        m_timer.stop();
        QAnimationDriver::stop();
    }
    void timerEvent(QTimerEvent *event) override
    {
        if (event->timerId() != m_timer.timerId())
            return QAnimationDriver::timerEvent(event);
        m_elapsed += m_frameMs;
        advance();
        if (afterFrame)
            afterFrame();
    }

private:
    qint64 m_frameMs;
    qint64 m_elapsed = 0;
    QBasicTimer m_timer;
};

} // namespace qmxtest
