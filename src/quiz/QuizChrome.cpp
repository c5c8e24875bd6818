/*
 * Dresses a quiz screen and its lists, and folds views away by frame and transform together.
 * Nothing is stored here: whether a view is folded is read back from its transform, so isFolded
 * only recognises what setFolded, or another change of that transform, has left there. setUp
 * registers the resources before it builds the bar.
 */
#include "quiz/QuizChrome.h"

#include "quiz/QuizPalette.h"
#include "quiz/QuizResources.h"

#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/TableView.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QLabel>
#include <QWidget>

namespace {
constexpr qreal kFoldedScale = 0.0001;
}

StockArticleTitleBar quizchrome::setUp(QWidget *screen, const QString &caption)
{
    initQuizResources();
    quiz::setGroundColour(screen, quiz::colors::playingGround);
    StockArticleTitleBar bar = StockArticleTitleBar::create(screen);
    bar.caption->setText(caption);
    return bar;
}

void quizchrome::setFolded(QWidget *view, const QRect &full, bool folded)
{
    ui::setTransform(view, folded ? QTransform::fromScale(1, kFoldedScale) : QTransform());
    // With full at y 100 and height 80, the folded frame is y 140 and height 0.
    ui::setFrame(view, folded ? QRect(full.x(), full.y() + full.height() / 2, full.width(), 0) : full);
}

bool quizchrome::isFolded(const QWidget *view)
{
    // m22 is the vertical scale, 0.0001 folded and 1 unfolded, so 0.5 separates the two.
    return ui::transform(view).m22() < 0.5;
}

void quizchrome::clearList(QMXRefreshTableView *list)
{
    list->tableView()->setBackgroundColor(ui::colors::clear);
    list->tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    list->setTableViewStyle(QMXRefreshTableView::StyleClear);
    QList<QLabel *> labels;
    if (QMXRefreshTableHeaderView *header = list->headerView())
        labels << header->getStatusLabel() << header->getLastUpdatedLabel();
    if (QMXRefreshTableFooterView *footer = list->footerView())
        labels << footer->getStatusLabel();
    for (QLabel *label : std::as_const(labels)) {
        if (!label)
            continue;
        ui::setTextColor(label, ui::colors::textOnDark);
        // Qt deletes the label's effect here, so no pointer to it may be kept.
        label->setGraphicsEffect(nullptr);
    }
}
