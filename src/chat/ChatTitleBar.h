#pragma once

#include <QString>

class QLabel;
class QMXActivityIndicator;
class QPushButton;
class QWidget;
class QMXBaseTitleView;

// The dark title bar of the chat screens: "返回" on the left, a centred caption that elides, and
// room for a key on the right.
struct ChatTitleBar {
    QMXBaseTitleView *bar = nullptr;
    QPushButton *back = nullptr;
    QLabel *title = nullptr;

    static ChatTitleBar create(QWidget *screen, const QString &caption = QString());
    // The same on a white screen of the phone's size (the chat list and the members screen).
    static ChatTitleBar createOnWhiteScreen(QWidget *screen, const QString &caption);

    // A text key at the bar's right end, styled as "返回".
    QPushButton *addRightKey(const QString &text, const QString &objectName) const;

    // A view over the caption's place with a white spinner (tagged `spinnerTag`) in its middle,
    // hidden: the screens show it instead of the caption while they load.
    struct Spinner {
        QWidget *view = nullptr;
        QMXActivityIndicator *indicator = nullptr;
    };
    Spinner addTitleSpinner(int spinnerTag) const;
};
