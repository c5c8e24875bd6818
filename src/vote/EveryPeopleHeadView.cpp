#include "vote/EveryPeopleHeadView.h"

#include "vote/StockPickPalette.h"

namespace {

VoterTile::Style cellStyle()
{
    VoterTile::Style s;
    s.size = QSize(EveryPeopleHeadView::kSize, EveryPeopleHeadView::kSize);
    // 12.5 points in: the avatar is centred over the name.
    s.avatar = QRect(12, 0, 35, 35);
    s.name = QRect(0, 35, EveryPeopleHeadView::kSize, 25);
    s.fontSize = s.minimumFontSize = 14;
    s.bold = true;
    s.color = stockpick::colors::voterName;
    return s;
}

} // namespace

EveryPeopleHeadView::EveryPeopleHeadView(const RoraduroComponent &voter, qreal x, qreal y, QWidget *parent)
    : VoterTile(cellStyle(), voter, QPoint(qRound(x), qRound(y)), parent)
{
    setObjectName(QStringLiteral("everyPeopleHeadView"));
}
