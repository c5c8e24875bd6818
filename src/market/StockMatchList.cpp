/*
 * Shows a list of matching stocks as three-column rows and reports taps on them. The source keeps
 * no rows itself: it calls the row function for the count and again for each cell, so both answers
 * follow whatever list that function returns at that moment. A cell takes its look when built and
 * its texts from show each time it is handed out, while the column positions are worked out on
 * resize.
 */
#include "market/StockMatchList.h"

#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"

#include <QLabel>

#include <algorithm>

namespace {

QLabel *matchLabel(QWidget *parent, int tag, int pixelSize, const QColor &color, Qt::Alignment align)
{
    auto *l = new QLabel(parent);
    ui::setTag(l, tag);
    l->setFont(ui::systemFont(pixelSize));
    // A style sheet rather than the palette: the table styles its cells' palettes.
    l->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(ui::colors::css(color)));
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

} // namespace

StockMatchCell::StockMatchCell(const StockMatchLook &look)
    : ui::TableViewCell(QStringLiteral("KeyboardPortraitCell")), m_look(look)
{
    fdm = matchLabel(contentView(), 1000, look.codeSize, ui::colors::keyboardCodeText, Qt::AlignLeft);
    jc = matchLabel(contentView(), 1001, look.nameSize, ui::colors::textPrimary, Qt::AlignLeft);
    py = matchLabel(contentView(), 1002, look.pinyinSize, ui::colors::keyboardPinyinText, Qt::AlignRight);
    if (look.background.isValid())
        setBackgroundColor(look.background);
}

void StockMatchCell::show(const StockInformation &stock)
{
    fdm->setText(stock.fdm);
    jc->setText(stock.jc);
    py->setText(stock.py);
}

void StockMatchCell::resizeEvent(QResizeEvent *event)
{
    ui::TableViewCell::resizeEvent(event);
    const int w = contentView()->width();
    const int h = contentView()->height();
    // With the default look the name starts at 15 + 90 + 5 = 110. In a content view 375 wide the
    // pinyin starts at 375 - 80 - 15 = 280, which leaves 170 for the name.
    const int nameLeft = m_look.inset + m_look.codeWidth + m_look.nameGap;
    const int pinyinLeft = w - m_look.pinyinWidth - m_look.inset;
    fdm->setGeometry(m_look.inset, 0, m_look.codeWidth, h);
    // In a narrow row the pinyin column can start left of the name; the clamp then gives the name
    // width 0 instead of a negative one.
    jc->setGeometry(nameLeft, 0, std::max(0, pinyinLeft - nameLeft), h);
    py->setGeometry(pinyinLeft, 0, m_look.pinyinWidth, h);
}

StockMatchSource::StockMatchSource(std::function<const QList<StockInformation> &()> rows,
                                   std::function<void(int)> pick, StockMatchLook look, qreal rowHeight,
                                   bool animatedDeselect)
    : m_rows(std::move(rows)), m_pick(std::move(pick)), m_look(look), m_rowHeight(rowHeight),
      m_animatedDeselect(animatedDeselect)
{
}

int StockMatchSource::numberOfRowsInSection(ui::TableView *, int)
{
    return int(m_rows().size());
}

ui::TableViewCell *StockMatchSource::cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &path)
{
    // The cast is unchecked, so a cell queued in this table under this identifier has to be a
    // StockMatchCell. The text must stay equal to the one the cell's constructor passes.
    auto *cell = static_cast<StockMatchCell *>(table->dequeueReusableCell(QStringLiteral("KeyboardPortraitCell")));
    if (!cell)
        cell = new StockMatchCell(m_look);
    // A reused cell still holds the texts of its former row, so it is filled on both paths.
    cell->show(m_rows().at(path.row));
    return cell;
}

qreal StockMatchSource::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return m_rowHeight;
}

void StockMatchSource::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &path)
{
    table->deselectRowAtIndexPath(path, m_animatedDeselect);
    m_pick(path.row);
}

void StockMatchSource::scrollViewWillBeginDragging(ui::ScrollView *)
{
    if (onDragBegin)
        onDragBegin();
}
