#include "vote/VoteChrome.h"

#include "vote/VotePalette.h"

#include "platform/Fonts.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace votechrome {

StockArticleTitleBar setUp(QWidget *screen, const QString &caption)
{
    screen->resize(ui::metrics::screenWidth, 568);
    screen->setAutoFillBackground(true);
    QPalette pal = screen->palette();
    pal.setColor(QPalette::Window, vote::colors::page);
    screen->setPalette(pal);
    const StockArticleTitleBar bar = StockArticleTitleBar::create(screen);
    bar.caption->setText(caption);
    return bar;
}

QPushButton *actionKey(const QString &title, QWidget *parent, const QRect &frame)
{
    auto *b = new QPushButton(title, parent);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFont(ui::systemFont(15));
    b->setGeometry(frame);
    b->setStyleSheet(QStringLiteral("QPushButton{color:white;background:%1;border-radius:5px;}"
                                    "QPushButton:disabled{background:%2;}")
                         .arg(ui::colors::css(vote::colors::actionKey), ui::colors::css(vote::colors::actionKeyDisabled)));
    return b;
}

QPushButton *outlineKey(const QString &title, QWidget *parent, const QRect &frame)
{
    auto *b = new QPushButton(title, parent);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFont(ui::systemFont(14));
    b->setGeometry(frame);
    b->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:%2;border:1px solid %1;border-radius:5px;}")
                         .arg(ui::colors::css(vote::colors::actionKey), ui::colors::css(vote::colors::secondaryKey)));
    return b;
}

} // namespace votechrome
