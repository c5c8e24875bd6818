/*
 * Builds a title bar from a bar widget, a back key and a caption, and returns plain pointers to
 * them. dress() fills the screen's background and then calls create(); addRightButton() can add a
 * second key afterwards. The widgets belong to their Qt parents, and connecting the keys is left
 * to the caller.
 */
#include "friends/FriendsTitleBar.h"

#include "core/QMXBaseTitleView.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"

#include <QLabel>
#include <QPushButton>

namespace {

QPushButton *barKey(const QString &text, QWidget *bar, const QString &name, int x)
{
    auto *key = new QPushButton(text, bar);
    key->setObjectName(name);
    key->setGeometry(x, ui::metrics::statusBarHeight, 56, ui::metrics::navigationBarHeight);
    key->setFont(ui::systemFont(15));
    key->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}"
                                      "QPushButton:pressed{color:%2;}")
                           .arg(ui::colors::css(ui::colors::textOnDark), ui::colors::css(ui::colors::textPressedOnDark)));
    return key;
}

} // namespace

FriendsTitleBar FriendsTitleBar::create(QWidget *screen, const QString &title)
{
    FriendsTitleBar t;
    auto *bar = new QMXBaseTitleView(screen);
    bar->setObjectName(QStringLiteral("titleView"));
    bar->setGeometry(0, 0, ui::metrics::screenWidth, ui::metrics::titleBarHeight);
    t.bar = bar;
    t.back = barKey(QStringLiteral("返回"), bar, QStringLiteral("backButton"), 0);
    t.title = new QLabel(title, bar);
    t.title->setObjectName(QStringLiteral("caption"));
    t.title->setFont(ui::systemFont(18, true));
    ui::setTextColor(t.title, ui::colors::textOnDark);
    t.title->setAlignment(Qt::AlignCenter);
    // The caption runs from 64 to 256, clear of the back key, which ends at 56.
    t.title->setGeometry(64, ui::metrics::statusBarHeight, 192, ui::metrics::navigationBarHeight);
    return t;
}

FriendsTitleBar FriendsTitleBar::dress(QWidget *screen, const QString &title, const QColor &background)
{
    // Without this a child widget does not paint its palette's background.
    screen->setAutoFillBackground(true);
    QPalette pal = screen->palette();
    pal.setColor(QPalette::Window, background);
    screen->setPalette(pal);
    return create(screen, title);
}

QPushButton *FriendsTitleBar::addRightButton(const QString &text) const
{
    // The key is 56 wide, so it ends 4 short of the right edge. Each call makes a new key at this
    // same place.
    return barKey(text, bar, QStringLiteral("rightButton"), ui::metrics::screenWidth - 60);
}
