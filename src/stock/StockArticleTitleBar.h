#pragma once

class QLabel;
class QPushButton;
class QWidget;
class WBShareButton;

// The dark title bar of the article reader and the theme screens: a centred caption and the back
// key ("返回") on the left; a screen adds its own keys on the right.
struct StockArticleTitleBar {
    QWidget *bar = nullptr;
    QLabel *caption = nullptr;
    QPushButton *back = nullptr;

    static StockArticleTitleBar create(QWidget *screen);
    // A key on the right side of the bar, in the style of the back key.
    QPushButton *addRightButton(const QString &title) const;
    // The article's share key ("分享") on the right side of the bar.
    WBShareButton *addShareButton() const;
};

// The article screens' bottom bar: "上一篇" and "下一篇" as outlined keys.
struct StockArticleToolbar {
    static constexpr int kHeight = 44;
    QWidget *bar = nullptr;
    QPushButton *last = nullptr;
    QPushButton *next = nullptr;

    static StockArticleToolbar create(QWidget *screen);
};
