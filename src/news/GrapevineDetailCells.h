#pragma once

// The rows of a rumour's detail page.
// - GrapevineDetailCell, the head: tags 100 avatar, 101 name, 98 the relative time, 102 stock,
//   103 content (14-point, 228 wide), view 222 (the vote strip, at 103's bottom − 6) holding 220
//   the ratio bar, 202 the result "可信%lu/不可信%lu", 203 believe, 204 doubt. max(88, h + 130).
// - GrapevineParticipator: tag 101 the participants text (14-point, 238 wide). max(27, h + 7).
// - GrapevineChatCell, a comment ("GrapevineRightChatCell" for the user's own, else
//   "GrapevineLeftChatCell"): 100 avatar, 101 name, 102 the bubble, 103 the time, 104 the comment's
//   markup (234 wide, optimum + 5), 105 "可信" / 106 "不可信" the commenter's vote. max(80, h + 65).
// Names and texts from users are plain text; the comment's markup is escaped by its maker.
#include "news/GrapevineComponent.h"

#include "platform/TableViewCell.h"

#include <functional>

class QLabel;
class QMXImageAndDownFile;
class QPushButton;
class ProgressView;
class RCLabel;

class GrapevineDetailCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("GrapevineDetailCell");
    enum Tag { TimeTag = 98, AvatarTag = 100, NameTag = 101, StockTag = 102, ContentTag = 103, ResultTag = 202,
               BelieveTag = 203, DoubtTag = 204, BarTag = 220, StripTag = 222 };
    static constexpr int kContentWidth = 228;

    explicit GrapevineDetailCell(QWidget *parent = nullptr);
    // `hidden`: "匿名" and the placeholder instead of the poster; `votable` enables the buttons.
    void fill(const GrapevineComponent &head, bool hidden, bool votable);
    // The result text and the bar (animated or not) from the head's counts.
    void showCounts(const GrapevineComponent &head, bool animated);
    static int rowHeight(const GrapevineComponent &head);

    QPushButton *trueBtn() const { return m_true; }
    QPushButton *falseBtn() const { return m_false; }
    QLabel *resultLabel() const { return m_result; }
    QLabel *nameLabel() const { return m_name; }
    ProgressView *progressView() const { return m_bar; }

private:
    QMXImageAndDownFile *m_avatar;
    QLabel *m_name;
    QLabel *m_time;
    QLabel *m_stock;
    QLabel *m_content;
    QWidget *m_strip;
    ProgressView *m_bar;
    QLabel *m_result;
    QPushButton *m_true;
    QPushButton *m_false;
};

class GrapevineParticipator : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("GrapevineParticipator");
    static constexpr int kTextWidth = 238;
    explicit GrapevineParticipator(QWidget *parent = nullptr);
    void fill(const QString &voters);
    static int rowHeight(const QString &voters);
    QLabel *votersLabel() const { return m_voters; }

private:
    QLabel *m_voters;
};

class GrapevineChatCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString LeftIdentifier = QStringLiteral("GrapevineLeftChatCell");
    static inline const QString RightIdentifier = QStringLiteral("GrapevineRightChatCell");
    enum Tag { AvatarTag = 100, NameTag = 101, BubbleTag = 102, TimeTag = 103, TextTag = 104, TrueBadgeTag = 105,
               FalseBadgeTag = 106 };
    static constexpr int kTextWidth = 234;

    explicit GrapevineChatCell(bool right, QWidget *parent = nullptr);
    // `textHeight` is the comment's measured text height when the caller keeps it, else measured here.
    void fill(const GrapevineComponent &comment, bool hidden, int textHeight = -1);
    static int textHeight(const GrapevineComponent &comment);
    static int rowHeight(const GrapevineComponent &comment);
    bool isRight() const { return m_right; }
    QLabel *nameLabel() const { return m_name; }
    RCLabel *textLabel() const { return m_text; }
    QLabel *trueBadge() const { return m_trueBadge; }
    QLabel *falseBadge() const { return m_falseBadge; }
    QLabel *bubble() const { return m_bubble; }
    // Called when a press on the comment has been held long enough.
    void setLongPressHandler(std::function<void(GrapevineChatCell *)> handler) { m_longPressed = std::move(handler); }

private:
    std::function<void(GrapevineChatCell *)> m_longPressed;
    bool m_right;
    QMXImageAndDownFile *m_avatar;
    QLabel *m_name;
    QLabel *m_bubble;
    QLabel *m_time;
    RCLabel *m_text;
    QLabel *m_trueBadge;
    QLabel *m_falseBadge;
};
