#pragma once

// The speech service as a phone's recogniser behaves: it takes the registration and the start, and
// reports the recognised text in pieces from a thread of its own.
#include "platform/Speech.h"

#include <QStringList>
#include <QThread>

#include <memory>

namespace qmxtest {

class ThreadedSpeech : public platform::TestSpeech {
public:
    using platform::TestSpeech::TestSpeech;

    int timeoutMs() const { return m_timeoutMs; }
    void registerApp(const QString &appId, int timeoutMs) override
    {
        platform::TestSpeech::registerApp(appId, timeoutMs);
        m_timeoutMs = timeoutMs;
        ++m_registrations;
    }
    int registrations() const { return m_registrations; }

    // Reports the pieces from another thread and returns once that thread has sent them all (the
    // receivers get them from their own event loops).
    void recogniseFromThread(const QStringList &pieces)
    {
        std::unique_ptr<QThread> worker(QThread::create([this, pieces] { recognise(pieces); }));
        worker->start();
        worker->wait();
    }
    void failFromThread(int code, const QString &message)
    {
        std::unique_ptr<QThread> worker(QThread::create([this, code, message] { failRecognition(code, message); }));
        worker->start();
        worker->wait();
    }

private:
    int m_timeoutMs = 0;
    int m_registrations = 0;
};

} // namespace qmxtest
