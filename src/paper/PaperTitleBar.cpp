#include "paper/PaperTitleBar.h"

#include "core/QMXBaseTitleView.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"

#include <QPushButton>

namespace {

QString barKeyStyle()
{
    return QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}"
                          "QPushButton:pressed{color:%2;}")
        .arg(ui::colors::css(ui::colors::textOnDark), ui::colors::css(ui::colors::textPressedOnDark));
}

} // namespace

PaperTitleBar PaperTitleBar::create(QWidget *screen)
{
    PaperTitleBar t;
    auto *bar = new QMXBaseTitleView(screen);
    bar->setObjectName(QStringLiteral("titleView"));
    bar->setGeometry(0, 0, ui::metrics::screenWidth, ui::metrics::titleBarHeight);
    t.bar = bar;
    t.back = new QPushButton(QStringLiteral("返回"), bar);
    t.back->setObjectName(QStringLiteral("backButton"));
    t.back->setGeometry(0, ui::metrics::statusBarHeight, 56, ui::metrics::navigationBarHeight);
    t.back->setFont(ui::systemFont(15));
    t.back->setStyleSheet(barKeyStyle());
    t.title = new QPushButton(bar);
    t.title->setObjectName(QStringLiteral("titleBtn"));
    t.title->setGeometry(64, ui::metrics::statusBarHeight, 192, ui::metrics::navigationBarHeight);
    t.title->setFont(ui::systemFont(18, true));
    t.title->setStyleSheet(barKeyStyle());
    return t;
}

PaperTitleBar PaperTitleBar::createOnWall(QWidget *screen, const QColor &wall)
{
    screen->setAutoFillBackground(true);
    QPalette pal = screen->palette();
    pal.setColor(QPalette::Window, wall);
    screen->setPalette(pal);
    return create(screen);
}

QPushButton *PaperTitleBar::addRightButton(const QString &text) const
{
    auto *key = new QPushButton(text, bar);
    key->setObjectName(QStringLiteral("rightButton"));
    key->setGeometry(ui::metrics::screenWidth - 60, ui::metrics::statusBarHeight, 56, ui::metrics::navigationBarHeight);
    key->setFont(ui::systemFont(15));
    key->setStyleSheet(barKeyStyle());
    return key;
}
