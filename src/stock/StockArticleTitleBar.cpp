/*
 * Builds the top and bottom bars of the article screens as small structs of raw pointers into the
 * widget tree. The create functions hang each bar on the given screen, so Qt's parent ownership
 * frees the widgets and copying a struct copies pointers alone. A title bar has to exist before a
 * right-hand key is added, because the add functions use the stored bar as parent. No clicks are
 * connected here; the caller wires the returned keys.
 */
#include "stock/StockArticleTitleBar.h"

#include "core/QMXBaseTitleView.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "stock/ArticleReadersCell.h"
#include "toolkit/WBShareButton.h"

#include <QLabel>
#include <QPushButton>

namespace {
// Pressed and disabled share the second colour, which is why %2 appears twice for two arguments.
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
    // Plain text keeps a title containing characters such as "<" from being read as markup.
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(ui::systemFont(18, true));
    caption->setAlignment(Qt::AlignCenter);
    ui::setTextColor(caption, ui::colors::textOnDark);
    // The caption covers x 64 to 256, which clears the 60 wide back key.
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
    // The share key uses this same rectangle, so a bar has room for one of the two.
    button->setGeometry(ui::metrics::screenWidth - 60, ui::metrics::statusBarHeight, 60, ui::metrics::navigationBarHeight);
    button->setFont(ui::systemFont(16));
    button->setFlat(true);
    button->setStyleSheet(articleTitleKeyStyle());
    return button;
}

WBShareButton *StockArticleTitleBar::addShareButton() const
{
    auto *share = new WBShareButton(bar);
    share->setObjectName(QStringLiteral("shareBtn"));
    share->setText(QStringLiteral("分享"));
    share->setFont(ui::systemFont(16));
    share->setFlat(true);
    share->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}")
                             .arg(ui::colors::css(ui::colors::textOnDark)));
    share->setGeometry(ui::metrics::screenWidth - 60, ui::metrics::statusBarHeight, 60,
                       ui::metrics::navigationBarHeight);
    return share;
}

StockArticleToolbar StockArticleToolbar::create(QWidget *screen)
{
    StockArticleToolbar result;
    auto *toolbar = new QWidget(screen);
    toolbar->setObjectName(QStringLiteral("articleToolbar"));
    // The position is taken from the screen's height at this moment, so the screen must be sized
    // first; a later resize does not move the bar.
    toolbar->setGeometry(0, screen->height() - kHeight, ui::metrics::screenWidth, kHeight);
    toolbar->setAutoFillBackground(true);
    QPalette barPalette = toolbar->palette();
    // The Window colour is painted because autoFillBackground is on.
    barPalette.setColor(QPalette::Window, QColor(24, 24, 26));
    toolbar->setPalette(barPalette);
    result.bar = toolbar;
    result.last = new QPushButton(QStringLiteral("上一篇"), toolbar);
    result.last->setObjectName(QStringLiteral("btnLast"));
    result.next = new QPushButton(QStringLiteral("下一篇"), toolbar);
    result.next->setObjectName(QStringLiteral("btnNext"));
    // 7 above, 30 of key and 7 below make up kHeight, 44.
    result.last->setGeometry(20, 7, 120, 30);
    result.next->setGeometry(180, 7, 120, 30);
    for (QPushButton *key : {result.last, result.next}) {
        key->setFont(ui::systemFont(15));
        key->setStyleSheet(ArticleReadersCell::keyStyle());
    }
    return result;
}
