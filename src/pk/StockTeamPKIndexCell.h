#pragma once

// A room row of the team PK's lists: both teams with their names and gain sums, the room's state
// (picture and text), the four places and, once the room has ended, who won.
//
// A row is configured whole from its room, whatever it showed before. A place is vacant ("尚未匹配"
// and the unknown player's picture), holds a player with his stock and gain (any player of team 2
// counts as one, stock or not), or a team-1 player without a stock: then the action key of that
// place shows instead of the stock, "我要应战" for the user himself, else a reminder titled by the
// reminders sent. The result logos depend on the list: in the user's own games the logo sits on
// the user's side, elsewhere on the winner's; an even result shows the draw logo alone.
//
// Tags: 100/101 team names, 102/103 sums, 104 state picture, 105 state text, 106/107 result logos,
// 108 draw logo; for place s (2 t1One, 3 t1Two, 4 t2One, 5 t2Two) s00 avatar, s01 name, s02 stock
// name, s03 code, s04 gain, s05 action key (places 2 and 3), s06 level badge. The same row serves
// lists whose tags start elsewhere (tagBase).
#include "pk/StockTeamPKRecords.h"

#include "platform/TableViewCell.h"

#include <array>
#include <functional>

class QLabel;
class QPushButton;
class StockTeamPKHeadView;

class StockTeamPKIndexCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("StockTeamPKIndexCellIdentifie");
    static constexpr int Height = 178;
    static inline const QString WinLogo = QStringLiteral("StockTeamPK_index_cell_item_win_logo.png");
    static inline const QString LoseLogo = QStringLiteral("StockTeamPK_index_cell_item_lose_logo.png");
    static inline const QString DrawLogo = QStringLiteral("StockTeamPK_index_cell_item_draw_logo.png");
    static inline const QString UnknownImage = QStringLiteral("StockTeamPK_unknown_icon.png");

    // The list a row stands in: the user's own games, all games under way, the followed games, a
    // team's record (no action keys there: a team-1 player without a stock shows no stock).
    enum class List { Mine = 1, Playing = 2, Followed = 3, Record = 4 };

    // The state of a room by its flag: picture, text and the text's colour; false for a flag the
    // table does not know (then the row keeps the file's own look).
    struct State {
        QString picture;
        QString text;
        QColor colour;
    };
    static bool stateOf(int flag, State *state);
    // The action key of a team-1 player without a stock: "我要应战" for the user, else the reminder
    // by the reminders sent ("提醒Ta应战", "再次提醒Ta" for 1 and 2, "已提醒Ta" and no taps from 3).
    static QString actionTitle(bool isMe, qint64 remindcount, bool *enabled = nullptr);

    struct Place {
        StockTeamPKHeadView *head = nullptr;
        QLabel *name = nullptr;
        QLabel *stockName = nullptr;
        QLabel *code = nullptr;
        QLabel *score = nullptr;
        QPushButton *action = nullptr; // team 1 only
        QLabel *badge = nullptr;
    };

    // A key's tap: the cell and the key (accept for the user's own place, remind otherwise).
    std::function<void(StockTeamPKIndexCell *, QPushButton *)> joinTeamPKButtonClicked;
    std::function<void(StockTeamPKIndexCell *, QPushButton *)> remindButtonClicked;

    explicit StockTeamPKIndexCell(int tagBase = 100, QWidget *parent = nullptr);

    void setRoom(const VsGameRoom &room, List list, const QString &myUserId);
    const VsGameRoom &room() const { return m_room; }

    QLabel *teamName(int team) const { return team == 1 ? m_team1Name : m_team2Name; }
    QLabel *teamScore(int team) const { return team == 1 ? m_team1Score : m_team2Score; }
    QLabel *statePicture() const { return m_statePicture; }
    QLabel *stateText() const { return m_stateText; }
    // 1 team 1's side, 2 team 2's side, 0 the draw logo.
    QLabel *logo(int side) const { return side == 1 ? m_logo1 : side == 2 ? m_logo2 : m_drawLogo; }
    const Place &place(int index) const { return m_places.at(index); }

private:
    void fillPlace(int index, const VsGameSlot &slot, const QString &myUserId);

    VsGameRoom m_room;
    List m_list = List::Mine;
    QLabel *m_team1Name = nullptr;
    QLabel *m_team2Name = nullptr;
    QLabel *m_team1Score = nullptr;
    QLabel *m_team2Score = nullptr;
    QLabel *m_statePicture = nullptr;
    QLabel *m_stateText = nullptr;
    QLabel *m_logo1 = nullptr;
    QLabel *m_logo2 = nullptr;
    QLabel *m_drawLogo = nullptr;
    std::array<Place, 4> m_places;
};
