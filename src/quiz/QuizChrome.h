#pragma once

// What the quiz's menu screens share: the quiz's deep blue page under the dark title bar with its
// caption and back key, and the way the home folds its header and buttons away.
#include "stock/StockArticleTitleBar.h"

#include <QRect>
#include <QString>

class QMXRefreshTableView;
class QWidget;

namespace quizchrome {

StockArticleTitleBar setUp(QWidget *screen, const QString &caption);

// Folds a view to a line through its middle (vertical scale 0.0001) or unfolds it to `full`.
// Inside an animation block the change animates. The transform is kept for the record; the frame
// does the folding, as the platform's transforms do not scale child widgets.
void setFolded(QWidget *view, const QRect &full, bool folded);
bool isFolded(const QWidget *view);

// A list of the quiz's pages: clear, without separators, its pull edges clear with white texts.
void clearList(QMXRefreshTableView *list);

} // namespace quizchrome
