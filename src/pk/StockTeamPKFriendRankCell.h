#pragma once

// A row of the friends' ranking. Tags: 100 name and 109 level badge, 101 wins, 102 losses, 103 win
// rate, 104 avatar (not tappable), 105 points, 106 place text, 107 medal. Place 0 shows neither
// place nor medal, 1 to 3 the medals, any other place its number.
#include "pk/StockTeamPKRecords.h"

#include "platform/TableViewCell.h"

class QLabel;
class StockTeamPKHeadView;

class StockTeamPKFriendRankCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("StockTeamPKFriendRankCellIdentifier");
    static constexpr int Height = 72;

    explicit StockTeamPKFriendRankCell(QWidget *parent = nullptr);
    void setUser(const VsGameUser &user);
    // The view of a tag (100 to 109).
    QWidget *tagged(int tag) const;
    StockTeamPKHeadView *head() const { return m_head; }

private:
    QWidget *m_content = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_badge = nullptr;
    QLabel *m_win = nullptr;
    QLabel *m_lost = nullptr;
    QLabel *m_rate = nullptr;
    QLabel *m_points = nullptr;
    QLabel *m_place = nullptr;
    QLabel *m_medal = nullptr;
    StockTeamPKHeadView *m_head = nullptr;
};
