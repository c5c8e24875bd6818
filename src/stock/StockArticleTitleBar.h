#pragma once

class QLabel;
class QPushButton;
class QWidget;

// The dark title bar of the article reader and the theme screens: a centred caption and the back
// key ("返回") on the left; a screen adds its own keys on the right.
struct StockArticleTitleBar {
    QWidget *bar = nullptr;
    QLabel *caption = nullptr;
    QPushButton *back = nullptr;

    static StockArticleTitleBar create(QWidget *screen);
    // A key on the right side of the bar, in the style of the back key.
    QPushButton *addRightButton(const QString &title) const;
};
