/*
 * Shows one team in a fixed layout 320 wide and 84 high. The constructor creates the labels,
 * avatars and edit key once, and setTeam then refills them for whichever team the row shows, so a
 * cell can be reused while scrolling. The edit key is set apart from the team: it stays hidden
 * until setEditable gives it a handler, and setTeam leaves it as it is.
 */
#include "pk/StockTeamPKTeamCell.h"

#include "pk/PkPalette.h"
#include "pk/StockTeamPKBaseVC.h"
#include "pk/StockTeamPKHeadView.h"
#include "pk/TeamPkViews.h"

#include "core/CommonUtil.h"
#include "platform/Fonts.h"
#include "platform/View.h"

#include <QLabel>
#include <QPushButton>

namespace {

using teampkviews::label;

} // namespace

StockTeamPKTeamCell::StockTeamPKTeamCell(QWidget *parent) : ui::TableViewCell(Style::Default, Identifier, parent)
{
    setBackgroundColor(Qt::transparent);
    setSeparatorVisible(false);
    CommonUtil::cellSelectedColorWichCell(this, pk::colors::teamRowSelected);
    auto *c = new teampkviews::Panel(contentView());
    c->setGeometry(0, 0, 320, Height);
    m_name = label(c, 100, QRect(14, 10, 100, 22), 16, pk::colors::teamZero, true);
    m_win = label(c, 101, QRect(14, 36, 50, 18), 13, pk::colors::teamRise);
    m_lost = label(c, 102, QRect(64, 36, 50, 18), 13, pk::colors::teamFall);
    label(c, 0, QRect(14, 56, 60, 18), 12, pk::colors::teamMeta)->setText(QStringLiteral("平均收益"));
    m_rate = label(c, 103, QRect(74, 55, 90, 20), 14, pk::colors::teamZero, true);
    // The members stand in two columns centred on x = 190 and x = 266: for the first, 170 + 20 for
    // the avatar, 160 + 30 for the name and 172 + 18 for the badge. Move all three together. The
    // "&" is centred at 228, halfway between.
    m_head1 = new StockTeamPKHeadView(QRect(170, 10, 40, 40), c);
    ui::setTag(m_head1, 104);
    m_head2 = new StockTeamPKHeadView(QRect(246, 10, 40, 40), c);
    ui::setTag(m_head2, 105);
    m_name1 = label(c, 106, QRect(160, 52, 60, 16), 11, pk::colors::teamZero);
    m_name1->setAlignment(Qt::AlignCenter);
    m_name2 = label(c, 107, QRect(236, 52, 60, 16), 11, pk::colors::teamZero);
    m_name2->setAlignment(Qt::AlignCenter);
    m_badge1 = label(c, 109, QRect(172, 68, 36, 14), 10, pk::colors::teamZero);
    m_badge2 = label(c, 110, QRect(248, 68, 36, 14), 10, pk::colors::teamZero);
    auto *vs = label(c, 0, QRect(212, 20, 32, 20), 13, pk::colors::teamAccent, true);
    vs->setAlignment(Qt::AlignCenter);
    vs->setText(QStringLiteral("&"));
    m_edit = new QPushButton(QStringLiteral("改名"), c);
    // Fits between the team name, which ends at x = 114, and the first avatar at 170.
    m_edit->setGeometry(116, 10, 44, 22);
    m_edit->setFont(ui::systemFont(12));
    m_edit->setStyleSheet(QStringLiteral("QPushButton { color: rgb(0,160,233); border: 1px solid rgb(0,160,233);"
                                         " border-radius: 4px; background: transparent; }"));
    ui::setTag(m_edit, 108);
    m_edit->hide();
    // The handler is looked up at the time of the tap, so setEditable can replace it later without
    // a new connection. It receives the cell, whose team() gives the team shown now, not the one
    // shown when the handler was set.
    connect(m_edit, &QPushButton::clicked, this, [this] {
        if (m_editClicked)
            m_editClicked(this);
    });
}

void StockTeamPKTeamCell::setEditable(std::function<void(StockTeamPKTeamCell *)> edit)
{
    m_editClicked = std::move(edit);
    // An empty function hides the key again, so the key is visible just when a tap has somewhere
    // to go.
    m_edit->setVisible(bool(m_editClicked));
}

void StockTeamPKTeamCell::setTeam(const VsGameTeam &team)
{
    // Keeps a copy, so team() stays valid when the list's own rows are cleared or replaced. A
    // field added to the cell must be set here for any team, or a reused cell would show the
    // previous team's value.
    m_team = team;
    m_name->setText(team.teamName);
    m_win->setText(QStringLiteral("胜:%1").arg(team.win));
    m_lost->setText(QStringLiteral("负:%1").arg(team.lost));
    StockTeamPKBaseVC::setLabelValue(m_rate, team.rate);
    m_head1->showImageViewWithURL(team.headurlOne, true, team.userOneId, team.nameOne, true, team.isVipOne);
    m_head2->showImageViewWithURL(team.headurlTwo, true, team.userTwoId, team.nameTwo, true, team.isVipTwo);
    StockTeamPKBaseVC::setLabelName(m_name1, m_badge1, team.nameOne, team.clOne);
    StockTeamPKBaseVC::setLabelName(m_name2, m_badge2, team.nameTwo, team.clTwo);
}
