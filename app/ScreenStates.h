#pragma once

// --text-states: the states a user reaches by one tap inside the shown screen, each written as the
// screen itself is (--text-pictures). Every state key in sight (platform/StateKeys.h: a tab, a
// segment, an option of an options bar, a page key) is pressed in turn with a finger's press and
// release through the window; once the state it leads to has settled (the program waits as for
// the opened screen), that state's texts go into FOLDER/state-N (N from 1, in the order of the
// widget tree), with FOLDER/state-N/pressed.txt naming the key. A key already chosen, or out of
// sight when its turn comes (a state before it hid it), is left out.
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

class ScreenStates {
public:
    ScreenStates(std::function<QWidget *()> window, QString folder);

    // Presses the next state key still in sight; false when none is left (nothing pressed).
    bool pressNext();
    // Writes the texts of the state the last pressed key led to; false, with `error` set, when
    // something could not be written.
    bool saveState(QString *error);
    // Whether a key was pressed whose state is still to be saved.
    bool awaitsState() const { return m_awaiting; }

    // The state keys in sight in `window` and not chosen already, in the order of the widget tree.
    static QList<QWidget *> keysInSight(QWidget *window);
    // What names a key: its text, the name it gives a screen reader, or the text of a label on it.
    static QString keyName(const QWidget *key);

private:
    std::function<QWidget *()> m_window;
    QString m_folder;
    QList<QPointer<QWidget>> m_keys;
    bool m_collected = false;
    bool m_awaiting = false;
    int m_state = 0;
    QString m_pressedName;
};
