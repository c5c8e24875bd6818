/*
 * Builds the title bar shared by the community's screens and paints a screen's background. The
 * struct only carries pointers: the bar is a child of the screen and the keys and title are
 * children of the bar, so Qt deletes them with the screen and copies of the struct are cheap. The
 * caller connects the keys itself.
 */
#include "community/CommunityTitleBar.h"

#include "core/QMXBaseTitleView.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"

#include <QLabel>
#include <QPushButton>

namespace {

void styleKey(QPushButton *key)
{
    key->setFont(ui::systemFont(15));
    key->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}"
                                      "QPushButton:pressed{color:%2;}")
                           .arg(ui::colors::css(ui::colors::textOnDark), ui::colors::css(ui::colors::textPressedOnDark)));
}

} // namespace

CommunityTitleBar CommunityTitleBar::create(QWidget *screen, const QString &title)
{
    CommunityTitleBar t;
    auto *bar = new QMXBaseTitleView(screen);
    bar->setObjectName(QStringLiteral("titleView"));
    bar->setGeometry(0, 0, ui::metrics::screenWidth, ui::metrics::titleBarHeight);
    t.bar = bar;
    t.back = new QPushButton(QStringLiteral("返回"), bar);
    t.back->setObjectName(QStringLiteral("backButton"));
    t.back->setGeometry(0, ui::metrics::statusBarHeight, 56, ui::metrics::navigationBarHeight);
    styleKey(t.back);
    t.title = new QLabel(title, bar);
    t.title->setObjectName(QStringLiteral("lbTitle"));
    // Runs from x 64 to 256, which leaves 8 pixels after the 56 wide back key.
    t.title->setGeometry(64, ui::metrics::statusBarHeight, 192, ui::metrics::navigationBarHeight);
    t.title->setAlignment(Qt::AlignCenter);
    t.title->setFont(ui::systemFont(18, true));
    QPalette palette = t.title->palette();
    palette.setColor(QPalette::WindowText, ui::colors::textOnDark);
    t.title->setPalette(palette);
    return t;
}

// Needs a bar made by create. Each call makes a new key at the same place, so a second one would
// cover the first.
QPushButton *CommunityTitleBar::addRightButton(const QString &text) const
{
    auto *key = new QPushButton(text, bar);
    key->setObjectName(QStringLiteral("rightButton"));
    key->setGeometry(ui::metrics::screenWidth - 60, ui::metrics::statusBarHeight, 56, ui::metrics::navigationBarHeight);
    styleKey(key);
    return key;
}

void community::setScreenBackground(QWidget *screen, const QColor &color)
{
    QPalette palette = screen->palette();
    palette.setColor(QPalette::Window, color);
    screen->setPalette(palette);
    // A child widget does not paint its palette's window colour by itself; without this the colour
    // set above would not show.
    screen->setAutoFillBackground(true);
}
