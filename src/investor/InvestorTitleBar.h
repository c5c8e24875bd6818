#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// The investor game's dark title bar: the back key ("返回", object name "backButton") on the left
// and a white centred title. The game's own bar rather than the common grey one, so its white
// titles read well. A screen adds its own keys on the right.
struct InvestorTitleBar {
    QWidget *bar = nullptr;
    QLabel *title = nullptr;
    QPushButton *back = nullptr;

    static InvestorTitleBar create(QWidget *screen, const QString &title);
    // Where a key on the right side of the bar goes.
    static QRect rightKeyFrame();
};
