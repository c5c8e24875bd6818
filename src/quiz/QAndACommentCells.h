#pragma once

// The two rows of a quiz game's comments, drawn as chat bubbles. The user's own comment sits on the
// right: its text right-aligned to x 300 inside a bubble 15 points to its left, 30 wider and 20
// taller. Another player's comment sits on the left under the avatar's side with the name above:
// the text at x 75 inside the bubble. Both show the comment's time as a relative label. Texts
// wrap within 180 points in the system font of size 16; the row grows with them.
#include "quiz/RuzevodovirRecords.h"

#include "platform/TableViewCell.h"

#include <QSize>

class QLabel;
class QMXHeadView;
class QuizImageView;

class QAndACommentCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static constexpr int FontSize = 16;
    static constexpr int TextWidth = 180;
    static constexpr int MinHeight = 90;
    static constexpr int ExtraHeight = 65;
    // The bubble's margin around the text: 15 on each side, 10 above and below.
    static constexpr int BubbleExtraWidth = 30;
    static constexpr int BubbleExtraHeight = 20;

    // The size a comment takes in the rows.
    static QSize textSize(const QString &comment);
    // The row's height for a comment: its text's height + 65, at least 90.
    static int heightForComment(const QString &comment);

    virtual void setCommentItem(const RuzevodovirCommentItem &item);
    const RuzevodovirCommentItem &commentItem() const { return m_item; }

    QuizImageView *bubbleView() const { return m_bubble; }
    QLabel *commentLabel() const { return m_text; }
    QLabel *timeLabel() const { return m_time; }

protected:
    QAndACommentCell(const QString &identifier, QWidget *parent);
    // Places the text label (already sized) and the bubble around it.
    virtual void placeBubble(const QSize &text) = 0;

    QuizImageView *m_bubble;
    QLabel *m_text;
    QLabel *m_time;

private:
    RuzevodovirCommentItem m_item;
};

// The user's own comment.
class QAndACommentTableViewRightCell : public QAndACommentCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("QAndACommentTableViewRightCell");
    static inline const QString BubbleImage = QStringLiteral("ruzevodovir_chat_right_popRestSize.png");
    static constexpr int BubbleLeftCap = 72;
    static constexpr int BubbleTopCap = 20;
    static constexpr int TextRight = 300;
    static constexpr int BubbleY = 22;

    explicit QAndACommentTableViewRightCell(QWidget *parent = nullptr);

protected:
    void placeBubble(const QSize &text) override;
};

// Another player's comment.
class QAndACommentTableViewLeftCell : public QAndACommentCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("QAndACommentTableViewLeftCell");
    static inline const QString BubbleImage = QStringLiteral("ruzevodovir_chat_left_pop.png");
    static constexpr int BubbleLeftCap = 100;
    static constexpr int BubbleTopCap = 50;
    static constexpr int TextX = 75;
    static constexpr int BubbleX = 60;
    static constexpr int BubbleY = 24;

    explicit QAndACommentTableViewLeftCell(QWidget *parent = nullptr);
    void setCommentItem(const RuzevodovirCommentItem &item) override;

    QMXHeadView *headView() const { return m_head; }
    QLabel *nameLabel() const { return m_name; }

protected:
    void placeBubble(const QSize &text) override;

private:
    QMXHeadView *m_head;
    QLabel *m_name;
};
