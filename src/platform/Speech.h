#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QObject>
#include <QString>
#include <QStringList>

namespace platform {

// Speech recognition (dictation of a short text) and synthesis (reading a text aloud). Results
// arrive as signals on the main thread.
class Speech : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Registers the application with the service (its id and a time-out in milliseconds).
    virtual void registerApp(const QString &appId, int timeoutMs) = 0;
    // A setting of the service by name ("domain", "sample_rate", "result_type", "punctuation",
    // ...); a service that has no such setting ignores it.
    virtual void setParameter(const QString &name, const QString &value) = 0;

    virtual bool isRecognitionAvailable() const = 0;
    // Starts listening. The text comes as recognitionResult() signals, the last one with
    // isLast true; a failure (also "not available") as one recognitionError().
    virtual void startRecognition() = 0;
    virtual void cancelRecognition() = 0;

    virtual bool isSynthesisAvailable() const = 0;
    // Starts reading `text` aloud with `voice` at `rate` and `volume` (0..100). Answers false
    // and emits speakingFinished() with the reason when it cannot.
    virtual bool speak(const QString &text, const QString &voice, int rate, int volume) = 0;
    virtual void pauseSpeaking() = 0;
    virtual void resumeSpeaking() = 0;
    virtual void stopSpeaking() = 0;

signals:
    void recognitionResult(const QString &text, bool isLast);
    void recognitionError(int code, const QString &message);
    void speakingProgress(int percent);
    // `error` is empty when the text was read to its end.
    void speakingFinished(const QString &error);
};

// The desktop has neither: recognition answers an error, synthesis reports that it is missing.
class DesktopSpeech : public Speech {
    Q_OBJECT
public:
    static constexpr int kNotAvailable = 20001;

    using Speech::Speech;

    void registerApp(const QString &, int) override {}
    void setParameter(const QString &, const QString &) override {}
    bool isRecognitionAvailable() const override { return false; }
    void startRecognition() override;
    void cancelRecognition() override {}
    bool isSynthesisAvailable() const override { return false; }
    bool speak(const QString &text, const QString &voice, int rate, int volume) override;
    void pauseSpeaking() override {}
    void resumeSpeaking() override {}
    void stopSpeaking() override {}
};

// Scripted for tests: records what was asked; recognise() and finishSpeaking() play the
// service's part.
class TestSpeech : public Speech {
    Q_OBJECT
public:
    struct Utterance {
        QString text, voice;
        int rate = 0, volume = 0;
    };

    using Speech::Speech;

    void registerApp(const QString &appId, int) override { m_appId = appId; }
    void setParameter(const QString &name, const QString &value) override
    {
        m_parameters.insert(name, value);
        m_parameterLog.append({name, value});
    }
    bool isRecognitionAvailable() const override { return m_available; }
    void startRecognition() override;
    void cancelRecognition() override { m_listening = false; }
    bool isSynthesisAvailable() const override { return m_available; }
    bool speak(const QString &text, const QString &voice, int rate, int volume) override;
    void pauseSpeaking() override { m_paused = true; }
    void resumeSpeaking() override { m_paused = false; }
    void stopSpeaking() override;

    void setAvailable(bool available) { m_available = available; }
    QString appId() const { return m_appId; }
    bool isListening() const { return m_listening; }
    bool isSpeaking() const { return m_speaking; }
    bool isPaused() const { return m_paused; }
    QList<Utterance> utterances() const { return m_utterances; }
    // The latest value of each setting, and every setting in the order it was given.
    QMap<QString, QString> parameters() const { return m_parameters; }
    QList<QPair<QString, QString>> parameterLog() const { return m_parameterLog; }

    // Delivers recognised text in pieces; the last piece ends the listening.
    void recognise(const QStringList &pieces);
    void failRecognition(int code, const QString &message);
    void finishSpeaking();

private:
    bool m_available = true;
    bool m_listening = false;
    bool m_speaking = false;
    bool m_paused = false;
    QString m_appId;
    QList<Utterance> m_utterances;
    QMap<QString, QString> m_parameters;
    QList<QPair<QString, QString>> m_parameterLog;
};

} // namespace platform
