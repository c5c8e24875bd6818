#pragma once

// A row of the team ranking: the place (a medal for the first three, else the number), the team's
// name, wins and losses, its win rate, and both members with tappable avatar, name and level badge.
#include "pk/StockTeamPKRecords.h"

#include "platform/TableViewCell.h"

class QLabel;
class StockTeamPKHeadView;

class StockTeamPKRankingCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("StockTeamPKRankingCellIdentifier");
    static constexpr int Height = 106;

    explicit StockTeamPKRankingCell(QWidget *parent = nullptr);

    void setGameTeam(const VsGameTeam &team);
    const VsGameTeam &gameTeam() const { return m_gameTeam; }

    QLabel *lbRanking() const { return m_lbRanking; }
    QLabel *igTeamHonour() const { return m_igTeamHonour; }
    QLabel *lbTeamName() const { return m_lbTeamName; }
    QLabel *lbWin() const { return m_lbWin; }
    QLabel *lbLose() const { return m_lbLose; }
    QLabel *lbRate() const { return m_lbRate; }
    StockTeamPKHeadView *head(int member) const { return member == 1 ? m_igdfHeadOne : m_igdfHeadTwo; }
    QLabel *memberName(int member) const { return member == 1 ? m_lbNameOne : m_lbNameTwo; }
    QLabel *memberLevel(int member) const { return member == 1 ? m_igUser1Lv : m_igUser2Lv; }

private:
    void setCellShowData();

    VsGameTeam m_gameTeam;
    QLabel *m_lbRanking = nullptr;
    QLabel *m_igTeamHonour = nullptr;
    QLabel *m_lbTeamName = nullptr;
    QLabel *m_lbWin = nullptr;
    QLabel *m_lbLose = nullptr;
    QLabel *m_lbRate = nullptr;
    StockTeamPKHeadView *m_igdfHeadOne = nullptr;
    StockTeamPKHeadView *m_igdfHeadTwo = nullptr;
    QLabel *m_lbNameOne = nullptr;
    QLabel *m_lbNameTwo = nullptr;
    QLabel *m_igUser1Lv = nullptr;
    QLabel *m_igUser2Lv = nullptr;
};
