#pragma once

#include "core/QMXBaseView.h"
#include "quiz/RuzevodovirRecords.h"

// The players of a game in a strip, five to a row: each one's avatar with a blue rim, the name
// under it and, in the avatar's corner, whether the player passed, failed or is still to play.
class RuzevodovirPlayerView : public QMXBaseView {
public:
    explicit RuzevodovirPlayerView(const QRect &frame = QRect(0, 0, 320, 75), QWidget *parent = nullptr);

    // Rebuilds the strip (which grows to the last name's bottom when that is lower).
    void setPlayersArray(const RuzevodovirUserList &players);
    const RuzevodovirUserList &playersArray() const { return m_playersArray; }
    // Whether a tap on an avatar opens that user's friend page (set before the players).
    void setCanGoFriendPage(bool can) { m_canGoFriendPage = can; }
    bool canGoFriendPage() const { return m_canGoFriendPage; }

    // The icon of a player's state ("" for none).
    static QString stateIcon(int state);

private:
    RuzevodovirUserList m_playersArray;
    bool m_canGoFriendPage = true;
};
