#pragma once

// The dark title bar of the profile screens: "返回" on the left, the centred caption and one key on
// the right, all in the bar's white text.
#include <QColor>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

struct ProfileTitleBar {
    QWidget *bar = nullptr;
    QPushButton *back = nullptr;
    QLabel *caption = nullptr;
    QPushButton *right = nullptr;

    // The right key is named `rightName`; its look is the bar's unless the screen sets another.
    static ProfileTitleBar create(QWidget *screen, const QString &caption, const QString &rightTitle,
                                  const QString &rightName);
    // A key of the bar in `text`, pressed in the bar's pressed colour.
    static QString buttonStyle(const QColor &text);
};
