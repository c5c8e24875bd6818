#pragma once

// What the share composers share on screen: the title bar (a bar in the title colour with a
// centred title and plain white text keys on either side) and the alert of WeChat's answer.
#include <QString>

#include <functional>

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
// Where a composer of `width` x `height` starts its title bar: under the status bar when upright,
// at the top when turned (a turned window shows no status bar).
int barTop(int width, int height);
// The bar across `width` at the top of `parent`, with the keys' texts; its keys and title start
// `top` points down, the bar's colour fills that strip too.
TitleBar makeTitleBar(QWidget *parent, int width, const QString &title, const QString &left, const QString &right,
                      int top = 0);

// The alert "发送结果" for a WeChat answer: 0 "微信分享成功..." (then `afterSuccess` once "OK" is
// tapped), -1 and -3 "微信分享失败...", -4 "微信拒绝验证..."; no alert for -2 or another code.
void showWeChatAnswer(int code, std::function<void()> afterSuccess);

} // namespace composerchrome
