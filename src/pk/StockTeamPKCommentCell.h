#pragma once

// The rows of a team PK room's comment board. A text row shows the author (avatar opening his
// player card, name and "LV.n" in his level's colour), the time ("MM-dd HH:mm") and the text with
// its links; a voice row shows the reply prefix, when there is one, above the voice.
//
// Every row is 82 points high plus what the text needs beyond one line (increaseHeight).
#include "pk/StockTeamPKRecords.h"

#include "platform/TableViewCell.h"

class MLEmojiLabel;
class QLabel;
class QMXVoicePlayView;
class StockTeamPKHeadView;

class StockTeamPKCommentCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("StockTeamPKCommentCellIdentifier");
    static constexpr int BaseHeight = 82;
    static constexpr int ContentWidth = 249;
    static constexpr int ContentX = 60;
    static constexpr int ContentY = 40;
    static constexpr int OneLine = 21;

    explicit StockTeamPKCommentCell(QWidget *parent = nullptr);

    // The extra height of a content: its laid-out height (249 wide, 16 points) + 2, less one line;
    // 0 when that is below one line.
    static int getIncreateHeightOfContent(const QString &content);
    // The same from the text's laid-out height.
    static int increaseForFittedHeight(int fitted) { return fitted + 2 < OneLine ? 0 : fitted + 2 - OneLine; }
    static int rowHeight(const VSGameComment &comment) { return BaseHeight + getIncreateHeightOfContent(comment.content); }
    // The reply line of a voice comment: its content without "[语音]".
    static QString replyText(const QString &content);

    virtual void setCellComment(const VSGameComment &comment);
    const VSGameComment &cellComment() const { return m_cellComment; }

    StockTeamPKHeadView *head() const { return m_igdfHead; }
    QLabel *nameLabel() const { return m_lbName; }
    QLabel *levelLabel() const { return m_lbLevel; }
    QLabel *createTimeLabel() const { return m_lbCreateTime; }
    MLEmojiLabel *contentLabel() const { return m_rclbContent; }

protected:
    StockTeamPKCommentCell(const QString &identifier, bool withText, QWidget *parent);
    // Author, level and time, shared by both rows.
    void fillAuthor(const VSGameComment &comment);

    VSGameComment m_cellComment;
    StockTeamPKHeadView *m_igdfHead = nullptr;
    QLabel *m_lbName = nullptr;
    QLabel *m_lbLevel = nullptr;
    QLabel *m_lbCreateTime = nullptr;
    MLEmojiLabel *m_rclbContent = nullptr;
};

class StockTeamPKCommentVoiceCell : public StockTeamPKCommentCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("StockTeamPKCommentVoiceCellIdentifier");
    static constexpr int VoiceYWithReply = 48;
    static constexpr int VoiceY = 36;

    explicit StockTeamPKCommentVoiceCell(QWidget *parent = nullptr);
    // Show type 5, 65 to 180 wide; once, after the cell is made.
    void setVoicePlayViewInfo();
    void setCellComment(const VSGameComment &comment) override;

    QMXVoicePlayView *voicePlayView() const { return m_voicePlayView; }
    QLabel *replyLabel() const { return m_lbReply; }

private:
    QMXVoicePlayView *m_voicePlayView = nullptr;
    QLabel *m_lbReply = nullptr;
};
