#pragma once

// The title bar of the friend screens: "返回" on the left, the screen's title in the middle and,
// when asked for, a text key on the right.
class QLabel;
class QPushButton;
class QString;
class QWidget;

struct FriendsTitleBar {
    QWidget *bar = nullptr;
    QPushButton *back = nullptr;
    QLabel *title = nullptr;

    static FriendsTitleBar create(QWidget *screen, const QString &title);
    QPushButton *addRightButton(const QString &text) const;
};
