#pragma once

// The frame every news screen starts from: a white page of the phone's size under the dark title
// bar of the article screens (caption and the back key on the left).
#include "stock/StockArticleTitleBar.h"

#include <QString>

class QWidget;

namespace newschrome {

StockArticleTitleBar setUp(QWidget *screen, const QString &caption);

} // namespace newschrome
