/*
 * Builds the title bar from ordinary child widgets and returns their pointers by value. The bar
 * belongs to the screen and the keys and title to the bar, so Qt frees them and the returned
 * struct can be a short-lived local. The bar connects nothing itself: the caller wires the back
 * key, and adds the share key with shareKey() if it wants one.
 */
#include "investor/InvestorTitleBar.h"

#include "investor/InvestorPalette.h"
#include "platform/Fonts.h"
#include "toolkit/ElidedLabel.h"
#include "toolkit/WBShareButton.h"

#include <QLabel>
#include <QPushButton>

InvestorTitleBar InvestorTitleBar::create(QWidget *screen, const QString &title)
{
    InvestorTitleBar t;
    t.bar = new QWidget(screen);
    t.bar->setGeometry(0, 0, ui::metrics::screenWidth, ui::metrics::titleBarHeight);
    // Without this a child widget does not paint its palette's window colour.
    t.bar->setAutoFillBackground(true);
    QPalette barPal = t.bar->palette();
    barPal.setColor(QPalette::Window, investor::colors::titleBar);
    t.bar->setPalette(barPal);
    t.back = new QPushButton(QStringLiteral("返回"), t.bar);
    t.back->setObjectName(QStringLiteral("backButton"));
    t.back->setGeometry(5, ui::metrics::statusBarHeight + 7, 56, 30);
    t.back->setFont(ui::systemFont(14));
    t.back->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;color:white;}"));
    // A title longer than its place (one naming a player) ends in "…" rather than being cut.
    t.title = new ElidedLabel(t.bar);
    t.title->setObjectName(QStringLiteral("lbTitle"));
    t.title->setGeometry(70, ui::metrics::statusBarHeight, 180, ui::metrics::navigationBarHeight);
    t.title->setFont(ui::systemFont(18, true));
    t.title->setAlignment(Qt::AlignCenter);
    // Keeps a title containing "<b>" or the like as typed; a label's automatic format could render
    // it as markup.
    t.title->setTextFormat(Qt::PlainText);
    ui::setTextColor(t.title, ui::colors::white);
    t.title->setText(title);
    return t;
}

QRect InvestorTitleBar::rightKeyFrame()
{
    // Leaves 6 free at the right edge. On a width of 320 the key would start at 264, clear of the
    // title, which ends at 250.
    return QRect(ui::metrics::screenWidth - 56, ui::metrics::statusBarHeight + 4, 50, 36);
}

WBShareButton *InvestorTitleBar::shareKey(QWidget *bar)
{
    auto *key = new WBShareButton(bar);
    key->setObjectName(QStringLiteral("shareBtn"));
    key->setGeometry(rightKeyFrame());
    key->setText(QStringLiteral("菜单"));
    key->setFont(ui::systemFont(15));
    key->setFlat(true);
    key->setStyleSheet(QStringLiteral("QPushButton{color:white;background:transparent;border:none;}"
                                      "QPushButton:pressed{color:%1;}")
                           .arg(ui::colors::css(investor::colors::tabOn)));
    return key;
}
