/*
 * Builds and lays out the chat-bubble rows of a comment list. setCommentItem() fills the labels,
 * sizes the text with textSize() and hands that size to placeBubble(), where each side puts the
 * text and its bubble in place. heightForComment() is static, so a list can ask for a height
 * without having a row, and it measures with the same textSize(). Font, wrap width and margins
 * therefore have to change together, or rows and bubbles no longer fit their text.
 */
#include "quiz/QAndACommentCells.h"

#include "quiz/QuizImageView.h"
#include "quiz/QuizPalette.h"
#include "quiz/RuzevodovirOptionMarkView.h"

#include "core/VeDateUtil.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "toolkit/QMXHeadView.h"

#include <QLabel>

#include <algorithm>

namespace {

enum Tags { HeadTag = 101, NameTag = 102, TextTag = 103, BubbleTag = 104, TimeTag = 105 };

QLabel *rowLabel(QWidget *parent, int fontSize, int tag, const QString &name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    // Names and comments are shown as typed: markup in them is not interpreted.
    l->setTextFormat(Qt::PlainText);
    l->setFont(ui::systemFont(fontSize));
    ui::setTag(l, tag);
    return l;
}

} // namespace

// Builds only what both sides share. The bubble's picture and the places of bubble and time depend
// on the side, so the subclass constructors set them.
QAndACommentCell::QAndACommentCell(const QString &identifier, QWidget *parent)
    : ui::TableViewCell(Style::Default, identifier, parent)
{
    setBackgroundColor(ui::colors::clear);
    setSelectionStyle(SelectionStyle::None);
    QWidget *content = contentView();
    m_bubble = new QuizImageView(content);
    m_bubble->setObjectName(QStringLiteral("bubbleView"));
    ui::setTag(m_bubble, BubbleTag);
    m_text = rowLabel(content, FontSize, TextTag, QStringLiteral("commentLabel"));
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    quiz::setRowTextColour(m_text, quiz::colors::popText);
    m_time = rowLabel(content, 11, TimeTag, QStringLiteral("timeLabel"));
    quiz::setRowTextColour(m_time, quiz::colors::questionTitle);
}

QSize QAndACommentCell::textSize(const QString &comment)
{
    // An empty comment takes no room, yet its bubble is still drawn at 30x20, the bare margins.
    if (comment.isEmpty())
        return QSize(0, 0);
    return RuzevodovirOptionMarkView::getPerfectSizeByText(comment, ui::systemFont(FontSize), TextWidth);
}

int QAndACommentCell::heightForComment(const QString &comment)
{
    // A text 20 high gives 85 and is raised to 90; one 60 high gives 125. The 65 cover the
    // bubble's offset from the top and its margins, 42 on the right and 44 on the left, and leave
    // 23 or 21 points below the bubble.
    return std::max(MinHeight, textSize(comment).height() + ExtraHeight);
}

void QAndACommentCell::setCommentItem(const RuzevodovirCommentItem &item)
{
    m_item = item;
    m_time->setText(VeDateUtil::dateFormatter(item.time));
    // Broken between any two characters, as it was measured.
    m_text->setText(quiz::breakable(item.comment));
    const QSize size = textSize(item.comment);
    // Has to come before placeBubble(), which moves the label but does not size it.
    m_text->resize(size);
    placeBubble(size);
    // The bubble is drawn behind the text.
    m_text->raise();
}

// ---- own comments -----------------------------------------------------------------------------

QAndACommentTableViewRightCell::QAndACommentTableViewRightCell(QWidget *parent)
    : QAndACommentCell(Identifier, parent)
{
    m_bubble->setImage(BubbleImage, BubbleLeftCap, BubbleTopCap);
    // Only the y lasts: placeBubble() reads it back and replaces x, width and height for each
    // comment.
    m_bubble->setGeometry(200, BubbleY, 100, 40);
    m_time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_time->setGeometry(120, 4, 180, 14);
}

void QAndACommentTableViewRightCell::placeBubble(const QSize &text)
{
    // The text is moved first because the bubble's x is taken from it. A text of 100x20 lands at
    // (200, 32), and its bubble at (185, 22) with a size of 130x40.
    m_text->move(TextRight - text.width(), BubbleY + BubbleExtraHeight / 2);
    m_bubble->setGeometry(m_text->x() - BubbleExtraWidth / 2, m_bubble->y(), text.width() + BubbleExtraWidth,
                          text.height() + BubbleExtraHeight);
}

// ---- other players' comments --------------------------------------------------------------------

QAndACommentTableViewLeftCell::QAndACommentTableViewLeftCell(QWidget *parent)
    : QAndACommentCell(Identifier, parent)
{
    QWidget *content = contentView();
    m_head = new QMXHeadView(QRect(10, 8, 44, 44), content);
    m_head->setObjectName(QStringLiteral("headView"));
    ui::setTag(m_head, HeadTag);
    m_name = rowLabel(content, 13, NameTag, QStringLiteral("nameLabel"));
    // Ends at y 20, just above the bubble, which starts at 24.
    m_name->setGeometry(BubbleX + 4, 4, 140, 16);
    quiz::setRowTextColour(m_name, quiz::colors::text);
    m_time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_time->setGeometry(200, 4, 110, 14);
    m_bubble->setImage(BubbleImage, BubbleLeftCap, BubbleTopCap);
    m_bubble->setGeometry(BubbleX, BubbleY, 100, 40);
}

void QAndACommentTableViewLeftCell::setCommentItem(const RuzevodovirCommentItem &item)
{
    m_head->showImageViewWithURL(item.headurl, false, item.userId, false, item.userLevel);
    m_name->setText(item.name);
    // The base version does the measuring and comes back to this class through placeBubble().
    QAndACommentCell::setCommentItem(item);
}

void QAndACommentTableViewLeftCell::placeBubble(const QSize &text)
{
    // The left edge is fixed, so the bubble only changes size: a text of 100x20 sits at (75, 34)
    // in a 130x40 bubble at (60, 24). TextX is BubbleX plus half of BubbleExtraWidth, so the two
    // have to move together.
    m_text->move(TextX, BubbleY + BubbleExtraHeight / 2);
    m_bubble->resize(text.width() + BubbleExtraWidth, text.height() + BubbleExtraHeight);
}
