#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;
class WBShareButton;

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
    // The white "菜单" share key at the right of `bar` (object name "shareBtn"); its menu is the
    // screen's to set.
    static WBShareButton *shareKey(QWidget *bar);
};
