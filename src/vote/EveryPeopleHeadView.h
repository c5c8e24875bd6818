#pragma once

// One voter of the invitee page's grid: a 60 × 60 view with the voter's avatar (35 × 35 at
// (12.5, 0), tappable to open the user, square corners, the VIP badge by level) and the name under
// it, bold 14, centred.
#include "vote/RoraduroComponent.h"

#include <QWidget>

class QLabel;
class QMXHeadView;

class EveryPeopleHeadView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 60;

    EveryPeopleHeadView(const RoraduroComponent &voter, qreal x, qreal y, QWidget *parent = nullptr);

    QMXHeadView *headImage() const { return m_headImage; }
    QLabel *friendName() const { return m_friendName; }

private:
    QMXHeadView *m_headImage;
    QLabel *m_friendName;
};
