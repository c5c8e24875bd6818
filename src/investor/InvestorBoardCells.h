#pragma once

// The rows of the investor game's boards: a comment ("CommentCell": a fund's board and a thread's
// comments) and a discussion post ("DiscussListCell": the discussion list and a thread's head row).
// The views carry fixed tags, which the screens and tests find them by:
//   CommentCell     1 avatar, 2 name, 3 time "MM-dd HH:mm", 4 the text, 5 the bubble, 756 the voice
//   DiscussListCell 1 avatar, 2 name, 3 time, 4 the text, 5 "评论( n )", 6 the arrow, 7 the bubble
// A row's height is measured once per record and kept in its rowHeight.
#include "investor/InvestorRecords.h"

#include "platform/TableViewCell.h"
#include "text/RCLabel.h"

#include <QWidget>

#include <memory>

class QLabel;
class QMXHeadView;
class QMXVoicePlayView;

// The bubble behind a row's text: a rounded card with a small pointer towards the avatar, drawn
// at any size (the stretchable picture's caps are the corners).
class InvestorBoardBubble : public QWidget {
public:
    InvestorBoardBubble(const QColor &fill, const QColor &border, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    QColor m_border;
};

class InvestorCommentCell : public ui::TableViewCell {
public:
    static inline const QString Identifier = QStringLiteral("CommentCell");
    static constexpr int kVoiceTag = 756;
    static constexpr int kTextX = 73;
    static constexpr int kTextWidth = 241;
    static constexpr int kBubbleTop = 20;

    InvestorCommentCell();

    // Shows `c`; `avatarTaps` lets a tap on the avatar open the author's page; `download` starts
    // fetching a voice at once (else the voice view only knows its address until played).
    void fill(const Comment &c, bool avatarTaps, bool download);

    // The row height of `c`, measured once with `measure` and kept in c.rowHeight: the text's
    // optimum height at (73, 37, 241, 68) + 45, + 30 for a voice.
    static double rowHeight(Comment &c, RCLabel &measure);

    QMXHeadView *avatar = nullptr;
    QLabel *name = nullptr;
    QLabel *time = nullptr;
    RCLabel *text = nullptr;
    InvestorBoardBubble *bubble = nullptr;
    QMXVoicePlayView *voice = nullptr;
};

class DiscussListCell : public ui::TableViewCell {
public:
    static inline const QString Identifier = QStringLiteral("DiscussListCell");
    static constexpr int kTextX = 75;
    static constexpr int kTextWidth = 215;

    DiscussListCell();

    // `count` formats the comment count ("评论( %1 )" in the list, "评论(%1)" in a thread).
    void fill(const Comment &post, const QString &count);
    // A thread's head row: no bubble, no arrow, no highlight.
    void setAsThreadHead(bool head);

    // The row height of a post, measured once: an RCLabel of 215 × 71 takes the text, optimum + 100.
    static double rowHeight(Comment &post, RCLabel &measure);

    QMXHeadView *avatar = nullptr;
    QLabel *name = nullptr;
    QLabel *time = nullptr;
    RCLabel *text = nullptr;
    QLabel *count = nullptr;
    QLabel *arrow = nullptr;
    InvestorBoardBubble *bubble = nullptr;
};
