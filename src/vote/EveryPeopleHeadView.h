#pragma once

// One voter of the invitee page's grid: a 60 × 60 tile with the voter's avatar (35 × 35 at
// (12.5, 0), tappable to open the user, square corners, the VIP badge by level) and the name under
// it, bold 14, centred.
#include "vote/VoterTile.h"

class EveryPeopleHeadView : public VoterTile {
    Q_OBJECT
public:
    static constexpr int kSize = 60;

    EveryPeopleHeadView(const RoraduroComponent &voter, qreal x, qreal y, QWidget *parent = nullptr);
};
