#pragma once

#include <QString>

// What the keypads (and their voice input) tell the stock keyboard. Every method is optional: the
// defaults do nothing.
class KeyboardButtonDelegate {
public:
    virtual ~KeyboardButtonDelegate() = default;
    // Text to append to the input.
    virtual void inputString(const QString &text) { Q_UNUSED(text) }
    virtual void buttonOk() {}
    virtual void buttonBackspace() {}
    // YES letters, NO digits.
    virtual void buttonChange(bool english) { Q_UNUSED(english) }
    virtual void buttonExplain() {}
    virtual void clearAllInput() {}
    virtual void hideInputKeyboard() {}
    // Voice input has started.
    virtual void buttonSpeak() {}
    // The next text comes from voice input.
    virtual void speakResult() {}
};
