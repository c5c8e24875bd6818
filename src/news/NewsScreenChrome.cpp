#include "news/NewsScreenChrome.h"

#include "platform/Palette.h"

#include <QLabel>
#include <QWidget>

namespace newschrome {

StockArticleTitleBar setUp(QWidget *screen, const QString &caption)
{
    screen->resize(ui::metrics::screenWidth, 568);
    screen->setAutoFillBackground(true);
    QPalette pal = screen->palette();
    pal.setColor(QPalette::Window, ui::colors::screenBackground);
    screen->setPalette(pal);
    const StockArticleTitleBar bar = StockArticleTitleBar::create(screen);
    bar.caption->setText(caption);
    return bar;
}

} // namespace newschrome
