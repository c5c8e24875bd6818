#pragma once

// The dark title bar of the newspaper screens: "返回" on the left, the title as a button in the
// middle (a tap on it brings the screen's list back to its top) and room for keys on the right.
class QColor;
class QPushButton;
class QWidget;

struct PaperTitleBar {
    QWidget *bar = nullptr;
    QPushButton *back = nullptr;
    QPushButton *title = nullptr;

    static PaperTitleBar create(QWidget *screen);
    // The same bar on a screen whose wall is painted `wall`.
    static PaperTitleBar createOnWall(QWidget *screen, const QColor &wall);
    // A text key on the right side of the bar.
    QPushButton *addRightButton(const QString &text) const;
    // A key on the right side drawn on a picture of the bundle (the owner's "操 作" key).
    QPushButton *addRightPictureButton(const QString &text, const QString &picture) const;
    // Gives a key its title and the bundle picture it is drawn on, with the title in `textColor`.
    static void setPictureKey(QPushButton *key, const QString &text, const QString &picture, const QColor &textColor);
};
