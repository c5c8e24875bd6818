#pragma once

// --text-states: the states a user reaches by one tap inside the shown screen, each written as the
// screen itself is (--text-pictures). Every state key in sight (platform/StateKeys.h: a tab, a
// segment, an option of an options bar, a page key) is pressed in turn with a finger's press and
// release through the window; once the state it leads to has settled (the program waits as for
// the opened screen), that state's texts go into FOLDER/state-N (N from 1, in the order of the
// widget tree), with FOLDER/state-N/pressed.txt naming the key. A key already chosen, or out of
// sight when its turn comes (a state before it hid it), is left out.
//
// Then each key of the screen as it opened that opens something over it (OpenedOver.h: a menu, an
// input panel, a field's keyboard or pad) and is still in sight is pressed in turn: the open
// state's texts go into the next FOLDER/state-N as a state's do (pressed.txt naming the key), it is
// closed again as a user closes it, and what was wrong with it open or once closed goes into
// FOLDER/opened.txt, a line each (with FOLDER/opened-K-before.png and -after.png, the window before
// the key and after the close, when the screen was left wrong). A key of an input bar that opens
// nothing switches the bar's mode: it is tapped again to switch it back.
//
// At last each page of a paged view in sight (the introduction's panels, a tour) is turned by a
// finger's swipe, one after another, and each page's texts and the controls out of reach on it
// (ReachCheck.h) go into the next FOLDER/state-N, pressed.txt naming the page. The pages alone
// are walked for --text-pictures without --text-states, on every phone.
#include "OpenedOver.h"
#include "ScreenPress.h"

#include "platform/ScrollView.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

class ScreenStates {
public:
    // What is walked: the states, what opens over the screen and the pages, or the pages alone.
    enum class Walk { Everything, PagesOnly };
    ScreenStates(std::function<QWidget *()> window, QString folder, Walk walk = Walk::Everything);

    // Presses the next state key still in sight; false when none is left (nothing pressed).
    bool pressNext();
    // Writes the texts of the state the last pressed key led to; false, with `error` set, when
    // something could not be written.
    bool saveState(QString *error);
    // Whether a key was pressed whose state is still to be saved.
    bool awaitsState() const { return m_awaiting; }

    // Whether the last press opened or closed something over the screen: its state settles
    // sooner than a new screen's (no push to slide in, no first requests).
    bool awaitsOverlay() const { return m_awaiting && m_opened; }
    // Whether a finger still swipes a page, or the page it swiped still moves.
    bool isMoving() const { return m_finger.isMoving(); }
    // The paged views in sight in `window` with a page after the one shown.
    static QList<ui::ScrollView *> pagedViewsInSight(QWidget *window);

    // The state keys in sight in `window` and not chosen already, in the order of the widget tree.
    static QList<QWidget *> keysInSight(QWidget *window);
    // The keys in sight in `window` that open something over it (OpenedOver::kindOf).
    static QList<QWidget *> openersInSight(QWidget *window);
    // What names a key: its text, the name it gives a screen reader, or the text of a label on it.
    static QString keyName(const QWidget *key);

private:
    enum class Step { State, Opening, Open, Closing, Undo, Page };
    bool swipeNextPage(QWidget *window);
    bool saveOpened(QString *error);
    bool noteFaults(const QString &key, const QStringList &faults, QString *error);

    std::function<QWidget *()> m_window;
    QString m_folder;
    QList<QPointer<QWidget>> m_keys;
    bool m_collected = false;
    bool m_awaiting = false;
    int m_state = 0;
    QString m_pressedName;
    QList<QPointer<QWidget>> m_openers;
    Step m_step = Step::State;
    std::unique_ptr<OpenedOver> m_opened;
    Walk m_walk = Walk::Everything;
    QList<QPointer<ui::ScrollView>> m_paged;
    int m_closedWithFaults = 0;
    int m_pageAimed = -1; // the page the last swipe of the first paged view went for
    FingerScroll m_finger;
};
