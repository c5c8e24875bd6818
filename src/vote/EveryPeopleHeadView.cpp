#include "vote/EveryPeopleHeadView.h"

#include "vote/StockPickPalette.h"

namespace {

constexpr int kNameInset = 3;

VoterTile::Style cellStyle()
{
    VoterTile::Style s;
    s.size = QSize(EveryPeopleHeadView::kSize, EveryPeopleHeadView::kSize);
    // 12.5 points in: the avatar is centred over the name.
    s.avatar = QRect(12, 0, 35, 35);
    // The name keeps 3 points from the cell's sides, so that neighbours' names never run into one
    // another; a name too wide at 14 points is set smaller, down to 10.
    s.name = QRect(kNameInset, 35, EveryPeopleHeadView::kSize - 2 * kNameInset, 25);
    s.fontSize = 14;
    s.minimumFontSize = 10;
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
