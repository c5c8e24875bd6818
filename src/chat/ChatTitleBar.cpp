#include "chat/ChatTitleBar.h"

#include "core/QMXBaseTitleView.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"

#include <QLabel>
#include <QPushButton>

ChatTitleBar ChatTitleBar::create(QWidget *screen, const QString &caption)
{
    ChatTitleBar t;
    t.bar = new QMXBaseTitleView(QMXBaseTitleView::DarkTag, screen);
    t.bar->setObjectName(QStringLiteral("titleBar"));
    t.bar->setGeometry(0, 0, ui::metrics::screenWidth, ui::metrics::titleBarHeight);
    t.back = new QPushButton(QStringLiteral("返回"), t.bar);
    t.back->setObjectName(QStringLiteral("backButton"));
    t.back->setFont(ui::systemFont(15));
    t.back->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}"
                                         "QPushButton:pressed{color:%2;}")
                              .arg(ui::colors::css(ui::colors::textOnDark), ui::colors::css(ui::colors::textPressedOnDark)));
    t.back->setGeometry(0, ui::metrics::statusBarHeight, 56, ui::metrics::navigationBarHeight);
    t.title = new QLabel(caption, t.bar);
    t.title->setObjectName(QStringLiteral("titleLabel"));
    t.title->setTextFormat(Qt::PlainText);
    t.title->setFont(ui::systemFont(18, true));
    ui::setTextColor(t.title, ui::colors::textOnDark);
    t.title->setAlignment(Qt::AlignCenter);
    t.title->setGeometry(60, ui::metrics::statusBarHeight, ui::metrics::screenWidth - 120, ui::metrics::navigationBarHeight);
    return t;
}
