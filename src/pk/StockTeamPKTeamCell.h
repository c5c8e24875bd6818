#pragma once

// A team row: the team's name, wins, losses and average gain, and both members with avatar (a tap
// opens the member's player card), name and level badge; on the player's own page an edit key for
// renaming. Tags 100 name, 101 wins, 102 losses, 103 rate, 104/105 avatars, 106/107 names, 108 the
// edit key, 109/110 badges.
#include "pk/StockTeamPKRecords.h"

#include "platform/TableViewCell.h"

#include <functional>

class QLabel;
class QPushButton;
class StockTeamPKHeadView;

class StockTeamPKTeamCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("StockTeamPKTeamCellIdentifier");
    static constexpr int Height = 84;

    explicit StockTeamPKTeamCell(QWidget *parent = nullptr);
    void setTeam(const VsGameTeam &team);
    // Shows the edit key; its tap reaches `edit` with this cell.
    void setEditable(std::function<void(StockTeamPKTeamCell *)> edit);
    QPushButton *editButton() const { return m_edit; }
    const VsGameTeam &team() const { return m_team; }

    QLabel *nameLabel() const { return m_name; }
    QLabel *winLabel() const { return m_win; }
    QLabel *lostLabel() const { return m_lost; }
    QLabel *rateLabel() const { return m_rate; }
    StockTeamPKHeadView *head(int member) const { return member == 1 ? m_head1 : m_head2; }
    QLabel *memberName(int member) const { return member == 1 ? m_name1 : m_name2; }

private:
    VsGameTeam m_team;
    QLabel *m_name = nullptr;
    QLabel *m_win = nullptr;
    QLabel *m_lost = nullptr;
    QLabel *m_rate = nullptr;
    StockTeamPKHeadView *m_head1 = nullptr;
    StockTeamPKHeadView *m_head2 = nullptr;
    QLabel *m_name1 = nullptr;
    QLabel *m_name2 = nullptr;
    QLabel *m_badge1 = nullptr;
    QLabel *m_badge2 = nullptr;
    QPushButton *m_edit = nullptr;
    std::function<void(StockTeamPKTeamCell *)> m_editClicked;
};
