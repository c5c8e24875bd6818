#pragma once

#include "quiz/RuzevodovirRecords.h"

#include "platform/TableViewCell.h"

#include <QFont>
#include <QSize>

class QLabel;
class QMXHeadView;

// A room of the quiz's rooms list: the avatar and name of the person the room shows, the room's
// state line (yellow while the game waits for the user), its start time and its players. The
// state line and the players wrap within 246 points; the row grows with them.
class RuzevodovirIndexListCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("RuzevodovirIndexListCell");
    static constexpr int TextWidth = 246;
    static constexpr int TextLeft = 66;
    static constexpr int DescFontSize = 14;
    static constexpr int PlayersFontSize = 16;
    static constexpr int TimeHeight = 21;
    static constexpr int MinHeight = 66;

    explicit RuzevodovirIndexListCell(QWidget *parent = nullptr);

    // `myName` is the signed-in user's name, which turns a waiting room's line yellow.
    void setRoomItem(const RuzevodovirIndexRoomListItem &item, const QString &myName);
    const RuzevodovirIndexRoomListItem &roomItem() const { return m_roomItem; }

    // The size of a text in the system font of that size, wrapped within `width` (20000 high).
    static QSize getPerfectSizeByText(const QString &text, int fontSize, int width);
    static int getHeightByItem(const RuzevodovirIndexRoomListItem &item);
    // Whether the room's state line is shown (states 0 to 2).
    static bool showsState(const RuzevodovirIndexRoomListItem &item);
    static bool isWaitingForMe(const RuzevodovirIndexRoomListItem &item, const QString &myName);

    QMXHeadView *headImageView() const { return m_head; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *gameStateLabel() const { return m_state; }
    QLabel *timeLabel() const { return m_time; }
    QLabel *playersLabel() const { return m_players; }

private:
    RuzevodovirIndexRoomListItem m_roomItem;
    QMXHeadView *m_head;
    QLabel *m_name;
    QLabel *m_state;
    QLabel *m_time;
    QLabel *m_players;
};
