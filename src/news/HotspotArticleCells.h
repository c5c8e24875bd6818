#pragma once

// The views of the hot-spot article page that are not the page itself.
//
// HotspotArticleReaderView: one reader of the grid (90 x 110): avatar (tag 100), name (101) and the
// "私聊" key (102), which the screen connects.
//
// HotspotArticleCommentCell: one comment row, text or voice ("HotspotArticleCommentCellIdentifier",
// "HotspotArticleCommentVoiceCellIdentifier"). Sub-views by tag: 100 avatar, 101 name, 102 the
// content (an MLEmojiLabel 244 wide, or a QMXVoicePlayView of theme 0, 60 to 180 wide), 103 the
// time, 104 the reply prompt "回复@%@:" placed 2 after the name. Names are shown as plain text.
#include "news/HotspotComment.h"

#include "platform/TableViewCell.h"

#include <QFont>
#include <QWidget>

class MLEmojiLabel;
class QLabel;
class QMXHeadView;
class QMXVoicePlayView;
class QPushButton;
struct MLEmojiLabelDictionary;

class HotspotArticleReaderView : public QWidget {
    Q_OBJECT
public:
    enum Tag { AvatarTag = 100, NameTag = 101, ChatTag = 102 };
    static constexpr int kWidth = 90;
    static constexpr int kHeight = 110;

    explicit HotspotArticleReaderView(QWidget *parent = nullptr);
    // Shows a reader; the chat key only when chat can open.
    void fill(const QString &headurl, const QString &userId, qint64 level, const QString &name, bool canChat);

    QMXHeadView *avatar() const { return m_avatar; }
    QLabel *nameLabel() const { return m_name; }
    QPushButton *chatButton() const { return m_chat; }

private:
    QMXHeadView *m_avatar;
    QLabel *m_name;
    QPushButton *m_chat;
};

class HotspotArticleCommentCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString TextIdentifier = QStringLiteral("HotspotArticleCommentCellIdentifier");
    static inline const QString VoiceIdentifier = QStringLiteral("HotspotArticleCommentVoiceCellIdentifier");
    enum Tag { AvatarTag = 100, NameTag = 101, ContentTag = 102, TimeTag = 103, ReplyTag = 104 };
    // The cells' own heights, as laid out.
    static constexpr int kTextCellHeight = 70;
    static constexpr int kVoiceCellHeight = 80;
    static constexpr int kLabelWidth = 244;
    static constexpr int kContentLeft = 62;
    static constexpr int kContentTop = 32;

    explicit HotspotArticleCommentCell(bool voice, QWidget *parent = nullptr);

    bool isVoice() const { return m_voice; }
    // Fills the row; a text comment's dictionary must have been made (componentsDictionary).
    void fill(const HotspotComment &comment);

    // The text comments' font and the row height of a comment (its dictionary made once and kept).
    static QFont textFont();
    static int rowHeight(HotspotComment &comment, MLEmojiLabel *measure);
    // The label dictionary of a comment's text: links for web addresses, phone numbers, e-mail
    // addresses, @names and stocks.
    static void makeDictionary(HotspotComment &comment, MLEmojiLabel *measure);
    // The fitted height of a label showing the dictionary at kLabelWidth.
    static int labelHeight(MLEmojiLabel *label, const HotspotComment &comment);

    QMXHeadView *avatar() const { return m_avatar; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *replyLabel() const { return m_reply; }
    QLabel *timeLabel() const { return m_time; }
    MLEmojiLabel *textLabel() const { return m_text; }
    QMXVoicePlayView *voiceView() const { return m_voiceView; }

private:
    bool m_voice;
    QMXHeadView *m_avatar;
    QLabel *m_name;
    QLabel *m_reply;
    QLabel *m_time;
    MLEmojiLabel *m_text = nullptr;
    QMXVoicePlayView *m_voiceView = nullptr;
};
