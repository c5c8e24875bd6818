/*
 * Builds the title bar that the share composers put on top of their views and shows the alert for
 * WeChat's answer code. No state is kept between calls: makeTitleBar returns plain pointers to
 * widgets owned through their Qt parents, and connecting the keys is left to the caller.
 */
#include "share/ComposerChrome.h"

#include "platform/AlertView.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"

#include <QLabel>
#include <QPushButton>

namespace composerchrome {

QPushButton *titleButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setFont(ui::systemFont(16));
    button->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;color:white;}"
                                         "QPushButton:pressed{color:%1;}QPushButton:disabled{color:%2;}")
                              .arg(ui::colors::css(ui::colors::textPressedOnDark),
                                   ui::colors::css(ui::colors::textSecondary)));
    return button;
}

int barTop(int width, int height)
{
    // Only a width strictly greater than the height counts as turned, so a square window still
    // leaves room for the status bar.
    return width > height ? 0 : ui::metrics::statusBarHeight;
}

TitleBar makeTitleBar(QWidget *parent, int width, const QString &title, const QString &left, const QString &right,
                      int top)
{
    TitleBar t;
    t.bar = new QWidget(parent);
    t.bar->setGeometry(0, 0, width, top + BarHeight);
    // A child widget paints its palette's Window colour only with this switched on.
    t.bar->setAutoFillBackground(true);
    QPalette barPal = t.bar->palette();
    barPal.setColor(QPalette::Window, ui::colors::titleBarDefault);
    t.bar->setPalette(barPal);
    t.title = new QLabel(title, t.bar);
    // The same margin on both sides keeps the title centred: for a width of 568 it starts at 80
    // and is 408 wide.
    t.title->setGeometry(KeyWidth + 16, top, width - 2 * (KeyWidth + 16), BarHeight);
    t.title->setAlignment(Qt::AlignCenter);
    t.title->setFont(ui::systemFont(18, true));
    ui::setTextColor(t.title, ui::colors::textOnDark);
    t.left = titleButton(left, t.bar);
    t.left->setGeometry(0, top, KeyWidth, BarHeight);
    t.right = titleButton(right, t.bar);
    t.right->setGeometry(width - KeyWidth, top, KeyWidth, BarHeight);
    return t;
}

void showWeChatAnswer(int code, std::function<void()> afterSuccess)
{
    QString message;
    if (code == 0)
        message = QStringLiteral("微信分享成功...");
    else if (code == -1 || code == -3)
        message = QStringLiteral("微信分享失败...");
    else if (code == -4)
        message = QStringLiteral("微信拒绝验证...");
    // Returning here also drops afterSuccess, since only the alert's callback can run it.
    if (message.isEmpty())
        return;
    auto *alert = new ui::AlertView(QStringLiteral("发送结果"), message, QStringLiteral("OK"));
    alert->setObjectName(QStringLiteral("weixinResultAlert"));
    // Calling an empty std::function throws, so the callback is set only when there is something
    // to run.
    if (code == 0 && afterSuccess)
        alert->setClickedCallback([afterSuccess](ui::AlertView &, int) { afterSuccess(); });
    alert->show();
}

} // namespace composerchrome
