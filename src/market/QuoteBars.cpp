/*
 * Builds the two bars of the quote list screens as child widgets at fixed places. Both make their
 * buttons through barButton, which gives them one look. Clicks are connected with the screen as
 * context, so Qt drops the connections when the screen is destroyed.
 */
#include "market/QuoteBars.h"

#include "core/QMXBaseTitleView.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"

#include <QPushButton>

namespace quotebars {

namespace {

QPushButton *barButton(QWidget *parent, const QString &name, const QString &text, const QRect &rect)
{
    // Static, so the style text is put together once, at the first button, and shared by the later
    // ones.
    static const QString css = QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}"
                                              "QPushButton:pressed{color:%2;}")
                                   .arg(ui::colors::css(ui::colors::textOnDark),
                                        ui::colors::css(ui::colors::textPressedOnDark));
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(rect);
    b->setFont(ui::systemFont(15));
    b->setStyleSheet(css);
    // A tap on a bar button must not take the keyboard focus from the widget that has it.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

QPushButton *addTitleBar(QWidget *screen, const QString &title, std::function<void()> back)
{
    auto *bar = new QMXBaseTitleView(QMXBaseTitleView::DarkTag, screen);
    bar->setGeometry(0, 0, ui::metrics::screenWidth, ui::metrics::titleBarHeight);
    const int top = ui::metrics::statusBarHeight;
    const int h = ui::metrics::navigationBarHeight;
    QObject::connect(barButton(bar, QStringLiteral("backButton"), QStringLiteral("返回"), QRect(0, top, 50, h)),
                     &QPushButton::clicked, screen, std::move(back));
    // No click is connected to the title here; that is left to the caller, who gets the button
    // back.
    QPushButton *titleButton = barButton(bar, QStringLiteral("btnTitle"), title, QRect(50, top, 220, h));
    titleButton->setFont(ui::systemFont(17, true));
    return titleButton;
}

QWidget *addBottomBar(QWidget *screen, int screenHeight, int barHeight, const QuoteKeys &keys)
{
    auto *bar = new QWidget(screen);
    bar->setObjectName(QStringLiteral("bottomBar"));
    bar->setGeometry(0, screenHeight - barHeight, ui::metrics::screenWidth, barHeight);
    // Without this a plain child widget would not paint the palette colour set below.
    bar->setAutoFillBackground(true);
    QPalette barPalette = bar->palette();
    barPalette.setColor(QPalette::Window, ui::colors::titleBarDark);
    bar->setPalette(barPalette);
    // Whole pixels only: a width of 320 gives 64 each, while 322 would leave 2 pixels free on the
    // right.
    const int w = ui::metrics::screenWidth / 5;
    // The entries merely refer to the functions in keys; connect copies each one, so keys may be a
    // temporary.
    const struct {
        const char *name;
        const char *text;
        const std::function<void()> &action;
    } buttons[] = {{"myStockButton", "自选", keys.myStock},
                   {"indexButton", "大盘", keys.index},
                   {"aHotButton", "热点", keys.aHot},
                   {"plateButton", "板块", keys.plate},
                   {"keyboardButton", "搜索", keys.keyboard}};
    for (int i = 0; i < 5; ++i) {
        QPushButton *b = barButton(bar, QString::fromLatin1(buttons[i].name), QString::fromUtf8(buttons[i].text),
                                   QRect(i * w, 0, w, barHeight));
        QObject::connect(b, &QPushButton::clicked, screen, buttons[i].action);
    }
    return bar;
}

} // namespace quotebars
