#pragma once

// The frame every news screen starts from: a white page of the phone's size under the dark title
// bar of the article screens (caption and the back key on the left).
#include "stock/StockArticleTitleBar.h"

#include <QString>

class QMXBaseViewController;
class QWidget;

namespace newschrome {

StockArticleTitleBar setUp(QWidget *screen, const QString &caption);

// A stock link of an article (the stock's JSON text): the stock screen for a market code (sh or
// sz and six digits) with a short name, through the "QuotationStock" model; nothing otherwise.
void openStockLink(QMXBaseViewController *screen, const QString &json);

} // namespace newschrome
