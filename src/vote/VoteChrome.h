#pragma once

// The frame every market-vote screen starts from: the phone-sized page in the vote's colour under
// the dark title bar (caption and the back key "返回"), and the vote's keys.
#include "stock/StockArticleTitleBar.h"

#include <QColor>
#include <QString>

class QPushButton;
class QRect;
class QWidget;

namespace votechrome {

StockArticleTitleBar setUp(QWidget *screen, const QString &caption);
// A filled key with white text (disabled: a pale fill).
QPushButton *actionKey(const QString &title, QWidget *parent, const QRect &frame);
// An outlined key in the vote's red.
QPushButton *outlineKey(const QString &title, QWidget *parent, const QRect &frame);

} // namespace votechrome
