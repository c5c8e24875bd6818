#pragma once

#include "core/QMXBaseView.h"
#include "quiz/RuzevodovirRecords.h"

#include <QList>
#include <QPointer>

class QLabel;

// The players of a game in a strip, five to a row: each one's avatar with a blue rim, the name
// under it and, in the avatar's corner, whether the player passed, failed or is still to play.
//
// The strip keeps the height it was given (the screens lay out what follows from it); the names
// hang below its bottom, uncut: they live on a clear, touch-through band beside the strip in the
// strip's parent, which follows the strip's place, visibility and life. A strip without a parent
// keeps them as its own children.
class RuzevodovirPlayerView : public QMXBaseView {
public:
    explicit RuzevodovirPlayerView(const QRect &frame = QRect(0, 0, 320, 75), QWidget *parent = nullptr);
    // The widest a name is written: the avatars' pitch (55) less a gap of 5 to the next name, so
    // that five characters still fit at the smallest size.
    static constexpr int NameFitWidth = 50;
    ~RuzevodovirPlayerView() override;

    // Rebuilds the strip.
    void setPlayersArray(const RuzevodovirUserList &players);
    const RuzevodovirUserList &playersArray() const { return m_playersArray; }
    // Whether a tap on an avatar opens that user's friend page (set before the players).
    void setCanGoFriendPage(bool can) { m_canGoFriendPage = can; }
    bool canGoFriendPage() const { return m_canGoFriendPage; }

    // The icon of a player's state ("" for none).
    static QString stateIcon(int state);

    // The players' names, in player order, and the widget they are drawn on.
    const QList<QLabel *> &nameLabels() const { return m_names; }
    QWidget *nameBand() const { return m_band; }

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;

private:
    // The widget the names go on: the band in the parent, or the strip itself without a parent.
    QWidget *nameHost();
    void placeBand();

    RuzevodovirUserList m_playersArray;
    bool m_canGoFriendPage = true;
    QPointer<QWidget> m_band;
    QList<QLabel *> m_names;
    int m_namesBottom = 0; // the lowest name's bottom, in the strip's coordinates
};
