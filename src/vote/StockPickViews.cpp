/*
 * Builds labels for the rows: text ones pinned to plain format before any text is set, so markup
 * in a name is not rendered, and an arrow made without a parent, which its taker must own.
 */
#include "vote/StockPickViews.h"

#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/View.h"

#include <QLabel>

namespace stockpick {

QLabel *plainLabel(QWidget *parent, int size, const QColor &colour, bool bold, int tag)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(ui::systemFont(size, bold));
    ui::setTextColor(l, colour);
    if (tag)
        ui::setTag(l, tag);
    return l;
}

QLabel *rowArrow()
{
    auto *arrow = new QLabel;
    arrow->setPixmap(platform::Bundle::image(QStringLiteral("cell_default_arrow"), QSize(10, 14)));
    arrow->setFixedSize(10, 14);
    return arrow;
}

} // namespace stockpick
