#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class KeyboardButtonDelegate;
namespace platform {
class Speech;
}

// The base of the stock keyboard's keypads: a view that reports to the keyboard
// (KeyboardButtonDelegate) and holds the voice input of a stock name.
//
// Voice: at the first voice key the speech service is registered with the application id and
// time-out of the settings; each start clears the input, listens and tells the keyboard (which
// lowers the keypad). Recognised text may arrive in pieces and on any thread: the pieces are joined
// on the main thread, and a non-empty text ends the listening and goes to the keyboard as voice
// input (speakResult, then inputString). Errors of the service (on the desktop: "not available")
// change nothing. A freed keypad cancels its listening.
class VoxiView : public QWidget {
    Q_OBJECT
public:
    VoxiView(const QRect &frame, KeyboardButtonDelegate *delegate, QWidget *parent = nullptr);
    ~VoxiView() override;

    KeyboardButtonDelegate *delegate() const { return m_delegate; }
    void setDelegate(KeyboardButtonDelegate *delegate) { m_delegate = delegate; }

    void startVoxi();
    // Cancels the recognition in progress.
    void cancel();
    bool isListening() const { return m_listening; }

    // A bottom toast of 1.5 s over the window.
    void showToast(const QString &text);

private:
    void onResult(const QString &piece, bool isLast);
    void onError();

    KeyboardButtonDelegate *m_delegate = nullptr;
    QPointer<platform::Speech> m_speech;
    QString m_pieces;
    bool m_listening = false;
};
