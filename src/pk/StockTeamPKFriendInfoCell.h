#pragma once

// A friend on the team forming screen: avatar, name with level colour and badge, wins, losses,
// points and average gain ("+2.00%" in red above 0, else "-1.50%" / "0.00%" in grey). Tags 100
// avatar, 101 name, 102 wins, 103 losses, 104 points, 105 rate, 106 badge.
#include "pk/StockTeamPKRecords.h"

#include "platform/TableViewCell.h"

class QLabel;
class QMXHeadView;

class StockTeamPKFriendInfoCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("FriendInfoCellIdentifier");
    static constexpr int Height = 66;
    // Where the rate ends: left of the table's letter index (16 points) with a small gap.
    static constexpr int RateRight = 320 - 16 - 6;

    static QString rateText(float rate);
    static QColor rateColor(float rate);

    explicit StockTeamPKFriendInfoCell(QWidget *parent = nullptr);
    void setFriend(const VsGameUser &user);

    QLabel *nameLabel() const { return m_name; }
    QLabel *rateLabel() const { return m_rate; }

private:
    QMXHeadView *m_head = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_win = nullptr;
    QLabel *m_lost = nullptr;
    QLabel *m_points = nullptr;
    QLabel *m_rate = nullptr;
    QLabel *m_badge = nullptr;
};
