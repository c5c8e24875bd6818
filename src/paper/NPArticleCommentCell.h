#pragma once

// One comment row of an article's comment list, text ("NPArticleCommentListCellIdentifier") or
// voice ("NPArticleCommentListVoiceCellIdentifier"). Parts by tag: 101 avatar, 102 name, 104 time,
// 106 the reply mark ("回复@<name>"), 107 the action key; text rows 103 the comment (rich text) on
// 105 the bubble "cell_comment_bg.png" (caps 21 and 25), which the action key covers; voice rows
// 200 the voice (show type 2, 60 to 180 wide). Names and marks are plain text.
#include "paper/NewspaperRecords.h"
#include "platform/TableViewCell.h"

class CappedPictureView;
class QLabel;
class QMXHeadView;
class QMXVoicePlayView;
class QPushButton;
class RCLabel;

class NPArticleCommentCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString TextIdentifier = QStringLiteral("NPArticleCommentListCellIdentifier");
    static inline const QString VoiceIdentifier = QStringLiteral("NPArticleCommentListVoiceCellIdentifier");
    static inline const QString BubbleImage = QStringLiteral("cell_comment_bg.png");
    static constexpr int TextHeight = 80;  // the rows' own heights
    static constexpr int VoiceHeight = 90;
    static constexpr int TextWidth = 234;  // the comment's width
    static constexpr int TextFontSize = 16;
    static constexpr int TimeRight = 310; // the right edge of the time

    explicit NPArticleCommentCell(bool voice);

    bool isVoice() const { return m_voice; }
    // Fills the row; a text comment's htmlContent is made already.
    void fill(const ArticleReviewItem &item);

    QMXHeadView *avatar() const { return m_avatar; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *timeLabel() const { return m_time; }
    QLabel *replyLabel() const { return m_reply; }
    QPushButton *actionButton() const { return m_action; }
    RCLabel *commentLabel() const { return m_text; }
    QMXVoicePlayView *voiceView() const { return m_voiceView; }

private:
    bool m_voice;
    QMXHeadView *m_avatar = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_time = nullptr;
    QLabel *m_reply = nullptr;
    QPushButton *m_action = nullptr;
    CappedPictureView *m_bubble = nullptr;
    RCLabel *m_text = nullptr;
    QMXVoicePlayView *m_voiceView = nullptr;
};
