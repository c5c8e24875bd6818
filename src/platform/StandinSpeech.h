#pragma once

#include "platform/AlertView.h"
#include "platform/Speech.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>

namespace platform {

// The speech service of the demo run against the stand-in servers, played by the program itself:
// a desktop has no dictation service, so recognition shows the sheet "语音输入（演示）" where the
// user types what they would have said. "确定" delivers the typed text in two pieces (the second
// flagged as the last); "取消" (or an empty text) ends the recognition with an error, as a
// cancelled dialog does. Synthesis reads nothing aloud but reports its progress as a voice would,
// about 60 ms a character, and can be paused, resumed and stopped. Settings are accepted and
// ignored.
class StandinSpeech : public Speech {
    Q_OBJECT
public:
    static inline const QString SheetTitle = QStringLiteral("语音输入（演示）");
    static inline const QString OkTitle = QStringLiteral("确定");
    static inline const QString CancelTitle = QStringLiteral("取消");
    static constexpr int kMsPerCharacter = 60;
    static constexpr int kCancelled = 20002;

    explicit StandinSpeech(QObject *parent = nullptr);
    ~StandinSpeech() override;

    void registerApp(const QString &, int) override {}
    void setParameter(const QString &, const QString &) override {}
    bool isRecognitionAvailable() const override { return true; }
    void startRecognition() override;
    void cancelRecognition() override;
    bool isSynthesisAvailable() const override { return true; }
    bool speak(const QString &text, const QString &voice, int rate, int volume) override;
    void pauseSpeaking() override;
    void resumeSpeaking() override;
    void stopSpeaking() override;

    // The sheet while it shows.
    ui::AlertView *sheet() const { return m_sheet; }
    bool isSpeaking() const { return m_total > 0; }
    bool isPaused() const { return m_total > 0 && !m_timer.isActive(); }

    // The two pieces a typed text is delivered in (the first half and the rest; one piece for a
    // single character).
    static QStringList pieces(const QString &text);

private:
    void deliver(const QString &text);
    void tick();

    QPointer<ui::AlertView> m_sheet;
    QTimer m_timer;
    int m_total = 0; // characters of the text being read; 0 when none
    int m_done = 0;
};

} // namespace platform
