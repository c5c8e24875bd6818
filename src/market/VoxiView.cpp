#include "market/VoxiView.h"

#include "market/KeyboardButtonDelegate.h"
#include "net/OpenApiSettings.h"
#include "platform/Services.h"
#include "platform/Speech.h"
#include "platform/Toast.h"

VoxiView::VoxiView(const QRect &frame, KeyboardButtonDelegate *delegate, QWidget *parent)
    : QWidget(parent), m_delegate(delegate)
{
    setGeometry(frame);
}

VoxiView::~VoxiView()
{
    cancel();
}

void VoxiView::startVoxi()
{
    platform::Speech *speech = &platform::Services::speech();
    if (m_speech != speech) {
        // First use (or the service was replaced): register and listen to this one.
        if (m_speech)
            disconnect(m_speech, nullptr, this, nullptr);
        m_speech = speech;
        const OpenApiSettings settings = OpenApiSettings::current();
        speech->registerApp(settings.speechAppId, settings.speechTimeoutMs);
        // Results may come from the service's own thread: queued onto this view's (main) thread,
        // and dropped with the view.
        connect(speech, &platform::Speech::recognitionResult, this, &VoxiView::onResult);
        connect(speech, &platform::Speech::recognitionError, this, &VoxiView::onError);
    }
    if (m_delegate)
        m_delegate->clearAllInput();
    m_pieces.clear();
    m_listening = true;
    speech->startRecognition();
    if (m_delegate)
        m_delegate->buttonSpeak();
}

void VoxiView::cancel()
{
    if (m_listening && m_speech)
        m_speech->cancelRecognition();
    m_listening = false;
    m_pieces.clear();
}

void VoxiView::onResult(const QString &piece, bool isLast)
{
    if (!m_listening)
        return;
    m_pieces += piece;
    if (!isLast)
        return;
    const QString text = m_pieces.trimmed();
    m_pieces.clear();
    if (text.isEmpty())
        return;
    cancel();
    QPointer<VoxiView> self(this);
    if (m_delegate)
        m_delegate->speakResult();
    if (self && m_delegate)
        m_delegate->inputString(text);
}

void VoxiView::onError()
{
    // Ignored, as the service's own dialog has told the user.
    m_listening = false;
    m_pieces.clear();
}

void VoxiView::showToast(const QString &text)
{
    QWidget *host = window();
    ui::Toast::show(host, text, ui::Toast::Position::Bottom, 1500);
}
