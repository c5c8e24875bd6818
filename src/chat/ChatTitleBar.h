#pragma once

#include <QString>

class QLabel;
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
};
