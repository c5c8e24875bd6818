#include "stock/StockArticleTitleBar.h"

#include "core/QMXBaseTitleView.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"

#include <QLabel>
#include <QPushButton>

namespace {
QString articleTitleKeyStyle()
{
    return QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}"
                          "QPushButton:pressed{color:%2;}"
                          "QPushButton:disabled{color:%2;}")
        .arg(ui::colors::css(ui::colors::textOnDark), ui::colors::css(ui::colors::textPressedOnDark));
}
} // namespace

StockArticleTitleBar StockArticleTitleBar::create(QWidget *screen)
{
    StockArticleTitleBar result;
    auto *title = new QMXBaseTitleView(QMXBaseTitleView::DarkTag, screen);
    title->setGeometry(0, 0, ui::metrics::screenWidth, ui::metrics::titleBarHeight);
    result.bar = title;
    auto *caption = new QLabel(title);
    caption->setObjectName(QStringLiteral("lbTitle"));
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(ui::systemFont(18, true));
    caption->setAlignment(Qt::AlignCenter);
    ui::setTextColor(caption, ui::colors::textOnDark);
    caption->setGeometry(64, ui::metrics::statusBarHeight, 192, ui::metrics::navigationBarHeight);
    result.caption = caption;
    auto *back = new QPushButton(QStringLiteral("返回"), title);
    back->setObjectName(QStringLiteral("backButton"));
    back->setGeometry(0, ui::metrics::statusBarHeight, 60, ui::metrics::navigationBarHeight);
    back->setFont(ui::systemFont(16));
    back->setFlat(true);
    back->setStyleSheet(articleTitleKeyStyle());
    result.back = back;
    return result;
}

QPushButton *StockArticleTitleBar::addRightButton(const QString &title) const
{
    auto *button = new QPushButton(title, bar);
    button->setGeometry(ui::metrics::screenWidth - 60, ui::metrics::statusBarHeight, 60, ui::metrics::navigationBarHeight);
    button->setFont(ui::systemFont(16));
    button->setFlat(true);
    button->setStyleSheet(articleTitleKeyStyle());
    return button;
}
