/*
 * Shows one voter as a face over a name and puts off the picture until the grid scrolls near the
 * tile. The constructor places the two children and ends in setVoter, which draws the placeholder
 * face and clears m_avatarAsked. The grid then passes its tiles through viewSpan and loadIfIn, and
 * loadAvatar sets the flag and asks with the real address.
 */
#include "vote/VoterTile.h"

#include "core/QMXScrollView.h"
#include "platform/Fonts.h"
#include "toolkit/QMXHeadView.h"

#include <QLabel>

VoterTile::VoterTile(const Style &style, const RoraduroComponent &voter, const QPoint &at, QWidget *parent)
    : QWidget(parent), m_style(style), m_bounds(QRect(QPoint(), style.size).united(style.avatar).united(style.name))
{
    moveTile(at);
    // Children sit relative to the corner of m_bounds, not of the tile: if the avatar reaches
    // furthest left, at x = -4, the bounds start there, origin.x() is 4 and the child lands at 0.
    const QPoint origin = -m_bounds.topLeft();
    m_headImage = new QMXHeadView(style.avatar.translated(origin), this);
    m_headImage->move(style.avatar.topLeft() + origin);
    m_friendName = new QLabel(this);
    m_friendName->setTextFormat(Qt::PlainText);
    m_friendName->setGeometry(style.name.translated(origin));
    m_friendName->setFont(ui::systemFont(style.fontSize, style.bold));
    m_friendName->setAlignment(Qt::AlignCenter);
    ui::setTextColor(m_friendName, style.color);
    m_friendName->setAttribute(Qt::WA_TranslucentBackground);
    setVoter(voter);
}

void VoterTile::moveTile(const QPoint &at)
{
    m_at = at;
    setGeometry(m_bounds.translated(at));
}

void VoterTile::setVoter(const RoraduroComponent &voter)
{
    if (m_friendName->text() != voter.name) {
        m_friendName->setText(voter.name);
        ui::fitTextToWidth(m_friendName, m_style.fontSize, m_style.minimumFontSize);
    }
    // Set outright: a reused tile must not keep the badge of the voter it showed before.
    m_headImage->setIsHiddenAccordingToUserLevel(voter.userLevel == 1 ? 1 : 0);
    if (m_avatarAsked && voter.headUrl == m_headUrl && voter.userId == m_userId && voter.userLevel == m_userLevel)
        return; // the same voter again: the picture shown (or on its way) stays
    m_headUrl = voter.headUrl;
    m_userId = voter.userId;
    m_userLevel = voter.userLevel;
    // Left set, the flag would make loadAvatar return early and the new voter would keep the drawn
    // face.
    m_avatarAsked = false;
    // No address yet: the drawn face and the tap to the user's page, without a cache look-up.
    m_headImage->showImageViewWithURL(QString(), true, m_userId, false, m_userLevel);
}

void VoterTile::loadAvatar()
{
    if (m_avatarAsked)
        return;
    m_avatarAsked = true;
    m_headImage->showImageViewWithURL(m_headUrl, true, m_userId, false, m_userLevel);
}

VoterTile::Span VoterTile::viewSpan(const QMXScrollView *grid)
{
    if (!grid)
        return {};
    const qreal top = grid->contentOffset().y();
    // An offset of 300 in a grid 200 high gives 199 to 601.
    return {top - grid->height() / 2.0 - 1, top + grid->height() * 1.5 + 1};
}

void VoterTile::loadIfIn(VoterTile *tile, const Span &span)
{
    if (!tile->m_avatarAsked && tile->y() + tile->height() > span.top && tile->y() < span.bottom)
        tile->loadAvatar();
}
