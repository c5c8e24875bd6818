#pragma once

// The contest at the top of a team PK room: the period, the follow key, each team's name, total
// gain and (while the game runs) its highlight, and for each of the four places the player with
// avatar, name and level, his stock and gain, his record (average gain, wins, losses) and, for
// team 1, the accept or remind key of a player who has not named his stock yet.
//
// A place takes one of four states: no player ("尚未匹配" and the unknown player's picture), a
// player with a stock (every place of team 2 counts as one), the user himself without a stock
// ("应 战"), or a teammate without one (a reminder key titled by the reminders already sent).
#include "pk/StockTeamPKRecords.h"

#include "platform/TableViewCell.h"

#include <QVariantMap>

#include <array>
#include <functional>

class QLabel;
class QPushButton;
class StockTeamPKCommentTopCell;
class StockTeamPKHeadView;

// Every call optional: an empty function is not answered.
struct StockTeamPKCommentTopCellDelegate {
    std::function<void(StockTeamPKCommentTopCell *, bool isFocus)> focusCompetitionButtonPressed;
    std::function<void(StockTeamPKCommentTopCell *, QPushButton *)> remindButtonClicked;
    std::function<void(StockTeamPKCommentTopCell *, QPushButton *)> joinTeamPKButtonClicked;
    // A place's stock line, by place 0 to 3 (team 1's first and second, team 2's first and second).
    std::function<void(int place)> stockButtonPressed;
};

class StockTeamPKCommentTopCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("StockTeamPKCommentTopCellIdentifier");
    static constexpr int Height = 475;
    static inline const QString FocusImage = QStringLiteral("StockTeamPK_comment_focus_btn");
    static inline const QString UnfocusImage = QStringLiteral("StockTeamPK_comment_unfocus_btn");
    static inline const QString UnknownImage = QStringLiteral("StockTeamPK_unknown_icon.png");

    enum class SlotState { Vacant, WithStock, Accept, Remind };
    // The state of a place: `team1` for the places of team 1.
    static SlotState slotState(const VsGameSlot &slot, bool team1, const QString &myUserId);
    // The reminder key's title by the reminders sent, and whether it still takes taps.
    static QString remindTitle(qint64 remindcount, bool *enabled = nullptr);

    // The widgets of one place.
    struct Place {
        StockTeamPKHeadView *head = nullptr;
        QLabel *name = nullptr;
        QLabel *level = nullptr;
        QPushButton *stockButton = nullptr;
        QLabel *stockName = nullptr;
        QLabel *score = nullptr;
        QLabel *rate = nullptr;
        QLabel *win = nullptr;
        QLabel *lost = nullptr;
        QPushButton *remind = nullptr; // team 1 only
    };

    explicit StockTeamPKCommentTopCell(QWidget *parent = nullptr);

    void setDelegate(StockTeamPKCommentTopCellDelegate delegate) { m_delegate = std::move(delegate); }
    // Fills the contest from the room; `myUserId` decides which place is the user's.
    void setCellInfoData(const VsGameRoom &room, bool isEnd, const QString &myUserId);
    // The detail reply: the follow state ("isAtt") and every player's record ("VsGameUser" + id).
    void setDetailDic(const QVariantMap &detail);
    void setPersonDetailInfo();
    // After a follow or unfollow the server took.
    void setFocusState(bool isFocus);
    bool isFocus() const { return m_bIsfocus; }
    const VsGameRoom &cellInfo() const { return m_cellInfo; }

    QLabel *competitionTime() const { return m_lbCompetitionTime; }
    QPushButton *focusButton() const { return m_btnFocus; }
    QLabel *teamName(int team) const { return team == 1 ? m_lbTeam1Name : m_lbTeam2Name; }
    QLabel *teamScore(int team) const { return team == 1 ? m_lbTeam1Score : m_lbTeam2Score; }
    QWidget *teamHighlight(int team) const { return team == 1 ? m_igTeam1Highlight : m_igTeam2Highlight; }
    const Place &place(int index) const { return m_places.at(index); }

private:
    Place makePlace(int index, const QRect &area);
    void fillPlace(int index, const VsGameSlot &slot, bool team1, const QString &myUserId);
    const VsGameSlot &slotAt(int index) const;

    VsGameRoom m_cellInfo;
    QVariantMap m_detailDic;
    bool m_bIsfocus = false;
    bool m_bIsEnd = false;
    StockTeamPKCommentTopCellDelegate m_delegate;
    QLabel *m_lbCompetitionTime = nullptr;
    QPushButton *m_btnFocus = nullptr;
    QLabel *m_lbTeam1Name = nullptr;
    QLabel *m_lbTeam2Name = nullptr;
    QLabel *m_lbTeam1Score = nullptr;
    QLabel *m_lbTeam2Score = nullptr;
    QWidget *m_igTeam1Highlight = nullptr;
    QWidget *m_igTeam2Highlight = nullptr;
    std::array<Place, 4> m_places;
};
