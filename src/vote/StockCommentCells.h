#pragma once

// The rows of one stock's comment page in a stock-pick vote.
//
// VoteCommentInfoCell ("voteCommentInfoCellIdentifier") heads the list, views by tag: 50 the stock
// (name and code), 51 its votes, 52 a strip of the voters who kept it (60-point tiles 65 apart,
// hidden without voters, filled once per cell), 53 the key to the full list of voters. 160 points
// high with voters, 80 without.
//
// StockCommentListCell ("commentCellIdentifier") is a text comment, views by tag: 101 the avatar,
// 102 the name, 103 the comment (rich text 242 wide), 104 the time, 105 the bubble
// "GV_model_left.png" stretched from its caps 21 and 25. The text takes its optimum height + 5, at
// least 19; the bubble 34 more; the row 53 more (72 for one short line).
//
// StockCommentVoiceListCell ("StockCommentVoiceListCellIdentifier") is a voice comment, 75 high:
// 101 avatar, 102 name, 103 the words with it (a reply's prefix), 104 time, 106 the voice (show type
// 2, 80 to 220 wide).
//
// Names and texts from other users are shown as plain text (the rich text is the parser's escaped
// markup).
#include "vote/RoraduroComponent.h"

#include "platform/TableViewCell.h"

#include <QList>

#include <algorithm>
#include <cmath>

class CappedPictureView;
class QLabel;
class QMXHeadView;
class QMXScrollView;
class QMXVoicePlayView;
class QPushButton;
class RCLabel;
class VoterTile;

class VoteCommentInfoCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("voteCommentInfoCellIdentifier");
    static constexpr int kHeightWithVoters = 160;
    static constexpr int kHeightWithoutVoters = 80;
    static constexpr int kStripTileWidth = 60;
    static constexpr int kStripTileStep = 65;

    VoteCommentInfoCell();

    static int rowHeight(bool hasVoters) { return hasVoters ? kHeightWithVoters : kHeightWithoutVoters; }

    // The title and the count always; the strip shown only with voters, and filled the first time.
    void fill(const QString &title, qint64 voteCount, const RoraduroList &voters);

    QLabel *titleLabel() const { return m_title; }
    QLabel *countLabel() const { return m_count; }
    QMXScrollView *votersStrip() const { return m_strip; }
    QPushButton *moreVotersButton() const { return m_more; }
    const QList<VoterTile *> &stripTiles() const { return m_tiles; }

private:
    void addVotePeopleHeadImageToView(const RoraduroList &voters);

    QLabel *m_title = nullptr;
    QLabel *m_count = nullptr;
    QMXScrollView *m_strip = nullptr;
    QPushButton *m_more = nullptr;
    QList<VoterTile *> m_tiles;
};

class StockCommentListCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("commentCellIdentifier");
    static inline const QString BubbleImage = QStringLiteral("GV_model_left.png");
    static constexpr int kTextWidth = 242;
    static constexpr int kBubbleLeftCap = 21;
    static constexpr int kBubbleTopCap = 25;

    StockCommentListCell();

    // The comment's height for a text whose optimum height at 242 points is `optimum`.
    static int labelHeight(qreal optimum) { return std::max(19, int(std::ceil(optimum)) + 5); }
    static int bubbleHeight(qreal optimum) { return labelHeight(optimum) + 34; }
    static int rowHeight(qreal optimum)
    {
        const int h = int(std::ceil(optimum)) + 5;
        return h < 19 ? 72 : h + 53;
    }

    // `optimum` as measured for the comment's rich text.
    void fill(const RoraduroComponent &comment, qreal optimum);

    QMXHeadView *avatar() const { return m_avatar; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *timeLabel() const { return m_time; }
    RCLabel *textLabel() const { return m_text; }
    CappedPictureView *bubble() const { return m_bubble; }

private:
    QMXHeadView *m_avatar = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_time = nullptr;
    CappedPictureView *m_bubble = nullptr;
    RCLabel *m_text = nullptr;
};

class StockCommentVoiceListCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("StockCommentVoiceListCellIdentifier");
    static constexpr int kHeight = 75;

    StockCommentVoiceListCell();

    void fill(const RoraduroComponent &comment);

    QMXHeadView *avatar() const { return m_avatar; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *msgLabel() const { return m_msg; }
    QLabel *timeLabel() const { return m_time; }
    QMXVoicePlayView *voiceView() const { return m_voice; }

private:
    QMXHeadView *m_avatar = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_msg = nullptr;
    QLabel *m_time = nullptr;
    QMXVoicePlayView *m_voice = nullptr;
};
