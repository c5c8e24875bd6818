/*
 * Draws one row of the friends' ranking. The constructor lays out all views once on a panel 320
 * wide, and setUser refills them for each user, choosing between a medal and a written place.
 */
#include "pk/StockTeamPKFriendRankCell.h"

#include "pk/PkPalette.h"
#include "pk/PkScreenChrome.h"
#include "pk/StockTeamPKBaseVC.h"
#include "pk/StockTeamPKHeadView.h"
#include "pk/StockTeamPKRankBaseVC.h"
#include "pk/TeamPkViews.h"

#include "core/CommonUtil.h"
#include "platform/View.h"

#include <QLabel>

using teampkviews::label;

StockTeamPKFriendRankCell::StockTeamPKFriendRankCell(QWidget *parent)
    : ui::TableViewCell(Style::Default, Identifier, parent)
{
    setBackgroundColor(Qt::transparent);
    setSeparatorVisible(false);
    CommonUtil::cellSelectedColorWichCell(this, pk::colors::teamRowSelected);
    auto *c = new teampkviews::Panel(contentView());
    c->setGeometry(0, 0, 320, Height);
    m_content = c;
    // Place text and medal share the left column (x 6 to 46 and 8 to 42), so setUser must never
    // show both.
    m_place = label(c, 106, QRect(6, 18, 40, 36), 17, pk::colors::teamMeta, true, Qt::AlignCenter);
    m_medal = pkchrome::pictureView(c, QString(), QRect(8, 19, 34, 34));
    ui::setTag(m_medal, 107);
    m_head = new StockTeamPKHeadView(QRect(50, 14, 44, 44), c);
    ui::setTag(m_head, 104);
    m_name = label(c, 100, QRect(102, 12, 110, 22), 15, pk::colors::teamZero, true);
    m_badge = label(c, 109, QRect(212, 15, 36, 16), 10, pk::colors::teamZero);
    m_win = label(c, 101, QRect(102, 40, 50, 18), 13, pk::colors::teamRise);
    m_lost = label(c, 102, QRect(152, 40, 50, 18), 13, pk::colors::teamFall);
    m_rate = label(c, 103, QRect(202, 39, 106, 20), 14, pk::colors::teamZero, true, Qt::AlignRight | Qt::AlignVCenter);
    m_points = label(c, 105, QRect(224, 12, 84, 22), 13, pk::colors::teamLevel3, false, Qt::AlignRight | Qt::AlignVCenter);
}

// Searches the panel that holds the row's views, so a tag is looked up within this cell alone.
QWidget *StockTeamPKFriendRankCell::tagged(int tag) const
{
    return ui::viewWithTag(m_content, tag);
}

// Sets every view's content and the visibility of medal and place on each call, so nothing of an
// earlier user remains in a reused cell.
void StockTeamPKFriendRankCell::setUser(const VsGameUser &user)
{
    StockTeamPKBaseVC::setLabelName(m_name, m_badge, user.name, user.cl);
    m_win->setText(QStringLiteral("胜:%1").arg(user.win));
    m_lost->setText(QStringLiteral("负:%1").arg(user.lost));
    StockTeamPKBaseVC::setLabelValue(m_rate, user.rate);
    m_points->setText(QStringLiteral("积分:%1").arg(user.myPoint));
    m_head->showImageViewWithURL(user.headurl, false, user.userId, user.name, true, user.userLevel);
    const QString medal = StockTeamPKRankBaseVC::medalPicture(user.rank);
    // The suffix is added only to a real name; an empty one must stay empty, or ".png" would be
    // taken for a picture.
    pkchrome::setPicture(m_medal, medal.isEmpty() ? QString() : medal + QStringLiteral(".png"));
    m_medal->setVisible(!medal.isEmpty());
    // Place 0 (and a place below it) is no place.
    m_place->setText(user.rank > 0 ? QString::number(user.rank) : QString());
    // The number needs both conditions: place 2 has a medal and hides it, place 12 has none and
    // shows "12", place 0 shows neither.
    m_place->setVisible(medal.isEmpty() && user.rank > 0);
}
