#pragma once

// One speaker in the room's carousel: the head in its frame, the name, when the floor was spoken
// and the floor's number. The highlighted speaker (the floor playing or chosen) gets the blue
// frame, and its floor number gives way to the progress bar below the head. The carousel paints its
// speakers itself (they are never shown on their own), so a head that arrives later is announced
// by contentChanged() for the carousel to paint again.
#include "talk/StockTalkRecords.h"

#include <QWidget>

class QLabel;
class QMXHeadView;

class StockTalkPlayerView : public QWidget {
    Q_OBJECT
public:
    static constexpr int FloorLabelTag = 11111;
    static constexpr QSize ItemSize{350, 121};

    explicit StockTalkPlayerView(QWidget *parent = nullptr);

    void setPlayItem(const StockTalkPlayItem &item);
    const StockTalkPlayItem &playItem() const { return m_playItem; }
    void setBlueBorder(bool highlighted);
    bool hasBlueBorder() const { return m_blueBorder; }

    QMXHeadView *headIV() const { return m_headIV; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *headTopIV() const { return m_headTopIV; }
    QLabel *floorLabel() const { return m_floorLabel; }

signals:
    // Something drawn changed after setPlayItem() (the head's picture came).
    void contentChanged();

private:
    StockTalkPlayItem m_playItem;
    bool m_blueBorder = false;
    QMXHeadView *m_headIV = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_timeLabel = nullptr;
    QLabel *m_headTopIV = nullptr;
    QLabel *m_floorLabel = nullptr;
};
