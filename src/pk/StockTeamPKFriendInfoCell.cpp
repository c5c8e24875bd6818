/*
 * Builds a fixed-position row for one friend and fills it from a user record. The constructor
 * creates the views once; setFriend then overwrites their contents for each friend, with the
 * gain's text and colour worked out by two static helpers.
 */
#include "pk/StockTeamPKFriendInfoCell.h"

#include "pk/PkPalette.h"
#include "pk/StockTeamPKBaseVC.h"
#include "pk/TeamPkViews.h"

#include "core/CommonUtil.h"
#include "platform/Fonts.h"
#include "platform/View.h"
#include "toolkit/QMXHeadView.h"

#include <QLabel>

namespace {

using teampkviews::label;

} // namespace

// Only the plus sign has to be added, as a negative number brings its own minus. 2 becomes
// "+2.00%" and 0 becomes "0.00%".
QString StockTeamPKFriendInfoCell::rateText(float rate)
{
    return rate > 0 ? QStringLiteral("+%1%").arg(double(rate), 0, 'f', 2) : QStringLiteral("%1%").arg(double(rate), 0, 'f', 2);
}

// Uses the same limit as rateText, so a text with a plus sign is always in the rise colour.
QColor StockTeamPKFriendInfoCell::rateColor(float rate)
{
    return rate > 0 ? pk::colors::teamRise : pk::colors::teamNoValue;
}

StockTeamPKFriendInfoCell::StockTeamPKFriendInfoCell(QWidget *parent) : ui::TableViewCell(Style::Default, Identifier, parent)
{
    setBackgroundColor(Qt::transparent);
    setSeparatorColor(pk::colors::teamPanelLine);
    CommonUtil::cellSelectedColorWichCell(this, pk::colors::teamRowSelected);
    QWidget *c = contentView();
    m_head = new QMXHeadView(QRect(12, 9, 48, 48), c);
    ui::setTag(m_head, 100);
    m_name = label(c, 101, QRect(70, 10, 130, 22), 15, pk::colors::teamZero, true);
    m_badge = label(c, 106, QRect(204, 13, 36, 16), 10, pk::colors::teamZero);
    m_win = label(c, 102, QRect(70, 36, 50, 18), 12, pk::colors::teamRise);
    m_lost = label(c, 103, QRect(120, 36, 50, 18), 12, pk::colors::teamFall);
    m_points = label(c, 104, QRect(170, 36, 68, 18), 12, pk::colors::teamLevel3);
    // The rate ends left of the table's letter index along the right edge.
    m_rate = label(c, 105, QRect(RateRight - 80, 36, 80, 20), 13, pk::colors::teamNoValue, true);
    // The label spans x 218 to 298, and right alignment keeps the percent signs of all rows in one
    // column.
    m_rate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void StockTeamPKFriendInfoCell::setFriend(const VsGameUser &user)
{
    m_head->showImageViewWithURL(user.headurl, false, user.userId, true, user.userLevel);
    StockTeamPKBaseVC::setLabelName(m_name, m_badge, user.name, user.cl);
    m_win->setText(QStringLiteral("胜:%1").arg(user.win));
    m_lost->setText(QStringLiteral("负:%1").arg(user.lost));
    m_points->setText(QStringLiteral("积分:%1").arg(user.myPoint));
    m_rate->setText(rateText(user.rate));
    // The colour must be set on every call; a reused cell would otherwise keep the previous
    // friend's.
    ui::setTextColor(m_rate, rateColor(user.rate));
}
