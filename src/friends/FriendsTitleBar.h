#pragma once

// The title bar of the friend screens: "返回" on the left, the screen's title in the middle and,
// when asked for, a text key on the right.
class QColor;
class QLabel;
class QPushButton;
class QString;
class QWidget;

struct FriendsTitleBar {
    QWidget *bar = nullptr;
    QPushButton *back = nullptr;
    QLabel *title = nullptr;

    static FriendsTitleBar create(QWidget *screen, const QString &title);
    // The same on a screen filled with `background`.
    static FriendsTitleBar dress(QWidget *screen, const QString &title, const QColor &background);
    QPushButton *addRightButton(const QString &text) const;
};
