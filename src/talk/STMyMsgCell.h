#pragma once

// The rows of the talk-show messages: with the sender's avatar (a message of tpType 2) or plain.
// Both show the time, the title (14 points) and the content (16 points, "<br/>" as line breaks)
// below it, and a voice key for a message that carries a replied voice. The labels keep their tags
// (time, title, content: 100-102 with an avatar at 103; 1100-1102 in the plain row).
#include "platform/TableViewCell.h"
#include "talk/StockTalkRecords.h"

class QLabel;
class QPushButton;
class QMXImageAndDownFile;

class STMyMsgCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString AvatarIdentifier = QStringLiteral("STMyMsgCellIdentifier");
    static inline const QString PlainIdentifier = QStringLiteral("STDefaultMsgCellIdentifier");
    static constexpr qreal AvatarTextWidth = 248;
    static constexpr qreal PlainTextWidth = 288;
    static constexpr qreal TitleFont = 14;
    static constexpr qreal ContentFont = 16;
    static constexpr qreal LeastLine = 21;
    static constexpr int VoiceKeyTag = 104;

    explicit STMyMsgCell(bool withAvatar);

    static bool hasAvatar(const StockTalkMyMsgItem &item) { return item.tpType.toInt() == 2; }
    static QString contentText(const StockTalkMyMsgItem &item);
    // The measured title and content heights (each at least 21) at the row kind's width.
    static QSizeF textHeights(const StockTalkMyMsgItem &item);
    static qreal rowHeight(const StockTalkMyMsgItem &item);

    void fill(const StockTalkMyMsgItem &item);
    bool withAvatar() const { return m_withAvatar; }
    QLabel *timeLabel() const { return m_time; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *contentLabel() const { return m_content; }
    QMXImageAndDownFile *avatar() const { return m_avatar; }
    QPushButton *voiceKey() const { return m_voiceKey; }

private:
    bool m_withAvatar;
    QLabel *m_time = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_content = nullptr;
    QMXImageAndDownFile *m_avatar = nullptr;
    QPushButton *m_voiceKey = nullptr;
};
