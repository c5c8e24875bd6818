/*
 * Puts the vote's look on shared parts: the screen set-up borrows the news frame and recolours the
 * page, and the two key factories style ordinary push buttons. The set-up hands back the title bar
 * without connecting its back key, and the keys come unconnected too, so the calling screen wires
 * them.
 */
#include "vote/VoteChrome.h"

#include "vote/VotePalette.h"

#include "news/NewsScreenChrome.h"
#include "platform/Fonts.h"

#include <QPushButton>
#include <QWidget>

namespace votechrome {

StockArticleTitleBar setUp(QWidget *screen, const QString &caption)
{
    // The news screens' frame, on the vote's warmer page colour.
    const StockArticleTitleBar bar = newschrome::setUp(screen, caption);
    // Done after the news set-up so that this page colour is the last one set; the other palette
    // roles stay as they were.
    QPalette pal = screen->palette();
    pal.setColor(QPalette::Window, vote::colors::page);
    screen->setPalette(pal);
    return bar;
}

QPushButton *actionKey(const QString &title, QWidget *parent, const QRect &frame)
{
    auto *b = new QPushButton(title, parent);
    // A tap on the key leaves the keyboard focus where it is, for instance in a text field.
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
