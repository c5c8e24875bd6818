/*
 * Gives a news screen its size, background and title bar, and turns a tapped stock link into a
 * page change. setUp hands the bar back so that the caller can connect the back key and change the
 * caption later. openStockLink passes the stock through the param dictionary, which is filled
 * before the page change.
 */
#include "news/NewsScreenChrome.h"

#include "news/HotspotArticleTexts.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXCache.h"
#include "platform/Palette.h"
#include "platform/Window.h"

#include <QLabel>
#include <QWidget>

namespace newschrome {

StockArticleTitleBar setUp(QWidget *screen, const QString &caption)
{
    screen->resize(ui::metrics::screenWidth, ui::Window::mainScreenBounds().height());
    screen->setAutoFillBackground(true);
    QPalette pal = screen->palette();
    pal.setColor(QPalette::Window, ui::colors::screenBackground);
    screen->setPalette(pal);
    const StockArticleTitleBar bar = StockArticleTitleBar::create(screen);
    bar.caption->setText(caption);
    return bar;
}

void openStockLink(QMXBaseViewController *screen, const QString &json)
{
    const QVariantMap stock = CommonUtil::jsonValue(json).toMap();
    const QString fdm = QMXBaseParserJson::stringParser(stock, QStringLiteral("fdm"));
    const QString jc = QMXBaseParserJson::stringParser(stock, QStringLiteral("jc"));
    // Checked before anything is stored, so a refused link leaves the QuotationStock model as it
    // was.
    if (!screen || jc.isEmpty() || !HotspotArticleTexts::isStockCode(fdm))
        return;
    screen->putValueToParamDictionary(QuotationStock, fdm, QStringLiteral("fullcode"));
    screen->putValueToParamDictionary(QuotationStock, jc, QStringLiteral("stockName"));
    screen->putValueToParamDictionary(QuotationStock, QStringLiteral("0"), QStringLiteral("noGetParamerAgain"));
    screen->pageToOrBackWithName(QStringLiteral("StockViewController"));
}

} // namespace newschrome
