/*
 * Builds one row of the vote list and puts a vote's texts into it. The constructor makes the
 * labels once with their fixed look; fill swaps in the texts of one record and then runs
 * layoutSubviews, which places the labels from the content view's current width. A row can
 * therefore be filled again for another vote without new widgets.
 */
#include "vote/RoraduroMainListCell.h"

#include "vote/StockPickPalette.h"
#include "vote/StockPickViews.h"

#include "toolkit/ElidedLabel.h"

#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"

#include <QLabel>

RoraduroMainListCell::RoraduroMainListCell(QWidget *parent) : ui::TableViewCell(Style::Default, Identifier, parent)
{
    setBackgroundColor(Qt::white);
    QWidget *content = contentView();
    // A creator's name of any length: what does not fit before the time ends in "…".
    m_creator = new ElidedLabel(content);
    m_creator->setTextFormat(Qt::PlainText);
    m_creator->setFont(ui::systemFont(14));
    ui::setTextColor(m_creator, stockpick::colors::rowText);
    ui::setTag(m_creator, CreatorTag);
    m_time = stockpick::plainLabel(content, 12, stockpick::colors::rowMeta, false, TimeTag);
    m_time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_title = stockpick::plainLabel(content, 17, stockpick::colors::rowTitle, true, TitleTag);
    m_countCaption = stockpick::plainLabel(content, 13, stockpick::colors::rowMeta);
    m_countCaption->setText(QStringLiteral("参与人数"));
    m_count = stockpick::plainLabel(content, 13, stockpick::colors::count, true, CountTag);
    m_notVoted = stockpick::plainLabel(content, 12, Qt::white, false, NotVotedTag);
    m_notVoted->setText(QStringLiteral("待投票"));
    m_notVoted->setAlignment(Qt::AlignCenter);
    // The radius is half the mark's height of 18 set in layoutSubviews, which makes the ends half
    // circles; change the two together.
    m_notVoted->setStyleSheet(QStringLiteral("background:%1;border-radius:9px;").arg(ui::colors::css(stockpick::colors::notVoted)));
    setAccessoryView(stockpick::rowArrow());
}

void RoraduroMainListCell::fill(const RoraduroComponent &vote)
{
    m_creator->setText(QStringLiteral("%1发起的评比").arg(vote.name));
    m_time->setText(vote.pickTime);
    m_title->setText(vote.pickTitle);
    m_count->setText(vote.pcount);
    // An empty or non-numeric value also converts to 0 and so shows the mark.
    m_notVoted->setVisible(vote.ispart.toInt() == 0);
    layoutSubviews();
}

void RoraduroMainListCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const int w = contentView()->width();
    // At a width of 320 the creator runs from 15 to 198 and the time from 200 to 314, which leaves
    // 2 points between them.
    m_creator->setGeometry(15, 12, w - 137, 20);
    m_time->setGeometry(w - 120, 12, 114, 20);
    m_title->setGeometry(15, 38, w - 25, 26);
    m_countCaption->setGeometry(15, 72, 56, 20);
    m_count->setGeometry(71, 72, 80, 20);
    m_notVoted->setGeometry(w - 62, 73, 52, 18);
}
