/*
 * Builds the title bar inside a given screen and hands back plain pointers to its parts. Qt's
 * parent chain owns them: the keys and the caption belong to the bar, the bar to the screen, so
 * the pointers must not outlive it. No click is connected here; the screen wires both keys itself.
 */
#include "account/ProfileTitleBar.h"

#include "core/QMXBaseTitleView.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"

#include <QLabel>
#include <QPushButton>

QString ProfileTitleBar::buttonStyle(const QColor &text)
{
    return QStringLiteral("QPushButton { color: %1; background: transparent; border: none; }"
                          "QPushButton:pressed { color: %2; }")
        .arg(ui::colors::css(text), ui::colors::css(ui::colors::textPressedOnDark));
}

ProfileTitleBar ProfileTitleBar::create(QWidget *screen, const QString &caption, const QString &rightTitle,
                                        const QString &rightName)
{
    const int w = ui::metrics::screenWidth;
    const int top = ui::metrics::statusBarHeight;
    const int h = ui::metrics::navigationBarHeight;
    ProfileTitleBar result;
    auto *title = new QMXBaseTitleView(QMXBaseTitleView::DarkTag, screen);
    title->setObjectName(QStringLiteral("titleView"));
    title->setGeometry(0, 0, w, ui::metrics::titleBarHeight);
    result.bar = title;
    result.back = new QPushButton(QStringLiteral("返回"), title);
    result.back->setObjectName(QStringLiteral("backButton"));
    // The bar itself starts at 0 and runs behind the status bar; its keys and caption start below
    // that.
    result.back->setGeometry(0, top, 56, h);
    result.back->setFont(ui::systemFont(15));
    result.back->setStyleSheet(buttonStyle(ui::colors::textOnDark));
    result.caption = new QLabel(caption, title);
    result.caption->setObjectName(QStringLiteral("caption"));
    result.caption->setFont(ui::systemFont(18, true));
    ui::setTextColor(result.caption, ui::colors::textOnDark);
    result.caption->setAlignment(Qt::AlignCenter);
    // The caption stays clear of both keys: at a width of 320 it spans 70 to 250, between the back
    // key ending at 56 and the right key starting at 260.
    result.caption->setGeometry(70, top, w - 140, h);
    result.right = new QPushButton(rightTitle, title);
    result.right->setObjectName(rightName);
    result.right->setGeometry(w - 60, top, 56, h);
    result.right->setFont(ui::systemFont(15));
    result.right->setStyleSheet(buttonStyle(ui::colors::textOnDark));
    return result;
}
