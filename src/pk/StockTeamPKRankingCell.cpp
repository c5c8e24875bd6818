/*
 * Lays out one row of the team ranking on a fixed 320 by 106 panel and fills it from a team
 * record. The labels and pictures are made once in the constructor; setGameTeam copies the record
 * and rewrites all of them, so a cell can be reused for another team.
 */
#include "pk/StockTeamPKRankingCell.h"

#include "pk/PkPalette.h"
#include "pk/PkScreenChrome.h"
#include "pk/StockTeamPKBaseVC.h"
#include "pk/StockTeamPKHeadView.h"
#include "pk/StockTeamPKRankBaseVC.h"
#include "pk/TeamPkViews.h"

#include "core/CommonUtil.h"

#include <QLabel>

using teampkviews::label;

StockTeamPKRankingCell::StockTeamPKRankingCell(QWidget *parent) : ui::TableViewCell(Style::Default, Identifier, parent)
{
    setBackgroundColor(Qt::transparent);
    setSeparatorVisible(false);
    CommonUtil::cellSelectedColorWichCell(this, pk::colors::teamRowSelected);
    auto *c = new teampkviews::Panel(contentView());
    c->setGeometry(0, 0, 320, Height);
    m_lbRanking = label(c, 0, QRect(8, 35, 40, 36), 18, pk::colors::teamMeta, true, Qt::AlignCenter);
    // The medal lies over the same spot as the place number; setCellShowData shows at most one of
    // the two.
    m_igTeamHonour = pkchrome::pictureView(c, QString(), QRect(10, 37, 36, 36));
    m_lbTeamName = label(c, 0, QRect(54, 14, 120, 22), 16, pk::colors::teamZero, true);
    m_lbWin = label(c, 0, QRect(54, 42, 56, 18), 13, pk::colors::teamRise);
    m_lbLose = label(c, 0, QRect(112, 42, 56, 18), 13, pk::colors::teamFall);
    label(c, 0, QRect(54, 68, 36, 18), 12, pk::colors::teamMeta)->setText(QStringLiteral("胜率"));
    m_lbRate = label(c, 0, QRect(88, 67, 86, 20), 14, pk::colors::teamZero, true);
    // Each member's avatar, name and level share a centre line: 188 + 22, 176 + 34 and 192 + 18
    // all give 210 for the first, and the second member's column lies 70 further right, at 280.
    m_igdfHeadOne = new StockTeamPKHeadView(QRect(188, 12, 44, 44), c);
    m_igdfHeadTwo = new StockTeamPKHeadView(QRect(258, 12, 44, 44), c);
    m_lbNameOne = label(c, 0, QRect(176, 60, 68, 16), 11, pk::colors::teamZero, false, Qt::AlignCenter);
    m_lbNameTwo = label(c, 0, QRect(246, 60, 68, 16), 11, pk::colors::teamZero, false, Qt::AlignCenter);
    m_igUser1Lv = label(c, 0, QRect(192, 80, 36, 16), 10, pk::colors::teamZero);
    m_igUser2Lv = label(c, 0, QRect(262, 80, 36, 16), 10, pk::colors::teamZero);
}

void StockTeamPKRankingCell::setGameTeam(const VsGameTeam &team)
{
    m_gameTeam = team;
    setCellShowData();
}

void StockTeamPKRankingCell::setCellShowData()
{
    // Each value is set even when it is empty, since a reused cell would otherwise keep the last
    // team's.
    const VsGameTeam &t = m_gameTeam;
    const QString medal = StockTeamPKRankBaseVC::medalPicture(t.rank);
    pkchrome::setPicture(m_igTeamHonour, medal);
    // Rank 2 shows the silver medal and hides the number; rank 7 has no medal picture, so the
    // number 7 appears instead.
    m_igTeamHonour->setVisible(!medal.isEmpty());
    // A team that has played no game yet has no place (0): the row shows none, as a friend's does.
    m_lbRanking->setText(t.rank > 0 ? QString::number(t.rank) : QString());
    m_lbRanking->setVisible(medal.isEmpty() && t.rank > 0);
    m_lbTeamName->setText(t.teamName);
    m_lbWin->setText(QStringLiteral("胜:%1").arg(t.win));
    m_lbLose->setText(QStringLiteral("负:%1").arg(t.lost));
    // The name and level labels go in together, as the helper fills both from the member's name
    // and level.
    StockTeamPKBaseVC::setLabelName(m_lbNameOne, m_igUser1Lv, t.nameOne, t.clOne);
    StockTeamPKBaseVC::setLabelName(m_lbNameTwo, m_igUser2Lv, t.nameTwo, t.clTwo);
    m_igdfHeadOne->showImageViewWithURL(t.headurlOne, true, t.userOneId, t.nameOne, true, t.isVipOne);
    m_igdfHeadTwo->showImageViewWithURL(t.headurlTwo, true, t.userTwoId, t.nameTwo, true, t.isVipTwo);
    StockTeamPKBaseVC::setLabelValue(m_lbRate, t.rate);
}
