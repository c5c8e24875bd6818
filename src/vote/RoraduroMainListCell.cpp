#include "vote/RoraduroMainListCell.h"

#include "vote/StockPickPalette.h"

#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"

#include <QLabel>

namespace {

QLabel *rowLabel(QWidget *parent, int size, const QColor &color, int tag, bool bold = false)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(ui::systemFont(size, bold));
    ui::setTextColor(l, color);
    if (tag)
        ui::setTag(l, tag);
    return l;
}

} // namespace

RoraduroMainListCell::RoraduroMainListCell(QWidget *parent) : ui::TableViewCell(Style::Default, Identifier, parent)
{
    setBackgroundColor(Qt::white);
    QWidget *content = contentView();
    m_creator = rowLabel(content, 14, stockpick::colors::rowText, CreatorTag);
    m_time = rowLabel(content, 12, stockpick::colors::rowMeta, TimeTag);
    m_time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_title = rowLabel(content, 17, stockpick::colors::rowTitle, TitleTag, true);
    m_countCaption = rowLabel(content, 13, stockpick::colors::rowMeta, 0);
    m_countCaption->setText(QStringLiteral("参与人数"));
    m_count = rowLabel(content, 13, stockpick::colors::count, CountTag, true);
    m_notVoted = rowLabel(content, 12, Qt::white, NotVotedTag);
    m_notVoted->setText(QStringLiteral("待投票"));
    m_notVoted->setAlignment(Qt::AlignCenter);
    m_notVoted->setStyleSheet(QStringLiteral("background:%1;border-radius:9px;").arg(ui::colors::css(stockpick::colors::notVoted)));
    auto *arrow = new QLabel;
    arrow->setPixmap(platform::Bundle::image(QStringLiteral("cell_default_arrow"), QSize(10, 14)));
    arrow->setFixedSize(10, 14);
    setAccessoryView(arrow);
}

void RoraduroMainListCell::fill(const RoraduroComponent &vote)
{
    m_creator->setText(QStringLiteral("%1发起的评比").arg(vote.name));
    m_time->setText(vote.pickTime);
    m_title->setText(vote.pickTitle);
    m_count->setText(vote.pcount);
    m_notVoted->setVisible(vote.ispart.toInt() == 0);
    layoutSubviews();
}

void RoraduroMainListCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const int w = contentView()->width();
    m_creator->setGeometry(15, 12, w - 143, 20);
    m_time->setGeometry(w - 126, 12, 120, 20);
    m_title->setGeometry(15, 38, w - 25, 26);
    m_countCaption->setGeometry(15, 72, 56, 20);
    m_count->setGeometry(71, 72, 80, 20);
    m_notVoted->setGeometry(w - 62, 73, 52, 18);
}
