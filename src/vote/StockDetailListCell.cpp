/*
 * Builds one table row from plain labels and a trailing arrow, then fills and places them. The
 * constructor makes the labels once with their fonts, colours and tags; a fill replaces only the
 * texts and ends in a layout pass, so a reused cell can take another stock. Names and count go
 * through friendsWithoutUser first, so the row depends on the user name passed in.
 */
#include "vote/StockDetailListCell.h"

#include "vote/StockPickPalette.h"
#include "vote/StockPickViews.h"
#include "vote/StockPickTexts.h"

#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"

#include <QLabel>

StockDetailListCell::StockDetailListCell(QWidget *parent) : ui::TableViewCell(Style::Default, Identifier, parent)
{
    setBackgroundColor(Qt::white);
    QWidget *content = contentView();
    m_name = stockpick::plainLabel(content, 16, stockpick::colors::rowTitle, true, NameTag);
    m_votes = stockpick::plainLabel(content, 14, stockpick::colors::count, false, VotesTag);
    m_votes->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_friendsCaption = stockpick::plainLabel(content, 12, stockpick::colors::rowMeta);
    m_friendsCaption->setText(QStringLiteral("好友"));
    m_friends = stockpick::plainLabel(content, 12, stockpick::colors::names, false, FriendsTag);
    m_friendsCount = stockpick::plainLabel(content, 12, stockpick::colors::count, false, FriendsCountTag);
    m_friendsCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAccessoryView(stockpick::rowArrow());
}

void StockDetailListCell::fill(const RoraduroComponent &stock, const QString &userName)
{
    m_name->setText(QStringLiteral("%1 %2").arg(stock.stockName, stock.fullCode));
    m_votes->setText(QStringLiteral("( %1 票 )").arg(stock.pcount));
    const stockpick::FriendsShown friends = stockpick::friendsWithoutUser(stock.friendNames, stock.friendsCount, userName);
    m_friends->setText(friends.names);
    // Text that is no number reads as 0, so the label still shows a figure.
    m_friendsCount->setText(QString::number(friends.count.trimmed().toInt()));
    layoutSubviews();
}

void StockDetailListCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    // The columns follow the content's width: at 300 the name ends at 195 and the votes start at
    // 196, the friends end at 245 and their count starts at 250.
    const int w = contentView()->width();
    m_name->setGeometry(15, 12, w - 120, 22);
    m_votes->setGeometry(w - 104, 12, 96, 22);
    m_friendsCaption->setGeometry(15, 42, 30, 18);
    m_friends->setGeometry(45, 42, w - 100, 18);
    m_friendsCount->setGeometry(w - 50, 42, 42, 18);
}
