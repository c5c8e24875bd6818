#pragma once

#include <QString>

#include <functional>

class QPushButton;
class QWidget;

// The bars of the quote list screens: a dark title bar with "返回" on the left and a bold title
// button, and a bottom bar of the five quote keys 自选, 大盘, 热点, 板块 and 搜索.
namespace quotebars {

// Builds the title bar across the top of `screen`; `back` runs on "返回". Returns the title button.
QPushButton *addTitleBar(QWidget *screen, const QString &title, std::function<void()> back);

struct QuoteKeys {
    std::function<void()> myStock, index, aHot, plate, keyboard;
};
// Builds the bottom bar, `barHeight` high, at the foot of a screen `screenHeight` high.
QWidget *addBottomBar(QWidget *screen, int screenHeight, int barHeight, const QuoteKeys &keys);

} // namespace quotebars
