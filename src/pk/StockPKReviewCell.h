#pragma once

// A review under a contest: the writer's avatar, name and time, then a bubble with the text
// (faces, web addresses, phone numbers, e-mail addresses, @names, #topics# and stock codes as
// links, 236 points wide) or the voice with its length (65 to 180 points wide). The row is the
// text's height + 2 + 30 high, at least 60; a voice row the same for its empty text.
#include "pk/StockPKRecords.h"

#include "platform/TableViewCell.h"

class MLEmojiLabel;
class QLabel;
class QMXImageAndDownFile;
class QMXVoicePlayView;

class StockPKReviewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString TextIdentifier = QStringLiteral("StockPKChatCell");
    static inline const QString VoiceIdentifier = QStringLiteral("StockPKChatVoiceCell");
    static constexpr int kTextWidth = 236;
    static constexpr int kMinHeight = 60;
    enum Tag { VoiceTag = 200 };

    explicit StockPKReviewCell(bool voice, QWidget *parent = nullptr);

    void fill(const StockPKDetailItem &review);
    static int rowHeight(const StockPKDetailItem &review);

    MLEmojiLabel *textLabel() const { return m_text; }
    QMXVoicePlayView *voiceView() const { return m_voice; }
    QLabel *nameLabel() const { return m_name; }

private:
    QMXImageAndDownFile *m_avatar;
    QLabel *m_name;
    QLabel *m_time;
    QWidget *m_bubble;
    MLEmojiLabel *m_text = nullptr;
    QMXVoicePlayView *m_voice = nullptr;
};
