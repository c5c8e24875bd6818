#pragma once

// The title bar the share composers share: a bar in the title colour with a centred title and
// plain white text keys on either side.
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace composerchrome {

constexpr int BarHeight = 44;
constexpr int KeyWidth = 64;

struct TitleBar {
    QWidget *bar = nullptr;
    QLabel *title = nullptr;
    QPushButton *left = nullptr;
    QPushButton *right = nullptr;
};

// A white text key on the bar (grey while disabled).
QPushButton *titleButton(const QString &text, QWidget *parent);
// The bar across `width` at the top of `parent`, with the keys' texts.
TitleBar makeTitleBar(QWidget *parent, int width, const QString &title, const QString &left, const QString &right);

} // namespace composerchrome
