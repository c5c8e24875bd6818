#pragma once

// The result of an ended team PK room: the winning team's name with its flag and its two players
// with the points they earned, or "打平" with all four players when the teams' gains are equal.
// The client decides the winner from the sums of the gains; the points come from the server.
#include "pk/StockTeamPKRecords.h"

#include "platform/TableViewCell.h"

#include <array>

class QLabel;
class QMXHeadView;

class StockTeamPKCommentResultCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("StockTeamPKCommentResultCellIdentifier");
    static constexpr int Height = 130;
    static inline const QString WinFlagImage = QStringLiteral("StockTeamPK_win_flag");
    static inline const QString ScoreIcon = QStringLiteral("StockTeamPK_score_icon");

    // What the row shows: the title, whether the flag shows, and the slot of each place 1 to 4
    // (null for a hidden place).
    struct Outcome {
        QString title;
        bool flag = false;
        std::array<const VsGameSlot *, 4> places{};
    };
    static Outcome outcome(const VsGameRoom &room);

    struct Place {
        QMXHeadView *head = nullptr;
        QLabel *name = nullptr;
        QLabel *scoreIcon = nullptr;
        QLabel *addScore = nullptr;
    };

    explicit StockTeamPKCommentResultCell(QWidget *parent = nullptr);
    void setCellInfo(const VsGameRoom &room);
    const VsGameRoom &cellInfo() const { return m_cellInfo; }

    QLabel *winTeam() const { return m_lbWinTeam; }
    QLabel *winFlag() const { return m_igWinFlag; }
    const Place &place(int index) const { return m_places.at(index); }

private:
    VsGameRoom m_cellInfo;
    QLabel *m_lbWinTeam = nullptr;
    QLabel *m_igWinFlag = nullptr;
    std::array<Place, 4> m_places;
};
