/*
 * Plays dictation with a text-input dialog and reading aloud with a timer. A click in the dialog
 * queues a call that leads to deliver() or to an error signal. Reading keeps its state in m_total
 * and m_done: speak() sets them, tick() advances one character per time-out, and a positive
 * m_total with a stopped timer means paused.
 */
#include "platform/StandinSpeech.h"

#include "platform/AlertView.h"

#include <QLineEdit>

namespace platform {

StandinSpeech::StandinSpeech(QObject *parent) : Speech(parent)
{
    m_timer.setInterval(kMsPerCharacter);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
}

StandinSpeech::~StandinSpeech()
{
    if (m_sheet)
        m_sheet->deleteLater();
}

QStringList StandinSpeech::pieces(const QString &text)
{
    if (text.size() < 2)
        return {text};
    const qsizetype half = text.size() / 2;
    // Never between the two halves of a surrogate pair.
    const qsizetype cut = text.at(half - 1).isHighSurrogate() ? half + 1 : half;
    // A single surrogate pair has size 2 and its cut moves from 1 to 2, which would leave an empty
    // second piece.
    if (cut >= text.size())
        return {text};
    return {text.left(cut), text.mid(cut)};
}

void StandinSpeech::startRecognition()
{
    // A second start while the sheet is open is ignored.
    if (m_sheet)
        return;
    auto *sheet = new ui::AlertView(SheetTitle, QStringLiteral("请输入您想说的话"), CancelTitle, {OkTitle});
    sheet->setAlertViewStyle(ui::AlertView::Style::PlainTextInput);
    sheet->setClickedCallback([this](ui::AlertView &alert, int index) {
        // Read now, because the field may no longer exist when the queued call runs.
        const QString text = alert.textField() ? alert.textField()->text().trimmed() : QString();
        const bool ok = index != alert.cancelButtonIndex();
        m_sheet = nullptr; // fading out
        // Reported once the sheet has gone, as the dialog's own callbacks come.
        QMetaObject::invokeMethod(
            this,
            [this, ok, text] {
                if (ok && !text.isEmpty())
                    deliver(text);
                else
                    emit recognitionError(kCancelled, QStringLiteral("recognition cancelled"));
            },
            Qt::QueuedConnection);
    });
    m_sheet = sheet;
    sheet->show();
    if (sheet->textField())
        sheet->textField()->setFocus();
}

void StandinSpeech::cancelRecognition()
{
    if (m_sheet) {
        ui::AlertView *sheet = m_sheet;
        m_sheet = nullptr;
        // With the callback removed first, this dismissal emits no recognitionError().
        sheet->setClickedCallback({});
        sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
    }
}

void StandinSpeech::deliver(const QString &text)
{
    const QStringList parts = pieces(text);
    // pieces() returns at least one entry, so exactly one signal carries isLast true.
    for (qsizetype i = 0; i < parts.size(); ++i)
        emit recognitionResult(parts.at(i), i + 1 == parts.size());
}

bool StandinSpeech::speak(const QString &text, const QString &, int, int)
{
    // A new text replaces the one being read, with no speakingFinished() for the old one.
    m_timer.stop();
    m_total = int(text.size());
    m_done = 0;
    if (m_total == 0) {
        // Queued, so that the signal comes after speak() has returned.
        QMetaObject::invokeMethod(this, [this] { emit speakingFinished(QString()); }, Qt::QueuedConnection);
        return true;
    }
    m_timer.start();
    return true;
}

void StandinSpeech::tick()
{
    if (m_total <= 0) {
        m_timer.stop();
        return;
    }
    ++m_done;
    // Whole-number division: three characters report 33, 66 and 100.
    emit speakingProgress(m_done * 100 / m_total);
    if (m_done >= m_total) {
        m_timer.stop();
        // Reset before the signal, so a slot that calls speak() keeps its new state.
        m_total = 0;
        m_done = 0;
        emit speakingFinished(QString());
    }
}

void StandinSpeech::pauseSpeaking() { m_timer.stop(); }

void StandinSpeech::resumeSpeaking()
{
    // Without this test, resuming after a stop would start the timer with nothing to read.
    if (m_total > 0)
        m_timer.start();
}

void StandinSpeech::stopSpeaking()
{
    m_timer.stop();
    m_total = 0;
    m_done = 0;
}

} // namespace platform
