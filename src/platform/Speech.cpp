/*
 * Speech without a real engine behind it: DesktopSpeech answers requests with a queued "not
 * available" signal, while TestSpeech keeps listening and speaking state and its driver plays the
 * service through recognise(), failRecognition() and finishSpeaking().
 */
#include "platform/Speech.h"

#include <QMetaObject>

namespace platform {

namespace {
const QString kNotAvailableMessage = QStringLiteral("speech service is not available");
} // namespace

void DesktopSpeech::startRecognition()
{
    // Reported after the caller has finished starting, as a real service would. (A queued call
    // is dropped when its object is destroyed first.)
    QMetaObject::invokeMethod(
        this, [this] { emit recognitionError(kNotAvailable, kNotAvailableMessage); }, Qt::QueuedConnection);
}

bool DesktopSpeech::speak(const QString &, const QString &, int, int)
{
    // The caller gets false first and the signal later, from the event loop.
    QMetaObject::invokeMethod(this, [this] { emit speakingFinished(kNotAvailableMessage); }, Qt::QueuedConnection);
    return false;
}

void TestSpeech::startRecognition()
{
    if (!m_available) {
        QMetaObject::invokeMethod(
            this, [this] { emit recognitionError(DesktopSpeech::kNotAvailable, kNotAvailableMessage); },
            Qt::QueuedConnection);
        return;
    }
    m_listening = true;
}

bool TestSpeech::speak(const QString &text, const QString &voice, int rate, int volume)
{
    // Recorded before the availability check, so refused requests are listed too.
    m_utterances.append({text, voice, rate, volume});
    if (!m_available) {
        QMetaObject::invokeMethod(this, [this] { emit speakingFinished(kNotAvailableMessage); }, Qt::QueuedConnection);
        return false;
    }
    m_speaking = true;
    m_paused = false;
    return true;
}

void TestSpeech::stopSpeaking()
{
    m_speaking = false;
    m_paused = false;
}

void TestSpeech::recognise(const QStringList &pieces)
{
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const bool last = i + 1 == pieces.size();
        // Cleared before the last emit, so a slot may start listening again. Two pieces are sent
        // with false, then true; an empty list sends nothing and leaves listening on.
        if (last)
            m_listening = false;
        emit recognitionResult(pieces[i], last);
    }
}

void TestSpeech::failRecognition(int code, const QString &message)
{
    m_listening = false;
    emit recognitionError(code, message);
}

void TestSpeech::finishSpeaking()
{
    if (!m_speaking)
        return;
    emit speakingProgress(100);
    // Cleared between the signals, so a slot on speakingFinished can call speak() without its new
    // state being overwritten.
    m_speaking = false;
    emit speakingFinished(QString());
}

} // namespace platform
